/*
 * Gathers the system facts for a report as short texts: Windows version, processor with clock, and
 * memory use. ProcessorText goes through GetCpuInfo, which identifies the processor by cpuid and
 * then measures the clock by comparing the time-stamp counter with the performance counter.
 * MemoryText joins physical memory, the process working set and a walk over the runtime heap. The
 * processor and memory texts catch exceptions and give a fixed word instead, so one failing part
 * does not stop the report.
 */
#include "services/crash/SystemInfo.h"

#include <cpuid.h>
#include <malloc.h>
#include <psapi.h>
#include <x86intrin.h>

#include <cmath>
#include <cstring>

#include "services/RunTimeLinks.h"

namespace {

const uint32_t EflagsIdBit = 1u << 21;
const size_t ServicePackChars = 128;
const size_t NameChars = 48;
const uint32_t MegabyteShift = 20;
const uint64_t KiB = 1024;

// Clock measurement.
const int MinSamples = 3;
const int MaxSamples = 20;
const uint64_t SettleCounts = 50;
const uint64_t SampleCounts = 1000;
const double AgreementLimit = 3;
const double NoFrequencyMicroseconds = 9223372036854775808.0;   // 2^63
const double NoTimeSampleValue = 9223372036854775807.0;         // 2^63 - 1
const uint32_t NoTimeClock = 0xFFFFFFFFu;

// Initialised with a constant, so it is set before the lookup below runs and cannot overwrite the
// pointer that lookup stores.
TGlobalMemoryStatusEx MemoryStatusEx = nullptr;

// Module initialisation: the lookup happens before the program body runs.
const bool MemoryStatusExLoaded = (LoadMemoryStatusEx(), true);

void PhysicalMemory(uint64_t& Total, uint64_t& Avail)
{
    if (MemoryStatusEx) {
        MEMORYSTATUSEX S = {};
        // Windows checks this size to tell which structure it was given, so it must be set before
        // the call.
        S.dwLength = sizeof(S);
        if (MemoryStatusEx(&S)) {
            Total = S.ullTotalPhys;
            Avail = S.ullAvailPhys;
            return;
        }
    }
    // Used when the newer function is absent or fails. Its fields are 32 bits wide here and cannot
    // express 4 GB or more.
    MEMORYSTATUS S = {};
    S.dwLength = sizeof(S);
    GlobalMemoryStatus(&S);
    Total = S.dwTotalPhys;
    Avail = S.dwAvailPhys;
}

std::string Num(uint64_t Value) { return std::to_string(Value); }

// Raises the thread to time-critical priority for one sample, when its
// priority can be read, and puts it back afterwards.
class SystemClockSource : public TClockSource {
public:
    bool Frequency(uint64_t& CountsPerSecond) override
    {
        LARGE_INTEGER F;
        if (!QueryPerformanceFrequency(&F))
            return false;
        CountsPerSecond = static_cast<uint64_t>(F.QuadPart);
        return true;
    }
    uint64_t Counter() override
    {
        LARGE_INTEGER C;
        QueryPerformanceCounter(&C);
        return static_cast<uint64_t>(C.QuadPart);
    }
    uint64_t TimeStamp() override { return ReadTimeStampCounter(); }
    void BeginSample() override
    {
        OldPriority = GetThreadPriority(GetCurrentThread());
        if (OldPriority != THREAD_PRIORITY_ERROR_RETURN)
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    void EndSample() override
    {
        if (OldPriority != THREAD_PRIORITY_ERROR_RETURN)
            SetThreadPriority(GetCurrentThread(), OldPriority);
    }

private:
    // The error value doubles as "nothing to restore", so EndSample leaves the priority alone when
    // it could not be read.
    int OldPriority = THREAD_PRIORITY_ERROR_RETURN;
};

// Ties EndSample to leaving the block, so the raised priority is also put back if a clock source
// throws. Copying is disabled because a second object would end the same sample twice.
class SampleScope {
public:
    explicit SampleScope(TClockSource& S) : Source(S) { Source.BeginSample(); }
    ~SampleScope() { Source.EndSample(); }
    SampleScope(const SampleScope&) = delete;
    SampleScope& operator=(const SampleScope&) = delete;

private:
    TClockSource& Source;
};

// 3 * F1 - S is three times the distance of F1 from the mean, so a limit of 3 allows each value 1
// MHz from it. 2999, 3000 and 3001 agree; 2998, 3000 and 3001 do not, as 8994 - 8999 is -5.
bool Agree(double F1, double F2, double F3)
{
    const double S = F1 + F2 + F3;
    return std::fabs(3 * F1 - S) <= AgreementLimit && std::fabs(3 * F2 - S) <= AgreementLimit &&
        std::fabs(3 * F3 - S) <= AgreementLimit;
}

}  // namespace

std::string OsVersionTextOf(const OSVERSIONINFOA& Info)
{
    // The length is bounded by the array, so a text that fills it without a terminating zero is
    // not read past its end. When it is empty the result ends with a space.
    const std::string ServicePack(Info.szCSDVersion, strnlen(Info.szCSDVersion, ServicePackChars));
    const std::string Version = Num(Info.dwMajorVersion) + "." + Num(Info.dwMinorVersion) + " Build: ";
    if (Info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return "Windows NT " + Version + Num(Info.dwBuildNumber) + " " + ServicePack;
    // Windows 9x keeps the version in the high word of the build number.
    return "Windows " + Version + Num(Info.dwBuildNumber & 0xFFFF) + " " + ServicePack;
}

std::string OsVersionText()
{
    OSVERSIONINFOA Info = {};
    Info.dwOSVersionInfoSize = sizeof(Info);
    GetVersionExA(&Info);
    return OsVersionTextOf(Info);
}

// The count is shown only when it is not 1: 2, "Pentium 4" and 3000 give "2x Pentium 4, 3000 MHz".
// Name is read up to its zero or 48 characters, the length of a full brand string.
std::string ProcessorTextOf(uint32_t Count, const char* Name, uint32_t ClockMHz)
{
    std::string Text;
    if (Count != 1)
        Text = Num(Count) + "x ";
    Text.append(Name, strnlen(Name, NameChars));
    return Text + ", " + Num(ClockMHz) + " MHz";
}

std::string ProcessorText()
{
    try {
        SYSTEM_INFO System;
        GetSystemInfo(&System);
        TCpuInfo Info;
        GetCpuInfo(Info);
        return ProcessorTextOf(System.dwNumberOfProcessors, Info.Name, Info.Clock);
    } catch (...) {
        return "failed";
    }
}

std::string MemoryText()
{
    try {
        uint64_t Used = 0;
        uint64_t Free = 0;
        HeapUsage(Used, Free);
        // The parts are free and total physical memory, the working set, then used heap of the
        // whole heap. A working set of 20971520 bytes with 8388608 used and 2097152 free bytes
        // reads "Allocated 20480 (8192 of 10240) KB".
        return Num(AvailPhysMB()) + " of " + Num(TotalPhysMB()) + " MB, Allocated " + Num(ProcessWorkingSet() / KiB) +
            " (" + Num(Used / KiB) + " of " + Num((Used + Free) / KiB) + ") KB";
    } catch (...) {
        return "err";
    }
}

uint64_t ProcessWorkingSet()
{
    PROCESS_MEMORY_COUNTERS Counters;
    return QueryProcessMemory(Counters) ? Counters.WorkingSetSize : 0;
}

void HeapUsage(uint64_t& Used, uint64_t& Free)
{
    // The runtime's heap, which malloc and operator new draw from.
    Used = 0;
    Free = 0;
    // A zeroed entry makes the walk start at the first heap block. The loop stops at the end of
    // the heap or at any other status, and the sums then hold what was counted up to there.
    _HEAPINFO Entry = {};
    while (_heapwalk(&Entry) == _HEAPOK) {
        if (Entry._useflag == _USEDENTRY)
            Used += Entry._size;
        else
            Free += Entry._size;
    }
}

uint32_t TotalPhysMB()
{
    uint64_t Total;
    uint64_t Avail;
    PhysicalMemory(Total, Avail);
    return static_cast<uint32_t>(Total >> MegabyteShift);
}

uint32_t AvailPhysMB()
{
    uint64_t Total;
    uint64_t Avail;
    PhysicalMemory(Total, Avail);
    return static_cast<uint32_t>(Avail >> MegabyteShift);
}

void LoadMemoryStatusEx() { MemoryStatusEx = FindGlobalMemoryStatusEx(); }

bool ReadCpuIdPresent()
{
    // cpuid exists when the ID bit of EFLAGS can be toggled.
    uint32_t Before;
    uint32_t After;
    // The first push keeps the original flags for the last popfl, so the caller's EFLAGS come back
    // unchanged. The second is the working copy: Before gets it as read, After gets the flags read
    // back once the ID bit was flipped. Pushes and pops balance, which the surrounding code relies
    // on.
    __asm__ volatile(
        "pushfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl %2, %0\n\t"
        "pushl %0\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %0\n\t"
        "popfl"
        : "=&r"(After), "=&r"(Before)
        : "i"(EflagsIdBit)
        : "cc");
    return ((After ^ Before) & EflagsIdBit) != 0;
}

TCpuIdRegs RunCpuId(uint32_t Function)
{
    TCpuIdRegs R;
    __cpuid(Function, R.Eax, R.Ebx, R.Ecx, R.Edx);
    return R;
}

uint64_t ReadTimeStampCounter() { return __rdtsc(); }

void GetCpuInfo(TCpuInfo& Info)
{
    ReadCpuId(ReadCpuIdPresent(), RunCpuId, Info);
    // The time-stamp counter may be read only when the feature bit reports it. Otherwise Clock
    // keeps the 0 that ReadCpuId has set.
    if (Info.CpuIdPresent && (Info.Features & FeatureTimeStampCounter))
        MeasureCpuClock(Info.Clock);
}

bool MeasureCpuClock(uint32_t& Clock)
{
    SystemClockSource Source;
    return MeasureCpuClock(Source, Clock);
}

// Takes short samples of cycles and elapsed time until three in a row agree, then divides the
// total cycles by the total microseconds. Clock is 0 when the result is false.
bool MeasureCpuClock(TClockSource& Source, uint32_t& Clock)
{
    Clock = 0;
    uint64_t Frequency;
    if (!Source.Frequency(Frequency))
        return false;
    double SumCycles = 0;
    double SumMicroseconds = 0;
    double F1 = 0;
    double F2 = 0;
    double F3 = 0;
    // The minimum is needed because F1 to F3 start at 0, and three zeros would already agree. The
    // maximum ends the loop when the clock keeps changing.
    for (int Samples = 0; Samples < MinSamples || (Samples < MaxSamples && !Agree(F1, F2, F3)); ++Samples) {
        uint64_t T0 = Source.Counter();
        uint64_t T1;
        uint64_t C0;
        uint64_t C1;
        {
            SampleScope Scope(Source);
            // Lets some counts pass after the priority change. The last pass leaves T1 and C0 read
            // one right after the other, as T1 and C1 are at the end, so both ends of the sample
            // carry a similar delay.
            do {
                T1 = Source.Counter();
                C0 = Source.TimeStamp();
            } while (T1 - T0 < SettleCounts);
            T0 = T1;
            do {
                T1 = Source.Counter();
                C1 = Source.TimeStamp();
            } while (T1 - T0 < SampleCounts);
        }
        const double Cycles = static_cast<double>(static_cast<int64_t>(C1 - C0));
        // Equals counts * 1000000 / Frequency. 1000 counts at 10000000 per second are 100
        // microseconds, and 300000 cycles in that time give 3000 MHz. A frequency of 0 yields a
        // huge time instead of a division by zero, and the clock rounds to 0.
        const double Microseconds = Frequency == 0
            ? NoFrequencyMicroseconds
            : static_cast<double>(T1 - T0) * 100000.0 / (static_cast<double>(Frequency) / 10.0);
        SumCycles += Cycles;
        SumMicroseconds += Microseconds;
        F3 = F2;
        F2 = F1;
        F1 = Microseconds == 0 ? NoTimeSampleValue : std::nearbyint(Cycles / Microseconds);
    }
    if (SumMicroseconds == 0) {
        Clock = NoTimeClock;
        return true;
    }
    const double MHz = std::nearbyint(SumCycles / SumMicroseconds);
    // Clamped before the cast, because converting a double outside the range of uint32_t is
    // undefined.
    Clock = MHz <= 0 ? 0 : MHz >= double(NoTimeClock) ? NoTimeClock : static_cast<uint32_t>(MHz);
    return true;
}
