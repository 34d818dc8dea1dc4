// Folder scans of the picture list and the relinking of moved pictures.
#include <windows.h>

#include "model/NameOrder.h"
#include "model/PicList.h"
#include "services/FileUtils.h"
#include "services/LogWriter.h"

namespace {
// The full names of the files ForEachFile finds, one after the other.
void FindNames(const std::string& Search, bool Pattern, bool Recursive, const TStrings& Extensions, TNameList& Found)
{
    std::string Name;
    ForEachFile(Search, Recursive, Extensions, Pattern, [&](const std::string& Folder, const char* File) {
        Name.assign(Folder).append(1, '\\').append(File);
        Found.push_back(Name);
    });
}
}  // namespace

TNameList TPicList::ScanFolder(const std::string& Path, bool Recursive) const
{
    TNameList Found;
    FindNames(Path, false, Recursive, Extensions, Found);
    SortNames(Found);
    RemoveSameNameDuplicates(Found);
    return Found;
}

void TPicList::AddFolder(std::string Path)
{
    if (Path.empty())
        return;
    if (Path.back() == '\\')
        Path.pop_back();
    if (!DirectoryExists(Path))
        return;
    TNameList Files = ScanFolder(Path, IncludeSubfoldersDefault);
    PlatformLockGuard G(Guard);
    Item(AddFolderItem(Path)).Files = std::move(Files);
}

void TPicList::RescanItem(int32_t Index)
{
    std::string Path;
    bool Recursive = false;
    {
        PlatformLockGuard G(Guard);
        Path = Item(Index).Path;
        Recursive = Item(Index).IncludeSubdirectories;
    }
    TNameList Files = ScanFolder(Path, Recursive);
    PlatformLockGuard G(Guard);
    TFolderItem& It = Item(Index);
    It.Filtered.clear();
    It.Files = std::move(Files);
}

void TPicList::RefreshAutoItems()
{
    for (int32_t I = 0; I < ItemCount(); ++I)
        if (GetItem(I).AutoRefresh)
            RescanItem(I);
}

bool TPicList::RelinkMissing(int32_t Index)
{
    const std::string Name = FileName(Index);
    if (Name.empty())
        return false;
    const std::string Base = NameWithoutExtension(Name);
    // The folder is searched without the lock: other screens keep reading names.
    TNameList Found;
    FindNames(Base + ".*", true, false, Extensions, Found);
    KeepSameBaseName(Found, Base);
    SortNames(Found);
    RemoveSameNameDuplicates(Found);
    if (Found.empty())
        return false;
    if (Found.size() > 1) {
        // Not one picture to take: the missing one stays unreadable.
        WriteLog("relink: " + std::to_string(Found.size()) + " candidates for " + Name);
        return false;
    }
    const std::string NewName = NameFolderPart(Name) + NameFilePart(Found[0]);
    PlatformLockGuard G(Guard);
    const std::string Now = FileName(Index);
    if (Now != Name)
        return Now == NewName;  // another screen has relinked it meanwhile
    int32_t Pos = 0;
    const int32_t I = LocatePicture(Index, Name, Pos);
    Items[static_cast<size_t>(I)]->Files.replace(static_cast<size_t>(Pos), NewName);
    Modified = true;
    return true;
}
