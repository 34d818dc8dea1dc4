/*
 * Runs a show nested inside the settings dialog, either in the effect panel or full screen, after
 * ending the photo tree's fill and copying the controls into the settings. Flags mark which
 * preview runs, and a scope guard resets them when RunShow returns or throws. A message that
 * arrives during the effect preview stops the show, is stored in Deferred and is sent again once
 * the flag is down.
 */
#include "dialogs/EffectPreview.h"

#include <commctrl.h>

#include "dialogs/DialogControls.h"
#include "dialogs/DialogIds.h"
#include "dialogs/PhotoTree.h"
#include "dialogs/SecondsEdits.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/Subclassing.h"
#include "dialogs/toolkit/VisualStyles.h"
#include "model/Settings.h"
#include "rendering/EffectPreviewHooks.h"
#include "rendering/loaders/FrameLoader.h"
#include "shell/MainShow.h"

bool EffectPreviewRunning = false;
bool FullPreviewRunning = false;

namespace {
constexpr int32_t EffectPanelWidth = 300;
constexpr int32_t EffectPanelHeight = 225;

bool PreviewLatch = false;

struct TDeferredMessage {
    HWND Wnd = nullptr;
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};
TDeferredMessage Deferred;
NMHDR DeferredNotify = {};

// Sends the message held back while the preview ran, once.
void SendDeferred()
{
    // The slot is emptied before sending because the message may start another preview, which can
    // store a message of its own; clearing afterwards would lose that one.
    const TDeferredMessage Kept = Deferred;
    Deferred = {};
    if (Kept.Wnd)
        SendMessageA(Kept.Wnd, Kept.Msg, Kept.WParam, Kept.LParam);
}

// Restores what a preview changed, also when its show raised.
template <class Fn>
class TOnExit {
public:
    explicit TOnExit(Fn F) : Body(F) {}
    ~TOnExit() { Body(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    Fn Body;
};
}  // namespace

void StartEffectPreview()
{
    // The show reads the picture list: the tree's fill ends before it starts.
    FinishPhotoTreeFill();
    if (!Themed)
        RedrawWindow(DialogControls.EffectsTree, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ControlsToSettings();
    // Set only after the controls are read, and cleared by the guard below before SendDeferred;
    // were it still set then, DeferWhilePreviewRuns would hold the same message back again.
    EffectPreviewRunning = true;
    TSettings& S = *DialogSettings;
    const int32_t Delay = S.Delay;
    S.Delay = 0;
    {
        TOnExit Restore([&] {
            // The settings pointer is tested again because it may have become null while the
            // nested show ran.
            if (DialogSettings)
                DialogSettings->Delay = Delay;
            RedrawWindow(DialogControls.EffectPanel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            EffectPreviewRunning = false;
        });
        RunShow(DialogControls.EffectPanel, true);
    }
    SendDeferred();
}

bool PreviewRuns() { return EffectPreviewRunning || FullPreviewRunning; }

bool DeferWhilePreviewRuns(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!EffectPreviewRunning)
        return false;
    StopAllShows(true);
    // There is one slot, so a later message replaces an earlier one.
    Deferred = {Wnd, Msg, WParam, LParam};
    if (Msg == WM_NOTIFY) {
        const NMHDR* Header = reinterpret_cast<const NMHDR*>(LParam);
        if (Header->idFrom == static_cast<UINT_PTR>(DialogId::MainTab) && Header->code == TCN_SELCHANGE) {
            // A notification's header belongs to its sender and need not outlive the call, so the
            // tab change keeps a copy and its LParam points there.
            DeferredNotify = *Header;
            Deferred.LParam = reinterpret_cast<LPARAM>(&DeferredNotify);
        }
    }
    return true;
}

// Returns true to one caller at a time; the latch opens again when PreviewClick's guard runs.
bool TryEnterPreview()
{
    if (PreviewLatch)
        return false;
    PreviewLatch = true;
    return true;
}

void PreviewClick()
{
    if (!TryEnterPreview())
        return;
    FullPreviewRunning = true;
    {
        TOnExit Restore([] {
            WindowBusyCursor = nullptr;
            FullPreviewRunning = false;
            PreviewLatch = false;
        });
        FinishPhotoTreeFill();
        ControlsToSettings();
        // Away from the "Effects" page the effect last selected in the tree is dropped, so the
        // full-screen show is not bound to it; on that page the selection stays in force.
        if (!IsCurrentTab(EffectsPageIndex)) {
            DialogSettings->FixedEffect = TSettings::NoFixedEffect;
            DialogSettings->FixedSub = TSettings::NoFixedEffect;
        }
        WindowBusyCursor = LoadCursorA(nullptr, IDC_APPSTARTING);
        SetCursor(WindowBusyCursor);
        RunShow(nullptr, true);
    }
    RedrawWindow(DialogControls.Tab, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT EffectPanelPaintProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_PAINT) {
        PAINTSTRUCT Paint;
        HDC Dc = BeginPaint(Wnd, &Paint);
        const RECT R = {0, 0, DpiScale(EffectPanelWidth), DpiScale(EffectPanelHeight)};
        FillRect(Dc, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(Wnd, &Paint);
        return 0;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// The renderer's Running hook reports the effect preview alone, not the full-screen one.
void InstallPreviewHooks()
{
    EffectPreviewHooks.Running = [] { return EffectPreviewRunning; };
    EffectPreviewHooks.NewTransitionTime = [] { return NewTransitionTime.load(); };
    DialogListChangesHook = OnPictureListChanges;
}
