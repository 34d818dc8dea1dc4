// The crash report's capture and its page file, in process. What ends the
// process (the hooks' reports) is tested end to end under tests/e2e.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "services/DataPath.h"
#include "services/Errors.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/ShellFolders.h"
#include "services/ThreadState.h"
#include "services/crash/BugReport.h"
#include "tests/services/LogTestSupport.h"
#include "tests/services/NoticeSupport.h"
#include "tests/services/ProgramStateSupport.h"

// Keeping one real body and a real call for each marked function lets the cases below compare
// return addresses with the function's entry address; an inlined or cloned copy would put them
// elsewhere.
#define CRASH_FN __attribute__((noinline, noclone))

namespace {

// The narrowing keeps the whole address only where pointers have 32 bits, which the use of Eip and
// Esp below requires as well.
uint32_t Addr(const void* P) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)); }

// Gives the entry address, used as the lower bound for a return address that must lie inside the
// function.
template <typename F>
uint32_t FnAddr(F* Fn)
{
    return Addr(reinterpret_cast<const void*>(Fn));
}

std::string Hex8Of(uint32_t V)
{
    // Eight digits and the terminating zero fill the nine bytes exactly.
    char Buf[9];
    std::snprintf(Buf, sizeof(Buf), "%08X", V);
    return Buf;
}

// The rest after the last CR LF is kept as a final element, so "a\r\nb\r\n" gives "a", "b" and "".
// Counts below are therefore one higher than the number of terminated lines, and empty text gives
// one empty element.
std::vector<std::string> SplitCrLf(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t From = 0;
    for (size_t At; (At = Text.find("\r\n", From)) != std::string::npos; From = At + 2)
        Lines.push_back(Text.substr(From, At - From));
    Lines.push_back(Text.substr(From));
    return Lines;
}

// Volatile, so that the compiler must keep the accesses and the code around the calls does not
// vanish.
volatile int Sink = 0;

CRASH_FN void Thrower()
{
    Sink = Sink + 1;
    throw Exception("raised here");
}

CRASH_FN void CallThrower()
{
    Thrower();
    // Work after the call stops it from becoming a tail jump, which would drop this function from
    // the trace.
    Sink = Sink + 1;
}

// The raise hook, on without the other hooks, for one case.
class RaiseHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the hook goes on, so what a case reads was recorded by its own
        // throw.
        InitThreadState(-1);
        SetRaiseCaptureForTests(true);
    }
    void TearDown() override
    {
        SetRaiseCaptureForTests(false);
        // One case sets Reporting, and the thread's state outlives the fixture, so the flag is
        // cleared by hand for the cases that follow.
        CurrentThreadState().Reporting = false;
        InitThreadState(-1);
    }
};

TEST_F(RaiseHook, RecordsTheRaiseAddressTraceAndDump)
{
    try {
        CallThrower();
    } catch (const Exception&) {
    }
    const ThreadCrashState& S = CurrentThreadState();
    // Frame is the return address of the throw's call inside Thrower.
    EXPECT_GT(S.Frame, FnAddr(Thrower));
    // 256 is a generous limit for the code size of Thrower; a return address beyond it would
    // belong to some other function.
    EXPECT_LT(S.Frame, FnAddr(Thrower) + 256);
    // The trace starts on a new line with that call (5 bytes before), then the
    // call of Thrower in CallThrower.
    const std::vector<std::string> Lines = SplitCrLf(S.StackTrace);
    // The empty first element, the two addresses checked below and at least one element after
    // them.
    ASSERT_GE(Lines.size(), 4u) << S.StackTrace;
    EXPECT_EQ(Lines[0], "");
    // The trace lists the call instruction, not the address it returns to: a Frame of 00401005
    // appears as 00401000.
    EXPECT_EQ(Lines[1], Hex8Of(S.Frame - 5));
    const uint32_t Second = static_cast<uint32_t>(std::stoul(Lines[2], nullptr, 16));
    EXPECT_GT(Second, FnAddr(CallThrower));
    EXPECT_LT(Second, FnAddr(CallThrower) + 64);
    // A full dump: the test's stack is deeper than 20 lines of 16 bytes.
    const std::vector<std::string> Dump = SplitCrLf(S.RawDump);
    // Twenty lines that each end in CR LF, then the empty rest.
    ASSERT_EQ(Dump.size(), 21u) << S.RawDump;
    // Sixteen bytes make 32 digits, with seven spaces in each half and the three characters " - "
    // between the halves: 32 + 14 + 3 = 49.
    EXPECT_EQ(Dump[0].size(), 49u);
    EXPECT_EQ(Dump[20], "");
}

