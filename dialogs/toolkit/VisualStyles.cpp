/*
 * Loads uxtheme.dll at run time and forwards four theme calls through function pointers.
 * BindUxTheme fills the pointers and then settles Themed; UnbindUxTheme resets both. The wrappers
 * test their own pointer and not Themed, so before binding or after unbinding they answer E_FAIL
 * or a null handle.
 */
#include "dialogs/toolkit/VisualStyles.h"

bool Themed = false;

namespace {
using TDrawThemeParentBackground = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
using TOpenThemeData = HANDLE(WINAPI*)(HWND, const wchar_t*);
using TDrawThemeBackground = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
using TCloseThemeData = HRESULT(WINAPI*)(HANDLE);
using TIsThemeQuery = BOOL(WINAPI*)();

HMODULE UxTheme = nullptr;
TDrawThemeParentBackground DrawParentBackground = nullptr;
TOpenThemeData OpenData = nullptr;
TDrawThemeBackground DrawBackground = nullptr;
TCloseThemeData CloseData = nullptr;

template <class T>
T Entry(const char* Name)
{
    // A missing export gives null, which the callers test before they use it.
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(UxTheme, Name)));
}
}  // namespace

void BindUxTheme()
{
    // Every early return below relies on this false.
    Themed = false;
    UxTheme = LoadLibraryA("uxtheme.dll");
    if (!UxTheme)
        return;
    DrawParentBackground = Entry<TDrawThemeParentBackground>("DrawThemeParentBackground");
    OpenData = Entry<TOpenThemeData>("OpenThemeData");
    DrawBackground = Entry<TDrawThemeBackground>("DrawThemeBackground");
    CloseData = Entry<TCloseThemeData>("CloseThemeData");
    const auto IsAppThemed = Entry<TIsThemeQuery>("IsAppThemed");
    // With theming off the library stays loaded and the pointers stay bound; only Themed tells
    // painting code to take the classic path.
    if (!IsAppThemed || !IsAppThemed())
        return;
    const auto IsThemeActive = Entry<TIsThemeQuery>("IsThemeActive");
    Themed = IsThemeActive && IsThemeActive() && DrawParentBackground && OpenData && DrawBackground && CloseData;
}

void UnbindUxTheme()
{
    // The flag and the pointers go before the library does, since they would otherwise lead into
    // code that may be unloaded.
    Themed = false;
    DrawParentBackground = nullptr;
    OpenData = nullptr;
    DrawBackground = nullptr;
    CloseData = nullptr;
    if (UxTheme)
        FreeLibrary(UxTheme);
    UxTheme = nullptr;
}

HRESULT ThemeDrawParentBackground(HWND Wnd, HDC Dc, const RECT* Rect)
{
    return DrawParentBackground ? DrawParentBackground(Wnd, Dc, Rect) : E_FAIL;
}

HANDLE ThemeOpenData(HWND Wnd, const wchar_t* ClassList) { return OpenData ? OpenData(Wnd, ClassList) : nullptr; }

HRESULT ThemeDrawBackground(HANDLE Theme, HDC Dc, int Part, int State, const RECT* Rect, const RECT* Clip)
{
    return DrawBackground ? DrawBackground(Theme, Dc, Part, State, Rect, Clip) : E_FAIL;
}

HRESULT ThemeCloseData(HANDLE Theme) { return CloseData ? CloseData(Theme) : E_FAIL; }
