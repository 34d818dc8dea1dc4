// The resampler's SSE2 passes. Each gives exactly the bytes of its reference
// in Contributors.h, which also runs where SSE2 or the split of the weights
// below does not apply.
#include "imaging/Contributors.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The products are made with pmaddwd, which multiplies 16-bit values: each
// weight W is split into W = Hi x 256 + Lo with Lo = W & 255 (0 to 255) and
// Hi = W >> 8, so that sum(W x P) = sum(Hi x P) x 256 + sum(Lo x P) exactly in
// 32-bit wrapping arithmetic. Hi fits 16 bits for |W| < 2^23 (the filters'
// weights stay below 2^18). A byte after the shift by 16 fits 16 bits, so the
// signed pack is exact and the unsigned one is the clamp to 0..255.
constexpr int32_t SplitWeightLimit = 1 << 23;
// Contributors a row of the vertical pass takes on the SSE2 path (their pairs
// are kept on the stack).
constexpr int32_t MaxDownContributors = 256;

[[maybe_unused]] bool Splits(int32_t W) { return W >= -SplitWeightLimit && W < SplitWeightLimit; }

// Two 16-bit factors in one 32-bit lane, A in the low half.
uint32_t FactorPair(int32_t A, int32_t B)
{
    return (static_cast<uint32_t>(B) << 16) | (static_cast<uint32_t>(A) & 0xFFFF);
}

// The weight pair of TSamplePair and TSampleGroup: A and B, split, in all four
// lanes.
[[maybe_unused]] void SetFactors(uint32_t (&Hi)[4], uint32_t (&Lo)[4], int32_t A, int32_t B)
{
    for (int L = 0; L < 4; ++L) {
        Hi[L] = FactorPair(A >> 8, B >> 8);
        Lo[L] = FactorPair(A & 255, B & 255);
    }
}

#if defined(__SSE2__)
__m128i Factors(const uint32_t* Lanes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Lanes)); }

// The 32-bit sums of the split weights put together and shifted to bytes.
__m128i ShiftedSums(__m128i Hi, __m128i Lo) { return _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(Hi, 8), Lo), 16); }

__m128i Load16(const uint8_t* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }

// Bytes a run's last group loads from the group's first sample on: one load
// of four 4-byte samples, or two of two 3-byte samples, 6 bytes apart.
int32_t GroupLoadBytes(int32_t Step) { return Step == 4 ? 16 : 22; }

// The products of one group of samples from P on with its weights, split:
// lane K of Hi and Lo takes the samples' byte K.
template <int32_t Step>
__attribute__((always_inline)) inline void GroupProducts(const uint8_t* P, const TSampleGroup& G, __m128i& Hi,
                                                         __m128i& Lo)
{
    // Samples 0 and 1, and 2 and 3, side by side byte by byte in the low
    // halves: a0 b0 a1 b1 a2 b2 a3 b3.
    __m128i S01, S23;
    const __m128i X = Load16(P);
    if (Step == 4) {
        const __m128i Y = _mm_srli_si128(X, 4);
        S01 = _mm_unpacklo_epi8(X, Y);
        S23 = _mm_unpackhi_epi8(X, Y);
    } else {
        const __m128i X2 = Load16(P + 6);
        S01 = _mm_unpacklo_epi8(X, _mm_srli_si128(X, 3));
        S23 = _mm_unpacklo_epi8(X2, _mm_srli_si128(X2, 3));
    }
    const __m128i Zero = _mm_setzero_si128();
    const __m128i W01 = _mm_unpacklo_epi8(S01, Zero);
    const __m128i W23 = _mm_unpacklo_epi8(S23, Zero);
    // The group's four factor pairs, each spread to the four lanes.
    const __m128i F = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&G));
    Hi = _mm_add_epi32(_mm_madd_epi16(W01, _mm_shuffle_epi32(F, _MM_SHUFFLE(0, 0, 0, 0))),
                       _mm_madd_epi16(W23, _mm_shuffle_epi32(F, _MM_SHUFFLE(1, 1, 1, 1))));
    Lo = _mm_add_epi32(_mm_madd_epi16(W01, _mm_shuffle_epi32(F, _MM_SHUFFLE(2, 2, 2, 2))),
                       _mm_madd_epi16(W23, _mm_shuffle_epi32(F, _MM_SHUFFLE(3, 3, 3, 3))));
}

