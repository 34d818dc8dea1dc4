// The names of one folder of the picture list in one piece of memory: each
// name followed by a 0x00, as a block of "piclist.dat" holds them, and where
// each one ends. A list of 100,000 names is two allocations, not 100,000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TNameList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const TNameList* TheList, size_t ThePos) : List(TheList), Pos(ThePos) {}
        const std::string_view operator*() const { return (*List)[Pos]; }
        const std::string_view operator[](difference_type N) const { return (*List)[Pos + static_cast<size_t>(N)]; }
        const_iterator& operator++() { ++Pos; return *this; }
        const_iterator operator++(int) { const_iterator T = *this; ++Pos; return T; }
        const_iterator& operator--() { --Pos; return *this; }
        const_iterator operator--(int) { const_iterator T = *this; --Pos; return T; }
        const_iterator& operator+=(difference_type N) { Pos += static_cast<size_t>(N); return *this; }
        const_iterator& operator-=(difference_type N) { Pos -= static_cast<size_t>(N); return *this; }
        friend const_iterator operator+(const_iterator I, difference_type N) { return I += N; }
        friend const_iterator operator+(difference_type N, const_iterator I) { return I += N; }
        friend const_iterator operator-(const_iterator I, difference_type N) { return I -= N; }
        friend difference_type operator-(const const_iterator& A, const const_iterator& B)
        {
            return static_cast<difference_type>(A.Pos) - static_cast<difference_type>(B.Pos);
        }
        friend bool operator==(const const_iterator& A, const const_iterator& B) { return A.Pos == B.Pos; }
        friend bool operator!=(const const_iterator& A, const const_iterator& B) { return A.Pos != B.Pos; }
        friend bool operator<(const const_iterator& A, const const_iterator& B) { return A.Pos < B.Pos; }
        friend bool operator>(const const_iterator& A, const const_iterator& B) { return A.Pos > B.Pos; }
        friend bool operator<=(const const_iterator& A, const const_iterator& B) { return A.Pos <= B.Pos; }
        friend bool operator>=(const const_iterator& A, const const_iterator& B) { return A.Pos >= B.Pos; }
        // The name's position in its list.
        size_t Index() const { return Pos; }

    private:
        const TNameList* List = nullptr;
        size_t Pos = 0;
    };
    using value_type = std::string_view;
    using iterator = const_iterator;

    TNameList() = default;
    TNameList(std::initializer_list<std::string_view> Names);
    TNameList(const TNameList& Other);
    TNameList(TNameList&& Other) noexcept;
    TNameList& operator=(const TNameList& Other);
    TNameList& operator=(TNameList&& Other) noexcept;
    ~TNameList() = default;

    size_t size() const { return Ends.size(); }
    bool empty() const { return Ends.empty(); }
    // Const: a name is changed by replace, never through what these give.
    const std::string_view operator[](size_t I) const
    {
        const size_t Start = I == 0 ? 0 : Ends[I - 1];
        return std::string_view(Chars.get() + Start, Ends[I] - Start - 1);
    }
    // Name I with its 0x00, valid until the list changes.
    const char* c_str(size_t I) const { return Chars.get() + (I == 0 ? 0 : Ends[I - 1]); }
    const std::string_view front() const { return (*this)[0]; }
    const std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void push_back(std::string_view Name);
    void insert(size_t Pos, std::string_view Name);
    // Sets name Pos to Name.
    void replace(size_t Pos, std::string_view Name);
    void erase(size_t Pos) { erase(Pos, Pos + 1); }
    // Removes the names from First up to Last (not included).
    void erase(size_t First, size_t Last);
    void clear();
    // Room for Names more names of Bytes bytes in all (their 0x00 bytes included).
    void reserve(size_t Names, size_t Bytes);
    void swap(TNameList& Other) noexcept;

    // Every name with its 0x00, one after the other.
    std::string_view Bytes() const { return std::string_view(Chars.get(), Used); }
    // Makes the list the first names of Block, at most MaxCount: each is the
    // bytes up to a 0x00, and bytes after the last 0x00 are no name. The list
    // keeps Block as its memory. Throws bad_alloc when the names' ends do not
    // fit in memory.
    void AssignBlock(std::unique_ptr<char[]> Block, size_t BlockBytes, size_t MaxCount);

    bool operator==(const TNameList& Other) const;
    bool operator!=(const TNameList& Other) const { return !(*this == Other); }

private:
    // Makes room for Extra more bytes.
    void Grow(size_t Extra);
    // Whether Name points into this list's memory.
    bool Holds(std::string_view Name) const;
    // Opens a gap of Size bytes at byte At (or closes one, Size below zero).
    void Shift(size_t At, std::ptrdiff_t Size);

    std::unique_ptr<char[]> Chars;
    size_t Used = 0;
    size_t Capacity = 0;
    std::vector<uint32_t> Ends;  // the byte after each name's 0x00
};

inline void swap(TNameList& A, TNameList& B) noexcept { A.swap(B); }

// Appends to Ends the end of each name of Block (the offset after its 0x00),
// at most MaxCount of them and none after the last 0x00: with SSE2 sixteen
// bytes at a time, else as the reference does, one memchr per name.
void FindNameEnds(const char* Block, size_t Bytes, size_t MaxCount, std::vector<uint32_t>& Ends);
void FindNameEndsReference(const char* Block, size_t Bytes, size_t MaxCount, std::vector<uint32_t>& Ends);
