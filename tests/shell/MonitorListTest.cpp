/*
 * Checks the rules of the monitor list with invented rectangles, so the real display plays no
 * part. MonitorListOf turns records in enumeration order into a filtered, limited and sorted list,
 * or the fallback when nothing is left. TMonitors stores a list and guards its size and index. The
 * table cases compare whole lists, which tests order, filter and limit together.
 */
#include "shell/Monitors.h"

#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr TMonitorRect Fallback{0, 0, 640, 480};

TMonitorRect At(int32_t Left, int32_t Top, int32_t Width = 800, int32_t Height = 600)
{
    // The last two values are edges and not sizes: At(800, 0) is {800, 0, 1600, 600}.
    return {Left, Top, Left + Width, Top + Height};
}

TMonitorRecord Real(const TMonitorRect& Rect) { return {Rect, 0x5}; }
// Differs from Real by the mirroring bit alone, so only that bit can cause a record to be left
// out.
TMonitorRecord Mirror(const TMonitorRect& Rect) { return {Rect, 0x5 | MirroringDriverFlag}; }

struct TListCase {
    const char* Name;
    std::vector<TMonitorRecord> Found;
    std::vector<TMonitorRect> Expected;
};

std::vector<TMonitorRecord> TwelveInAColumnBottomUp()
{
    std::vector<TMonitorRecord> Found;
    // Tops run from 6600 down to 0, so the topmost monitor is enumerated twelfth.
    for (int I = 11; I >= 0; --I)
        Found.push_back(Real(At(0, I * 600)));
    return Found;
}

std::vector<TMonitorRect> FirstElevenSorted()
{
    std::vector<TMonitorRect> List;
    // Top 0 is missing because the limit applies before the sorting. Sorting first would have
    // dropped 6600 instead.
    for (int I = 1; I <= 11; ++I)
        List.push_back(At(0, I * 600));
    return List;
}

TEST(MonitorList, OrderFilterAndLimit)
{
    const std::vector<TListCase> Cases = {
        {"side by side, right one first", {Real(At(800, 0)), Real(At(0, 0))}, {At(0, 0), At(800, 0)}},
        {"higher one first though further right", {Real(At(0, 0)), Real(At(800, -200))},
         {At(800, -200), At(0, 0)}},
        {"equal top and left keep the system's order",
         {Real(At(0, 0, 1024, 768)), Real(At(0, 0, 800, 600)), Real(At(-800, 0))},
         {At(-800, 0), At(0, 0, 1024, 768), At(0, 0, 800, 600)}},
        {"mirror left out, the rest keep their order",
         {Real(At(0, 0)), Mirror(At(0, 0)), Real(At(800, 0))}, {At(0, 0), At(800, 0)}},
        {"three rows, enumerated backwards",
         {Real(At(800, 1200)), Real(At(0, 1200)), Real(At(800, 600)), Real(At(0, 600)), Real(At(0, 0))},
         {At(0, 0), At(0, 600), At(800, 600), At(0, 1200), At(800, 1200)}},
        {"twelve: the first eleven enumerated", TwelveInAColumnBottomUp(), FirstElevenSorted()},
        {"mirrors do not count towards the limit",
         [] {
             auto Found = TwelveInAColumnBottomUp();
             // Placed in front, where a counted mirror would use up one of the eleven places and
             // leave only ten real monitors.
             Found.insert(Found.begin(), Mirror(At(5000, 0)));
             return Found;
         }(),
         FirstElevenSorted()},
        {"no monitors: the fallback", {}, {Fallback}},
        {"only mirrors: the fallback", {Mirror(At(0, 0)), Mirror(At(800, 0))}, {Fallback}},
    };
    for (const TListCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(MonitorListOf(Case.Found, Fallback), Case.Expected);
    }
}

TEST(MonitorList, GetRectChecksTheIndex)
{
    TMonitors List;
    EXPECT_EQ(List.Count(), 0);
    TMonitorRect Rect;
    EXPECT_EQ(ErrorOf([&] { List.GetRect(0, Rect); }), "errind");

    List.Assign({At(0, 0), At(800, 0)});
    ASSERT_EQ(List.Count(), 2);
    List.GetRect(1, Rect);
    EXPECT_EQ(Rect, At(800, 0));
    EXPECT_EQ(ErrorOf([&] { List.GetRect(2, Rect); }), "errind");
    EXPECT_EQ(ErrorOf([&] { List.GetRect(-1, Rect); }), "errind");
}

TEST(MonitorList, AssignKeepsAtMostEleven)
{
    TMonitors List;
    std::vector<TMonitorRect> Many(14, At(0, 0));
    // Marks the last place that is kept. Had the last eleven of the 14 been kept instead, the mark
    // would be at index 7.
    Many[10] = At(1, 1);
    List.Assign(Many);
    ASSERT_EQ(List.Count(), MaxMonitors);
    TMonitorRect Rect;
    List.GetRect(10, Rect);
    EXPECT_EQ(Rect, At(1, 1));
}

} // namespace
