/*
 * Works out, for one axis of a resize, which source pixels feed each destination pixel and with
 * what fixed-point weight. The arrays are sized for the worst case first; then each destination
 * pixel walks the source window around its centre, keeps the non-zero weights and scales them to a
 * common sum. GroupContributors finally prepares the finished list for the SSE2 pass.
 */
#include "imaging/Contributors.h"

#include <algorithm>
#include <cmath>

#include "imaging/FitRules.h"

namespace {
// A source index outside the rectangle, mirrored at its edge; a tiny source can
// still mirror past the far edge, which is held at the edge.
int32_t MirrorIndex(int32_t J, int32_t S)
{
    // With S 10, -1 becomes 1 and 10 becomes 9.
    if (J < 0)
        J = -J;
    else if (J >= S)
        J = 2 * S - 1 - J;
    return std::clamp(J, 0, S - 1);
}
}  // namespace

void BuildContributorList(TContributorList& List, const TAxis& Axis, const TResampleFilter& Filter, float Radius)
{
    List.Reset();
    const int32_t S = Axis.SourceLength;
    const int32_t D = Axis.DestLength;
    if (S <= 0 || D <= 0)
        return;
    const float R = Radius > 0 ? Radius : Filter.Radius;
    const float F = static_cast<float>(D) / static_cast<float>(S);
    // Shrinking widens the window: 400 to 100 pixels gives F 0.25, so a radius of 1 reaches 4
    // source pixels each way.
    const float Support = F < 1 ? R / F : R;
    // Candidates per destination pixel: every index from Floor(C - W) to Ceil(C + W).
    const uint64_t PerPixel = static_cast<uint64_t>(std::floor(2 * static_cast<double>(Support))) + 3;
    List.Entries.AllocateOrThrow(static_cast<uint64_t>(D));
    List.Items.AllocateOrThrow(PerPixel * static_cast<uint64_t>(D));

    int32_t Next = 0;
    for (int32_t I = 0; I < D; ++I) {
        const int32_t Index = Axis.Mirrored ? D - 1 - I : I;
        const float Centre = static_cast<float>(Index) / F;
        const int32_t Lo = static_cast<int32_t>(std::floor(Centre - Support));
        const int32_t Hi = static_cast<int32_t>(std::ceil(Centre + Support));
        TContributorEntry& E = List.Entries[static_cast<size_t>(I)];
        E.First = Next;
        E.Count = 0;
        int32_t Sum = 0;
        for (int32_t J = Lo; J <= Hi && static_cast<uint64_t>(E.Count) < PerPixel; ++J) {
            const float X = Centre - static_cast<float>(J);
            const float W = F < 1 ? Filter.Kernel(X * F) * F * 256 * 256 : Filter.Kernel(X) * 256 * 256;
            const int32_t Weight = RoundHalfEven(W);
            if (Weight == 0)
                continue;
            Sum += Weight;
            TContributor& C = List.Items[static_cast<size_t>(Next + E.Count)];
            C.Pixel = static_cast<int32_t>(static_cast<int64_t>(MirrorIndex(J, S) + Axis.Origin) * Axis.Step);
            C.Weight = Weight;
            List.LastPixel = std::max(List.LastPixel, C.Pixel);
            ++E.Count;
        }
        // Scaling to 65536 keeps flat areas at their brightness; a sum of 0 cannot be scaled.
        if (Sum != 0 && Sum != WeightOne) {
            const double Scale = static_cast<double>(WeightOne) / Sum;
            for (int32_t K = 0; K < E.Count; ++K) {
                TContributor& C = List.Items[static_cast<size_t>(Next + K)];
                C.Weight = RoundHalfEven(C.Weight * Scale);
            }
        }
        // Advances by the kept contributors only, so Items is packed without gaps.
        Next += E.Count;
    }
    // GroupContributors receives nothing but the list, so Step must be in it first.
    List.Step = Axis.Step;
    GroupContributors(List);
}
