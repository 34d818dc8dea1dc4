/*
 * Passes errors caught at system boundaries either to a replaceable report function or into a slot
 * kept per thread. HoldError fills the slot, and RaiseHeldError or DropHeldError has to empty it
 * on the same thread.
 */
#include "services/Boundary.h"

#include <atomic>
#include <utility>

#include "services/crash/BugReport.h"

namespace {

// Atomic, since one thread may report while another installs a function; the setters turn null
// into the default, so a load never yields null.
std::atomic<TErrorReport> ErrorReport{ReportUnhandledError};
std::atomic<TFrozenThreadReport> FrozenThreadReport{ReportFrozenThread};

// A boundary and the loop that raises its error again run on the same thread.
thread_local std::exception_ptr Held;

}  // namespace

void SetErrorReport(TErrorReport Report) { ErrorReport = Report ? Report : ReportUnhandledError; }

void SetFrozenThreadReport(TFrozenThreadReport Report)
{
    FrozenThreadReport = Report ? Report : ReportFrozenThread;
}

void ReportBoundaryError(std::exception_ptr Error) noexcept { ErrorReport.load()(Error); }

void ReportFrozen(const std::string& Msg, HANDLE Thread) { FrozenThreadReport.load()(Msg, Thread); }

void HoldError(std::exception_ptr Error) noexcept
{
    if (!Held)
        Held = std::move(Error);
}

void RaiseHeldError()
{
    if (!Held)
        return;
    // The slot is emptied before the throw, so that a further error can be held while this one is
    // handled.
    std::exception_ptr Error = std::exchange(Held, nullptr);
    std::rethrow_exception(Error);
}

bool DropHeldError() noexcept
{
    const bool Had = static_cast<bool>(Held);
    Held = nullptr;
    return Had;
}
