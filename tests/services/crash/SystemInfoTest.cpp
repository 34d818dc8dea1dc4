/*
 * Checks the report texts on the system, processor and memory, and the clock measurement.
 * Functions that take their values as arguments are compared with exact texts. Those that read the
 * real machine are held only to a pattern and to plausible bounds, and the texts they give are
 * recorded as test properties. The clock measurement also runs on a fake time source that moves a
 * set step per read, so that sample counts and averages can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "services/crash/SystemInfo.h"

namespace {

OSVERSIONINFOA Version(DWORD Platform, DWORD Major, DWORD Minor, DWORD Build, const char* ServicePack)
{
    OSVERSIONINFOA V = {};
    V.dwOSVersionInfoSize = sizeof(V);
    V.dwPlatformId = Platform;
    V.dwMajorVersion = Major;
    V.dwMinorVersion = Minor;
    V.dwBuildNumber = Build;
    std::strncpy(V.szCSDVersion, ServicePack, sizeof(V.szCSDVersion));
    return V;
}

TEST(OsVersion, NtAndWindows9xVersionsAreWrittenOut)
{
    // NT prints the build number whole, while 9x prints only its low word: in 0x040A08AE that is
    // 0x08AE, or 2222. The blank before the service pack stays even when that text is empty.
    EXPECT_EQ(OsVersionTextOf(Version(VER_PLATFORM_WIN32_NT, 6, 1, 7601, "Service Pack 1")),
              "Windows NT 6.1 Build: 7601 Service Pack 1");
    EXPECT_EQ(OsVersionTextOf(Version(VER_PLATFORM_WIN32_NT, 10, 0, 19045, "")), "Windows NT 10.0 Build: 19045 ");
    // Windows 9x keeps the version in the build number's high word.
    EXPECT_EQ(OsVersionTextOf(Version(VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0x040A08AE, " A ")),
              "Windows 4.10 Build: 2222  A ");
    // A service-pack text that fills its field has no terminating zero.
    OSVERSIONINFOA Full = Version(VER_PLATFORM_WIN32_NT, 5, 1, 2600, "");
    std::memset(Full.szCSDVersion, 'S', sizeof(Full.szCSDVersion));
    EXPECT_EQ(OsVersionTextOf(Full), "Windows NT 5.1 Build: 2600 " + std::string(128, 'S'));
}

TEST(OsVersion, TheSystemsVersionHasTheReportForm)
{
    const std::string Text = OsVersionText();
    EXPECT_TRUE(std::regex_match(Text, std::regex("Windows NT [0-9]+\\.[0-9]+ Build: [0-9]+ .*"))) << Text;
    RecordProperty("System", Text);
}

TEST(Processor, CountPrefixNameAndClock)
{
    EXPECT_EQ(ProcessorTextOf(1, "Pentium III", 733), "Pentium III, 733 MHz");
    EXPECT_EQ(ProcessorTextOf(4, "Xeon", 2400), "4x Xeon, 2400 MHz");
    EXPECT_EQ(ProcessorTextOf(2, "", 0), "2x , 0 MHz");
    // The name is read up to its first zero byte, at most 48 characters.
    char Unterminated[60];
    std::memset(Unterminated, 'n', sizeof(Unterminated));
    EXPECT_EQ(ProcessorTextOf(1, Unterminated, 1), std::string(48, 'n') + ", 1 MHz");
}

TEST(Processor, TheMachinesProcessorIsIdentifiedAndMeasured)
{
    TCpuInfo Info;
    GetCpuInfo(Info);
    EXPECT_TRUE(Info.CpuIdPresent);
    EXPECT_EQ(std::strlen(Info.VendorId), 12u);
    EXPECT_GT(std::strlen(Info.Name), 0u) << Info.VendorId;
    ASSERT_TRUE(Info.Features & FeatureTimeStampCounter);
    EXPECT_GT(Info.Clock, 100u);
    EXPECT_LT(Info.Clock, 20000u);

    SYSTEM_INFO System;
    GetSystemInfo(&System);
    const std::string Text = ProcessorText();
    const std::string Prefix = System.dwNumberOfProcessors == 1 ? "" : std::to_string(System.dwNumberOfProcessors) + "x ";
    EXPECT_EQ(Text.substr(0, Prefix.size()), Prefix) << Text;
    EXPECT_TRUE(std::regex_match(Text.substr(Prefix.size()), std::regex("[^\\x00]+, [0-9]+ MHz"))) << Text;
    RecordProperty("Processor", Text);
}

TEST(Memory, TheReportLineHasItsFormAndConsistentFigures)
{
    // Kept in a named string because the match results hold iterators into it.
    const std::string Text = MemoryText();
    std::smatch M;
    ASSERT_TRUE(std::regex_match(Text, M, std::regex("([0-9]+) of ([0-9]+) MB, Allocated ([0-9]+) \\(([0-9]+) of ([0-9]+)\\) KB")))
        << Text;
    EXPECT_LE(std::stoull(M[1]), std::stoull(M[2]));
    EXPECT_GT(std::stoull(M[1]), 0u);
    EXPECT_GT(std::stoull(M[3]), 0u) << "working set";
    EXPECT_GT(std::stoull(M[4]), 0u) << "heap in use";
    EXPECT_LE(std::stoull(M[4]), std::stoull(M[5]));
    RecordProperty("Memory", Text);

    EXPECT_LE(AvailPhysMB(), TotalPhysMB());
    EXPECT_GT(ProcessWorkingSet(), 1024u * 1024u);
}

TEST(Memory, HeapFiguresFollowWhatTheProgramAllocates)
{
    uint64_t UsedBefore, FreeBefore;
    HeapUsage(UsedBefore, FreeBefore);
    std::vector<std::unique_ptr<char[]>> Blocks;
    for (int I = 0; I < 2000; ++I) {
        Blocks.emplace_back(new char[1000]);
        Blocks.back()[0] = char(I);
    }
    uint64_t UsedAfter, FreeAfter;
    HeapUsage(UsedAfter, FreeAfter);
    // The blocks' own sizes are the least the figure can grow by; the heap's overhead only adds to
    // it.
    EXPECT_GE(UsedAfter, UsedBefore + 2000u * 1000u);
    Blocks.clear();
    uint64_t UsedFreed, FreeFreed;
    HeapUsage(UsedFreed, FreeFreed);
    // Only half of the 2,000,000 bytes must leave the figure again. Some memory stays in use, such
    // as the vector's array, which clear() does not release.
    EXPECT_LE(UsedFreed + 1000u * 1000u, UsedAfter);
}

// A counter that advances one count per read, and a time-stamp counter that
// advances a given number of cycles per read in each sample.
class FakeClock : public TClockSource {
public:
    bool HasFrequency = true;
    uint64_t CountsPerSecond = 1000000;   // one count per microsecond
    std::vector<uint64_t> CyclesPerCount;
    int Samples = 0;
    int Depth = 0;
    int MaxDepth = 0;

    bool Frequency(uint64_t& F) override
    {
        F = CountsPerSecond;
        return HasFrequency;
    }
    uint64_t Counter() override { return ++Now; }
    uint64_t TimeStamp() override
    {
        // Sample 1 uses the first rate, and once the list is used up its last rate repeats. The
        // list must not be empty.
        const size_t I = std::min<size_t>(Samples - 1, CyclesPerCount.size() - 1);
        return Tsc += CyclesPerCount[I];
    }
    void BeginSample() override
    {
        ++Samples;
        // A second BeginSample before EndSample would raise MaxDepth to 2.
        MaxDepth = std::max(MaxDepth, ++Depth);
    }
    void EndSample() override { --Depth; }

private:
    uint64_t Now = 0;
    uint64_t Tsc = 0;
};

struct ClockCase {
    const char* What;
    std::vector<uint64_t> Rates;   // MHz of each sample
    int Samples;
    uint32_t Clock;
};

TEST(CpuClock, SamplesUntilThreeAgreeAndAveragesAllOfThem)
{
    // In the second case 3000, 3005 and 3001 must not count as agreeing, as 3005 lies 3 above
    // their mean of 3002. The last three do agree, and the result is the mean of all five: 15010 /
    // 5 = 3002.
    const ClockCase Cases[] = {
        {"steady", {3000}, 3, 3000},
        {"settles on the fifth", {3000, 3005, 3001, 3002, 3002}, 5, 3002},
        {"within 3 of the mean", {2000, 1999, 2001}, 3, 2000},
        {"never settles", {3000, 3010}, 20, 3005},
    };
    for (const ClockCase& C : Cases) {
        SCOPED_TRACE(C.What);
        FakeClock F;
        F.CyclesPerCount = C.Rates;
        // This case needs rates that alternate through all 20 samples. With the two rates alone,
        // the repeated 3010 would soon give three that agree.
        if (C.Samples == 20)
            for (int I = 0; I < 20; ++I)
                F.CyclesPerCount.push_back(C.Rates[I % 2]);
        uint32_t Clock = 0;
        EXPECT_TRUE(MeasureCpuClock(F, Clock));
        EXPECT_EQ(F.Samples, C.Samples);
        EXPECT_EQ(Clock, C.Clock);
        EXPECT_EQ(F.Depth, 0) << "each raised priority is restored";
        EXPECT_EQ(F.MaxDepth, 1);
    }
}

TEST(CpuClock, CounterFrequencyScalesTheMicroseconds)
{
    FakeClock F;
    F.CountsPerSecond = 10000000;   // 10 counts per microsecond
    // 240 cycles per count at 10 counts per microsecond give 2400 cycles per microsecond, or 2400
    // MHz.
    F.CyclesPerCount = {240};
    uint32_t Clock = 0;
    EXPECT_TRUE(MeasureCpuClock(F, Clock));
    EXPECT_EQ(Clock, 2400u);
}

TEST(CpuClock, WithoutPerformanceCounterTheClockIsZero)
{
    FakeClock F;
    F.HasFrequency = false;
    F.CyclesPerCount = {3000};
    // A value other than zero, to show that a failed measurement writes the zero itself.
    uint32_t Clock = 77;
    EXPECT_FALSE(MeasureCpuClock(F, Clock));
    EXPECT_EQ(Clock, 0u);
    EXPECT_EQ(F.Samples, 0);
}

TEST(CpuClock, TheMachinesClockIsMeasured)
{
    uint32_t Clock = 0;
    EXPECT_TRUE(MeasureCpuClock(Clock));
    EXPECT_GT(Clock, 100u);
    // Read after the measurement; the check relies on the test's thread having normal priority to
    // begin with.
    const int Priority = GetThreadPriority(GetCurrentThread());
    EXPECT_EQ(Priority, THREAD_PRIORITY_NORMAL) << "the thread's priority is put back";
}

}  // namespace
