// The resampler's SSE2 passes against their integer references, over random
// pictures, odd widths, every filter and layout, and weights past the range
// the filters give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Contributors.h"
#include "imaging/ResampleFilters.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t N, uint32_t Seed)
{
    std::vector<uint8_t> B(N);
    for (uint8_t& V : B) {
        Seed = Seed * 1103515245 + 12345;
        V = static_cast<uint8_t>(Seed >> 16);
    }
    return B;
}

// Runs the vertical pass and its reference for every destination row of List
// over random work rows of Width pixels, into targets Next bytes apart, and
// expects the same bytes, the fourth bytes untouched.
void ExpectFilterDownMatches(const TContributorList& List, int32_t Rows, int32_t DestRows, int32_t Width,
                             ptrdiff_t Next, const char* What)
{
    const size_t RowBytes = static_cast<size_t>(Width) * 3;
    const std::vector<uint8_t> Work = RandomBytes(RowBytes * static_cast<size_t>(Rows), static_cast<uint32_t>(Width));
    const size_t TargetBytes = static_cast<size_t>(Next) * static_cast<size_t>(Width) + 4;
    std::vector<int32_t> Acc(RowBytes);
    for (int32_t J = 0; J < DestRows; ++J) {
        std::vector<uint8_t> Fast = RandomBytes(TargetBytes, 99), Slow = Fast;
        FilterDown(List, J, Work.data(), Acc.data(), Width, Fast.data(), Next);
        FilterDownReference(List, J, Work.data(), Acc.data(), Width, Slow.data(), Next);
        ASSERT_EQ(Fast, Slow) << What << ", width " << Width << ", row " << J;
    }
}

// Runs the horizontal pass and its reference over random rows of RowBytes
// bytes (exactly what the samples take: the last sample's three bytes end
// the row) into a row of exactly Count pixels.
template <bool SourceIsBgr>
void ExpectFilterAcrossMatches(const TContributorList& List, size_t RowBytes, int32_t Count, const char* What)
{
    for (uint32_t Seed = 1; Seed <= 3; ++Seed) {
        const std::vector<uint8_t> Src = RandomBytes(RowBytes, Seed);
        std::vector<uint8_t> Fast(static_cast<size_t>(Count) * 3), Slow(Fast.size());
        FilterAcross<SourceIsBgr>(List, Src.data(), Fast.data(), Count);
        FilterAcrossReference<SourceIsBgr>(List, Src.data(), Slow.data(), Count);
        ASSERT_EQ(Fast, Slow) << What << (SourceIsBgr ? ", blue first" : ", red first");
    }
}

struct TSize {
    int32_t Source, Dest;
};
// Halving, a third, enlarging, one pixel, a shrink with more contributors per
// pixel than the vertical pass's SSE2 path takes, one pixel less, and a
// picture decoded at half size fitted to a screen's height.
const TSize Sizes[] = {{40, 20}, {31, 10}, {7, 19}, {5, 1}, {1200, 3}, {641, 640}, {3000, 1621}};

// Destination pixels the SSE2 pass computes (the others, at the row's end,
// take the integer formula).
int32_t GroupedPixels(const TContributorList& L)
{
    int32_t N = 0;
    for (size_t X = 0; X < L.Entries.Size(); ++X)
        N += L.Runs[X].Groups > 0 ? 1 : 0;
    return N;
}

TEST(FilterKernels, FilterAcrossGivesTheReferenceBytesForEveryFilterAndLayout)
{
    for (int32_t F = 0; F < ResampleFilterCount; ++F)
        for (const TSize& S : Sizes)
            for (const int32_t Step : {3, 4})
                for (const int32_t Origin : {0, 3})
                    for (const bool Mirrored : {false, true}) {
                        TContributorList L;
                        BuildContributorList(L, {S.Source, S.Dest, Origin, Step, Mirrored}, ResampleFilters[F], 0);
                        ASSERT_NE(L.Runs.Data(), nullptr);
                        if (S.Dest >= 600) {
                            EXPECT_GT(GroupedPixels(L), S.Dest / 2);
                        }
                        const size_t RowBytes = static_cast<size_t>(Origin + S.Source) * Step - (Step == 4 ? 1 : 0);
                        const std::string What = "filter " + std::to_string(F) + ", " + std::to_string(S.Source) +
                                                 " -> " + std::to_string(S.Dest) + ", step " + std::to_string(Step);
                        ExpectFilterAcrossMatches<true>(L, RowBytes, S.Dest, What.c_str());
                        ExpectFilterAcrossMatches<false>(L, RowBytes, S.Dest, What.c_str());
                    }
}

