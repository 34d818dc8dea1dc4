/*
 * Checks the order in which the rendering engines are tried and what happens when one cannot
 * start. Walk drives ChooseEngineClass alone and shows the order the settings give. The later
 * tests hand CreateEngineWithFallback a chain of Make factories, which either build a named fake
 * engine or raise an error. The factories log each attempt in one list at namespace scope, so a
 * test that reads it must clear it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rendering/EffectManagerEngineChain.h"
#include "tests/rendering/RenderingTestSupport.h"

namespace {

std::vector<std::string> Tried;

class TNamedEngine : public TFake2DEngine {
public:
    TNamedEngine(TState* Owner, std::string Name) : TFake2DEngine(Owner, Owner->Width * 4), Name(std::move(Name)) {}
    std::string GetName() const override { return Name; }
    std::string Name;
};

template <const char* Name, bool Works>
TRef<TAbstractEngine> Make(HWND__*, TState* Owner)
{
    // Logged before the possible error, so that a factory that fails still shows up as tried.
    Tried.push_back(Name);
    if (!Works)
        myExcept(std::string(Name) + " cannot start");
    return MakeRef<TNamedEngine>(Owner, Name);
}

// Arrays with static storage, because a string literal cannot be a template argument. Their texts
// must equal those of KindName, since the tests compare both with the same expected string.
constexpr char D3D8[] = "d3d8", DDraw[] = "ddraw", Gdi[] = "gdi";

const char* KindName(TEngineKind K)
{
    switch (K) {
    case TEngineKind::D3D8:
        return "d3d8";
    case TEngineKind::DDraw:
        return "ddraw";
    case TEngineKind::Gdi:
        return "gdi";
    case TEngineKind::None:
        break;
    }
    return "none";
}

// The kinds tried from the start until GDI.
std::string Walk(const TState& S)
{
    std::string Out;
    TEngineKind K = TEngineKind::None;
    // None is the starting point and is not written out. With all three flags on, K goes None,
    // D3D8, DDraw, Gdi and the result is "d3d8 ddraw gdi".
    do {
        K = ChooseEngineClass(K, S);
        Out += std::string(Out.empty() ? "" : " ") + KindName(K);
    } while (K != TEngineKind::Gdi);
    return Out;
}

TEST(EngineChain, OrderFollowsTheSettingsAndTheRun)
{
    struct Case {
        bool D3D, DDraw, Allowed;
        const char* Chain;
    } Cases[] = {
        {false, false, false, "gdi"},
        {true, false, false, "d3d8 gdi"},
        {true, true, false, "d3d8 gdi"},      // DirectDraw only when the run allows it
        {false, true, false, "gdi"},
        {false, false, true, "gdi"},
        {false, true, true, "ddraw gdi"},
        {true, true, true, "d3d8 ddraw gdi"},
    };
    for (const Case& C : Cases) {
        TScreen Screen(8, 8);
        Screen.Settings->D3D = C.D3D;
        Screen.Settings->DDraw = C.DDraw;
        Screen.Global.DDrawAllowed = C.Allowed;
        EXPECT_EQ(Walk(*Screen.State), C.Chain) << C.D3D << C.DDraw << C.Allowed;
        // GDI ends the chain: asking for its successor is an error under each mix of settings.
        EXPECT_EQ(ErrorOf([&] { ChooseEngineClass(TEngineKind::Gdi, *Screen.State); }), "wrongeng");
    }
}

TEST(EngineChain, AnEngineThatCannotStartIsDroppedAndTheNextTried)
{
    TScreen Screen(8, 8);
    // All three kinds are enabled, so the outcome of a row depends on its factories and its
    // Previous alone.
    Screen.Settings->D3D = true;
    Screen.Settings->DDraw = true;
    Screen.Global.DDrawAllowed = true;
    struct Case {
        TEngineChain Chain;
        TEngineKind Previous;
        const char* Tried;
        const char* Got;
    } Cases[] = {
        {{Make<D3D8, true>, Make<DDraw, true>, Make<Gdi, true>}, TEngineKind::None, "d3d8", "d3d8"},
        {{Make<D3D8, false>, Make<DDraw, true>, Make<Gdi, true>}, TEngineKind::None, "d3d8 ddraw", "ddraw"},
        {{Make<D3D8, false>, Make<DDraw, false>, Make<Gdi, true>}, TEngineKind::None, "d3d8 ddraw gdi", "gdi"},
        // After a failed engine the chain goes on behind it.
        {{Make<D3D8, true>, Make<DDraw, true>, Make<Gdi, true>}, TEngineKind::D3D8, "ddraw", "ddraw"},
        {{Make<D3D8, true>, Make<DDraw, true>, Make<Gdi, true>}, TEngineKind::DDraw, "gdi", "gdi"},
    };
    for (Case& C : Cases) {
        // This is the list the factories fill, not the expected text C.Tried. Without the clear,
        // names from earlier rows would run into this one.
        Tried.clear();
        TChosenEngine E = CreateEngineWithFallback(C.Previous, nullptr, Screen.State.get(), C.Chain);
        std::string T;
        for (const auto& Name : Tried)
            T += (T.empty() ? "" : " ") + Name;
        EXPECT_EQ(T, C.Tried);
        ASSERT_TRUE(E.Engine);
        EXPECT_EQ(E.Engine->GetName(), C.Got);
        // The reported kind must belong to the engine returned, not to the first one tried: in the
        // second row both must say ddraw.
        EXPECT_STREQ(KindName(E.Kind), C.Got);
    }
}

TEST(EngineChain, GdiIsNotGuarded)
{
    TScreen Screen(8, 8);
    Screen.Settings->D3D = false;
    // The other two factories would succeed, so GDI's message can come out only if the choice goes
    // straight to GDI and its error passes through unchanged.
    TEngineChain Chain{Make<D3D8, true>, Make<DDraw, true>, Make<Gdi, false>};
    EXPECT_EQ(ErrorOf([&] { CreateEngineWithFallback(TEngineKind::None, nullptr, Screen.State.get(), Chain); }),
              "gdi cannot start");
}

}  // namespace
