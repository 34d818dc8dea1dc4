// Crash capture and the bug report: where every failure of the program ends.
//
// Three hooks capture what happened in the failing thread: the raise hook sees
// every C++ throw (the program is linked with --wrap=__cxa_throw), the
// unhandled-exception filter sees every hardware fault and reports it at once,
// and the terminate handler reports an exception that no handler took. The
// report is an HTML page "BugReport.html" in the data folder, opened in the
// browser; then the process ends with exit code 217. A failure in a thread that
// is already reporting opens the maker's error page 121 and ends with 0.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>

#include "services/crash/StackWalk.h"

// The "App mode" bits that callers add to ErrorContextFlags.
constexpr uint32_t SettingsDialogErrorFlag = 0x1;  // also kept in ErrorContextFlags while the dialog runs
constexpr uint32_t ProgramBodyErrorFlag = 0x20;
constexpr uint32_t UnhandledErrorFlag = 0x100;
constexpr uint32_t InternalErrorFlag = 0x200;

constexpr UINT ReportExitCode = 217;
constexpr UINT DuplicateReportExitCode = 0;

// Bits that every later report of the run carries.
extern std::atomic<uint32_t> ErrorContextFlags;
// The report file being written.
extern std::string ReportFileName;

// The running shows' screen sizes and drawing engines, for the "Resolution"
// line; until one is installed, no show runs (""). Null restores that.
using TDescribeShows = std::string (*)();
void SetDescribeShows(TDescribeShows Describe);

// Installs the crash hooks, once per process (main thread); a second call is
// the internal error "BugReportSetup_done".
void BugReportSetup();

// Writes and opens the report; never returns. With a context (HasContext and
// Context not null) the trace, the dump and the registers come from it.
[[noreturn]] void SendBugReport(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                                const std::string& ExtraText, bool HasContext, const CONTEXT* Context);
[[noreturn]] void ReportError(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags);
// A report without a raise: class "error", the internal-error flag alone.
[[noreturn]] void ReportInternalError(const std::string& Msg);
// The watchdog's report of a thread that stopped answering (class "my").
[[noreturn]] void ReportFrozenThread(const std::string& Msg, HANDLE Thread);
// Reports an exception that left a thread or reached a boundary of the program
// (services/Boundary.h) as unhandled.
[[noreturn]] void ReportUnhandledError(std::exception_ptr Error);
// Reports a caught exception: its message, its class name and the address of
// the calling thread's last raise.
[[noreturn]] void ReportException(std::exception_ptr Error, uint32_t Flags);
// The same for the exception being handled (inside a catch block).
[[noreturn]] void ReportCurrentException(uint32_t Flags);

// The parts of a report, for the hooks and for tests.

struct TExceptionDescription {
    std::string Message;
    std::string ClassName;
};
// An exception's message and its demangled class name; for an object that is
// no exception, an empty message and a class text that says so.
TExceptionDescription DescribeException(std::exception_ptr Error);
std::string DemangledTypeName(const char* MangledName);
// A hardware fault's message and class name from its exception code.
TExceptionDescription DescribeFault(DWORD ExceptionCode);

// "EAX=XXXXXXXX EBX=... ESP=XXXXXXXX".
std::string RegistersText(const CONTEXT& Context);
// Dumps the stack of View from the calling thread's SavedStackPointer (the
// current stack pointer when 0) into its RawDump.
void RawStackDump(const TStackView& View);

// Suspends Thread, reads its registers into Context, copies its stack into
// Buffer and resumes it; nothing is allocated or locked while it is suspended.
// Returns the view of the copy (empty when nothing could be read).
TStackView CaptureThread(HANDLE Thread, CONTEXT& Context, uint8_t* Buffer, uint32_t Capacity);

// The folder for the report from DataPathOf (GetDataPath or ResetDataPath):
// when that raises (error page 120) or gives "", the "AppData" shell folder's
// "\Vantolux", else the install folder; empty when all are unknown.
std::string ReportFolderFrom(std::string (*DataPathOf)());
// Writes the page; true when the file was written (and read back).
bool WriteBugReport(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                    const std::string& ExtraText);
// The error classes with this error counted in (rewrites "ser"), as printed.
std::string ErrstatText();

// Tests only: turns the raise hook on or off without the other hooks.
void SetRaiseCaptureForTests(bool On);
