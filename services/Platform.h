// Services the portable code needs from the operating system. The Windows build
// implements them over Win32 (PlatformWin.cpp); the native build used for the
// sanitizer tests implements them over the C++ standard library (PlatformPosix.cpp).
#pragma once

#include <cstdint>

// Milliseconds since the system started; wraps after 49.7 days.
uint32_t PlatformTickCount();
// High-resolution counter; false when the system has none.
bool PlatformPerformanceFrequency(uint64_t& Frequency);
uint64_t PlatformPerformanceCounter();
// The system identifier of the calling thread.
uint32_t PlatformThreadId();
void PlatformSleep(uint32_t Ms);
// The decimal separator of the user's locale.
char PlatformDecimalSeparator();

// A recursive lock (a critical section on Windows).
class PlatformLock {
public:
    PlatformLock();
    ~PlatformLock();
    PlatformLock(const PlatformLock&) = delete;
    PlatformLock& operator=(const PlatformLock&) = delete;

    void Enter();
    void Leave();
    bool TryEnter();
    // Tries for up to Ms milliseconds; true when the lock is now held.
    bool TryEnterFor(uint32_t Ms);

private:
    void* Impl;
};

// Holds a PlatformLock for the lifetime of the guard.
class PlatformLockGuard {
public:
    explicit PlatformLockGuard(PlatformLock& Lock) : Held(Lock) { Held.Enter(); }
    ~PlatformLockGuard() { Held.Leave(); }
    PlatformLockGuard(const PlatformLockGuard&) = delete;
    PlatformLockGuard& operator=(const PlatformLockGuard&) = delete;

private:
    PlatformLock& Held;
};
