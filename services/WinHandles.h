// Owners of Win32 handles (services/UniqueOwner.h), one deleter for each way a
// handle is given back.
#pragma once

#include <windows.h>

#include "services/UniqueOwner.h"

struct CloseKernelHandle {
    static HANDLE None() { return nullptr; }
    void operator()(HANDLE H) const { CloseHandle(H); }
};
struct CloseFileHandle {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    void operator()(HANDLE H) const { CloseHandle(H); }
};
struct CloseFind {
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    void operator()(HANDLE H) const { FindClose(H); }
};
struct CloseRegKey {
    static HKEY None() { return nullptr; }
    void operator()(HKEY K) const { RegCloseKey(K); }
};
struct FreeModule {
    static HMODULE None() { return nullptr; }
    void operator()(HMODULE M) const { FreeLibrary(M); }
};
// Windows the system destroyed already (a parent's end takes its children) are
// left alone.
struct DestroyOwnedWindow {
    static HWND None() { return nullptr; }
    void operator()(HWND W) const
    {
        if (IsWindow(W))
            DestroyWindow(W);
    }
};
template <typename T>
struct DeleteGdiObject {
    static T None() { return nullptr; }
    void operator()(T H) const { DeleteObject(H); }
};
struct DeleteMemoryDC {
    static HDC None() { return nullptr; }
    void operator()(HDC DC) const { DeleteDC(DC); }
};
struct ReleaseWindowDC {
    static HDC None() { return nullptr; }
    void operator()(HDC DC) const { ReleaseDC(Wnd, DC); }
    HWND Wnd = nullptr;
};

// Threads, processes and other kernel objects (NULL when none).
using UniqueHandle = UniqueOwner<HANDLE, CloseKernelHandle>;
// Files (INVALID_HANDLE_VALUE when none).
using UniqueFile = UniqueOwner<HANDLE, CloseFileHandle>;
// A directory search started with FindFirstFileA.
using UniqueFind = UniqueOwner<HANDLE, CloseFind>;
// An open registry key.
using UniqueRegKey = UniqueOwner<HKEY, CloseRegKey>;
// A loaded module.
using UniqueModule = UniqueOwner<HMODULE, FreeModule>;
// A window destroyed with its owner unless it is gone already.
using UniqueWindow = UniqueOwner<HWND, DestroyOwnedWindow>;

// A window's device context taken with GetDC and given back with ReleaseDC.
class UniqueWindowDC : public UniqueOwner<HDC, ReleaseWindowDC> {
public:
    UniqueWindowDC() = default;
    // Wnd null: the whole screen.
    explicit UniqueWindowDC(HWND Wnd) : UniqueOwner(GetDC(Wnd), ReleaseWindowDC{Wnd}) {}
};

// Pens, brushes, fonts and bitmaps, deleted with DeleteObject.
using UniquePen = UniqueOwner<HPEN, DeleteGdiObject<HPEN>>;
using UniqueBrush = UniqueOwner<HBRUSH, DeleteGdiObject<HBRUSH>>;
using UniqueFont = UniqueOwner<HFONT, DeleteGdiObject<HFONT>>;
using UniqueBitmap = UniqueOwner<HBITMAP, DeleteGdiObject<HBITMAP>>;

// A memory device context compatible with the screen, deleted with DeleteDC.
class UniqueMemoryDC : public UniqueOwner<HDC, DeleteMemoryDC> {
public:
    UniqueMemoryDC() : UniqueOwner(CreateCompatibleDC(nullptr)) {}
};
