/*
 * Drives the run statistics through a fake registry, window table and clock, so waits of seconds
 * take no time. Most tests prepare the values a previous run left, call CheckPreviousRun and read
 * the counters back from the same fake. The value "win" decides the outcome: "0" means the run
 * ended cleanly, "-1" that it had not recorded a window, and any other number is its window
 * handle. The last tests check how counts and error ratios become classes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "services/RunStatistics.h"

namespace {

// The registry as a map, windows as a table, and a clock that moves only when
// the statistics sleep.
class FakeEnvironment : public TRunStatsEnvironment {
public:
    std::map<std::string, std::string> Values;
    std::map<int32_t, std::string> Windows;
    std::vector<std::string> Writes;
    uint32_t Now = 5000;
    uint32_t Slept = 0;
    // Runs once the statistics have slept this long (another process acting).
    uint32_t ActAfterMs = 0;
    // Lets a test change the registry in the middle of a wait.
    std::function<void(FakeEnvironment&)> Act;

    std::string ReadValue(const std::string& Name) override
    {
        auto It = Values.find(Name);
        // A missing value reads as empty text, so the statistics cannot tell the two apart.
        return It == Values.end() ? std::string() : It->second;
    }
    void WriteValue(const std::string& Name, const std::string& Value) override
    {
        Values[Name] = Value;
        // Keeps every write in order, because a write that stores the same value again would not
        // show in Values.
        Writes.push_back(Name + "=" + Value);
    }
    std::string WindowClassName(int32_t Wnd) override
    {
        auto It = Windows.find(Wnd);
        return It == Windows.end() ? std::string() : It->second;
    }
    void Sleep(uint32_t Ms) override
    {
        Slept += Ms;
        Now += Ms;
        // Act runs once, at the end of the first sleep that brings the total to ActAfterMs, and is
        // then cleared.
        if (Act && Slept >= ActAfterMs) {
            Act(*this);
            Act = nullptr;
        }
    }
    uint32_t TickCount() override { return Now; }
    int WritesOf(const std::string& Name) const
    {
        int N = 0;
        for (const std::string& W : Writes)
            N += W.rfind(Name + "=", 0) == 0;
        return N;
    }
};

// A key as a previous run of this version left it.
FakeEnvironment PreviousRun(const std::string& Win)
{
    FakeEnvironment E;
    // Seven earlier runs without errors; the caller picks how the last one ended through Win.
    E.Values = {{"ver", "3.0.1.0"}, {"win", Win}, {"count", "7"}, {"er", "0"},
                {"uer", "0"},       {"uwer", "0"}, {"prever", "0"}};
    return E;
}

TEST(RunStatistics, FirstRunOnAFreshKey)
{
    FakeEnvironment E;
    TRunStatistics S(E);
    S.CheckPreviousRun();
    EXPECT_EQ(E.Values["ver"], "3.0.1.0");
    for (const char* Name : {"uwer", "uer", "er", "prever"})
        EXPECT_EQ(E.Values[Name], "0") << Name;
    EXPECT_EQ(E.Values["win"], "-1");
    EXPECT_EQ(E.Values["count"], "1");
    // One run is class 1 and there are no errors, which makes the code "001".
    EXPECT_EQ(E.Values["ser"], "001");
    EXPECT_EQ(E.Slept, 0u);
    EXPECT_FALSE(S.AnotherInstance());
    EXPECT_EQ(S.StartTick(), 5000u);
}

TEST(RunStatistics, NewVersionResetsEveryCounter)
{
    FakeEnvironment E = PreviousRun("0");
    E.Values["ver"] = "2.9.0.0";
    E.Values["er"] = "40";
    E.Values["uer"] = "3";
    TRunStatistics S(E);
    S.CheckPreviousRun();
    EXPECT_EQ(E.Values["ver"], "3.0.1.0");
    EXPECT_EQ(E.Values["er"], "0");
    EXPECT_EQ(E.Values["uer"], "0");
    // The counters are reset before this run is counted, so the result is 1 and not 8.
    EXPECT_EQ(E.Values["count"], "1");
}

TEST(RunStatistics, RunThatDiedWithoutAWindow)
{
    FakeEnvironment E = PreviousRun("-1");
    TRunStatistics S(E);
    S.CheckPreviousRun();
    // The other process gets one second to record its window before it is counted as dead.
    EXPECT_EQ(E.Slept, 1000u);
    EXPECT_EQ(E.Values["uwer"], "1");
    EXPECT_EQ(E.Values["prever"], "1");
    EXPECT_EQ(E.Values["count"], "8");
    EXPECT_EQ(E.Values["win"], "-1");
}

TEST(RunStatistics, RunThatWritesItsWindowWithinTheWaitIsAnotherInstance)
{
    FakeEnvironment E = PreviousRun("-1");
    E.Windows[4242] = "Tandel_Vantolux";
    // The window handle appears at the very end of the one-second wait, so the value has to be
    // read again after sleeping.
    E.ActAfterMs = 1000;
    E.Act = [](FakeEnvironment& Env) { Env.Values["win"] = "4242"; };
    TRunStatistics S(E);
    S.CheckPreviousRun();
    EXPECT_TRUE(S.AnotherInstance());
    EXPECT_EQ(E.Values["win"], "4242");
    EXPECT_EQ(E.Values["uwer"], "0");
}

TEST(RunStatistics, AnotherInstanceLeavesWinAloneForItsWholeLife)
{
    // Either window class identifies a running instance of the program.
    for (const char* Class : {"Tandel_Vantolux", "Orvik_Vantolux"}) {
        FakeEnvironment E = PreviousRun("777");
        E.Windows[777] = Class;
        TRunStatistics S(E);
        S.CheckPreviousRun();
        EXPECT_TRUE(S.AnotherInstance()) << Class;
        EXPECT_EQ(E.Values["count"], "8");
        S.RememberMainWindow(999, true);
        S.CountReportedError();
        S.MarkCleanExit();
        // Counts the writes as well as the value: the first instance owns "win", and even
        // rewriting 777 could overwrite a change it made in between.
        EXPECT_EQ(E.WritesOf("win"), 0) << Class;
        EXPECT_EQ(E.Values["win"], "777");
    }
}

TEST(RunStatistics, StaleWindowIsRetriedFourTimesThenCountsAsDied)
{
    FakeEnvironment E = PreviousRun("777");
    E.Windows[777] = "Notepad";  // the handle was reused by another program
    TRunStatistics S(E);
    S.CheckPreviousRun();
    // All four waits of 1000 ms are used up before the run counts as died, this time in "uer"
    // since it had a window.
    EXPECT_EQ(E.Slept, 4000u);
    EXPECT_FALSE(S.AnotherInstance());
    EXPECT_EQ(E.Values["uer"], "1");
    EXPECT_EQ(E.Values["prever"], "1");
    EXPECT_EQ(E.Values["win"], "-1");
}

TEST(RunStatistics, StaleWindowThatEndsCleanlyDuringTheRetries)
{
    FakeEnvironment E = PreviousRun("777");
    // Handle 777 has no entry in Windows, so it looks stale until "win" turns to "0" after two
    // seconds; the retries stop there and nothing is counted.
    E.ActAfterMs = 2000;
    E.Act = [](FakeEnvironment& Env) { Env.Values["win"] = "0"; };
    TRunStatistics S(E);
    S.CheckPreviousRun();
    EXPECT_EQ(E.Slept, 2000u);
    EXPECT_EQ(E.Values["uer"], "0");
    EXPECT_EQ(E.Values["prever"], "0");
}

TEST(RunStatistics, WindowCleanExitAndReportedError)
{
    FakeEnvironment E = PreviousRun("0");
    // "prever" survives the start after a clean run, so the reported error below raises it from 2
    // to 3. Only MarkCleanExit sets it back to 0.
    E.Values["prever"] = "2";
    TRunStatistics S(E);
    S.CheckPreviousRun();
    S.RememberMainWindow(1234, false);
    S.RememberMainWindow(5678, false);  // the first window of the process stays
    EXPECT_EQ(E.Values["win"], "1234");
    S.RememberMainWindow(5678, true);
    EXPECT_EQ(E.Values["win"], "5678");
    S.CountReportedError();
    EXPECT_EQ(E.Values["er"], "1");
    EXPECT_EQ(E.Values["prever"], "3");
    // Reporting the error also marks the run as ended, so the next start does not count it again
    // as a run that died.
    EXPECT_EQ(E.Values["win"], "0");
    S.MarkCleanExit();
    EXPECT_EQ(E.Values["prever"], "0");
}

TEST(RunStatistics, ErrorClassCodes)
{
    struct Case {
        const char *Count, *Er, *Uer, *Uwer;
        bool Exclude, AddOne;
        const char* Code;
    };
    // The code is three hex digits made of four 3-bit classes: uwer, uer, er and the run count,
    // from high to low. For "4", "1", "2", "4" the classes are 7, 6, 5 and 1, in binary 111 110
    // 101 001, which is FA9. With 10 runs and one error they are 0, 0, 4 and 2, giving 022.
    const Case Cases[] = {
        {"10", "1", "0", "0", false, false, "022"},   // 0.1 is not below 0.1
        {"600", "0", "0", "0", false, false, "007"},
        {"0", "0", "0", "0", false, false, "000"},
        {"", "x", "", "", false, false, "000"},        // missing and non-numeric count as 0
        {"1", "0", "0", "0", true, false, "001"},     // one run is never excluded
        {"11", "1", "0", "0", true, false, "022"},    // 10 runs once this one is left out
        {"10", "0", "0", "0", false, true, "022"},    // the error being reported counted in
        {"4", "1", "2", "4", false, false, "FA9"},    // 0.25 -> 5, 0.5 -> 6, 1 -> 7
        {"-5", "3", "0", "0", false, false, "000"},   // a negative count: every class 0
    };
    for (const Case& C : Cases) {
        FakeEnvironment E;
        E.Values = {{"count", C.Count}, {"er", C.Er}, {"uer", C.Uer}, {"uwer", C.Uwer}};
        TRunStatistics S(E);
        S.ComputeErrorClass(C.Exclude, C.AddOne);
        EXPECT_EQ(E.Values["ser"], C.Code) << C.Count << "/" << C.Er << "/" << C.Uer << "/" << C.Uwer;
        EXPECT_EQ(S.Classes().Code, C.Code);
    }
}

TEST(RunStatistics, RatioAndRunClasses)
{
    // Zero, negative ratios and NaN fall into class 0, and everything from 1 upwards into class 7.
    // A ratio of exactly 0.01 or 0.1 already belongs to the higher class.
    const std::pair<float, int32_t> Ratios[] = {{-1.0f, 0}, {0.0f, 0},   {std::nanf(""), 0}, {0.005f, 1},
                                                {0.01f, 2}, {0.07f, 3},  {0.1f, 4},          {0.3f, 5},
                                                {0.99f, 6}, {1.0f, 7},   {50.0f, 7}};
    for (const auto& R : Ratios)
        EXPECT_EQ(RatioClass(R.first), R.second) << R.first;
    // Here the upper limits are inclusive: 5 runs are class 1 and 6 are class 2, and likewise at
    // 10, 20, 50, 200 and 500.
    const std::pair<int32_t, int32_t> Runs[] = {{0, 0},  {1, 1},   {5, 1},   {6, 2},   {10, 2},  {11, 3},
                                                {20, 3}, {21, 4},  {50, 4},  {51, 5},  {200, 5}, {201, 6},
                                                {500, 6}, {501, 7}, {-3, 0}};
    for (const auto& R : Runs)
        EXPECT_EQ(RunCountClass(R.first), R.second) << R.first;
}

}  // namespace
