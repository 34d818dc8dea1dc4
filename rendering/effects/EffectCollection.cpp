/*
 * Decides which transition effect and sub-effect runs now and which comes after it. The
 * constructor creates the effects from a table, restores their enabled flags from a packed bit
 * string in the settings, and flattens the usable pairs into a candidate list. Current and Next
 * are indexes into that list, not effect numbers, so a rebuild has to reset them. SelectNext moves
 * Next into Current and draws a new Next at random, while the two-phase rules may swap a pair for
 * a single-phase one. Saving and loading must walk the effects in the same order, because the
 * string holds no names.
 */
#include "rendering/effects/EffectCollection.h"

#include <string>

#include "model/Settings.h"
#include "model/State.h"
#include "rendering/effects/EffectOwner.h"
#include "services/Clock.h"
#include "services/Errors.h"

// The drawn effects of the table below.
#include "rendering/effects/ChessEffect.h"
#include "rendering/effects/DivingEffect.h"
#include "rendering/effects/FadeEffect.h"
#include "rendering/effects/GrayScaleEffect.h"
#include "rendering/effects/InterlaceEffect.h"
#include "rendering/effects/LinesEffect.h"
#include "rendering/effects/MosaicEffect.h"
#include "rendering/effects/RadarEffect.h"
#include "rendering/effects/StampEffect.h"
#include "rendering/effects/VeilEffect.h"
#include "rendering/effects/WipeEffect.h"

namespace {
// The bit string stores a sub-effect count in four bits; 15 is never written.
constexpr int32_t CountBits = 4;
// Shared by both directions: SaveEnabled refuses a larger sub-effect count and LoadEnabled rejects
// one it reads.
constexpr int32_t MaxStoredCount = 14;
constexpr int32_t BitsPerByte = 8;

// Appends bits from the least significant bit of each byte on.
class TBitWriter {
public:
    // A new byte is added when a bit needs it, not when the last one fills up, so the string gets
    // no empty byte at its end. For an effect with two enabled sub-effects, the count 2 gives the
    // bits 0, 1, 0, 0 and the flags 1, 1, which makes the byte 0x32.
    void Write(bool Bit)
    {
        if (Used == BitsPerByte) {
            Bytes.push_back('\0');
            Used = 0;
        }
        if (Bit)
            Bytes.back() = static_cast<char>(static_cast<uint8_t>(Bytes.back()) | (1u << Used));
        ++Used;
    }
    void WriteCount(int32_t N)
    {
        for (int32_t I = 0; I < CountBits; ++I)
            Write(((N >> I) & 1) != 0);
    }

    // Starts with one zero byte because Write sets bits in Bytes.back(), which must exist from the
    // first call.
    std::string Bytes = std::string(1, '\0');

private:
    int32_t Used = 0;
};

// Reads the bits back; past the last byte every bit reads as 1.
class TBitReader {
public:
    explicit TBitReader(const std::string& Bytes) : Bytes(Bytes) {}

    // PastEnd goes up on the first read beyond the last byte, not on reading the last bit, so a
    // string that is used up exactly does not count as cut short.
    bool Read()
    {
        if (Used == BitsPerByte) {
            ++Index;
            Used = 0;
        }
        if (Index >= Bytes.size()) {
            PastEnd = true;
            return true;
        }
        return ((static_cast<uint8_t>(Bytes[Index]) >> Used++) & 1) != 0;
    }
    // A count that runs past the end is 1.
    int32_t ReadCount()
    {
        // The lowest bit comes first, matching WriteCount.
        int32_t N = 0;
        for (int32_t I = 0; I < CountBits; ++I) {
            if (PastEnd)
                return 1;
            N |= (Read() ? 1 : 0) << I;
        }
        return N;
    }

    bool PastEnd = false;

private:
    // A reference, not a copy: the string must outlive the reader and stay unchanged while it is
    // read.
    const std::string& Bytes;
    size_t Index = 0;
    int32_t Used = 0;
};

}  // namespace

// The twelve effects in collection order: the index is the effect's place in
// the "Effects" bit string and the settings' FixedEffect, the sub-effect names
// are in the order of their bits; each row ends on the factory of its effect
// (its .h/.cpp pair in rendering/effects/, which the build takes whole).
const TEffectCollection::TEffectTable& TEffectCollection::DefaultTable()
{
    static const TEffectTable Table = {{
        {{"Radar", {"Single", "Double"}}, New<TRadarEffect>},
        {{"Mosaic", {"Small", "Medium", "Large", "Random"}}, New<TMosaicEffect>},
        {{"Wipe", {"Top-Bottom", "Bottom-Top", "Left-Right", "Right-Left"}}, New<TWipeEffect>},
        {{"Lines", {"Horizontal", "Vertical", "Cross", "Random"}}, New<TLinesEffect>},
        {{"Fade", {"Fade in/out", "Color"}}, New<TFadeEffect>},
        {{"Veil", {"Left-Right", "Top-Bottom"}}, New<TVeilEffect>},
        {{"Interlace", {"Horizontal", "Vertical"}}, New<TInterlaceEffect>},
        {{"Gray scale", {"Color to Gray", "Gray to Color"}}, New<TGrayScaleEffect>},
        {{"Chess", {"Vertical", "Vertical (small)", "Horizontal", "Horizontal (small)"}}, New<TChessEffect>},
        {{"Rhomb", {"Vertical", "Vertical (small)", "Horizontal", "Horizontal (small)"}}, New<TRhombEffect>},
        {{"Stamp", {"Square", "Circle", "Butterfly", "Flag", "Flower", "Dollar", "UFO", "Snowflake", "Blot"}},
         New<TStampEffect>},
        {{"Diving",
          {"Square out", "Square in", "Circle out", "Circle in", "Random Circle out", "Random Circle in",
           "Spiral out", "Spiral in"}},
         New<TDivingEffect>},
    }};
    return Table;
}

