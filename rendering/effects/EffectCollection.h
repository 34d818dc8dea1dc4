// The twelve transition effects of one screen (or of the settings dialog), the
// sub-effects the user enabled, kept in the settings value "Effects" as a bit
// string, and the choice of the (effect, sub-effect) pair of each transition.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rendering/effects/AbstractEffect.h"

class TEffectOwner;

class TEffectCollection {
public:
    static constexpr int32_t EffectSlots = 12;
    static constexpr int32_t MaxCandidates = 100;
    static constexpr int32_t NoPair = -1;

    // Makes the object of an effect; the collection then sets it up.
    using TEffectFactory = std::unique_ptr<TAbstractEffect> (*)();
    template <class T>
    static std::unique_ptr<TAbstractEffect> New()
    {
        return std::make_unique<T>();
    }
    // One effect of the collection: its names and its factory.
    struct TEffectRow {
        TAbstractEffect::TNames Names;
        TEffectFactory Factory;
    };
    using TEffectTable = std::array<TEffectRow, EffectSlots>;
    // The program's effects in collection order.
    static const TEffectTable& DefaultTable();
    // The effect of Row for a screen, set up as the collection sets up its own.
    static std::unique_ptr<TAbstractEffect> CreateEffect(const TEffectRow& Row, TAbstractEngine* Engine, TState* State,
                                                         TSlideshowAbstractRenderer* Renderer);

    struct TPair {
        int32_t Effect;
        int32_t Sub;
    };

    // Owner null: the settings dialog's collection, without engine or renderer.
    // Loads the enabled flags, builds the candidates and draws the first Next.
    TEffectCollection(TState* State, TEffectOwner* Owner, const TEffectTable& Table = DefaultTable());
    ~TEffectCollection();
    TEffectCollection(const TEffectCollection&) = delete;
    TEffectCollection& operator=(const TEffectCollection&) = delete;

    void SaveEnabled();
    void LoadEnabled();
    void BuildCandidates();
    void SelectNext();
    int32_t PickRandom(bool AvoidTwoPhase);
    void FixTwoPhase();
    // The first change of a screen shows its first picture: a two-phase
    // Current pair (which would end on the gray of the desktop instead) gives
    // way to a single-phase one, unless every candidate is two-phase.
    void AvoidTwoPhaseCurrent();

    TAbstractEffect* CurrentEffect() const { return PairEffect(Current); }
    TAbstractEffect* NextEffect() const { return PairEffect(Next); }
    int32_t CurrentSubEffect() const { return PairSub(Current); }
    int32_t NextSubEffect() const { return PairSub(Next); }
    TAbstractEffect* GetEffect(int32_t Index) const;
    void SetEngine(TAbstractEngine* Engine, TSlideshowAbstractRenderer* ActiveRenderer);

    std::vector<std::unique_ptr<TAbstractEffect>> Effects;
    int32_t EffectCount = 0;
    TState* State;
    TEffectOwner* Renderer;  // not owned
    std::vector<TPair> Candidates;
    int32_t CandidateCount = 0;
    int32_t Current = NoPair;
    int32_t Next = NoPair;
    bool AllTwoPhase = false;
    bool HasCandidates = false;

private:
    void CreateEffects(const TEffectTable& Table);
    void AddCandidate(int32_t Effect, int32_t Sub, bool& AnySinglePhase);
    bool IsTwoPhase(int32_t Candidate) const;
    TAbstractEffect* PairEffect(int32_t Candidate) const;
    int32_t PairSub(int32_t Candidate) const;
};
