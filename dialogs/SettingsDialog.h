// The settings dialog, the configuration mode of the screensaver: one window
// "Vantolux" of class "Orvik_Vantolux" with the pages "General", "Photos",
// "Effects" and "About" and the buttons "Help", "OK", "Cancel" and "Preview".
// It edits the settings and the picture list in memory, stores them all on
// "OK", and ends the process (exit code 0) on "OK", "Cancel" and closing.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "dialogs/toolkit/GdiObjects.h"

class TBitmap;
class TEffectCollection;
class TGlobalSettings;
class TGlobalState;
class TSettings;
class TState;

// The configuration mode; returns only when the window class or the window
// cannot be made (after telling the user), else the process ends inside the
// dialog's clean-up.
void RunSettingsDialog();

// What a show started from the dialog borrows; null (0) outside the
// configuration mode.
TSettings* GetDialogSettings();
TState* GetDialogState();
HWND GetDialogWindow();

// The dialog's objects, created by LoadDialogSettings and freed by the
// clean-up in the reverse order.
extern std::unique_ptr<TGlobalSettings> DialogGlobalSettings;
extern std::unique_ptr<TSettings> DialogSettings;
extern std::unique_ptr<TGlobalState> DialogGlobalState;
extern std::unique_ptr<TState> DialogState;
extern std::unique_ptr<TEffectCollection> DialogEffects;
extern HWND DialogWindow;
// The picture preview of the "Photos" page, DpiScale(320) x DpiScale(240).
extern std::unique_ptr<TBitmap> PreviewBitmap;
// The pens and brushes of the page frames (button highlight, button shadow).
extern UniquePen HighlightPen;
extern UniquePen ShadowFramePen;
extern UniqueBrush HighlightBrush;
extern UniqueBrush ShadowBrush;
// The folder last chosen with "Add folder".
extern std::string LastFolder;

// The preview's size in pixels.
int32_t PreviewWidth();
int32_t PreviewHeight();

// The steps of the dialog, for its handlers and its tests.
void LoadDialogSettings();
void SettingsToControls();
void ControlsToSettings();
void SaveAndExit();
void ExitWithoutSaving();
void DialogCleanup();
void ShowHelp();
void ChooseTextFont();
void UpdateTextControls();
// When Clicked is checked now, Other is unchecked.
void ExclusiveCheck(HWND Clicked, HWND Other);
// The help page of a tab: "General.html", "Images.html", "Effects.html" or ""
// (the help root).
std::string HelpTopic(int32_t TabIndex);

bool RegisterSettingsDialogClass();
HWND CreateSettingsDialogWindow(int32_t Width, int32_t Height);
LRESULT CALLBACK SettingsDialogWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Steps 1 to 14 of the start: the settings loaded, the window made, built,
// filled and shown; false (after the message box) when the class or the window
// cannot be made.
bool OpenSettingsDialog();
// The dialog's message loop, until the process ends in the clean-up.
void RunSettingsDialogLoop();
