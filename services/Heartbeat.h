// The watchdog's heartbeat calls. Portable code calls them through this header;
// the Windows build implements them in the watchdog, the native build with no-ops.
#pragma once

#include <cstdint>

// Slot: a render thread's screen index; -1 (a thread without a slot) is ignored.
void WatchPing(int32_t Slot);
// Sleeps Ms milliseconds, then WatchPing(Slot).
void SleepBeat(uint32_t Ms, int32_t Slot);
// Brackets work that may run long: Slow allows 60 s, otherwise no limit.
void EnterWait(bool Slow, int32_t Slot);
void LeaveWait(bool Slow, int32_t Slot);

// EnterWait for the life of a block, LeaveWait however the block is left.
class TWatchWait {
public:
    TWatchWait(bool Slow, int32_t Slot) : IsSlow(Slow), WaitSlot(Slot) { EnterWait(IsSlow, WaitSlot); }
    ~TWatchWait() { LeaveWait(IsSlow, WaitSlot); }
    TWatchWait(const TWatchWait&) = delete;
    TWatchWait& operator=(const TWatchWait&) = delete;

private:
    bool IsSlow;
    int32_t WaitSlot;
};
