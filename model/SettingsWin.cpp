// The settings' picture list and its file.
#include <windows.h>

#include "model/PicList.h"
#include "model/Settings.h"
#include "services/Errors.h"
#include "services/FileUtils.h"
#include "services/Globals.h"

namespace {
const char* const ListExistsError = "already exists";

// The folder of a full file name, without its trailing backslash.
std::string FolderOf(const std::string& FileName)
{
    // For "C:\Shows\list.txt" the folder part is "C:\Shows\" and the result "C:\Shows"; a name
    // without a folder gives an empty string.
    std::string Folder = NameFolderPart(FileName);
    if (!Folder.empty() && Folder.back() == '\\')
        Folder.pop_back();
    return Folder;
}
}  // namespace

void TSettings::CreatePicList(const TStrings& Extensions)
{
    if (PicList)
        myExcept(ListExistsError);
    // Kept local until Load has returned, so that an exception leaves PicList null and the
    // creation can be tried again.
    std::unique_ptr<TPicList> List(new TPicList());
    List->Modified = false;
    List->SetOptions(true, Extensions);
    PicListFileName = List->Load(TheSaver().GetDataFolder(), InstallPath);
    PicList = std::move(List);
}

void TSettings::SavePicList()
{
    if (!PicList)
        return;
    // A file that exists proves its folder does too, so only a missing one needs the folder made
    // first.
    if (GetFileAttributesA(PicListFileName.c_str()) == INVALID_FILE_ATTRIBUTES)
        ForceDir(FolderOf(PicListFileName));
    PicList->SaveToFile(PicListFileName);
}

void TSettings::SavePicListIfUnchanged()
{
    if (!PicList || !PicList->Modified)
        return;
    uint64_t Written = 0;
    FileWriteTime(PicListFileName, Written);
    // Unchanged means the file, not the list: edits are saved only while the file still has the
    // write time noted in LoadedTime, so that a newer file is not overwritten.
    if (Written == PicList->LoadedTime)
        SavePicList();
}