// The weighted sums of one run of N groups (N > 0) from P on, shifted to
// bytes; lane K sums the samples' byte K (the fourth lane is dropped). Most
// runs have one group.
template <int32_t Step>
__attribute__((always_inline)) inline __m128i RunSums(const uint8_t* P, const TSampleGroup* G, int32_t N)
{
    __m128i Hi, Lo;
    GroupProducts<Step>(P, *G, Hi, Lo);
    for (int32_t I = 1; I < N; ++I) {
        __m128i H, L;
        GroupProducts<Step>(P + 4 * Step * I, G[I], H, L);
        Hi = _mm_add_epi32(Hi, H);
        Lo = _mm_add_epi32(Lo, L);
    }
    return ShiftedSums(Hi, Lo);
}

// The horizontal pass over List's runs for Step-byte samples.
template <bool SourceIsBgr, int32_t Step>
void FilterAcrossRuns(const TContributorList& List, const uint8_t* Src, uint8_t* Dst, int32_t Count)
{
    const TSampleRun* R = List.Runs.Data();
    const TSampleGroup* G = List.Groups.Data();
    // Blue first: the sums of samples that hold red first are turned round.
    const auto Sums = [&](const TSampleRun& Run) {
        const __m128i S = RunSums<Step>(Src + Run.Start, G, Run.Groups);
        G += Run.Groups;
        return SourceIsBgr ? S : _mm_shuffle_epi32(S, _MM_SHUFFLE(3, 0, 1, 2));
    };
    // One pixel; its fourth byte is the next pixel's, unless it is the last.
    const auto OnePixel = [&](int32_t X, uint8_t* D) {
        if (R[X].Groups == 0) {
            FilterPixelAcross<SourceIsBgr>(List.Of(X), List.Entries[static_cast<size_t>(X)].Count, Src, D);
            return;
        }
        const __m128i Words = _mm_packs_epi32(Sums(R[X]), _mm_setzero_si128());
        const uint32_t V = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words)));
        if (X + 1 < Count) {
            std::memcpy(D, &V, 4);
        } else {
            D[0] = static_cast<uint8_t>(V);
            D[1] = static_cast<uint8_t>(V >> 8);
            D[2] = static_cast<uint8_t>(V >> 16);
        }
    };
    int32_t X = 0;
    // Two pixels to a register while a third follows to take the spare byte.
    for (; X + 2 < Count; X += 2, Dst += 6) {
        if (R[X].Groups == 0 || R[X + 1].Groups == 0) {
            OnePixel(X, Dst);
            OnePixel(X + 1, Dst + 3);
            continue;
        }
        const __m128i A = Sums(R[X]);
        const __m128i Words = _mm_packs_epi32(A, Sums(R[X + 1]));
        const __m128i Bytes = _mm_packus_epi16(Words, Words);
        const uint32_t V0 = static_cast<uint32_t>(_mm_cvtsi128_si32(Bytes));
        const uint32_t V1 = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(Bytes, 32)));
        std::memcpy(Dst, &V0, 4);
        std::memcpy(Dst + 3, &V1, 4);
    }
    for (; X < Count; ++X, Dst += 3)
        OnePixel(X, Dst);
}
#endif
}  // namespace

