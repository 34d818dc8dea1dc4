/*
 * Hands links and error pages to the Windows shell, after MakerSite has built the address.
 */
#include "services/Links.h"

#include <shellapi.h>

#include "services/MakerSite.h"

void OpenLink(HWND Owner, const std::string& Address)
{
    ShellExecuteA(Owner, nullptr, LinkTarget(Address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool OpenErrorPage(int32_t Code, uint32_t Address, const std::string& Comment)
{
    // The desktop window serves as owner, since callers pass none.
    OpenLink(GetDesktopWindow(), ErrorPageAddress(Code, Address, Comment));
    return true;
}
