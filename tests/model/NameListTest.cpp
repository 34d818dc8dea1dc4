#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/NameList.h"

namespace {

using TModel = std::vector<std::string>;

// The list holds exactly the model's names, each followed by its 0x00.
void ExpectSame(const TNameList& L, const TModel& M, int Step)
{
    ASSERT_EQ(L.size(), M.size()) << Step;
    EXPECT_EQ(L.empty(), M.empty()) << Step;
    std::string Bytes;
    for (size_t I = 0; I < M.size(); ++I) {
        ASSERT_EQ(L[I], M[I]) << Step << " at " << I;
        EXPECT_EQ(std::strlen(L.c_str(I)), M[I].size()) << Step;
        Bytes += M[I] + std::string(1, '\0');
    }
    EXPECT_EQ(L.Bytes(), Bytes) << Step;
    size_t I = 0;
    for (std::string_view N : L)
        EXPECT_EQ(N, M[I++]) << Step;
}

// Random edits on a list and on a vector of strings keep both the same,
// including names taken from the list itself while it moves its memory.
TEST(NameList, EditsMatchAVectorOfStrings)
{
    std::mt19937 Rng(23);
    const auto Pick = [&Rng](size_t N) { return static_cast<size_t>(Rng() % N); };
    const auto RandomName = [&] {
        std::string S(Pick(40), 'x');
        for (char& C : S)
            C = static_cast<char>('a' + Pick(26));
        return S;
    };
    TNameList L;
    TModel M;
    for (int Step = 0; Step < 4000; ++Step) {
        const size_t Op = Pick(M.empty() ? 2 : 9);
        if (Op == 0) {
            const std::string N = RandomName();
            L.push_back(N);
            M.push_back(N);
        } else if (Op == 1) {
            const size_t P = Pick(M.size() + 1);
            const std::string N = RandomName();
            L.insert(P, N);
            M.insert(M.begin() + static_cast<std::ptrdiff_t>(P), N);
        } else if (Op == 2) {
            const size_t P = Pick(M.size());
            L.erase(P);
            M.erase(M.begin() + static_cast<std::ptrdiff_t>(P));
        } else if (Op == 3) {
            const size_t P = Pick(M.size()), N = RandomName().size() % 3;
            const size_t E = std::min(M.size(), P + N);
            L.erase(P, E);
            M.erase(M.begin() + static_cast<std::ptrdiff_t>(P), M.begin() + static_cast<std::ptrdiff_t>(E));
        } else if (Op == 4) {
            const size_t P = Pick(M.size());
            const std::string N = RandomName();
            L.replace(P, N);
            M[P] = N;
        } else if (Op == 5) {
            const size_t From = Pick(M.size());
            L.push_back(L[From]);
            M.push_back(M[From]);
        } else if (Op == 6) {
            const size_t From = Pick(M.size()), P = Pick(M.size() + 1);
            L.insert(P, L[From]);
            M.insert(M.begin() + static_cast<std::ptrdiff_t>(P), std::string(M[From]));
        } else if (Op == 7) {
            const size_t From = Pick(M.size()), P = Pick(M.size());
            L.replace(P, L[From]);
            M[P] = std::string(M[From]);
        } else if (Pick(50) == 0) {
            L.clear();
            M.clear();
        } else {
            const TNameList Copy = L;
            L = Copy;
            EXPECT_TRUE(Copy == L);
        }
        ExpectSame(L, M, Step);
        if (HasFatalFailure())
            return;
    }
}

TEST(NameList, ComparesNamesNotMemory)
{
    TNameList A = {"ab", "c"};
    TNameList B;
    B.reserve(10, 1000);
    B.push_back("ab");
    B.push_back("c");
    EXPECT_EQ(A, B);
    EXPECT_NE(A, (TNameList{"a", "bc"}));  // the same bytes, other names
    EXPECT_NE(A, (TNameList{"ab"}));
    EXPECT_EQ(TNameList(), TNameList{});
    TNameList Moved = std::move(B);
    EXPECT_EQ(Moved, A);
    EXPECT_TRUE(B.empty());
}

// A block of the list file becomes the list's memory: its names up to the
// count, none after the last 0x00.
TEST(NameList, TakesTheNamesOfABlock)
{
    struct Case {
        std::string Block;
        size_t Count;
        TNameList Expected;
    };
    const std::string Nul(1, '\0');
    const Case Cases[] = {
        {"a" + Nul + "bc" + Nul, 5, {"a", "bc"}},
        {"a" + Nul + "bc" + Nul, 1, {"a"}},
        {Nul + Nul, 2, {"", ""}},
        {"a" + Nul + "tail", 9, {"a"}},
        {"tail", 9, {}},
        {"", 3, {}},
    };
    for (const Case& C : Cases) {
        std::unique_ptr<char[]> Block(new char[C.Block.size()]);
        std::memcpy(Block.get(), C.Block.data(), C.Block.size());
        TNameList L = {"old"};
        L.AssignBlock(std::move(Block), C.Block.size(), C.Count);
        EXPECT_EQ(L, C.Expected) << C.Block;
        L.push_back("more");  // the taken block's memory goes on growing
        EXPECT_EQ(L.back(), "more");
        EXPECT_EQ(L.size(), C.Expected.size() + 1);
    }
}

// The sixteen-byte search finds the ends the reference finds: names of every
// length across the 16-byte steps, counts that stop inside a step, tails
// without a 0x00.
TEST(NameList, FindsTheEndsTheReferenceFinds)
{
    std::mt19937 Rng(14);
    for (int Round = 0; Round < 300; ++Round) {
        std::string Block(Rng() % 200, 'x');
        const unsigned Density = 1 + Rng() % 20;
        for (char& C : Block)
            C = Rng() % Density == 0 ? '\0' : static_cast<char>(1 + Rng() % 255);
        for (size_t Count : {size_t(0), size_t(1), size_t(Rng() % 40), Block.size(), size_t(UINT32_MAX)}) {
            std::vector<uint32_t> Fast, Reference;
            FindNameEnds(Block.data(), Block.size(), Count, Fast);
            FindNameEndsReference(Block.data(), Block.size(), Count, Reference);
            ASSERT_EQ(Fast, Reference) << Round << " count " << Count;
        }
    }
}

}  // namespace
