/*
 * Turns a picture index into a folder item and a position in its files, and moves names between an
 * item's shown files and its filtered names. An index is found by adding up the file counts of the
 * items in order, so adding, filtering or deleting in one item shifts the indices of the items
 * after it. Methods that take Guard call others that take it again, so the lock must let its own
 * thread re-enter. Filtered names stay sorted by CompareNames, which the binary searches and the
 * merge back depend on. The free functions split full names and thin out name lists.
 */
#include "model/PicList.h"

#include <algorithm>

#include "model/NameOrder.h"
#include "services/Errors.h"

const char* const RootItemPath = "Root";

namespace {
// Extension class for the duplicate rule: JPEG files win. Lower holds a lower
// case name and its extension from Ext on.
int ExtensionClass(std::string_view Lower, size_t Ext)
{
    const std::string_view E = Lower.substr(Ext);
    // The lower class wins in RemoveSameNameDuplicates. A name without extension gives an empty E
    // and so class 2.
    return (E == ".jpg" || E == ".jpeg") ? 1 : 2;
}

// Walks back to the last backslash or colon: "C:\a\b.jpg" gives 5, "C:b.jpg" gives 2, and a name
// with neither gives 0. A forward slash does not separate.
size_t FilePartStart(std::string_view Name)
{
    size_t Start = Name.size();
    while (Start > 0 && Name[Start - 1] != '\\' && Name[Start - 1] != ':')
        --Start;
    return Start;
}

size_t ExtensionStart(std::string_view Name)
{
    const size_t Dot = Name.rfind('.');
    // A dot in a folder name is no extension: in "C:\a.b\c" the dot is at 4 but the file part
    // starts at 7. The size is returned then, so the extension comes out empty and the name
    // without it whole.
    if (Dot == std::string_view::npos || Dot < FilePartStart(Name))
        return Name.size();
    return Dot;
}

// The order of an item's sorted names.
bool NameLess(std::string_view A, std::string_view B) { return CompareNames(A, B) < 0; }

[[noreturn]] void IndexError(int32_t Index)
{
    throw Exception("List index exceeds bounds (" + std::to_string(Index) + ")");
}
}  // namespace

std::string NameExtension(std::string_view Name) { return std::string(Name.substr(ExtensionStart(Name))); }
std::string NameWithoutExtension(std::string_view Name) { return std::string(Name.substr(0, ExtensionStart(Name))); }
std::string NameFilePart(std::string_view Name) { return std::string(Name.substr(FilePartStart(Name))); }
std::string NameFolderPart(std::string_view Name) { return std::string(Name.substr(0, FilePartStart(Name))); }

// Compares each name only with the last one kept, so equal base names must already be neighbours.
// With a.bmp, a.jpg, a.png: a.bmp is kept, a.jpg (class 1 below 2) replaces it, and a.png (2 not
// below 1) is dropped.
void RemoveSameNameDuplicates(TNameList& Names)
{
    TNameList Kept;
    Kept.reserve(Names.size(), Names.Bytes().size());
    // Both buffers are reused from name to name.
    std::string Lower, RefBase;
    int RefClass = 0;
    for (std::string_view Name : Names) {
        LowerNameInto(Name, Lower);
        const size_t Ext = ExtensionStart(Lower);
        const int Class = ExtensionClass(Lower, Ext);
        // The base includes the folder, so equal file names in different folders are both kept.
        // The test for an empty Kept is needed because RefBase starts empty and would match a
        // first name whose base is empty, such as ".jpg".
        if (Kept.empty() || Lower.compare(0, Ext, RefBase) != 0) {
            Kept.push_back(Name);
            RefBase.assign(Lower, 0, Ext);
            RefClass = Class;
        } else if (Class < RefClass) {
            Kept.replace(Kept.size() - 1, Name);
            RefClass = Class;
        }
    }
    // Name is a view into the memory of Names, so Names must stay unchanged until the loop is
    // over.
    Names.swap(Kept);
}

// Base's extension is not cut off, so Base must come without one: "C:\p\IMG_1" keeps
// "D:\q\img_1.png", while "IMG_1.jpg" would not. Folders are not compared.
void KeepSameBaseName(TNameList& Names, const std::string& Base)
{
    const std::string Want = LowerName(NameFilePart(Base));
    TNameList Kept;
    for (std::string_view N : Names)
        if (LowerName(NameWithoutExtension(NameFilePart(N))) == Want)
            Kept.push_back(N);
    Names.swap(Kept);
}

