/*
 * Runs the settings dialog from loading to clean-up. OpenSettingsDialog loads the settings
 * objects, builds the window while it is hidden, copies the settings into the controls and shows
 * it; the message loop then feeds SettingsDialogWndProc, which passes clicks, edits, tree
 * selections, tab changes and trackbar moves to their handlers. Some choices, such as cropping and
 * the font, go into the settings objects at once, while ControlsToSettings collects the others on
 * OK. SaveAndExit then stores the objects and the picture list. The handlers use the shared
 * objects without testing for null, so LoadDialogSettings must have run before them.
 */
#include "dialogs/SettingsDialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cmath>

#include "dialogs/DialogControls.h"
#include "dialogs/EffectPreview.h"
#include "dialogs/EffectsTree.h"
#include "dialogs/FileChoosers.h"
#include "dialogs/FilterDialog.h"
#include "dialogs/ImagesPerScreenDialog.h"
#include "dialogs/PhotoTree.h"
#include "dialogs/PhotosPage.h"
#include "dialogs/DialogIds.h"
#include "dialogs/SecondsEdits.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/SubDialog.h"
#include "dialogs/toolkit/Controls.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/Subclassing.h"
#include "dialogs/toolkit/TabPages.h"
#include "dialogs/toolkit/VisualStyles.h"
#include "imaging/Bitmap.h"
#include "imaging/plugins/PluginManager.h"
#include "model/GlobalSettings.h"
#include "model/GlobalState.h"
#include "model/RegistryAndFileSettingsSaver.h"
#include "model/Settings.h"
#include "model/State.h"
#include "rendering/effects/EffectCollection.h"
#include "services/Boundary.h"
#include "services/DataPath.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/Registry.h"
#include "services/RunStatistics.h"
#include "services/ValueFunctions.h"
#include "services/WinHandles.h"
#include "services/WindowClasses.h"
#include "services/crash/BugReport.h"
#include "shell/MainShow.h"

std::unique_ptr<TGlobalSettings> DialogGlobalSettings;
std::unique_ptr<TSettings> DialogSettings;
std::unique_ptr<TGlobalState> DialogGlobalState;
std::unique_ptr<TState> DialogState;
std::unique_ptr<TEffectCollection> DialogEffects;
HWND DialogWindow = nullptr;
std::unique_ptr<TBitmap> PreviewBitmap;
UniquePen HighlightPen;
UniquePen ShadowFramePen;
UniqueBrush HighlightBrush;
UniqueBrush ShadowBrush;
std::string LastFolder;

