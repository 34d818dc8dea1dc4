/*
 * Stores names back to back in one character block, each followed by a zero byte. Ends holds the
 * offset just past each zero, so a name starts at the previous end, or at 0 for the first, and
 * Used equals the last end. Edits in the middle shift the tail of the block and then correct the
 * later ends. AssignBlock instead adopts a finished block and finds the ends by scanning it.
 */
#include "model/NameList.h"

#include <cstring>
#include <functional>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// The ends are 32-bit, as the list file's block sizes are.
constexpr size_t MaxBytes = UINT32_MAX;
}  // namespace

TNameList::TNameList(std::initializer_list<std::string_view> Names)
{
    // Summing first lets one reserve cover all names; the extra 1 is each name's zero byte.
    size_t Bytes = 0;
    for (std::string_view N : Names)
        Bytes += N.size() + 1;
    reserve(Names.size(), Bytes);
    for (std::string_view N : Names)
        push_back(N);
}

TNameList::TNameList(const TNameList& Other) : Ends(Other.Ends)
{
    if (Other.Used > 0) {
        Chars.reset(new char[Other.Used]);
        std::memcpy(Chars.get(), Other.Chars.get(), Other.Used);
        Used = Capacity = Other.Used;
    }
}

TNameList::TNameList(TNameList&& Other) noexcept { swap(Other); }

TNameList& TNameList::operator=(const TNameList& Other)
{
    if (this != &Other) {
        // The copy is made before anything changes, so a failed allocation leaves this list as it
        // was.
        TNameList Copy(Other);
        swap(Copy);
    }
    return *this;
}

TNameList& TNameList::operator=(TNameList&& Other) noexcept
{
    // Going through a temporary leaves Other empty and lets a self-move keep its content.
    TNameList Taken(std::move(Other));
    swap(Taken);
    return *this;
}

void TNameList::swap(TNameList& Other) noexcept
{
    Chars.swap(Other.Chars);
    std::swap(Used, Other.Used);
    std::swap(Capacity, Other.Capacity);
    Ends.swap(Other.Ends);
}

void TNameList::Grow(size_t Extra)
{
    // Written as a subtraction because Used + Extra could wrap where size_t has 32 bits.
    if (Extra > MaxBytes - Used)
        throw std::length_error("name list too long");
    if (Used + Extra <= Capacity)
        return;
    // Starts at 64 and grows by half, 64 to 96 to 144, capped at MaxBytes. A larger need wins: 200
    // bytes at capacity 64 allocate 200.
    size_t NewCapacity = Capacity < 64 ? 64 : (Capacity > MaxBytes - Capacity / 2 ? MaxBytes : Capacity + Capacity / 2);
    if (NewCapacity < Used + Extra)
        NewCapacity = Used + Extra;
    std::unique_ptr<char[]> New(new char[NewCapacity]);
    if (Used > 0)
        std::memcpy(New.get(), Chars.get(), Used);
    Chars.swap(New);
    Capacity = NewCapacity;
}

bool TNameList::Holds(std::string_view Name) const
{
    // std::less orders pointers into unrelated memory, for which a plain < gives no specified
    // result.
    const std::less<const char*> Before;
    return !Name.empty() && !Before(Name.data(), Chars.get()) && Before(Name.data(), Chars.get() + Capacity);
}

void TNameList::reserve(size_t Names, size_t Bytes)
{
    Ends.reserve(Ends.size() + Names);
    if (Bytes > MaxBytes - Used)
        throw std::length_error("name list too long");
    // Bytes counts on top of what is used, zero bytes included, and the block grows to exactly
    // that size.
    if (Used + Bytes > Capacity) {
        std::unique_ptr<char[]> New(new char[Used + Bytes]);
        if (Used > 0)
            std::memcpy(New.get(), Chars.get(), Used);
        Chars.swap(New);
        Capacity = Used + Bytes;
    }
}

// Moves everything from At onwards by Size bytes: a positive Size opens a gap, a negative one
// overwrites the bytes before At. Correcting Ends is left to the caller.
void TNameList::Shift(size_t At, std::ptrdiff_t Size)
{
    if (Size > 0)
        Grow(static_cast<size_t>(Size));
    // Fetched after Grow, which may have replaced the block.
    char* const P = Chars.get();
    std::memmove(P + static_cast<std::ptrdiff_t>(At) + Size, P + At, Used - At);
    Used = static_cast<size_t>(static_cast<std::ptrdiff_t>(Used) + Size);
}

void TNameList::push_back(std::string_view Name)
{
    const size_t Size = Name.size() + 1;
    // The copy lies outside the block, so the inner call fails this test and recursion stops
    // there.
    if (Size > Capacity - Used && Holds(Name)) {
        // The name lies in the memory the growth replaces.
        push_back(std::string(Name));
        return;
    }
    Grow(Size);
    // Both steps that can throw come before Used changes, so a failure leaves the names intact.
    Ends.push_back(static_cast<uint32_t>(Used + Size));
    if (!Name.empty())
        std::memcpy(Chars.get() + Used, Name.data(), Name.size());
    Chars[Used + Name.size()] = '\0';
    Used += Size;
}

