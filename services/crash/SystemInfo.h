// The machine described in the crash report: the Windows version, the
// processor (name, count and measured clock) and the memory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "services/crash/ProcessorName.h"

// "Windows NT 6.1 Build: 7601 Service Pack 1" (from GetVersionExA).
std::string OsVersionText();
std::string OsVersionTextOf(const OSVERSIONINFOA& Info);

// "4x <name>, 2400 MHz" (no count prefix on one processor); "failed" when
// anything fails.
std::string ProcessorText();
std::string ProcessorTextOf(uint32_t Count, const char* Name, uint32_t ClockMHz);

// "<avail> of <total> MB, Allocated <working set> (<heap used> of <heap used
// and free>) KB"; "err" when anything fails.
std::string MemoryText();

// The working-set size in bytes (psapi's GetProcessMemoryInfo, looked up at
// each call); 0 when it cannot be read.
uint64_t ProcessWorkingSet();
// The bytes the program's heap has handed out and the free bytes it holds.
void HeapUsage(uint64_t& Used, uint64_t& Free);

// Total and available physical memory in MiB.
uint32_t TotalPhysMB();
uint32_t AvailPhysMB();
// Looks up GlobalMemoryStatusEx once; runs at start-up by itself.
void LoadMemoryStatusEx();

// Identifies the processor and, when it has a time-stamp counter, measures
// its clock.
void GetCpuInfo(TCpuInfo& Info);
bool ReadCpuIdPresent();
TCpuIdRegs RunCpuId(uint32_t Function);
uint64_t ReadTimeStampCounter();

// What the clock measurement reads. BeginSample and EndSample bracket each
// sample (the system source raises the thread's priority in between).
class TClockSource {
public:
    virtual ~TClockSource() = default;
    virtual bool Frequency(uint64_t& CountsPerSecond) = 0;
    virtual uint64_t Counter() = 0;
    virtual uint64_t TimeStamp() = 0;
    virtual void BeginSample() = 0;
    virtual void EndSample() = 0;
};

// The clock in MHz: time-stamp cycles per microsecond of the performance
// counter, sampled until three samples agree (at most 20); false without a
// performance counter (Clock 0).
bool MeasureCpuClock(uint32_t& Clock);
bool MeasureCpuClock(TClockSource& Source, uint32_t& Clock);
