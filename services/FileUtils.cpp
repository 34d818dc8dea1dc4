/*
 * Wraps the Win32 file calls for searching folders, testing names, reading write times and
 * replacing a file whole. FindFiles is ForEachFile with a callback that collects the paths, and
 * ForEachFile calls itself for subfolders and filters names through HasExtension. WriteFileWhole
 * writes a temporary file beside the target and moves it into place only after writing and closing
 * succeeded. Most failures come back as a plain value such as 0 or false; only WriteFileWhole
 * reports the system's error code.
 */
#include "services/FileUtils.h"

#include <cstring>

#include "services/WinHandles.h"

namespace {
const char* const TemporarySuffix = ".tmp";

// Changes only A to Z, whatever the locale; other bytes pass unchanged.
char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }
}  // namespace

bool FileExists(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY);
}

std::string LowerExtension(const std::string& Name)
{
    const size_t Dot = Name.rfind('.');
    if (Dot == std::string::npos)
        return std::string();
    std::string Ext = Name.substr(Dot);
    for (char& C : Ext)
        C = LowerAscii(C);
    return Ext;
}

namespace {
// Whether the lower-case extension of Name is one of Extensions, as
// LowerExtension gives it, without making a string of it.
bool HasExtension(const char* Name, const TStrings& Extensions)
{
    const char* const Dot = std::strrchr(Name, '.');
    const size_t Length = Dot ? std::strlen(Dot) : 0;
    // Extensions must already be in lower case, since only the name is folded: ".JPG" in Name
    // matches ".jpg" in the list. A name without a dot has Length 0 and matches only an empty
    // entry.
    for (const std::string& E : Extensions) {
        if (E.size() != Length)
            continue;
        size_t I = 0;
        while (I < Length && LowerAscii(Dot[I]) == E[I])
            ++I;
        if (I == Length)
            return true;
    }
    return false;
}
}  // namespace

int32_t ForEachFile(const std::string& Dir, bool Recursive, const TStrings& Extensions, bool DirIsPattern,
                    const TFoundFile& Found)
{
    const std::string Search = DirIsPattern ? Dir : Dir + "\\*.*";
    WIN32_FIND_DATAA Data;
    UniqueFind Find(FindFirstFileA(Search.c_str(), &Data));
    // A missing folder and a search without matches both end here with 0.
    if (!Find.Valid())
        return 0;
    int32_t Count = 0;
    do {
        const char* const Name = Data.cFileName;
        // Following these two entries would search the same folder or its parent again without
        // end. In this do loop, continue still runs FindNextFileA, so the search moves on.
        if (std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0)
            continue;
        if (Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (Recursive)
                Count += ForEachFile(Dir + "\\" + Name, Recursive, Extensions, DirIsPattern, Found);
            continue;
        }
        if (HasExtension(Name, Extensions)) {
            // Name points into Data, which the next FindNextFileA overwrites, so Found must copy
            // it to keep it.
            Found(Dir, Name);
            ++Count;
        }
    } while (FindNextFileA(Find.Get(), &Data));
    return Count;
}

int32_t FindFiles(const std::string& Dir, TStrings& List, bool Recursive, const TStrings& Extensions, bool DirIsPattern)
{
    return ForEachFile(Dir, Recursive, Extensions, DirIsPattern,
                       [&List](const std::string& Folder, const char* Name) { List.push_back(Folder + "\\" + Name); });
}

void ForceDir(const std::string& Dir)
{
    if (GetFileAttributesA(Dir.c_str()) == INVALID_FILE_ATTRIBUTES)
        CreateDirectoryA(Dir.c_str(), nullptr);
}

void FileWriteTime(const std::string& Name, uint64_t& Time)
{
    Time = 0;
    // Sharing only reads makes the open fail while another handle has the file open for writing;
    // Time then stays 0.
    UniqueFile File(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!File)
        return;
    FILETIME Write;
    // Joins the two 32-bit halves: high 1 and low 2 give 4294967298.
    if (GetFileTime(File.Get(), nullptr, nullptr, &Write))
        Time = (static_cast<uint64_t>(Write.dwHighDateTime) << 32) | Write.dwLowDateTime;
}

bool WriteFileWhole(const std::string& Path, uint32_t ShareMode, const TFileWriter& Write,
                    TWriteFileFailure& Failure)
{
    const std::string Temporary = Path + TemporarySuffix;
    const auto Fail = [&Failure](TWriteFileStep Step, uint32_t Error, const std::string& File) {
        Failure = {Step, Error, File};
        return false;
    };
    {
        // CREATE_ALWAYS empties a temporary file left by an earlier run instead of failing on it.
        UniqueFile File(CreateFileA(Temporary.c_str(), GENERIC_WRITE, ShareMode, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!File)
            return Fail(TWriteFileStep::Create, GetLastError(), Temporary);
        uint32_t Error = 0;
        if (!Write(File.Get(), Error)) {
            // Closed before deleting, because an open handle can keep the file from being removed.
            File.Reset();
            DeleteFileA(Temporary.c_str());
            return Fail(TWriteFileStep::Write, Error, Temporary);
        }
        // Release gives up ownership, so the result of closing can be checked and File does not
        // close the handle a second time.
        if (!CloseHandle(File.Release())) {
            // Read before DeleteFileA, which can replace the last error.
            Error = GetLastError();
            DeleteFileA(Temporary.c_str());
            return Fail(TWriteFileStep::Close, Error, Temporary);
        }
    }
    // Runs after the block above has closed the handle. A failure here is reported with Path,
    // while the earlier steps name the temporary file.
    if (!MoveFileExA(Temporary.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const uint32_t Error = GetLastError();
        DeleteFileA(Temporary.c_str());
        return Fail(TWriteFileStep::Replace, Error, Path);
    }
    return true;
}
