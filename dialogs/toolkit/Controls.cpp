/*
 * Creates the dialogs' child windows from a table of kinds. Most creators pass their TControlKind
 * and 96-dpi geometry through CreateScaled to CreateControlWindow, which makes the window, sets
 * its font, shows it, enters it in the focus table and subclasses it as the kind says. Panels and
 * pages have window classes of their own and skip that path. The default font is shared state:
 * InitDefaultFont has to run before controls are made or text is measured.
 */
#include "dialogs/toolkit/Controls.h"

#include <commctrl.h>

#include "dialogs/toolkit/CheckImages.h"
#include "dialogs/toolkit/FocusTable.h"
#include "dialogs/toolkit/GdiObjects.h"
#include "dialogs/toolkit/Scaling.h"

HFONT DefaultFont = nullptr;
COLORREF EditTextColor = 0;
HFONT TitleFont = nullptr;
HWND TooltipWindow = nullptr;
uint32_t PanelCounter = 0;

namespace {
// Leaves out WS_VISIBLE, so a control appears only when CreateControlWindow shows it, with its
// font already set.
constexpr DWORD ChildClipTab = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
constexpr DWORD TreeStyle =
    ChildClipTab | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
constexpr DWORD PanelStyle = WS_CHILD | WS_CLIPSIBLINGS;
// The page class's background: the system colour COLOR_BTNHIGHLIGHT.
constexpr INT_PTR PageBackground = COLOR_BTNHIGHLIGHT + 1;
constexpr int32_t TrackbarThumbLength = 17;
constexpr int32_t TrackbarLongRange = 50;
constexpr int32_t TitleFontHeight = 30;
constexpr int32_t TitleFontWeight = 600;

// The three flags stand for the default font, the focus-table entry and the subclass, in that
// order.
const TControlKind EditKind = {"EDIT", ChildClipTab | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, true, true, true,
                               TSubclassKind::Edit};
const TControlKind CheckTreeKind = {WC_TREEVIEWA, TreeStyle, WS_EX_CLIENTEDGE, true, true, true,
                                    TSubclassKind::CheckTree};
const TControlKind TreeKind = {WC_TREEVIEWA, TreeStyle, WS_EX_CLIENTEDGE, true, true, true, TSubclassKind::Tree};
const TControlKind TrackbarKind = {TRACKBAR_CLASSA, WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | TBS_FIXEDLENGTH,
                                   0, false, true, true, TSubclassKind::Trackbar};
// TSubclassKind::Count only fills the field: with Subclassed false, CreateControlWindow does not
// read it.
const TControlKind LabelKind = {"STATIC", WS_CHILD | SS_NOPREFIX, 0, true, false, false, TSubclassKind::Count};
// Takes no default font because CreateTitleLabel sends its own.
const TControlKind TitleKind = {"STATIC", WS_CHILD | WS_CLIPSIBLINGS | SS_NOPREFIX, 0, false, false, false,
                                TSubclassKind::Count};
const TControlKind ButtonKind = {"BUTTON", ChildClipTab | BS_PUSHBUTTON, 0, true, true, true, TSubclassKind::Button};
const TControlKind CheckBoxKind = {"BUTTON", ChildClipTab | BS_AUTOCHECKBOX, 0, true, true, true,
                                   TSubclassKind::Button};
const TControlKind RadioKind = {"BUTTON", ChildClipTab | BS_AUTORADIOBUTTON, 0, true, true, true,
                                TSubclassKind::Button};
// WS_EX_CONTROLPARENT lets Tab navigation go into the group and reach the controls that are its
// children. The group itself takes no focus and has no focus-table entry.
const TControlKind GroupKind = {"BUTTON", WS_CHILD | WS_CLIPSIBLINGS | BS_GROUPBOX, WS_EX_CONTROLPARENT, true, false,
                                true, TSubclassKind::GroupBox};
const TControlKind GroupNoClipKind = {"BUTTON", WS_CHILD | BS_GROUPBOX, WS_EX_CONTROLPARENT, true, false, true,
                                      TSubclassKind::GroupBox};
const TControlKind ComboKind = {"COMBOBOX", ChildClipTab | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0, true,
                                true, true, TSubclassKind::ComboBox};

// The one title font; made by the first title label.
UniqueFont OwnedTitleFont;

HWND CreateScaled(const TControlKind& Kind, HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y,
                  int32_t W, int32_t H)
{
    return CreateControlWindow(Kind, Parent, Id, Text, DpiScale(X), DpiScale(Y), DpiScale(W), DpiScale(H));
}

// Makes sure the tree-view class is registered before a tree is created; repeated calls do no
// harm.
void InitCommonControlClasses()
{
    INITCOMMONCONTROLSEX Init = {sizeof(Init), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&Init);
}

HWND CreatePanel(const char* NamePrefix, const char* WindowName, HWND Parent, int32_t Id, int32_t X, int32_t Y,
                 int32_t W, int32_t H, WNDPROC WndProc)
{
    // Each panel gets a class of its own, since a class carries one window procedure and a name
    // can be registered only once. The counter is shared by both prefixes: a picture panel made
    // first is Timage1_PR1 and an effect panel made next is Timage2_PR2.
    ++PanelCounter;
    const std::string ClassName = NamePrefix + std::to_string(PanelCounter);
    RegisterPanelClass(WndProc, ClassName);
    HWND Panel = CreateWindowExA(0, ClassName.c_str(), WindowName, PanelStyle, X, Y, W, H, Parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleA(nullptr), nullptr);
    // If the class could not be registered, creation fails as well and the caller gets null.
    if (Panel) {
        ShowWindow(Panel, SW_SHOW);
        UpdateWindow(Panel);
    }
    return Panel;
}
}  // namespace

