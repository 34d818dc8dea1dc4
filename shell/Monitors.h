// The monitors of the desktop, in the order the user's monitor choice refers
// to: sorted by top edge, then left edge. Filled once at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Most monitors the list holds.
constexpr int MaxMonitors = 11;
// The state flag of a display device whose monitor only mirrors another one.
constexpr uint32_t MirroringDriverFlag = 8;

// Virtual-screen coordinates; right and bottom are exclusive.
struct TMonitorRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

inline bool operator==(const TMonitorRect& A, const TMonitorRect& B)
{
    return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// One monitor as the system enumerated it, with the state flags of the display
// device that carries it.
struct TMonitorRecord {
    TMonitorRect Rect;
    uint32_t DeviceFlags = 0;
};

// The list built from the monitors in enumeration order: mirrors left out, the
// first MaxMonitors of the rest, sorted stably by top edge then left edge. When
// nothing remains, the list is Fallback alone, so a show always has a screen.
std::vector<TMonitorRect> MonitorListOf(const std::vector<TMonitorRecord>& Found,
                                        const TMonitorRect& Fallback);

class TMonitors {
public:
    TMonitors() = default;
    // Fills the list from the system's monitors (Windows only).
    void Enumerate();
    // Replaces the list; at most MaxMonitors entries are kept.
    void Assign(const std::vector<TMonitorRect>& List);

    int Count() const { return FCount; }
    // The rectangle of monitor Index; "errind" when there is no such monitor.
    void GetRect(int Index, TMonitorRect& Rect) const;

private:
    int32_t FCount = 0;
    TMonitorRect Rects[MaxMonitors];
};

// False when the display device named DeviceName is a mirroring driver, whose
// pseudo-monitor is no monitor of its own (Windows only). A name no display
// device carries is logged and counted as real, so its monitor stays usable.
bool IsRealDisplayDevice(const std::string& DeviceName);

// The process's monitor list; the program body fills it once.
extern TMonitors Monitors;