// Weights far from one (sums past a byte both ways), samples out of order and
// far apart, one taken twice, and weights too large for the split, which leave
// the list without its runs.
TEST(FilterKernels, FilterAcrossKeepsTheReferenceForExtremeWeights)
{
    const std::vector<std::vector<int32_t>> Cases = {
        {-70000, 200000, -3, 1}, {65536}, {30000, -20000, 50000, -1, 7000}, {(1 << 23) - 1, -(1 << 23)}, {},
        {1000, 2000, 3000}, {40000, 25536}};
    for (const bool Split : {true, false}) {
        TContributorList L;
        const int32_t Count = static_cast<int32_t>(Cases.size());
        L.Entries.AllocateOrThrow(static_cast<uint64_t>(Count));
        L.Items.AllocateOrThrow(32);
        int32_t Next = 0;
        for (int32_t X = 0; X < Count; ++X) {
            const std::vector<int32_t>& W = Cases[static_cast<size_t>(X)];
            L.Entries[static_cast<size_t>(X)] = {static_cast<int32_t>(W.size()), Next};
            for (size_t I = 0; I < W.size(); ++I, ++Next) {
                L.Items[static_cast<size_t>(Next)] = {static_cast<int32_t>((Next * 7) % 10) * 3, W[I]};
                L.LastPixel = std::max(L.LastPixel, L.Items[static_cast<size_t>(Next)].Pixel);
            }
        }
        L.Items[static_cast<size_t>(Next - 1)].Pixel = L.Items[static_cast<size_t>(Next - 2)].Pixel;
        if (!Split)
            L.Items[4].Weight = 1 << 23;  // the single weight of the second pixel
        L.Step = 3;
        GroupContributors(L);
        EXPECT_EQ(L.Runs.Data() != nullptr, Split);
        // Rows with room past the last sample, so that the runs take the SSE2
        // path, and rows that end at it.
        for (const size_t Room : {size_t(0), size_t(64)})
            for (const bool Bgr : {true, false}) {
                const size_t RowBytes = static_cast<size_t>(L.LastPixel) + 3 + Room;
                L.LastPixel += static_cast<int32_t>(Room);
                GroupContributors(L);
                if (Bgr)
                    ExpectFilterAcrossMatches<true>(L, RowBytes, Count, Split ? "split" : "too large");
                else
                    ExpectFilterAcrossMatches<false>(L, RowBytes, Count, Split ? "split" : "too large");
                L.LastPixel -= static_cast<int32_t>(Room);
            }
    }
}

TEST(FilterKernels, FilterDownGivesTheReferenceBytesForEveryFilterAndWidth)
{
    const int32_t Widths[] = {1, 2, 3, 5, 8, 11, 21, 64, 641};
    for (int32_t F = 0; F < ResampleFilterCount; ++F)
        for (const TSize& S : Sizes)
            for (const int32_t W : Widths)
                for (const bool Mirrored : {false, true}) {
                    TContributorList L;
                    BuildContributorList(L, {S.Source, S.Dest, 0, W * 3, Mirrored}, ResampleFilters[F], 0);
                    const std::string What = "filter " + std::to_string(F) + ", " + std::to_string(S.Source) +
                                             " -> " + std::to_string(S.Dest);
                    ExpectFilterDownMatches(L, S.Source, S.Dest, W, 4, What.c_str());
                }
}

// Hand-made rows: weights far from one (sums past a byte both ways), weights
// too large for the split, and the stride of a target written down a column.
TEST(FilterKernels, FilterDownKeepsTheReferenceForExtremeWeightsAndStrides)
{
    struct Case {
        const char* What;
        std::vector<int32_t> Weights;
    };
    const Case Cases[] = {
        {"negative and above one", {-70000, 200000, -3, 1}},
        {"a single weight", {65536}},
        {"odd count, mixed signs", {30000, -20000, 50000, -1, 7000}},
        {"largest split weights", {(1 << 23) - 1, -(1 << 23)}},
        {"too large to split", {1 << 23, -(1 << 23) - 100, 5}},
    };
    const int32_t Width = 37;
    for (const Case& C : Cases) {
        const int32_t K = static_cast<int32_t>(C.Weights.size());
        TContributorList L;
        L.Entries.AllocateOrThrow(1);
        L.Items.AllocateOrThrow(static_cast<uint64_t>(K));
        L.Entries[0] = {K, 0};
        for (int32_t I = 0; I < K; ++I)
            L.Items[static_cast<size_t>(I)] = {((I * 5) % (K + 2)) * Width * 3, C.Weights[static_cast<size_t>(I)]};
        for (const ptrdiff_t Next : {ptrdiff_t(4), ptrdiff_t(4 * 50)})
            ExpectFilterDownMatches(L, K + 2, 1, Width, Next, C.What);
    }
}

}  // namespace
