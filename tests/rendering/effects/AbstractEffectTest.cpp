/*
 * Tests the behaviour effects share, using the Fade effect as the concrete one. It covers the
 * enabled flags and index checks, switching between 2D and 3D engines, the vertex buffer, and the
 * wipe and item drawing modes. Drawing tests set renderer progress or buffer state by hand, call
 * Draw3DFrame, and inspect what the fake engine recorded. That call also changes state,
 * DrawnProgress or LastItem, which the next frame depends on.
 */
#include <gtest/gtest.h>

#include "rendering/effects/FadeEffect.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

TEST(AbstractEffect, SubEffectBookkeeping)
{
    TScreen Screen(8, 8);
    auto E = CollectionEffect(FadeIndex, nullptr, Screen.State.get(), nullptr);
    EXPECT_EQ(E->Name, "Fade");
    EXPECT_FALSE(E->GetEnabled());
    // -1 means no subeffect is selected; Execute refuses to run in that state, as the engine test
    // below shows.
    EXPECT_EQ(E->SubEffect, -1);
    E->SetSubEnabled(1, true);
    // The effect counts as enabled while at least one subeffect is, so turning off 0 changes
    // nothing as long as 1 is on.
    EXPECT_TRUE(E->GetEnabled());
    E->SetSubEnabled(0, false);
    EXPECT_TRUE(E->GetEnabled());
    E->SetSubEnabled(1, false);
    EXPECT_FALSE(E->GetEnabled());
    E->SetSubEnabled(0, true);
    EXPECT_TRUE(E->GetEnabled());
    E->SetAllEnabled(false);
    EXPECT_FALSE(E->GetSubEnabled(0));
    // Fade has subeffects 0 and 1, so these are the nearest indexes outside the range on either
    // side.
    for (int32_t Bad : {-1, 2}) {
        EXPECT_EQ(ErrorOf([&] { E->GetSubEnabled(Bad); }), "wrong index");
        EXPECT_EQ(ErrorOf([&] { E->SetSubEnabled(Bad, true); }), "wrong index");
        EXPECT_EQ(ErrorOf([&] { E->GetSubEffectName(Bad); }), "wrong index");
        EXPECT_EQ(ErrorOf([&] { E->SetSubEffect(Bad); }), "wrong index");
        EXPECT_EQ(ErrorOf([&] { E->GetFlags(Bad); }), "wrong index");
    }
    EXPECT_EQ(E->GetFlags(1), 0);
}

TEST(AbstractEffect, EnginesAndTheirTypedViews)
{
    TRig2D Flat(8, 8);
    auto E = CollectionEffect(FadeIndex, &Flat.Engine, Flat.Screen.State.get(), Flat.Renderer.get());
    EXPECT_EQ(E->Engine2D, &Flat.Engine);
    EXPECT_EQ(E->Engine3D, nullptr);
    EXPECT_EQ(E->Renderer2D, Flat.Renderer.get());
    EXPECT_EQ(E->Renderer3D, nullptr);
    EXPECT_EQ(E->MaxPrimitives, 0);

    TRig3D Deep(8, 8);
    Deep.Engine.MaxPrimitiveCount = 10;
    // Switching engines must clear the typed pointers of the old kind as well as set the new ones,
    // or an effect could draw through the wrong interface.
    E->SetEngine(&Deep.Engine, Deep.Renderer.get());
    EXPECT_EQ(E->Engine3D, &Deep.Engine);
    EXPECT_EQ(E->Engine2D, nullptr);
    EXPECT_EQ(E->Renderer3D, Deep.Renderer.get());
    EXPECT_EQ(E->Renderer2D, nullptr);
    EXPECT_EQ(E->MaxPrimitives, 10);
    // Room for five items only: the screen quad is not preset.
    E->AllocQuads(6);
    // A quad takes two triangles, so a limit of 10 primitives holds 5 quads although 6 were
    // requested.
    EXPECT_EQ(E->ItemCapacity, 5);
    EXPECT_EQ(E->LastItem, 4);
    EXPECT_EQ(E->Vertices[1].x, 0.0f);

    E->SetEngine(nullptr, nullptr);
    EXPECT_EQ(E->Engine2D, nullptr);
    EXPECT_EQ(E->Engine3D, nullptr);
    EXPECT_EQ(E->MaxPrimitives, 0);
    EXPECT_EQ(ErrorOf([&] { E->Execute(); }), "wrong subeffect");
    // With a valid subeffect the first check passes, so the next failure comes from the missing
    // engine.
    E->SetSubEffect(0);
    // Without an engine there is nothing to draw with; the renderer is checked first.
    E->Renderer = Deep.Renderer.get();
    EXPECT_EQ(ErrorOf([&] { E->Execute(); }), "wrong engine");
}