// The factory only constructs the object; Init then gives it its names, engine, state and
// renderer. Engine and Active are null when the collection has no owner.
std::unique_ptr<TAbstractEffect> TEffectCollection::CreateEffect(const TEffectRow& Row, TAbstractEngine* Engine,
                                                                 TState* AState, TSlideshowAbstractRenderer* Active)
{
    std::unique_ptr<TAbstractEffect> Effect = Row.Factory();
    Effect->Init(Row.Names, Engine, AState, Active);
    return Effect;
}

// The order matters: the flags are stored in the effects, and the candidates are built from the
// flags. SelectNext normally fills only Next here, since there is no earlier Next to move up, so
// Current stays NoPair until the following call.
TEffectCollection::TEffectCollection(TState* AState, TEffectOwner* Owner, const TEffectTable& Table)
    : State(AState), Renderer(Owner)
{
    CreateEffects(Table);
    LoadEnabled();
    BuildCandidates();
    SelectNext();
}

TEffectCollection::~TEffectCollection() = default;

void TEffectCollection::CreateEffects(const TEffectTable& Table)
{
    TAbstractEngine* Engine = Renderer ? Renderer->GetEngine() : nullptr;
    TSlideshowAbstractRenderer* Active = Renderer ? Renderer->GetActiveRenderer() : nullptr;
    Effects.clear();
    for (const TEffectRow& Row : Table)
        Effects.push_back(CreateEffect(Row, Engine, State, Active));
    EffectCount = EffectSlots;
}

TAbstractEffect* TEffectCollection::GetEffect(int32_t Index) const
{
    if (Index < 0 || Index >= EffectCount)
        myExcept("wrong index");
    // The collection keeps ownership; the pointer is valid until the effects are recreated or the
    // collection is destroyed.
    return Effects[static_cast<size_t>(Index)].get();
}

void TEffectCollection::SetEngine(TAbstractEngine* Engine, TSlideshowAbstractRenderer* ActiveRenderer)
{
    for (auto& Effect : Effects)
        Effect->SetEngine(Engine, ActiveRenderer);
}

void TEffectCollection::SaveEnabled()
{
    TBitWriter Bits;
    for (auto& Effect : Effects) {
        // A disabled effect is stored as a bare count of 0, so its individual sub-effect flags are
        // not kept.
        if (!Effect->GetEnabled()) {
            Bits.WriteCount(0);
            continue;
        }
        if (Effect->SubCount > MaxStoredCount)
            myExcept("subeffover");
        Bits.WriteCount(Effect->SubCount);
        for (int32_t J = 0; J < Effect->SubCount; ++J)
            Bits.Write(Effect->GetSubEnabled(J));
    }
    // Assigned in one go after the loop, so the setting never holds a half-written string.
    State->Settings->Effects = Bits.Bytes;
}

void TEffectCollection::LoadEnabled()
{
    const std::string& Value = State->Settings->Effects;
    if (Value.empty()) {
        for (auto& Effect : Effects)
            Effect->SetAllEnabled(true);
        return;
    }
    TBitReader Bits(Value);
    for (auto& Effect : Effects) {
        const int32_t N = Bits.ReadCount();
        if (N == 0) {
            Effect->SetAllEnabled(false);
            continue;
        }
        // Everything is switched on first, so sub-effects beyond the stored count N keep that
        // state; the loop reads bits only for those below N.
        Effect->SetAllEnabled(true);
        if (N > MaxStoredCount)
            myExcept("effoverflow");
        for (int32_t J = 0; J < Effect->SubCount; ++J) {
            // A value that ends early leaves the rest as it is.
            if (Bits.PastEnd)
                return;
            if (J < N)
                Effect->SetSubEnabled(J, Bits.Read());
        }
    }
}

void TEffectCollection::AddCandidate(int32_t Effect, int32_t Sub, bool& AnySinglePhase)
{
    if (CandidateCount >= MaxCandidates)
        myExcept("listover100");
    // Callers pass an effect index that GetEffect has already checked.
    Candidates.push_back({Effect, Sub});
    ++CandidateCount;
    if (!Effects[static_cast<size_t>(Effect)]->IsTwoPhase(Sub))
        AnySinglePhase = true;
}

