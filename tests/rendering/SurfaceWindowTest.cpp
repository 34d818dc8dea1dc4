/*
 * Checks how a window rectangle is clipped against a pixel surface and how the clipped part is
 * then copied. For each case the rectangle from PlaceWindow is compared with expected bounds, and
 * the same placement goes to CopyCoveredPart. The surface is then read back in full, row padding
 * included.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rendering/engines/SurfaceWindow.h"

namespace {

TEST(SurfaceWindow, TheCoveredPartIsCopiedAndNothingOutsideTheSurfaceIsTouched)
{
    // Rows are 92 bytes apart, three pixels more than the 80 in use, so a copy that took rows as
    // tightly packed would land in the wrong place.
    constexpr int32_t SW = 20, SH = 12, Pitch = SW * 4 + 12;
    // Visible bounds are in window coordinates with right and bottom exclusive: Left -2 and Width
    // 5 give 2 to 5. A window wholly outside has all four at zero.
    struct Case {
        int32_t Left, Top, Width, Height;
        int32_t VisibleLeft, VisibleTop, VisibleRight, VisibleBottom;
        bool Whole;
    } Cases[] = {
        {0, 0, SW, SH, 0, 0, SW, SH, true},
        {3, 2, 5, 4, 0, 0, 5, 4, true},
        {17, 10, 5, 4, 0, 0, 3, 2, false},
        {-2, -3, 5, 4, 2, 3, 5, 4, false},
        {-1, -1, SW + 2, SH + 2, 1, 1, SW + 1, SH + 1, false},
        {SW, 0, 5, 4, 0, 0, 0, 0, false},
        {0, -4, 5, 4, 0, 0, 0, 0, false},
        {2147483000, 0, 5, 4, 0, 0, 0, 0, false},
    };
    for (const Case& C : Cases) {
        const TSurfaceWindow Place = PlaceWindow(C.Left, C.Top, C.Width, C.Height, SW, SH);
        EXPECT_EQ(Place.Whole(), C.Whole) << C.Left << "," << C.Top;
        EXPECT_EQ(Place.Empty(), C.VisibleRight == 0) << C.Left << "," << C.Top;
        EXPECT_EQ(Place.VisibleLeft, C.VisibleLeft);
        EXPECT_EQ(Place.VisibleTop, C.VisibleTop);
        EXPECT_EQ(Place.VisibleRight, C.VisibleRight);
        EXPECT_EQ(Place.VisibleBottom, C.VisibleBottom);
        // The surface is exactly as large as its rows: a write past it shows
        // under the address sanitizer.
        std::vector<uint8_t> Surface(static_cast<size_t>(Pitch) * SH, 0);
        std::vector<uint32_t> Window(static_cast<size_t>(C.Width) * C.Height);
        // Numbering from 1 keeps window pixels distinct from the zero-filled surface.
        for (size_t I = 0; I < Window.size(); ++I)
            Window[I] = static_cast<uint32_t>(I) + 1;
        CopyCoveredPart(Place, Window.data(), Surface.data(), Pitch);
        for (int32_t Y = 0; Y < SH; ++Y)
            for (int32_t X = 0; X < Pitch / 4; ++X) {
                uint32_t Got;
                std::memcpy(&Got, Surface.data() + static_cast<size_t>(Y) * Pitch + static_cast<size_t>(X) * 4, 4);
                const int64_t WX = static_cast<int64_t>(X) - C.Left, WY = static_cast<int64_t>(Y) - C.Top;
                // X < SW leaves out the padding columns 20 to 22, which must stay zero.
                const bool Covered = X < SW && WX >= 0 && WY >= 0 && WX < C.Width && WY < C.Height;
                EXPECT_EQ(Got, Covered ? Window[static_cast<size_t>(WY * C.Width + WX)] : 0u) << X << "," << Y;
            }
    }
}

}  // namespace
