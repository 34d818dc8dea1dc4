/*
 * Checks the picture list format in memory: the exact bytes written, what older versions and
 * damaged files read as, and how blocks too large for the process end the list. Write turns a list
 * into a string and Read turns a string into copied items, so a test can chain the two or feed
 * Read with bytes built by hand. Damage shows in the items that are left: a bad header drops its
 * record, while a short name block keeps the record without that block's names. In both cases
 * nothing further is read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "services/Errors.h"
#include "tests/model/PicListBytes.h"

namespace {

// Built by count, because a conversion from the literal "\0" stops at the first zero and gives an
// empty string.
const std::string Nul(1, '\0');

std::string Write(const TPicList& L)
{
    TMemorySink S;
    EXPECT_TRUE(WritePicListStream(L, S));
    return S.Bytes;
}

// A copy of what the file stores of an item, which outlives the TPicList it came from. TreeItem is
// left out, as it is not stored.
struct TItemView {
    std::string Path;
    bool AutoRefresh, IncludeSubdirectories;
    TNameList Files, Filtered;
    bool operator==(const TItemView& O) const
    {
        return Path == O.Path && AutoRefresh == O.AutoRefresh && IncludeSubdirectories == O.IncludeSubdirectories &&
               Files == O.Files && Filtered == O.Filtered;
    }
};

std::ostream& operator<<(std::ostream& Os, const TItemView& V)
{
    Os << "{" << V.Path << " a=" << V.AutoRefresh << " s=" << V.IncludeSubdirectories << " files=";
    for (const auto& F : V.Files)
        Os << F << ";";
    Os << " filtered=";
    for (const auto& F : V.Filtered)
        Os << F << ";";
    return Os << "}";
}

// Copies the items out before the list is destroyed. Success or failure of the reading is not
// reported here, so damaged input shows through the items alone.
std::vector<TItemView> Read(const std::string& Bytes)
{
    TPicList L;
    TMemorySource Src(Bytes);
    ReadPicListStream(Src, L);
    std::vector<TItemView> V;
    for (int32_t I = 0; I < L.ItemCount(); ++I) {
        const TFolderItem& It = L.GetItem(I);
        // TreeItem is not in the file and has to be 0 after reading, even where the written item
        // had 1234.
        EXPECT_EQ(It.TreeItem, 0u);
        V.push_back({It.Path, It.AutoRefresh, It.IncludeSubdirectories, It.Files, It.Filtered});
    }
    return V;
}

TEST(PicListFormat, DefaultRootRecordIsByteExact)
{
    TPicList L;
    L.AddFolderItem("Root");
    // The lengths given to std::string keep the zero bytes. 0x16 is 22: 4 for "Root", 1 for its
    // zero, 1 for the flags and 16 for four sizes of 0. Flag 2 is IncludeSubdirectories, and the
    // version 0x02030000 is stored low byte first.
    const std::string Expected = std::string("PR") + std::string("\x00\x00\x03\x02", 4) + std::string("\x16\x00", 2) +
                                 "Root" + Nul + "\x02" + std::string(16, '\0');
    EXPECT_EQ(Write(L), Expected);
}

TEST(PicListFormat, RecordWithFilesAndFilteredIsByteExact)
{
    TPicList L;
    TFolderItem It;
    It.Path = "C:\\P";
    It.AutoRefresh = true;
    It.IncludeSubdirectories = false;
    It.Files = {"C:\\P\\a.jpg", "C:\\P\\bb.png"};
    It.Filtered = {"C:\\P\\c.bmp"};
    L.AddItem(It);
    const std::string Files = "C:\\P\\a.jpg" + Nul + "C:\\P\\bb.png" + Nul;  // 11 + 12
    const std::string Filtered = "C:\\P\\c.bmp" + Nul;                       // 11
    // 0x22 is 34 = 11 + 12 + 11, so the byte total takes in the filtered block. That block's own
    // 11 bytes follow its count as 0x0B, and the files block is the difference, 23. Flag 1 is
    // AutoRefresh.
    const std::string Expected = FileHead(0x02030000) + std::string("\x16\x00", 2) + "C:\\P" + Nul + "\x01" +
                                 std::string("\x02\x00\x00\x00", 4) + std::string("\x22\x00\x00\x00", 4) +
                                 std::string("\x01\x00\x00\x00", 4) + std::string("\x0B\x00\x00\x00", 4) + Files +
                                 Filtered;
    EXPECT_EQ(Write(L), Expected);
}

TEST(PicListFormat, RoundTripKeepsItemsFlagsAndNames)
{
    TPicList L;
    TFolderItem Root;
    Root.Path = "Root";
    // The empty name has to survive as a name: it is stored as a lone zero byte, and the count of
    // 2 covers it.
    Root.Files = {"D:\\x\\single.jpg", ""};
    Root.TreeItem = 1234;
    L.AddItem(Root);
    const uint8_t FlagSets[] = {0, 1, 2, 3};
    for (uint8_t F : FlagSets) {
        TFolderItem It;
        It.Path = "C:\\Folder " + std::to_string(F);
        It.AutoRefresh = F & 1;
        It.IncludeSubdirectories = (F & 2) != 0;
        for (int I = 0; I < 3000; ++I)  // several 10000-byte chunks
            It.Files.push_back(It.Path + "\\picture \xE9 " + std::to_string(I) + ".jpg");
        It.Filtered = {It.Path + "\\small.jpg", It.Path + "\\tiny.png"};
        L.AddItem(It);
    }
    L.AddFolderItem("E:\\empty");
    const std::vector<TItemView> Back = Read(Write(L));
    ASSERT_EQ(Back.size(), 6u);
    for (int32_t I = 0; I < L.ItemCount(); ++I) {
        const TFolderItem& It = L.GetItem(I);
        EXPECT_EQ(Back[I], (TItemView{It.Path, It.AutoRefresh, It.IncludeSubdirectories, It.Files, It.Filtered}));
    }
}

// A save is a few large writes, however many names: each write but the last
// is a block of 1 MiB.
TEST(PicListFormat, WritesInBlocksOfAMebibyte)
{
    constexpr size_t Block = 1 << 20;
    TPicList L;
    for (int F = 0; F < 3; ++F) {
        TFolderItem It;
        It.Path = "C:\\p" + std::to_string(F);
        for (int I = 0; I < 20000; ++I)
            It.Files.push_back(It.Path + "\\" + std::string(20, 'a') + std::to_string(I));  // about 600,000 bytes
        L.AddItem(It);
    }
    TMemorySink S;
    ASSERT_TRUE(WritePicListStream(L, S));
    // One folder has 628,890 bytes of names, and the three with their headers make 1,886,751: a
    // full block of 1,048,576 and a rest of 838,175.
    ASSERT_EQ(S.Writes.size(), 2u);
    EXPECT_EQ(S.Writes[0], Block);
    TMemorySink One;
    L.Clear();
    L.AddFolderItem("Root");
    ASSERT_TRUE(WritePicListStream(L, One));
    EXPECT_EQ(One.Writes.size(), 1u);
}

TEST(PicListFormat, RejectsAPathTooLongForItsHeader)
{
    TPicList L;
    // The header length is 16 bits wide and counts the path plus 18, so the longest path has
    // 65,517 bytes: 65,517 + 18 = 65,535. One more would need 65,536.
    L.AddFolderItem(std::string(0xFFFF - 18 + 1, 'p'));
    TMemorySink S;
    EXPECT_THROW(WritePicListStream(L, S), Exception);
    TPicList Ok;
    Ok.AddFolderItem(std::string(0xFFFF - 18, 'p'));
    EXPECT_EQ(Read(Write(Ok)).size(), 1u);
}

TEST(PicListFormat, ReadsTheTwoOlderVersions)
{
    // Used by both files below. After the 6 bytes of the path, the header counts 10 more in the
    // first (zero, flags, two 32-bit fields) and 8 in the second (zero, flags, 16-bit count,
    // 32-bit size).
    const std::string Files = NameBlock({"C:\\old\\a.jpg", "C:\\old\\b.jpg"});
    // Files and file bytes as two 32-bit fields, no filtered block.
    const std::string Mid = FileHead(0x02020000) + U16(6 + 10) + "C:\\old" + Nul + "\x03" + U32(2) +
                            U32(static_cast<uint32_t>(Files.size())) + Files + U16(6 + 10) + "C:\\two" + Nul + Nul +
                            U32(0) + U32(0);
    const std::vector<TItemView> M = Read(Mid);
    ASSERT_EQ(M.size(), 2u);
    EXPECT_EQ(M[0], (TItemView{"C:\\old", true, true, {"C:\\old\\a.jpg", "C:\\old\\b.jpg"}, {}}));
    EXPECT_EQ(M[1], (TItemView{"C:\\two", false, false, {}, {}}));

    // A 16-bit file count, then the file bytes.
    const std::string Old = FileHead(0x02010000) + U16(6 + 8) + "C:\\old" + Nul + "\x02" + U16(2) +
                            U32(static_cast<uint32_t>(Files.size())) + Files;
    const std::vector<TItemView> O = Read(Old);
    ASSERT_EQ(O.size(), 1u);
    EXPECT_EQ(O[0], (TItemView{"C:\\old", false, true, {"C:\\old\\a.jpg", "C:\\old\\b.jpg"}, {}}));
}

TEST(PicListFormat, AFileWithoutSignatureIsReadAsOldestFromItsThirdByte)
{
    const std::string Files = NameBlock({"C:\\n\\a.jpg"});
    // "XY" is not the signature; those two bytes are skipped and a record is expected at once,
    // with no version before it. 4 + 8 is the path and the rest of the oldest header.
    const std::string Bytes = "XY" + U16(4 + 8) + "C:\\n" + Nul + "\x02" + U16(1) +
                              U32(static_cast<uint32_t>(Files.size())) + Files;
    const std::vector<TItemView> V = Read(Bytes);
    ASSERT_EQ(V.size(), 1u);
    EXPECT_EQ(V[0], (TItemView{"C:\\n", false, true, {"C:\\n\\a.jpg"}, {}}));
}

TEST(PicListFormat, SplitsBlocksByCountAndZeroBytes)
{
    struct Case {
        const char* What;
        std::string Block;
        uint32_t Count;
        TNameList Expected;
    };
    // The count limits the names and a name ends at its zero byte, so whichever runs out first
    // ends the split. Bytes after the last zero are dropped.
    const Case Cases[] = {
        {"count below names", NameBlock({"a", "b", "c"}), 2, {"a", "b"}},
        {"count above names", NameBlock({"a", "b"}), 5, {"a", "b"}},
        {"empty name between zeros", "a" + Nul + Nul + "b" + Nul, 3, {"a", "", "b"}},
        {"bytes after the last zero", "a" + Nul + "tail", 2, {"a"}},
        {"no zero at all", "abc", 1, {}},
    };
    for (const Case& C : Cases) {
        const uint32_t N = static_cast<uint32_t>(C.Block.size());
        // "Next" shows that the reader moves on by the N bytes of the block, whatever number of
        // names it found there.
        const std::string Bytes = FileHead(PicListVersion) + CurrentRecord("P", 0, C.Count, N, 0, 0) + C.Block +
                                  CurrentItem("Next", 2, {"n"}, {});
        const std::vector<TItemView> V = Read(Bytes);
        ASSERT_EQ(V.size(), 2u) << C.What;
        EXPECT_EQ(V[0].Files, C.Expected) << C.What;
        EXPECT_EQ(V[1].Files, TNameList{"n"}) << C.What;
    }
}

// Damaged files: what comes before the damage stays, nothing after it is read.
TEST(PicListFormat, DamagedFilesEndTheListWhereTheDamageStarts)
{
    const std::string First = CurrentItem("First", 2, {"f1", "f2"}, {"x"});
    const std::string After = CurrentItem("After", 2, {"a"}, {});
    const std::string Head = FileHead(PicListVersion);
    struct Case {
        const char* What;
        std::string Bytes;
        std::vector<TItemView> Expected;
    };
    const TItemView F{"First", false, true, {"f1", "f2"}, {"x"}};
    // "Bad" has 2 bytes in total but 3 filtered, which would leave -1 for the files, so the record
    // is dropped. "Half" has 52 in total and 50 filtered, so 2 bytes of files give "a" before the
    // filtered block proves short. "HugeF" does the same near the 32-bit limit: 0xFFFFFFF0 -
    // 0xFFFFFFEE = 2.
    const std::vector<Case> Cases = {
        {"empty file", "", {}},
        {"signature only", "PR", {}},
        {"cut in the version", "PR" + std::string("\x00\x00", 2), {}},
        {"signature and version only", Head, {}},
        {"zero length ends the list", Head + First + U16(0) + After, {F}},
        {"cut in a length", Head + First + "\x10", {F}},
        {"header shorter than announced", Head + First + U16(30) + "Short" + Nul, {F}},
        {"header without zero byte", Head + First + U16(20) + std::string(20, 'z') + After, {F}},
        {"header too short for its counts", Head + First + U16(5 + 10) + "Brief" + Nul + "\x02" + U32(0) + U32(0) +
                                                After,
         {F}},
        {"filtered bytes above the total", Head + First + CurrentRecord("Bad", 2, 1, 2, 1, 3) + "a" + Nul + After,
         {F}},
        {"files block short", Head + First + CurrentRecord("Short", 3, 2, 100, 0, 0) + "a" + Nul + "b" + Nul,
         {F, {"Short", true, true, {}, {}}}},
        {"filtered block short", Head + First + CurrentRecord("Half", 2, 1, 2 + 50, 1, 50) + "a" + Nul + "b" + Nul,
         {F, {"Half", false, true, {"a"}, {}}}},
        {"sizes near 4 GiB", Head + First + CurrentRecord("Huge", 2, 0xFFFFFFFF, 0xFFFFFFF0, 0xFFFFFFFF, 0x10) + After,
         {F, {"Huge", false, true, {}, {}}}},
        {"huge filtered block", Head + First + CurrentRecord("HugeF", 2, 1, 0xFFFFFFF0, 7, 0xFFFFFFEE) + "a" + Nul,
         {F, {"HugeF", false, true, {"a"}, {}}}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(Read(C.Bytes), C.Expected) << C.What;
}

// A file as long as its sizes say, made of Head and then zero bytes.
class TLongSource : public TPicListSource {
public:
    // TheLength is the size of the whole file, head included. It has 64 bits because the cases go
    // past 4 GiB.
    TLongSource(std::string TheHead, uint64_t TheLength) : Head(std::move(TheHead)), Length(TheLength) {}
    bool Read(void* Data, size_t Size) override
    {
        if (Size > Remaining())
            return false;
        char* P = static_cast<char*>(Data);
        // Takes what is left of Head, lowering Size as Pos rises. The rest is filled with zeros,
        // and Pos then grows by that rest alone, so no byte is counted twice.
        for (; Size > 0 && Pos < Head.size(); --Size, ++Pos)
            *P++ = Head[static_cast<size_t>(Pos)];
        std::memset(P, 0, Size);
        Pos += Size;
        return true;
    }
    uint64_t Remaining() const override { return Length - Pos; }

private:
    std::string Head;
    uint64_t Length;
    uint64_t Pos = 0;
};

// A block the file really holds but the process cannot: the list ends there
// as at any other damage, with the record kept without that block's names.
TEST(PicListFormat, BlocksTooLargeForTheProcessEndTheList)
{
    if (sizeof(void*) > 4)
        GTEST_SKIP() << "a 64-bit process can hold these blocks";
    const std::string Head = FileHead(PicListVersion) + CurrentItem("First", 2, {"f1"}, {});
    const TItemView F{"First", false, true, {"f1"}, {}};
    const uint64_t FourGiB = uint64_t(1) << 32;
    // 384 Mi empty names: the block fits, but not the end of every name, 4 bytes each.
    const uint32_t ZeroNames = 384u << 20;
    // The count of 0xFFFFFFFF sets no real limit, so the number of names follows from the zero
    // bytes. Their ends would take about 1.5 GiB beside the block of 384 MiB.
    const std::string Many = Head + CurrentRecord("Many", 2, 0xFFFFFFFF, ZeroNames, 0, 0);
    struct Case {
        const char* What;
        std::string Bytes;
        uint64_t Length;
        std::vector<TItemView> Expected;
    };
    const std::vector<Case> Cases = {
        {"a files block near 4 GiB", Head + CurrentRecord("Huge", 2, 3, 0xFFFFFF00, 0, 0), FourGiB,
         {F, {"Huge", false, true, {}, {}}}},
        {"a filtered block near 4 GiB",
         Head + CurrentRecord("HugeF", 2, 1, 0xFFFFFFF0, 1, 0xFFFFFFEE) + "a" + Nul, FourGiB,
         {F, {"HugeF", false, true, {"a"}, {}}}},
        {"more names than memory", Many, Many.size() + ZeroNames, {F, {"Many", false, true, {}, {}}}},
    };
    for (const Case& C : Cases) {
        TPicList L;
        // "After" stands straight behind the bytes of the case, so a reader that went on there
        // after a failed block would add it to the list.
        TLongSource Src(C.Bytes + CurrentItem("After", 2, {"a"}, {}), C.Length + 30);
        ReadPicListStream(Src, L);
        std::vector<TItemView> V;
        for (int32_t I = 0; I < L.ItemCount(); ++I) {
            const TFolderItem& It = L.GetItem(I);
            V.push_back({It.Path, It.AutoRefresh, It.IncludeSubdirectories, It.Files, It.Filtered});
        }
        EXPECT_EQ(V, C.Expected) << C.What;
    }
}

// Every prefix of a valid file reads as a prefix of its items, each item
// either whole or with its names left out.
TEST(PicListFormat, EveryTruncationKeepsTheItemsBeforeIt)
{
    TPicList L;
    L.AddItem({false, true, 0, {"r1"}, "Root", {}});
    L.AddItem({true, false, 0, {"C:\\a\\1.jpg", "C:\\a\\2.jpg"}, "C:\\a", {"C:\\a\\0.jpg"}});
    L.AddItem({false, true, 0, {"C:\\b\\3.jpg"}, "C:\\b", {}});
    const std::string Bytes = Write(L);
    const std::vector<TItemView> Full = Read(Bytes);
    ASSERT_EQ(Full.size(), 3u);
    for (size_t N = 0; N < Bytes.size(); ++N) {
        const std::vector<TItemView> V = Read(Bytes.substr(0, N));
        ASSERT_LE(V.size(), Full.size()) << N;
        for (size_t I = 0; I < V.size(); ++I) {
            EXPECT_EQ(V[I].Path, Full[I].Path) << N;
            // The last item read may have lost names to the cut, so its path alone is compared;
            // the items before it have to be whole.
            if (I + 1 < V.size()) {
                EXPECT_EQ(V[I], Full[I]) << N;
            }
        }
    }
}

}  // namespace