namespace {
const char* const DialogCaption = "Vantolux";
constexpr int32_t DialogWidth = 609;
constexpr int32_t DialogClientHeight = 447;
constexpr int32_t PreviewUnitsWidth = 320;
constexpr int32_t PreviewUnitsHeight = 240;
constexpr int32_t MillisecondsPerSecond = 1000;

const char* const HelpTopics[] = {"General.html", "Images.html", "Effects.html", "", ""};

bool ClassRegistered = false;
// The picture panel's device context, taken once the controls exist.
UniqueWindowDC PicturePanelDC;

bool Checked(HWND Box) { return SendMessageA(Box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND Box, bool Value) { SendMessageA(Box, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0); }

int32_t Selected(HWND Combo) { return static_cast<int32_t>(SendMessageA(Combo, CB_GETCURSEL, 0, 0)); }

// An index outside the list clears the selection, and Selected then returns -1; ControlsToSettings
// relies on that to keep a stored value that has no entry.
void Select(HWND Combo, int32_t Index) { SendMessageA(Combo, CB_SETCURSEL, static_cast<WPARAM>(Index), 0); }

void SetEditNumber(HWND Edit, int32_t Value) { SetWindowTextA(Edit, std::to_string(Value).c_str()); }

// Index 0 is the random layout, index n the layout of n x n pictures.
int32_t LayoutIndex(int32_t Screens)
{
    if (Screens <= 0)
        return 0;
    // The entry is the side of the square: 9 pictures give 3. A count that is no square goes to
    // the nearest side, so 5 (root 2.24) gives 2.
    return static_cast<int32_t>(std::nearbyint(std::sqrt(static_cast<double>(Screens))));
}

// Errors of everything the dialog's windows run end in the crash report with
// the dialog's mark.
void ReportDialogError(std::exception_ptr Error) { ReportException(Error, ErrorContextFlags | SettingsDialogErrorFlag); }

// True tells the caller to do nothing more with the message. OK, Cancel and closing must ask
// first, because a show started from the dialog borrows the settings and state that their clean-up
// frees; Preview and a tab change ask as well.
bool Deferred(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    return DeferWhilePreviewRuns(Wnd, Msg, WParam, LParam);
}

// Stored at once instead of on OK, because the preview bitmap takes its CropToFill from the
// settings object.
void CropBordersClick()
{
    DialogGlobalSettings->SetCrop(Checked(DialogControls.Crop));
    PreviewBitmap->CropToFill = DialogGlobalSettings->crop;
    ReinitPlugins();
}

// The box is the opposite of the setting: checked stores ignoreexif as false. The selection is
// shown again only after ReinitPlugins, so that it follows the new setting.
void AutoRotateClick()
{
    DialogGlobalSettings->SetIgnoreExif(!Checked(DialogControls.AutoRotate));
    ReinitPlugins();
    ShowSelectionProperties();
}

void ImagesPerScreenChosen()
{
    if (Selected(DialogControls.ImagesPerScreenCombo) == 0)
        ShowImagesPerScreenDialog(DialogWindow, DialogSettings.get());
}

// Both edits share this routing. Windows sends EN_UPDATE before the changed text is drawn and
// EN_CHANGE after it, so DelayEditChange sees a text already reduced to digits.
void SecondsEditCommand(int32_t Code, HWND Edit, HWND Trackbar)
{
    switch (Code) {
    case EN_KILLFOCUS:
        DelayEditKillFocus(Edit);
        break;
    case EN_UPDATE:
        DelayEditUpdate(Edit);
        break;
    case EN_CHANGE:
        DelayEditChange(Edit, Trackbar);
        break;
    default:
        break;
    }
}

void Command(HWND Wnd, WPARAM WParam, LPARAM LParam)
{
    // The high word is the notification code. Edits and combo boxes report several events under
    // one id, so their cases look at it; the other cases act on the id alone.
    const int32_t Code = HIWORD(WParam);
    const TDialogControls& C = DialogControls;
    switch (static_cast<int32_t>(LOWORD(WParam))) {
    case DialogId::AddFolder: AddFolderClick(); break;
    case DialogId::Remove: RemoveClick(); break;
    case DialogId::IncludeSubdirs: IncludeSubdirsClick(); break;
    case DialogId::AutoRefresh: AutoRefreshClick(); break;
    case DialogId::AutoRotate: AutoRotateClick(); break;
    case DialogId::Help: ShowHelp(); break;
    case DialogId::DelayEdit: SecondsEditCommand(Code, C.DelayEdit, C.DelayTrackbar); break;
    case DialogId::Ok:
        if (!Deferred(Wnd, WM_COMMAND, WParam, LParam))
            SaveAndExit();
        break;
    case DialogId::Cancel:
        if (!Deferred(Wnd, WM_COMMAND, WParam, LParam))
            ExitWithoutSaving();
        break;
    case DialogId::DurationEdit: SecondsEditCommand(Code, C.DurationEdit, C.DurationTrackbar); break;
    case DialogId::Preview:
        if (!Deferred(Wnd, WM_COMMAND, WParam, LParam))
            PreviewClick();
        break;
    case DialogId::StartFromRandom: ExclusiveCheck(C.StartFromRandom, C.StartFromPrevious); break;
    case DialogId::StartFromPrevious: ExclusiveCheck(C.StartFromPrevious, C.StartFromRandom); break;
    case DialogId::SelectAll: SelectAllEffects(); break;
    case DialogId::SelectNone: SelectNoEffects(); break;
    case DialogId::ImagesPerScreen:
        if (Code == CBN_SELENDOK)
            ImagesPerScreenChosen();
        break;
    case DialogId::Font: ChooseTextFont(); break;
    case DialogId::ShowFileName: UpdateTextControls(); break;
    case DialogId::AddPhoto: AddPhotoClick(); break;
    case DialogId::RefreshFolder: RefreshFolderClick(); break;
    case DialogId::Crop: CropBordersClick(); break;
    case DialogId::Resize:
        if (Code == CBN_SELENDOK)
            DialogGlobalSettings->SetResize(static_cast<uint8_t>(Selected(C.ResizeCombo)));
        break;
    case DialogId::Filter:
        RunFilterDialog(DialogWindow);
        break;
    default:
        break;
    }
}

void Notify(HWND Wnd, WPARAM WParam, LPARAM LParam)
{
    const NMHDR* Header = reinterpret_cast<const NMHDR*>(LParam);
    const int32_t Id = static_cast<int32_t>(Header->idFrom);
    if (Id == DialogId::MainTab && Header->code == TCN_SELCHANGE) {
        // Moving the focus to the tab control makes an edit that holds it send EN_KILLFOCUS, so
        // its text is corrected before TabChanged runs.
        if (GetFocus() != DialogControls.Tab)
            SetFocus(DialogControls.Tab);
        if (!Deferred(Wnd, WM_NOTIFY, WParam, LParam))
            MainTab->TabChanged();
    } else if (Id == DialogId::EffectsTree && Header->code == TVN_SELCHANGEDA) {
        EffectSelected();
    } else if (Id == DialogId::PhotoTree && Header->code == TVN_SELCHANGEDA) {
        ShowSelectionProperties();
    }
}

// A case that breaks still goes to DefWindowProcA; one that returns keeps the message from it.
LRESULT DialogMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    switch (Msg) {
    case WM_DESTROY:
        DialogCleanup();
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        break;
    case WM_CLOSE:
        // Left to DefWindowProcA, WM_CLOSE destroys the window, which brings WM_DESTROY and with
        // it the clean-up. Returning 0 keeps the window open.
        if (Deferred(Wnd, Msg, WParam, LParam))
            return 0;
        break;
    case WM_SETCURSOR:
        if (WindowBusyCursor) {
            SetCursor(WindowBusyCursor);
            return 0;
        }
        break;
    case WM_NOTIFY:
        Notify(Wnd, WParam, LParam);
        break;
    case WM_HELP:
        ShowHelp();
        break;
    case WM_COMMAND:
        Command(Wnd, WParam, LParam);
        break;
    case WM_HSCROLL: {
        // LParam is the sending control, or null for a window's own scroll bar. The null test
        // keeps such a message from matching a trackbar handle that is itself null.
        HWND Bar = reinterpret_cast<HWND>(LParam);
        const int32_t Code = LOWORD(WParam);
        if (Bar && Bar == DialogControls.DelayTrackbar)
            TrackbarScroll(Code, Bar, DialogControls.DelayEdit);
        else if (Bar && Bar == DialogControls.DurationTrackbar)
            TrackbarScroll(Code, Bar, DialogControls.DurationEdit);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

}  // namespace

TSettings* GetDialogSettings() { return DialogSettings.get(); }

TState* GetDialogState() { return DialogState.get(); }

HWND GetDialogWindow() { return DialogWindow; }

int32_t PreviewWidth() { return DpiScale(PreviewUnitsWidth); }

int32_t PreviewHeight() { return DpiScale(PreviewUnitsHeight); }

std::string HelpTopic(int32_t TabIndex)
{
    // The tab control answers -1 when no tab is selected, and that ends here as the help root.
    // Indexes 3 and 4 are valid but hold an empty topic too.
    if (TabIndex < 0 || TabIndex >= static_cast<int32_t>(sizeof(HelpTopics) / sizeof(HelpTopics[0])))
        return "";
    return HelpTopics[TabIndex];
}

// The order is fixed by the pointers handed on: the settings take the global settings, the state
// takes the global state and the settings, and the effect collection takes the state. An object
// made earlier than the one it needs would get a null pointer.
void LoadDialogSettings()
{
    InitGlobals();
    HighlightBrush.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT)));
    ShadowBrush.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)));
    ShadowFramePen.Reset(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)));
    HighlightPen.Reset(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT)));
    WindowBusyCursor = nullptr;
    DialogGlobalSettings = CreateSettings<TGlobalSettings>();
    DialogGlobalSettings->SetSaver(
        std::make_unique<TRegistryAndFileSettingsSaver>(HKEY_CURRENT_USER, AppRegKey, GetDataPath()));
    DialogGlobalSettings->Load();
    ReinitPlugins();
    DialogSettings = CreateSettings<TSettings>(DialogGlobalSettings.get());
    DialogSettings->Load();
    DialogSettings->CreatePicList(SupportedExtensions);
    DialogGlobalState = std::make_unique<TGlobalState>();
    DialogState = std::make_unique<TState>(DialogGlobalState.get(), DialogSettings.get());
    DialogEffects = std::make_unique<TEffectCollection>(DialogState.get(), nullptr);
}

