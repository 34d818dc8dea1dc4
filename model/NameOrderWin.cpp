// Name order over the user locale.
#include "model/NameOrder.h"

#include <windows.h>

int CompareNames(const std::string& A, const std::string& B)
{
    const int R = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()), B.data(),
                                 static_cast<int>(B.size()));
    return R - CSTR_EQUAL;
}

std::string NameSortKey(const std::string& Name)
{
    const DWORD Flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int Size = LCMapStringA(LOCALE_USER_DEFAULT, Flags, Name.data(), static_cast<int>(Name.size()), nullptr, 0);
    if (Size <= 0)
        return std::string();
    std::string Key(static_cast<size_t>(Size), '\0');
    LCMapStringA(LOCALE_USER_DEFAULT, Flags, Name.data(), static_cast<int>(Name.size()), &Key[0], Size);
    // The key ends with a zero byte of its own, which adds nothing to the order.
    while (!Key.empty() && Key.back() == '\0')
        Key.pop_back();
    return Key;
}

std::string LowerName(const std::string& Name)
{
    std::string L = Name;
    if (!L.empty())
        CharLowerBuffA(&L[0], static_cast<DWORD>(L.size()));
    return L;
}
