// The control creators of the dialogs: one per kind of control, each taking
// its place and size in 96-dpi units (scaled with DpiScale unless noted). Each
// returns the new window, or 0 when it could not be created (then nothing is
// registered or subclassed). Also the default font, the tooltips and the
// panels' and pages' window classes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The font of every control (the stock DEFAULT_GUI_FONT).
extern HFONT DefaultFont;
// The colour the sub-dialogs paint their edits' text with.
extern COLORREF EditTextColor;
// The title label's font; 0 until a title label is made.
extern HFONT TitleFont;
// The one tooltip window of the process.
extern HWND TooltipWindow;
// The running number of the image panels' window classes.
extern uint32_t PanelCounter;

// The window name of the page windows, by which the page procedure recognises
// a control placed directly on a page.
inline constexpr const char* PageWindowName = "Page";
inline constexpr const char* PageClassName = "Dellbrook TPage";

// Each window calls it before it makes controls.
void InitDefaultFont();
void DeleteToolkitFonts();

HWND CreateEdit(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
// Also builds the check images and sets them as the tree's state images.
HWND CreateCheckTree(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateTree(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
// Range Min..Max; from Max 50 on a tick every 5 steps and a page of 10, else a
// tick per step and a page of 2.
HWND CreateTrackbar(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H,
                    int32_t Min, int32_t Max);
HWND CreateLabel(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateTitleLabel(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
// A label that opens its own text (a web or mail address) when clicked; as
// wide as its text.
HWND CreateUrlLink(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateButton(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateCheckBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateRadioButton(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
// Controls placed in a group box are its children.
HWND CreateGroupBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
HWND CreateGroupBoxNoClip(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W,
                          int32_t H);
// H is the height of the dropped list.
HWND CreateComboBox(HWND Parent, int32_t Id, const std::string& Text, int32_t X, int32_t Y, int32_t W, int32_t H);
// W and H in pixels: the panel is one pixel smaller; X and Y are scaled.
HWND CreatePicturePanel(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H, WNDPROC WndProc);
HWND CreateEffectPanel(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H, WNDPROC WndProc);
// A page window; everything in pixels, the size one pixel smaller.
HWND CreatePage(HWND Parent, int32_t Id, int32_t X, int32_t Y, int32_t W, int32_t H);

bool RegisterPanelClass(WNDPROC WndProc, const std::string& ClassName);
bool RegisterPageClass();

// The tooltip window; 0 when it cannot be created.
HWND CreateTooltip();
bool AddTooltip(HWND Control, const char* Text);
// Text's width in pixels in the default font; 0 when unknown.
int32_t GetTextWidth(const std::string& Text);

#include "dialogs/toolkit/Subclassing.h"

// What a creator makes: the window class, styles, whether the control takes
// the default font and a focus-table entry, and its subclass.
struct TControlKind {
    const char* ClassName;
    DWORD Style;
    DWORD ExStyle;
    bool Font;
    bool Registered;
    bool Subclassed;
    TSubclassKind Subclass;
};
// Shared by the creators: the child window at pixel geometry, its font set,
// shown, registered and subclassed as Kind says.
HWND CreateControlWindow(const TControlKind& Kind, HWND Parent, int32_t Id, const std::string& Text, int32_t X,
                         int32_t Y, int32_t W, int32_t H);
