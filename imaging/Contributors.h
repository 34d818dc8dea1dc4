// Contributor lists of the two-pass resampler: for every destination pixel of
// one axis, the source pixels it is made of with 16.16 fixed-point weights.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/ResampleFilters.h"
#include "imaging/plugins/PluginMemory.h"

constexpr int32_t WeightOne = 65536;

// One source pixel of one destination pixel: its byte offset along the axis
// (in the source row, or in the work buffer's column) and its weight.
struct TContributor {
    int32_t Pixel;
    int32_t Weight;
};

// The contributors of one destination pixel: Count of them from First on.
struct TContributorEntry {
    int32_t Count;
    int32_t First;
};

// Two contributors of one destination row as the SSE2 vertical pass reads
// them: their offsets, and their weights split into the factors of pmaddwd
// (FilterKernels.cpp), each pair of 16-bit factors repeated four times. An odd
// one out pairs with itself at weight 0.
struct TSamplePair {
    int32_t A, B;
    uint32_t Hi[4];
    uint32_t Lo[4];
};

// The contributors of one destination pixel as the SSE2 horizontal pass reads
// them: one run of neighbouring samples from byte Start on, in Groups groups of
// four (a sample a contributor lacks weighs 0). Near the row's end, where a
// group's whole load would pass the last sample, the pixel takes the integer
// formula instead (Groups 0).
struct TSampleRun {
    int32_t Start;
    int32_t Groups;
};

// The weights of four neighbouring samples, split as in TSamplePair, each pair
// of factors once (the pass spreads it to the four lanes): samples 0 and 1 in
// Hi[0] and Lo[0], samples 2 and 3 in Hi[1] and Lo[1].
struct TSampleGroup {
    uint32_t Hi[2];
    uint32_t Lo[2];
};

// One axis: an entry per destination pixel over one shared contributor array.
struct TContributorList {
    TCappedArray<TContributorEntry> Entries;
    TCappedArray<TContributor> Items;
    // The entries as runs of samples, their groups one after the other; empty
    // where the SSE2 pass does not apply (FilterAcross then runs its reference).
    TCappedArray<TSampleRun> Runs;
    TCappedArray<TSampleGroup> Groups;
    int32_t Step = 0;       // bytes from one pixel to the next
    int32_t LastPixel = 0;  // the largest offset of any contributor

    const TContributor* Of(int32_t I) const { return Items.Data() + Entries[I].First; }
    void Reset()
    {
        Entries.Reset();
        Items.Reset();
        Runs.Reset();
        Groups.Reset();
        Step = 0;
        LastPixel = 0;
    }
};

struct TAxis {
    int32_t SourceLength;  // pixels of the source rectangle on this axis
    int32_t DestLength;
    int32_t Origin;  // the rectangle's first pixel
    int32_t Step;    // bytes from one pixel to the next
    bool Mirrored;   // destination I takes the centre of DestLength - 1 - I
};

// Builds List for Axis with Filter (Radius 0: its default). Raises
// std::bad_alloc when the memory ceilings refuse the lists.
void BuildContributorList(TContributorList& List, const TAxis& Axis, const TResampleFilter& Filter, float Radius);

// Fills List's Runs and Groups from its contributors where the SSE2 pass
// applies (3 or 4 byte samples, weights the split takes) and the memory
// ceilings allow; leaves them empty otherwise.
void GroupContributors(TContributorList& List);

// A filtered value: the weighted sum over 65536, toward zero, clamped to a byte.
inline uint8_t WeightedByte(int32_t Sum)
{
    // The shift rounds negative sums down instead of toward zero; they all
    // clamp to 0 either way.
    int32_t V = Sum >> 16;
    V = V < 0 ? 0 : V;
    return static_cast<uint8_t>(V > 255 ? 255 : V);
}

// The horizontal pass over one row: Count destination pixels (blue, green, red)
// into Dst from the row's 3 or 4 byte samples at the contributors' offsets;
// SourceIsBgr says whether the samples hold blue or red first. SSE2 where List
// has its runs, giving exactly the bytes of FilterAcrossReference.
template <bool SourceIsBgr>
void FilterAcross(const TContributorList& List, const uint8_t* Src, uint8_t* Dst, int32_t Count);

// One destination pixel of the horizontal pass in plain integer arithmetic
// from Count contributors at C.
template <bool SourceIsBgr>
inline void FilterPixelAcross(const TContributor* C, int32_t Count, const uint8_t* Src, uint8_t* Dst)
{
    constexpr int32_t Red = SourceIsBgr ? 2 : 0;
    constexpr int32_t Blue = 2 - Red;
    int32_t B = 0, G = 0, R = 0;
    for (const TContributor* End = C + Count; C < End; ++C) {
        const uint8_t* P = Src + C->Pixel;
        B += C->Weight * P[Blue];
        G += C->Weight * P[1];
        R += C->Weight * P[Red];
    }
    Dst[0] = WeightedByte(B);
    Dst[1] = WeightedByte(G);
    Dst[2] = WeightedByte(R);
}

// The horizontal pass in plain integer arithmetic: the formula FilterAcross keeps.
template <bool SourceIsBgr>
inline void FilterAcrossReference(const TContributorList& List, const uint8_t* Src, uint8_t* Dst, int32_t Count)
{
    for (int32_t X = 0; X < Count; ++X, Dst += 3)
        FilterPixelAcross<SourceIsBgr>(List.Of(X), List.Entries[static_cast<size_t>(X)].Count, Src, Dst);
}

// The vertical pass for destination row J over work rows of Count pixels
// (blue, green, red): their weighted sums, then the Count filtered pixels to
// Dst, Next bytes apart; the fourth bytes stay. Acc is scratch space of Count x 3
// values. SSE2 where the build has it, giving exactly the bytes of
// FilterDownReference.
void FilterDown(const TContributorList& List, int32_t J, const uint8_t* Work, int32_t* Acc, int32_t Count,
                uint8_t* Dst, ptrdiff_t Next);

// The vertical pass in plain integer arithmetic: the formula FilterDown keeps.
inline void FilterDownReference(const TContributorList& List, int32_t J, const uint8_t* Work, int32_t* Acc,
                                int32_t Count, uint8_t* Dst, ptrdiff_t Next)
{
    const size_t Length = static_cast<size_t>(Count) * 3;
    for (size_t I = 0; I < Length; ++I)
        Acc[I] = 0;
    const TContributor* C = List.Of(J);
    for (int32_t K = List.Entries[static_cast<size_t>(J)].Count; K > 0; --K, ++C) {
        const uint8_t* P = Work + C->Pixel;
        const int32_t W = C->Weight;
        for (size_t I = 0; I < Length; ++I)
            Acc[I] += W * P[I];
    }
    for (int32_t X = 0; X < Count; ++X, Dst += Next, Acc += 3) {
        Dst[0] = WeightedByte(Acc[0]);
        Dst[1] = WeightedByte(Acc[1]);
        Dst[2] = WeightedByte(Acc[2]);
    }
}
