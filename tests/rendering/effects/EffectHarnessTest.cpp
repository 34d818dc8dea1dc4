// Every drawn (effect, sub-effect) pair of the collection, run through its 2D
// path at several screen sizes and against three kinds of pacing.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

struct TPairCase {
    int32_t Effect;
    int32_t Sub;
    std::string Name;  // "Fade/Color"
};

// The pairs whose steps show blends of the two pictures, not just pixels of one.
const std::set<std::string> BlendingPairs = {"Fade/Fade in/out", "Fade/Color"};

std::vector<TPairCase> DrawnPairs()
{
    std::vector<TPairCase> Pairs;
    TScreen Screen(8, 8);
    for (int32_t I = 0; I < TEffectCollection::EffectSlots; ++I) {
        auto Effect = CollectionEffect(I, nullptr, Screen.State.get(), nullptr);
        if (!Effect->CanDraw())
            continue;
        for (int32_t J = 0; J < Effect->SubCount; ++J)
            Pairs.push_back({I, J, Effect->Name + "/" + Effect->GetSubEffectName(J)});
    }
    return Pairs;
}

struct TSize {
    int32_t W, H;
};
const TSize Sizes[] = {{64, 48}, {65, 49}, {48, 64}, {1024, 768}};
const TPacing Pacings[] = {TPacing::OnTime, TPacing::Behind, TPacing::Scripted};

std::string Label(const TPairCase& P, TSize S, TPacing M)
{
    return P.Name + " " + std::to_string(S.W) + "x" + std::to_string(S.H) + " " + PacingName(M);
}

std::unique_ptr<TAbstractEffect> MakeEffect(TRig2D& Rig, const TPairCase& P, TPacingStub& Stub)
{
    auto Effect = CollectionEffect(P.Effect, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    Effect->SetSubEffect(P.Sub);
    Effect->StepHook = std::ref(Stub);
    return Effect;
}

// One case per screen size and pacing, over every pair.
class EffectHarness : public testing::TestWithParam<std::tuple<TSize, TPacing>> {};

TEST_P(EffectHarness, EveryPairRunsFromTheOldToTheNewPicture)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    const std::vector<TPairCase> Pairs = DrawnPairs();
    ASSERT_FALSE(Pairs.empty());
    for (const TPairCase& P : Pairs) {
        const bool Blends = BlendingPairs.count(P.Name) > 0;
        {
            {
                SCOPED_TRACE(Label(P, S, M));
                TRig2D Rig(S.W, S.H);
                TPacingStub Stub(M);
                // Per pixel: 0 old, 1 new (non-blending pairs only).
                std::vector<uint8_t> Seen(static_cast<size_t>(S.W) * S.H, 0);
                std::string Fault;
                Stub.BeforeFirst = [&] {
                    if (!Rig.NotOld().empty())
                        Fault = "not old at the first step: " + Rig.NotOld();
                };
                Stub.OnStep = [&](double) {
                    if (Blends || !Fault.empty())
                        return;
                    for (int32_t Y = 0; Y < S.H && Fault.empty(); ++Y)
                        for (int32_t X = 0; X < S.W; ++X) {
                            const uint32_t V = Rig.Surface(X, Y);
                            uint8_t& Was = Seen[static_cast<size_t>(Y) * S.W + X];
                            if (V == NewPixel(X, Y)) {
                                Was = 1;
                            } else if (V != OldPixel(X, Y) || Was) {
                                Fault = "pixel " + std::to_string(X) + "," + std::to_string(Y) + " at step " +
                                        std::to_string(Stub.Steps());
                                break;
                            }
                        }
                };
                auto Effect = MakeEffect(Rig, P, Stub);
                Effect->Execute();
                EXPECT_EQ(Fault, "");
                ASSERT_FALSE(Stub.Progress_.empty());
                EXPECT_EQ(Stub.Progress_.back(), 1.0);
                EXPECT_EQ(Rig.NotNew(), "");
                EXPECT_EQ(Effect->SubEffect, TAbstractEffect::NoSubEffect);
            }
        }
    }
}

TEST_P(EffectHarness, AnInterruptStopsWithinOneMoreStep)
{
    const TSize S = std::get<0>(GetParam());
    const TPacing M = std::get<1>(GetParam());
    for (const TPairCase& P : DrawnPairs()) {
        {
            {
                for (size_t At : {size_t{1}, size_t{7}}) {
                    SCOPED_TRACE(Label(P, S, M) + " at step " + std::to_string(At));
                    TRig2D Rig(S.W, S.H);
                    TPacingStub Stub(M);
                    size_t StopStep = 0;
                    Stub.OnStep = [&](double) {
                        if (Stub.Steps() == At) {
                            Rig.Screen.State->Interrupt = true;
                            StopStep = At;
                        }
                    };
                    auto Effect = MakeEffect(Rig, P, Stub);
                    Effect->Execute();
                    ASSERT_EQ(StopStep, At);
                    EXPECT_LE(Stub.Steps(), At + 1);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndPacings, EffectHarness, testing::Combine(testing::ValuesIn(Sizes), testing::ValuesIn(Pacings)),
                         [](const testing::TestParamInfo<EffectHarness::ParamType>& I) {
                             const TSize S = std::get<0>(I.param);
                             return std::to_string(S.W) + "x" + std::to_string(S.H) + "_" +
                                    PacingName(std::get<1>(I.param));
                         });

}  // namespace
