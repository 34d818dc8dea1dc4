/*
 * Runs PlanScreens over a table of full-screen flag, chosen monitor and monitor count, and
 * compares the plan's last monitor, show count and use flags with the row. UsedOf turns the flags
 * from 0 to LastMonitor into a string, so a wrong LastMonitor also changes the length of the text
 * compared. The row's name is added to each failure message.
 */
#include "shell/ScreenPlan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TPlanCase {
    const char* Name;
    bool FullScreen;
    int32_t Mon;
    int32_t Monitors;
    int32_t LastMonitor;
    int32_t ShowCount;
    const char* Used;  // one character per monitor 0 .. LastMonitor: 'x' shows pictures, '-' is covered
};

std::string UsedOf(const TScreenPlan& Plan)
{
    std::string Text;
    for (int32_t i = 0; i <= Plan.LastMonitor; ++i)
        Text += Plan.Used[i] ? 'x' : '-';
    return Text;
}

TEST(ScreenPlan, MonitorsAndScreens)
{
    // Mon counts from 1; 0, a negative number or one above the monitor count means every monitor.
    // With two monitors, 2 gives "-x" but 5 gives "xx". The last row's text has eleven characters
    // and so has to follow MaxMonitors.
    const TPlanCase Cases[] = {
        {"one monitor, every monitor", true, 0, 1, 0, 1, "x"},
        {"one monitor, the first", true, 1, 1, 0, 1, "x"},
        {"one monitor, a missing one", true, 3, 1, 0, 1, "x"},
        {"two monitors, every monitor", true, 0, 2, 1, 2, "xx"},
        {"two monitors, the second", true, 2, 2, 1, 1, "-x"},
        {"two monitors, the first", true, 1, 2, 1, 1, "x-"},
        {"two monitors, a monitor that is gone", true, 5, 2, 1, 2, "xx"},
        {"two monitors, a negative choice", true, -1, 2, 1, 2, "xx"},
        {"three monitors, the third", true, 3, 3, 2, 1, "--x"},
        {"a preview on three monitors", false, 2, 3, 0, 1, "x"},
        {"a preview, every monitor", false, 0, 3, 0, 1, "x"},
        {"an empty monitor list", true, 0, 0, 0, 1, "x"},
        {"more monitors than a run covers", true, 0, 14, MaxMonitors - 1, MaxMonitors, "xxxxxxxxxxx"},
    };
    for (const TPlanCase& C : Cases) {
        const TScreenPlan Plan = PlanScreens(C.FullScreen, C.Mon, C.Monitors);
        EXPECT_EQ(Plan.LastMonitor, C.LastMonitor) << C.Name;
        EXPECT_EQ(Plan.ShowCount, C.ShowCount) << C.Name;
        EXPECT_EQ(UsedOf(Plan), C.Used) << C.Name;
    }
}

}  // namespace
