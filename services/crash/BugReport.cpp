/*
 * Turns fatal errors into an HTML report file, opens it and ends the process. BugReportSetup
 * activates three entries: the wrapped throw, which can record a trace when an exception is
 * thrown, the terminate handler, and the filter for hardware faults. The handlers and the Report
 * functions meet in SendBugReportOn, which completes the capture, writes the file through
 * WriteBugReport and exits. The capture lives in the calling thread's ThreadCrashState, so these
 * steps must run in the thread that reports; its Reporting flag sends a failure during the report
 * to ReportDuplicate instead of into a second report.
 */
#include "services/crash/BugReport.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "services/Clock.h"
#include "services/DataPath.h"
#include "services/Errors.h"
#include "services/FileUtils.h"
#include "services/Globals.h"
#include "services/Links.h"
#include "services/LogWriter.h"
#include "services/MakerSite.h"
#include "services/RunStatistics.h"
#include "services/ShellFolders.h"
#include "services/ThreadState.h"
#include "services/ValueFunctions.h"
#include "services/Watchdog.h"
#include "services/WinHandles.h"
#include "services/crash/BugReportPage.h"
#include "services/crash/SystemInfo.h"

std::atomic<uint32_t> ErrorContextFlags{0};
// Set by WriteBugReport in each attempt that has a folder and read by FileToOpen, so it names the
// file tried last.
std::string ReportFileName;

namespace {

const char* const ReportName = "BugReport";
const char* const ReportExtension = ".html";
const char* const FallbackFolderName = "\\Vantolux";
const char* const AppDataShellFolder = "AppData";
const char* const ExplorerName = "\\explorer.exe";
const char* const ExplorerDesktop = "Default";

const char* const RaiseCaptureFailed = "failed1";
const char* const ReportCaptureFailed = "failed2";
const char* const ContextCaptureFailed = "failed3";

const char* const InternalErrorClass = "error";
const char* const FrozenThreadClass = "my";
const char* const UnhandledInReportMessage = "unhandled";
const char* const UnhandledInReportClass = "ERR";
const char* const GlobalDuplicatePrefix = "Global dubl, ";
// Stands as the error address when the frozen thread has ended or has no usable handle, so that
// there is no context to take one from.
const uint32_t NoThreadAddress = 1;

const int32_t ReportFolderErrorPage = 120;
const int32_t ReportFileErrorPage = 100;
const int32_t DuplicateErrorPage = 121;

const uint32_t HookBusyWaitMs = 100;
const uint32_t SecondUnhandledWaitMs = 1000;
const uint32_t OtherReportWaitMs = 100000;
const uint32_t ReportLogWaitMs = TLogWriter::ExportLockWaitMs;

const int32_t MaxNameDraws = 10000;
const int32_t NameNumberRange = 9999;
const DWORD ReadBackBytes = 21;
const DWORD FrozenContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;  // 0x10003
// The part of a frozen thread's stack that is copied for its trace and dump.
const uint32_t FrozenStackCapacity = 1024 * 1024;

std::atomic<bool> SetupDone{false};
std::atomic<bool> RaiseCaptureOn{false};
// While this or RaiseHookBusy is set, OnRaise captures nothing, whichever thread throws.
std::atomic<bool> FilterBusy{false};
std::atomic<bool> RaiseHookBusy{false};
std::atomic<bool> UnhandledBusy{false};
// Like UnhandledBusy it is not cleared here: whoever sets one of them goes on until the process
// ends.
std::atomic<bool> ReportInProgress{false};
// The return address of the calling thread's last throw, kept also while the
// thread reports (when the hook captures nothing else).
thread_local uint32_t LastRaiseAddress = 0;

std::string NoShows() { return std::string(); }
std::atomic<TDescribeShows> DescribeShowsEntry{NoShows};


uint32_t Address(const void* P) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)); }

bool TextIsEmptyOrNothing(const char* Text) { return Text[0] == '\0' || std::strcmp(Text, NothingCaptured) == 0; }

void ReportLog(const std::string& Text) { WriteLogWithin(Text, ReportLogWaitMs); }

