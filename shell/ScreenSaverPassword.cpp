#include "shell/ScreenSaverPassword.h"

#include "services/SystemVersion.h"

namespace {

// A key opened through the services is closed through them on every path.
struct CloseServiceKey {
    static HKEY None() { return nullptr; }
    void operator()(HKEY Key) const { Services->CloseKey(Key); }
    const TPasswordServices* Services = nullptr;
};

// True when the 32-bit value "ScreenSaveUsePassword" is there and not 0.
bool PasswordInUse(const TPasswordServices& Services)
{
    UniqueOwner<HKEY, CloseServiceKey> Key(nullptr, CloseServiceKey{&Services});
    if (Services.OpenKey(HKEY_CURRENT_USER, DesktopKeyPath, KEY_READ, Key.Receive()) != ERROR_SUCCESS) {
        Key.Release();  // what a failed open leaves there is no key
        return false;
    }
    DWORD Value = 0;
    DWORD Size = sizeof(Value);
    if (Services.QueryValue(Key.Get(), ScreenSaveUsePasswordValue, nullptr, reinterpret_cast<BYTE*>(&Value), &Size) !=
        ERROR_SUCCESS)
        return false;
    return Value != 0;
}

}  // namespace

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
