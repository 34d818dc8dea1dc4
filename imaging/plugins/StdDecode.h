// One decode of the standard plug-in: its arguments and the slot's settings.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

struct TStdDecode {
    TPluginStream& Stream;
    int32_t& Width;
    int32_t& Height;
    int32_t& MinWidth;
    int32_t& MinHeight;
    void** Pixels;
    int32_t Slot;
    // The minimum-size box as it came in.
    int32_t BoxWidth;
    int32_t BoxHeight;
    bool IgnoreExif;
    bool Crop;
    // The slot's line callback at the start of the decode, nil when none.
    TImageLineCallback LineCallback;
    const TAbortFlag* Abort;

    bool Aborted() const { return Abort->load(std::memory_order_relaxed) != 0; }
    // The slot's pixel buffer from the host; nil when refused.
    uint32_t* AllocBuffer(uint64_t Bytes) const;
    // The decode's failure report: every size 0.
    void Fail() const { Width = Height = MinWidth = MinHeight = 0; }
};

void DecodeJpeg(TStdDecode& D);
void DecodeWithReader(TStdDecode& D);
