// A growable list of 32-bit signed integers.
#pragma once

#include <cstdint>
#include <vector>

class TIntegerList {
public:
    // The item at Index; an index outside the list raises "List index out of bounds (N)".
    int32_t Get(int32_t Index) const;
    // Appends and returns the new item's index.
    int32_t Add(int32_t Value);
    // Ascending by signed value.
    void Sort();
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    void Clear() { Items.clear(); }

private:
    std::vector<int32_t> Items;
};
