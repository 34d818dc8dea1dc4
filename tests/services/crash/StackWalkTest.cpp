/*
 * Checks the stack walker by building chains of frames whose return addresses are known and
 * comparing the printed call sites with them. Real chains are functions that cannot be inlined:
 * each stores its return address, and the innermost one takes the trace. Synthetic chains are word
 * pairs in a vector, walked through a view that places them at a made-up base address. The fixture
 * calls InitModuleInfo before each of its tests and resets the capture globals that the tests
 * share. The remaining tests cover finding a call's length from its bytes, checking a PE header
 * and reading the stack registers.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "services/Errors.h"
#include "services/WinHandles.h"
#include "services/crash/StackWalk.h"

// A known chain of calls: Outer -> Middle -> Inner, each recording the
// address it returns to, so that the walk's call sites can be checked exactly.
#define WALK_FN __attribute__((noinline, noclone))

namespace {

// Each function of a chain changes this after its call. The volatile write keeps the call from
// becoming a tail call, which would drop the caller's frame and return address from the stack.
volatile int Sink = 0;
uint32_t ReturnInto[4];   // [0] into Middle, [1] into Outer, [2] into the caller of Outer
std::string Captured;
bool CaptureShort = false;

// The narrowing loses nothing only because the tests are built for 32-bit x86, as their use of
// Context.Esp requires.
uint32_t Addr(const void* P) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(P)); }

template <typename F>
uint32_t FnAddr(F* Fn)
{
    return Addr(reinterpret_cast<const void*>(Fn));
}

// The text after the last separator is kept as a part even when it is empty: "A\r\nB\r\n" gives
// "A", "B" and "". Tests that count parts have to allow for that extra one.
std::vector<std::string> Split(const std::string& Text, const std::string& Sep)
{
    std::vector<std::string> Parts;
    size_t From = 0;
    for (size_t At; (At = Text.find(Sep, From)) != std::string::npos; From = At + Sep.size())
        Parts.push_back(Text.substr(From, At - From));
    Parts.push_back(Text.substr(From));
    return Parts;
}

uint32_t Hex(const std::string& S) { return static_cast<uint32_t>(std::stoul(S, nullptr, 16)); }

std::string Hex8(uint32_t V)
{
    // Eight digits and the terminating zero.
    char Buf[9];
    std::snprintf(Buf, sizeof(Buf), "%08X", V);
    return Buf;
}

// The walk starts at Inner's own frame, whose return address lies in Middle. The first address
// printed is therefore the call in Middle, not a place in Inner.
WALK_FN void Inner()
{
    ReturnInto[0] = Addr(__builtin_return_address(0));
    const uint32_t Frame = GetCurrentFramePointer();
    Captured = CaptureShort ? GetStackTraceShort(Frame) : GetStackTraceLines(Frame);
    Sink = Sink + 1;
}

WALK_FN void Middle()
{
    ReturnInto[1] = Addr(__builtin_return_address(0));
    Inner();
    Sink = Sink + 1;
}

WALK_FN void Outer()
{
    ReturnInto[2] = Addr(__builtin_return_address(0));
    Middle();
    Sink = Sink + 1;
}

// Deep recursion: every frame but the outermost returns into the same call.
uint32_t RecursionReturn = 0;

// Recurse(30) puts 31 frames on the stack. The 30 inner ones return to the call below, the
// outermost returns to the test. The write to Sink after the call also keeps the recursion from
// being turned into a loop with a single frame.
WALK_FN void Recurse(int Depth)
{
    if (Depth == 0) {
        RecursionReturn = Addr(__builtin_return_address(0));
        const uint32_t Frame = GetCurrentFramePointer();
        Captured = CaptureShort ? GetStackTraceShort(Frame) : GetStackTraceLines(Frame);
    } else
        Recurse(Depth - 1);
    Sink = Sink + 1;
}

// Frame 0 starts at the walking function's own frame.
WALK_FN void TraceFromOwnFrame()
{
    // Here the slot holds an address in the test body. It belongs to the second printed line,
    // because the first is the call to GetStackTraceLines itself.
    ReturnInto[0] = Addr(__builtin_return_address(0));
    Captured = GetStackTraceLines(0);
    Sink = Sink + 1;
}

class StackWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs again for each test of the fixture, while one test expects the last table index to
        // be 0. With the whole suite in one process, a repeated call must therefore not append
        // entries.
        InitModuleInfo();
        Captured.clear();
        CaptureShort = false;
    }
};

TEST_F(StackWalk, LineFormListsTheCallSitesOfAKnownChainFromTheInnermostOutwards)
{
    Outer();
    // Three lines of eight digits and a line break make 30 characters. This guards the substr
    // below, whose start would wrap round on an empty text, and the use of Lines[0] to Lines[2].
    ASSERT_GE(Captured.size(), 30u) << Captured;
    ASSERT_EQ(Captured.substr(Captured.size() - 2), "\r\n");
    // The final line break is taken off first, or Split would add an empty part that fails the
    // eight-digit match.
    const std::vector<std::string> Lines = Split(Captured.substr(0, Captured.size() - 2), "\r\n");
    for (const std::string& Line : Lines) {
        ASSERT_TRUE(std::regex_match(Line, std::regex("[0-9A-F]{8}"))) << Line;
        EXPECT_TRUE(IsCodeAddress(Hex(Line))) << Line;
    }
    // Direct calls: the call instruction is 5 bytes before the return address.
    EXPECT_EQ(Hex(Lines[0]), ReturnInto[0] - 5);
    EXPECT_EQ(Hex(Lines[1]), ReturnInto[1] - 5);
    EXPECT_EQ(Hex(Lines[2]), ReturnInto[2] - 5);
    // ... and those calls lie inside the calling functions.
    EXPECT_GT(Hex(Lines[0]), FnAddr(&Middle));
    // 64 bytes is a generous limit for so small a function. The lower bound is strict because the
    // code that stores the return address comes before the call.
    EXPECT_LT(Hex(Lines[0]), FnAddr(&Middle) + 64);
    EXPECT_GT(Hex(Lines[1]), FnAddr(&Outer));
    EXPECT_LT(Hex(Lines[1]), FnAddr(&Outer) + 64);
}

TEST_F(StackWalk, ShortFormOfTheSameChainIsACommaListCutAtTwelveAddresses)
{
    CaptureShort = true;
    Outer();
    // Two shapes are accepted, since the number of frames above Outer depends on the test runner:
    // exactly twelve addresses with an optional ",0", or one to twelve addresses with nothing
    // after them.
    ASSERT_TRUE(std::regex_match(Captured, std::regex("([0-9A-F]{8},){11}[0-9A-F]{8}(,0)?|([0-9A-F]{8},){0,11}[0-9A-F]{8}")))
        << Captured;
    const std::vector<std::string> Parts = Split(Captured, ",");
    EXPECT_EQ(Hex(Parts[0]), ReturnInto[0] - 5);
    EXPECT_EQ(Hex(Parts[1]), ReturnInto[1] - 5);
    EXPECT_EQ(Hex(Parts[2]), ReturnInto[2] - 5);
}

TEST_F(StackWalk, DeepStackShortFormHasTwelveAddressesAndAFinalZero)
{
    CaptureShort = true;
    Recurse(30);
    const std::string Call = Hex8(RecursionReturn - 5);
    std::string Expected;
    for (int I = 0; I < 12; ++I)
        Expected += Call + ",";
    Expected += "0";
    EXPECT_EQ(Captured, Expected);
    // Twelve times eight digits and a comma, plus the zero: 12 * 9 + 1 = 109.
    EXPECT_EQ(Captured.size(), 109u);

    CaptureShort = false;
    Recurse(30);
    const std::vector<std::string> Lines = Split(Captured, "\r\n");
    // The 30 recursive calls, the call in this test and the empty part after the last line break
    // make at least 32 parts.
    ASSERT_GT(Lines.size(), 31u);
    for (int I = 0; I < 30; ++I)
        EXPECT_EQ(Lines[I], Call) << I;
}

TEST_F(StackWalk, FrameZeroStartsAtTheWalkingFunctionsOwnFrame)
{
    TraceFromOwnFrame();
    const std::vector<std::string> Lines = Split(Captured, "\r\n");
    // At least two addresses and the empty part after the last line break.
    ASSERT_GE(Lines.size(), 3u) << Captured;
    // The first call is the one inside TraceFromOwnFrame, the next its caller's.
    EXPECT_GT(Hex(Lines[0]), FnAddr(&TraceFromOwnFrame));
    EXPECT_LT(Hex(Lines[0]), FnAddr(&TraceFromOwnFrame) + 64);
    EXPECT_EQ(Hex(Lines[1]), ReturnInto[0] - 5);
}

// A thread whose only frames in the program's code are its entry and two calls.
struct ShallowResult {
    std::string Short;
    std::string Lines;
    // [0] into ShallowMiddle, [1] into ShallowOuter, [2] into ShallowThread. The thread fills
    // them, and the test reads them only after it has waited for the thread to end.
    uint32_t Returns[3];
};

WALK_FN void ShallowInner(ShallowResult* R)
{
    R->Returns[0] = Addr(__builtin_return_address(0));
    const uint32_t Frame = GetCurrentFramePointer();
    R->Short = GetStackTraceShort(Frame);
    R->Lines = GetStackTraceLines(Frame);
    Sink = Sink + 1;
}

WALK_FN void ShallowMiddle(ShallowResult* R)
{
    R->Returns[1] = Addr(__builtin_return_address(0));
    ShallowInner(R);
    Sink = Sink + 1;
}

WALK_FN void ShallowOuter(ShallowResult* R)
{
    R->Returns[2] = Addr(__builtin_return_address(0));
    ShallowMiddle(R);
    Sink = Sink + 1;
}

DWORD WINAPI ShallowThread(LPVOID Param)
{
    // An exception that left a thread's entry function would end the whole test program. Caught
    // here, it shows up as an empty text in the test's comparisons instead.
    try {
        ShallowOuter(static_cast<ShallowResult*>(Param));
    } catch (...) {
    }
    return 0;
}

TEST_F(StackWalk, ShallowStackGivesItsThreeAddressesAndSkipsTheSystemsFrames)
{
    ShallowResult R;
    UniqueHandle Thread(CreateThread(nullptr, 64 * 1024, ShallowThread, &R, 0, nullptr));
    ASSERT_TRUE(Thread.Valid());
    ASSERT_EQ(WaitForSingleObject(Thread.Get(), 10000), WAIT_OBJECT_0);
    const std::string A = Hex8(R.Returns[0] - 5);
    const std::string B = Hex8(R.Returns[1] - 5);
    const std::string C = Hex8(R.Returns[2] - 5);
    // ShallowThread itself returns into system code, which is not printed, so three addresses are
    // the whole trace. No ",0" follows because nothing was cut.
    EXPECT_EQ(R.Short, A + "," + B + "," + C);
    EXPECT_EQ(R.Lines, A + "\r\n" + B + "\r\n" + C + "\r\n");
}

// A thread that spins inside a known chain until it is told to stop.
struct SpinState {
    // Ready tells the test that the other fields are filled; Stop lets the thread leave its loop.
    volatile LONG Ready = 0;
    volatile LONG Stop = 0;
    uint32_t StackBase = 0;
    uint32_t Returns[2];
};

WALK_FN void SpinInner(SpinState* S)
{
    S->Returns[0] = Addr(__builtin_return_address(0));
    S->StackBase = GetThreadStackBase();
    // Set last, so that StackBase and both return addresses are in place before the test sees
    // Ready.
    InterlockedExchange(&S->Ready, 1);
    // The loop calls nothing, so wherever in it the thread is suspended, its frame pointer is that
    // of this function and the chain above stays unchanged.
    while (S->Stop == 0)
        __asm__ volatile("pause");
    Sink = Sink + 1;
}

WALK_FN void SpinOuter(SpinState* S)
{
    S->Returns[1] = Addr(__builtin_return_address(0));
    SpinInner(S);
    Sink = Sink + 1;
}

DWORD WINAPI SpinThread(LPVOID Param)
{
    SpinOuter(static_cast<SpinState*>(Param));
    return 0;
}

TEST_F(StackWalk, AnotherThreadIsWalkedFromItsSavedContextAndACopyOfItsStack)
{
    SpinState S;
    UniqueHandle Thread(CreateThread(nullptr, 64 * 1024, SpinThread, &S, 0, nullptr));
    ASSERT_TRUE(Thread.Valid());
    while (S.Ready == 0)
        Sleep(1);

    static uint8_t Copy[64 * 1024];
    // The thread stays suspended until both its registers and its stack have been copied, because
    // the two must belong to the same moment.
    ASSERT_NE(SuspendThread(Thread.Get()), DWORD(-1));
    CONTEXT Context = {};
    // GetThreadContext fills only the register groups named here. The control group brings Esp and
    // Ebp, so the flags must be set before the call.
    Context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    // The result is only stored here and asserted after the thread has ended. An assertion that
    // returned at this point would leave the thread suspended, still holding a pointer to S on
    // this test's stack.
    const BOOL GotContext = GetThreadContext(Thread.Get(), &Context);
    const uint32_t Top = StackTopOf(Context.Esp);
    const TStackView View = CopyThreadStack(Context.Esp, Top, Copy, sizeof(Copy));
    ResumeThread(Thread.Get());
    InterlockedExchange(&S.Stop, 1);
    ASSERT_EQ(WaitForSingleObject(Thread.Get(), 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GotContext);

    EXPECT_EQ(Top, S.StackBase) << "another thread's stack top is found from its stack pointer";
    // The thread and its stack are gone: the walk reads only the copy.
    EXPECT_EQ(View.Low, Context.Esp);
    EXPECT_EQ(View.High, S.StackBase);
    const std::string A = Hex8(S.Returns[0] - 5);
    const std::string B = Hex8(S.Returns[1] - 5);
    // The thread was stopped inside SpinInner, yet the trace begins with the call in SpinOuter:
    // the walk prints call sites taken from return addresses, not the current instruction.
    EXPECT_EQ(GetStackTraceLines(Context, View), A + "\r\n" + B + "\r\n");
    EXPECT_EQ(GetStackTraceShort(Context, View), A + "," + B);
}

TEST_F(StackWalk, CopyThreadStackKeepsToItsBufferAndToReadableMemory)
{
    uint8_t Small[64];
    volatile uint32_t Marker[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    const uint32_t Esp = Addr(const_cast<uint32_t*>(Marker));
    TStackView V = CopyThreadStack(Esp, GetThreadStackBase(), Small, sizeof(Small));
    EXPECT_EQ(V.Low, Esp);
    // The range up to the stack base is longer than the buffer, so the copy stops after the
    // buffer's 64 bytes and High follows the copy, not the requested top.
    EXPECT_EQ(V.High, Esp + 64);
    EXPECT_EQ(std::memcmp(Small, const_cast<uint32_t*>(Marker), 16), 0);
    uint32_t W;
    // A read of 4 bytes at offset 60 ends exactly at High; at offset 61 it would pass the end by
    // one byte.
    EXPECT_TRUE(ReadStack(V, Esp + 60, &W, 4));
    EXPECT_FALSE(ReadStack(V, Esp + 61, &W, 4));
    EXPECT_FALSE(ReadStack(V, Esp - 1, &W, 4));

    // Windows keeps the lowest 64 KB of the address space unmapped, so nothing can be read at this
    // address.
    V = CopyThreadStack(0x1000, 0x2000, Small, sizeof(Small));
    EXPECT_EQ(V.High, V.Low) << "unmapped memory copies nothing";
    V = CopyThreadStack(Esp, Esp, Small, sizeof(Small));
    EXPECT_EQ(V.High, V.Low);
}

// Synthetic stacks, laid out as word pairs (saved frame pointer, return
// address) at addresses that exist only in the copy.
class SyntheticStack : public StackWalk {
protected:
    static constexpr uint32_t Low = 0x00700000;
    // 256 words are 0x400 bytes, the default size of View. A larger view would reach past the
    // vector.
    std::vector<uint32_t> Words = std::vector<uint32_t>(256, 0);

    void SetUp() override
    {
        StackWalk::SetUp();
        CaptureShort = false;
        Outer();   // fills ReturnInto with real return addresses after calls
    }
    // At is an address in the made-up range and must be a multiple of 4. For example, Low + 0x10
    // fills Words[4] with the saved frame pointer and Words[5] with the return address.
    void Frame(uint32_t At, uint32_t Up, uint32_t Return)
    {
        Words[(At - Low) / 4] = Up;
        Words[(At - Low) / 4 + 1] = Return;
    }
    // The view points into Words without owning it, so Words must not be resized while a view is
    // in use.
    TStackView View(uint32_t Size = 0x400) const
    {
        TStackView V;
        V.Low = Low;
        V.High = Low + Size;
        V.Copy = reinterpret_cast<const uint8_t*>(Words.data());
        return V;
    }
    // A code address whose preceding bytes hold no call instruction.
    static uint32_t CodeAfterNoCall()
    {
        uint32_t Len;
        for (uint32_t A = FnAddr(&Middle); A < FnAddr(&Middle) + 4096; ++A)
            if (IsCodeAddress(A) && !CallInstructionLength(A, Len))
                return A;
        // ADD_FAILURE records the failure but does not return, so a value is still needed.
        ADD_FAILURE() << "no such address";
        return 0;
    }
    static uint32_t SystemCode()
    {
        return FnAddr(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep"));
    }
};

TEST_F(SyntheticStack, SystemFramesArePassedOverAndReturnsWithoutACallArePrintedAsTheyAre)
{
    const uint32_t NoCall = CodeAfterNoCall();
    ASSERT_FALSE(IsCodeAddress(SystemCode()));
    Frame(Low + 0x10, Low + 0x20, ReturnInto[0]);
    // A return address outside the program's code is not printed, but the walk goes on through its
    // saved frame pointer. The 0x12 two frames further up is treated the same way.
    Frame(Low + 0x20, Low + 0x30, SystemCode());
    // This address is in the program's code but follows no call, so there is no length to subtract
    // and it is printed unchanged.
    Frame(Low + 0x30, Low + 0x40, NoCall);
    Frame(Low + 0x40, Low + 0x80, 0x12);
    Frame(Low + 0x80, Low + 0x90, ReturnInto[1]);
    // The outermost frame's saved frame pointer leaves the stack: not printed.
    Frame(Low + 0x90, 0, ReturnInto[2]);
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), false),
              Hex8(ReturnInto[0] - 5) + "\r\n" + Hex8(NoCall) + "\r\n" + Hex8(ReturnInto[1] - 5) + "\r\n");
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), true),
              Hex8(ReturnInto[0] - 5) + "," + Hex8(NoCall) + "," + Hex8(ReturnInto[1] - 5));
}

TEST_F(SyntheticStack, ShortFormIsCutOnlyWhenMoreThanTwelveAddressesFollow)
{
    // Builds the given number of printable frames, 8 bytes apart, and one last frame whose saved
    // frame pointer of 0 ends the walk unprinted. The words are cleared first so that nothing of
    // an earlier chain remains.
    auto Chain = [this](int Frames) {
        std::fill(Words.begin(), Words.end(), 0);
        for (int I = 0; I < Frames; ++I)
            Frame(Low + 0x10 + 8 * I, Low + 0x18 + 8 * I, ReturnInto[I % 3]);
        Frame(Low + 0x10 + 8 * Frames, 0, ReturnInto[0]);
        return GetStackTrace(Low + 0x10, View(), true);
    };
    const std::string Twelve = Chain(12);
    // Twelve addresses and eleven commas: 12 * 8 + 11 = 107.
    EXPECT_EQ(Twelve.size(), 107u) << Twelve;
    EXPECT_NE(Twelve.back(), '0');
    const std::string Thirteen = Chain(13);
    EXPECT_EQ(Thirteen.size(), 109u) << Thirteen;
    EXPECT_EQ(Thirteen.substr(0, 107), Twelve);
    EXPECT_EQ(Thirteen.substr(107), ",0");
    // The return addresses repeat in the same order, so a longer chain has the same first twelve
    // and the same ending.
    EXPECT_EQ(Chain(40), Thirteen);
}

TEST_F(SyntheticStack, ChainsThatLoopFallOrLeaveTheStackEndTheWalk)
{
    const std::string First = Hex8(ReturnInto[0] - 5);
    // A loop between two frames.
    Frame(Low + 0x10, Low + 0x20, ReturnInto[0]);
    // The step from Low + 0x20 back to Low + 0x10 leads down the stack, so this second frame is
    // not printed and the walk ends after one address.
    Frame(Low + 0x20, Low + 0x10, ReturnInto[1]);
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), false), First + "\r\n");
    // A frame that points to itself.
    Frame(Low + 0x10, Low + 0x10, ReturnInto[0]);
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), false), "");
    // A saved frame pointer above the stack top.
    Frame(Low + 0x10, Low + 0x2000, ReturnInto[0]);
    // The view ends at Low + 0x400, so the saved pointer fails the range check and even the first
    // frame is left out.
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), true), "");
    // A start outside the stack: the empty walk.
    EXPECT_EQ(GetStackTrace(Low + 0x400, View(), false), "");
    EXPECT_EQ(GetStackTrace(Low + 0x400, View(), true), "");
}

TEST_F(SyntheticStack, AStackThatCannotBeReadGivesExc)
{
    // The frame's return address would lie past the end of the copy.
    Frame(Low + 0x10, Low + 0x3FC, ReturnInto[0]);
    // The word at 0x3FC is the last one in the view, and the return address would be at 0x400. The
    // failed read replaces the whole trace: the first frame's address is not printed either.
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), false), "exc");
    EXPECT_EQ(GetStackTrace(Low + 0x10, View(), true), "exc");
    // The same stack makes StackTraceText throw, where GetStackTrace gives the text "exc".
    EXPECT_THROW(StackTraceText(Low + 0x10, View(), false), Exception);
    // In place: a frame in unmapped memory.
    EXPECT_EQ(GetStackTrace(0x1000, LiveStack(0x2000), false), "exc");
}

struct CallBytes {
    std::vector<uint8_t> Before;   // the bytes just before the return address
    bool Found;
    // Compared only when Found is true.
    uint32_t Len;
};

TEST(CallInstruction, LengthIsFoundFromTheBytesBeforeTheReturnAddress)
{
    // After the byte 0xFF, the middle three bits of the next byte choose the operation: 0xD0 is 11
    // 010 000, where 2 means call, and 0xE0 is 11 100 000, where 4 means jmp. The first byte alone
    // is therefore not enough.
    const CallBytes Cases[] = {
        {{0xE8, 1, 2, 3, 4}, true, 5},                          // call rel32
        {{0xFF, 0xD0}, true, 2},                                // call eax
        {{0xFF, 0x55, 0x08}, true, 3},                          // call [ebp+8]
        {{0xFF, 0x54, 0x24, 0x08}, true, 4},                    // call [esp+8]
        {{0xFF, 0x15, 0x10, 0x20, 0x40, 0x00}, true, 6},        // call [abs32]
        {{0xFF, 0x14, 0x85, 0x10, 0x20, 0x40, 0x00}, true, 7},  // call [abs32+eax*4]
        {{0xE8, 0xFF, 0xD0, 0x00, 0x00}, true, 5},              // the direct call is tried first
        {{0xFF, 0xE0}, false, 0},                               // jmp eax
        {{0xFF, 0x25, 0x10, 0x20, 0x40, 0x00}, false, 0},       // jmp [abs32]
        {{0xE8, 1, 2, 3, 4, 0x90}, false, 0},                   // a call, but not just before
        {{0x90, 0x90, 0xC3}, false, 0},
    };
    int Index = 0;
    for (const CallBytes& C : Cases) {
        SCOPED_TRACE(Index++);
        uint8_t Before[8] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
        // The end of the buffer stands for the return address, so each case is aligned to it: a
        // 2-byte call fills Before[6] and Before[7], and the bytes ahead of it stay 0x90.
        std::memcpy(Before + 8 - C.Before.size(), C.Before.data(), C.Before.size());
        uint32_t Len = 0;
        EXPECT_EQ(CallLengthFromBytes(Before, Len), C.Found);
        if (C.Found) {
            EXPECT_EQ(Len, C.Len);
        }
    }
}

TEST_F(StackWalk, CallInstructionLengthNeedsAReturnAddressInTheProgramsCode)
{
    Outer();
    uint32_t Len = 0;
    EXPECT_TRUE(CallInstructionLength(ReturnInto[0], Len));
    EXPECT_EQ(Len, 5u);
    EXPECT_FALSE(CallInstructionLength(8, Len));
    EXPECT_FALSE(CallInstructionLength(0x12, Len));
    const uint32_t System = FnAddr(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep"));
    // Sixteen bytes into the function, so that the bytes before the address belong to the system
    // module too.
    EXPECT_FALSE(CallInstructionLength(System + 16, Len));
    // The bytes must start inside the code range too.
    EXPECT_FALSE(CallInstructionLength(ModuleTableEntry(0).CodeStart + 4, Len));
}

TEST_F(StackWalk, ModuleTableHoldsTheProgramsCodeRangeFromItsPeHeader)
{
    ASSERT_EQ(ModuleTableLastIndex(), 0);
    const TModuleInfo& M = ModuleTableEntry(0);
    EXPECT_STREQ(M.Name, "mainexe");
    const uint32_t Base = Addr(GetModuleHandleA(nullptr));
    EXPECT_GT(M.CodeStart, Base);
    EXPECT_GT(M.CodeEnd, M.CodeStart);
    EXPECT_TRUE(IsCodeAddress(FnAddr(&Middle)));
    EXPECT_TRUE(IsCodeAddress(M.CodeStart));
    // The range is half open: CodeStart belongs to it, CodeEnd does not.
    EXPECT_FALSE(IsCodeAddress(M.CodeEnd));
    EXPECT_FALSE(IsCodeAddress(M.CodeStart - 1));
    // A variable of the same program: the range covers the code, not the whole image.
    EXPECT_FALSE(IsCodeAddress(Addr(const_cast<int*>(&Sink))));
    EXPECT_FALSE(IsCodeAddress(FnAddr(GetProcAddress(GetModuleHandleA("kernel32.dll"), "Sleep"))));
}

TEST(PeImage, CheckPEImageFindsThePeHeaderOrNamesWhatIsWrong)
{
    const uint32_t Base = Addr(GetModuleHandleA(nullptr));
    const auto* Dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleA(nullptr));
    EXPECT_EQ(CheckPEImage(Base), Base + uint32_t(Dos->e_lfanew));

    // Starts as all zeros and is completed one step at a time, so that each check is reached in
    // turn. It is never resized, which keeps At valid.
    std::vector<uint8_t> Image(0x200, 0);
    const uint32_t At = Addr(Image.data());
    auto ExpectError = [At](const char* Text) {
        try {
            CheckPEImage(At);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), Text);
        }
    };
    ExpectError("Not a valid MZ-file!");
    Image[0] = 'M';
    Image[1] = 'Z';
    // The DOS header holds the offset of the PE header at 0x3C, low byte first. The other three
    // bytes are zero, so the offset is 0x80.
    Image[0x3C] = 0x80;
    ExpectError("Not a valid PE-file!");
    // The fourth byte is wrong here, so a check of the letters alone would not be enough.
    std::memcpy(&Image[0x80], "PE\0\1", 4);
    ExpectError("Not a valid PE-file!");
    std::memcpy(&Image[0x80], "PE\0\0", 4);
    EXPECT_EQ(CheckPEImage(At), At + 0x80);
}

WALK_FN void RegisterReads(uint32_t& Esp, uint32_t& Ebp, uint32_t& Own)
{
    Esp = GetCurrentStackPointer();
    Ebp = GetCurrentFramePointer();
    // The compiler's own value for this frame is the reference. It shows that
    // GetCurrentFramePointer gives its caller's frame and not one of its own.
    Own = Addr(__builtin_frame_address(0));
    Sink = Sink + 1;
}

TEST(Registers, StackAndFramePointersAreTheCallersAndTheStackBaseLiesAboveThem)
{
    uint32_t Esp = 0, Ebp = 0, Own = 0;
    RegisterReads(Esp, Ebp, Own);
    EXPECT_EQ(Ebp, Own);
    EXPECT_LT(Esp, Ebp);
    const uint32_t Base = GetThreadStackBase();
    EXPECT_GT(Base, Ebp);
    EXPECT_EQ(StackTopOf(Esp), Base);
    // No stack can be found from an unmapped address, and the result is then 0.
    EXPECT_EQ(StackTopOf(0x1000), 0u);
}

}  // namespace
