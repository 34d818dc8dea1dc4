/*
 * Clamps the monitor count to the plan's array, then marks one monitor or all covered ones.
 */
#include "shell/ScreenPlan.h"

TScreenPlan PlanScreens(bool FullScreen, int32_t Mon, int32_t MonitorCount)
{
    TScreenPlan Plan;
    Plan.LastMonitor = FullScreen ? MonitorCount - 1 : 0;
    if (Plan.LastMonitor < 0)
        Plan.LastMonitor = 0;
    if (Plan.LastMonitor >= MaxMonitors)
        Plan.LastMonitor = MaxMonitors - 1;
    // With LastMonitor 2, Mon 2 sets only Used[1]; Mon 5 sets Used[0] to Used[2].
    const bool OneMonitor = FullScreen && Mon >= 1 && Mon <= Plan.LastMonitor + 1;
    Plan.ShowCount = OneMonitor ? 1 : Plan.LastMonitor + 1;
    for (int32_t i = 0; i <= Plan.LastMonitor; ++i)
        Plan.Used[i] = !OneMonitor || i == Mon - 1;
    return Plan;
}
