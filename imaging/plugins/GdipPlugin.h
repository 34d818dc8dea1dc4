// The GDI+ plug-in: GIF, TIFF, PNG and BMP through the system's GDI+ library,
// loaded at run time. It meets the host only through the plug-in interface.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

constexpr uint32_t GdipPluginVersion = 0x01000009;
constexpr uint32_t GdipPluginCapabilities = 0x1000A;

// Loads GDI+ and returns the information record (the missing-library version
// when GDI+ could not be loaded).
const TImagePluginInfo* GdipGetPluginInfo();
int32_t PLUGIN_CDECL GdipPluginSetup(TPluginServices* Services, int32_t Slot);
// Source is the file name (ANSI).
int32_t PLUGIN_CDECL DecodeWithGdiplus(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                                       int32_t* MinHeight, void** Pixels, int32_t Slot);
void PLUGIN_CDECL GdipPluginAbout(void* Wnd);
