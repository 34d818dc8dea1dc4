/*
 * Checks the chessboard and rhombus effects, which replace the old picture cell by cell in two
 * sweeps. The 2D tests run a whole effect and compare the surface at progress 0.5 with a rule
 * saying which pixels are already new. Cell sizes are tested directly through SetCells, and the 3D
 * test inspects the mixed texture while the effect runs.
 */
#include <gtest/gtest.h>

#include "rendering/effects/ChessEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

constexpr int32_t ChessIndex = 8;
constexpr int32_t RhombIndex = 9;

// The surface when the first sweep has ended (the last step at 0.5).
std::string AfterFirstSweep(int32_t Index, int32_t Sub, int32_t W, int32_t H,
                            const std::function<bool(int32_t, int32_t)>& FirstKind)
{
    TRig2D Rig(W, H);
    auto E = CollectionEffect(Index, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetSubEffect(Sub);
    // This text survives if no step lands on 0.5, so the caller's comparison with an empty string
    // fails instead of passing unnoticed.
    std::string AtHalf = "never";
    E->StepHook = [&](double P) {
        // Only the first step at 0.5 is sampled, before the second sweep changes the remaining
        // cells.
        if (P == 0.5 && AtHalf == "never")
            AtHalf = Rig.Mismatch(
                [&](int32_t X, int32_t Y) { return FirstKind(X, Y) ? NewPixel(X, Y) : OldPixel(X, Y); });
        return true;
    };
    E->Execute();
    EXPECT_EQ(Rig.NotNew(), "");
    return AtHalf;
}

TEST(ChessEffect, TheFirstSweepUncoversTheEvenSquares)
{
    // 1024 x 768 "Vertical": squares of 102, the last column of squares 4 wide.
    EXPECT_EQ(AfterFirstSweep(ChessIndex, TCellSweepEffect::Vertical, 1024, 768,
                              [](int32_t X, int32_t Y) { return (X / 102 + Y / 102) % 2 == 0; }),
              "");
    // "Horizontal (small)" on 101 x 61: H div 20 = 3.
    EXPECT_EQ(AfterFirstSweep(ChessIndex, TCellSweepEffect::HorizontalSmall, 101, 61,
                              [](int32_t X, int32_t Y) { return (X / 3 + Y / 3) % 2 == 0; }),
              "");
}

TEST(ChessEffect, CellSizesOfBothPaths)
{
    // In 2D, subeffects 0 and 1 divide the width by 10 and 20 (1024 gives 102 and 51), while 2 and
    // 3 divide the height. In 3D all four use the height, 768, giving 76 or 38.
    struct TCase {
        int32_t Sub;
        int32_t Side2D, Side3D;
    };
    TScreen Screen(1024, 768);
    TFake2DEngine Engine(Screen.State.get(), 1024 * 4);
    for (const TCase& C : {TCase{0, 102, 76}, TCase{1, 51, 38}, TCase{2, 76, 76}, TCase{3, 38, 38}}) {
        SCOPED_TRACE(C.Sub);
        TChessEffect E;
        E.Engine = &Engine;
        E.SubEffect = C.Sub;
        E.SetCells(false);
        EXPECT_EQ(E.Side, C.Side2D);
        E.SetCells(true);
        EXPECT_EQ(E.Side, C.Side3D);
    }
}

TEST(RhombEffect, CellsFollowTheSweepAndRoundHalfToEven)
{
    // The 2D horizontal sweeps start from the height and derive the width: 38 / 0.75 = 50.67
    // rounds to 51. In 3D they take the same sizes as the vertical ones.
    struct TCase {
        int32_t Sub;
        bool For3D;
        int32_t CW, CH;
    };
    TScreen Screen(1024, 768);
    TFake2DEngine Engine(Screen.State.get(), 1024 * 4);
    // Round(76.5) = 76, Round(38.25) = 38, Round(76 / 0.75) = 101.
    for (const TCase& C : {TCase{0, false, 102, 76}, TCase{1, false, 51, 38}, TCase{2, false, 101, 76},
                           TCase{3, false, 51, 38}, TCase{2, true, 102, 76}, TCase{3, true, 51, 38}}) {
        SCOPED_TRACE(std::to_string(C.Sub) + (C.For3D ? " 3D" : " 2D"));
        TRhombEffect E;
        E.Engine = &Engine;
        E.SubEffect = C.Sub;
        E.SetCells(C.For3D);
        EXPECT_EQ(E.CellWidth, C.CW);
        EXPECT_EQ(E.CellHeight, C.CH);
        EXPECT_FLOAT_EQ(E.Aspect, 0.75f);
    }
}

TEST(RhombEffect, TheFirstSweepUncoversTheDiamondsOnTheHorizontalBorders)
{
    // 120 x 90 "Vertical": cells 12 x 9, Aspect 0.75.
    const auto Fold = TCellSweepEffect::Fold;
    // Fold gives the distance to the nearer cell edge: 7 in a cell of 12 becomes 5, and the
    // middle, 6, stays.
    EXPECT_EQ(Fold(5, 12), 5);
    EXPECT_EQ(Fold(7, 12), 5);
    EXPECT_EQ(Fold(6, 12), 6);
    // At the middle column, X = 6, the limit is 4.5, so all rows of the cell qualify; at X = 0
    // only its top row does.
    EXPECT_EQ(AfterFirstSweep(RhombIndex, TCellSweepEffect::Vertical, 120, 90,
                              [&](int32_t X, int32_t Y) { return 0.75f * Fold(X, 12) >= Fold(Y, 9); }),
              "");
}

TEST(ChessEffect, The3DMixTakesTheNewPictureInTheOddSquaresOfTheHeight)
{
    // 3D squares follow the height for "Horizontal" too: 200 x 100 gives 10.
    for (int32_t Sub : {TCellSweepEffect::Vertical, TCellSweepEffect::Horizontal}) {
        SCOPED_TRACE(Sub);
        TRig3D Rig(200, 100);
        auto E = CollectionEffect(ChessIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
        Rig.Effect = E.get();
        E->SetSubEffect(Sub);
        std::string Mix = "never";
        // Captures one present, the first while the effect is running; presents before that are
        // ignored, and Mix is no longer "never" afterwards.
        Rig.Engine.OnPresent = [&] {
            if (Mix != "never" || !Rig.Renderer->EffectRunning)
                return;
            Mix = "";
            for (int32_t Y = 0; Y < 100 && Mix.empty(); ++Y)
                for (int32_t X = 0; X < 200; ++X) {
                    // Odd squares are new here, the opposite of the first 2D sweep. With squares
                    // of 10, pixel 10,0 is new and 0,0 is old.
                    const bool New = (X / 10 + Y / 10) % 2 == 1;
                    if ((Rig.Texel(0, X, Y) & ColorBytes) != (New ? NewPixel(X, Y) : OldPixel(X, Y))) {
                        Mix = std::to_string(X) + "," + std::to_string(Y);
                        break;
                    }
                }
        };
        E->Execute();
        EXPECT_EQ(Mix, "");
        // Once the effect has finished, the engine must show the new picture everywhere, whatever
        // the mix held.
        EXPECT_EQ(Rig.Engine.Mismatch(NewPixel), "");
    }
}

}  // namespace
