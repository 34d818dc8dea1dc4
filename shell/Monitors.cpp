/*
 * Enumerated monitors are filtered, capped and sorted into a list here, and a fixed array keeps
 * the copy that is looked up by index.
 */
#include "shell/Monitors.h"

#include "services/Errors.h"

#include <utility>

TMonitors Monitors;

namespace {

bool ComesBefore(const TMonitorRect& A, const TMonitorRect& B)
{
    return A.Top < B.Top || (A.Top == B.Top && A.Left < B.Left);
}

// Gnome sort: stable, so monitors with equal top and left keep the system's order.
void SortMonitors(std::vector<TMonitorRect>& List)
{
    size_t I = 0;
    while (I + 1 < List.size()) {
        if (ComesBefore(List[I + 1], List[I])) {
            std::swap(List[I], List[I + 1]);
            if (I > 0)
                --I;
        } else {
            ++I;
        }
    }
}

} // namespace

std::vector<TMonitorRect> MonitorListOf(const std::vector<TMonitorRecord>& Found,
                                        const TMonitorRect& Fallback)
{
    std::vector<TMonitorRect> List;
    for (const TMonitorRecord& Record : Found) {
        if (Record.DeviceFlags & MirroringDriverFlag)
            continue;
        // The cap applies before sorting, so enumeration order decides which monitors are dropped.
        if (List.size() == MaxMonitors)
            break;
        List.push_back(Record.Rect);
    }
    if (List.empty())
        List.push_back(Fallback);
    SortMonitors(List);
    return List;
}

void TMonitors::Assign(const std::vector<TMonitorRect>& List)
{
    // The given order is kept; nothing is sorted here.
    FCount = 0;
    for (const TMonitorRect& Rect : List) {
        if (FCount == MaxMonitors)
            break;
        Rects[FCount++] = Rect;
    }
}

void TMonitors::GetRect(int Index, TMonitorRect& Rect) const
{
    if (Index < 0 || Index >= FCount)
        myExcept("errind");
    Rect = Rects[Index];
}
