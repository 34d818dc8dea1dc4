#include "services/ThreadState.h"

namespace {
// Constant-initialised, so a thread's copy exists without running any code.
thread_local ThreadCrashState State;
}  // namespace

ThreadCrashState& CurrentThreadState() noexcept { return State; }

void InitThreadState(int32_t Slot) noexcept
{
    ThreadCrashState& S = State;
    S.Slot = Slot;
    S.RegistersText[0] = '\0';
    SetStateText(S.StackTrace, NothingCaptured);
    S.SavedStackPointer = 0;
    SetStateText(S.RawDump, NothingCaptured);
    S.Frame = 0;
    S.Context.Esp = 0;
}

int32_t CurrentThreadSlot() noexcept { return State.Slot; }
