// The table of thread names the event log stamps its lines with.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct TThreadInfo {
    uint32_t ThreadId = 0;
    std::string Name;
    int32_t Slot = -1;  // screen index of a render thread, -1 otherwise
};

// Appended to by the main thread only and read by every thread without a lock:
// an entry is complete before Count makes it visible, and is never changed.
class TMyThreads {
public:
    static constexpr int32_t Capacity = 20;

    void Add(uint32_t ThreadId, const std::string& Name) { AddEx(ThreadId, Name, -1); }
    // False when the table is full: the thread then logs as "Unknown".
    bool AddEx(uint32_t ThreadId, const std::string& Name, int32_t Slot);
    int32_t IndexOf(uint32_t ThreadId) const;
    std::string CurrentThreadName() const;
    int32_t Count() const { return Used.load(std::memory_order_acquire); }
    const TThreadInfo& Item(int32_t Index) const { return Entries[Index]; }

private:
    TThreadInfo Entries[Capacity];
    std::atomic<int32_t> Used{0};
};

// The process's thread table; null until the program body creates it.
extern std::atomic<TMyThreads*> Threads;
// Creates Threads (once) with the calling thread registered as Name.
void CreateThreadTable(const std::string& Name);

// The program's start time in whole seconds.
void SetStartTime();
uint32_t ElapsedSinceStart();
