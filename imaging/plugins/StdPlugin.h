// The standard plug-in: JPEG through the JPEG library, BMP and PPM/PGM through
// readers of its own. It meets the host only through the plug-in interface.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

constexpr uint32_t StdPluginVersion = 0x01000709;
constexpr uint32_t StdPluginCapabilities = 0x10001;

// Fills and returns the information record; the decoders are the older
// five-argument forms until Setup accepts flag 0x1.
const TImagePluginInfo* StdGetPluginInfo();
int32_t PLUGIN_CDECL StdPluginSetup(TPluginServices* Services, int32_t Slot);
// Source is the slot's stream; the JPEG and the BMP/PPM entries both end here.
int32_t DecodeStdImage(bool IsJpeg, TPluginStream* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                       int32_t* MinHeight, void** Pixels, int32_t Slot);

// The JPEG library's scale denominator for a side: 1, 2, 4 or 8.
int32_t ScaleDenom(int32_t ImageSize, int32_t WantedSize);
// The picture fits strictly inside the minimum box, either way round (a box of
// 0 filters nothing).
bool IsSmallerThan(int32_t Width, int32_t Height, int32_t MinWidth, int32_t MinHeight);

#if defined(_WIN32)
void PLUGIN_CDECL StdPluginAbout(void* Wnd);
#endif