TEST_F(RaiseHook, SeesTheStandardLibrarysOwnThrows)
{
    std::vector<int> V(2);
    try {
        // Index 5 of a vector of two makes at() throw from library code, not from a throw in this
        // file. The addresses there can't be predicted, so the case only checks that something was
        // recorded.
        Sink = V.at(5);
    } catch (const std::out_of_range&) {
    }
    EXPECT_NE(CurrentThreadState().Frame, 0u);
    EXPECT_NE(std::string(CurrentThreadState().StackTrace), "no");
}

TEST_F(RaiseHook, CapturesNothingWhileTheThreadReports)
{
    ThreadCrashState& S = CurrentThreadState();
    // With this flag set the hook must leave the state alone; otherwise a throw during reporting
    // would overwrite the trace of the error being reported.
    S.Reporting = true;
    try {
        CallThrower();
    } catch (const Exception&) {
    }
    EXPECT_EQ(S.Frame, 0u);
    EXPECT_STREQ(S.StackTrace, "no");
    EXPECT_STREQ(S.RawDump, "no");
}

TEST(DescribeException, GivesMessageAndDemangledClassName)
{
    struct TCase {
        std::exception_ptr Error;
        std::string Message;
        std::string ClassName;
    };
    // An object that is not a std::exception, such as 42, has no message, so its type goes into
    // the class text. The null pointer stands for a terminate call with no exception in flight.
    const TCase Cases[] = {
        {std::make_exception_ptr(Exception("Wrong index")), "Wrong index", "Exception"},
        {std::make_exception_ptr(std::out_of_range("vector")), "vector", "std::out_of_range"},
        {std::make_exception_ptr(42), "", "Exception object int is not of class Exception."},
        {nullptr, "std::terminate without an exception", "terminate"},
    };
    for (const TCase& C : Cases) {
        const TExceptionDescription D = DescribeException(C.Error);
        EXPECT_EQ(D.Message, C.Message);
        EXPECT_EQ(D.ClassName, C.ClassName);
    }
    EXPECT_EQ(DescribeFault(EXCEPTION_ACCESS_VIOLATION).ClassName, "EXCEPTION_ACCESS_VIOLATION");
    // A fault code without a name of its own is shown as eight hex digits.
    EXPECT_EQ(DescribeFault(0xE0001234).Message, "Hardware exception E0001234");
}

TEST(RegistersText, TakesEachRegisterFromTheContext)
{
    // Eight different values, so two registers swapped in the text would show.
    CONTEXT C{};
    C.Eax = 1;
    C.Ebx = 2;
    C.Ecx = 3;
    C.Edx = 4;
    C.Esi = 5;
    C.Edi = 6;
    C.Ebp = 7;
    C.Esp = 8;
    EXPECT_EQ(RegistersText(C),
              "EAX=00000001 EBX=00000002 ECX=00000003 EDX=00000004 ESI=00000005 EDI=00000006 EBP=00000007 ESP=00000008");
}

