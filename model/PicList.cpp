#include "model/PicList.h"

#include <algorithm>

#include "model/NameOrder.h"
#include "services/Errors.h"

const char* const RootItemPath = "Root";

namespace {
// Extension class for the duplicate rule: JPEG files win. Lower holds a lower
// case name and its extension from Ext on.
int ExtensionClass(const std::string& Lower, size_t Ext)
{
    return (Lower.compare(Ext, std::string::npos, ".jpg") == 0 || Lower.compare(Ext, std::string::npos, ".jpeg") == 0)
               ? 1
               : 2;
}

size_t FilePartStart(const std::string& Name)
{
    const size_t Delim = Name.find_last_of("\\:");
    return Delim == std::string::npos ? 0 : Delim + 1;
}

size_t ExtensionStart(const std::string& Name)
{
    const size_t Dot = Name.rfind('.');
    if (Dot == std::string::npos || Dot < FilePartStart(Name))
        return Name.size();
    return Dot;
}

// The order of an item's sorted names.
bool NameLess(const std::string& A, const std::string& B) { return CompareNames(A, B) < 0; }

[[noreturn]] void IndexError(int32_t Index)
{
    throw Exception("List index exceeds bounds (" + std::to_string(Index) + ")");
}
}  // namespace

std::string NameExtension(const std::string& Name) { return Name.substr(ExtensionStart(Name)); }
std::string NameWithoutExtension(const std::string& Name) { return Name.substr(0, ExtensionStart(Name)); }
std::string NameFilePart(const std::string& Name) { return Name.substr(FilePartStart(Name)); }
std::string NameFolderPart(const std::string& Name) { return Name.substr(0, FilePartStart(Name)); }

void RemoveSameNameDuplicates(TStrings& Names)
{
    TStrings Kept;
    Kept.reserve(Names.size());
    // Both buffers are reused from name to name.
    std::string Lower, RefBase;
    int RefClass = 0;
    for (std::string& Name : Names) {
        LowerNameInto(Name, Lower);
        const size_t Ext = ExtensionStart(Lower);
        const int Class = ExtensionClass(Lower, Ext);
        if (Kept.empty() || Lower.compare(0, Ext, RefBase) != 0) {
            Kept.push_back(std::move(Name));
            RefBase.assign(Lower, 0, Ext);
            RefClass = Class;
        } else if (Class < RefClass) {
            Kept.back() = std::move(Name);
            RefClass = Class;
        }
    }
    Names.swap(Kept);
}

void KeepSameBaseName(TStrings& Names, const std::string& Base)
{
    const std::string Want = LowerName(NameFilePart(Base));
    Names.erase(std::remove_if(Names.begin(), Names.end(),
                               [&](const std::string& N) {
                                   return LowerName(NameWithoutExtension(NameFilePart(N))) != Want;
                               }),
                Names.end());
}

const TFolderItem& TPicList::Item(int32_t Index) const
{
    if (Index < 0 || Index >= static_cast<int32_t>(Items.size()))
        IndexError(Index);
    return *Items[static_cast<size_t>(Index)];
}

TFolderItem& TPicList::Item(int32_t Index)
{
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
    return Items[static_cast<size_t>(I)]->Files[static_cast<size_t>(Pos)];
}

int32_t TPicList::LocatePicture(int32_t Index, const std::string& Name, int32_t& Pos) const
{
    PlatformLockGuard G(Guard);
    const int32_t I = LocateLocked(Index, Pos);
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

TFolderItem* TPicList::GetItemPtr(int32_t Index)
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
    for (const std::string& E : Exts)
        Extensions.push_back(LowerName(E));
}

int32_t TPicList::AddItem(TFolderItem NewItem)
{
    PlatformLockGuard G(Guard);
    Items.push_back(std::make_unique<TFolderItem>(std::move(NewItem)));
    return static_cast<int32_t>(Items.size()) - 1;
}

int32_t TPicList::AddFolderItem(const std::string& Path)
{
    TFolderItem NewItem;
    NewItem.Path = Path;
    return AddItem(std::move(NewItem));
}

void TPicList::AddPhoto(const std::string& Name)
{
    PlatformLockGuard G(Guard);
    TFolderItem& Root = Item(0);
    auto It = std::lower_bound(Root.Filtered.begin(), Root.Filtered.end(), Name, NameLess);
    // Names that compare equal may differ in case: only the exact one goes.
    for (; It != Root.Filtered.end() && CompareNames(*It, Name) == 0; ++It) {
        if (*It == Name) {
            Root.Filtered.erase(It);
            break;
        }
    }
    Root.Files.push_back(Name);
}

void TPicList::Delete(int32_t Index)
{
    PlatformLockGuard G(Guard);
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
    TStrings& F = Item(ItemIndex).Filtered;
    auto It = std::lower_bound(F.begin(), F.end(), Name, NameLess);
    if (It != F.end() && *It == Name)
        return;
    F.insert(It, Name);
}

bool TPicList::FilterOut(int32_t Index, const std::string& Name)
{
    PlatformLockGuard G(Guard);
    int32_t Pos = 0;
    const int32_t I = LocateLocked(Index, Pos);
    if (I < 0)
        return false;
    TStrings& Files = Items[static_cast<size_t>(I)]->Files;
    if (Files[static_cast<size_t>(Pos)] != Name)
        return false;
    Files.erase(Files.begin() + Pos);
    AddFiltered(I, Name);
    return true;
}

void TPicList::FilterOutList(const TIntegerList& Indices)
{
    PlatformLockGuard G(Guard);
    for (int32_t K = Indices.Count() - 1; K >= 0; --K) {
        const int32_t Index = Indices.Get(K);
        if (!FilterOut(Index, FileName(Index)))
            myExcept("err picfilt");
    }
    Modified = true;
}

void TPicList::RestoreFiltered(int32_t ItemIndex)
{
    PlatformLockGuard G(Guard);
    TFolderItem& It = Item(ItemIndex);
    TStrings& Files = It.Files;
    TStrings& Filtered = It.Filtered;
    // One merge pass: each filtered name goes before the first file it does not
    // sort after, and the next name continues from there.
    TStrings Merged;
    Merged.reserve(Files.size() + Filtered.size());
    size_t I = 0;
    for (size_t K = 0; K < Filtered.size(); ++K) {
        const std::string& Name = Filtered[K];
        while (I < Files.size() && CompareNames(Name, Files[I]) > 0)
            Merged.push_back(std::move(Files[I++]));
        if (I < Files.size() && Files[I] == Name) {
            // Leave what was merged so far merged and the rest still filtered.
            for (; I < Files.size(); ++I)
                Merged.push_back(std::move(Files[I]));
            Files.swap(Merged);
            Filtered.erase(Filtered.begin(), Filtered.begin() + static_cast<std::ptrdiff_t>(K));
            throw Exception("restfilt dubl");
        }
        Merged.push_back(Name);
    }
    for (; I < Files.size(); ++I)
        Merged.push_back(std::move(Files[I]));
    Files.swap(Merged);
    Filtered.clear();
}

void TPicList::RestoreAllFiltered()
{
    PlatformLockGuard G(Guard);
    for (int32_t I = 0; I < static_cast<int32_t>(Items.size()); ++I)
        RestoreFiltered(I);
}
