// The random work lists of the effects that uncover lines, blocks or pixels in
// a random order: entries 0 .. Last are still to do.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

// List := 0 .. Count - 1, every entry live.
inline void StartWorkList(std::vector<int32_t>& List, int32_t& Last, int32_t Count)
{
    List.resize(static_cast<size_t>(Count));
    std::iota(List.begin(), List.end(), 0);
    Last = Count - 1;
}

// Takes entry R out of the live entries: the last live entry moves into its place.
inline int32_t TakeWorkEntry(std::vector<int32_t>& List, int32_t& Last, int32_t R)
{
    const int32_t Entry = List[static_cast<size_t>(R)];
    List[static_cast<size_t>(R)] = List[static_cast<size_t>(Last)];
    --Last;
    return Entry;
}
