/*
 * Tests reading a window's text and draining the message queue on a real window. The window, its
 * procedure and the tests share one thread, so a posted message is counted in Received only when
 * the code under test dispatches it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "services/UiUtils.h"

namespace {

int Received = 0;

LRESULT CALLBACK CountingProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    if (Msg == WM_APP + 1)
        ++Received;
    return DefWindowProcA(Wnd, Msg, W, L);
}

class TestWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA C = {};
        C.lpfnWndProc = CountingProc;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = "VantoluxUiTest";
        // The class stays registered after the first test. Later registrations then fail, and
        // CreateWindowA finds the existing class, so the result is not checked.
        RegisterClassA(&C);
        Wnd = CreateWindowA("VantoluxUiTest", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, C.hInstance, nullptr);
        ASSERT_NE(Wnd, nullptr);
    }
    void TearDown() override { DestroyWindow(Wnd); }
    HWND Wnd = nullptr;
};

TEST_F(TestWindow, WindowTextIsCutAt999Characters)
{
    SetWindowTextA(Wnd, std::string(1500, 'w').c_str());
    EXPECT_EQ(GetWindowTextStr(Wnd), std::string(999, 'w'));
    SetWindowTextA(Wnd, "short");
    EXPECT_EQ(GetWindowTextStr(Wnd), "short");
}

TEST_F(TestWindow, ProcessMessagesEmptiesTheQueueWithoutWaiting)
{
    // Empties the queue of anything left from creating the window; otherwise ProcessOneMessage()
    // might take such a message and leave Received at 0.
    ProcessMessages();
    Received = 0;
    for (int I = 0; I < 3; ++I)
        PostMessageA(Wnd, WM_APP + 1, 0, 0);
    // One call dispatches one message, so the count goes from 0 to 1; ProcessMessages() then takes
    // the other two and returns.
    EXPECT_TRUE(ProcessOneMessage());
    EXPECT_EQ(Received, 1);
    ProcessMessages();
    EXPECT_EQ(Received, 3);
    EXPECT_FALSE(ProcessOneMessage());
}

}  // namespace
