/*
 * Finds gdiplus.dll, binds its flat functions into Gdip, and keeps the module handle and start-up
 * token that unloading needs. LoadGdiplus stops looking at the first place whose module loads,
 * then BindAndStart either completes the job or puts everything back to unloaded. Two registry
 * values carry the framework search from one run to the next: one names the file found, the other
 * the framework version already searched. Module, Token and Gdip are shared without a lock, so
 * loading, unloading and calls through Gdip must not overlap.
 */
#include "imaging/plugins/GdiplusLibrary.h"

#include <algorithm>
#include <vector>

#include "services/FileUtils.h"
#include "services/ShellFolders.h"
#include "services/WinHandles.h"

TGdiplusApi Gdip;

namespace {
constexpr const char* DllName = "gdiplus.dll";
constexpr const char* DotNetKey = "SOFTWARE\\Microsoft\\.NETFramework";
constexpr const char* InstallRootValue = "InstallRoot";

// Non-null is the only mark of a loaded library; it must go back to null whenever the module is
// released.
HMODULE Module = nullptr;
// Filled by GdiplusStartup and handed back to GdiplusShutdown.
ULONG_PTR Token = 0;

struct TDotNetPolicy {
    const char* Key;
    const char* Version;
};
// Newest first, because the first key that opens decides: with both 2.0 and 1.1 present the answer
// is "2.0".
const TDotNetPolicy DotNetPolicies[] = {
    {"SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0", "2.0"},
    {"SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.1", "1.1"},
    {"SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.0", "1.0"},
};

std::string Lower(std::string S)
{
    // The buffer is changed in place, and an empty string has no first character to point at.
    if (!S.empty())
        CharLowerBuffA(&S[0], static_cast<DWORD>(S.size()));
    return S;
}

std::string WithoutTrailingBackslash(std::string S)
{
    while (!S.empty() && (S.back() == '\\' || S.back() == '/'))
        S.pop_back();
    return S;
}

std::string FullPath(const std::string& Name)
{
    char Buf[MAX_PATH];
    const DWORD N = GetFullPathNameA(Name.c_str(), MAX_PATH, Buf, nullptr);
    // On a short buffer the call returns the size it needs, so a result of MAX_PATH or more means
    // Buf holds no usable path.
    return N == 0 || N >= MAX_PATH ? std::string() : std::string(Buf, N);
}

std::string FolderOfProgram()
{
    char Buf[MAX_PATH];
    const DWORD N = GetModuleFileNameA(nullptr, Buf, MAX_PATH);
    // A truncated name is reported as the full buffer size, hence the upper test.
    if (N == 0 || N >= MAX_PATH)
        return std::string();
    std::string S(Buf, N);
    // Keeps the final backslash so a file name can be appended directly. With no backslash, npos +
    // 1 wraps to 0 and the result is empty.
    return S.substr(0, S.find_last_of('\\') + 1);
}

// Failures are ignored: the value is only a memory of the search, and loading goes on without it.
void WriteMemoryValue(const char* Name, const std::string& Value)
{
    UniqueRegKey Key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, GdiplusMemoryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        Key.Receive(), nullptr) == ERROR_SUCCESS)
        RegSetValueExA(Key.Get(), Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1));
}

// A module file that the loader accepts, mapped as data only: nothing of it runs.
bool IsLoadableModule(const std::string& Name)
{
    HMODULE M = LoadLibraryExA(Name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!M)
        return false;
    FreeLibrary(M);
    return true;
}

// Loads a module by its full name; its own folder comes first for what it needs.
HMODULE LoadByFullName(const std::string& Name)
{
    if (Name.empty() || !FileExists(Name))
        return nullptr;
    return LoadLibraryExA(Name.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// F is deduced from the field, so each pointer keeps the signature GDI+ declares. A missing export
// leaves the field null and returns false, which ends the caller's && chain.
template <typename F>
bool Bind(F& Entry, const char* Name)
{
    Entry = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Module, Name)));
    return Entry != nullptr;
}

bool BindAndStart()
{
    TGdiplusApi& A = Gdip;
    const bool Bound = Bind(A.Startup, "GdiplusStartup") && Bind(A.Shutdown, "GdiplusShutdown") &&
                       Bind(A.LoadImageFromFile, "GdipLoadImageFromFile") &&
                       Bind(A.BitmapLockBits, "GdipBitmapLockBits") &&
                       Bind(A.BitmapUnlockBits, "GdipBitmapUnlockBits") &&
                       Bind(A.DisposeImage, "GdipDisposeImage") && Bind(A.GetImageWidth, "GdipGetImageWidth") &&
                       Bind(A.GetImageHeight, "GdipGetImageHeight");
    // Version 1, no debug callback, background thread and external codecs as usual.
    const Gdiplus::GdiplusStartupInput Input;
    if (Bound && A.Startup(&Token, &Input, nullptr) == Gdiplus::Ok)
        return true;
    // The pointers are cleared along with the module, since they would otherwise lead into
    // unmapped code.
    Gdip = TGdiplusApi();
    FreeLibrary(Module);
    Module = nullptr;
    return false;
}
}  // namespace

bool GdiplusLoaded() { return Module != nullptr; }

