// The photo tree's bookkeeping that needs no window: the node keys, the table
// of slots that maps a folder node to its folder's list position across
// removals, the open-file dialog's filter and result buffer, and the size text
// of the properties box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A node key names the node's slot (0: the single pictures) and its position in
// its item's file list plus one (0: a folder node). Folder keys keep the slot in
// the high 16 bits below bit 31 and the position (at most the 10000 children a
// folder shows) in the low 16 bits; the single pictures, which have no cap, set
// bit 31 and keep their position in the other 31 bits.
namespace PhotoTreeKey {
constexpr uint32_t SingleFlag = 0x80000000u;
constexpr int32_t MaxSlot = 0x7FFF;
constexpr int32_t MaxFolderChildren = 10000;

constexpr uint32_t Make(int32_t Slot, int32_t Position)
{
    return Slot == 0 ? SingleFlag | static_cast<uint32_t>(Position)
                     : (static_cast<uint32_t>(Slot) << 16) | static_cast<uint32_t>(Position);
}
constexpr int32_t Slot(uint32_t Key) { return (Key & SingleFlag) ? 0 : static_cast<int32_t>(Key >> 16); }
constexpr int32_t Position(uint32_t Key)
{
    return (Key & SingleFlag) ? static_cast<int32_t>(Key & ~SingleFlag) : static_cast<int32_t>(Key & 0xFFFF);
}
}  // namespace PhotoTreeKey

// Slot s of a folder node holds its folder's list position; 0 is a free slot
// (position 0 is item 0, which has no folder node). Slot 0 stands for the
// single pictures. The table grows as folders are added, up to MaxSlot.
class TTreeSlots {
public:
    TTreeSlots() : Entries(1, 0) {}

    void Clear();
    // The fill: the folder at list position Position gets slot Position.
    void AssignFilled(int32_t Position);
    // A folder added at list position Position after the fill: the slot
    // behind the highest one when the folder lies beyond it, else the lowest
    // free slot (or a new one). 0 when the table is full.
    int32_t AssignAdded(int32_t Position);
    // The folder of Slot was removed: its slot is freed and every folder behind
    // it moves down one position.
    void RemoveFolder(int32_t Slot);
    // The list position of Slot's folder; 0 for a free slot, an unknown slot
    // and slot 0.
    int32_t Folder(int32_t Slot) const;
    int32_t Count() const { return SlotCount; }

private:
    std::vector<int32_t> Entries;
    int32_t SlotCount = 0;
};

// One format of the open-file dialog's filter: its extension (".jpg") and its
// description ("JPEG").
struct TFilterFormat {
    std::string Extension;
    std::string Description;
};
// "All formats", then one entry per run of formats of the same description,
// "*.bmp" only once; NUL-separated and ending in two NULs.
std::string BuildOpenFileFilter(const std::vector<TFilterFormat>& Formats);

// The chosen names in an open-file result of Size characters: one full name
// when FileOffset points into the first string, else a folder followed by
// names. Nothing is read past Size, so a buffer that the dialog filled to the
// end without terminators yields only the names that ended inside it.
std::vector<std::string> ParseOpenFileNames(const char* Buffer, size_t Size, size_t FileOffset);

// "Size : " and the size in KiB rounded half to even, with " Kb"; "Size : "
// alone when the size is unknown (-1).
std::string SizeText(int32_t FileSize);