TEST(RawStackDump, DumpsACopiedStackUpToItsTop)
{
    uint8_t Bytes[100];
    for (size_t I = 0; I < sizeof(Bytes); ++I)
        Bytes[I] = static_cast<uint8_t>(I);
    // The view pairs an address range with the bytes copied from it. A pointer four above Low must
    // start the dump at Copy[4], hence the 04 below; the made-up address itself is not to be read.
    TStackView View;
    View.Low = 0x00120000;
    // High is one past the last byte, so 100 - 4 = 96 bytes are left to dump.
    View.High = View.Low + sizeof(Bytes);
    View.Copy = Bytes;
    ThreadCrashState& S = CurrentThreadState();
    InitThreadState(-1);
    S.SavedStackPointer = View.Low + 4;
    RawStackDump(View);
    const std::vector<std::string> Lines = SplitCrLf(S.RawDump);
    ASSERT_EQ(Lines.size(), 7u);  // 96 bytes: six full lines, then nothing
    EXPECT_EQ(Lines[0], "04 05 06 07 08 09 0A 0B - 0C 0D 0E 0F 10 11 12 13");
    EXPECT_EQ(Lines[6], "");
    S.SavedStackPointer = View.Low - 16;  // outside the copy: nothing readable
    RawStackDump(View);
    EXPECT_STREQ(S.RawDump, "\r\nError");
    InitThreadState(-1);
}

TEST(RawStackDump, ReadsTheLiveStackInPlace)
{
    // Volatile, because the bytes are read back only through their address and the writes could
    // otherwise be dropped.
    volatile uint8_t Marker[32];
    for (size_t I = 0; I < sizeof(Marker); ++I)
        Marker[I] = static_cast<uint8_t>(0xF0 + I);
    ThreadCrashState& S = CurrentThreadState();
    InitThreadState(-1);
    S.SavedStackPointer = Addr(const_cast<uint8_t*>(Marker));
    RawStackDump(LiveStack(GetThreadStackBase()));
    const std::vector<std::string> Lines = SplitCrLf(S.RawDump);
    // The full 20 lines need 320 bytes between Marker and the stack's base, far more than Marker
    // itself holds.
    ASSERT_EQ(Lines.size(), 21u);
    EXPECT_EQ(Lines[0], "F0 F1 F2 F3 F4 F5 F6 F7 - F8 F9 FA FB FC FD FE FF");
    InitThreadState(-1);
}

// Shared by the test and the spinning thread: the test sets the flag to end the loop and reads the
// count to see that the thread runs.
std::atomic<bool> SpinStop{false};
std::atomic<uint32_t> SpinCount{0};

CRASH_FN void SpinTick() { SpinCount.fetch_add(1); }

// Not a leaf, so that it has a frame of its own whether the thread stops in
// it or in SpinTick.
CRASH_FN void SpinInKnownFrame()
{
    while (!SpinStop.load())
        SpinTick();
}

CRASH_FN DWORD WINAPI SpinThread(LPVOID)
{
    SpinInKnownFrame();
    // As in CallThrower, this keeps the call above from being a tail jump, so the return address
    // into SpinThread stays on the stack.
    Sink = Sink + 1;
    return 0;
}

TEST(CaptureThread, CopiesRegistersAndStackAndResumesTheThread)
{
    SpinStop = false;
    SpinCount = 0;
    HANDLE T = CreateThread(nullptr, 64 * 1024, SpinThread, nullptr, 0, nullptr);
    ASSERT_NE(T, nullptr);
    // Once a tick is counted, the thread has left its start-up code and is inside the loop, where
    // the checks on Eip expect it.
    while (SpinCount.load() == 0)
        Sleep(1);
    CONTEXT Context;
    // Static, so that 256 KiB do not go on the test's own stack.
    static uint8_t Buffer[256 * 1024];
    const TStackView View = CaptureThread(T, Context, Buffer, sizeof(Buffer));
    // The thread may stop in either function and the linker may place them in either order, so the
    // range runs from the lower entry to 64 bytes past the higher one.
    EXPECT_GE(Context.Eip, std::min(FnAddr(SpinTick), FnAddr(SpinInKnownFrame)));
    EXPECT_LT(Context.Eip, std::max(FnAddr(SpinTick), FnAddr(SpinInKnownFrame)) + 64);
    // The copy begins at the stopped thread's stack pointer; nothing below it is in use.
    EXPECT_EQ(View.Low, Context.Esp);
    EXPECT_GT(View.High, View.Low);
    EXPECT_EQ(View.Copy, Buffer);
    // The walk over the copy finds the call of SpinInKnownFrame in SpinThread.
    const std::vector<std::string> Lines = SplitCrLf(GetStackTraceLines(Context, View));
    ASSERT_GE(Lines.size(), 2u);
    // This text has no leading CR LF, unlike the hook's trace, so the first address is element 0.
    const uint32_t First = static_cast<uint32_t>(std::stoul(Lines[0], nullptr, 16));
    EXPECT_GT(First, FnAddr(SpinThread));
    EXPECT_LT(First, FnAddr(SpinThread) + 64);
    // The thread runs on.
    const uint32_t Before = SpinCount.load();
    // Gives up after about two seconds, so a thread left suspended fails the check below instead
    // of hanging the test.
    for (int Waited = 0; SpinCount.load() == Before && Waited < 2000; Waited += 5)
        Sleep(5);
    EXPECT_GT(SpinCount.load(), Before);
    // Must come before the wait, or the loop never ends and the wait runs into its timeout.
    SpinStop = true;
    EXPECT_EQ(WaitForSingleObject(T, 5000), WAIT_OBJECT_0);
    CloseHandle(T);
}

