#include "rendering/effects/CrossFade.h"


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int32_t FullWeight = 256;

inline uint32_t BlendByte(uint32_t N, uint32_t O, uint32_t C)
{
    const uint32_t Sum = ((N * C) >> 8) + ((O * (FullWeight - C)) >> 8);
    return Sum > 255 ? 255 : Sum;
}

inline uint32_t BlendPixel(uint32_t N, uint32_t O, uint32_t C)
{
    uint32_t Out = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        Out |= BlendByte((N >> Shift) & 0xFF, (O >> Shift) & 0xFF, C) << Shift;
    return Out;
}
}  // namespace

void CrossFadeRow(const uint32_t* New, const uint32_t* Old, uint32_t* Target, int32_t Count, int32_t C)
{
    const uint32_t Weight = static_cast<uint32_t>(C);
    int32_t X = 0;
#if defined(__SSE2__)
    // A byte b unpacked into the high half of a 16-bit lane is b << 8, and the
    // high half of (b << 8) x C is exactly (b x C) >> 8. The two halves sum to
    // at most 510; the unsigned saturating pack is the clamp to 255.
    const __m128i Zero = _mm_setzero_si128();
    const __m128i NewWeight = _mm_set1_epi16(static_cast<short>(Weight));
    const __m128i OldWeight = _mm_set1_epi16(static_cast<short>(FullWeight - Weight));
    // Up to the first 16-byte boundary of the target one pixel at a time; from
    // there on streaming stores, which skip reading the target into the cache.
    while (X < Count && (reinterpret_cast<uintptr_t>(Target + X) & 15) != 0) {
        Target[X] = BlendPixel(New[X], Old[X], Weight);
        ++X;
    }
    const auto Blend4 = [&](const uint32_t* NP, const uint32_t* OP) {
        const __m128i N = _mm_loadu_si128(reinterpret_cast<const __m128i*>(NP));
        const __m128i O = _mm_loadu_si128(reinterpret_cast<const __m128i*>(OP));
        const __m128i Lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(Zero, N), NewWeight),
                                         _mm_mulhi_epu16(_mm_unpacklo_epi8(Zero, O), OldWeight));
        const __m128i Hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(Zero, N), NewWeight),
                                         _mm_mulhi_epu16(_mm_unpackhi_epi8(Zero, O), OldWeight));
        return _mm_packus_epi16(Lo, Hi);
    };
    for (; X + 8 <= Count; X += 8) {
        const __m128i A = Blend4(New + X, Old + X);
        const __m128i B = Blend4(New + X + 4, Old + X + 4);
        _mm_stream_si128(reinterpret_cast<__m128i*>(Target + X), A);
        _mm_stream_si128(reinterpret_cast<__m128i*>(Target + X + 4), B);
    }
    for (; X + 4 <= Count; X += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(Target + X), Blend4(New + X, Old + X));
#endif
    for (; X < Count; ++X)
        Target[X] = BlendPixel(New[X], Old[X], Weight);
}

void CrossFadeFinish()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}
