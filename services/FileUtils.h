// File search and small file-system helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using TStrings = std::vector<std::string>;

// Calls Found with the folder searched (in pattern mode the pattern) and the
// name of every file below Dir whose lower-case extension (with the dot) is in
// Extensions; returns how many it found. In pattern mode Dir itself is the
// search string.
using TFoundFile = std::function<void(const std::string& Folder, const char* Name)>;
int32_t ForEachFile(const std::string& Dir, bool Recursive, const TStrings& Extensions, bool DirIsPattern,
                    const TFoundFile& Found);
// Appends to List every file below Dir whose lower-case extension (with the dot)
// is in Extensions; returns how many it appended. In pattern mode Dir itself is
// the search string.
int32_t FindFiles(const std::string& Dir, TStrings& List, bool Recursive, const TStrings& Extensions, bool DirIsPattern);
inline int32_t FindFilesInDir(const std::string& Dir, TStrings& List, bool Recursive, const TStrings& Extensions)
{
    return FindFiles(Dir, List, Recursive, Extensions, false);
}
inline int32_t FindFilesByPattern(const std::string& Pattern, TStrings& List, bool Recursive, const TStrings& Extensions)
{
    return FindFiles(Pattern, List, Recursive, Extensions, true);
}

// Lower-case extension from the last "." (with the dot); empty without one.
std::string LowerExtension(const std::string& Name);

// Creates the last level of Dir when missing; failures are ignored.
void ForceDir(const std::string& Dir);

// Whether Name names an existing file (not a folder), or an existing folder.
bool FileExists(const std::string& Name);
bool DirectoryExists(const std::string& Name);

// The file's last-write time as a 64-bit FILETIME; 0 when it cannot be read.
void FileWriteTime(const std::string& Name, uint64_t& Time);

// Writing a file whole or not at all: the content goes to a temporary file
// beside Path, which then replaces Path. Path itself is never opened, so a
// failure leaves it as it was, and the temporary file is deleted.
enum class TWriteFileStep { Create, Write, Close, Replace };
struct TWriteFileFailure {
    TWriteFileStep Step = TWriteFileStep::Create;
    uint32_t Error = 0;  // the system's error code
    std::string File;    // the file the step worked on
};
// Writes the content into the open file (a HANDLE); false, with Error set,
// when it could not.
using TFileWriter = std::function<bool(void* File, uint32_t& Error)>;
// ShareMode: what others may do with the temporary file while it is written.
// False, with Failure telling the failed step, when the file was not replaced.
bool WriteFileWhole(const std::string& Path, uint32_t ShareMode, const TFileWriter& Write,
                    TWriteFileFailure& Failure);
