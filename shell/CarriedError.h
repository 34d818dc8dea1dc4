// An error raised inside a window procedure of the running show. It cannot
// travel through DispatchMessageA, so the procedure parks it here and the
// main thread's loop raises it again once DispatchMessageA has returned.
#pragma once

#include <exception>

// Keeps Error unless one is parked already (the first error is the one that
// counts).
void CarryError(std::exception_ptr Error) noexcept;
// Raises the parked error, if any, and forgets it.
void RethrowCarriedError();
// Forgets a parked error without raising it; true when there was one.
bool DropCarriedError() noexcept;

// Runs Body at a window-procedure boundary; an exception is parked and Default
// returned.
template <typename Fn, typename Result>
Result CarryingErrors(Fn&& Body, Result Default) noexcept
{
    try {
        return Body();
    } catch (...) {
        CarryError(std::current_exception());
    }
    return Default;
}
