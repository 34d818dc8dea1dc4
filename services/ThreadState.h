// The per-thread state every thread carries: its watchdog slot and what the
// crash hooks captured about its last failure. Each thread has its own copy.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The texts are fixed-size, NUL-terminated buffers, so that a crash hook can
// fill them without allocating.
struct ThreadCrashState {
    // "EAX=XXXXXXXX" and seven more registers, separated by spaces.
    static constexpr size_t RegistersCapacity = 128;
    // A line trace: one address of 8 digits and CR LF per call; longer traces are cut.
    static constexpr size_t StackTraceCapacity = 8192;
    // At most 20 lines of 49 characters and CR LF, then CR LF "Error".
    static constexpr size_t RawDumpCapacity = 1040;

    int32_t Slot = -1;  // the watchdog slot, -1 when the thread has none
    char RegistersText[RegistersCapacity] = {};
    EXCEPTION_RECORD ExceptionRecord = {};  // the last hardware fault seen in this thread
    CONTEXT Context = {};                   // the registers of that fault
    char StackTrace[StackTraceCapacity] = {};
    uint32_t SavedStackPointer = 0;  // where the raw dump starts; 0: the current stack pointer
    char RawDump[RawDumpCapacity] = {};
    uint32_t Frame = 0;      // the first return address recorded for the last raise
    bool Reporting = false;  // this thread is writing a crash report
};

// The trace and dump text of a thread whose state InitThreadState reset.
inline constexpr const char* NothingCaptured = "no";

// The calling thread's state; every field is zero or empty (Slot -1) until
// the thread changes it.
ThreadCrashState& CurrentThreadState() noexcept;

// Gives the calling thread its watchdog slot (a render thread's screen index,
// -1 for any other thread) and resets what the crash hooks captured.
void InitThreadState(int32_t Slot) noexcept;
// The calling thread's slot, -1 when it has none.
int32_t CurrentThreadSlot() noexcept;

// Copies Text into a state buffer, cut to fit; never allocates.
template <size_t N>
void SetStateText(char (&Dest)[N], const char* Text) noexcept
{
    size_t I = 0;
    for (; I + 1 < N && Text[I]; ++I)
        Dest[I] = Text[I];
    Dest[I] = '\0';
}
