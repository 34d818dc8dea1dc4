// The RAW plug-in: camera raw files through LibRaw, loaded at run time. It
// meets the host only through the plug-in interface.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

constexpr uint32_t RawPluginVersion = 0x01000000;
constexpr uint32_t RawPluginCapabilities = 0x1000A;

// Loads LibRaw and returns the information record (the missing-library
// version when it could not be loaded or made no handle).
const TImagePluginInfo* RawGetPluginInfo();
int32_t PLUGIN_CDECL RawPluginSetup(TPluginServices* Services, int32_t Slot);
// Source is the file name.
int32_t PLUGIN_CDECL RawDecode(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth, int32_t* MinHeight,
                               void** Pixels, int32_t Slot);
// Releases every slot's LibRaw handle and the library.
void UnloadLibRaw();

// LibRaw's flip code turns the picture's axes (its own rule for the size of
// the processed picture).
inline bool FlipTransposes(int32_t Flip) { return (Flip & 4) != 0; }

#if defined(_WIN32)
void PLUGIN_CDECL RawPluginAbout(void* Wnd);
#endif