// Takes no lock, so the caller must hold Guard for as long as it uses the reference.
const TFolderItem& TPicList::Item(int32_t Index) const
{
    if (Index < 0 || Index >= static_cast<int32_t>(Items.size()))
        IndexError(Index);
    return *Items[static_cast<size_t>(Index)];
}

TFolderItem& TPicList::Item(int32_t Index)
{
    // The cast is allowed because this object is not const here; the range check stays in one
    // place.
    return const_cast<TFolderItem&>(static_cast<const TPicList*>(this)->Item(Index));
}

int32_t TPicList::Count() const
{
    PlatformLockGuard G(Guard);
    size_t N = 0;
    for (const auto& I : Items)
        N += I->Files.size();
    return static_cast<int32_t>(N);
}

// The caller holds Guard. With items of 2, 0 and 3 files, index 3 passes the first two (S becomes
// 2, the empty item adds nothing) and gives item 2 with Pos 1. When the result is -1, Pos is left
// as it was.
int32_t TPicList::LocateLocked(int32_t Index, int32_t& Pos) const
{
    if (Index < 0)
        return -1;
    size_t S = 0;
    for (size_t I = 0; I < Items.size(); ++I) {
        const size_t N = Items[I]->Files.size();
        if (static_cast<size_t>(Index) < S + N) {
            Pos = static_cast<int32_t>(static_cast<size_t>(Index) - S);
            return static_cast<int32_t>(I);
        }
        S += N;
    }
    return -1;
}

std::string TPicList::FileName(int32_t Index) const
{
    PlatformLockGuard G(Guard);
    int32_t Pos = 0;
    const int32_t I = LocateLocked(Index, Pos);
    if (I < 0)
        return std::string();
    // Copied while the lock is held: a view into Files would not outlive a change to the list.
    return std::string(Items[static_cast<size_t>(I)]->Files[static_cast<size_t>(Pos)]);
}

int32_t TPicList::LocatePicture(int32_t Index, const std::string& Name, int32_t& Pos) const
{
    PlatformLockGuard G(Guard);
    const int32_t I = LocateLocked(Index, Pos);
    // The name shows whether the list has shifted since the caller looked up Index, in which case
    // the index now means another picture.
    if (I < 0 || Items[static_cast<size_t>(I)]->Files[static_cast<size_t>(Pos)] != Name)
        throw Exception("getfoldi failed");
    return I;
}

int32_t TPicList::ItemCount() const
{
    PlatformLockGuard G(Guard);
    return static_cast<int32_t>(Items.size());
}

TFolderItem TPicList::GetItem(int32_t Index) const
{
    PlatformLockGuard G(Guard);
    return Item(Index);
}

// The pointer is used after the lock is released. Items are held by unique_ptr, so it survives
// AddItem moving the vector's contents, but not Delete or Clear of that item.
TFolderItem* TPicList::GetItemPtr(int32_t Index)
{
    PlatformLockGuard G(Guard);
    return &Item(Index);
}

const TFolderItem* TPicList::GetItemPtr(int32_t Index) const
{
    PlatformLockGuard G(Guard);
    return &Item(Index);
}

void TPicList::SetOptions(bool IncludeSubfolders, const TStrings& Exts)
{
    IncludeSubfoldersDefault = IncludeSubfolders;
    SetExtensions(Exts);
}

void TPicList::SetExtensions(const TStrings& Exts)
{
    // Adds to the extensions already there, so a second call keeps those of the first.
    for (const std::string& E : Exts)
        Extensions.push_back(LowerName(E));
}

int32_t TPicList::AddItem(TFolderItem NewItem)
{
    PlatformLockGuard G(Guard);
    Items.push_back(std::make_unique<TFolderItem>(std::move(NewItem)));
    return static_cast<int32_t>(Items.size()) - 1;
}

// The first item added becomes item 0, which AddPhoto takes as the root, so RootItemPath has to be
// added before any folder.
int32_t TPicList::AddFolderItem(const std::string& Path)
{
    TFolderItem NewItem;
    NewItem.Path = Path;
    return AddItem(std::move(NewItem));
}

