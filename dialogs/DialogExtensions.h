// Where the photo tree, the picture and effect previews and the two
// sub-dialogs join the settings dialog. The window, its pages, its controls
// and the transfer of the settings are the dialog's own; each entry here is
// filled by the part that owns the feature and skipped while it is empty, so
// the controls of those features exist and do nothing until then.
#pragma once

#include <windows.h>

class TSettings;

struct TSettingsDialogExtensions {
    // The photo tree: filled on its own thread from the picture list; the fill
    // is ended (and waited for) before OK saves and before the clean-up frees.
    void (*StartPhotoTreeFill)() = nullptr;
    void (*EndPhotoTreeFill)() = nullptr;
    // "Photos" page: a tree selection changed; the page became current again
    // (its selection is shown afresh); the buttons and folder flags.
    void (*ShowSelectionProperties)() = nullptr;
    void (*PhotosPageShown)() = nullptr;
    void (*AddFolderClick)() = nullptr;
    void (*RemoveClick)() = nullptr;
    void (*AddPhotoClick)() = nullptr;
    void (*RefreshFolderClick)() = nullptr;
    void (*IncludeSubdirsClick)() = nullptr;
    void (*AutoRefreshClick)() = nullptr;
    // The picture preview shows the selection again (after "Auto rotate").
    void (*ShowSelectedPicture)() = nullptr;
    // The folder picker's COM set-up, undone by the clean-up.
    void (*UninitializeFolderPicker)() = nullptr;
    // The picture and effect panels' window procedures (default processing
    // while empty).
    WNDPROC PicturePanelProc = nullptr;
    WNDPROC EffectPanelProc = nullptr;

    // "Effects" page: fills the effects tree from the dialog's effect
    // collection; a selection in it; the page became current (the embedded
    // preview starts there); "Select all" and "Select none".
    void (*FillEffectsTree)() = nullptr;
    void (*EffectSelected)() = nullptr;
    void (*EffectsPageShown)() = nullptr;
    void (*SelectAllEffects)() = nullptr;
    void (*SelectNoEffects)() = nullptr;
    // True while the embedded effect preview or the full-screen preview runs.
    bool (*PreviewRuns)() = nullptr;
    // "Preview": the full-screen show with the settings as they stand.
    void (*PreviewClick)() = nullptr;
    // While the embedded effect preview runs, WM_CLOSE, the tab change, "OK",
    // "Cancel" and "Preview" wait for it: true when the message was kept and
    // will come back through the window procedure once the preview has ended.
    bool (*DeferWhilePreviewRuns)(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) = nullptr;

    // The sub-dialogs: the random layouts of "Random number of images per
    // screen..." and the minimum-size filter of "Filter...".
    void (*ShowImagesPerScreenDialog)(HWND Owner, TSettings* Settings) = nullptr;
    void (*RunFilterDialog)(HWND Owner) = nullptr;
};

extern TSettingsDialogExtensions DialogExtensions;
