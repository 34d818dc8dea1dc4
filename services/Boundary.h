// Boundaries where the system calls the program: window procedures, thread
// entries, system callbacks. A C++ exception must never leave one (it would end
// in std::terminate without a proper report), so each such place catches
// everything and follows one of two policies.
//
// Report now: the error goes at once to the error report, on the thread that
// raised it; the report ends the process. For thread entries and for windows
// whose errors no loop of the program waits for.
//
//   Class.lpfnWndProc = &ReportingWindowProc<BlackWindowProc>;
//   CreateThread(nullptr, StackSize, &ReportingThreadEntry<ShowThreadProc>, Param, ...);
//   ReportingErrors([&] { RunWatchdog(W, Env); });
//
// Hold and raise again: the error is held for the calling thread and raised
// there again once the system call that led into the boundary has returned
// (DispatchMessageA in the main loop, CreateWindowExA, EnumDisplayMonitors).
// Only the first error counts while one is held.
//
//   return HoldingErrors([&] { return Dispatch(Wnd, Msg, W, L); }, LRESULT(0));
//   ...
//   DispatchMessageA(&Msg);
//   RaiseHeldError();
#pragma once

#include <windows.h>

#include <exception>
#include <string>

// The two reports that end the process, which the boundaries and the watchdog
// hand on to: an error that reached a boundary under the report-now policy,
// and a thread that stopped answering. Both are the crash report's
// (ReportUnhandledError, ReportFrozenThread of services/crash/BugReport.h)
// unless a test installs its own; null restores them.
using TErrorReport = void (*)(std::exception_ptr Error);
using TFrozenThreadReport = void (*)(const std::string& Msg, HANDLE Thread);
void SetErrorReport(TErrorReport Report);
void SetFrozenThreadReport(TFrozenThreadReport Report);

// Hands Error to the error report.
void ReportBoundaryError(std::exception_ptr Error) noexcept;
// Hands Msg and Thread to the frozen-thread report.
void ReportFrozen(const std::string& Msg, HANDLE Thread);

// --- Report now ---

// Runs Body; when it raises, the error is reported and Default returned.
template <typename Fn, typename Result>
Result ReportingErrors(Fn&& Body, Result Default) noexcept
{
    try {
        return Body();
    } catch (...) {
        ReportBoundaryError(std::current_exception());
    }
    return Default;
}

template <typename Fn>
void ReportingErrors(Fn&& Body) noexcept
{
    try {
        Body();
    } catch (...) {
        ReportBoundaryError(std::current_exception());
    }
}

// A window procedure around Proc.
template <LRESULT (*Proc)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ReportingWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept
{
    return ReportingErrors([&] { return Proc(Wnd, Msg, WParam, LParam); }, LRESULT(0));
}

// A thread entry around Body; the thread's exit code is 0 after an error.
template <DWORD (*Body)(LPVOID)>
DWORD WINAPI ReportingThreadEntry(LPVOID Param) noexcept
{
    return ReportingErrors([&] { return Body(Param); }, DWORD(0));
}

// --- Hold and raise again ---

// Keeps Error for the calling thread unless one is held already.
void HoldError(std::exception_ptr Error) noexcept;
// Raises the calling thread's held error, if any, and forgets it.
void RaiseHeldError();
// Forgets a held error without raising it; true when there was one.
bool DropHeldError() noexcept;

// Runs Body; when it raises, the error is held and Default returned.
template <typename Fn, typename Result>
Result HoldingErrors(Fn&& Body, Result Default) noexcept
{
    try {
        return Body();
    } catch (...) {
        HoldError(std::current_exception());
    }
    return Default;
}
