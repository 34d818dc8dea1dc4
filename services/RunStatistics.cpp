/*
 * Judges at start-up how the previous run ended, from the value "win" which that run left behind,
 * and keeps counters of runs and failures. CheckPreviousRun comes first: it settles Another, which
 * decides whether later calls may touch "win". RememberMainWindow then stores the live handle, and
 * a clean exit or a reported error sets it to 0. ComputeErrorClass condenses the counters into a
 * short code that is stored too.
 */
#include "services/RunStatistics.h"

#include <cmath>
#include <cstdio>

#include "services/ValueFunctions.h"
#include "services/WindowClasses.h"

namespace {
const char* const ValVersion = "ver";
const char* const ValWindow = "win";
const char* const ValCount = "count";
const char* const ValErrors = "er";
const char* const ValUnreported = "uer";
const char* const ValUnreportedNoWindow = "uwer";
const char* const ValPreviousErrors = "prever";
const char* const ValClassCode = "ser";

// In "win", 0 means nothing is left to judge, -1 a run that has recorded no window, and other
// numbers are window handles.
const int32_t NoWindowYet = -1;
const uint32_t RetryWaitMs = 1000;
const int32_t WindowRetries = 4;
}  // namespace

int32_t RatioClass(float X)
{
    // Written as a negation so that NaN also lands in class 0.
    if (!(X > 0.0f))
        return 0;
    const float Limits[] = {0.01f, 0.05f, 0.1f, 0.2f, 0.5f, 1.0f};
    // Limits are exclusive: 0.01 is already class 2, and 1.0 is class 7.
    for (int32_t I = 0; I < 6; ++I)
        if (X < Limits[I])
            return I + 1;
    return 7;
}

int32_t RunCountClass(int32_t Count)
{
    if (Count <= 0)
        return 0;
    const int32_t Limits[] = {5, 10, 20, 50, 200, 500};
    // Limits are inclusive here: 5 runs give class 1, 6 give class 2.
    for (int32_t I = 0; I < 6; ++I)
        if (Count <= Limits[I])
            return I + 1;
    return 7;
}

int32_t TRunStatistics::ReadCount(const std::string& Name) { return StrToIntDef(Env.ReadValue(Name), 0); }

void TRunStatistics::WriteCount(const std::string& Name, int32_t Value) { Env.WriteValue(Name, Int2Str(Value)); }

void TRunStatistics::Increment(const std::string& Name)
{
    WriteCount(Name, static_cast<int32_t>(static_cast<uint32_t>(ReadCount(Name)) + 1u));
}

void TRunStatistics::CheckPreviousRun()
{
    if (Env.ReadValue(ValVersion) != VersionString()) {
        Env.WriteValue(ValVersion, VersionString());
        // Zeroing "win" as well means that the last run before a version change is not judged.
        for (const char* Name : {ValWindow, ValUnreportedNoWindow, ValUnreported, ValErrors, ValCount, ValPreviousErrors})
            WriteCount(Name, 0);
    }
    int32_t Tries = 0;
    bool Failed = false;
    for (;;) {
        int32_t W = ReadCount(ValWindow);
        if (W == NoWindowYet) {
            // An instance that is just starting also shows -1, so it gets one second to store its
            // handle.
            if (Tries == 0)
                Env.Sleep(RetryWaitMs);
            const std::string Again = Env.ReadValue(ValWindow);
            if (Again != Int2Str(NoWindowYet))
                W = StrToIntDef(Again, 0);
        }
        if (W == 0) {
            Another = false;
            break;
        }
        if (W == NoWindowYet) {
            Another = false;
            Increment(ValUnreportedNoWindow);
            Failed = true;
            break;
        }
        const std::string Class = Env.WindowClassName(W);
        if (Class == ShowWindowClassName || Class == DialogWindowClassName) {
            Another = true;
            break;
        }
        Another = false;
        // Up to four more looks, a second apart, let a closing instance write its 0 before its run
        // counts as failed.
        if (Tries < WindowRetries) {
            ++Tries;
            Env.Sleep(RetryWaitMs);
            continue;
        }
        Increment(ValUnreported);
        Failed = true;
        break;
    }
    if (!Another)
        WriteCount(ValWindow, NoWindowYet);
    Increment(ValCount);
    if (Failed)
        Increment(ValPreviousErrors);
    ComputeErrorClass(true, false);
    Started = Env.TickCount();
}

int32_t TRunStatistics::PreviousErrors() { return ReadCount(ValPreviousErrors); }

void TRunStatistics::RememberMainWindow(int32_t Wnd, bool Force)
{
    if (Another)
        return;
    if (Force || Remembered == 0) {
        Remembered = Wnd;
        WriteCount(ValWindow, Wnd);
    }
}

void TRunStatistics::MarkCleanExit()
{
    ComputeErrorClass(false, false);
    WriteCount(ValPreviousErrors, 0);
    if (!Another)
        WriteCount(ValWindow, 0);
}

void TRunStatistics::CountReportedError()
{
    Increment(ValPreviousErrors);
    Increment(ValErrors);
    ComputeErrorClass(false, false);
    // With 0 stored, the next start does not count this error a second time as unreported.
    if (!Another)
        WriteCount(ValWindow, 0);
}

void TRunStatistics::ComputeErrorClass(bool ExcludeThisRun, bool AddOne)
{
    int32_t Count = ReadCount(ValCount);
    int32_t Er = ReadCount(ValErrors);
    const int32_t Uer = ReadCount(ValUnreported);
    const int32_t Uwer = ReadCount(ValUnreportedNoWindow);
    if (Count > 1 && ExcludeThisRun)
        --Count;
    if (AddOne)
        Er = static_cast<int32_t>(static_cast<uint32_t>(Er) + 1u);
    Current.RunClass = RunCountClass(Count);
    // Only the divisor changes; RunClass has already been taken from the real count.
    if (Count == 0)
        Count = 1;
    const float Runs = static_cast<float>(Count);
    Current.ErClass = RatioClass(static_cast<float>(Er) / Runs);
    Current.UerClass = RatioClass(static_cast<float>(Uer) / Runs);
    Current.UwerClass = RatioClass(static_cast<float>(Uwer) / Runs);
    // Each class fills three bits: classes 2, 1, 0 and 3 give 2 + 8 + 0 + 1536 = 1546, stored as
    // 60A. The largest sum, 4095, is FFF, so three digits suffice.
    const int32_t Code = Current.RunClass + 8 * Current.ErClass + 64 * Current.UerClass + 512 * Current.UwerClass;
    char Hex[8];
    std::snprintf(Hex, sizeof(Hex), "%03X", static_cast<unsigned>(Code));
    Current.Code = Hex;
    Env.WriteValue(ValClassCode, Current.Code);
}
