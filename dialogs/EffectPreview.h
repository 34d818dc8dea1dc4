// The two previews of the settings dialog: the effect preview, a one-screen
// show inside the "Effects" page's panel that plays the selected effect again
// and again, and the full-screen preview of "Preview". Both run the show's
// message loop nested in the dialog's message handling. While the effect
// preview runs, the messages that would end the dialog, change the page or
// start the other preview are held back: the preview is stopped and the
// message handled once it has ended.
#pragma once

#include <windows.h>

extern bool EffectPreviewRunning;
extern bool FullPreviewRunning;

void StartEffectPreview();
bool PreviewRuns();
// True when the message was kept; the caller then returns 0.
bool DeferWhilePreviewRuns(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
void PreviewClick();
bool TryEnterPreview();
LRESULT EffectPanelPaintProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// The renderer's view of the effect preview and the dialog's picture-list
// callback for shows started from the dialog.
void InstallPreviewHooks();
