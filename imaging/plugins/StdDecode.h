// One decode of the standard plug-in: its arguments and the slot's settings.
#pragma once

#include <cstdint>

#include "imaging/plugins/DecodeArgs.h"
#include "imaging/plugins/PluginInterface.h"

struct TStdDecode : TDecodeArgs {
    TPluginStream& Stream;
    bool IgnoreExif;
    bool Crop;
    // The slot's line callback at the start of the decode, nil when none.
    TImageLineCallback LineCallback;
    const TAbortFlag* Abort;

    bool Aborted() const { return Abort->load(std::memory_order_relaxed) != 0; }
    // The slot's pixel buffer from the host; nil when refused.
    uint32_t* AllocBuffer(uint64_t Bytes) const;
};

void DecodeJpeg(TStdDecode& D);
void DecodeWithReader(TStdDecode& D);
