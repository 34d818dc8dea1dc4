// The standard plug-in's about box.
#include <windows.h>

#include "imaging/plugins/StdPlugin.h"

// Shows a modal message box over the window Wnd; the call returns only after the user has closed
// it.
void PLUGIN_CDECL StdPluginAbout(void* Wnd)
{
    MessageBoxA(static_cast<HWND>(Wnd),
                "This is standard image formats plugin.\r\n"
                "Supported formats: JPEG (.jpg, .jpeg), Windows and OS/2 bitmaps (.bmp), "
                "portable pixel and gray maps (.ppm).",
                "About plugin", MB_OK);
}