void TEffectCollection::BuildCandidates()
{
    Current = NoPair;
    Next = NoPair;
    Candidates.clear();
    Candidates.reserve(MaxCandidates);
    CandidateCount = 0;
    // A fixed effect of 8 with sub 2 leaves one candidate, Chess "Horizontal"; with a negative
    // sub, all of Chess's sub-effects become candidates.
    const int32_t F = State->Settings->FixedEffect;
    const int32_t S = State->Settings->FixedSub;
    bool AnySinglePhase = false;
    if (F >= 0) {
        TAbstractEffect* Effect = GetEffect(F);
        // The forced effect counts whether enabled or not.
        if (S >= 0) {
            AddCandidate(F, S, AnySinglePhase);
        } else {
            for (int32_t J = 0; J < Effect->SubCount; ++J)
                AddCandidate(F, J, AnySinglePhase);
        }
    } else {
        for (int32_t I = 0; I < EffectCount; ++I) {
            TAbstractEffect* Effect = GetEffect(I);
            if (!Effect->GetEnabled())
                continue;
            for (int32_t J = 0; J < Effect->SubCount; ++J)
                if (Effect->GetSubEnabled(J))
                    AddCandidate(I, J, AnySinglePhase);
        }
    }
    HasCandidates = CandidateCount > 0;
    AllTwoPhase = !AnySinglePhase;
}

void TEffectCollection::SelectNext()
{
    // Without a transition the selection does not advance, and a pending EffectsChanged waits for
    // a later call.
    if (Renderer && Renderer->GetNoTransition()) {
        if (Current >= 0)
            CurrentEffect()->Release();
        if (Next >= 0)
            NextEffect()->Release();
        FixTwoPhase();
        return;
    }
    if (State->Settings->EffectsChanged) {
        // Cleared before the nested call, which would otherwise recurse without end. That call
        // fills Next; the code below then moves it into Current and draws again, so both are set
        // after a rebuild.
        State->Settings->EffectsChanged = false;
        BuildCandidates();
        SelectNext();
    }
    if (!HasCandidates)
        return;
    Current = Next;
    Next = PickRandom(false);
    // Set only once the pair becomes current, because Current and Next may be two sub-effects of
    // the same effect object.
    if (Current >= 0)
        CurrentEffect()->SetSubEffect(CurrentSubEffect());
    FixTwoPhase();
}

bool TEffectCollection::IsTwoPhase(int32_t Candidate) const
{
    return PairEffect(Candidate)->IsTwoPhase(PairSub(Candidate));
}

int32_t TEffectCollection::PickRandom(bool AvoidTwoPhase)
{
    // With no single-phase candidate, avoiding two-phase ones would loop forever.
    if (AllTwoPhase)
        AvoidTwoPhase = false;
    if (CandidateCount < 1)
        myExcept("wrong count");
    for (;;) {
        const int32_t I = RandomInt(0, CandidateCount - 1);
        if (AvoidTwoPhase && IsTwoPhase(I))
            continue;
        // Repeats are allowed with one or two candidates. They are also allowed while avoiding
        // two-phase pairs, since Current may be the only single-phase candidate and skipping it
        // would never end.
        if (I == Current && !AvoidTwoPhase && CandidateCount > 2)
            continue;
        // A two-phase pair never follows itself while a single-phase one exists:
        // its second run would find the derived picture it made still there.
        if (I == Current && !AllTwoPhase && IsTwoPhase(I))
            continue;
        return I;
    }
}

void TEffectCollection::FixTwoPhase()
{
    if (!HasCandidates || AllTwoPhase)
        return;
    // Replaces only Next, and only while a request is active; the pair already running is left to
    // AvoidTwoPhaseCurrent.
    if (Renderer && Renderer->GetRequestActive() && Next >= 0 && IsTwoPhase(Next))
        Next = PickRandom(true);
}

void TEffectCollection::AvoidTwoPhaseCurrent()
{
    if (!HasCandidates || AllTwoPhase || Current < 0 || !IsTwoPhase(Current))
        return;
    Current = PickRandom(true);
    // The replacement did not pass through SelectNext, so its sub-effect has to be set here.
    PairEffect(Current)->SetSubEffect(PairSub(Current));
}

// Takes a place in the candidate list: with effect 8 fixed and all its subs listed, candidate 2 is
// effect 8, sub 2.
TAbstractEffect* TEffectCollection::PairEffect(int32_t Candidate) const
{
    if (Candidate < 0 || Candidate >= CandidateCount)
        myExcept("wrong index" + std::to_string(Candidate));
    return GetEffect(Candidates[static_cast<size_t>(Candidate)].Effect);
}

int32_t TEffectCollection::PairSub(int32_t Candidate) const
{
    if (Candidate < 0 || Candidate >= CandidateCount)
        myExcept("wrong index");
    return Candidates[static_cast<size_t>(Candidate)].Sub;
}
