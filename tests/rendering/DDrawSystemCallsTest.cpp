// The DirectDraw engine over the system's DirectDraw: only the result codes
// are checked, since what is written to the primary surface is not reliably
// what the display shows.
#include <gtest/gtest.h>

#include "rendering/EffectManagerEngineChain.h"
#include "rendering/engines/DDrawEngine.h"
#include "tests/rendering/RenderingTestSupport.h"
#include "tests/rendering/TestWindow.h"

namespace {

constexpr int32_t W = 160, H = 96;

// The program's first engine for a screen with "DDraw" on and Direct3D off.
TChosenEngine FirstEngine(const TTestWindow& Window, TScreen& Screen, bool DDrawAllowed)
{
    Screen.Settings->D3D = false;
    Screen.Settings->DDraw = true;
    Screen.Global.DDrawAllowed = DDrawAllowed;
    return CreateEngineWithFallback(TEngineKind::None, Window.Wnd, Screen.State.get(), ProgramEngineChain());
}

TEST(DDrawSystem, TheEngineChainWithDirectDrawAllowedStartsTheDirectDrawEngine)
{
    TTestWindow Window(W, H);
    TScreen Screen(W, H);
    TChosenEngine Chosen = FirstEngine(Window, Screen, true);
    ASSERT_EQ(Chosen.Kind, TEngineKind::DDraw);
    auto* Engine = dynamic_cast<TDDrawEngine*>(Chosen.Engine.Get());
    ASSERT_NE(Engine, nullptr);
    EXPECT_EQ(Engine->GetName(), "DDraw");
    EXPECT_FALSE(Engine->Failed);
    ASSERT_TRUE(Engine->DirectDraw);

    Engine->PrepareSurface();
    ASSERT_FALSE(Engine->Failed) << "the display is 32-bit blue, green, red";
    ASSERT_TRUE(Engine->PrimarySurface);
    void* Bits = nullptr;
    int32_t Pitch = 0;
    ASSERT_TRUE(Engine->LockBackBuffer(Bits, Pitch));
    EXPECT_NE(Bits, nullptr);
    EXPECT_GE(Pitch, W * 4);
    EXPECT_TRUE(Engine->UnlockBackBuffer(Bits));
    void* Again = nullptr;
    ASSERT_TRUE(Engine->LockBackBuffer(Again, Pitch));
    EXPECT_EQ(Again, Bits);
    EXPECT_TRUE(Engine->UnlockBackBuffer(Again));
    EXPECT_FALSE(Engine->Failed);
}

TEST(DDrawSystem, WithoutDirectDrawAllowedTheChainNeverTriesIt)
{
    TTestWindow Window(W, H);
    TScreen Screen(W, H);
    EXPECT_EQ(FirstEngine(Window, Screen, false).Kind, TEngineKind::Gdi);
}

}  // namespace
