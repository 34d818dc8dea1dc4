/*
 * Runs the cover-window code against real windows. The fixture puts two known rectangles into the
 * global monitor list, a case creates covers by monitor index, and the result is read back through
 * Win32 calls. Messages to a cover reach whichever handler the case installed, which either notes
 * them or throws. Handler, error report, window array and monitor list are globals, so the
 * tear-down has to put them back before the next case.
 */
#include "shell/CoverWindow.h"

#include "services/Boundary.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<UINT> Handled;

LRESULT RecordingHandler(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    Handled.push_back(Msg);
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

LRESULT RaisingHandler(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_USER)
        throw Exception("cover handler failed");
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}

// Keeps the exception alive after the window procedure has returned, so that the case can rethrow
// it and read its text.
std::exception_ptr CaughtError;
void KeepError(std::exception_ptr Error) { CaughtError = Error; }

class CoverWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Monitors.Assign({{0, 0, 1024, 768}, {100, 50, 400, 250}});
        ClearBlackWindows();
        Handled.clear();
    }
    void TearDown() override
    {
        // The handler goes first, so that messages caused by resetting the windows no longer reach
        // a case's handler.
        SetCoverWindowHandler(nullptr);
        SetErrorReport(nullptr);
        for (UniqueWindow& Entry : BlackWindows)
            Entry.Reset();
        // Replaces the two made-up rectangles with the real display's list.
        InitMonitors();
    }
};

std::string ClassOf(HWND Wnd)
{
    char Name[64] = {};
    GetClassNameA(Wnd, Name, sizeof(Name));
    return Name;
}

std::string TitleOf(HWND Wnd)
{
    char Text[64] = {};
    GetWindowTextA(Wnd, Text, sizeof(Text));
    return Text;
}

TEST_F(CoverWindow, CoversItsMonitor)
{
    CreateBlackWindow(1);
    CreateBlackWindow(0); // the class is registered already: no error
    HWND Wnd = BlackWindows[1].Get();
    ASSERT_TRUE(Wnd);
    EXPECT_EQ(ClassOf(Wnd), "Black_Vantolux");
    EXPECT_EQ(TitleOf(Wnd), "Quillmere Vantolux");
    // The whole style is compared, so one extra bit fails the case; of the extended style only the
    // topmost bit matters.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(Wnd, GWL_STYLE)), 0x96000000u);
    EXPECT_TRUE(GetWindowLongA(Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT Rect;
    GetWindowRect(Wnd, &Rect);
    // The outer parentheses keep the commas of the braced lists from splitting the macro's
    // arguments.
    EXPECT_EQ((TMonitorRect{Rect.left, Rect.top, Rect.right, Rect.bottom}), (TMonitorRect{100, 50, 400, 250}));
    EXPECT_TRUE(IsBlackWindow(Wnd));
    EXPECT_TRUE(IsBlackWindow(BlackWindows[0].Get()));
    EXPECT_FALSE(IsBlackWindow(nullptr));
    EXPECT_FALSE(IsBlackWindow(GetDesktopWindow()));
}

TEST_F(CoverWindow, MonitorIndexOutOfRange)
{
    // Two monitors are listed, so 0 and 1 are valid and 2 is the first index past the end.
    EXPECT_EQ(ErrorOf([] { CreateBlackWindow(2); }), "Black monnum");
    EXPECT_EQ(ErrorOf([] { CreateBlackWindow(-1); }), "Black monnum");
    for (const UniqueWindow& Entry : BlackWindows)
        EXPECT_FALSE(Entry);
}

TEST_F(CoverWindow, CloseSendsCloseAndClearsEveryEntry)
{
    SetCoverWindowHandler(&RecordingHandler);
    CreateBlackWindow(0);
    CreateBlackWindow(1);
    HWND First = BlackWindows[0].Get();
    HWND Second = BlackWindows[1].Get();
    // One cover window is gone already: its entry is only cleared.
    DestroyWindow(First);
    // Drops what creation and the destruction above recorded, so the count covers
    // CloseBlackWindows alone.
    Handled.clear();
    CloseBlackWindows();
    EXPECT_EQ(std::count(Handled.begin(), Handled.end(), UINT(WM_CLOSE)), 1);
    EXPECT_FALSE(IsWindow(Second)); // the default answer to WM_CLOSE destroys it
    for (const UniqueWindow& Entry : BlackWindows)
        EXPECT_FALSE(Entry);
    EXPECT_FALSE(IsBlackWindow(Second));
}

TEST_F(CoverWindow, PaintStaysWithTheCoverWindow)
{
    SetCoverWindowHandler(&RecordingHandler);
    CreateBlackWindow(0);
    HWND Wnd = BlackWindows[0].Get();
    InvalidateRect(Wnd, nullptr, TRUE);
    // Sends WM_PAINT straight to the window procedure, so no message loop is needed. The key sent
    // next proves that the handler is installed and that a paint count of zero means something.
    UpdateWindow(Wnd);
    SendMessageA(Wnd, WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(std::count(Handled.begin(), Handled.end(), UINT(WM_PAINT)), 0);
    EXPECT_EQ(std::count(Handled.begin(), Handled.end(), UINT(WM_KEYDOWN)), 1);
}

TEST_F(CoverWindow, HandlerErrorStopsAtTheWindowProcedure)
{
    SetErrorReport(&KeepError);
    SetCoverWindowHandler(&RaisingHandler);
    CreateBlackWindow(0);
    CaughtError = nullptr;
    // The window belongs to this thread, so the procedure runs inside this call; the exception
    // must come out through KeepError and not through SendMessageA.
    SendMessageA(BlackWindows[0].Get(), WM_USER, 0, 0);
    ASSERT_TRUE(CaughtError);
    EXPECT_EQ(ErrorOf([] { std::rethrow_exception(CaughtError); }), "cover handler failed");
}

} // namespace