TGdiplusPlaces DefaultGdiplusPlaces()
{
    TGdiplusPlaces P;
    char Buf[MAX_PATH];
    const UINT N = GetSystemDirectoryA(Buf, MAX_PATH);
    // On failure the path stays empty, and LoadByFullName skips an empty name.
    if (N > 0 && N < MAX_PATH)
        P.SystemPath = WithoutTrailingBackslash(std::string(Buf, N)) + "\\" + DllName;
    const std::string Program = FolderOfProgram();
    if (!Program.empty())
        P.ProgramPath = Program + DllName;
    return P;
}

bool LoadGdiplus(const TGdiplusPlaces& Places)
{
    if (Module)
        return true;
    Module = LoadByFullName(Places.SystemPath);
    if (!Module)
        Module = LoadByFullName(Places.ProgramPath);
    if (!Module) {
        const std::string Stored = ReadRegistryText(HKEY_CURRENT_USER, GdiplusMemoryKey, GdiplusPathValue);
        // A remembered name counts only where the search itself could have found it.
        if (!Stored.empty() && GdiplusPathInside(Stored, DotNetInstallRoot()))
            Module = LoadByFullName(Stored);
        if (!Module) {
            const std::string Found = FindGdiplusInDotNet();
            if (!Found.empty()) {
                // Stored before loading, so a later run can take the file from "Path" once the
                // version check has switched the search off.
                WriteMemoryValue(GdiplusPathValue, Found);
                Module = LoadByFullName(Found);
            }
        }
    }
    // BindAndStart runs only with a module, and releases it again if binding or start-up fails; no
    // further place is tried then.
    return Module && BindAndStart();
}

void UnloadGdiplus()
{
    if (!Module)
        return;
    // Shutdown is code inside the module, so it has to run before FreeLibrary. GDI+ objects must
    // be disposed of before this point.
    if (Gdip.Shutdown)
        Gdip.Shutdown(Token);
    Token = 0;
    Gdip = TGdiplusApi();
    FreeLibrary(Module);
    Module = nullptr;
}

std::string GetDotNetVersion()
{
    for (const TDotNetPolicy& P : DotNetPolicies) {
        UniqueRegKey Key;
        // Only the key's existence counts; none of its values are read.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, P.Key, 0, KEY_READ, Key.Receive()) == ERROR_SUCCESS)
            return P.Version;
    }
    return "0";
}

std::string DotNetInstallRoot()
{
    return WithoutTrailingBackslash(ReadRegistryText(HKEY_LOCAL_MACHINE, DotNetKey, InstallRootValue));
}

std::string FindGdiplusInDotNet()
{
    const std::string Stored = ReadRegistryText(HKEY_CURRENT_USER, GdiplusMemoryKey, GdiplusNetVerValue);
    const std::string Installed = GetDotNetVersion();
    // With "2.0" installed and nothing stored, the search runs and "2.0" is remembered; the next
    // run finds them equal and returns empty at once.
    if (Installed == Stored)
        return std::string();
    // Written before the search, so even a search that finds nothing is not repeated until the
    // version changes.
    WriteMemoryValue(GdiplusNetVerValue, Installed);
    const std::string Root = DotNetInstallRoot();
    return Root.empty() ? std::string() : SearchDirForGdiplus(Root);
}

std::string SearchDirForGdiplus(const std::string& Dir, int Depth)
{
    // The starting folder has depth 0, so folders at depth 12 are still read and those at 13 are
    // not.
    if (Depth > MaxGdiplusSearchDepth)
        return std::string();
    WIN32_FIND_DATAA F;
    UniqueFind Find(FindFirstFileA((Dir + "\\*.*").c_str(), &F));
    if (!Find.Valid())
        return std::string();
    do {
        const std::string Name = F.cFileName;
        // Following "." or ".." would walk in circles, and a reparse point could do the same. In a
        // do-while, continue goes to the loop condition, so FindNextFileA still advances.
        if (Name == "." || Name == ".." || (F.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::string Full = Dir + "\\" + Name;
        if (F.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::string Found = SearchDirForGdiplus(Full, Depth + 1);
            if (!Found.empty())
                return Found;
        } else if (Lower(Name) == DllName && IsLoadableModule(Full)) {
            return Full;
        }
    } while (FindNextFileA(Find.Get(), &F));
    return std::string();
}

bool GdiplusPathInside(const std::string& Path, const std::string& Root)
{
    if (Path.empty() || Root.empty())
        return false;
    // Making both paths absolute resolves ".." parts first, so a name that climbs out of Root no
    // longer begins with it. Lower case makes the comparison ignore case.
    const std::string P = Lower(FullPath(Path));
    const std::string R = Lower(WithoutTrailingBackslash(FullPath(Root)));
    const size_t Slash = P.find_last_of('\\');
    // The backslash right after the prefix stops look-alike folders: with Root c:\net, the file
    // c:\network\gdiplus.dll matches six characters but has 'w' at index 6, so it is refused.
    return !P.empty() && !R.empty() && Slash != std::string::npos && P.substr(Slash + 1) == DllName &&
           P.size() > R.size() + 1 && P.compare(0, R.size(), R) == 0 && P[R.size()] == '\\';
}
