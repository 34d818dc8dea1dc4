#include "shell/PasswordChange.h"

void ChangePassword(HWND ParentWnd) { ChangePassword(ParentWnd, SystemLibraryLoader()); }

void ChangePassword(HWND ParentWnd, const TLibraryLoader& Loader)
{
    const std::string LibraryPath = SystemLibraryPath(PasswordProviderLibraryName);
    if (LibraryPath.empty())
        return;
    const TLoadedLibrary Library(Loader, LibraryPath);
    if (!Library)
        return;
    const auto Change = Library.Find<TPwdChangePasswordA>(ChangePasswordExport);
    if (!Change)
        return;
    // A handle text that names no window must not become the owner of the dialog.
    const HWND Owner = ParentWnd && IsWindow(ParentWnd) ? ParentWnd : nullptr;
    Change(ScreenSaverProviderKey, Owner, 0, 0);
}
