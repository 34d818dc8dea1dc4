// The system's monitors, through the multi-monitor functions of user32.dll,
// looked up at run time; without them the list holds the primary screen only.
#include "shell/Monitors.h"

#include "services/Boundary.h"
#include "services/LogWriter.h"
#include "services/RunTimeLinks.h"

#include <windows.h>

namespace {

static_assert(MirroringDriverFlag == DISPLAY_DEVICE_MIRRORING_DRIVER, "the mirroring flag is the SDK's");

struct TEnumContext {
    const TMultiMonitorApi* Api;
    std::vector<TMonitorRecord> Found;
};

// The state flags of the display device named DeviceName; Found is false when
// no device carries that name.
uint32_t DeviceFlagsOf(const TMultiMonitorApi& Api, const std::string& DeviceName, bool& Found,
                       DWORD& DeviceCount)
{
    Found = false;
    DeviceCount = 0;
    for (;;) {
        DISPLAY_DEVICEA Device{};
        Device.cb = sizeof(Device);
        if (!Api.EnumDevices(nullptr, DeviceCount, &Device, 0))
            return 0;
        ++DeviceCount;
        if (DeviceName == Device.DeviceName) {
            Found = true;
            return Device.StateFlags;
        }
    }
}

uint32_t CheckedDeviceFlags(const TMultiMonitorApi& Api, const std::string& DeviceName)
{
    bool Found = false;
    DWORD Count = 0;
    uint32_t Flags = DeviceFlagsOf(Api, DeviceName, Found, Count);
    if (!Found)
        WriteLog("device not found: " + DeviceName + ", " + std::to_string(Count));
    return Flags;
}

void AddMonitor(TEnumContext& Context, HMONITOR Monitor)
{
    MONITORINFOEXA Info{};
    Info.cbSize = sizeof(Info);
    if (!Context.Api->GetMonitorInfo(Monitor, &Info))
        return;
    TMonitorRecord Record;
    Record.Rect = {Info.rcMonitor.left, Info.rcMonitor.top, Info.rcMonitor.right, Info.rcMonitor.bottom};
    Record.DeviceFlags = CheckedDeviceFlags(*Context.Api, Info.szDevice);
    Context.Found.push_back(Record);
}

// An error stops the enumeration and is raised again once it has returned.
BOOL CALLBACK MonitorEnumProc(HMONITOR Monitor, HDC, LPRECT, LPARAM Param) noexcept
{
    return HoldingErrors(
        [&] {
            AddMonitor(*reinterpret_cast<TEnumContext*>(Param), Monitor);
            return TRUE;
        },
        FALSE);
}

std::vector<TMonitorRecord> EnumerateMonitors()
{
    const TMultiMonitorApi Api;
    if (!Api.Complete())
        return {};
    TEnumContext Context{&Api, {}};
    Api.EnumMonitors(nullptr, nullptr, &MonitorEnumProc, reinterpret_cast<LPARAM>(&Context));
    RaiseHeldError();
    return std::move(Context.Found);
}

} // namespace

bool IsRealDisplayDevice(const std::string& DeviceName)
{
    const TMultiMonitorApi Api;
    if (!Api.EnumDevices)
        return true;
    return (CheckedDeviceFlags(Api, DeviceName) & MirroringDriverFlag) == 0;
}

void TMonitors::Enumerate()
{
    const TMonitorRect PrimaryScreen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    Assign(MonitorListOf(EnumerateMonitors(), PrimaryScreen));
}
