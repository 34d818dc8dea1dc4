/*
 * Keeps an append-only table that maps thread ids to names, and a start time for measuring elapsed
 * seconds. CurrentThreadName looks up the id from PlatformThreadId, so a thread has to be
 * registered under that same id.
 */
#include "services/ThreadNames.h"

#include "services/Platform.h"

std::atomic<TMyThreads*> Threads{nullptr};

namespace {
std::atomic<bool> StartTimeSet{false};
std::atomic<uint32_t> StartTime{0};
}  // namespace

bool TMyThreads::AddEx(uint32_t ThreadId, const std::string& Name, int32_t Slot)
{
    const int32_t N = Used.load(std::memory_order_relaxed);
    if (N >= Capacity)
        return false;
    Entries[N].ThreadId = ThreadId;
    Entries[N].Name = Name;
    Entries[N].Slot = Slot;
    // The release store pairs with the acquire load in Count: a reader that sees N + 1 also sees
    // the entry filled above.
    Used.store(N + 1, std::memory_order_release);
    return true;
}

int32_t TMyThreads::IndexOf(uint32_t ThreadId) const
{
    const int32_t N = Count();
    for (int32_t I = 0; I < N; ++I)
        if (Entries[I].ThreadId == ThreadId)
            return I;
    return -1;
}

std::string TMyThreads::CurrentThreadName() const
{
    const int32_t I = IndexOf(PlatformThreadId());
    return I < 0 ? std::string("Unknown") : Entries[I].Name;
}

void CreateThreadTable(const std::string& Name)
{
    if (Threads.load())
        return;
    // The table lives until the process ends.
    TMyThreads* Table = new TMyThreads;
    Table->Add(PlatformThreadId(), Name);
    TMyThreads* Expected = nullptr;
    // If another thread installed a table first, that one stays.
    if (!Threads.compare_exchange_strong(Expected, Table))
        delete Table;
}

void SetStartTime()
{
    StartTime.store(PlatformTickCount() / 1000);
    StartTimeSet.store(true);
}

uint32_t ElapsedSinceStart()
{
    if (!StartTimeSet.load())
        SetStartTime();
    // Both times are cut to whole seconds before subtracting: a start at 1999 ms and a call at
    // 2000 ms give 1.
    return PlatformTickCount() / 1000 - StartTime.load();
}
