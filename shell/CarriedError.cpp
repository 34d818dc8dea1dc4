#include "shell/CarriedError.h"

#include <utility>

namespace {
// Window procedures and the loop both run on the thread that owns the windows.
thread_local std::exception_ptr Parked;
}  // namespace

void CarryError(std::exception_ptr Error) noexcept
{
    if (!Parked)
        Parked = std::move(Error);
}

void RethrowCarriedError()
{
    if (!Parked)
        return;
    std::exception_ptr Error = std::exchange(Parked, nullptr);
    std::rethrow_exception(Error);
}

bool DropCarriedError() noexcept
{
    const bool Had = static_cast<bool>(Parked);
    Parked = nullptr;
    return Had;
}
