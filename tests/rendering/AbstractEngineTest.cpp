/*
 * Tests the engine base through fake engines: who hears of a failure, what a new engine takes from
 * the screen, when its last reference frees it, and which calls a 2D engine refuses. Two helpers
 * make the effects visible: a renderer that counts the failures it receives, and an engine whose
 * destructor sets a flag owned by the test. A screen comes first in each test, because the engines
 * are built on its state.
 */
#include <gtest/gtest.h>

#include "tests/rendering/RenderingTestSupport.h"

namespace {

// A renderer that only counts the failures handed to it.
class TFailCounter : public TInterfaced<IRenderer> {
public:
    void DrawScene() override {}
    void Run() override {}
    void Fail() override { ++Fails; }
    bool RequestNext() override { return false; }
    bool RequestPrev() override { return false; }
    int32_t Fails = 0;
};

// An engine that tells when it is freed.
class TCountedEngine : public TFake3DEngine {
public:
    // The flag belongs to the caller and must outlive the engine, since the destructor writes
    // through this pointer.
    TCountedEngine(TState* Owner, bool* Freed) : TFake3DEngine(Owner), Freed(Freed) {}
    ~TCountedEngine() override { *Freed = true; }
    bool* Freed;
};

// Handles returns true and ends the matter; Declines returns false, which passes the failure on to
// a linked renderer.
enum class Handler { None, Handles, Declines };

struct FailCase {
    Handler H;
    bool RendererLinked;
    bool RendererFailCalled;
};

TEST(AbstractEngine, FailGoesToTheHandlerThenToTheRenderer)
{
    const FailCase Cases[] = {
        {Handler::None, false, false},    {Handler::None, true, true},
        {Handler::Handles, true, false},  {Handler::Declines, true, true},
        {Handler::Declines, false, false},
    };
    for (const FailCase& C : Cases) {
        TScreen Screen(8, 4);
        TFake3DEngine Engine(Screen.State.get());
        TFailCounter Renderer;
        int32_t HandlerCalls = 0;
        if (C.H != Handler::None)
            Engine.OnFail = [&] {
                ++HandlerCalls;
                return C.H == Handler::Handles;
            };
        if (C.RendererLinked)
            Engine.Renderer = &Renderer;
        Engine.Fail();
        EXPECT_TRUE(Engine.Failed);
        // The handler is asked once even when it declines, so the case of Declines with a renderer
        // gives one handler call and one renderer failure.
        EXPECT_EQ(HandlerCalls, C.H == Handler::None ? 0 : 1);
        EXPECT_EQ(Renderer.Fails, C.RendererFailCalled ? 1 : 0)
            << "handler " << static_cast<int>(C.H) << ", renderer linked " << C.RendererLinked;
    }
}

TEST(AbstractEngine, TakesItsSizeFromTheScreenAndStartsClearing)
{
    TScreen Screen(640, 480);
    TFake3DEngine Engine(Screen.State.get());
    EXPECT_EQ(Engine.Width, 640);
    EXPECT_EQ(Engine.Height, 480);
    EXPECT_TRUE(Engine.ClearOnce);
    EXPECT_TRUE(Engine.ClearAlways);
    EXPECT_FALSE(Engine.Failed);
    EXPECT_EQ(Engine.GetMaxPrimitiveCount(), 0);
    EXPECT_FALSE(Engine.CanCaptureFrame());
}

TEST(AbstractEngine, TheLastReferenceFreesTheEngine)
{
    TScreen Screen(8, 4);
    bool Freed = false;
    {
        TRef<TAbstractEngine> First = MakeRef<TCountedEngine>(Screen.State.get(), &Freed);
        EXPECT_EQ(First->GetRefCount(), 1u);
        {
            TRef<TAbstractEngine> Second = First;
            EXPECT_EQ(First->GetRefCount(), 2u);
            void* Unknown = nullptr;
            // A successful query adds a reference, taking the count from 2 to 3. The raw pointer
            // has to be released by hand; the end of the block then drops Second and leaves 1.
            ASSERT_EQ(First->QueryInterface(UnknownInterfaceId, &Unknown), ResultOk);
            EXPECT_EQ(First->GetRefCount(), 3u);
            static_cast<IEngine*>(Unknown)->Release();
        }
        EXPECT_FALSE(Freed);
        EXPECT_EQ(First->GetRefCount(), 1u);
        const TInterfaceId Other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        // Starts non-null, so the check below proves that a refused query clears the output.
        void* None = &Freed;
        EXPECT_EQ(First->QueryInterface(Other, &None), ResultNoInterface);
        EXPECT_EQ(None, nullptr);
    }
    EXPECT_TRUE(Freed);
}

TEST(AbstractEngine, TwoDEnginesRefuseThreeDWork)
{
    TScreen Screen(8, 4);
    TFake2DEngine Engine(Screen.State.get(), 32);
    EXPECT_EQ(ErrorOf([&] { Engine.CreateTexture(8, 4, 1); }), "abstract CreateTexture");
    EXPECT_EQ(ErrorOf([&] { Engine.DrawPrimitiveUP(4, 2, nullptr, 32); }), "abstract DrawPrimitiveUP");
    EXPECT_FALSE(Engine.GetDirectToPrimary());
}

}  // namespace
