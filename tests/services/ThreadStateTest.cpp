/*
 * Tests the crash state that each thread owns. One thread marks its own state, then starts a
 * second one that records what it finds at first, dirties every field and calls InitThreadState.
 * The results travel back through a TSeen on the first thread's stack, which is read once the
 * second thread has ended.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "services/ThreadState.h"
#include "services/WinHandles.h"

namespace {

// The numbers start at values the test does not expect, such as Frame = 1 where 0 is wanted, so a
// field that was not filled in fails the comparison.
struct TSeen {
    int32_t FreshSlot = 0;
    bool FreshTextsEmpty = false;
    int32_t Slot = 0;
    std::string Registers, StackTrace, RawDump;
    uint32_t Frame = 1, SavedStackPointer = 1, Esp = 1;
    bool Reporting = false;
};

// Runs on a thread of its own: what a new thread finds, and what a reset leaves.
DWORD WINAPI InspectState(LPVOID Arg)
{
    TSeen& Seen = *static_cast<TSeen*>(Arg);
    // The reference is taken once and used on both sides of the reset, so the test also shows that
    // InitThreadState works on this same object.
    ThreadCrashState& S = CurrentThreadState();
    Seen.FreshSlot = CurrentThreadSlot();
    Seen.FreshTextsEmpty = !S.RegistersText[0] && !S.StackTrace[0] && !S.RawDump[0] && S.Frame == 0;
    SetStateText(S.RegistersText, "EAX=00000001");
    SetStateText(S.StackTrace, "failed1");
    S.Frame = 0xFFFFFFFE;
    S.SavedStackPointer = 0x12345678;
    S.Context.Esp = 0x1000;
    // Unlike the fields above, this flag must survive the reset.
    S.Reporting = true;
    InitThreadState(4);
    Seen.Slot = CurrentThreadSlot();
    Seen.Registers = S.RegistersText;
    Seen.StackTrace = S.StackTrace;
    Seen.RawDump = S.RawDump;
    Seen.Frame = S.Frame;
    Seen.SavedStackPointer = S.SavedStackPointer;
    Seen.Esp = S.Context.Esp;
    Seen.Reporting = S.Reporting;
    return 0;
}

TEST(ThreadState, EachThreadHasItsOwnStateAndInitResetsIt)
{
    InitThreadState(7);
    SetStateText(CurrentThreadState().StackTrace, "mine");

    TSeen Seen;
    UniqueHandle T(CreateThread(nullptr, 0x10000, InspectState, &Seen, 0, nullptr));
    ASSERT_TRUE(T);
    // Seen may be read only after the thread has ended; a timeout aborts the test here.
    ASSERT_EQ(WaitForSingleObject(T.Get(), 10000), WAIT_OBJECT_0);

    EXPECT_EQ(Seen.FreshSlot, -1);
    EXPECT_TRUE(Seen.FreshTextsEmpty);
    EXPECT_EQ(Seen.Slot, 4);
    EXPECT_EQ(Seen.Registers, "");
    // After a reset the two dump texts hold "no", while a thread that was never initialised has
    // them empty.
    EXPECT_EQ(Seen.StackTrace, "no");
    EXPECT_EQ(Seen.RawDump, "no");
    EXPECT_EQ(Seen.Frame, 0u);
    EXPECT_EQ(Seen.SavedStackPointer, 0u);
    EXPECT_EQ(Seen.Esp, 0u);
    EXPECT_TRUE(Seen.Reporting) << "a report in progress is never forgotten";

    EXPECT_EQ(CurrentThreadSlot(), 7);
    EXPECT_STREQ(CurrentThreadState().StackTrace, "mine");
    // Gives the slot back, since the state lasts as long as the thread and later tests on it may
    // expect -1.
    InitThreadState(-1);
    EXPECT_EQ(CurrentThreadSlot(), -1);
}

TEST(ThreadState, TextsAreCutToTheirBuffer)
{
    // Four bytes hold three characters and the terminator, so "abcdef" becomes "abc".
    char Small[4];
    SetStateText(Small, "abcdef");
    EXPECT_STREQ(Small, "abc");
    SetStateText(Small, "");
    EXPECT_STREQ(Small, "");

    ThreadCrashState& S = CurrentThreadState();
    const std::string Long(ThreadCrashState::StackTraceCapacity * 2, '7');
    SetStateText(S.StackTrace, Long.c_str());
    EXPECT_EQ(std::strlen(S.StackTrace), ThreadCrashState::StackTraceCapacity - 1);
}

}  // namespace
