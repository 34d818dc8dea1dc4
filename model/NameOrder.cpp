#include "model/NameOrder.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

void SortNames(TNameList& Names)
{
    // The keys side by side in one string.
    struct TKey {
        size_t Offset, Length, Index;
    };
    std::string Bytes;
    Bytes.reserve(Names.Bytes().size() * 3);
    std::vector<TKey> Keys;
    Keys.reserve(Names.size());
    for (size_t I = 0; I < Names.size(); ++I) {
        const size_t Offset = Bytes.size();
        AppendNameSortKey(Names[I], Bytes);
        Keys.push_back({Offset, Bytes.size() - Offset, I});
    }
    const char* const Base = Bytes.data();
    // The keys of a folder's names begin alike (with the folder's own): the
    // comparisons start after the bytes every key shares, which changes no
    // order between them.
    size_t Shared = Keys.empty() ? 0 : Keys[0].Length;
    for (const TKey& K : Keys) {
        const char* const First = Base + Keys[0].Offset;
        const char* const This = Base + K.Offset;
        size_t N = 0;
        const size_t Most = std::min(Shared, K.Length);
        while (N < Most && This[N] == First[N])
            ++N;
        Shared = N;
    }
    for (TKey& K : Keys) {
        K.Offset += Shared;
        K.Length -= Shared;
    }
    std::stable_sort(Keys.begin(), Keys.end(), [Base](const TKey& A, const TKey& B) {
        const int C = std::memcmp(Base + A.Offset, Base + B.Offset, std::min(A.Length, B.Length));
        return C != 0 ? C < 0 : A.Length < B.Length;
    });
    TNameList Sorted;
    Sorted.reserve(Names.size(), Names.Bytes().size());
    for (const TKey& K : Keys)
        Sorted.push_back(Names[K.Index]);
    Names.swap(Sorted);
}
