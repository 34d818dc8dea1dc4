// The RAW plug-in's about box.
#include <windows.h>

#include "imaging/plugins/RawPlugin.h"

// Shows a modal message box with Wnd as its owner and returns once the user has closed it.
void PLUGIN_CDECL RawPluginAbout(void* Wnd)
{
    MessageBoxA(static_cast<HWND>(Wnd),
                "This is raw image formats plugin.\r\n"
                "Supported formats: camera RAW files (.crw, .cr2, .nef, .raf, .dng, .mos, .kdc, .dcr, .arw, .nrw, "
                ".srw, .rw2, .orf) through LibRaw.",
                "About plugin", MB_OK);
}
