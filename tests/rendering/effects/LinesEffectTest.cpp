/*
 * Checks the line effects by counting new pixels or whole new lines on the surface at each step
 * and comparing the count with the reported progress. The 2D tests cover shuffled rows and
 * columns, the cross of both, and random lines that end in a dissolve. ClipLine is tested directly
 * for extreme slopes and for ends outside the screen. The 3D tests look at the size of single
 * draws and at devices that accept few primitives. Seeds are fixed where a test draws on the
 * random generator itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rendering/effects/LinesEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t LinesIndex = 3;

std::unique_ptr<TAbstractEffect> Lines2D(TRig2D& Rig, int32_t Sub)
{
    auto E = CollectionEffect(LinesIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(Sub);
    return E;
}

// Rows (or columns) of the surface that are wholly new; -1 when a line is
// partly new.
int32_t NewLines(const TRig2D& Rig, bool Rows)
{
    const int32_t Count = Rows ? Rig.H : Rig.W;
    const int32_t Length = Rows ? Rig.W : Rig.H;
    int32_t Whole = 0;
    for (int32_t L = 0; L < Count; ++L) {
        int32_t New = 0;
        for (int32_t I = 0; I < Length; ++I) {
            const int32_t X = Rows ? I : L, Y = Rows ? L : I;
            // A new pixel is the complement of the old one in its colour bits, so the two can
            // never be mistaken for each other.
            New += Rig.Surface(X, Y) == NewPixel(X, Y);
        }
        // A partly new row gives -1, but a partly new column is merely not counted: in a cross,
        // copied rows make the remaining columns partly new.
        if (New == Length)
            ++Whole;
        else if (New != 0 && Rows)
            return -1;
    }
    return Whole;
}

TEST(LinesEffect, ShuffledLinesAreWholeAndAsManyAsTheProgressSays)
{
    for (int32_t Sub : {TLinesEffect::Horizontal, TLinesEffect::Vertical}) {
        SCOPED_TRACE(Sub);
        TRig2D Rig(23, 17);
        auto E = Lines2D(Rig, Sub);
        const bool Rows = Sub == TLinesEffect::Horizontal;
        const int32_t Count = Rows ? 17 : 23;
        std::string Fault;
        // Answering false keeps the effect behind for the whole run, and even then the lines shown
        // must match the progress. The product is rounded because 5.0 / 17 * 17 need not be
        // exactly 5 in floating point.
        E->StepHook = [&](double P) {
            const int32_t Whole = NewLines(Rig, Rows);
            if (Fault.empty() && Whole != static_cast<int32_t>(std::lround(P * Count)))
                Fault = std::to_string(Whole) + " lines at " + std::to_string(P);
            return false;
        };
        E->Execute();
        EXPECT_EQ(Fault, "");
        EXPECT_EQ(Rig.NotNew(), "");
    }
}

TEST(LinesEffect, CrossOnALandscapeScreenCountsRowsAndCopiesAsManyColumns)
{
    TRig2D Rig(1024, 768);
    auto E = Lines2D(Rig, TLinesEffect::Cross);
    int32_t Steps = 0;
    int32_t ColumnsBeforeLast = 0;
    E->StepHook = [&](double P) {
        ++Steps;
        // With 767 of the 768 rows copied, the one old row crosses each column that was not copied
        // itself, so the count gives the copied columns alone.
        if (Steps == 767) {
            EXPECT_DOUBLE_EQ(P, 767.0 / 768);
            // One row still old: a column is wholly new only where it was copied.
            ColumnsBeforeLast = NewLines(Rig, false);
        }
        return true;
    };
    E->Execute();
    // The shorter side sets the number of steps. The 256 columns never copied as columns are
    // filled by the rows.
    EXPECT_EQ(Steps, 768);
    EXPECT_EQ(ColumnsBeforeLast, 767);
    EXPECT_EQ(Rig.NotNew(), "");
}

TEST(LinesEffect, RandomUncoversExactlyTheProgressAndDissolvesTheLastTenth)
{
    RandomSeed(11);
    const int32_t W = 200, H = 150, N = W * H;
    const int32_t Threshold = 3000;  // Round(N x 0.1)
    TRig2D Rig(W, H);
    auto E = Lines2D(Rig, TLinesEffect::RandomLines);
    std::vector<int32_t> Remaining;
    std::string Fault;
    E->StepHook = [&](double P) {
        int32_t Count = 0;
        for (int32_t Y = 0; Y < H; ++Y)
            for (int32_t X = 0; X < W; ++X)
                Count += Rig.Surface(X, Y) == NewPixel(X, Y);
        // The count is exact to the pixel: pixels that a line crosses again must not be counted
        // twice in the progress.
        if (Fault.empty() && Count != static_cast<int32_t>(std::lround(P * N)))
            Fault = std::to_string(Count) + " pixels at " + std::to_string(P);
        Remaining.push_back(N - Count);
        return true;
    };
    E->Execute();
    EXPECT_EQ(Fault, "");
    // Lines until no more than the threshold remain, then a step every 500 pixels.
    const auto FirstBelow = std::find_if(Remaining.begin(), Remaining.end(), [&](int32_t R) { return R <= Threshold; });
    // The iterator is dereferenced below, so the test has to stop here if the threshold was never
    // reached.
    ASSERT_NE(FirstBelow, Remaining.end());
    EXPECT_TRUE(std::all_of(Remaining.begin(), FirstBelow, [&](int32_t R) { return R > Threshold; }));
    // The step that first reaches the threshold still belongs to the lines, so the dissolve starts
    // one after it.
    const std::vector<int32_t> Dissolve(FirstBelow + 1, Remaining.end());
    std::vector<int32_t> Expected;
    // If 2900 pixels remain after the last line, steps are expected at 2501, 2001, 1501, 1001,
    // 501, 1 and 0 remaining.
    for (int32_t R = *FirstBelow - 1; R >= 0; --R)
        if ((R - 1) % 500 == 0 || R == 0)
            Expected.push_back(R);
    EXPECT_EQ(Dissolve, Expected);
    EXPECT_EQ(Rig.NotNew(), "");
}

TEST(LinesEffect, SteepAndFlatRandomLinesStayOnTheScreen)
{
    // Within 0.001 of the vertical: slope 10000, walked row by row.
    const TLinesEffect::TLine V = TLinesEffect::ClipLine(7, 5, 3.14159265358979 / 2 + 0.0005, 20, 10);
    // The true slope at this angle is about -2000; near the vertical it is replaced by 10000
    // whatever its sign.
    EXPECT_EQ(V.K, 10000.0f);
    EXPECT_EQ(V.YA, 0);
    EXPECT_EQ(V.YB, 9);
    // At that slope the five rows up to the top edge shift the line by only 0.0005 of a column, so
    // it stays in column 7.
    EXPECT_EQ(V.XA, 7);
    const TLinesEffect::TLine F = TLinesEffect::ClipLine(7, 5, 0.00001, 20, 10);
    // The tangent here is 0.00001, and the slope is raised to the smallest one used, 0.0001; the
    // line then spans the full width.
    EXPECT_EQ(F.K, 0.0001f);
    EXPECT_EQ(F.XA, 0);
    EXPECT_EQ(F.XB, 19);
    RandomSeed(5);
    // Random points and angles over half a turn; both ends are inclusive, so 20 and 10 themselves
    // would already be off the screen.
    for (int I = 0; I < 2000; ++I) {
        const int32_t X0 = RandomBelow(20), Y0 = RandomBelow(10);
        const TLinesEffect::TLine L = TLinesEffect::ClipLine(X0, Y0, 3.14159265358979 * RandomReal(), 20, 10);
        for (int32_t C : {L.XA, L.XB})
            ASSERT_TRUE(C >= 0 && C < 20) << X0 << "," << Y0 << " " << L.K;
        for (int32_t C : {L.YA, L.YB})
            ASSERT_TRUE(C >= 0 && C < 10) << X0 << "," << Y0 << " " << L.K;
    }
}

TEST(LinesEffect, NoShuffled3DDrawHoldsMoreThanAThousandLines)
{
    // A transition of no time is always behind: only forced presents draw.
    TRig3D Rig(1024, 768, 0);
    auto E = CollectionEffect(LinesIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Rig.Effect = E.get();
    E->SetSubEffect(TLinesEffect::Cross);
    // Drops the calls made during set-up, so that only draws of the transition are measured.
    Rig.Engine.Calls.clear();
    E->Execute();
    int32_t Most = 0;
    for (const std::string& C : Rig.Engine.Calls)
        if (C.rfind("Draw 2 ", 0) == 0)
            Most = std::max(Most, std::stoi(C.substr(7)));
    // The lower bound shows that lines really do pile up while nothing is presented; without it, a
    // run of small draws would pass and the limit of 1000 would go untested.
    EXPECT_GE(Most, 990);
    EXPECT_LE(Most, 1000);
    EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
}

TEST(LinesEffect, Random3DOnADeviceOfFewPrimitivesEnds)
{
    // Limits this small force the lines to be split over many draws; the run still has to end and
    // reach the complete new picture.
    for (int32_t MaxPrimitives : {3, 6, 40}) {
        SCOPED_TRACE(MaxPrimitives);
        TRig3D Rig(40, 30);
        // Set before the effect is made, so the effect cannot have picked up a larger limit.
        Rig.Engine.MaxPrimitiveCount = MaxPrimitives;
        auto E = CollectionEffect(LinesIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        Rig.Effect = E.get();
        E->SetSubEffect(TLinesEffect::RandomLines);
        E->Execute();
        EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
        EXPECT_EQ(Rig.Progress.back(), 1.0);
    }
}

}  // namespace
