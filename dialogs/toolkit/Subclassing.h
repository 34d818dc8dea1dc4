// The toolkit's window procedures: the subclasses every creator installs (Tab
// hooks, Escape to the parent, busy cursors, transparent backgrounds under
// visual styles), the container procedures of group boxes, the tab control and
// the page windows, which hand their children's notifications on to the
// window that handles them, and the hyperlink labels.
#pragma once

#include <windows.h>

enum class TSubclassKind {
    Edit,
    Button,    // push buttons, check boxes, radio buttons
    ComboBox,
    GroupBox,
    CheckTree,
    Tree,
    Tab,
    Trackbar,
    Link,
    Count
};

// Cursors shown instead of the windows' own while they are set (wait cursors of
// the settings dialog).
extern HCURSOR WindowBusyCursor;
extern HCURSOR TreeBusyCursor;
// The settings dialog's two trackbars, which the tab control repaints itself
// under visual styles.
extern HWND RedrawTrackbars[2];
// The hyperlink labels' pointing hand, loaded on first use.
extern HCURSOR LinkCursor;

// Replaces the window procedure of Wnd with the kind's; every window of a kind
// shares the saved procedure of its class.
void InstallSubclass(HWND Wnd, TSubclassKind Kind);

// The procedure of the page windows ("Dellbrook TPage").
LRESULT CALLBACK PageWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
