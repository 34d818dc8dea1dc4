/*
 * Tests the table that maps thread ids to names, first on local tables and then through the shared
 * one that WriteLog uses to label its lines. A thread is looked up by its own id, so the tests
 * start short-lived threads to see what an unregistered caller gets.
 */
#include <gtest/gtest.h>

#include <thread>

#include "services/LogWriter.h"
#include "services/Platform.h"
#include "services/ThreadNames.h"

namespace {

TEST(ThreadNames, UnregisteredThreadsAreUnknown)
{
    TMyThreads T;
    EXPECT_EQ(T.CurrentThreadName(), "Unknown");
    T.Add(PlatformThreadId(), "Main");
    EXPECT_EQ(T.CurrentThreadName(), "Main");
    std::string Other;
    std::thread([&] { Other = T.CurrentThreadName(); }).join();
    EXPECT_EQ(Other, "Unknown");
}

TEST(ThreadNames, FirstEntryWinsAndAFullTableIsHarmless)
{
    TMyThreads T;
    T.AddEx(PlatformThreadId(), "Show 0", 0);
    // The same id is added a second time under another name; lookups keep finding the entry at
    // index 0.
    T.AddEx(PlatformThreadId(), "Show 9", 9);
    EXPECT_EQ(T.IndexOf(PlatformThreadId()), 0);
    EXPECT_EQ(T.CurrentThreadName(), "Show 0");
    // Two entries exist already, so the loop starts at index 2 and fills the table exactly to
    // Capacity. The next AddEx must return false and leave the count unchanged.
    for (uint32_t I = T.Count(); I < TMyThreads::Capacity; ++I)
        EXPECT_TRUE(T.AddEx(100000 + I, "Show " + std::to_string(I), static_cast<int32_t>(I)));
    EXPECT_FALSE(T.AddEx(999999, "late", 1));
    EXPECT_EQ(T.Count(), TMyThreads::Capacity);
    EXPECT_EQ(T.IndexOf(999999), -1);
}

TEST(ThreadNames, LinesCarryTheRegisteredName)
{
    CreateThreadTable("Main");
    CreateLogWriter();
    // The table may have been created by another test with this thread's name.
    const std::string Name = Threads.load()->CurrentThreadName();
    WriteLog("named line");
    const std::string& Last = LogWriter.load()->Log()->Lines().back();
    EXPECT_NE(Last.find("[" + Name + "]: named line"), std::string::npos) << Last;
    std::thread([] { WriteLog("from elsewhere"); }).join();
    const std::string& Other = LogWriter.load()->Log()->Lines().back();
    EXPECT_NE(Other.find("[Unknown]: from elsewhere"), std::string::npos) << Other;
}

}  // namespace
