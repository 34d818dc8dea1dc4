// gdiplus.dll, loaded at run time: where it is looked for, its flat entry
// points and the library's start-up token.
#pragma once

#include <windows.h>
// The lean Windows header leaves out the property types GDI+ declares with.
#include <objidl.h>
#include <gdiplus.h>

#include <string>

struct TGdiplusApi {
    decltype(&Gdiplus::GdiplusStartup) Startup = nullptr;
    decltype(&Gdiplus::GdiplusShutdown) Shutdown = nullptr;
    decltype(&Gdiplus::DllExports::GdipLoadImageFromFile) LoadImageFromFile = nullptr;
    decltype(&Gdiplus::DllExports::GdipBitmapLockBits) BitmapLockBits = nullptr;
    decltype(&Gdiplus::DllExports::GdipBitmapUnlockBits) BitmapUnlockBits = nullptr;
    decltype(&Gdiplus::DllExports::GdipDisposeImage) DisposeImage = nullptr;
    decltype(&Gdiplus::DllExports::GdipGetImageWidth) GetImageWidth = nullptr;
    decltype(&Gdiplus::DllExports::GdipGetImageHeight) GetImageHeight = nullptr;
};

// The entry points while the library is loaded and started (all nil otherwise).
extern TGdiplusApi Gdip;
bool GdiplusLoaded();

// Where gdiplus.dll is taken from, in this order: the system folder, the
// program's own folder, the remembered "Path" (only when it names a
// gdiplus.dll inside the .NET Framework's install folder), and last a search
// of that install folder.
struct TGdiplusPlaces {
    std::string SystemPath;
    std::string ProgramPath;
};
TGdiplusPlaces DefaultGdiplusPlaces();

// Loads the library from the first of the places that has one, binds its entry
// points and starts it; true when it is ready (also when it already was).
bool LoadGdiplus(const TGdiplusPlaces& Places = DefaultGdiplusPlaces());
// Shuts the library down and releases it.
void UnloadGdiplus();

// The .NET Framework search: runs once per installed framework version
// (remembered as "NetVer"); the full name of a gdiplus.dll found below the
// framework's install folder, or empty.
std::string FindGdiplusInDotNet();
// "2.0", "1.1", "1.0" by the framework's policy keys, else "0".
std::string GetDotNetVersion();
// The framework's install folder without a trailing backslash; empty when none.
std::string DotNetInstallRoot();
// Depth-first search of Dir for a file gdiplus.dll that is a loadable module
// (checked without running it); folders that are reparse points are not
// entered, and the search goes at most MaxGdiplusSearchDepth folders deep.
std::string SearchDirForGdiplus(const std::string& Dir, int Depth = 0);
constexpr int MaxGdiplusSearchDepth = 12;
// True when Path, made absolute, is a file gdiplus.dll inside Root.
bool GdiplusPathInside(const std::string& Path, const std::string& Root);

// HKEY_CURRENT_USER key of the search's memory and its values.
inline constexpr const char* GdiplusMemoryKey = "Software\\in_gdiplus";
inline constexpr const char* GdiplusPathValue = "Path";
inline constexpr const char* GdiplusNetVerValue = "NetVer";