std::string FileNameOf(const std::string& Path)
{
    const size_t Slash = Path.find_last_of("\\/");
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// --- Capture --------------------------------------------------------------

void OnRaise(uint32_t ReturnAddress, uint32_t HookFrame) noexcept
{
    // A throw inside the capture below comes back through the hook; the busy flag then makes it
    // return instead of capturing without end. Throws of other threads in that time go uncaptured
    // too, after a 100 ms sleep.
    if (FilterBusy.load() || RaiseHookBusy.load()) {
        Sleep(HookBusyWaitMs);
        return;
    }
    RaiseHookBusy = true;
    ThreadCrashState& S = CurrentThreadState();
    // Once the thread reports, its trace and frame belong to the reported error and must not be
    // replaced by a throw inside the report.
    if (!S.Reporting) {
        try {
            const std::string Trace = "\r\n" + GetStackTraceLines(HookFrame);
            SetStateText(S.StackTrace, Trace.c_str());
            RawStackDump(LiveStack(GetThreadStackBase()));
        } catch (...) {
            SetStateText(S.StackTrace, RaiseCaptureFailed);
        }
        S.Frame = ReturnAddress;
    }
    RaiseHookBusy = false;
}

// The terminate handler: an exception left a thread without a handler (or
// some other cause ended in std::terminate). It runs in that thread.
[[noreturn]] void OnUnhandledException()
{
    ThreadCrashState& S = CurrentThreadState();
    const uint32_t Flags = ErrorContextFlags | UnhandledErrorFlag;
    // The exchange lets only the first caller through. The reporting thread comes here again if
    // the report itself ends in std::terminate, and ReportError then takes the duplicate path.
    if (UnhandledBusy.exchange(true)) {
        // Another unhandled exception is being reported; in the reporting
        // thread itself that is a failure of the report.
        if (S.Reporting)
            ReportError(UnhandledInReportMessage, UnhandledInReportClass, LastRaiseAddress, Flags);
        Sleep(SecondUnhandledWaitMs);
        ExitProcess(ReportExitCode);
    }
    try {
        if (S.Reporting)
            ReportError(UnhandledInReportMessage, UnhandledInReportClass, LastRaiseAddress, Flags);
        const TExceptionDescription D = DescribeException(std::current_exception());
        // The exception object does not say where it was thrown, so the thread's last recorded
        // throw stands as the address.
        ReportError(D.Message, D.ClassName, LastRaiseAddress, Flags);
    } catch (...) {
        try {
            // Last try with fixed texts, as describing the exception may be what failed. Its own
            // failure is swallowed so that the process still ends with ReportExitCode.
            ReportError(UnhandledInReportMessage, UnhandledInReportClass, LastRaiseAddress, Flags);
        } catch (...) {
        }
    }
    ExitProcess(ReportExitCode);
}

// A hardware fault that no handler took: reported at once from the faulting
// thread. The runtime's own filter is never called (under Wine it starts the
// debugger).
LONG WINAPI TopLevelExceptionFilter(EXCEPTION_POINTERS* Pointers)
{
    ThreadCrashState& S = CurrentThreadState();
    const bool HasRecord = Pointers && Pointers->ExceptionRecord;
    const bool HasContext = Pointers && Pointers->ContextRecord;
    FilterBusy = true;
    // A second fault while the thread reports must leave the first one's record and context in
    // place, since PageText reads the record.
    if (!S.Reporting) {
        if (HasRecord)
            S.ExceptionRecord = *Pointers->ExceptionRecord;
        if (HasContext)
            S.Context = *Pointers->ContextRecord;
    }
    FilterBusy = false;
    // Without a record the code and address are 0, and DescribeFault gives "Hardware exception
    // 00000000".
    const DWORD Code = HasRecord ? Pointers->ExceptionRecord->ExceptionCode : 0;
    const uint32_t Addr = HasRecord ? Address(Pointers->ExceptionRecord->ExceptionAddress) : 0;
    const uint32_t Flags = ErrorContextFlags | UnhandledErrorFlag;
    try {
        const TExceptionDescription D = DescribeFault(Code);
        SendBugReport(D.Message, D.ClassName, Addr, Flags, "", HasContext, HasContext ? Pointers->ContextRecord : nullptr);
    } catch (...) {
        try {
            ReportError(UnhandledInReportMessage, UnhandledInReportClass, Addr, Flags);
        } catch (...) {
        }
    }
    ExitProcess(ReportExitCode);
}

// --- The report -------------------------------------------------------------

[[noreturn]] void ReportDuplicate(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags)
{
    // Logged before the page is opened, since that step may throw and is then skipped.
    ReportLog(DuplicateLogLine(Addr, ClassName, Msg, Flags));
    try {
        const ThreadCrashState& S = CurrentThreadState();
        OpenErrorPage(DuplicateErrorPage, Addr, DuplicateComment(S.Frame, GetStackTraceShort(GetCurrentFramePointer())));
    } catch (...) {
    }
    ExitProcess(DuplicateReportExitCode);
}

// Picks the source of the trace: a context given by the caller (a fault or a frozen thread), else
// what OnRaise captured at the throw, else this thread's stack as it is now. A failed capture
// leaves a marker text in place of the trace and the report goes on.
void CaptureForReport(const CONTEXT* Context, const TStackView* View)
{
    ThreadCrashState& S = CurrentThreadState();
    if (Context) {
        try {
            // RawStackDump starts at this pointer, so it is set before the dump. Taking Esp from
            // the context leaves out the frames of the code that handles the error.
            S.SavedStackPointer = Context->Esp;
            // View is the copied stack of another thread; without it the context belongs to this
            // thread and its live stack is read.
            const TStackView Stack = View ? *View : LiveStack(GetThreadStackBase());
            SetStateText(S.StackTrace, GetStackTraceLines(*Context, Stack).c_str());
            RawStackDump(Stack);
        } catch (...) {
            SetStateText(S.StackTrace, ContextCaptureFailed);
        }
        SetStateText(S.RegistersText, RegistersText(*Context).c_str());
        return;
    }
    // A trace taken at the throw is kept because it shows where the error arose; if the exception
    // was caught, that part of the stack has been unwound since.
    if (TextIsEmptyOrNothing(S.StackTrace)) {
        try {
            S.SavedStackPointer = GetCurrentStackPointer();
            SetStateText(S.StackTrace, GetStackTraceLines(GetCurrentFramePointer()).c_str());
            RawStackDump(LiveStack(GetThreadStackBase()));
        } catch (...) {
            SetStateText(S.StackTrace, ReportCaptureFailed);
        }
    }
    SetStateText(S.RegistersText, RegistersText(S.Context).c_str());
}

// The report's file to show: its VirtualStore copy when Windows put it there.
std::string FileToOpen()
{
    if (!VirtualStorePath.empty()) {
        // For a ReportFileName of "C:\X\BugReport.html" the copy is looked for as VirtualStorePath
        // + "\BugReport.html".
        const std::string Mirrored = VirtualStorePath + "\\" + FileNameOf(ReportFileName);
        if (FileExists(Mirrored))
            return Mirrored;
    }
    return ReportFileName;
}

// Opens the report through the Windows folder's explorer.exe (by full path, so
// that no program of that name in the current or the program's folder runs).
void OpenReportFile(const std::string& File)
{
    char Windows[MAX_PATH];
    const UINT N = GetWindowsDirectoryA(Windows, MAX_PATH);
    // GetWindowsDirectoryA returns 0 on failure and the needed size when the buffer is too small;
    // either way there is no usable path.
    if (N == 0 || N >= MAX_PATH)
        return;
    const std::string Explorer = std::string(Windows, N) + ExplorerName;
    // The quotes keep paths with blanks as one argument each. CreateProcessA takes the command
    // line as a writable, terminated buffer, hence the copy into a vector.
    const std::string Command = "\"" + Explorer + "\" \"" + File + "\"";
    std::vector<char> CommandLine(Command.begin(), Command.end());
    CommandLine.push_back('\0');
    STARTUPINFOA Startup{};
    Startup.cb = sizeof(Startup);
    Startup.lpDesktop = const_cast<char*>(ExplorerDesktop);
    PROCESS_INFORMATION Process{};
    if (CreateProcessA(Explorer.c_str(), CommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup,
                       &Process)) {
        // Closing the handles does not end the started process; it runs on after this one exits.
        CloseHandle(Process.hThread);
        CloseHandle(Process.hProcess);
    }
}

// The common end of the reports: no path returns, each ends the process here or in
// ReportDuplicate. A null Context means that the capture comes from the calling thread; View goes
// only with the Context of another thread.
[[noreturn]] void SendBugReportOn(std::string Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                                  const std::string& ExtraText, const CONTEXT* Context, const TStackView* View)
{
    ReportLog("SendBugReport 1");
    ReportLog("SendBugReport start");
    ReportLog("SendBugReport 2");
    ThreadCrashState& S = CurrentThreadState();
    // Tested before ReportInProgress: the reporting thread has set that flag too and would
    // otherwise wait 100 s for itself.
    if (S.Reporting)
        ReportDuplicate(Msg, ClassName, Addr, Flags);
    // Another thread is reporting and ends the process when it is done, which cuts this wait
    // short. If the process still runs after 100 s, this error gets a report of its own, marked
    // with the prefix.
    if (ReportInProgress.load()) {
        Sleep(OtherReportWaitMs);
        Msg = GlobalDuplicatePrefix + Msg;
    }
    // Set before the capture: from here on OnRaise leaves the state alone, and a further error in
    // this thread goes to ReportDuplicate.
    S.Reporting = true;
    ReportInProgress = true;
    CaptureForReport(Context, View);
    try {
        // The error is counted and the report shown only if a file was written; otherwise the
        // process just exits.
        if (WriteBugReport(Msg, ClassName, Addr, Flags, ExtraText)) {
            CountReportedError();
            OpenReportFile(FileToOpen());
        }
    } catch (...) {
        // The report itself failed: the duplicate path, as for any error in
        // the reporting thread.
        ReportCurrentException(ErrorContextFlags | UnhandledErrorFlag);
    }
    ExitProcess(ReportExitCode);
}

std::string ExportLog()
{
    std::string Log;
    try {
        if (TLogWriter* W = LogWriter.load())
            W->SaveBase64(Log);
    } catch (...) {
        // A partly exported text is dropped. Like a null LogWriter this gives an empty log, and
        // the report goes on without it.
        Log.clear();
    }
    return Log;
}

std::string ChooseReportName(const std::string& Folder)
{
    std::string Name = Folder + "\\" + ReportName + ReportExtension;
    for (int32_t Draws = 0; FileExists(Name) && Draws <= MaxNameDraws; ++Draws) {
        // If BugReport.html is taken, a draw of 0.5 gives 4999.5, which rounds to
        // BugReport5000.html. At most 10001 draws are made, so the search also ends in a folder
        // where every drawn name is taken.
        const long Number = std::lrint(RandomReal() * NameNumberRange);
        Name = Folder + "\\" + ReportName + std::to_string(Number) + ReportExtension;
    }
    return Name;
}

// A new report file; an existing one of that name (after every draw found a
// taken name) is replaced.
UniqueFile CreateReportFile(const std::string& Name)
{
    return UniqueFile(
        CreateFileA(Name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool CanReadReport(const std::string& Name)
{
    UniqueFile F(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!F)
        return false;
    char Buf[ReadBackBytes];
    DWORD Read = 0;
    return ReadFile(F.Get(), Buf, ReadBackBytes, &Read, nullptr) && Read == ReadBackBytes;
}

std::string PageText(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                     const std::string& ExtraText, const std::string& Log)
{
    // Registers, trace, dump and frame come from the calling thread's state, so this has to run in
    // the reporting thread and after CaptureForReport.
    const ThreadCrashState& S = CurrentThreadState();
    TBugReportPage P;
    P.Message = Msg;
    P.ClassName = ClassName;
    P.Address = Addr;
    P.Flags = Flags;
    P.Version = VersionString();
    P.System = OsVersionText();
    P.Processor = ProcessorText();
    P.Memory = MemoryText();
    P.Errstat = ErrstatText();
    P.WorktimeSeconds = WorktimeSecondsOf(GetTickCount(), RunStatistics().StartTick());
    P.Resolution = DescribeShowsEntry.load()();
    P.ExtraText = ExtraText;
    P.Registers = S.RegistersText;
    const EXCEPTION_RECORD& R = S.ExceptionRecord;
    // An access violation carries two parameters: the first is 0 for a read, the second is the
    // address that was touched. Their number is tested before the array is used.
    if (R.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && R.NumberParameters >= 2) {
        P.HasAccessInfo = true;
        P.AccessWasWrite = R.ExceptionInformation[0] != 0;
        P.AccessAddress = static_cast<uint32_t>(R.ExceptionInformation[1]);
    }
    P.Frame = S.Frame;
    P.StackTrace = S.StackTrace;
    P.RawDump = S.RawDump;
    P.Log = Log;
    P.FormAction = ReportFormAction(MakerSiteAddress);
    return BugReportPageText(P);
}

void WriteWhole(HANDLE File, const std::string& Text)
{
    size_t Done = 0;
    while (Done < Text.size()) {
        DWORD Written = 0;
        // WriteFile may take less than asked, so the loop goes on after the bytes written. Success
        // with 0 bytes counts as a failure, or the loop would not end. SendBugReportOn catches the
        // throw and takes the duplicate path.
        if (!WriteFile(File, Text.data() + Done, static_cast<DWORD>(Text.size() - Done), &Written, nullptr) || Written == 0)
            throw Exception("Failed to write bugreport");
        Done += Written;
    }
}

}  // namespace

// --- The raise hook's entry ---------------------------------------------------

extern "C" {
// The real __cxa_throw and the wrapper that the link option puts in front of it.
[[noreturn]] void __real___cxa_throw(void* Object, std::type_info* Type, void (*Destructor)(void*));
// Stands in for the runtime's throw function at link time. It is kept out of line so that return
// address 0 lies in the throwing code and the frame pointer is this function's own. A bare
// "throw;" uses another runtime function, so LastRaiseAddress then still names the earlier throw.
[[noreturn]] __attribute__((noinline)) void __wrap___cxa_throw(void* Object, std::type_info* Type,
                                                              void (*Destructor)(void*))
{
    if (RaiseCaptureOn.load(std::memory_order_relaxed)) {
        // Stored before OnRaise, which may skip its capture; the reports need the address even
        // then.
        LastRaiseAddress = Address(__builtin_return_address(0));
        OnRaise(LastRaiseAddress, GetCurrentFramePointer());
    }
    __real___cxa_throw(Object, Type, Destructor);
}
}

// --- Interfaces -----------------------------------------------------------------

void SetDescribeShows(TDescribeShows Describe) { DescribeShowsEntry = Describe ? Describe : NoShows; }

void SetRaiseCaptureForTests(bool On) { RaiseCaptureOn = On; }

void BugReportSetup()
{
    if (SetupDone.load())
        myExcept("BugReportSetup_done");
    // The handlers read the thread's crash state, so it is set up before they are installed.
    // Capture at throws is switched on after both.
    InitThreadState(-1);
    std::set_terminate(OnUnhandledException);
    SetUnhandledExceptionFilter(TopLevelExceptionFilter);
    RaiseCaptureOn = true;
    SetupDone = true;
}

void SendBugReport(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                   const std::string& ExtraText, bool HasContext, const CONTEXT* Context)
{
    SendBugReportOn(Msg, ClassName, Addr, Flags, ExtraText, HasContext ? Context : nullptr, nullptr);
}

void ReportError(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags)
{
    SendBugReport(Msg, ClassName, Addr, Flags, "", false, nullptr);
}

__attribute__((noinline)) void ReportInternalError(const std::string& Msg)
{
    // The address is this function's own, not the caller's, so internal errors share one address
    // and differ by their message.
    ReportError(Msg, InternalErrorClass, Address(reinterpret_cast<const void*>(&ReportInternalError)), InternalErrorFlag);
}

void ReportFrozenThread(const std::string& Msg, HANDLE Thread)
{
    std::string Text = Msg;
    bool Alive = false;
    if (!Thread) {
        Text += ", thread=0";
    } else {
        DWORD Code = 0;
        if (GetExitCodeThread(Thread, &Code)) {
            // STILL_ACTIVE is the exit code of a running thread. Only such a thread is suspended
            // and captured; for the others the text says why there is no capture.
            Alive = Code == STILL_ACTIVE;
            if (!Alive)
                Text += ", no thread";
        } else {
            const DWORD Error = GetLastError();
            Text += ", getcodeer=" + std::to_string(Error) + ", " + std::to_string(reinterpret_cast<uintptr_t>(Thread));
        }
    }
    // The mode goes into the report as its extra text; SettingsMode wins if both flags are set.
    const std::string Mode = WatchState.SettingsMode ? "Settings" : WatchState.PreviewMode ? "Preview" : "Show";
    if (Alive) {
        // Fixed buffers: the frozen thread is suspended while they are filled.
        static CONTEXT Context;
        // Static because a copy of 1 MiB may not fit on the calling thread's stack.
        static uint8_t StackCopy[FrozenStackCapacity];
        const TStackView View = CaptureThread(Thread, Context, StackCopy, FrozenStackCapacity);
        // The frozen thread's instruction pointer stands as the error address. It is 0 if the
        // context could not be read, as CaptureThread then clears the whole structure.
        SendBugReportOn(Text, FrozenThreadClass, Context.Eip, 0, Mode, &Context, &View);
    }
    SendBugReport(Text, FrozenThreadClass, NoThreadAddress, 0, Mode, false, nullptr);
}

void ReportException(std::exception_ptr Error, uint32_t Flags)
{
    // Read first: a throw while the exception is being described would replace it.
    const uint32_t Addr = LastRaiseAddress;
    const TExceptionDescription D = DescribeException(Error);
    ReportError(D.Message, D.ClassName, Addr, Flags);
}

void ReportCurrentException(uint32_t Flags) { ReportException(std::current_exception(), Flags); }

void ReportUnhandledError(std::exception_ptr Error) { ReportException(Error, ErrorContextFlags | UnhandledErrorFlag); }

std::string DemangledTypeName(const char* MangledName)
{
    int Status = 0;
    // __cxa_demangle returns malloc memory or null, and free accepts null. "St13runtime_error"
    // becomes "std::runtime_error"; a name that cannot be demangled is kept as it is.
    char* Plain = abi::__cxa_demangle(MangledName, nullptr, nullptr, &Status);
    std::string Name = (Status == 0 && Plain) ? Plain : MangledName;
    std::free(Plain);
    return Name;
}

TExceptionDescription DescribeException(std::exception_ptr Error)
{
    if (!Error)
        return {"std::terminate without an exception", "terminate"};
    try {
        // An exception_ptr gives no access to its object, so the exception is thrown again and
        // sorted by the handlers below.
        std::rethrow_exception(Error);
    } catch (const std::exception& E) {
        return {E.what(), DemangledTypeName(typeid(E).name())};
    } catch (...) {
        // After "throw 5" the type is int and the class text becomes "Exception object int is not
        // of class Exception." A foreign exception without C++ type information is called
        // "unknown".
        const std::type_info* Type = abi::__cxa_current_exception_type();
        const std::string Name = Type ? DemangledTypeName(Type->name()) : std::string("unknown");
        return {"", "Exception object " + Name + " is not of class Exception."};
    }
}

TExceptionDescription DescribeFault(DWORD ExceptionCode)
{
    struct TFaultName {
        DWORD Code;
        const char* Name;
        const char* Text;
    };
    static const TFaultName Names[] = {
        {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION", "Access violation"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO", "Integer division by zero"},
        {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW", "Stack overflow"},
        {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION", "Illegal instruction"},
        {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION", "Privileged instruction"},
        {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR", "In-page error"},
    };
    for (const TFaultName& N : Names)
        if (N.Code == ExceptionCode)
            return {N.Text, N.Name};
    // A code outside the table is shown in hexadecimal: a breakpoint, 0x80000003, gives "Hardware
    // exception 80000003".
    return {"Hardware exception " + Hex8(ExceptionCode), "EXCEPTION"};
}

std::string RegistersText(const CONTEXT& C)
{
    const uint32_t Values[8] = {static_cast<uint32_t>(C.Eax), static_cast<uint32_t>(C.Ebx), static_cast<uint32_t>(C.Ecx),
                                static_cast<uint32_t>(C.Edx), static_cast<uint32_t>(C.Esi), static_cast<uint32_t>(C.Edi),
                                static_cast<uint32_t>(C.Ebp), static_cast<uint32_t>(C.Esp)};
    return RegistersLine(Values);
}

void RawStackDump(const TStackView& View)
{
    ThreadCrashState& S = CurrentThreadState();
    // The pointer saved by CaptureForReport marks the stack of the reported context; while none is
    // saved the dump starts at the current stack pointer.
    const uint32_t From = S.SavedStackPointer ? S.SavedStackPointer : GetCurrentStackPointer();
    // Not on the stack: the dump may cover this very frame.
    std::vector<uint8_t> Bytes(RawDumpMaxBytes);
    size_t Count = 0;
    bool Failed = false;
    // The sum is made in 64 bits: in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and wrongly pass
    // the test against View.High.
    while (Count < RawDumpMaxBytes && uint64_t(From) + Count < View.High) {
        // Read byte by byte, so the dump keeps what lies before the first unreadable address;
        // Failed tells the text builder that it was cut short there.
        if (!ReadStack(View, From + static_cast<uint32_t>(Count), &Bytes[Count], 1)) {
            Failed = true;
            break;
        }
        ++Count;
    }
    SetStateText(S.RawDump, RawStackDumpText(Bytes.data(), Count, Failed).c_str());
}

TStackView CaptureThread(HANDLE Thread, CONTEXT& Context, uint8_t* Buffer, uint32_t Capacity)
{
    std::memset(&Context, 0, sizeof(Context));
    Context.ContextFlags = FrozenContextFlags;
    // The suspended thread may hold the heap lock. Until ResumeThread the code must not allocate,
    // or it could wait forever, and must not throw, or the thread would stay suspended.
    const bool Suspended = SuspendThread(Thread) != static_cast<DWORD>(-1);
    TStackView View;
    if (GetThreadContext(Thread, &Context))
        View = CopyThreadStack(Context.Esp, StackTopOf(Context.Esp), Buffer, Capacity);
    else
        std::memset(&Context, 0, sizeof(Context));
    // A successful SuspendThread raises the thread's suspend count and needs one ResumeThread.
    // After a failed one, a resume could undo a suspend made elsewhere.
    if (Suspended)
        ResumeThread(Thread);
    return View;
}

std::string ReportFolderFrom(std::string (*DataPathOf)())
{
    std::string Folder;
    bool Raised = false;
    try {
        Folder = DataPathOf();
    } catch (...) {
        Raised = true;
    }
    // Only an exception opens the page; an empty path goes straight to the fallback.
    if (Raised)
        OpenErrorPageHook(ReportFolderErrorPage);
    if (Raised || Folder.empty()) {
        try {
            const std::string AppData = ShellFolder(AppDataShellFolder);
            // The fallback is the AppData folder + "\Vantolux", or InstallPath if AppData is
            // empty. If this fails too, the empty result tells WriteBugReport that there is no
            // folder.
            Folder = AppData.empty() ? InstallPath : AppData + FallbackFolderName;
        } catch (...) {
            Folder.clear();
        }
    }
    return Folder;
}

bool WriteBugReport(const std::string& Msg, const std::string& ClassName, uint32_t Addr, uint32_t Flags,
                    const std::string& ExtraText)
{
    std::string Log;
    for (int Attempt = 1; Attempt <= 2; ++Attempt) {
        // The first attempt uses the path from GetDataPath, the second the one from ResetDataPath.
        // A file that cannot be created or read back in the first leads to the second; if that
        // creates none either, the result is false.
        const std::string Folder = ReportFolderFrom(Attempt == 1 ? GetDataPath : ResetDataPath);
        // The log can be exported once: taken here, it goes into every attempt.
        if (Attempt == 1)
            Log = ExportLog();
        UniqueFile File;
        if (Folder.empty()) {
            OpenErrorPageHook(ReportFileErrorPage);
        } else {
            ReportFileName = ChooseReportName(Folder);
            ForceDir(Folder);
            File = CreateReportFile(ReportFileName);
            if (!File) {
                OpenErrorPageHook(ReportFileErrorPage);
                ShowMessageHook("Failed to create bugreport file \"" + ReportFileName + "\"");
            }
        }
        if (!File) {
            if (Attempt == 1)
                ReportLog("Failed to open bugreport");
            continue;
        }
        WriteWhole(File.Get(), PageText(Msg, ClassName, Addr, Flags, ExtraText, Log));
        // Closed before the read-back: CanReadReport shares the file for reading only, so its open
        // would fail while this handle still has write access.
        File.Reset();
        // The second attempt's file is accepted without a read-back, since no further attempt
        // follows.
        if (Attempt == 1 && !CanReadReport(ReportFileName)) {
            ReportLog("Failed to read bugreport");
            continue;
        }
        return true;
    }
    return false;
}

std::string ErrstatText()
{
    ComputeErrorClass(false, true);
    return ErrstatTextOf(RunStatistics().Classes(), RunStatistics().PreviousErrors());
}
