// A small program that starts like the screensaver (thread table, event log,
// run statistics, crash hooks) and then fails in the way its argument names.
// The end-to-end test runs it under Wine and reads the report it leaves.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "services/Boundary.h"
#include "services/Errors.h"
#include "services/EventLog.h"
#include "services/LogWriter.h"
#include "services/RunStatistics.h"
#include "services/ThreadNames.h"
#include "services/ThreadState.h"
#include "services/Watchdog.h"
#include "services/crash/BugReport.h"

namespace {

// Outside text, as a file name in a message can carry it.
const char* const InternalErrorText = "probe </TEXTAREA><b id=injected>x</b> & \"quoted\"";

int* volatile NullPointer = nullptr;
volatile int Sink = 0;
volatile bool Started = false;

__attribute__((noinline)) void ReadThroughNull()
{
    WriteLog("reading through a null pointer");
    Sink = *NullPointer;
}

DWORD ReadNull(LPVOID)
{
    InitThreadState(0);
    ReadThroughNull();
    return 0;
}

// Not a leaf, so that a frozen thread's registers lead into its own frames.
__attribute__((noinline)) void Spin() { Sink = Sink + 1; }
__attribute__((noinline)) void SpinForever()
{
    for (;;)
        Spin();
}

DWORD SpinAfterLogging(LPVOID)
{
    InitThreadState(0);
    WriteLog("spinning");
    Started = true;
    SpinForever();
    return 0;
}

// A log whose line "hold" never ends: its writer keeps the log's lock.
class THoldingLog : public TCompressedLog {
public:
    void Add(const std::string& Text, const std::string& Thread) override
    {
        if (Text == "hold") {
            Started = true;
            SpinForever();
        }
        TCompressedLog::Add(Text, Thread);
    }
};

DWORD HoldTheLog(LPVOID)
{
    InitThreadState(0);
    WriteLog("hold");
    return 0;
}

DWORD EndAtOnce(LPVOID) { return 0; }

LRESULT RaisingProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L)
{
    if (Msg == WM_USER)
        throw std::runtime_error("from a window procedure");
    return DefWindowProcA(Wnd, Msg, W, L);
}

std::string FailingDescription() { throw std::runtime_error("describing the shows failed"); }

HANDLE StartThread(LPTHREAD_START_ROUTINE Entry)
{
    HANDLE T = CreateThread(nullptr, 512 * 1024, Entry, nullptr, 0, nullptr);
    if (!T) {
        std::fprintf(stderr, "no thread\n");
        ExitProcess(2);
    }
    return T;
}

}  // namespace

int main(int argc, char** argv)
{
    SetStartTime();
    CreateThreadTable("Main");
    CreateLogWriter();
    CheckPreviousRun();
    BugReportSetup();
    const std::string Mode = argc > 1 ? argv[1] : "";
    WriteLog("probe " + Mode);

    if (Mode == "internal")
        myExcept(InternalErrorText);  // no handler: the terminate hook reports it
    if (Mode == "null") {
        StartThread(ReportingThreadEntry<ReadNull>);
        Sleep(INFINITE);
    }
    if (Mode == "frozen" || Mode == "frozen-in-log") {
        // The main thread plays the watchdog for a thread that stopped answering,
        // once with the log free, once while that thread holds the log's lock.
        if (Mode == "frozen-in-log") {
            auto* Log = new THoldingLog;
            Log->Init();
            LogWriter.store(new TLogWriter(std::unique_ptr<TAbstractLog>(Log)));
        }
        HANDLE T = StartThread(Mode == "frozen" ? ReportingThreadEntry<SpinAfterLogging> : ReportingThreadEntry<HoldTheLog>);
        while (!Started)
            Sleep(1);
        Sleep(50);
        ReportFrozenThread("thread 0 freeze, 31000", T);
    }
    if (Mode == "frozen-ended") {
        // The reported thread has ended by the time the report runs; the
        // watchdog ran for a preview.
        HANDLE T = StartThread(ReportingThreadEntry<EndAtOnce>);
        WaitForSingleObject(T, INFINITE);
        WatchState.PreviewMode = true;
        ReportFrozenThread("thread 0 freeze, 31000", T);
    }
    if (Mode == "window") {
        WNDCLASSA C{};
        C.lpfnWndProc = ReportingWindowProc<RaisingProc>;
        C.hInstance = GetModuleHandleA(nullptr);
        C.lpszClassName = "VantoluxProbe";
        RegisterClassA(&C);
        HWND Wnd = CreateWindowA(C.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, C.hInstance, nullptr);
        SendMessageA(Wnd, WM_USER, 0, 0);
    }
    if (Mode == "duplicate") {
        // The report itself fails while it writes its page.
        SetDescribeShows(FailingDescription);
        ReportInternalError("first failure");
    }
    std::fprintf(stderr, "no failure for mode '%s'\n", Mode.c_str());
    return 1;
}