// The data folder and the program key are cleaned before and after each case;
// each case logs into a new event log.
class ReportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder = AppDataFolder() + "\\Vantolux";
        // Folder must be set first, since this removes it; what an interrupted earlier run left
        // behind goes too.
        Clean();
        LogWriter.store(new TLogWriter);  // the previous writer lives on, unused
        WriteLog("report test line");
        InitThreadState(-1);
        // Known texts in the thread's state, so the page's trace and register lines can be
        // compared exactly.
        SetStateText(CurrentThreadState().StackTrace, "\r\n00401000\r\n");
        SetStateText(CurrentThreadState().RegistersText, "EAX=00000001");
    }
    void TearDown() override
    {
        Clean();
        InitThreadState(-1);
    }
    void Clean()
    {
        DeleteProgramKey(HKEY_CURRENT_USER);
        RemoveTree(Folder);
        // A case may have pointed DataPath at another folder, and that must not carry over into
        // the next one.
        ForgetDataPathForTests();
    }
    std::string ReadAll(const std::string& Name)
    {
        HANDLE H = CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(H, INVALID_HANDLE_VALUE) << Name;
        std::string Text;
        char Buf[4096];
        DWORD Read = 0;
        // At the end of the file ReadFile succeeds with zero bytes, which ends the loop. After a
        // failed open the loop is skipped and the text stays empty.
        while (H != INVALID_HANDLE_VALUE && ReadFile(H, Buf, sizeof(Buf), &Read, nullptr) && Read > 0)
            Text.append(Buf, Read);
        if (H != INVALID_HANDLE_VALUE)
            CloseHandle(H);
        return Text;
    }
    // The hidden log field's value.
    static std::string LogField(const std::string& Page)
    {
        const std::string Start = "<input type=\"hidden\" name=\"log\" value=\"";
        const size_t From = Page.find(Start);
        // A missing field must differ from an empty one, because an empty value is what the second
        // report expects.
        if (From == std::string::npos)
            return "<no field>";
        const size_t End = Page.find('"', From + Start.size());
        return Page.substr(From + Start.size(), End - From - Start.size());
    }
    std::string Folder;
};

