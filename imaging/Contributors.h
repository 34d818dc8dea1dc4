// Contributor lists of the two-pass resampler: for every destination pixel of
// one axis, the source pixels it is made of with 16.16 fixed-point weights.
#pragma once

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

// One axis: an entry per destination pixel over one shared contributor array.
struct TContributorList {
    TCappedArray<TContributorEntry> Entries;
    TCappedArray<TContributor> Items;

    const TContributor* Of(int32_t I) const { return Items.Data() + Entries[I].First; }
    void Reset()
    {
        Entries.Reset();
        Items.Reset();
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

// A filtered value: the weighted sum over 65536, toward zero, clamped to a byte.
inline uint8_t WeightedByte(int32_t Sum)
{
    // The shift rounds negative sums down instead of toward zero; they all
    // clamp to 0 either way.
    int32_t V = Sum >> 16;
    V = V < 0 ? 0 : V;
    return static_cast<uint8_t>(V > 255 ? 255 : V);
}