// Needs the handles in DialogControls, so BuildSettingsDialog must have run.
void SettingsToControls()
{
    const TDialogControls& C = DialogControls;
    const TGlobalSettings& G = *DialogGlobalSettings;
    const TSettings& S = *DialogSettings;
    StartPhotoTreeFill(true);
    // The settings hold milliseconds and the edits whole seconds: 2500 shows as 2. Writing the
    // text also raises EN_CHANGE, through which DelayEditChange moves the trackbar; no position is
    // set here directly.
    SetEditNumber(C.DelayEdit, S.Delay / MillisecondsPerSecond);
    SetEditNumber(C.DurationEdit, S.Convert / MillisecondsPerSecond);
    for (HWND Bar : {C.DelayTrackbar, C.DurationTrackbar}) {
        ShowWindow(Bar, SW_HIDE);
        ShowWindow(Bar, SW_SHOW);
    }
    SetChecked(C.UseD3D, S.D3D);
    // MonitorCombo can be null. ControlsToSettings makes the same test, so mon and allmon then
    // keep their stored values.
    if (C.MonitorCombo) {
        Select(C.MonitorCombo, G.mon);
        SetChecked(C.AllMonitors, G.allmon);
    }
    SetChecked(C.Enlarge, S.Enlarge);
    Select(C.ResizeCombo, G.Resize);
    SetChecked(C.Crop, G.crop);
    SetChecked(C.Sequential, S.DisplayOrder == TAbstractGlobalFrameManager::Sequential);
    SetChecked(C.Random, S.DisplayOrder == TAbstractGlobalFrameManager::Random);
    SetChecked(C.Reverse, S.DisplayOrder == TAbstractGlobalFrameManager::Reverse);
    SetChecked(C.StartFromRandom, S.StartFromRandom);
    SetChecked(C.StartFromPrevious, S.StartFromPrevious);
    SetChecked(C.StopKey, G.StopKey);
    SetChecked(C.ArrowKeys, G.ArrowKeys);
    SetChecked(C.Wallpaper, G.Wallpaper);
    SetChecked(C.MouseMove, G.MouseMove);
    SetChecked(C.AutoRotate, !G.ignoreexif);
    Select(C.ImagesPerScreenCombo, LayoutIndex(S.Screens));
    SetChecked(C.ShowFileName, G.ShowFileName);
    SetChecked(C.IncludePath, G.ShowPath);
    SetChecked(C.IncludeFolder, G.ShowFolder);
    SetChecked(C.IncludeExtension, G.ShowExtension);
    SetChecked(C.Transparent, G.Textbg);
    // Has to follow the ShowFileName box, since it reads that box to decide what to enable.
    UpdateTextControls();
    SetChecked(C.Top, G.TextPos == TGlobalSettings::TextTop);
    SetChecked(C.Center, G.TextPos == TGlobalSettings::TextCentre);
    SetChecked(C.Bottom, G.TextPos == TGlobalSettings::TextBottom);
    FillEffectsTree();
}

