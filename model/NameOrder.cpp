#include "model/NameOrder.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void SortNames(std::vector<std::string>& Names)
{
    std::vector<std::pair<std::string, size_t>> Keys;
    Keys.reserve(Names.size());
    for (size_t I = 0; I < Names.size(); ++I)
        Keys.emplace_back(NameSortKey(Names[I]), I);
    std::stable_sort(Keys.begin(), Keys.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<std::string> Sorted;
    Sorted.reserve(Names.size());
    for (const auto& K : Keys)
        Sorted.push_back(std::move(Names[K.second]));
    Names.swap(Sorted);
}
