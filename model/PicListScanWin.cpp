// Folder scans of the picture list and the relinking of moved pictures.
#include <windows.h>

#include "model/NameOrder.h"
#include "model/PicList.h"
#include "services/FileUtils.h"
#include "services/LogWriter.h"

TStrings TPicList::ScanFolder(const std::string& Path, bool Recursive) const
{
    TStrings Found;
    FindFilesInDir(Path, Found, Recursive, Extensions);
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
    TStrings Files = ScanFolder(Path, IncludeSubfoldersDefault);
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
    TStrings Files = ScanFolder(Path, Recursive);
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
    TStrings Found;
    FindFilesByPattern(Base + ".*", Found, false, Extensions);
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
    Items[static_cast<size_t>(I)]->Files[static_cast<size_t>(Pos)] = NewName;
    Modified = true;
    return true;
}
