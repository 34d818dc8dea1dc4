// Reading the file behind a plug-in stream's handle.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

// Reads up to Count bytes at the file pointer; the bytes read, 0 on failure.
int32_t PluginFileRead(TPluginHandle Handle, void* Buffer, int32_t Count);
// The file pointer, and moving it; false on failure.
bool PluginFileTell(TPluginHandle Handle, int64_t& Position);
bool PluginFileSeek(TPluginHandle Handle, int64_t Position);
