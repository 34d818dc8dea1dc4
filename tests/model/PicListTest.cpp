/*
 * Exercises the picture list through its public calls, then the free functions that sort, split
 * and thin out file names. Pictures are addressed by one running index across the items, so a
 * removal shifts the indices behind it, and many checks here are about that shift. Filtering moves
 * a name from an item's Files to its Filtered list and restoring merges it back, which relies on
 * both lists being sorted. The fixture supplies a four-item list built anew for each test. The
 * last test runs reader threads against a list that keeps changing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "model/NameOrder.h"
#include "model/PicList.h"
#include "services/Errors.h"
#include "tests/support/ErrorOf.h"

namespace {

// Root with two single pictures, then folders of three and zero pictures, then one more.
class ThreeItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        L.AddItem({false, true, 0, {"C:\\s\\one.jpg", "C:\\s\\two.jpg"}, "Root", {}});
        L.AddItem({false, true, 0, {"C:\\f\\a.jpg", "C:\\f\\b.jpg", "C:\\f\\c.jpg"}, "C:\\f", {}});
        // An item without pictures still takes item index 2 but uses up no picture index, so the
        // next folder's picture is index 5 in item 3.
        L.AddItem({false, true, 0, {}, "C:\\empty", {}});
        L.AddItem({false, true, 0, {"C:\\g\\z.jpg"}, "C:\\g", {}});
    }
    TPicList L;
};

// The running index counts through the items' Files in order: 0 and 1 fall in item 0, 2 to 4 in
// item 1, none in item 2, and 5 in item 3. LocatePicture returns the item and sets Pos to the
// place within it, so index 4 gives item 1, position 2.
TEST_F(ThreeItems, IndicesRunThroughAllItems)
{
    EXPECT_EQ(L.Count(), 6);
    const char* const Names[] = {"C:\\s\\one.jpg", "C:\\s\\two.jpg", "C:\\f\\a.jpg",
                                 "C:\\f\\b.jpg",   "C:\\f\\c.jpg",   "C:\\g\\z.jpg"};
    const int32_t Items[] = {0, 0, 1, 1, 1, 3};
    const int32_t Positions[] = {0, 1, 0, 1, 2, 0};
    for (int32_t I = 0; I < 6; ++I) {
        EXPECT_EQ(L.FileName(I), Names[I]);
        int32_t Pos = -1;
        EXPECT_EQ(L.LocatePicture(I, Names[I], Pos), Items[I]) << I;
        EXPECT_EQ(Pos, Positions[I]) << I;
    }
    // Out of range, FileName answers with an empty name, whereas LocatePicture raises.
    EXPECT_EQ(L.FileName(6), "");
    EXPECT_EQ(L.FileName(-1), "");
    int32_t Pos = 0;
    EXPECT_EQ(ErrorOf([&] { L.LocatePicture(6, "", Pos); }), "getfoldi failed");
    // Index 2 exists but holds a.jpg. The name must match in case too, which catches an index that
    // has gone stale.
    EXPECT_EQ(ErrorOf([&] { L.LocatePicture(2, "C:\\f\\A.jpg", Pos); }), "getfoldi failed");
}

TEST_F(ThreeItems, DeleteChecksItsIndex)
{
    // Delete takes an item index, not a picture index. With four items, 4 is the first one out of
    // bounds although there are six pictures.
    EXPECT_EQ(ErrorOf([&] { L.Delete(4); }), "List index exceeds bounds (4)");
    EXPECT_EQ(ErrorOf([&] { L.Delete(-1); }), "List index exceeds bounds (-1)");
    L.Delete(1);
    EXPECT_EQ(L.ItemCount(), 3);
    // Three pictures went with item 1, so z.jpg moves from index 5 to 2.
    EXPECT_EQ(L.FileName(2), "C:\\g\\z.jpg");
    L.Clear();
    EXPECT_EQ(L.ItemCount(), 0);
    EXPECT_EQ(L.Count(), 0);
}

TEST_F(ThreeItems, FilterOutMovesThePictureToItsSortedFilteredNames)
{
    EXPECT_FALSE(L.FilterOut(3, "C:\\f\\B.jpg"));  // names compare exactly
    EXPECT_FALSE(L.FilterOut(6, ""));
    EXPECT_EQ(L.Count(), 6);
    // The higher index goes first. Taking out index 2 before it would move c.jpg from 4 to 3, and
    // the pair of index and name would no longer match.
    EXPECT_TRUE(L.FilterOut(4, "C:\\f\\c.jpg"));
    EXPECT_TRUE(L.FilterOut(2, "C:\\f\\a.jpg"));
    EXPECT_EQ(L.GetItem(1).Files, TNameList{"C:\\f\\b.jpg"});
    // c.jpg was filtered before a.jpg, yet a.jpg stands first: names are inserted by sort order,
    // not appended.
    EXPECT_EQ(L.GetItem(1).Filtered, (TNameList{"C:\\f\\a.jpg", "C:\\f\\c.jpg"}));
    EXPECT_EQ(L.FileName(3), "C:\\g\\z.jpg");
}

// All indices in the list refer to the state before the call. Removing from the front would go
// wrong: once 0 is gone, index 3 is c.jpg instead of b.jpg, and 5 lies past the end.
TEST_F(ThreeItems, FilterOutListRemovesFromTheEndAndMarksModified)
{
    TIntegerList Removed;
    for (int32_t I : {0, 3, 5})
        Removed.Add(I);
    // Cleared first, so that a set flag below can only come from FilterOutList.
    L.Modified = false;
    L.FilterOutList(Removed);
    EXPECT_TRUE(L.Modified);
    EXPECT_EQ(L.Count(), 3);
    EXPECT_EQ(L.FileName(0), "C:\\s\\two.jpg");
    EXPECT_EQ(L.FileName(1), "C:\\f\\a.jpg");
    EXPECT_EQ(L.FileName(2), "C:\\f\\c.jpg");
    EXPECT_EQ(L.GetItem(3).Filtered, TNameList{"C:\\g\\z.jpg"});

    TIntegerList Past;
    // Three pictures are left, so 3 is the first index past the end.
    Past.Add(3);
    EXPECT_EQ(ErrorOf([&] { L.FilterOutList(Past); }), "err picfilt");
}

TEST(PicList, AddFilteredKeepsOrderAndSkipsExactDuplicates)
{
    TPicList L;
    L.AddFolderItem("Root");
    for (const char* N : {"c.jpg", "A.jpg", "b.jpg", "c.jpg", "B.jpg", "a.jpg"})
        L.AddFiltered(0, N);
    const TNameList F = L.GetItem(0).Filtered;
    ASSERT_EQ(F.size(), 5u);
    // Names differing only in case compare as equal, so their mutual order is left open and the
    // check allows 0.
    for (size_t I = 0; I + 1 < F.size(); ++I)
        EXPECT_LE(CompareNames(F[I], F[I + 1]), 0) << F[I] << " " << F[I + 1];
    EXPECT_EQ(std::count(F.begin(), F.end(), "c.jpg"), 1);
    EXPECT_EQ(F.back(), "c.jpg");
}

// AddPhoto puts the name at the end of item 0, unsorted, and takes exactly that name out of the
// item's filtered names if it is there.
TEST(PicList, AddPhotoAppendsToRootAndLeavesTheFilteredNames)
{
    TPicList L;
    EXPECT_THROW(L.AddPhoto("x.jpg"), Exception);  // no item 0
    L.AddFolderItem("Root");
    L.AddFolderItem("C:\\f");
    L.AddFiltered(0, "C:\\p\\a.jpg");
    L.AddFiltered(0, "C:\\p\\m.jpg");
    L.AddFiltered(0, "C:\\p\\z.jpg");
    L.AddPhoto("C:\\p\\z.jpg");
    L.AddPhoto("C:\\p\\M.JPG");  // another name: stays filtered
    L.AddPhoto("C:\\p\\z.jpg");  // no duplicate test
    EXPECT_EQ(L.GetItem(0).Files, (TNameList{"C:\\p\\z.jpg", "C:\\p\\M.JPG", "C:\\p\\z.jpg"}));
    EXPECT_EQ(L.GetItem(0).Filtered, (TNameList{"C:\\p\\a.jpg", "C:\\p\\m.jpg"}));
}

TEST(PicList, AddFolderItemAndAddItem)
{
    TPicList L;
    EXPECT_EQ(L.AddFolderItem("C:\\x"), 0);
    const TFolderItem& It = L.GetItem(0);
    EXPECT_FALSE(It.AutoRefresh);
    EXPECT_TRUE(It.IncludeSubdirectories);
    EXPECT_EQ(It.TreeItem, 0u);
    EXPECT_TRUE(It.Files.empty() && It.Filtered.empty());
    EXPECT_EQ(L.AddItem({true, false, 77, {"f"}, "C:\\y", {"g"}}), 1);
    // GetItemPtr reaches the item inside the list, so the change shows in a later GetItem.
    L.GetItemPtr(1)->TreeItem = 78;
    EXPECT_EQ(L.GetItem(1).TreeItem, 78u);
    EXPECT_THROW(L.GetItem(2), Exception);
}

// What GetItem hands out is the caller's own: another thread may change or
// remove the item meanwhile.
TEST_F(ThreeItems, AnItemHandedOutOutlivesChangesToTheList)
{
    // The reference binds to the returned item and keeps it alive to the end of the test, past the
    // Delete of its original.
    const auto& Kept = L.GetItem(1);
    L.FilterOut(3, "C:\\f\\b.jpg");
    L.Delete(1);
    EXPECT_EQ(Kept.Path, "C:\\f");
    EXPECT_EQ(Kept.Files, (TNameList{"C:\\f\\a.jpg", "C:\\f\\b.jpg", "C:\\f\\c.jpg"}));
    EXPECT_TRUE(Kept.Filtered.empty());
}

TEST(PicList, SetExtensionsAppendsLowerCaseCopies)
{
    TPicList L;
    // SetOptions supplies the first two extensions, and SetExtensions must add to them rather than
    // replace them.
    L.SetOptions(true, {".JPG", ".Png"});
    L.SetExtensions({".bmp"});
    EXPECT_TRUE(L.IncludeSubfoldersDefault);
    EXPECT_EQ(L.Extensions, (TStrings{".jpg", ".png", ".bmp"}));
}

TEST(PicList, RestoreAllFilteredGivesBackTheScannedLists)
{
    TPicList L;
    TNameList A, B;
    // The letter repeats after 26 names, so pa26 is made long after pb1 but sorts before it. The
    // names therefore have to be sorted before use as a scanned list.
    for (int I = 0; I < 40; ++I)
        A.push_back("C:\\a\\p" + std::string(1, static_cast<char>('a' + I % 26)) + std::to_string(I) + ".jpg");
    for (int I = 0; I < 10; ++I)
        B.push_back("C:\\b\\" + std::to_string(I) + ".jpg");
    SortNames(A);
    SortNames(B);
    L.AddItem({false, true, 0, {}, "Root", {}});
    L.AddItem({false, true, 0, A, "C:\\a", {}});
    L.AddItem({false, true, 0, B, "C:\\b", {}});
    TIntegerList Removed;
    // Root is empty, so 0 to 39 are A and 40 to 49 are B. Seven names leave A and three leave B,
    // among them the first and last of each and neighbouring runs, which leaves 40 of 50.
    for (int32_t I : {0, 1, 7, 8, 9, 20, 39, 40, 45, 49})
        Removed.Add(I);
    L.FilterOutList(Removed);
    ASSERT_EQ(L.Count(), 40);
    L.RestoreAllFiltered();
    EXPECT_EQ(L.GetItem(1).Files, A);
    EXPECT_EQ(L.GetItem(2).Files, B);
    EXPECT_TRUE(L.GetItem(1).Filtered.empty());
    EXPECT_TRUE(L.GetItem(2).Filtered.empty());
}

TEST(PicList, RestoreFilteredMergesAndRejectsANameStillListed)
{
    TPicList L;
    L.AddItem({false, true, 0, {"b", "d", "f"}, "P", {"a", "c", "e", "g", "h"}});
    L.RestoreFiltered(0);
    EXPECT_EQ(L.GetItem(0).Files, (TNameList{"a", "b", "c", "d", "e", "f", "g", "h"}));
    EXPECT_TRUE(L.GetItem(0).Filtered.empty());

    L.AddItem({false, true, 0, {"b", "d"}, "Q", {"a", "d", "e"}});
    // The merge takes a, then meets d in both lists and raises. That is why a has moved while d
    // and e are still filtered.
    EXPECT_EQ(ErrorOf([&] { L.RestoreFiltered(1); }), "restfilt dubl");
    // What was merged before the clash stays merged, the rest stays filtered.
    EXPECT_EQ(L.GetItem(1).Files, (TNameList{"a", "b", "d"}));
    EXPECT_EQ(L.GetItem(1).Filtered, (TNameList{"d", "e"}));
}

TEST(RemoveSameNameDuplicates, KeepsOneFilePerBaseName)
{
    struct Case {
        TNameList Sorted, Expected;
    };
    // Among neighbours with the same base, a jpg or jpeg wins over the others. Without one the
    // first stays, as b.png does before b.tif, and of a.jpeg and a.jpg the first stays too.
    const Case Cases[] = {
        {{"C:\\p\\a.bmp", "C:\\p\\a.jpg", "C:\\p\\a.png"}, {"C:\\p\\a.jpg"}},
        {{"C:\\p\\b.png", "C:\\p\\b.tif"}, {"C:\\p\\b.png"}},
        {{"C:\\p\\a.bmp", "C:\\p\\a.jpeg", "C:\\p\\a.jpg"}, {"C:\\p\\a.jpeg"}},
        {{"C:\\p\\A.PNG", "C:\\p\\a.JPG"}, {"C:\\p\\a.JPG"}},
        // Only neighbours count: the same base behind another base survives.
        {{"C:\\p\\x.png", "C:\\p\\x1.png", "C:\\p\\x.tif"}, {"C:\\p\\x.png", "C:\\p\\x1.png", "C:\\p\\x.tif"}},
        // The folder is part of the base.
        {{"C:\\p\\a.png", "C:\\q\\a.jpg"}, {"C:\\p\\a.png", "C:\\q\\a.jpg"}},
        // A dot in a folder name is no extension.
        {{"C:\\p.d\\f", "C:\\p.jpg"}, {"C:\\p.d\\f", "C:\\p.jpg"}},
        {{}, {}},
    };
    for (const Case& C : Cases) {
        TNameList L = C.Sorted;
        RemoveSameNameDuplicates(L);
        EXPECT_EQ(L, C.Expected) << C.Sorted.size() << " " << (C.Sorted.empty() ? "" : C.Sorted[0]);
    }
}

TEST(KeepSameBaseName, ComparesFileNamesWithoutCase)
{
    TNameList L = {"C:\\p\\x.*\\X.png", "C:\\p\\x.*\\x.tar.png", "C:\\p\\x.*\\xy.png", "C:\\p\\x.*\\x.jpg"};
    // Only the last extension is cut off before comparing: x.tar.png has the base x.tar and is
    // dropped, while X.png matches x.
    KeepSameBaseName(L, "C:\\p\\x");
    EXPECT_EQ(L, (TNameList{"C:\\p\\x.*\\X.png", "C:\\p\\x.*\\x.jpg"}));
}

// The extension begins at the last dot behind the last backslash and includes the dot. The folder
// part keeps its closing backslash, so folder and file part joined give the whole name again.
TEST(NameParts, SplitFolderFileAndExtension)
{
    EXPECT_EQ(NameExtension("C:\\a.b\\c.D.JPG"), ".JPG");
    EXPECT_EQ(NameExtension("C:\\a.b\\c"), "");
    EXPECT_EQ(NameWithoutExtension("C:\\a.b\\c.jpg"), "C:\\a.b\\c");
    EXPECT_EQ(NameFilePart("C:\\a.b\\c.jpg"), "c.jpg");
    EXPECT_EQ(NameFolderPart("C:\\a.b\\c.jpg"), "C:\\a.b\\");
    EXPECT_EQ(NameFilePart("c.jpg"), "c.jpg");
    EXPECT_EQ(NameFolderPart("c.jpg"), "");
}

// The sort is stable: b.jpg and B.jpg compare as equal and stay in the order they came in. A name
// that begins another sorts before it.
TEST(NameOrder, SortsWithoutCaseAndKeepsEqualNamesInOrder)
{
    struct Case {
        TNameList Names, Sorted;
    };
    const Case Cases[] = {
        {{"b.jpg", "A.jpg", "c.JPG", "a.jpg", "B.jpg"}, {"A.jpg", "a.jpg", "b.jpg", "B.jpg", "c.JPG"}},
        // One folder: every key begins alike, some names begin the others.
        {{"C:\\f\\ab.jpg", "C:\\f\\a", "C:\\f\\A.jpg", "C:\\F\\A", "C:\\f\\a.jpg"},
         {"C:\\f\\a", "C:\\F\\A", "C:\\f\\A.jpg", "C:\\f\\a.jpg", "C:\\f\\ab.jpg"}},
        {{"x", "X", "x"}, {"x", "X", "x"}},
        {{}, {}},
    };
    for (const Case& C : Cases) {
        TNameList L = C.Names;
        SortNames(L);
        EXPECT_EQ(L, C.Sorted);
    }
    EXPECT_EQ(CompareNames("abc", "ABC"), 0);
    EXPECT_LT(CompareNames("ab", "abc"), 0);
    EXPECT_GT(CompareNames("b", "A"), 0);
}

// Readers on other threads see whole names while the list changes under them.
TEST(PicList, ReadersRunAlongsideFilterChanges)
{
    TPicList L;
    TNameList Files;
    // Every name has the same length and the numbers 1000 to 1199 keep them in sorted order. A
    // half-changed name would show by its size, and the final comparison with Files can be exact.
    for (int I = 0; I < 200; ++I)
        Files.push_back("C:\\f\\" + std::string(40, 'n') + std::to_string(1000 + I) + ".jpg");
    L.AddItem({false, true, 0, {}, "Root", {}});
    L.AddItem({false, true, 0, Files, "C:\\f", {}});
    std::atomic<bool> Stop{false};
    std::atomic<int> Bad{0};
    std::vector<std::thread> Readers;
    for (int T = 0; T < 3; ++T)
        Readers.emplace_back([&] {
            while (!Stop) {
                const int32_t N = L.Count();
                for (int32_t I = 0; I < N; I += 7) {
                    const std::string Name = L.FileName(I);
                    if (!Name.empty() && Name.size() != Files[0].size())
                        ++Bad;
                }
                for (std::string_view Name : L.GetItem(1).Files)
                    if (Name.size() != Files[0].size())
                        ++Bad;
            }
        });
    // Each round filters every fifth name, 40 of 200, and restores them. The start moves from 0 to
    // 4, so all names get their turn.
    for (int Round = 0; Round < 200; ++Round) {
        TIntegerList R;
        for (int32_t I = Round % 5; I < 200; I += 5)
            R.Add(I);
        L.FilterOutList(R);
        L.RestoreAllFiltered();
    }
    // Must be set before the joins, as the readers loop until they see it. The joins must come
    // before the locals they use go out of scope.
    Stop = true;
    for (auto& T : Readers)
        T.join();
    EXPECT_EQ(Bad, 0);
    EXPECT_EQ(L.GetItem(1).Files, Files);
}

}  // namespace
