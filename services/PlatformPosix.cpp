// Platform services for the native (non-Windows) build.
#include "services/Platform.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// The cast is valid only because the PlatformLock constructor stores exactly this mutex type in
// Impl.
std::recursive_timed_mutex& Mutex(void* Impl) { return *static_cast<std::recursive_timed_mutex*>(Impl); }
}  // namespace

uint32_t PlatformTickCount()
{
    auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; differences hold
    // across the wrap only in unsigned arithmetic.
    return static_cast<uint32_t>(Ms);
}

bool PlatformPerformanceFrequency(uint64_t& Frequency)
{
    // Ten million ticks per second, matching the counter's division of nanoseconds by 100; change
    // both together.
    Frequency = 10000000;
    return true;
}

uint64_t PlatformPerformanceCounter()
{
    auto Ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    return static_cast<uint64_t>(Ns) / 100;
}

uint32_t PlatformThreadId()
{
    // Runs once per thread, at its first call, so ids follow the order of first calls, starting
    // from 1.
    static thread_local const uint32_t Id = [] {
        static std::atomic<uint32_t> Next{1};
        return Next.fetch_add(1);
    }();
    return Id;
}

void PlatformSleep(uint32_t Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

char PlatformDecimalSeparator() { return '.'; }

PlatformLock::PlatformLock() : Impl(new std::recursive_timed_mutex) {}
PlatformLock::~PlatformLock() { delete &Mutex(Impl); }
void PlatformLock::Enter() { Mutex(Impl).lock(); }
void PlatformLock::Leave() { Mutex(Impl).unlock(); }
bool PlatformLock::TryEnter() { return Mutex(Impl).try_lock(); }
bool PlatformLock::TryEnterFor(uint32_t Ms) { return Mutex(Impl).try_lock_for(std::chrono::milliseconds(Ms)); }