// Crop, the resize choice, auto rotation and the font are left out, because their handlers have
// already stored them. A new control needs a line here or a handler that stores it, otherwise OK
// loses its value.
void ControlsToSettings()
{
    const TDialogControls& C = DialogControls;
    TGlobalSettings& G = *DialogGlobalSettings;
    TSettings& S = *DialogSettings;
    // An edit whose text is no number (emptied and never left) is corrected
    // as when it loses the focus.
    S.Delay = EditSeconds(C.DelayEdit) * MillisecondsPerSecond;
    S.Convert = EditSeconds(C.DurationEdit) * MillisecondsPerSecond;
    S.Enlarge = Checked(C.Enlarge);
    DialogEffects->SaveEnabled();
    S.D3D = Checked(C.UseD3D);
    if (C.MonitorCombo) {
        // A stored monitor that no longer exists selects nothing: it is kept.
        if (const int32_t Monitor = Selected(C.MonitorCombo); Monitor >= 0)
            G.mon = Monitor;
        G.allmon = Checked(C.AllMonitors);
    }
    // The first checked box in this order wins; with none checked the stored order stays.
    if (Checked(C.Sequential))
        S.DisplayOrder = TAbstractGlobalFrameManager::Sequential;
    else if (Checked(C.Random))
        S.DisplayOrder = TAbstractGlobalFrameManager::Random;
    else if (Checked(C.Reverse))
        S.DisplayOrder = TAbstractGlobalFrameManager::Reverse;
    S.StartFromRandom = Checked(C.StartFromRandom);
    S.StartFromPrevious = Checked(C.StartFromPrevious);
    G.StopKey = Checked(C.StopKey);
    G.ArrowKeys = Checked(C.ArrowKeys);
    G.Wallpaper = Checked(C.Wallpaper);
    G.MouseMove = Checked(C.MouseMove);
    // A stored layout that matches no entry selects nothing: it is kept.
    if (const int32_t Layout = Selected(C.ImagesPerScreenCombo); Layout >= 0)
        S.Screens = Layout * Layout;
    G.ShowFileName = Checked(C.ShowFileName);
    G.ShowPath = Checked(C.IncludePath);
    G.ShowFolder = Checked(C.IncludeFolder);
    G.ShowExtension = Checked(C.IncludeExtension);
    G.Textbg = Checked(C.Transparent);
    if (Checked(C.Top))
        G.TextPos = TGlobalSettings::TextTop;
    else if (Checked(C.Center))
        G.TextPos = TGlobalSettings::TextCentre;
    else if (Checked(C.Bottom))
        G.TextPos = TGlobalSettings::TextBottom;
}