void GroupContributors(TContributorList& List)
{
    List.Runs.Reset();
    List.Groups.Reset();
#if defined(__SSE2__)
    const int32_t Step = List.Step;
    if (Step != 3 && Step != 4)
        return;
    const size_t Count = List.Entries.Size();
    // A row surely has the bytes up to the last sample's third.
    const int64_t RowEnd = static_cast<int64_t>(List.LastPixel) + 3;
    // The run of each entry: from its first sample to its last, in groups of
    // four, or none where a load would pass the row's end.
    const auto RunOf = [&](size_t X, int32_t& Start, int32_t& Groups) {
        const TContributor* C = List.Of(static_cast<int32_t>(X));
        const int32_t K = List.Entries[X].Count;
        Start = K > 0 ? C[0].Pixel : 0;
        int32_t End = Start;
        for (int32_t I = 0; I < K; ++I) {
            Start = std::min(Start, C[I].Pixel);
            End = std::max(End, C[I].Pixel);
        }
        Groups = (End - Start) / Step / 4 + 1;
        const int64_t LastLoad = static_cast<int64_t>(Start) + static_cast<int64_t>(Groups - 1) * 4 * Step;
        if (K == 0 || LastLoad + GroupLoadBytes(Step) > RowEnd)
            Groups = 0;
    };
    uint64_t Total = 0;
    int32_t Widest = 0;
    for (size_t X = 0; X < Count; ++X) {
        const TContributor* C = List.Of(static_cast<int32_t>(X));
        for (int32_t I = 0; I < List.Entries[X].Count; ++I)
            if (C[I].Pixel % Step != 0 || !Splits(C[I].Weight))
                return;
        int32_t Start, Groups;
        RunOf(X, Start, Groups);
        Total += static_cast<uint64_t>(Groups);
        Widest = std::max(Widest, Groups);
    }
    // The weights of one run, sample by sample; a sample the mirrored edge
    // takes twice weighs the sum of both (the sums stay the same).
    TCappedArray<int32_t> Weights;
    if (!List.Runs.Allocate(Count) || (Total > 0 && !List.Groups.Allocate(Total)) ||
        !Weights.Allocate(static_cast<uint64_t>(Widest) * 4 + 1)) {
        List.Runs.Reset();
        List.Groups.Reset();
        return;
    }
    TSampleGroup* G = List.Groups.Data();
    for (size_t X = 0; X < Count; ++X) {
        TSampleRun& Run = List.Runs[X];
        RunOf(X, Run.Start, Run.Groups);
        if (Run.Groups == 0)
            continue;
        const size_t Samples = static_cast<size_t>(Run.Groups) * 4;
        for (size_t I = 0; I < Samples; ++I)
            Weights[I] = 0;
        const TContributor* C = List.Of(static_cast<int32_t>(X));
        for (int32_t I = 0; I < List.Entries[X].Count; ++I)
            Weights[static_cast<size_t>((C[I].Pixel - Run.Start) / Step)] += C[I].Weight;
        for (size_t I = 0; I < Samples; ++I)
            if (!Splits(Weights[I])) {
                List.Runs.Reset();
                List.Groups.Reset();
                return;
            }
        for (size_t I = 0; I < Samples; I += 4, ++G)
            for (size_t P = 0; P < 2; ++P) {
                G->Hi[P] = FactorPair(Weights[I + 2 * P] >> 8, Weights[I + 2 * P + 1] >> 8);
                G->Lo[P] = FactorPair(Weights[I + 2 * P] & 255, Weights[I + 2 * P + 1] & 255);
            }
    }
#endif
}

template <bool SourceIsBgr>
void FilterAcross(const TContributorList& List, const uint8_t* Src, uint8_t* Dst, int32_t Count)
{
#if defined(__SSE2__)
    if (List.Runs.Data() && List.Step == 3)
        FilterAcrossRuns<SourceIsBgr, 3>(List, Src, Dst, Count);
    else if (List.Runs.Data() && List.Step == 4)
        FilterAcrossRuns<SourceIsBgr, 4>(List, Src, Dst, Count);
    else
        FilterAcrossReference<SourceIsBgr>(List, Src, Dst, Count);
#else
    FilterAcrossReference<SourceIsBgr>(List, Src, Dst, Count);
#endif
}

template void FilterAcross<true>(const TContributorList&, const uint8_t*, uint8_t*, int32_t);
template void FilterAcross<false>(const TContributorList&, const uint8_t*, uint8_t*, int32_t);

