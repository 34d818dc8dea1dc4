// Platform services for the Windows build.
#include "services/Platform.h"

#include <windows.h>

#include <atomic>

namespace {

// The lock is a critical section. A critical section has no timed enter, so a
// timed wait sleeps on an event that Leave sets while someone waits; the event
// is made by the first timed wait.
struct TLockImpl {
    CRITICAL_SECTION Section;
    std::atomic<LONG> TimedWaiters{0};
    std::atomic<HANDLE> Left{nullptr};
};

TLockImpl& Of(void* Impl) { return *static_cast<TLockImpl*>(Impl); }

// The lock's event (auto-reset), made once; null when the system refuses one.
HANDLE LeftEvent(TLockImpl& L)
{
    HANDLE Event = L.Left.load();
    if (Event)
        return Event;
    HANDLE Made = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!Made)
        return nullptr;
    if (L.Left.compare_exchange_strong(Event, Made))
        return Made;
    CloseHandle(Made);
    return Event;
}

}  // namespace

uint32_t PlatformTickCount() { return GetTickCount(); }

bool PlatformPerformanceFrequency(uint64_t& Frequency)
{
    LARGE_INTEGER F;
    if (!QueryPerformanceFrequency(&F) || F.QuadPart <= 0) {
        Frequency = 0;
        return false;
    }
    Frequency = static_cast<uint64_t>(F.QuadPart);
    return true;
}

uint64_t PlatformPerformanceCounter()
{
    LARGE_INTEGER C;
    QueryPerformanceCounter(&C);
    return static_cast<uint64_t>(C.QuadPart);
}

uint32_t PlatformThreadId() { return GetCurrentThreadId(); }

void PlatformSleep(uint32_t Ms) { Sleep(Ms); }

char PlatformDecimalSeparator()
{
    char Buf[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Buf, sizeof(Buf)) > 1)
        return Buf[0];
    return '.';
}

PlatformLock::PlatformLock() : Impl(new TLockImpl) { InitializeCriticalSection(&Of(Impl).Section); }

PlatformLock::~PlatformLock()
{
    TLockImpl& L = Of(Impl);
    DeleteCriticalSection(&L.Section);
    if (HANDLE Event = L.Left.load())
        CloseHandle(Event);
    delete &L;
}

void PlatformLock::Enter() { EnterCriticalSection(&Of(Impl).Section); }

void PlatformLock::Leave()
{
    TLockImpl& L = Of(Impl);
    LeaveCriticalSection(&L.Section);
    if (L.TimedWaiters.load() > 0)
        if (HANDLE Event = L.Left.load())
            SetEvent(Event);
}

bool PlatformLock::TryEnter() { return TryEnterCriticalSection(&Of(Impl).Section) != 0; }

bool PlatformLock::TryEnterFor(uint32_t Ms)
{
    if (TryEnter())
        return true;
    TLockImpl& L = Of(Impl);
    HANDLE Event = LeftEvent(L);
    const DWORD Start = GetTickCount();
    // Counted before the next try: a Leave after that try sees the waiter and
    // sets the event, one before it lets the try succeed.
    L.TimedWaiters.fetch_add(1);
    bool Entered = false;
    for (;;) {
        if (TryEnter()) {
            Entered = true;
            break;
        }
        const DWORD Spent = GetTickCount() - Start;
        if (Spent >= Ms)
            break;
        // Without an event the wait falls back to short sleeps.
        if (!Event || WaitForSingleObject(Event, Ms - Spent) == WAIT_FAILED)
            Sleep(1);
    }
    L.TimedWaiters.fetch_sub(1);
    return Entered;
}