void ExclusiveCheck(HWND Clicked, HWND Other)
{
    // Unchecking Clicked leaves Other as it is, so both can be off. BM_SETCHECK raises no click,
    // so the handler is not entered again for Other.
    if (Checked(Clicked) && Checked(Other))
        SetChecked(Other, false);
}

void UpdateTextControls()
{
    const TDialogControls& C = DialogControls;
    const BOOL Enable = Checked(C.ShowFileName) ? TRUE : FALSE;
    // Disabled boxes keep their checks, so ControlsToSettings still stores these options while the
    // file name is off.
    for (HWND Control : {C.IncludePath, C.IncludeFolder, C.IncludeExtension, C.FontButton, C.Top, C.Center, C.Bottom,
                         C.Transparent})
        EnableWindow(Control, Enable);
}

void ChooseTextFont()
{
    LOGFONTA Font;
    FontRecordToLogFont(DialogGlobalSettings->Font, Font);
    CHOOSEFONTA Choose = {};
    Choose.lStructSize = sizeof(Choose);
    Choose.hwndOwner = DialogWindow;
    Choose.lpLogFont = &Font;
    // The stored font and color start the box and the same fields bring back the choice:
    // CF_INITTOLOGFONTSTRUCT makes it read Font, and CF_EFFECTS makes it use rgbColors. On cancel
    // neither setting is touched.
    Choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    Choose.rgbColors = DialogGlobalSettings->FontColor;
    Choose.nFontType = SCREEN_FONTTYPE;
    if (!ChooseFontA(&Choose))
        return;
    DialogGlobalSettings->Font = LogFontToFontRecord(Font);
    DialogGlobalSettings->FontColor = Choose.rgbColors;
    DeleteCaptionFonts();
}

void ShowHelp()
{
    const int32_t Tab = static_cast<int32_t>(SendMessageA(DialogControls.Tab, TCM_GETCURSEL, 0, 0));
    OpenHelp(HelpTopic(Tab), DialogWindow);
}

// The controls are read before anything is saved, and the clean-up comes last because it frees the
// very objects being saved.
void SaveAndExit()
{
    AbortPhotoTreeFill();
    ControlsToSettings();
    // Both registry sets first: the picture list file is then replaced at once
    // from a complete temporary file, so a failure leaves no half-saved state
    // behind the registry.
    DialogSettings->Save();
    DialogGlobalSettings->Save();
    DialogSettings->SavePicList();
    DialogCleanup();
}

void ExitWithoutSaving() { DialogCleanup(); }

// Reached from OK, Cancel, WM_DESTROY and the end of the message loop. The filling of the photo
// tree is aborted before the settings and their picture list go, and FinalizeGlobals comes last as
// the counterpart of InitGlobals, the first step of LoadDialogSettings.
void DialogCleanup()
{
    AbortPhotoTreeFill();
    PicturePanelDC.Reset();
    PreviewBitmap.reset();
    HighlightBrush.Reset();
    ShadowBrush.Reset();
    ShadowFramePen.Reset();
    HighlightPen.Reset();
    DeleteToolkitFonts();
    UnbindUxTheme();
    UninitializeFolderPicker();
    // The effect collection refers to the state and the state to the settings:
    // the objects go in the reverse order of their making.
    DialogEffects.reset();
    DialogState.reset();
    DialogGlobalState.reset();
    DialogSettings.reset();
    DialogGlobalSettings.reset();
    FinalizeGlobals();
}

