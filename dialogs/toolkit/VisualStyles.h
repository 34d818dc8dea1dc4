// The visual-styles library, bound at run time: without it, or with visual
// styles off, the toolkit takes its classic painting paths.
#pragma once

#include <windows.h>

// True only when "uxtheme.dll" and its four drawing entry points were found and
// the application is themed with a theme active.
extern bool Themed;

// Binds the library once at the start of the settings mode.
void BindUxTheme();
void UnbindUxTheme();

// The library's calls; each does nothing (and answers failure) when unbound.
HRESULT ThemeDrawParentBackground(HWND Wnd, HDC Dc, const RECT* Rect);
HANDLE ThemeOpenData(HWND Wnd, const wchar_t* ClassList);
HRESULT ThemeDrawBackground(HANDLE Theme, HDC Dc, int Part, int State, const RECT* Rect, const RECT* Clip);
HRESULT ThemeCloseData(HANDLE Theme);
