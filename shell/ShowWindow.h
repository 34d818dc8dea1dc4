// The window class of the show windows and the tables that route each show
// window's messages to the show that owns it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "services/WindowClasses.h"

class TShow;

inline constexpr const char* ShowWindowCaption = "Quillmere Vantolux";

constexpr uint32_t FullScreenStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr uint32_t PreviewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_MAXIMIZE;
constexpr int32_t ShowWindowSlots = 11;

struct TCreateWindowParams {
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string Caption;
};

// The creation parameter of a show window.
struct TWindowHandlerParams {
    static constexpr uint32_t CheckValue = 0x5A17C0DE;
    int32_t ScreenIndex = 0;
    TShow* Handler = nullptr;  // its WndProc handles the window's messages
    uint32_t Check = 0;
};

// Show windows and their handlers, by screen index (main thread).
extern HWND WindowHandles[ShowWindowSlots];
extern TShow* WindowHandlers[ShowWindowSlots];

// True when this call registered the class; later calls of the process fail
// because it exists.
bool RegisterShowWindowClass();
// Clears the table entries of a screen.
void ClearShowWindowSlot(int32_t ScreenIndex);

// The class's window procedure. Errors are held for the main loop
// (services/Boundary.h).
LRESULT CALLBACK ShowWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept;
