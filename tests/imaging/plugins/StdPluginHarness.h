// Drives the standard plug-in through its interface as the host does, over
// in-memory streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/plugins/PluginInterface.h"
#include "tests/imaging/plugins/PictureFiles.h"

constexpr int32_t JpegFormat = 0;
constexpr int32_t BmpFormat = 2;
constexpr int32_t PpmFormat = 3;

// Registers nothing: fetches the information record and runs Setup for every
// slot with a full services record (Flags 0x1 plus Extra).
const TImagePluginInfo* SetUpStdPlugin(uint32_t ExtraFlags = 0);

struct TDecodeResult {
    int32_t Width = 0, Height = 0, MinWidth = 0, MinHeight = 0;
    bool GotBuffer = false;
    std::vector<uint32_t> Pixels;  // a copy of the delivered buffer

    bool Failed() const { return Width == 0 && Height == 0 && MinWidth == 0 && MinHeight == 0; }
    uint32_t At(int32_t X, int32_t Y) const { return Pixels.at(static_cast<size_t>(Y) * Width + X); }
};

// Setup for every slot with a full services record, as the host runs it
// (Flags 0x1 plus Extra).
void SetUpPluginSlots(TSetupFunc Setup, uint32_t ExtraFlags = 0);
// One decode of the file Name by a decoder that takes file names; the slot's
// buffer is copied and freed after.
TDecodeResult DecodeFileWith(TDecodeFunc Decoder, const std::string& Name, int32_t WantWidth, int32_t WantHeight,
                             int32_t BoxWidth = 0, int32_t BoxHeight = 0, bool WantPixels = true, int32_t Slot = 0);

// One decode of Data by the format's decoder (set up by SetUpStdPlugin); the slot's buffer is freed after.
TDecodeResult DecodeWithStd(const TBytes& Data, int32_t Format, int32_t WantWidth, int32_t WantHeight,
                            int32_t BoxWidth = 0, int32_t BoxHeight = 0, bool WantPixels = true, int32_t Slot = 0);
