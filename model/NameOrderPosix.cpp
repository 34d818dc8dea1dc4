// Name order of the native build: ASCII letters without case, other bytes by value.
#include "model/NameOrder.h"

namespace {
// Folds through the unsigned value, so bytes from 0x80 up sort after the ASCII ones even where
// char is signed. CompareNames and AppendNameSortKey both rely on it and must go on sharing it.
unsigned char Fold(char C)
{
    const unsigned char U = static_cast<unsigned char>(C);
    return (U >= 'A' && U <= 'Z') ? static_cast<unsigned char>(U - 'A' + 'a') : U;
}
}  // namespace

int CompareNames(std::string_view A, std::string_view B)
{
    const size_t N = A.size() < B.size() ? A.size() : B.size();
    for (size_t I = 0; I < N; ++I) {
        const unsigned char X = Fold(A[I]);
        const unsigned char Y = Fold(B[I]);
        if (X != Y)
            return X < Y ? -1 : 1;
    }
    // A name that is the start of the other sorts first: "ab" before "ABC".
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// The key is the folded name itself, with no end mark. memcmp compares unsigned bytes, so it
// orders these keys as CompareNames orders the names.
void AppendNameSortKey(std::string_view Name, std::string& Keys)
{
    for (char C : Name)
        Keys += static_cast<char>(Fold(C));
}

void LowerNameInto(std::string_view Name, std::string& Lower)
{
    Lower.assign(Name);
    for (char& C : Lower)
        C = static_cast<char>(Fold(C));
}

std::string LowerName(std::string_view Name)
{
    std::string L;
    LowerNameInto(Name, L);
    return L;
}