TEST_F(ReportFile, WritesThePageIntoTheDataFolder)
{
    SetText(HKEY_CURRENT_USER, "count", "1");
    ASSERT_TRUE(WriteBugReport("Can't read <a&b>", "Exception", 0x0040ABCD, ProgramBodyErrorFlag, "Show"));
    EXPECT_EQ(ReportFileName, Folder + "\\BugReport.html");
    const std::string Page = ReadAll(ReportFileName);
    const std::vector<std::string> Lines = SplitCrLf(Page);
    ASSERT_GT(Lines.size(), 30u);
    EXPECT_EQ(Lines[6], "Exception: Can't read &lt;a&amp;b&gt;");
    EXPECT_EQ(Lines[8], "Exception address: 0040ABCD");
    // The flags argument is printed in decimal.
    EXPECT_EQ(Lines[9], "App mode: 32");
    EXPECT_EQ(Lines[10], "App version: 3.0.1.0");
    // Only the caption is compared, since the rest depends on the machine.
    EXPECT_EQ(Lines[12].rfind("Processor: ", 0), 0u);
    EXPECT_EQ(Lines[14], "Errstat: 0071");  // one run, this error counted in
    EXPECT_EQ(Lines[16], "Resolution: ");
    EXPECT_EQ(Lines[17], "Show");
    EXPECT_EQ(Lines[20], "EAX=00000001");
    // The stored trace starts with CR LF, so the caption stands alone and the first address
    // follows on the next line.
    EXPECT_EQ(Lines[22], "StackTrace: ");
    EXPECT_EQ(Lines[23], "00401000");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "ser"), "039");
    const std::vector<std::string> Log = InflateExport(LogField(Page));
    ASSERT_GE(Log.size(), 3u);
    EXPECT_EQ(LineText(Log[1]), "report test line");
    EXPECT_EQ(LineText(Log.back()).rfind("Compressed ", 0), 0u);

    // A second report beside the first; the log was exported once.
    ASSERT_TRUE(WriteBugReport("second", "Exception", 1, 0, ""));
    EXPECT_NE(ReportFileName, Folder + "\\BugReport.html");
    EXPECT_EQ(ReportFileName.rfind(Folder + "\\BugReport", 0), 0u);
    EXPECT_TRUE(IsFile(Folder + "\\BugReport.html"));
    EXPECT_EQ(LogField(ReadAll(ReportFileName)), "");
}

TEST_F(ReportFile, ASecondAttemptAfterAFailedCreateStillCarriesTheLog)
{
    RecordedNotices Notices;
    // The first attempt fails here and the report goes to the usual folder instead. The failure
    // must not use up the log's single export.
    DataPath = "C:\\vantolux-missing\\deeper";  // its parent does not exist
    ASSERT_TRUE(WriteBugReport("m", "Exception", 1, 0, ""));
    EXPECT_EQ(ReportFileName, Folder + "\\BugReport.html");
    EXPECT_EQ(RecordedNotices::Calls,
              (std::vector<std::string>{"page:100",
                                        "box:Failed to create bugreport file \"C:\\vantolux-missing\\deeper\\BugReport.html\""}));
    const std::vector<std::string> Log = InflateExport(LogField(ReadAll(ReportFileName)));
    ASSERT_GE(Log.size(), 2u);
    EXPECT_EQ(LineText(Log[1]), "report test line");
}

TEST_F(ReportFile, AnUnusableDataFolderFallsBackToAppData)
{
    const std::string Fallback = AppDataFolder() + "\\Vantolux";
    {
        RecordedNotices Notices;
        // An empty path falls back silently, a throwing lookup falls back with one notice, and a
        // usable path comes back unchanged.
        EXPECT_EQ(ReportFolderFrom([] { return std::string(); }), Fallback);
        EXPECT_TRUE(RecordedNotices::Calls.empty());
        EXPECT_EQ(ReportFolderFrom([]() -> std::string { throw Exception("no data path"); }), Fallback);
        EXPECT_EQ(RecordedNotices::Calls, std::vector<std::string>{"page:120"});
        EXPECT_EQ(ReportFolderFrom([] { return std::string("C:\\data"); }), "C:\\data");
    }
}

TEST_F(ReportFile, ErrstatCountsThisErrorAndThePreviousOnes)
{
    SetText(HKEY_CURRENT_USER, "count", "10");
    SetText(HKEY_CURRENT_USER, "er", "1");
    SetText(HKEY_CURRENT_USER, "prever", "2");
    // The number after the comma is one more than the stored "prever": 2 gives 3.
    EXPECT_EQ(ErrstatText(), "0052, 3");
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "ser"), "02A");
}

TEST(BugReportSetup, RunsOnce)
{
    // Outside the try block, so an error from this first call fails the case. No other case in the
    // same process may have run the setup before.
    BugReportSetup();
    try {
        BugReportSetup();
        ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
        EXPECT_STREQ(E.what(), "BugReportSetup_done");
    }
    // The setup's raise capture goes off again, so throws in later cases are not recorded.
    SetRaiseCaptureForTests(false);
}

}  // namespace