void FilterDown(const TContributorList& List, int32_t J, const uint8_t* Work, int32_t* Acc, int32_t Count,
                uint8_t* Dst, ptrdiff_t Next)
{
#if defined(__SSE2__)
    const TContributor* C = List.Of(J);
    const int32_t K = List.Entries[static_cast<size_t>(J)].Count;
    bool Fits = K > 0 && K <= MaxDownContributors;
    for (int32_t I = 0; Fits && I < K; ++I)
        Fits = Splits(C[I].Weight);
    if (!Fits) {
        FilterDownReference(List, J, Work, Acc, Count, Dst, Next);
        return;
    }
    TSamplePair Pairs[MaxDownContributors / 2];
    const int32_t PairCount = (K + 1) / 2;
    for (int32_t P = 0; P < PairCount; ++P) {
        const bool Odd = 2 * P + 1 == K;  // the odd one out pairs with itself at weight 0
        Pairs[P].A = C[2 * P].Pixel;
        Pairs[P].B = C[Odd ? 2 * P : 2 * P + 1].Pixel;
        SetFactors(Pairs[P].Hi, Pairs[P].Lo, C[2 * P].Weight, Odd ? 0 : C[2 * P + 1].Weight);
    }
    // The filtered row is gathered in Acc's memory, then spread to Dst.
    uint8_t* Row = reinterpret_cast<uint8_t*>(Acc);
    const size_t Length = static_cast<size_t>(Count) * 3;
    const __m128i Zero = _mm_setzero_si128();
    size_t I = 0;
    // The products of pair P over bytes I to I + 7, split: bytes 0 to 3 in
    // H0 and L0, 4 to 7 in H1 and L1.
    const auto Products = [&](const TSamplePair& P, size_t I, __m128i& H0, __m128i& H1, __m128i& L0, __m128i& L1) {
        const __m128i A = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Work + P.A + I));
        const __m128i B = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Work + P.B + I));
        const __m128i AB = _mm_unpacklo_epi8(A, B);  // a0 b0 a1 b1 ... a7 b7
        const __m128i X0 = _mm_unpacklo_epi8(AB, Zero);
        const __m128i X1 = _mm_unpackhi_epi8(AB, Zero);
        const __m128i H = Factors(P.Hi), L = Factors(P.Lo);
        H0 = _mm_madd_epi16(X0, H);
        H1 = _mm_madd_epi16(X1, H);
        L0 = _mm_madd_epi16(X0, L);
        L1 = _mm_madd_epi16(X1, L);
    };
    for (; I + 8 <= Length; I += 8) {
        // The first pair starts the sums.
        __m128i Hi0, Hi1, Lo0, Lo1;
        Products(Pairs[0], I, Hi0, Hi1, Lo0, Lo1);
        for (const TSamplePair* P = Pairs + 1; P < Pairs + PairCount; ++P) {
            __m128i H0, H1, L0, L1;
            Products(*P, I, H0, H1, L0, L1);
            Hi0 = _mm_add_epi32(Hi0, H0);
            Hi1 = _mm_add_epi32(Hi1, H1);
            Lo0 = _mm_add_epi32(Lo0, L0);
            Lo1 = _mm_add_epi32(Lo1, L1);
        }
        const __m128i Words = _mm_packs_epi32(ShiftedSums(Hi0, Lo0), ShiftedSums(Hi1, Lo1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Row + I), _mm_packus_epi16(Words, Words));
    }
    for (; I < Length; ++I) {
        int32_t Sum = 0;
        for (int32_t N = 0; N < K; ++N)
            Sum += C[N].Weight * Work[static_cast<size_t>(C[N].Pixel) + I];
        Row[I] = WeightedByte(Sum);
    }
    int32_t X = 0;
    if (Next == 4) {
        // Four pixels at a time, side by side: 12 bytes of Row to 16 of Dst,
        // the fourth bytes kept. (Row lies in Acc's 12 bytes per pixel, so the
        // 16-byte loads stay inside.)
        const __m128i Keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        const __m128i First = _mm_setr_epi32(0x00FFFFFF, 0, 0, 0);
        for (; X + 4 <= Count; X += 4, Dst += 16, Row += 12) {
            const __m128i V = Load16(Row);
            // Pixel K moves up by K bytes to the start of its lane.
            const __m128i P = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(V, First), _mm_and_si128(_mm_slli_si128(V, 1), _mm_slli_si128(First, 4))),
                _mm_or_si128(_mm_and_si128(_mm_slli_si128(V, 2), _mm_slli_si128(First, 8)),
                             _mm_and_si128(_mm_slli_si128(V, 3), _mm_slli_si128(First, 12))));
            const __m128i D = _mm_and_si128(Load16(Dst), Keep);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst), _mm_or_si128(D, P));
        }
    }
    for (; X < Count; ++X, Dst += Next, Row += 3) {
        Dst[0] = Row[0];
        Dst[1] = Row[1];
        Dst[2] = Row[2];
    }
#else
    FilterDownReference(List, J, Work, Acc, Count, Dst, Next);
#endif
}
