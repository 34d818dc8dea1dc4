// Name order over the user locale.
#include "model/NameOrder.h"

#include <windows.h>

int CompareNames(std::string_view A, std::string_view B)
{
    const int R = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(), static_cast<int>(A.size()), B.data(),
                                 static_cast<int>(B.size()));
    return R - CSTR_EQUAL;
}

void AppendNameSortKey(std::string_view Name, std::string& Keys)
{
    const DWORD Flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int Length = static_cast<int>(Name.size());
    const size_t Start = Keys.size();
    // One call with room for the usual key; the size is asked for only when
    // that is too little.
    int Room = 3 * Length + 16;
    Keys.resize(Start + static_cast<size_t>(Room));
    int Size = LCMapStringA(LOCALE_USER_DEFAULT, Flags, Name.data(), Length, &Keys[Start], Room);
    if (Size <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        Room = LCMapStringA(LOCALE_USER_DEFAULT, Flags, Name.data(), Length, nullptr, 0);
        if (Room > 0) {
            Keys.resize(Start + static_cast<size_t>(Room));
            Size = LCMapStringA(LOCALE_USER_DEFAULT, Flags, Name.data(), Length, &Keys[Start], Room);
        }
    }
    size_t End = Start + static_cast<size_t>(Size > 0 ? Size : 0);
    // The key ends with a zero byte of its own, which adds nothing to the order.
    while (End > Start && Keys[End - 1] == '\0')
        --End;
    Keys.resize(End);
}

void LowerNameInto(std::string_view Name, std::string& Lower)
{
    Lower.assign(Name);
    // Bytes below 0x80 are ASCII in every ANSI code page, and a trail byte of
    // a double-byte character follows a lead byte at or above 0x80: a name of
    // such bytes only is lowered here, as the system would lower it.
    bool Ascii = true;
    for (char& C : Lower) {
        const unsigned char U = static_cast<unsigned char>(C);
        if (U >= 0x80) {
            Ascii = false;
            break;
        }
        if (U >= 'A' && U <= 'Z')
            C = static_cast<char>(U - 'A' + 'a');
    }
    if (!Ascii)
        CharLowerBuffA(&Lower[0], static_cast<DWORD>(Lower.size()));
}

std::string LowerName(std::string_view Name)
{
    std::string L;
    LowerNameInto(Name, L);
    return L;
}