HWND CreateControlWindow(const TControlKind& Kind, HWND Parent, int32_t Id, const std::string& Text, int32_t X,
                         int32_t Y, int32_t W, int32_t H)
{
    HWND Wnd = CreateWindowExA(Kind.ExStyle, Kind.ClassName, Text.c_str(), Kind.Style, X, Y, W, H, Parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleA(nullptr), nullptr);
    if (!Wnd)
        return nullptr;
    if (Kind.Font)
        SendMessageA(Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont), TRUE);
    ShowWindow(Wnd, SW_SHOW);
    UpdateWindow(Wnd);
    // Registration and subclassing come after the first paint, so the subclass procedure sees none
    // of the messages from creating, showing or first painting the control.
    if (Kind.Registered)
        RegisterFocusControl(Id, Wnd);
    if (Kind.Subclassed)
        InstallSubclass(Wnd, Kind.Subclass);
    return Wnd;
}

// Has to run before the first control: until then DefaultFont is null, and WM_SETFONT with null
// selects the system font. The font is a stock object, so DeleteToolkitFonts leaves it alone.
void InitDefaultFont()
{
    DefaultFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    EditTextColor = GetSysColor(COLOR_WINDOWTEXT);
}

void DeleteToolkitFonts()
{
    OwnedTitleFont.Reset();
    // TitleFont is only a second handle to the font OwnedTitleFont held, so it is cleared together
    // with it.
    TitleFont = nullptr;
}

