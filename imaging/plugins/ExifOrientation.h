// The EXIF orientation of a JPEG file.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

// Reads the start of the file behind the stream (from its memory, or from its
// handle's file pointer, which is put back afterwards; Position is not used):
// the orientation tag of the first directory of an APP1 segment that comes
// first or right after APP0, looked for among its first 12 entries; 0 when none.
uint16_t ReadExifOrientation(const TPluginStream& Stream);