TEST(AbstractEffect, AllocQuadsPresetsTheScreenQuad)
{
    TRig3D Rig(64, 48);
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->AllocQuads(6);
    ASSERT_EQ(E->ItemCapacity, 6);
    // Six quads of six vertices each. The loop below checks the first quad, which must match the
    // renderer's screen quad.
    ASSERT_EQ(E->Vertices.size(), 36u);
    for (int32_t K = 0; K < 6; ++K) {
        EXPECT_EQ(E->Vertices[K].x, Rig.Renderer->Quad[K].x);
        EXPECT_EQ(E->Vertices[K].y, Rig.Renderer->Quad[K].y);
        EXPECT_EQ(E->Vertices[K].tu, Rig.Renderer->Quad[K].tu);
        EXPECT_EQ(E->Vertices[K].tv, Rig.Renderer->Quad[K].tv);
        EXPECT_EQ(E->Vertices[K].nz, -1.0f);
    }
    // A smaller request keeps the buffer.
    E->AllocQuads(2);
    EXPECT_EQ(E->ItemCapacity, 6);
    EXPECT_EQ(E->LastItem, 5);
}

TEST(AbstractEffect, WipeStripsDrawOnlyWhatWasUncovered)
{
    TRig3D Rig(100, 50);
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetDrawMode(TAbstractEffect::DrawWipe);
    EXPECT_FALSE(Rig.Renderer->DrawBase);
    E->WipeDirection = 1;
    // Progress went from 0.4 to 0.5 since the last frame, so one strip covering that tenth of the
    // width is enough: one quad, with tu running from 0.4 to 0.5.
    Rig.Renderer->DrawnProgress = 0.4f;
    Rig.Renderer->PartProgress = 0.5f;
    Rig.Engine.Drawn.clear();
    E->Draw3DFrame();
    ASSERT_EQ(Rig.Engine.Drawn.size(), 1u);
    const std::vector<TTexturedVertex>& V = Rig.Engine.Drawn[0];
    ASSERT_EQ(V.size(), 6u);
    const float HW = Rig.Renderer->HalfWidth;
    // The strip's origin lies a hundredth of the half width left of the picture's edge.
    const float X0 = -HW - HW / 100;
    EXPECT_FLOAT_EQ(V[0].x, X0 + 0.4f * 2 * HW);
    EXPECT_FLOAT_EQ(V[1].x, X0 + 0.5f * 2 * HW);
    EXPECT_FLOAT_EQ(V[0].tu, 0.4f);
    EXPECT_FLOAT_EQ(V[5].tu, 0.5f);
    EXPECT_FLOAT_EQ(V[0].tv, 0.0f);
    EXPECT_FLOAT_EQ(V[5].tv, 1.0f);
    EXPECT_FLOAT_EQ(V[0].z, -0.001f);
    // Drawing moves DrawnProgress up to PartProgress, so the next strip starts where this one
    // ended.
    EXPECT_EQ(Rig.Renderer->DrawnProgress, 0.5f);

    // Two strips from the middle outwards, within the second of two parts.
    E->WipeDirection = 6;
    Rig.Renderer->PartCount = 2;
    Rig.Renderer->Part = 2;
    // The second part runs from 0.5 to 1, so 0.5 to 0.75 is its first half. Opening half the width
    // from the middle gives strips at 0.25 to 0.5 and 0.5 to 0.75.
    Rig.Renderer->DrawnProgress = 0.5f;
    Rig.Renderer->PartProgress = 0.75f;
    Rig.Engine.Drawn.clear();
    E->Draw3DFrame();
    ASSERT_EQ(Rig.Engine.Drawn[0].size(), 12u);
    EXPECT_FLOAT_EQ(Rig.Engine.Drawn[0][0].tu, 0.25f);
    EXPECT_FLOAT_EQ(Rig.Engine.Drawn[0][1].tu, 0.5f);
    EXPECT_FLOAT_EQ(Rig.Engine.Drawn[0][6].tu, 0.5f);
    EXPECT_FLOAT_EQ(Rig.Engine.Drawn[0][7].tu, 0.75f);

    E->WipeDirection = 9;
    EXPECT_EQ(ErrorOf([&] { E->Draw3DFrame(); }), "Wrong wipe1");
}

TEST(AbstractEffect, ItemListDrawsThePendingItemsOnce)
{
    TRig3D Rig(32, 32);
    auto E = CollectionEffect(FadeIndex, &Rig.Engine, Rig.Screen.State.get(), Rig.Renderer.get());
    E->SetDrawMode(TAbstractEffect::DrawItems);
    Rig.Engine.Calls.clear();
    E->Draw3DFrame();  // no buffer yet
    EXPECT_TRUE(Rig.Engine.Calls.empty());
    E->AllocQuads(3);
    E->Draw3DFrame();
    // Three quads make six triangles, the second number in the record.
    EXPECT_EQ(Rig.Engine.Calls.back(), "Draw 4 6 32");
    EXPECT_EQ(E->LastItem, -1);
    // Drawing left LastItem at -1, so the items must be allocated again before another frame draws
    // them.
    E->AllocQuads(3);
    E->PointMode = true;
    E->Draw3DFrame();
    // In point mode an item counts as one primitive, hence 3 instead of 6.
    EXPECT_EQ(Rig.Engine.Calls.back(), "Draw 1 3 32");
}

}  // namespace
