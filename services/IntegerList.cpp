/*
 * Implements a bounds-checked list of integers over a vector.
 */
#include "services/IntegerList.h"

#include <algorithm>

#include "services/Errors.h"

int32_t TIntegerList::Get(int32_t Index) const
{
    // Checked while still signed; a negative index would turn huge in the cast.
    if (Index < 0 || Index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(Index) + ")");
    return Items[static_cast<size_t>(Index)];
}

int32_t TIntegerList::Add(int32_t Value)
{
    Items.push_back(Value);
    return Count() - 1;
}

void TIntegerList::Sort() { std::sort(Items.begin(), Items.end()); }
