// Boundaries where the system calls the program: window procedures, thread
// entries, system callbacks. A C++ exception must never leave one (it would end
// in std::terminate without a proper report), so each such place catches
// everything and hands it to the crash report in one line:
//
//   return GuardCallback([&] { return Show->WindowProc(Wnd, Msg, W, L); }, LRESULT(0));
//   CreateThread(nullptr, StackSize, &GuardedThreadEntry<RenderThreadBody>, Param, ...);
#pragma once

#include <windows.h>

#include <exception>

// What a guard does with an exception it caught. The default reports it as an
// unhandled exception of the calling thread, which ends the process.
using TCallbackErrorHandler = void (*)(std::exception_ptr Error);
// Null restores the default.
void SetCallbackErrorHandler(TCallbackErrorHandler Handler);
void HandCallbackError(std::exception_ptr Error);

// Runs Body; when it raises, the error is handed on and Default returned.
template <typename Fn, typename Result>
Result GuardCallback(Fn&& Body, Result Default) noexcept
{
    try {
        return Body();
    } catch (...) {
        HandCallbackError(std::current_exception());
    }
    return Default;
}

template <typename Fn>
void GuardCallback(Fn&& Body) noexcept
{
    try {
        Body();
    } catch (...) {
        HandCallbackError(std::current_exception());
    }
}

// A window procedure around Proc.
template <LRESULT (*Proc)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) noexcept
{
    return GuardCallback([&] { return Proc(Wnd, Msg, WParam, LParam); }, LRESULT(0));
}

// A thread entry around Body; the thread's exit code is 0 after an error.
template <DWORD (*Body)(LPVOID)>
DWORD WINAPI GuardedThreadEntry(LPVOID Param) noexcept
{
    return GuardCallback([&] { return Body(Param); }, DWORD(0));
}
