// The picture list: the folders the user chose, each with its picture files,
// and item 0 "Root" holding the single pictures. A picture index is a position
// in the concatenation of all items' file lists.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/NameList.h"
#include "services/FileUtils.h"
#include "services/IntegerList.h"
#include "services/Platform.h"

// One folder of the picture list.
struct TFolderItem {
    bool AutoRefresh = false;            // rescanned every time the list is loaded
    bool IncludeSubdirectories = true;   // scans recurse into subfolders
    uintptr_t TreeItem = 0;              // the folder's photo-tree node; never stored
    TNameList Files;                     // full names of the folder's pictures
    std::string Path;                    // without a trailing backslash; "Root" for item 0
    TNameList Filtered;                  // full names hidden by the minimum-size filter, sorted
};

// The name of item 0, which holds the pictures added one by one.
extern const char* const RootItemPath;

// Render threads read names and relink pictures while the main thread owns the
// list otherwise: the calls marked "any thread" take the list's lock and hand
// out copies.
class TPicList {
public:
    TPicList() = default;
    TPicList(const TPicList&) = delete;
    TPicList& operator=(const TPicList&) = delete;

    // Any thread: the number of pictures.
    int32_t Count() const;
    // Any thread: the full name of picture Index; empty when there is none.
    std::string FileName(int32_t Index) const;
    // Any thread: the item that holds picture Index, and its position in the
    // item's Files. Name must be the picture's name, else "getfoldi failed".
    int32_t LocatePicture(int32_t Index, const std::string& Name, int32_t& Pos) const;

    int32_t ItemCount() const;
    // Any thread: a copy of the item's record; an index outside the items is
    // the list's index error.
    TFolderItem GetItem(int32_t Index) const;
    TFolderItem* GetItemPtr(int32_t Index);
    // The item itself, for a caller that keeps the list from changing while
    // it reads (the list file's writer, under SaveToFile's lock).
    const TFolderItem* GetItemPtr(int32_t Index) const;

    void SetOptions(bool IncludeSubfolders, const TStrings& Extensions);
    // Appends lower-cased copies of the extensions (with their dot).
    void SetExtensions(const TStrings& Extensions);
    int32_t AddItem(TFolderItem Item);
    int32_t AddFolderItem(const std::string& Path);
    // Appends a single picture to item 0, taking it out of item 0's filtered names.
    void AddPhoto(const std::string& Name);
    void Delete(int32_t Index);
    void Clear();

    // Sorted insertion into the item's filtered names; an exact duplicate is not added.
    void AddFiltered(int32_t ItemIndex, const std::string& Name);
    // Any thread: moves picture Index to its item's filtered names when it is Name.
    bool FilterOut(int32_t Index, const std::string& Name);
    // Any thread: FilterOut for every index, from the last to the first, so the
    // indices must be sorted ascending.
    void FilterOutList(const TIntegerList& Indices);
    // Merges the item's filtered names back into its sorted Files.
    void RestoreFiltered(int32_t ItemIndex);
    void RestoreAllFiltered();

#ifdef _WIN32
    // Adds a folder that exists, scanned with IncludeSubfoldersDefault.
    void AddFolder(std::string Path);
    void RescanItem(int32_t Index);
    void RefreshAutoItems();
    // Any thread: the file of picture Index is missing; when the same folder
    // holds one picture of that base name with another supported extension,
    // the entry is replaced by it in place and the result is true.
    bool RelinkMissing(int32_t Index);

    // Reads "piclist.dat" of DataFolder (or builds the default list) and returns
    // the name of the file it used.
    std::string Load(const std::string& DataFolder, const std::string& InstallPath);
    void BuildDefault(const std::string& InstallPath);
    bool LoadFromFile(std::string& FileName);
    void SaveToFile(std::string& FileName);
#endif

    bool IncludeSubfoldersDefault = false;
    TStrings Extensions;
    std::atomic<bool> Modified{false};
    uint64_t LoadedTime = 0;  // FILETIME of the file when it was read; 0 when none

private:
    const TFolderItem& Item(int32_t Index) const;
    TFolderItem& Item(int32_t Index);
    int32_t LocateLocked(int32_t Index, int32_t& Pos) const;
#ifdef _WIN32
    TNameList ScanFolder(const std::string& Path, bool Recursive) const;
#endif

    mutable PlatformLock Guard;
    std::vector<std::unique_ptr<TFolderItem>> Items;
};

#ifdef _WIN32
// What the list file needs of the program around it. Unset, a list file that
// cannot be opened or written is not looked for in a new data folder.
struct TPicListFileServices {
    std::string (*CurrentDataPath)() = nullptr;  // the data folder in use
    std::string (*ResetDataPath)() = nullptr;    // searches again; the folder found
    void (*Sleep)(uint32_t Ms) = nullptr;        // waits between attempts; null: SleepMs
};
extern TPicListFileServices PicListFileServices;
#endif

// Keeps one file per base name among neighbours of a sorted list of full names:
// a ".jpg" or ".jpeg" file wins over other extensions, else the first one.
void RemoveSameNameDuplicates(TNameList& Names);
// Keeps the names whose file name without extension equals Base's file name,
// both lower-cased.
void KeepSameBaseName(TNameList& Names, const std::string& Base);

// Parts of a full name: the extension from the last dot of the file name (with
// the dot), the name without it, the file name and the folder with its backslash.
std::string NameExtension(std::string_view Name);
std::string NameWithoutExtension(std::string_view Name);
std::string NameFilePart(std::string_view Name);
std::string NameFolderPart(std::string_view Name);
