// The standard plug-in's work memory: the host's services from the last Setup
// that offered them, else the plug-in's own heap. The JPEG library's system
// memory layer (defined in JpegMemory.cpp) takes all its memory from here, so
// the host's ceilings apply to each of the library's requests.
#pragma once

#include <cstddef>

#include "imaging/plugins/PluginInterface.h"

struct TStdMemory {
    TAllocFunc Alloc = nullptr;
    TFreeFunc Free = nullptr;
    TReallocFunc Realloc = nullptr;
};

// Written by Setup on the main thread before any decode runs.
extern TStdMemory StdMemory;

void* StdAlloc(size_t Size);
void StdFree(void* P);

// The memory ceiling the library is told (it keeps no backing store).
constexpr long JpegMemoryCeiling = 300000;
