// What the plug-ins whose decoders take a file name (GDI+ and RAW) keep of the
// host's services.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

// Both plug-ins serve the host alike: a per-slot line-callback variable, the
// host's slot buffers and its abort flags.
class TFileNamePluginHost {
public:
    // Setup as these plug-ins answer it: 0 below 8 bytes; the unload request
    // (from 12 bytes) runs Unload and answers 1; flag 0x1 is accepted (the
    // seven-argument decoders are the only ones) and cleared; AllocSlotBuffer
    // from 8 bytes, the slot's line-callback variable from 16, the abort flags
    // from 32 (nil keeps the earlier table, a shorter record clears it).
    int32_t Setup(TPluginServices* Services, int32_t Slot, void (*Unload)());
    // Forgets the host's buffer service (the information request).
    void ForgetHost() { AllocSlotBufferFunc = nullptr; }

    TImageLineCallback LineCallback(int32_t Slot) const;
    const TAbortFlag& Abort(int32_t Slot) const;
    // The slot's buffer of Bytes bytes from the host; nil when refused.
    void* AllocBuffer(uint64_t Bytes, int32_t Slot) const;

private:
    TAllocSlotBufferFunc AllocSlotBufferFunc = nullptr;
    TAbortFlag* const* AbortFlags = nullptr;
    TImageLineCallback* LineCallbackVars[LoaderSlotCount] = {};
};
