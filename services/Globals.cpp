/*
 * Holds the process-wide state and runs its set-up and tear-down. InitGlobals seeds the random
 * numbers, picks the overlay font, reads the install folder, creates the event log and then calls
 * the image plug-in hook; FinalizeGlobals releases things and ends the process. Hooks stand
 * between this code and other parts: the ones that start as null are tested before the call, while
 * the message box and error page have working defaults. The rest reads and clears the settings
 * request in the registry and builds help addresses.
 */
#include "services/Globals.h"

#include "services/Clock.h"
#include "services/EventBits.h"
#include "services/Links.h"
#include "services/MakerSite.h"
#include "services/ProgramKey.h"
#include "services/ShellFolders.h"
#include "services/UiUtils.h"
#include "services/WinHandles.h"

namespace {

const char* const RunSettingsValue = "RunSettings";
const char* const RunSettingsRequested = "1";
const char* const CorruptedRegistryText = "Corrupted registry.\r\nPlease, Reinstall Vantolux";
const char* const HelpFolder = "help/";

const char* const OverlayFace = "Courier New";
const LONG OverlayWeight = 400;
// Overlay font heights by the primary screen's width.
const int32_t SmallScreenMinWidth = 640;
const int32_t SmallScreenMaxWidth = 1000;
const int32_t LargeScreenMinWidth = 1300;
const int32_t LargeScreenMaxWidth = 2000;
const int32_t SmallScreenFontHeight = -16;
const int32_t LargeScreenFontHeight = -20;
const int32_t OtherScreenFontHeight = -18;

bool GlobalsReady = false;

// Deletes Name from the program's key under Root; true when it is gone.
bool DeleteProgramValue(HKEY Root, const char* Name)
{
    UniqueRegKey Key;
    // Opening for writing fails where the user lacks the rights, as is common under
    // HKEY_LOCAL_MACHINE; the caller then gets false.
    if (RegOpenKeyExA(Root, ProgramKeyPath, 0, KEY_WRITE, Key.Receive()) != ERROR_SUCCESS)
        return false;
    return RegDeleteValueA(Key.Get(), Name) == ERROR_SUCCESS;
}

bool RunSettingsSetIn(HKEY Root) { return ReadRegistryText(Root, ProgramKeyPath, RunSettingsValue) == RunSettingsRequested; }

LOGFONTA OverlayFont(int32_t ScreenWidth)
{
    LOGFONTA F{};
    // Negative heights ask Windows for a character height, not a cell height.
    F.lfHeight = OverlayFontHeight(ScreenWidth);
    F.lfWeight = OverlayWeight;
    F.lfCharSet = DEFAULT_CHARSET;
    // Copies at most LF_FACESIZE - 1 characters and ends them with a zero, so the fixed array
    // cannot overrun.
    lstrcpynA(F.lfFaceName, OverlayFace, LF_FACESIZE);
    return F;
}

}  // namespace

std::string InstallPath;
LOGFONTA DefaultOverlayFont{};

int (*ShowMessageHook)(const std::string& Text) = &ShowMessage;
bool (*OpenErrorPageHook)(int32_t Code) = &OpenErrorPage1;

void (*RegisterImagePluginsHook)() = nullptr;
void (*UnloadImagePluginsHook)() = nullptr;
void (*DeleteCaptionFontsHook)() = nullptr;

void ReadInstallPath(bool ShowError)
{
    InstallPath = ReadRegistryText(HKEY_CURRENT_USER, ProgramKeyPath, InstallPathValue);
    // The machine-wide value counts only when the user's own is missing or empty.
    if (InstallPath.empty())
        InstallPath = ReadRegistryText(HKEY_LOCAL_MACHINE, ProgramKeyPath, InstallPathValue);
    if (InstallPath.empty() && ShowError)
        ShowMessageHook(CorruptedRegistryText);
}

bool CheckRunSettingsFlag()
{
    if (RunSettingsSetIn(HKEY_CURRENT_USER)) {
        // The result is ignored: a request in the user's own key counts even if it could not be
        // deleted.
        DeleteProgramValue(HKEY_CURRENT_USER, RunSettingsValue);
        return true;
    }
    // A machine-wide request counts only once it is gone: one this user cannot
    // delete would turn every later start into the settings dialog.
    if (RunSettingsSetIn(HKEY_LOCAL_MACHINE))
        return DeleteProgramValue(HKEY_LOCAL_MACHINE, RunSettingsValue);
    return false;
}

int32_t OverlayFontHeight(int32_t ScreenWidth)
{
    // Both ranges include their ends: 800 gives -16 and 1920 gives -20, while 1280, between the
    // ranges, and 2560, above them, give -18.
    if (ScreenWidth >= SmallScreenMinWidth && ScreenWidth <= SmallScreenMaxWidth)
        return SmallScreenFontHeight;
    if (ScreenWidth >= LargeScreenMinWidth && ScreenWidth <= LargeScreenMaxWidth)
        return LargeScreenFontHeight;
    return OtherScreenFontHeight;
}

void InitGlobals()
{
    if (GlobalsReady)
        return;
    // Set before the work starts, so a call made while set-up is still running, for example from a
    // hook, returns at once.
    GlobalsReady = true;
    RandomSeed(GetTickCount());
    DefaultOverlayFont = OverlayFont(GetSystemMetrics(SM_CXSCREEN));
    // May show the corrupted-registry message; set-up goes on with an empty InstallPath.
    ReadInstallPath(true);
    CreateEventsLog();
    if (RegisterImagePluginsHook)
        RegisterImagePluginsHook();
}

void FinalizeGlobals()
{
    if (DeleteCaptionFontsHook)
        DeleteCaptionFontsHook();
    if (UnloadImagePluginsHook)
        UnloadImagePluginsHook();
    // Destroyed explicitly, and before the clean-exit mark is written.
    EventsLog.reset();
    if (MarkCleanExitHook)
        MarkCleanExitHook();
    // Ends the process without unwinding the stack, so local objects of the callers are not
    // destroyed.
    ExitProcess(0);
}

// Relies on the site address ending in "/": Page "index.html" gives the site followed by
// "help/index.html".
std::string HelpAddress(const std::string& Page) { return std::string(MakerSiteAddress) + HelpFolder + Page; }

void OpenHelp(const std::string& Page, HWND Wnd) { OpenLink(Wnd, HelpAddress(Page)); }

void ResetGlobalsForTests()
{
    // DefaultOverlayFont and the hooks keep their values; the next InitGlobals runs in full.
    GlobalsReady = false;
    InstallPath.clear();
}
