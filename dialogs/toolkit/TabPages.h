// Tabbed pages: the registry of tab controls, whose page callbacks run after
// every paint of a tab control or of one of its pages, and TmyTabControl,
// which keeps one page window per tab (a sibling of the tab control holding
// that page's controls) and shows the page of the selected tab.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

using TPageCallback = void (*)(HWND TabControl);

constexpr int32_t MaxTabControls = 6;
// Index of the last registered tab control; -1 none.
extern int32_t TheTab_Last;
extern HWND TabHwnds[MaxTabControls];
extern TPageCallback TabCallbacks[MaxTabControls];

// A SysTabControl32 registered with its page callback; a seventh tab control
// raises "TheTab_Last= 5" (it has been created then, and is left unregistered).
HWND CreateTabControl(HWND Parent, int32_t Id, const std::string& Caption, int32_t X, int32_t Y, int32_t W,
                      int32_t H, TPageCallback PageCallback);
bool IsTabControl(HWND Wnd);
// Runs the page callback of the tab control Wnd, or of the tab control whose
// parent is Wnd; raises "can't find TheTab, H=..." for any other window.
void NotifyTabCallback(HWND Wnd);

class TmyTabControl {
public:
    static constexpr int32_t MaxPages = 11;
    static constexpr int32_t MaxPageHandles = 41;

    explicit TmyTabControl(HWND Tab);

    // A new tab with its page window (returned); Index receives the page's index.
    // A twelfth page raises "too many pages".
    HWND AddPage(const std::string& Caption, int32_t& Index);
    // Appends Wnd to the page (nothing when there is no such page) and hides it
    // unless the page is current; a 42nd handle raises "page full".
    void AddControl(int32_t Page, HWND Wnd);
    void ShowPage(int32_t Page);
    // Repaints the tab control and shows the page of the selected tab.
    void TabChanged();

    int32_t CurrentPage = -1;
    int32_t LastPage = -1;
    HWND PageWindows[MaxPages][MaxPageHandles] = {};
    int32_t PageCounts[MaxPages];
    HWND TabControl;
};