void TNameList::insert(size_t Pos, std::string_view Name)
{
    if (Pos == size()) {
        push_back(Name);
        return;
    }
    // Name may lie in this list's own memory, which the shift moves.
    const std::string Copy(Name);
    const size_t Size = Copy.size() + 1;
    const size_t At = Pos == 0 ? 0 : Ends[Pos - 1];
    // Growing first means Shift has nothing left to allocate once Ends has changed. Inserting
    // "xyz" at 1 into "ab", "c" turns the ends 3, 5 into 3, 7, 5 and the loop below makes them 3,
    // 7, 9.
    Grow(Size);
    Ends.insert(Ends.begin() + static_cast<std::ptrdiff_t>(Pos), static_cast<uint32_t>(At + Size));
    Shift(At, static_cast<std::ptrdiff_t>(Size));
    std::memcpy(Chars.get() + At, Copy.c_str(), Size);
    for (size_t I = Pos + 1; I < Ends.size(); ++I)
        Ends[I] += static_cast<uint32_t>(Size);
}

// Pos must name an existing entry. Replacing "ab" with "abcd" in ends 3, 5 gives a Delta of 2 and
// ends 5, 7.
void TNameList::replace(size_t Pos, std::string_view Name)
{
    const std::string Copy(Name);
    const size_t At = Pos == 0 ? 0 : Ends[Pos - 1];
    const size_t Old = Ends[Pos] - At - 1;
    const std::ptrdiff_t Delta = static_cast<std::ptrdiff_t>(Copy.size()) - static_cast<std::ptrdiff_t>(Old);
    // The shift starts at the old zero byte, so the terminator moves along with the tail.
    if (Delta != 0)
        Shift(At + Old, Delta);
    if (!Copy.empty())
        std::memcpy(Chars.get() + At, Copy.data(), Copy.size());
    for (size_t I = Pos; I < Ends.size(); ++I)
        Ends[I] = static_cast<uint32_t>(static_cast<std::ptrdiff_t>(Ends[I]) + Delta);
}

// Removes the names from First up to but not including Last, which must not exceed the size. With
// ends 3, 7, 9, erase(1, 2) moves the tail from 7 to 3 and leaves 3, 5.
void TNameList::erase(size_t First, size_t Last)
{
    if (First >= Last)
        return;
    const size_t From = First == 0 ? 0 : Ends[First - 1];
    const size_t Size = Ends[Last - 1] - From;
    Shift(From + Size, -static_cast<std::ptrdiff_t>(Size));
    Ends.erase(Ends.begin() + static_cast<std::ptrdiff_t>(First), Ends.begin() + static_cast<std::ptrdiff_t>(Last));
    for (size_t I = First; I < Ends.size(); ++I)
        Ends[I] -= static_cast<uint32_t>(Size);
}

void TNameList::clear()
{
    // The block and its capacity stay for reuse.
    Used = 0;
    Ends.clear();
}

void FindNameEndsReference(const char* Block, size_t Bytes, size_t MaxCount, std::vector<uint32_t>& Ends)
{
    const char* const End = Block + Bytes;
    // MaxCount limits the total size of Ends, including entries already there. Bytes after the
    // last zero form no name.
    for (const char* P = Block; Ends.size() < MaxCount && P < End;) {
        const char* Nul = static_cast<const char*>(std::memchr(P, '\0', static_cast<size_t>(End - P)));
        if (!Nul)
            break;
        P = Nul + 1;
        Ends.push_back(static_cast<uint32_t>(P - Block));
    }
}

void FindNameEnds(const char* Block, size_t Bytes, size_t MaxCount, std::vector<uint32_t>& Ends)
{
    size_t Pos = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: one bit per 0x00 byte, lowest bit first.
    const __m128i Zero = _mm_setzero_si128();
    // Loads only whole groups of sixteen, so no read passes the end; the plain loop below takes
    // the remaining bytes.
    for (; Pos + 16 <= Bytes && Ends.size() < MaxCount; Pos += 16) {
        const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Block + Pos));
        // Mask &= Mask - 1 drops the lowest set bit. Zeros at bytes 2 and 5 of a group yield Pos +
        // 3 and Pos + 6.
        for (unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(V, Zero)));
             Mask != 0 && Ends.size() < MaxCount; Mask &= Mask - 1)
            Ends.push_back(static_cast<uint32_t>(Pos + static_cast<size_t>(__builtin_ctz(Mask)) + 1));
    }
#endif
    for (; Pos < Bytes && Ends.size() < MaxCount; ++Pos)
        if (Block[Pos] == '\0')
            Ends.push_back(static_cast<uint32_t>(Pos + 1));
}

void TNameList::AssignBlock(std::unique_ptr<char[]> Block, size_t BlockBytes, size_t MaxCount)
{
    if (BlockBytes > MaxBytes)
        throw std::length_error("name list too long");
    // Each name takes a byte at least: a count above that is no reason to
    // take more memory.
    std::vector<uint32_t> NewEnds;
    // The scan fills a separate vector, so an exception here leaves the list unchanged.
    NewEnds.reserve(MaxCount < BlockBytes ? MaxCount : BlockBytes);
    FindNameEnds(Block.get(), BlockBytes, MaxCount, NewEnds);
    // Bytes after the last accepted name become spare capacity.
    Used = NewEnds.empty() ? 0 : NewEnds.back();
    Capacity = BlockBytes;
    Chars = std::move(Block);
    Ends.swap(NewEnds);
}

bool TNameList::operator==(const TNameList& Other) const
{
    // Equal ends imply equal Used, so the comparison stays within both blocks; the zero test
    // avoids handing memcmp a null pointer.
    return Ends == Other.Ends && (Used == 0 || std::memcmp(Chars.get(), Other.Chars.get(), Used) == 0);
}
