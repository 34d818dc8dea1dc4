// The real enumeration: under the test display there is one 1024x768 monitor.
#include "shell/CoverWindow.h"

#include "tests/model/LogCapture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

DWORD DisplayDeviceCount()
{
    DWORD Count = 0;
    DISPLAY_DEVICEA Device{};
    Device.cb = sizeof(Device);
    // Count is both the index asked for and the result; the first refused index ends the loop.
    while (EnumDisplayDevicesA(nullptr, Count, &Device, 0))
        ++Count;
    return Count;
}

TEST(MonitorEnumeration, FindsTheTestDisplay)
{
    TMonitors List;
    List.Enumerate();
    // The first check compares with the system's own count, the second pins the display these
    // tests expect.
    ASSERT_EQ(List.Count(), GetSystemMetrics(SM_CMONITORS));
    ASSERT_EQ(List.Count(), 1);
    TMonitorRect Rect;
    List.GetRect(0, Rect);
    EXPECT_EQ(Rect, (TMonitorRect{0, 0, 1024, 768}));
}

TEST(MonitorEnumeration, InitFillsTheGlobalList)
{
    InitMonitors();
    EXPECT_EQ(Monitors.Count(), 1);
    for (const UniqueWindow& Entry : BlackWindows)
        EXPECT_FALSE(Entry);
}

TEST(MonitorEnumeration, DisplayDevices)
{
    MONITORINFOEXA Info{};
    // The size tells GetMonitorInfoA that this is the larger structure, so it fills in szDevice as
    // well.
    Info.cbSize = sizeof(Info);
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &Info));
    TLogCapture Log;
    EXPECT_TRUE(IsRealDisplayDevice(Info.szDevice));
    EXPECT_TRUE(Log.Lines().empty());
    // A name no device carries is logged and kept, not an error.
    EXPECT_TRUE(IsRealDisplayDevice("\\\\.\\NOSUCHDISPLAY9"));
    // The number in the message is how many devices exist, all of which were looked through: with
    // one device the line ends in ", 1".
    EXPECT_TRUE(Log.Has("device not found: \\\\.\\NOSUCHDISPLAY9, " + std::to_string(DisplayDeviceCount())));
}

} // namespace