void TPicList::AddPhoto(const std::string& Name)
{
    PlatformLockGuard G(Guard);
    // Throws the index error when the list has no items yet.
    TFolderItem& Root = Item(0);
    auto It = std::lower_bound(Root.Filtered.begin(), Root.Filtered.end(), std::string_view(Name), NameLess);
    // Names that compare equal may differ in case: only the exact one goes.
    for (; It != Root.Filtered.end() && CompareNames(*It, Name) == 0; ++It) {
        if (*It == Name) {
            Root.Filtered.erase(It.Index());
            break;
        }
    }
    Root.Files.push_back(Name);
}

void TPicList::Delete(int32_t Index)
{
    PlatformLockGuard G(Guard);
    // Called only for its range check, which must throw before erase is given an iterator outside
    // the vector.
    Item(Index);
    Items.erase(Items.begin() + Index);
}

void TPicList::Clear()
{
    PlatformLockGuard G(Guard);
    Items.clear();
}

void TPicList::AddFiltered(int32_t ItemIndex, const std::string& Name)
{
    PlatformLockGuard G(Guard);
    TNameList& F = Item(ItemIndex).Filtered;
    auto It = std::lower_bound(F.begin(), F.end(), std::string_view(Name), NameLess);
    if (It != F.end() && *It == Name)
        return;
    // Inserting at the lower bound keeps the names in the order that AddPhoto's search and
    // RestoreFiltered's merge need.
    F.insert(It.Index(), Name);
}

// A wrong index or a name that no longer matches changes nothing and gives false. On success every
// later picture's index drops by one.
bool TPicList::FilterOut(int32_t Index, const std::string& Name)
{
    PlatformLockGuard G(Guard);
    int32_t Pos = 0;
    const int32_t I = LocateLocked(Index, Pos);
    if (I < 0)
        return false;
    TNameList& Files = Items[static_cast<size_t>(I)]->Files;
    if (Files[static_cast<size_t>(Pos)] != Name)
        return false;
    Files.erase(static_cast<size_t>(Pos));
    AddFiltered(I, Name);
    return true;
}

void TPicList::FilterOutList(const TIntegerList& Indices)
{
    PlatformLockGuard G(Guard);
    // With indices 2 and 5, removing 5 first leaves picture 2 in place; the other way round, 5
    // would mean the former picture 6. A repeated index would take the next picture too.
    for (int32_t K = Indices.Count() - 1; K >= 0; --K) {
        const int32_t Index = Indices.Get(K);
        // The lock held around both calls keeps the name and the index in step, so FilterOut fails
        // only for an index outside the list.
        if (!FilterOut(Index, FileName(Index)))
            myExcept("err picfilt");
    }
    Modified = true;
}

// Both lists must be sorted by CompareNames. Files b, d and filtered a, c merge as a, then b, c,
// then the remaining d.
void TPicList::RestoreFiltered(int32_t ItemIndex)
{
    PlatformLockGuard G(Guard);
    TFolderItem& It = Item(ItemIndex);
    TNameList& Files = It.Files;
    TNameList& Filtered = It.Filtered;
    // One merge pass: each filtered name goes before the first file it does not
    // sort after, and the next name continues from there.
    TNameList Merged;
    Merged.reserve(Files.size() + Filtered.size(), Files.Bytes().size() + Filtered.Bytes().size());
    size_t I = 0;
    for (size_t K = 0; K < Filtered.size(); ++K) {
        const std::string_view Name = Filtered[K];
        // Strictly above zero: a filtered name that differs from a file only in case goes before
        // that file.
        while (I < Files.size() && CompareNames(Name, Files[I]) > 0)
            Merged.push_back(Files[I++]);
        if (I < Files.size() && Files[I] == Name) {
            // Leave what was merged so far merged and the rest still filtered.
            for (; I < Files.size(); ++I)
                Merged.push_back(Files[I]);
            Files.swap(Merged);
            // Names 0 to K-1 are in Files by now, so only they leave Filtered. With K = 2 the
            // first two go and the third, the duplicate, stays with the rest, so no name is lost
            // or listed twice by the failure.
            Filtered.erase(0, K);
            throw Exception("restfilt dubl");
        }
        Merged.push_back(Name);
    }
    for (; I < Files.size(); ++I)
        Merged.push_back(Files[I]);
    Files.swap(Merged);
    Filtered.clear();
}

void TPicList::RestoreAllFiltered()
{
    PlatformLockGuard G(Guard);
    // An exception from one item ends the loop: the items before it are restored, those after it
    // still filtered.
    for (int32_t I = 0; I < static_cast<int32_t>(Items.size()); ++I)
        RestoreFiltered(I);
}
