// The photo tree's bookkeeping: node keys beyond 16 bits, the slot table
// through fills, additions and removals, the open-file filter and result
// buffer, and the size text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/PhotoTreeRules.h"

namespace {

// Making a key and taking it apart must give back the same pair. Slot 0 is tried with positions up
// to 0x7FFFFFFF, the other slots with positions up to 10000.
TEST(PhotoTreeKey, SlotAndPositionComeBackForFoldersAndSinglePicturesBeyond16Bits)
{
    const struct {
        int32_t Slot;
        int32_t Position;
    } Cases[] = {{0, 1}, {0, 65535}, {0, 65536}, {0, 70000}, {0, 0x7FFFFFFF}, {1, 0},
                 {1, 10000}, {199, 3}, {200, 1}, {PhotoTreeKey::MaxSlot, 10000}};
    for (const auto& C : Cases) {
        const uint32_t Key = PhotoTreeKey::Make(C.Slot, C.Position);
        EXPECT_EQ(PhotoTreeKey::Slot(Key), C.Slot) << C.Slot << "/" << C.Position;
        EXPECT_EQ(PhotoTreeKey::Position(Key), C.Position) << C.Slot << "/" << C.Position;
        EXPECT_NE(Key, 0u);
    }
}

TEST(TreeSlots, AnAddedFolderTakesTheSlotBehindTheTableThenTheLowestFreeOne)
{
    TTreeSlots Slots;
    for (int32_t F = 1; F <= 3; ++F)
        Slots.AssignFilled(F);
    // Slots 1 to 3 are filled, yet the added folder gets 5 and not 4.
    EXPECT_EQ(Slots.AssignAdded(4), 5);
    EXPECT_EQ(Slots.Folder(5), 4);
    Slots.RemoveFolder(2);
    EXPECT_EQ(Slots.Folder(2), 0);
    EXPECT_EQ(Slots.Folder(1), 1);
    // Removing slot 2 lowers the folder numbers behind it by one, while the slots themselves stay:
    // slot 3 now names folder 2 and slot 5 folder 3. Keys held by tree nodes therefore remain
    // valid.
    EXPECT_EQ(Slots.Folder(3), 2);
    EXPECT_EQ(Slots.Folder(5), 3);
    EXPECT_EQ(Slots.AssignAdded(4), 2);
    EXPECT_EQ(Slots.Folder(2), 4);
    // A stale slot, slot 0 and slots never used name no folder.
    Slots.RemoveFolder(2);
    Slots.RemoveFolder(2);
    EXPECT_EQ(Slots.Folder(0), 0);
    EXPECT_EQ(Slots.Folder(999), 0);
}

TEST(TreeSlots, TheTableGrowsPast200FoldersUpToItsLastSlot)
{
    TTreeSlots Slots;
    for (int32_t F = 1; F <= 500; ++F)
        Slots.AssignFilled(F);
    EXPECT_EQ(Slots.Folder(500), 500);
    EXPECT_EQ(Slots.Count(), 500);
    // The same step as in the small table: 500 filled slots lead to 502.
    EXPECT_EQ(Slots.AssignAdded(501), 502);
    // The result 0 means that no slot could be given.
    EXPECT_EQ(Slots.AssignAdded(PhotoTreeKey::MaxSlot), 0);
    Slots.Clear();
    EXPECT_EQ(Slots.Count(), 0);
    EXPECT_EQ(Slots.Folder(500), 0);
}

// Lets the expected texts show their zero characters as '|', since a zero inside a literal would
// end the string early. It suits only texts without a real '|'.
std::string Nul(std::string Text)
{
    for (char& C : Text)
        if (C == '|')
            C = '\0';
    return Text;
}

TEST(OpenFileFilter, GroupsFormatsByDescriptionAndListsTheBitmapOnce)
{
    const std::vector<TFilterFormat> Formats = {
        {".jpg", "JPEG"},  {".jpeg", "JPEG"}, {".bmp", "Bitmap"}, {".ppm", "Portable pixel map"},
        {".gif", "GIF"},   {".tiff", "TIFF"}, {".tif", "TIFF"},   {".png", "PNG"},
        {".bmp", "Bitmap"}, {".crw", "RAW"},  {".cr2", "RAW"}};
    // Groups and patterns keep the order of their first appearance, and the second .bmp entry adds
    // nothing to either list.
    EXPECT_EQ(BuildOpenFileFilter(Formats),
              Nul("All formats|*.jpg;*.jpeg;*.bmp;*.ppm;*.gif;*.tiff;*.tif;*.png;*.crw;*.cr2|"
                  "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp|Portable pixel map (*.ppm)|*.ppm|"
                  "GIF (*.gif)|*.gif|TIFF (*.tiff;*.tif)|*.tiff;*.tif|PNG (*.png)|*.png|"
                  "RAW (*.crw;*.cr2)|*.crw;*.cr2||"));
    // Without formats the pattern is empty, but the caption and the closing zeros are still there.
    EXPECT_EQ(BuildOpenFileFilter({}), Nul("All formats|||"));
}

TEST(OpenFileNames, OneNameAFolderWithNamesAndABufferFilledToItsEnd)
{
    const std::string One = Nul("C:\\pics\\a.jpg||");
    // The last argument is the offset of the first file name: "C:\pics\" has 8 characters. In the
    // list below it is 8 as well, because a zero takes the place of the last backslash.
    EXPECT_EQ(ParseOpenFileNames(One.data(), One.size(), 8), std::vector<std::string>{"C:\\pics\\a.jpg"});
    const std::string Many = Nul("C:\\pics|a.jpg|b.png||");
    EXPECT_EQ(ParseOpenFileNames(Many.data(), Many.size(), 8),
              (std::vector<std::string>{"C:\\pics\\a.jpg", "C:\\pics\\b.png"}));
    const std::string Root = Nul("C:\\|a.jpg||");
    // A root folder already ends in a backslash, which must not be doubled when the name is joined
    // to it.
    EXPECT_EQ(ParseOpenFileNames(Root.data(), Root.size(), 3), std::vector<std::string>{"C:\\a.jpg"});
    // Filled to the end without terminators: the name cut off is dropped and
    // nothing is read past the buffer.
    const std::string Cut = Nul("C:\\pics|a.jpg|b.pn");
    EXPECT_EQ(ParseOpenFileNames(Cut.data(), Cut.size(), 8), std::vector<std::string>{"C:\\pics\\a.jpg"});
    const std::string NoEnd = "C:\\pics\\a.jpg";
    // A single name without its terminator counts as cut off too, so nothing is left.
    EXPECT_TRUE(ParseOpenFileNames(NoEnd.data(), NoEnd.size(), 8).empty());
    EXPECT_TRUE(ParseOpenFileNames(One.data(), 0, 0).empty());
}

TEST(SizeText, KilobytesRoundHalfToEvenAndAnUnknownSizeShowsTheCaptionOnly)
{
    // 1536 bytes are 1.5 Kb and become 2, 2560 are 2.5 and also become 2, 3584 are 3.5 and become
    // 4.
    EXPECT_EQ(SizeText(1536), "Size : 2 Kb");
    EXPECT_EQ(SizeText(2560), "Size : 2 Kb");
    EXPECT_EQ(SizeText(3584), "Size : 4 Kb");
    EXPECT_EQ(SizeText(0), "Size : 0 Kb");
    EXPECT_EQ(SizeText(-1), "Size : ");
}

}  // namespace
