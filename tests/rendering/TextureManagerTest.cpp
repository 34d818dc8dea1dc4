/*
 * Exercises a pool of textures against a fake engine that records what is created, freed and
 * uploaded. Positions are looked up through RotationOrder, so rotating changes which texture a
 * position yields without making new ones. The engine is declared before the pool in these tests
 * because the pool frees its textures through it when destroyed.
 */
#include <gtest/gtest.h>

#include "rendering/engines/TextureManager.h"
#include "tests/rendering/RenderingTestSupport.h"

namespace {

// The texture ids at every position of the pool.
std::vector<int32_t> Positions(const TTextureManager& Pool)
{
    std::vector<int32_t> Ids;
    // The fake numbers its textures from 1, so subtracting 1 gives zero-based ids.
    for (int32_t P = 0; P < Pool.Count; ++P)
        Ids.push_back(static_cast<TFakeTexture*>(Pool.GetTexture(P))->Id - 1);
    return Ids;
}

TEST(TextureManager, RotationCyclesThroughThePool)
{
    struct Case {
        int32_t Count;
        std::vector<std::vector<int32_t>> Turns;  // positions before and after each Rotate
    };
    // A turn moves the last position to the front and shifts the others back by one: 2,1,0 becomes
    // 0,2,1. After Count turns the first order returns.
    const Case Cases[] = {
        {1, {{0}, {0}}},
        {2, {{1, 0}, {0, 1}, {1, 0}}},
        {3, {{2, 1, 0}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}}},
    };
    for (const Case& C : Cases) {
        TScreen Screen(16, 8);
        TFake3DEngine Engine(Screen.State.get());
        TTextureManager Pool(&Engine, 16, 8, 1, C.Count, false);
        for (size_t T = 0; T < C.Turns.size(); ++T) {
            EXPECT_EQ(Positions(Pool), C.Turns[T]) << "count " << C.Count << ", after " << T << " turns";
            EXPECT_EQ(Pool.Newest, C.Turns[T][0]);
            Pool.Rotate();
        }
    }
}

TEST(TextureManager, MakesItsTexturesAndFreesThemThroughTheEngine)
{
    TScreen Screen(16, 8);
    TFake3DEngine Engine(Screen.State.get());
    {
        TTextureManager Pool(&Engine, 1920, 1080, 1, 2, false);
        ASSERT_EQ(Engine.Created, 2);
        const auto* T = static_cast<TFakeTexture*>(Pool.Textures[0]);
        EXPECT_EQ(T->Width, 1920);
        EXPECT_EQ(T->Height, 1080);
        EXPECT_EQ(T->Levels, 1);
        EXPECT_TRUE(Engine.Freed.empty());
    }
    // The inner scope has ended, so the pool's destructor has run and both ids are recorded.
    EXPECT_EQ(Engine.Freed, (std::vector<int32_t>{1, 2}));

    // A texture that cannot be made leaves none of the others behind.
    TFake3DEngine Failing(Screen.State.get());
    // The first texture succeeds and the second fails, so id 1 is the only one to free.
    Failing.FailCreateAfter = 1;
    EXPECT_EQ(ErrorOf([&] { TTextureManager Pool(&Failing, 16, 8, 1, 3, false); }), "no texture");
    EXPECT_EQ(Failing.Freed, (std::vector<int32_t>{1}));
}

TEST(TextureManager, MisuseRaisesItsTags)
{
    TScreen Screen(16, 8);
    TFake3DEngine Engine(Screen.State.get());
    TTextureManager Pool(&Engine, 16, 8, 1, 2, false);
    EXPECT_EQ(ErrorOf([&] { Pool.GetTexture(2); }), "wrongusetexind range 2");
    EXPECT_EQ(ErrorOf([&] { Pool.GetTexture(-1); }), "wrongusetexind range -1");
    // Position 1 is valid, but the entry stored there is not, which raises the second tag with
    // both numbers.
    Pool.RotationOrder[1] = 5;
    EXPECT_EQ(ErrorOf([&] { Pool.GetTexture(1); }), "wrongusetexind2 range 1,5");

    TTextureManager Dynamic(&Engine, 16, 8, 1, 2, true);
    // The count is still 2 from the first pool on this engine.
    EXPECT_EQ(Engine.Created, 2) << "a dynamic pool makes no textures";
    EXPECT_EQ(Dynamic.GetTexture(0), nullptr);
    EXPECT_EQ(ErrorOf([&] { Dynamic.UploadFrame(0); }), "dyn");
}

TEST(TextureManager, UploadFrameSendsTheScreensPictureToThatPosition)
{
    TScreen Screen(16, 8);
    TFake3DEngine Engine(Screen.State.get());
    TTextureManager Pool(&Engine, 16, 8, 1, 2, false);
    // An unrotated pool of two starts in the order 1,0, so position 1 holds the first texture, T1.
    Pool.UploadFrame(1);
    EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"Upload 16x8 T1"}));
    ASSERT_EQ(Engine.Uploaded.size(), 1u);
    EXPECT_EQ(Engine.Uploaded[0], Screen.Picture.get());
}

}  // namespace
