// Which monitors of a run show pictures, and how many screens that makes.
#pragma once

#include <cstdint>

#include "shell/Monitors.h"

struct TScreenPlan {
    int32_t LastMonitor = 0;   // the last monitor the run covers
    int32_t ShowCount = 1;     // screens that show pictures
    bool Used[MaxMonitors] = {};  // monitor i shows pictures; the others get a cover window
};

// FullScreen: the run covers the real monitors (a preview has one screen).
// Mon: the "mon" setting, 0 for every monitor or the 1-based monitor to use; a
// monitor that is not in the list means every monitor. MonitorCount: the size
// of the monitor list.
TScreenPlan PlanScreens(bool FullScreen, int32_t Mon, int32_t MonitorCount);
