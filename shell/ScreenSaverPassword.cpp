#include "shell/ScreenSaverPassword.h"

#include "services/SystemVersion.h"

namespace {

// A key opened through the services, closed through them on every path.
class TServiceKey {
public:
    explicit TServiceKey(const TPasswordServices& AServices) : Services(AServices) {}
    ~TServiceKey()
    {
        if (Key)
            Services.CloseKey(Key);
    }
    TServiceKey(const TServiceKey&) = delete;
    TServiceKey& operator=(const TServiceKey&) = delete;
    HKEY Key = nullptr;

private:
    const TPasswordServices& Services;
};

// True when the 32-bit value "ScreenSaveUsePassword" is there and not 0.
bool PasswordInUse(const TPasswordServices& Services)
{
    TServiceKey K(Services);
    if (Services.OpenKey(HKEY_CURRENT_USER, DesktopKeyPath, KEY_READ, &K.Key) != ERROR_SUCCESS) {
        K.Key = nullptr;
        return false;
    }
    DWORD Value = 0;
    DWORD Size = sizeof(Value);
    if (Services.QueryValue(K.Key, ScreenSaveUsePasswordValue, nullptr, reinterpret_cast<BYTE*>(&Value), &Size) !=
        ERROR_SUCCESS)
        return false;
    return Value != 0;
}

}  // namespace

TLibraryLoader SystemLibraryLoader()
{
    TLibraryLoader L;
    L.Load = [](const char* FileName) { return LoadLibraryA(FileName); };
    L.Find = [](HMODULE Module, const char* Name) { return GetProcAddress(Module, Name); };
    L.Free = [](HMODULE Module) { FreeLibrary(Module); };
    return L;
}

std::string SystemLibraryPath(const char* Name)
{
    char Folder[MAX_PATH];
    const UINT Length = GetSystemDirectoryA(Folder, MAX_PATH);
    if (Length == 0 || Length >= MAX_PATH)
        return std::string();
    return std::string(Folder, Length) + "\\" + Name;
}

TPasswordServices SystemPasswordServices()
{
    TPasswordServices S;
    S.NTMajorVersion = GetNTMajorVersion;
    S.OpenKey = [](HKEY Root, const char* SubKey, REGSAM Access, HKEY* Key) {
        return RegOpenKeyExA(Root, SubKey, 0, Access, Key);
    };
    S.QueryValue = [](HKEY Key, const char* Name, DWORD* Type, BYTE* Data, DWORD* Size) {
        return RegQueryValueExA(Key, Name, nullptr, Type, Data, Size);
    };
    S.CloseKey = [](HKEY Key) { RegCloseKey(Key); };
    S.Loader = SystemLibraryLoader();
    S.ShowCursor = [](BOOL Show) { return ::ShowCursor(Show); };
    return S;
}

bool VerifyScreenSaverPassword(HWND Wnd, bool Skip)
{
    return VerifyScreenSaverPassword(Wnd, Skip, SystemPasswordServices());
}

bool VerifyScreenSaverPassword(HWND Wnd, bool Skip, const TPasswordServices& Services)
{
    if (Skip)
        return true;
    if (Services.NTMajorVersion() > 0)
        return true;
    if (!PasswordInUse(Services))
        return true;
    const std::string LibraryPath = SystemLibraryPath(PasswordLibraryName);
    if (LibraryPath.empty())
        return true;
    const TLoadedLibrary Library(Services.Loader, LibraryPath);
    if (!Library)
        return true;
    const auto Verify = Library.Find<TVerifyScreenSavePwd>(VerifyPasswordExport);
    if (!Verify)
        return true;
    // The prompt needs the pointer; when the password is refused the show goes
    // on and hides it again.
    Services.ShowCursor(TRUE);
    if (Verify(Wnd))
        return true;
    Services.ShowCursor(FALSE);
    return false;
}
