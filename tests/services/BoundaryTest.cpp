// Exceptions stop at the program's boundaries with the system: reported on the
// thread that raised them, or held for it and raised there again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "services/Boundary.h"
#include "services/Errors.h"
#include "tests/support/ErrorOf.h"

namespace {

struct TCaught {
    std::string Message;
    DWORD ThreadId;
};
std::vector<TCaught> Caught;

// Rethrowing is the way to reach the message inside an exception_ptr. The thread id is that of the
// caller, which shows where the report was made.
void RecordError(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        Caught.push_back({E.what(), GetCurrentThreadId()});
    }
}

// Replaces the crash report with a recorder while it lives.
class ReportNow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Caught.clear();
        SetErrorReport(RecordError);
    }
    void TearDown() override { SetErrorReport(nullptr); }
};

// WM_USER throws and WM_USER + 1 gives a known result; the rest, with the messages of window
// creation, gets the system's default, without which CreateWindowA would fail.
LRESULT ThrowingProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    if (Msg == WM_USER)
        myExcept("from the window procedure");
    if (Msg == WM_USER + 1)
        return 42;
    return DefWindowProcA(Wnd, Msg, W, L);
}

// A hidden window of its own class around Proc, gone with the test.
class TBoundaryWindow {
public:
    TBoundaryWindow(WNDPROC Proc, const char* ClassName) : Name(ClassName)
    {
        WNDCLASSA C{};
        C.lpfnWndProc = Proc;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = Name;
        RegisterClassA(&C);
        Wnd = CreateWindowA(Name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, C.hInstance, nullptr);
    }
    ~TBoundaryWindow()
    {
        // Windows doesn't unregister a class that still has a window, so the window goes first.
        DestroyWindow(Wnd);
        UnregisterClassA(Name, GetModuleHandleA(nullptr));
    }
    TBoundaryWindow(const TBoundaryWindow&) = delete;
    TBoundaryWindow& operator=(const TBoundaryWindow&) = delete;
    HWND Wnd = nullptr;

private:
    // Kept as a pointer, not a copy, and used again in the destructor, so the name has to outlive
    // this object.
    const char* Name;
};

TEST_F(ReportNow, AWindowProcedureHandsItsErrorOnAndReturnsTheDefault)
{
    const TBoundaryWindow Window(ReportingWindowProc<ThrowingProc>, "VantoluxGuardTest");
    HWND Wnd = Window.Wnd;
    ASSERT_NE(Wnd, nullptr);
    // SendMessageA calls the procedure directly on this thread; a normal result passes through
    // unchanged and nothing is reported.
    EXPECT_EQ(SendMessageA(Wnd, WM_USER + 1, 0, 0), 42);
    EXPECT_TRUE(Caught.empty());
    // Through the system's dispatch, as a posted message arrives.
    PostMessageA(Wnd, WM_USER, 0, 0);
    MSG Msg;
    while (PeekMessageA(&Msg, Wnd, 0, 0, PM_REMOVE))
        DispatchMessageA(&Msg);
    ASSERT_EQ(Caught.size(), 1u);
    EXPECT_EQ(Caught[0].Message, "from the window procedure");
    EXPECT_EQ(SendMessageA(Wnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(Caught.size(), 2u);
}

DWORD ThrowingThread(LPVOID Param)
{
    if (Param)
        throw std::runtime_error("from the thread");
    return 7;
}

TEST_F(ReportNow, AThreadEntryHandsItsErrorOnInItsOwnThread)
{
    for (const bool Throws : {false, true}) {
        DWORD Id = 0;
        // The flag travels as the parameter's value, 0 or 1, and is tested but never dereferenced.
        HANDLE T = CreateThread(nullptr, 64 * 1024, ReportingThreadEntry<ThrowingThread>,
                                reinterpret_cast<LPVOID>(static_cast<uintptr_t>(Throws)), 0, &Id);
        ASSERT_NE(T, nullptr);
        // The wait must end before Caught is read, as the thread writes to it without a lock.
        ASSERT_EQ(WaitForSingleObject(T, 5000), WAIT_OBJECT_0);
        // 99 is neither expected code, so a failed GetExitCodeThread can't pass for one.
        DWORD Code = 99;
        GetExitCodeThread(T, &Code);
        CloseHandle(T);
        EXPECT_EQ(Code, Throws ? 0u : 7u);
        if (Throws) {
            ASSERT_EQ(Caught.size(), 1u);
            EXPECT_EQ(Caught[0].Message, "from the thread");
            EXPECT_EQ(Caught[0].ThreadId, Id);
        } else {
            EXPECT_TRUE(Caught.empty());
        }
    }
}

// noexcept turns an escaped exception into std::terminate, so HoldingErrors has to catch it, keep
// it and return the fallback 0.
LRESULT CALLBACK HoldingProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) noexcept
{
    return HoldingErrors([&] { return ThrowingProc(Wnd, Msg, W, L); }, LRESULT(0));
}

TEST(HoldAndRaiseAgain, TheFirstHeldErrorIsRaisedOnceAfterTheSystemCallReturns)
{
    const TBoundaryWindow Window(HoldingProc, "VantoluxHoldTest");
    HWND Wnd = Window.Wnd;
    ASSERT_NE(Wnd, nullptr);
    EXPECT_EQ(SendMessageA(Wnd, WM_USER + 1, 0, 0), 42);
    EXPECT_NO_THROW(RaiseHeldError());
    EXPECT_EQ(SendMessageA(Wnd, WM_USER, 0, 0), 0);
    // One error is held already, so this one is discarded; raising empties the holder, which is
    // why the second RaiseHeldError finds nothing.
    HoldError(std::make_exception_ptr(Exception("a later one")));
    EXPECT_EQ(ErrorOf([] { RaiseHeldError(); }), "from the window procedure");
    EXPECT_EQ(ErrorOf([] { RaiseHeldError(); }), "(none)");
    EXPECT_EQ(SendMessageA(Wnd, WM_USER, 0, 0), 0);
    // DropHeldError reports whether there was an error to drop: true first, false once it is gone.
    EXPECT_TRUE(DropHeldError());
    EXPECT_FALSE(DropHeldError());
}

}  // namespace
