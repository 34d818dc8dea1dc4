// Platform services for the Windows build.
#include "services/Platform.h"

#include <windows.h>

namespace {
CRITICAL_SECTION* Section(void* Impl) { return static_cast<CRITICAL_SECTION*>(Impl); }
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

PlatformLock::PlatformLock() : Impl(new CRITICAL_SECTION) { InitializeCriticalSection(Section(Impl)); }

PlatformLock::~PlatformLock()
{
    DeleteCriticalSection(Section(Impl));
    delete Section(Impl);
}

void PlatformLock::Enter() { EnterCriticalSection(Section(Impl)); }
void PlatformLock::Leave() { LeaveCriticalSection(Section(Impl)); }
bool PlatformLock::TryEnter() { return TryEnterCriticalSection(Section(Impl)) != 0; }

bool PlatformLock::TryEnterFor(uint32_t Ms)
{
    const DWORD Start = GetTickCount();
    for (;;) {
        if (TryEnter())
            return true;
        if (GetTickCount() - Start >= Ms)
            return false;
        Sleep(10);
    }
}
