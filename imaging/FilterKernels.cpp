// The resampler's SSE2 passes. Each gives exactly the bytes of its reference
// in Contributors.h, which also runs where SSE2 or the split of the weights
// below does not apply.
#include "imaging/Contributors.h"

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

// Contributor A and B (or A alone, B at weight 0) as one pair.
[[maybe_unused]] void SetPair(TSamplePair& P, const TContributor& A, const TContributor* B)
{
    const int32_t WB = B ? B->Weight : 0;
    P.A = A.Pixel;
    P.B = B ? B->Pixel : A.Pixel;
    for (int L = 0; L < 4; ++L) {
        P.Hi[L] = FactorPair(A.Weight >> 8, WB >> 8);
        P.Lo[L] = FactorPair(A.Weight & 255, WB & 255);
    }
}

#if defined(__SSE2__)
__m128i Factors(const uint32_t* Lanes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(Lanes)); }

// The 32-bit sums of the split weights put together and shifted to bytes.
__m128i ShiftedSums(__m128i Hi, __m128i Lo) { return _mm_srai_epi32(_mm_add_epi32(_mm_slli_epi32(Hi, 8), Lo), 16); }

// A sample's bytes in the low lanes: four bytes where the row surely has them
// (at any offset below the largest, whose sample's three bytes lie beyond), the
// three of the sample itself at the largest.
__m128i LoadSample(const uint8_t* Src, int32_t Pixel, int32_t LastPixel)
{
    const uint8_t* P = Src + Pixel;
    uint32_t V;
    if (Pixel < LastPixel)
        std::memcpy(&V, P, 4);
    else
        V = static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16;
    return _mm_cvtsi32_si128(static_cast<int32_t>(V));
}
#endif
}  // namespace

void PairContributors(TContributorList& List)
{
    List.Pairs.Reset();
#if defined(__SSE2__)
    const size_t Count = List.Entries.Size();
    uint64_t Pairs = 0;
    for (size_t X = 0; X < Count; ++X) {
        const TContributor* C = List.Of(static_cast<int32_t>(X));
        for (int32_t I = 0; I < List.Entries[X].Count; ++I)
            if (!Splits(C[I].Weight))
                return;
        Pairs += static_cast<uint64_t>(List.Entries[X].Count + 1) / 2;
    }
    if (Pairs == 0 || !List.Pairs.Allocate(Pairs))
        return;
    TSamplePair* P = List.Pairs.Data();
    for (size_t X = 0; X < Count; ++X) {
        const TContributor* C = List.Of(static_cast<int32_t>(X));
        const int32_t K = List.Entries[X].Count;
        for (int32_t I = 0; I < K; I += 2, ++P)
            SetPair(*P, C[I], I + 1 < K ? &C[I + 1] : nullptr);
    }
#endif
}

template <bool SourceIsBgr>
void FilterAcross(const TContributorList& List, const uint8_t* Src, uint8_t* Dst, int32_t Count)
{
#if defined(__SSE2__)
    if (!List.Pairs.Data()) {
        FilterAcrossReference<SourceIsBgr>(List, Src, Dst, Count);
        return;
    }
    const TContributorEntry* E = List.Entries.Data();
    const TSamplePair* P = List.Pairs.Data();
    const int32_t Last = List.LastPixel;
    const __m128i Zero = _mm_setzero_si128();
    for (int32_t X = 0; X < Count; ++X, Dst += 3) {
        // The four lanes sum the samples' four bytes; the fourth is dropped.
        __m128i Hi = Zero, Lo = Zero;
        for (int32_t N = (E[X].Count + 1) / 2; N > 0; --N, ++P) {
            const __m128i AB = _mm_unpacklo_epi8(LoadSample(Src, P->A, Last), LoadSample(Src, P->B, Last));
            const __m128i Words = _mm_unpacklo_epi8(AB, Zero);  // a0 b0 a1 b1 a2 b2 a3 b3
            Hi = _mm_add_epi32(Hi, _mm_madd_epi16(Words, Factors(P->Hi)));
            Lo = _mm_add_epi32(Lo, _mm_madd_epi16(Words, Factors(P->Lo)));
        }
        __m128i Sum = ShiftedSums(Hi, Lo);
        if (!SourceIsBgr)
            Sum = _mm_shuffle_epi32(Sum, _MM_SHUFFLE(3, 0, 1, 2));  // red first: blue to the front
        const __m128i Words = _mm_packs_epi32(Sum, Sum);
        const uint32_t V = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words)));
        if (X + 1 < Count) {
            std::memcpy(Dst, &V, 4);  // the fourth byte is the next pixel's, written next
        } else {
            Dst[0] = static_cast<uint8_t>(V);
            Dst[1] = static_cast<uint8_t>(V >> 8);
            Dst[2] = static_cast<uint8_t>(V >> 16);
        }
    }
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
    for (int32_t P = 0; P < PairCount; ++P)
        SetPair(Pairs[P], C[2 * P], 2 * P + 1 < K ? &C[2 * P + 1] : nullptr);
    // The filtered row is gathered in Acc's memory, then spread to Dst.
    uint8_t* Row = reinterpret_cast<uint8_t*>(Acc);
    const size_t Length = static_cast<size_t>(Count) * 3;
    const __m128i Zero = _mm_setzero_si128();
    size_t I = 0;
    for (; I + 8 <= Length; I += 8) {
        __m128i Hi0 = Zero, Hi1 = Zero, Lo0 = Zero, Lo1 = Zero;
        for (const TSamplePair* P = Pairs; P < Pairs + PairCount; ++P) {
            const __m128i A = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Work + P->A + I));
            const __m128i B = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Work + P->B + I));
            const __m128i AB = _mm_unpacklo_epi8(A, B);  // a0 b0 a1 b1 ... a7 b7
            const __m128i X0 = _mm_unpacklo_epi8(AB, Zero);
            const __m128i X1 = _mm_unpackhi_epi8(AB, Zero);
            const __m128i H = Factors(P->Hi), L = Factors(P->Lo);
            Hi0 = _mm_add_epi32(Hi0, _mm_madd_epi16(X0, H));
            Hi1 = _mm_add_epi32(Hi1, _mm_madd_epi16(X1, H));
            Lo0 = _mm_add_epi32(Lo0, _mm_madd_epi16(X0, L));
            Lo1 = _mm_add_epi32(Lo1, _mm_madd_epi16(X1, L));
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
    for (int32_t X = 0; X < Count; ++X, Dst += Next, Row += 3) {
        Dst[0] = Row[0];
        Dst[1] = Row[1];
        Dst[2] = Row[2];
    }
#else
    FilterDownReference(List, J, Work, Acc, Count, Dst, Next);
#endif
}
