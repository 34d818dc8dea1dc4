// The install folder, the process-wide set-up and tear-down, the settings
// redirect and the online help.
#pragma once

#include "services/ExitHooks.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The install folder as the registry value "Path" gives it; empty when unknown.
extern std::string InstallPath;
// The font of the frame loader's on-screen messages, set by InitGlobals.
extern LOGFONTA DefaultOverlayFont;

// The message box and the error page the program shows the user. Tests put
// their own functions here so that no box and no browser ever opens.
extern int (*ShowMessageHook)(const std::string& Text);
extern bool (*OpenErrorPageHook)(int32_t Code);

// Entry points that later parts of the program fill in; each is skipped while empty.
// The image pipeline: creates SupportedExtensions, loads the image plug-ins and
// builds the extension list.
extern void (*RegisterImagePluginsHook)();
// The image pipeline: unloads the image plug-ins.
extern void (*UnloadImagePluginsHook)();
// The bitmap: deletes its two cached caption fonts when they were created.
extern void (*DeleteCaptionFontsHook)();

// Reads "Path" from the program's key, HKEY_CURRENT_USER first, then
// HKEY_LOCAL_MACHINE. An empty result with ShowError tells the user that the
// registry is corrupted; the program goes on without an install folder.
void ReadInstallPath(bool ShowError);

// True when "RunSettings" is "1" in the program's key (current user first, then
// local machine); the value is deleted where it was found.
bool CheckRunSettingsFlag();

// The once-per-process set-up; later calls do nothing.
void InitGlobals();
// Frees what the settings mode set up, writes the clean-exit mark and ends the
// process with exit code 0.
[[noreturn]] void FinalizeGlobals();

// The height of the overlay font for a primary screen ScreenWidth pixels wide.
int32_t OverlayFontHeight(int32_t ScreenWidth);

// The address of the online help page Page (the help root when Page is empty).
std::string HelpAddress(const std::string& Page);
void OpenHelp(const std::string& Page, HWND Wnd);

// Tests only: forgets that InitGlobals ran and the install folder it read.
void ResetGlobalsForTests();