bool RegisterSettingsDialogClass()
{
    return RegisterSubDialogClass(DialogWindowClassName, SettingsDialogWndProc, ClassRegistered);
}

HWND CreateSettingsDialogWindow(int32_t Width, int32_t Height)
{
    RECT Desktop;
    GetWindowRect(GetDesktopWindow(), &Desktop);
    // Centres the outer window: a width of 609 on a desktop 1920 wide leaves 1311, so Left is 655.
    const int32_t Left = Desktop.left + (Desktop.right - Desktop.left - Width) / 2;
    const int32_t Top = Desktop.top + (Desktop.bottom - Desktop.top - Height) / 2;
    // Messages sent during creation arrive before DialogWindow is assigned, so their handling has
    // to use Wnd. Without WS_VISIBLE the window stays hidden until OpenSettingsDialog shows it.
    DialogWindow = CreateWindowExA(0, DialogWindowClassName, DialogCaption, WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS,
                                   Left, Top, Width, Height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return DialogWindow;
}

// An exception must not unwind through the system code that calls a window procedure, so all the
// handling runs inside ReportingErrors.
LRESULT CALLBACK SettingsDialogWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // The error report is the dialog's own (ReportDialogError) once the dialog is open.
    return ReportingErrors([&] { return DialogMessage(Wnd, Msg, WParam, LParam); }, LRESULT(0));
}

bool OpenSettingsDialog()
{
    WriteLog("Start option, ver: " + VersionString());
    // Set before anything is loaded, so that errors while loading already carry the dialog's mark.
    ErrorContextFlags |= SettingsDialogErrorFlag;
    SetErrorReport(ReportDialogError);
    GetDialogSettingsHook = GetDialogSettings;
    GetDialogWindowHook = GetDialogWindow;
    InstallPreviewHooks();
    LoadDialogSettings();
    if (!RegisterSettingsDialogClass()) {
        MessageBoxA(nullptr, "Register class failed:opt", nullptr, MB_OK);
        return false;
    }
    // The height is that of the whole window, so the caption is added to the client height.
    if (!CreateSettingsDialogWindow(DpiScale(DialogWidth), DpiScale(DialogClientHeight + GetCaptionHeight()))) {
        MessageBoxA(nullptr, "WinCreate failed", nullptr, MB_OK);
        return false;
    }
    // The cast to 32 bits loses nothing, as window handles have only 32 significant bits even in a
    // 64-bit process.
    RememberMainWindow(static_cast<int32_t>(reinterpret_cast<intptr_t>(DialogWindow)), false);
    // Registers the tree view, tab and trackbar classes, without which BuildSettingsDialog could
    // not create those controls.
    INITCOMMONCONTROLSEX Init = {sizeof(Init), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&Init);
    BindUxTheme();
    PreviewBitmap = TBitmap::Create(PreviewWidth(), PreviewHeight());
    DialogState->ApplyLoaderOptions(*PreviewBitmap);
    // These four follow ApplyLoaderOptions so that they hold for the preview whatever the loaded
    // settings say: large pictures are shrunk to fit, small ones keep their size.
    PreviewBitmap->ShrinkLarge = true;
    PreviewBitmap->EnlargeSmall = false;
    PreviewBitmap->RandomPosition = false;
    PreviewBitmap->FilterOn = false;
    ResetFocusTable();
    InitDefaultFont();
    LastPageSeen = -1;
    BuildSettingsDialog();
    // The panel exists only once BuildSettingsDialog has run, so its device context cannot be
    // taken earlier.
    PicturePanelDC = UniqueWindowDC(DialogControls.PicturePanel);
    SettingsToControls();
    SetFocusById(DialogId::MainTab);
    // Shown last, so the user does not watch the pages being built and filled.
    ShowWindow(DialogWindow, SW_SHOW);
    return true;
}

void RunSettingsDialogLoop()
{
    MSG Msg;
    // GetMessageA returns 0 for WM_QUIT and -1 on an error; testing for more than 0 ends the loop
    // on both.
    while (GetMessageA(&Msg, nullptr, 0, 0) > 0) {
        // IsDialogMessageA handles keys such as Tab and dispatches what it takes itself, so
        // dispatching again below would process the message twice.
        if (IsDialogMessageA(DialogWindow, &Msg))
            continue;
        TranslateMessage(&Msg);
        DispatchMessageA(&Msg);
    }
    DialogCleanup();
}

void RunSettingsDialog()
{
    if (OpenSettingsDialog())
        RunSettingsDialogLoop();
}
