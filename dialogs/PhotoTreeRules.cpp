/*
 * Holds the photo tree's slot table and the text work around it: building the open-file filter,
 * splitting the dialog's result and wording a file size. A folder node keeps its slot for life,
 * while the list position stored in that slot moves as folders before it go. Callers that delete a
 * folder from the list must therefore call RemoveFolder as well, or later slots would point one
 * folder too far.
 */
#include "dialogs/PhotoTreeRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void TTreeSlots::Clear()
{
    Entries.assign(1, 0);
    SlotCount = 0;
}

void TTreeSlots::AssignFilled(int32_t Position)
{
    // A position out of range is ignored and its slot stays unknown, so Folder returns 0 for it.
    if (Position < 1 || Position > PhotoTreeKey::MaxSlot)
        return;
    if (static_cast<int32_t>(Entries.size()) <= Position)
        Entries.resize(static_cast<size_t>(Position) + 1, 0);
    Entries[static_cast<size_t>(Position)] = Position;
    SlotCount = std::max(SlotCount, Position);
}

int32_t TTreeSlots::AssignAdded(int32_t Position)
{
    int32_t Slot = 0;
    // With slots 1 to 5 filled and 2 and 4 freed, the folders lie at 1 to 3. A new one at position
    // 4 is below SlotCount 5, so it takes slot 2, the lowest free one. SlotCount does not shrink
    // on removal.
    if (Position >= SlotCount) {
        Slot = Position + 1;
    } else {
        for (int32_t S = 1; S <= SlotCount && !Slot; ++S)
            if (Folder(S) == 0)
                Slot = S;
        if (!Slot)
            Slot = SlotCount + 1;
    }
    if (Slot > PhotoTreeKey::MaxSlot)
        return 0;
    if (static_cast<int32_t>(Entries.size()) <= Slot)
        Entries.resize(static_cast<size_t>(Slot) + 1, 0);
    Entries[static_cast<size_t>(Slot)] = Position;
    SlotCount = std::max(SlotCount, Slot);
    return Slot;
}

void TTreeSlots::RemoveFolder(int32_t Slot)
{
    const int32_t Removed = Folder(Slot);
    if (Removed == 0)
        return;
    Entries[static_cast<size_t>(Slot)] = 0;
    // If slots 1, 2, 3 hold 1, 2, 3, removing slot 2 leaves 1, 0, 2. Free slots hold 0 and are not
    // lowered.
    for (int32_t S = 1; S <= SlotCount; ++S)
        if (Entries[static_cast<size_t>(S)] > Removed)
            --Entries[static_cast<size_t>(S)];
}

int32_t TTreeSlots::Folder(int32_t Slot) const
{
    if (Slot <= 0 || Slot >= static_cast<int32_t>(Entries.size()))
        return 0;
    return Entries[static_cast<size_t>(Slot)];
}

std::string BuildOpenFileFilter(const std::vector<TFilterFormat>& Formats)
{
    std::string Groups;
    std::string All;
    std::string Patterns;
    std::string Description;
    bool BitmapListed = false;
    auto Finish = [&] {
        if (Patterns.empty())
            return;
        Groups += Description + " (" + Patterns + ")";
        Groups += '\0';
        Groups += Patterns;
        Groups += '\0';
        All += Patterns + ";";
        Patterns.clear();
    };
    for (const TFilterFormat& Format : Formats) {
        const std::string Pattern = "*" + Format.Extension;
        if (Pattern == "*.bmp") {
            // Skipped before the description is compared, so a repeated bitmap entry does not
            // split the run around it.
            if (BitmapListed)
                continue;
            BitmapListed = true;
        }
        if (!Patterns.empty() && Format.Description != Description)
            Finish();
        Description = Format.Description;
        Patterns += (Patterns.empty() ? "" : ";") + Pattern;
    }
    Finish();
    // Drops the last semicolon; with no formats there is none to drop.
    if (!All.empty())
        All.pop_back();
    std::string Filter = "All formats";
    Filter += '\0';
    Filter += All;
    Filter += '\0';
    Filter += Groups;
    Filter += '\0';
    return Filter;
}

std::vector<std::string> ParseOpenFileNames(const char* Buffer, size_t Size, size_t FileOffset)
{
    std::vector<std::string> Names;
    // The string starting at Start when it ends inside the buffer.
    auto StringAt = [&](size_t Start, std::string& Text) {
        if (Start >= Size)
            return false;
        const void* End = std::memchr(Buffer + Start, '\0', Size - Start);
        if (!End)
            return false;
        Text.assign(Buffer + Start, static_cast<const char*>(End));
        return true;
    };
    std::string First;
    if (!StringAt(0, First) || First.empty())
        return Names;
    // "C:\Pics\a.jpg" has 13 characters and file offset 8, so it is one full name. For several
    // files the first string is "C:\Pics" with 7 characters, and offset 8 lies behind it.
    if (FileOffset < First.size()) {
        Names.push_back(First);
        return Names;
    }
    std::string Folder = First;
    // A drive root such as "C:\" already ends in a backslash, which would be doubled when the
    // names are joined.
    if (!Folder.empty() && Folder.back() == '\\')
        Folder.pop_back();
    size_t Start = First.size() + 1;
    std::string Name;
    while (StringAt(Start, Name) && !Name.empty()) {
        Names.push_back(Folder + "\\" + Name);
        Start += Name.size() + 1;
    }
    return Names;
}

std::string SizeText(int32_t FileSize)
{
    if (FileSize == -1)
        return "Size : ";
    // 1536 bytes are 1.5 and become 2; 2560 bytes are 2.5 and also become 2.
    const double Kb = std::nearbyint(static_cast<double>(FileSize) / 1024.0);
    return "Size : " + std::to_string(static_cast<long long>(Kb)) + " Kb";
}