HWND CreateEdit(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(EditKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateCheckTree(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    InitCommonControlClasses();
    HWND Tree = CreateScaled(CheckTreeKind, Parent, Id, Text, X, Y, W, H);
    if (Tree) {
        // Check boxes before any item exists (a tree given them later resets
        // every check at its first paint); the dialog's own images replace
        // the tree's, and the subclass does the toggling.
        SetWindowLongA(Tree, GWL_STYLE, GetWindowLongA(Tree, GWL_STYLE) | TVS_CHECKBOXES);
        // One list serves the check tree made last. Making another tree destroys the list the
        // previous one used, so two check trees cannot be in use at the same time.
        if (CheckImageList)
            ImageList_Destroy(CheckImageList);
        CheckImageList = BuildCheckImageList();
        SendMessageA(Tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(CheckImageList));
    }
    return Tree;
}

HWND CreateTree(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    InitCommonControlClasses();
    return CreateScaled(TreeKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateTrackbar(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H,
                    int32_t Min, int32_t Max)
{
    HWND Bar = CreateScaled(TrackbarKind, Parent, Id, Text, X, Y, W, H);
    if (!Bar)
        return nullptr;
    // Has an effect because the kind includes TBS_FIXEDLENGTH.
    SendMessageA(Bar, TBM_SETTHUMBLENGTH, TrackbarThumbLength, 0);
    SendMessageA(Bar, TBM_SETLINESIZE, 0, 1);
    // Judged by Max alone and not by the span: 1 to 49 gets a tick per step, while 45 to 50 counts
    // as long and gets a tick every 5.
    const bool Long = Max >= TrackbarLongRange;
    SendMessageA(Bar, TBM_SETPAGESIZE, 0, Long ? 10 : 2);
    SendMessageA(Bar, TBM_SETTICFREQ, Long ? 5 : 1, 0);
    // The range travels as two 16-bit halves of one LPARAM, so Min and Max have to fit into 16
    // bits.
    SendMessageA(Bar, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(Min), static_cast<WORD>(Max)));
    SendMessageA(Bar, TBM_CLEARSEL, TRUE, 0);
    return Bar;
}

HWND CreateLabel(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(LabelKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateTitleLabel(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    HWND Label = CreateScaled(TitleKind, Parent, Id, Text, X, Y, W, H);
    if (!Label)
        return nullptr;
    LOGFONTA Font = {};
    // A positive height asks for the cell height of the font, and it is used as it stands, without
    // DpiScale.
    Font.lfHeight = TitleFontHeight;
    Font.lfWeight = TitleFontWeight;
    Font.lfCharSet = DEFAULT_CHARSET;
    Font.lfQuality = PROOF_QUALITY;
    lstrcpynA(Font.lfFaceName, "Courier New", LF_FACESIZE);
    // Each call makes a new font and gives up the one before, so only the newest title label has a
    // font that is still owned here. If creation fails, TitleFont is null and the label gets the
    // system font.
    OwnedTitleFont.Reset(CreateFontIndirectA(&Font));
    TitleFont = OwnedTitleFont.Get();
    SendMessageA(Label, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont), TRUE);
    EditTextColor = GetSysColor(COLOR_WINDOWTEXT);
    return Label;
}

HWND CreateUrlLink(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    const int32_t TextWidth = GetTextWidth(Text);
    // W counts only when the text has no measurable width, for example when it is empty.
    HWND Link = CreateLabel(Parent, Id, Text, X, Y, TextWidth > 0 ? TextWidth : W, H);
    // Installed here because LabelKind has no subclass; plain labels stay without one.
    if (Link)
        InstallSubclass(Link, TSubclassKind::Link);
    return Link;
}

HWND CreateButton(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(ButtonKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateCheckBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(CheckBoxKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateRadioButton(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(RadioKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateGroupBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(GroupKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateGroupBoxNoClip(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W,
                          int32_t H)
{
    return CreateScaled(GroupNoClipKind, Parent, Id, Text, X, Y, W, H);
}

HWND CreateComboBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return CreateScaled(ComboKind, Parent, Id, Text, X, Y, W, H);
}

// Only the position is scaled: at 144 dpi X 240 becomes 360, while a W of 300 gives a panel 299
// pixels wide.
HWND CreatePicturePanel(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H, WNDPROC WndProc)
{
    return CreatePanel("Timage1_PR", "Image1 PR", Parent, Id, DpiScale(X), DpiScale(Y), W - 1, H - 1, WndProc);
}

// Scales all four values, so unlike CreatePicturePanel it takes its size in 96-dpi units.
HWND CreateEffectPanel(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H, WNDPROC WndProc)
{
    return CreatePanel("Timage2_PR", "Image2 PR", Parent, Id, DpiScale(X), DpiScale(Y), DpiScale(W), DpiScale(H),
                       WndProc);
}

// The page is created hidden and this function does not show it. Registration is attempted on each
// call; from the second page on it fails because the class exists, and its result is ignored since
// the first registration still serves.
HWND CreatePage(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H)
{
    RegisterPageClass();
    return CreateWindowExA(WS_EX_CONTROLPARENT, PageClassName, PageWindowName, WS_CHILD, X, Y, W - 1, H - 1, Parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleA(nullptr), nullptr);
}

// False also when the name is already registered, which is why CreatePanel numbers the names.
bool RegisterPanelClass(WNDPROC WndProc, const std::string& ClassName)
{
    WNDCLASSA Class = {};
    Class.style = CS_SAVEBITS;
    Class.lpfnWndProc = WndProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    Class.lpszClassName = ClassName.c_str();
    return RegisterClassA(&Class) != 0;
}

bool RegisterPageClass()
{
    WNDCLASSA Class = {};
    Class.style = CS_VREDRAW | CS_HREDRAW;
    Class.lpfnWndProc = PageWndProc;
    Class.hInstance = GetModuleHandleA(nullptr);
    Class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    Class.hbrBackground = reinterpret_cast<HBRUSH>(PageBackground);
    Class.lpszClassName = PageClassName;
    return RegisterClassA(&Class) != 0;
}

HWND CreateTooltip()
{
    // TTS_ALWAYSTIP shows the tips even while the window that owns the control is inactive.
    HWND Tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (Tip) {
        SendMessageA(Tip, TTM_ACTIVATE, TRUE, 0);
        // Stored only on success, so after a failure AddTooltip still finds the previous value,
        // null at first.
        TooltipWindow = Tip;
    }
    return Tip;
}

bool AddTooltip(HWND Control, const char* Text)
{
    if (!TooltipWindow)
        return false;
    TTTOOLINFOA Tool = {};
    Tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // TTF_IDISHWND makes uId the control's handle in place of a number, and TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself, so no message loop has to relay them.
    Tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    Tool.hwnd = nullptr;
    Tool.uId = reinterpret_cast<UINT_PTR>(Control);
    Tool.lpszText = const_cast<char*>(Text);
    SendMessageA(TooltipWindow, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&Tool));
    // Means that a tooltip window exists; the answer to TTM_ADDTOOLA is not looked at.
    return true;
}

// Measures on a memory device context, so it needs no window. Zero covers both failure and empty
// text, and CreateUrlLink takes it as the sign to use the width it was given.
int32_t GetTextWidth(const std::string& Text)
{
    UniqueMemoryDC Dc;
    if (!Dc.Get())
        return 0;
    // A new device context starts with the system font, so without this the width would not match
    // what a label in DefaultFont shows.
    SelectedObject Font(Dc.Get(), DefaultFont);
    SetTextAlign(Dc.Get(), 0);
    SIZE Size = {};
    if (!GetTextExtentPoint32A(Dc.Get(), Text.c_str(), static_cast<int>(Text.size()), &Size) || Size.cx <= 0)
        return 0;
    return Size.cx;
}
