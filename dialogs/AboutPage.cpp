// The "About" page: the program's name and version, the maker's pages and
// notices.
#include <windows.h>

#include <string>

#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/DialogIds.h"
#include "dialogs/toolkit/Controls.h"
#include "services/MakerSite.h"
#include "services/ValueFunctions.h"

namespace {
// Fills the About page with fixed labels and two links, placed by constant coordinates on the
// window passed in. All are created with DialogId::None and no returned value is kept, so this
// code holds nothing through which to change them later.
const char* const SupportPage = "support.htm";
const char* const OwnershipNotice = "Copyright (C) Quillmere";
const char* const RightsStatement = "All rights reserved";
}  // namespace

void BuildAboutPage(HWND Page)
{
    CreateTitleLabel(Page, DialogId::None, "Vantolux", 76, 38, 470, 25);
    CreateLabel(Page, DialogId::None, "Version : " + VersionString(), 266, 68, 120, 25);
    CreateLabel(Page, DialogId::None, "Home page :", 186, 178, 80, 20);
    CreateUrlLink(Page, DialogId::None, MakerSiteAddress, 286, 178, 222, 20);
    // Ends at 186 + 100 = 286, exactly where its link begins, so a wider label would overlap it.
    CreateLabel(Page, DialogId::None, "Technical support :", 186, 228, 100, 20);
    // Joined without a separator, so the address itself must end in a slash.
    CreateUrlLink(Page, DialogId::None, std::string(MakerSiteAddress) + SupportPage, 286, 228, 206, 20);
    CreateLabel(Page, DialogId::None, OwnershipNotice, 206, 298, 250, 25);
    CreateLabel(Page, DialogId::None, RightsStatement, 246, 328, 150, 25);
}
