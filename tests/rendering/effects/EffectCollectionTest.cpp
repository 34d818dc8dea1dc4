/*
 * Tests the effect collection: its list of effects, the bit string in which the settings keep the
 * enabled sub-effects, and the random draw of the next pair. A collection reads the string when it
 * is built, turns the enabled pairs into a candidate list and draws Next; SelectNext then moves
 * Next into Current and draws again. SaveEnabled writes the flags back to the same settings, so a
 * second collection made from the same rig reads what the first one wrote. Current and Next are
 * indices into the candidate list, with -1 for none. No transition is run here.
 */
#include <gtest/gtest.h>

#include <set>

#include "rendering/effects/FadeEffect.h"
#include "services/Clock.h"
#include "tests/rendering/effects/EffectTestSupport.h"

namespace {

// Builds the string byte by byte because the stored values contain zero bytes, at which a plain
// string literal would be cut off.
std::string Bytes(std::initializer_list<int> B)
{
    std::string S;
    for (int V : B)
        S.push_back(static_cast<char>(V));
    return S;
}

// An effect drawn by name only; the gray-scale one has its two pairs two-phase.
class TDrawnEffect : public TAbstractEffect {
public:
    void Run2D() override {}
    void Run3D() override {}
    int32_t GetFlags(int32_t Sub) override
    {
        TAbstractEffect::GetFlags(Sub);
        return Name == "Gray scale" ? (Sub == 0 ? 1 : 3) : 0;
    }
};


// An effect with fifteen sub-effects, more than the bit string can count.
class TWideEffect : public TDrawnEffect {
    // Ignores the names it is given, so the count of 15 stands whatever the table lists for the
    // slot.
    void InitSubEffects(const TNames&) override { SubCount = 15; }
};

// Null for the engine and the renderer is enough, as these tests only choose effects and never
// execute one. The two flags are set by a test between calls to steer SelectNext.
struct TFakeOwner : TEffectOwner {
    TAbstractEngine* GetEngine() override { return nullptr; }
    TSlideshowAbstractRenderer* GetActiveRenderer() override { return nullptr; }
    bool GetNoTransition() override { return NoTransition; }
    bool GetRequestActive() override { return RequestActive; }
    bool NoTransition = false;
    bool RequestActive = false;
};

// Holds the settings that every collection made from it shares. The string has to be in the
// settings before Make, because the constructor loads it; changing it later affects only
// collections made afterwards. The rig must outlive them, since they work on its state.
struct TCollectionRig {
    explicit TCollectionRig(const std::string& Effects) : Screen(8, 8) { Screen.Settings->Effects = Effects; }
    std::unique_ptr<TEffectCollection> Make(const TEffectCollection::TEffectTable& Table = TEffectCollection::DefaultTable(),
                                            TEffectOwner* Owner = nullptr)
    {
        return std::make_unique<TEffectCollection>(Screen.State.get(), Owner, Table);
    }
    TScreen Screen;
};

// "1101" for an effect whose sub-effects 0, 1 and 3 are enabled.
std::string Flags(const TAbstractEffect& E)
{
    std::string S;
    for (int32_t J = 0; J < E.SubCount; ++J)
        S += E.GetSubEnabled(J) ? '1' : '0';
    return S;
}

// The order matters beyond the names: the bit string identifies an effect only by its position, so
// moving one in the table would give stored settings another meaning.
TEST(EffectCollection, TheTwelveEffectsInOrderWithTheirSubEffects)
{
    TCollectionRig Rig("");
    auto C = Rig.Make(TEffectCollection::DefaultTable());
    const char* Names[] = {"Radar", "Mosaic",     "Wipe",  "Lines", "Fade",  "Veil",
                           "Interlace", "Gray scale", "Chess", "Rhomb", "Stamp", "Diving"};
    const int32_t Counts[] = {2, 4, 4, 4, 2, 2, 2, 2, 4, 4, 9, 8};
    ASSERT_EQ(C->EffectCount, 12);
    int32_t Pairs = 0;
    for (int32_t I = 0; I < 12; ++I) {
        EXPECT_EQ(C->GetEffect(I)->Name, Names[I]);
        EXPECT_EQ(C->GetEffect(I)->SubCount, Counts[I]) << Names[I];
        Pairs += Counts[I];
    }
    EXPECT_EQ(Pairs, 47);
    EXPECT_EQ(C->GetEffect(4)->GetSubEffectName(0), "Fade in/out");
    EXPECT_EQ(C->GetEffect(11)->GetSubEffectName(7), "Spiral in");
    EXPECT_EQ(C->GetEffect(8)->GetSubEffectName(3), "Horizontal (small)");
    // An empty value enables every pair.
    EXPECT_EQ(C->CandidateCount, 47);
    EXPECT_EQ(ErrorOf([&] { C->GetEffect(12); }), "wrong index");
    EXPECT_EQ(ErrorOf([&] { C->GetEffect(-1); }), "wrong index");
}

// Each effect takes a count of four bits, lowest bit first, then one bit per sub-effect; an effect
// that is entirely off takes only the count 0. With everything enabled that is 12 x 4 + 47 = 95
// bits, or 12 bytes. With only Fade in/out, four zero counts fill two bytes, then 0x12 holds
// Fade's count 2 in its low half and the flags 1, 0 above it; 50 bits make 7 bytes.
TEST(EffectCollection, TheBitStringOfTheWorkedExamples)
{
    struct Case {
        const char* Name;
        std::function<void(TEffectCollection&)> Set;
        std::string Value;
    };
    const Case Cases[] = {
        {"all", [](TEffectCollection&) {},
         Bytes({0x32, 0x3D, 0x3D, 0xBD, 0x2C, 0xCB, 0x32, 0x3D, 0x7D, 0xFE, 0xC7, 0x7F})},
        {"fade in/out only",
         [](TEffectCollection& C) {
             for (auto& E : C.Effects)
                 E->SetAllEnabled(false);
             C.GetEffect(4)->SetSubEnabled(0, true);
         },
         Bytes({0, 0, 0x12, 0, 0, 0, 0})},
        {"none",
         [](TEffectCollection& C) {
             for (auto& E : C.Effects)
                 E->SetAllEnabled(false);
         },
         Bytes({0, 0, 0, 0, 0, 0})},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        // Written by the program's own collection.
        TCollectionRig Rig("");
        auto C = Rig.Make(TEffectCollection::DefaultTable());
        K.Set(*C);
        C->SaveEnabled();
        EXPECT_EQ(Rig.Screen.Settings->Effects, K.Value);
        // Read back into a fresh one and written again: the same bytes.
        auto D = Rig.Make(TEffectCollection::DefaultTable());
        for (int32_t I = 0; I < 12; ++I)
            EXPECT_EQ(Flags(*D->GetEffect(I)), Flags(*C->GetEffect(I))) << I;
        // Overwrites the stored value first, so that the comparison below cannot pass on what the
        // earlier save left there.
        Rig.Screen.Settings->Effects = "x";
        D->SaveEnabled();
        EXPECT_EQ(Rig.Screen.Settings->Effects, K.Value);
    }
}

// The trailing zero bytes in the longer values give the later effects a count of 0, which disables
// them. Without them reading would run past the end, which enables an effect entirely, as the
// single-byte case shows.
TEST(EffectCollection, LoadingRules)
{
    struct Case {
        const char* Name;
        std::string Value;
        std::vector<std::string> Expected;  // flags of the twelve effects
        int32_t Candidates;
    };
    const std::vector<std::string> None = {"00", "0000", "0000", "0000", "00", "00", "00", "00",
                                           "0000", "0000", "000000000", "00000000"};
    // Starts with everything disabled and replaces the flags of the listed effects, so a case
    // names only what differs.
    auto With = [&](std::initializer_list<std::pair<int, const char*>> Set) {
        std::vector<std::string> V = None;
        for (auto& P : Set)
            V[P.first] = P.second;
        return V;
    };
    const Case Cases[] = {
        {"empty: everything", "",
         {"11", "1111", "1111", "1111", "11", "11", "11", "11", "1111", "1111", "111111111", "11111111"}, 47},
        // Radar's count 2 and both its bits; Mosaic's count runs past the end and
        // reads as 1, so Mosaic is enabled entirely and loading stops there.
        {"single byte 0x32", Bytes({0x32}), With({{0, "11"}, {1, "1111"}}), 6},
        // Radar with count 1 and bit 0; the count leaves its second sub-effect enabled.
        {"short count", Bytes({0x01, 0, 0, 0, 0, 0, 0}), With({{0, "01"}}), 1},
        // Mosaic with count 2 and bits 1, 0: sub-effects from the count on stay enabled.
        {"short count, then more", Bytes({0x20, 0x01, 0, 0, 0, 0, 0}), With({{1, "1011"}}), 3},
        // Radar's count 4 with its two bits 1, 0; the two stored bits beyond its
        // sub-effects are not consumed, so Mosaic's count 2 starts right there.
        {"count above the sub-effects", Bytes({0x94, 0x04, 0, 0, 0, 0, 0}), With({{0, "10"}, {1, "1011"}}), 4},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        TCollectionRig Rig(K.Value);
        auto C = Rig.Make();
        for (int32_t I = 0; I < 12; ++I)
            EXPECT_EQ(Flags(*C->GetEffect(I)), K.Expected[I]) << I;
        EXPECT_EQ(C->CandidateCount, K.Candidates);
    }
}

TEST(EffectCollection, CountsTheBitStringCannotHold)
{
    TCollectionRig Rig(Bytes({0x0F}));
    EXPECT_EQ(ErrorOf([&] { Rig.Make(); }), "effoverflow");
    // Also after an effect that was read in full.
    Rig.Screen.Settings->Effects = Bytes({0x32, 0xFF, 0xFF});
    // Mosaic's count begins in the top two bits of 0x32, both 0, and ends in the low two bits of
    // 0xFF: 4 + 8 = 12, which is refused. A count of 4 for Radar's two sub-effects is still
    // accepted in the loading rules above.
    EXPECT_EQ(ErrorOf([&] { Rig.Make(); }), "effoverflow");

    // Only slot 0 gets the wide effect. Loading the empty string works with it, as no count is
    // read; the limit shows up when an enabled effect has to write its 15.
    TEffectCollection::TEffectTable Table = TEffectCollection::DefaultTable();
    Table[0].Factory = TEffectCollection::New<TWideEffect>;
    Rig.Screen.Settings->Effects = "";
    auto C = Rig.Make(Table);
    EXPECT_EQ(ErrorOf([&] { C->SaveEnabled(); }), "subeffover");
    C->GetEffect(0)->SetAllEnabled(false);
    C->SaveEnabled();  // a disabled effect writes only its count
}

// Covers flag patterns the fixed cases leave out, among them effects with every flag off, which
// are stored as a bare count. The fixed seed lets a failing round be repeated.
TEST(EffectCollection, RandomFlagsSurviveTheRoundTrip)
{
    RandomSeed(7);
    for (int Round = 0; Round < 50; ++Round) {
        TCollectionRig Rig("");
        auto C = Rig.Make();
        for (auto& E : C->Effects)
            for (int32_t J = 0; J < E->SubCount; ++J)
                E->SetSubEnabled(J, RandomInt(0, 2) == 0);
        C->SaveEnabled();
        auto D = Rig.Make();
        for (int32_t I = 0; I < 12; ++I) {
            EXPECT_EQ(Flags(*D->GetEffect(I)), Flags(*C->GetEffect(I))) << Round << " " << I;
            EXPECT_EQ(D->GetEffect(I)->GetEnabled(), C->GetEffect(I)->GetEnabled());
        }
    }
}

// Enables exactly the given (effect, sub-effect) pairs.
std::string OnlyPairs(std::initializer_list<std::pair<int32_t, int32_t>> Pairs)
{
    // Lets a throwaway collection write the string, so the tests built on it do not depend on the
    // bit layout. Everything is switched off first because the empty string enables all pairs.
    TCollectionRig Rig("");
    auto C = Rig.Make();
    for (auto& E : C->Effects)
        E->SetAllEnabled(false);
    for (auto& P : Pairs)
        C->GetEffect(P.first)->SetSubEnabled(P.second, true);
    C->SaveEnabled();
    return Rig.Screen.Settings->Effects;
}

// With one or two candidates a pair may follow itself; from three on, Next must differ from
// Current.
TEST(EffectCollection, SelectNextDrawsAmongTheEnabledPairs)
{
    struct Case {
        const char* Name;
        std::string Value;
        int32_t Count;
        bool RepeatsAllowed;  // the same pair twice in a row
    };
    const Case Cases[] = {
        {"one", OnlyPairs({{4, 1}}), 1, true},
        {"two single-phase", OnlyPairs({{4, 0}, {4, 1}}), 2, true},
        {"three", OnlyPairs({{0, 1}, {4, 0}, {11, 7}}), 3, false},
        {"all", "", 47, false},
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        RandomSeed(11);
        TCollectionRig Rig(K.Value);
        auto C = Rig.Make();
        ASSERT_EQ(C->CandidateCount, K.Count);
        // Construction already draws Next, so the coming effect is known before the first change,
        // while Current waits for SelectNext.
        EXPECT_EQ(C->Current, -1);
        ASSERT_GE(C->Next, 0);
        std::set<int32_t> Seen;
        int32_t Repeats = 0;
        // With 47 pairs, 400 even draws would still miss some pair about once in a hundred runs;
        // the fixed seed keeps the result the same each time.
        for (int I = 0; I < 400; ++I) {
            const int32_t WasNext = C->Next;
            C->SelectNext();
            ASSERT_EQ(C->Current, WasNext);
            TAbstractEffect* E = C->CurrentEffect();
            EXPECT_EQ(E->SubEffect, C->CurrentSubEffect());
            EXPECT_TRUE(E->GetSubEnabled(C->CurrentSubEffect()));
            Seen.insert(C->Current);
            Repeats += C->Next == C->Current;
        }
        EXPECT_EQ(static_cast<int32_t>(Seen.size()), K.Count);
        if (K.RepeatsAllowed)
            EXPECT_GT(Repeats, 0);
        else
            EXPECT_EQ(Repeats, 0);
    }
}

// An empty candidate list leaves both indices at -1, and asking for the current effect or for a
// random pick then raises an error, so callers have to look at HasCandidates first. AllTwoPhase is
// true here because no candidate contradicts it.
TEST(EffectCollection, NothingEnabledMeansNoTransition)
{
    TCollectionRig Rig(Bytes({0, 0, 0, 0, 0, 0}));
    auto C = Rig.Make();
    EXPECT_FALSE(C->HasCandidates);
    EXPECT_TRUE(C->AllTwoPhase);
    C->SelectNext();
    EXPECT_EQ(C->Current, -1);
    EXPECT_EQ(C->Next, -1);
    EXPECT_EQ(ErrorOf([&] { C->CurrentEffect(); }), "wrong index-1");
    EXPECT_EQ(ErrorOf([&] { C->CurrentSubEffect(); }), "wrong index");
    EXPECT_EQ(ErrorOf([&] { C->PickRandom(false); }), "wrong count");
}

TEST(EffectCollection, ATwoPhasePairNeverFollowsItself)
{
    // Gray to Color (two-phase) and Fade in/out: with two candidates a pair may
    // repeat, but not the two-phase one.
    RandomSeed(3);
    TCollectionRig Rig(OnlyPairs({{4, 0}, {7, 1}}));
    auto C = Rig.Make();
    ASSERT_EQ(C->CandidateCount, 2);
    EXPECT_FALSE(C->AllTwoPhase);
    int32_t FadeRepeats = 0;
    int32_t GrayRuns = 0;
    for (int I = 0; I < 400; ++I) {
        C->SelectNext();
        // Current counts candidates, not effects, so the effect's slot has to be looked up; 7 is
        // Gray scale.
        const bool Gray = C->Candidates[C->Current].Effect == 7;
        GrayRuns += Gray;
        if (C->Next == C->Current) {
            EXPECT_FALSE(Gray) << I;
            ++FadeRepeats;
        }
    }
    // Without a gray run the check inside the loop would have proved nothing.
    EXPECT_GT(GrayRuns, 0);
    EXPECT_GT(FadeRepeats, 0);

    // Only the gray-scale pairs: drawn without avoidance, repeats included.
    TCollectionRig GrayOnly(OnlyPairs({{7, 0}, {7, 1}}));
    auto G = GrayOnly.Make();
    EXPECT_TRUE(G->AllTwoPhase);
    int32_t Repeats = 0;
    for (int I = 0; I < 200; ++I) {
        G->SelectNext();
        Repeats += G->Next == G->Current;
    }
    EXPECT_GT(Repeats, 0);
}

TEST(EffectCollection, ARequestedChangeAvoidsTwoPhasePairs)
{
    RandomSeed(5);
    TFakeOwner Owner;
    TCollectionRig Rig(OnlyPairs({{4, 0}, {4, 1}, {7, 0}, {7, 1}}));
    auto C = Rig.Make(TEffectCollection::DefaultTable(), &Owner);
    // Set only after Make, whose draw of Next did not know of the request. The first Current may
    // therefore still be a gray pair, which is why the loop checks Next alone.
    Owner.RequestActive = true;
    for (int I = 0; I < 200; ++I) {
        C->SelectNext();
        EXPECT_NE(C->Candidates[C->Next].Effect, 7) << I;
    }
    // A change without a transition keeps both pairs.
    Owner.NoTransition = true;
    // With NoTransition set, SelectNext must leave both indices as they are, so the pair already
    // drawn is kept for a later change.
    const int32_t Current = C->Current;
    const int32_t Next = C->Next;
    C->SelectNext();
    EXPECT_EQ(C->Current, Current);
    EXPECT_EQ(C->Next, Next);
}

TEST(EffectCollection, TheFirstChangeAvoidsATwoPhasePair)
{
    RandomSeed(6);
    TCollectionRig Rig(OnlyPairs({{4, 0}, {4, 1}, {7, 0}, {7, 1}}));
    for (int I = 0; I < 50; ++I) {
        // A fresh collection per round, since only its first change is of interest.
        // AvoidTwoPhaseCurrent comes after SelectNext because it replaces the Current chosen
        // there.
        auto C = Rig.Make();
        C->SelectNext();
        C->AvoidTwoPhaseCurrent();
        EXPECT_EQ(C->Candidates[C->Current].Effect, 4) << I;
        // The replacement must also reach the effect object, or it would run with the sub-effect
        // of the pair that was dropped.
        EXPECT_EQ(C->CurrentEffect()->SubEffect, C->Candidates[C->Current].Sub);
    }
    // Only two-phase pairs: nothing to avoid them with.
    TCollectionRig Gray(OnlyPairs({{7, 0}, {7, 1}}));
    auto C = Gray.Make();
    C->SelectNext();
    const int32_t Current = C->Current;
    C->AvoidTwoPhaseCurrent();
    EXPECT_EQ(C->Current, Current);
}

TEST(EffectCollection, ThePreviewForcesAnEffectEnabledOrNot)
{
    RandomSeed(9);
    TCollectionRig Rig(OnlyPairs({{0, 0}}));
    auto C = Rig.Make();
    ASSERT_EQ(C->CandidateCount, 1);
    TSettings& S = *Rig.Screen.Settings;
    S.FixedEffect = 4;
    // -1 stands for all sub-effects of the fixed effect, so Fade gives two candidates although
    // only Radar is enabled.
    S.FixedSub = -1;
    // The flag makes the next SelectNext rebuild the candidates from the settings; it is cleared
    // there, so the rebuild happens once per change.
    S.EffectsChanged = true;
    C->SelectNext();
    EXPECT_FALSE(S.EffectsChanged);
    ASSERT_EQ(C->CandidateCount, 2);
    EXPECT_EQ(C->Candidates[0].Effect, 4);
    EXPECT_EQ(C->Candidates[0].Sub, 0);
    EXPECT_EQ(C->Candidates[1].Sub, 1);
    // Both Current and Next come from the new list.
    EXPECT_EQ(C->Candidates[C->Current].Effect, 4);
    EXPECT_EQ(C->Candidates[C->Next].Effect, 4);

    S.FixedSub = 1;
    S.EffectsChanged = true;
    // With a single candidate each change has to repeat it.
    for (int I = 0; I < 5; ++I) {
        C->SelectNext();
        EXPECT_EQ(C->CurrentEffect()->Name, "Fade");
        EXPECT_EQ(C->CurrentSubEffect(), 1);
    }
    // The forced effect's sub-effect alone, disabled as it is.
    TCollectionRig Program(OnlyPairs({{4, 0}}));
    // Here the fixed pair is in the settings before construction, so it takes effect without
    // EffectsChanged, and Next already points to it before any SelectNext.
    Program.Screen.Settings->FixedEffect = 0;
    Program.Screen.Settings->FixedSub = 1;
    auto P = Program.Make(TEffectCollection::DefaultTable());
    ASSERT_EQ(P->CandidateCount, 1);
    EXPECT_EQ(P->NextEffect()->Name, "Radar");
    EXPECT_EQ(P->NextSubEffect(), 1);
}

}  // namespace
