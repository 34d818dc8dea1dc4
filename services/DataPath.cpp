/*
 * Chooses the folder the program writes to and remembers the choice in the registry. GetDataPath
 * returns DataPath when it is set; otherwise it checks the stored candidate, or has FindDataPath
 * offer the candidates in order to TryDataPath. An accepted candidate leaves a probe file behind,
 * which the next start reads back to see that the folder still keeps its data. VirtualStorePath
 * follows from DataPath and is worked out again after each choice. InstallPath has to be set
 * before the first call, because candidate 3 is built from it.
 */
#include "services/DataPath.h"

#include <windows.h>

#include <cmath>

#include "services/Clock.h"
#include "services/Errors.h"
#include "services/EventBits.h"
#include "services/FileUtils.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/Registry.h"
#include "services/ShellFolders.h"
#include "services/ValueFunctions.h"
#include "services/WinHandles.h"

namespace {

const char* const PathIndValue = "pathind";
const char* const PathDataValue = "pathdata";
const char PathDataSeparator = ',';

const char* const ProgramFolder = "Vantolux";
const char* const DataFolderSuffix = "_Data";
const char* const InstallDataFolder = "\\Data";
const char* const VirtualStoreFolder = "\\VirtualStore\\";
const int DocumentsFolderId = 5;      // the user's documents
const int LocalAppDataFolderId = 28;  // the local application data

const int32_t FirstCandidate = 1;
const int32_t InstallCandidate = 3;
const int32_t LastCandidate = 5;

// Both probe numbers are rounded from a draw between 0 and their maximum, which fits an int32_t,
// so they survive the trip through registry text.
const double MaxProbeContent = 99999999;
const double MaxProbeNumber = 9999;
const int MaxProbeNameDraws = 101;
const DWORD ProbeSize = 4;

// The first candidate refusing its probe file.
const uint8_t ProbeRefusedEvent = 1;

const char* const NoDataFolderText = "Failed to write Data files";
const int32_t NoCandidateErrorPage = 101;
const int32_t NoDataPathErrorPage = 103;

DWORD Attributes(const std::string& Name) { return GetFileAttributesA(Name.c_str()); }

// True for a folder as well as a file, so a probe name taken by either counts as used.
bool EntryExists(const std::string& Name) { return Attributes(Name) != INVALID_FILE_ATTRIBUTES; }


// Name without its last level; empty when it has no backslash.
std::string ParentDir(const std::string& Name)
{
    const size_t Slash = Name.rfind('\\');
    return Slash == std::string::npos ? std::string() : Name.substr(0, Slash);
}

// Name without its drive ("C:") and the backslash after it.
std::string WithoutDrive(const std::string& Name)
{
    if (Name.size() >= 3 && Name[1] == ':' && Name[2] == '\\')
        return Name.substr(3);
    return Name;
}

std::string ProgramDataFolder(const std::string& Base, const char* Suffix)
{
    // An unknown base gives an empty path, which FindDataPath skips; without this the result would
    // start at the root of the current drive.
    return Base.empty() ? std::string() : Base + "\\" + ProgramFolder + Suffix;
}

bool WriteProbe(const std::string& Name, uint32_t Value)
{
    // Share mode 0 refuses every other open while this handle lives, so it has to be closed before
    // ReadProbe can open the file.
    UniqueFile File(CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!File)
        return false;
    const unsigned char Bytes[ProbeSize] = {static_cast<unsigned char>(Value), static_cast<unsigned char>(Value >> 8),
                                            static_cast<unsigned char>(Value >> 16),
                                            static_cast<unsigned char>(Value >> 24)};
    DWORD Written = 0;
    return WriteFile(File.Get(), Bytes, ProbeSize, &Written, nullptr) && Written == ProbeSize;
}

bool ReadProbe(const std::string& Name, uint32_t& Value)
{
    UniqueFile File(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!File)
        return false;
    unsigned char Bytes[ProbeSize] = {};
    DWORD Read = 0;
    // A file shorter than four bytes fails; in a longer one only the first four count.
    if (!ReadFile(File.Get(), Bytes, ProbeSize, &Read, nullptr) || Read != ProbeSize)
        return false;
    Value = static_cast<uint32_t>(Bytes[0]) | (static_cast<uint32_t>(Bytes[1]) << 8) |
            (static_cast<uint32_t>(Bytes[2]) << 16) | (static_cast<uint32_t>(Bytes[3]) << 24);
    return true;
}

// Checks the probe file that "pathdata" (content "," number) names in Folder,
// and deletes it whatever the outcome.
bool VerifyProbe(const std::string& Folder, const std::string& PathData)
{
    const size_t Comma = PathData.find(PathDataSeparator);
    // The text "123,45" means content 123 in the file named 45. Without a comma, or with nothing
    // before it, there is no probe to check.
    if (Comma == std::string::npos || Comma == 0)
        return false;
    int32_t Content = 0;
    int32_t Number = 0;
    if (!TryStrToInt(PathData.substr(0, Comma), Content) || !TryStrToInt(PathData.substr(Comma + 1), Number))
        return false;
    const std::string Name = Folder + "\\" + Int2Str(Number);
    // ProbeFile itself deletes a file that fails the test, so only one that passed is left to
    // delete below.
    if (!ProbeFile(Name, static_cast<uint32_t>(Content), true))
        return false;
    DeleteFileA(Name.c_str());
    return true;
}

}  // namespace

std::string DataPath;
std::string VirtualStorePath;

std::string CandidateDataPath(int32_t Index)
{
    switch (Index) {
    case 1:
        return ProgramDataFolder(AppDataFolder(), "");
    case 2:
        return ProgramDataFolder(AppDataFolder(), DataFolderSuffix);
    case 3:
        return InstallPath.empty() ? std::string() : InstallPath + InstallDataFolder;
    case 4:
        return ProgramDataFolder(SpecialFolderPath(DocumentsFolderId), DataFolderSuffix);
    case 5: {
        const std::string Temp = TempDir();
        // Joined without a backslash, unlike the other candidates, so TempDir has to return a path
        // that ends in one.
        return Temp.empty() ? std::string() : Temp + ProgramFolder + DataFolderSuffix;
    }
    default:
        myExcept("Wrong pathind");
    }
}

bool ProbeFile(const std::string& Name, uint32_t Value, bool VerifyOnly)
{
    bool Ok = VerifyOnly || WriteProbe(Name, Value);
    if (Ok) {
        uint32_t Found = 0;
        // The value is read back even after a successful write, so a folder that takes the data
        // but does not return it is refused.
        Ok = FileExists(Name) && ReadProbe(Name, Found) && Found == Value;
    }
    if (!Ok && FileExists(Name))
        DeleteFileA(Name.c_str());
    return Ok;
}

bool TryDataPath(const std::string& Path, int32_t Index)
{
    // The parent is made first, then the folder. Failure is not tested here, because the probe
    // file cannot be written into a folder that does not exist.
    if (!DirectoryExists(Path)) {
        ForceDir(ParentDir(Path));
        ForceDir(Path);
    }
    const int32_t Content = static_cast<int32_t>(std::nearbyint(RandomReal() * MaxProbeContent));
    int32_t Number = 0;
    std::string Name;
    bool NameFree = false;
    for (int Draw = 0; Draw < MaxProbeNameDraws && !NameFree; ++Draw) {
        Number = static_cast<int32_t>(std::nearbyint(RandomReal() * MaxProbeNumber));
        Name = Path + "\\" + Int2Str(Number);
        // A used name is drawn again, since the probe would overwrite that file and delete it if
        // the test failed.
        NameFree = !EntryExists(Name);
    }
    if (!NameFree)
        return false;
    if (ProbeFile(Name, static_cast<uint32_t>(Content), false)) {
        // Registered only after the probe has passed, so a refused candidate leaves the stored
        // choice as it was.
        WriteAppRegInt(PathIndValue, Index);
        WriteAppRegString(PathDataValue, Int2Str(Content) + PathDataSeparator + Int2Str(Number));
        return true;
    }
    // Only a refusal of the first candidate is recorded as an event; the later ones are fallbacks.
    if (Index == FirstCandidate)
        SetEventFlag(ProbeRefusedEvent);
    return false;
}

int32_t FindDataPath()
{
    for (int32_t Index = FirstCandidate; Index <= LastCandidate; ++Index) {
        const std::string Path = CandidateDataPath(Index);
        if (!Path.empty() && TryDataPath(Path, Index)) {
            DataPath = Path;
            ComputeVirtualStorePath(Index);
            return Index;
        }
    }
    WriteLog(NoDataFolderText);
    ShowMessageHook(NoDataFolderText);
    OpenErrorPageHook(NoCandidateErrorPage);
    return 0;
}

std::string GetDataPath()
{
    if (!DataPath.empty())
        return DataPath;
    // Candidates are numbered from 1, so 0 means that no choice has been stored yet.
    const int32_t Chosen = ReadAppRegInt(PathIndValue, 0);
    if (Chosen == 0) {
        FindDataPath();
    } else {
        DataPath = CandidateDataPath(Chosen);
        const std::string PathData = ReadAppRegString(PathDataValue);
        bool Bad = !DirectoryExists(DataPath);
        // The probe is checked once: "pathdata" goes whatever the result, and later starts with
        // the same choice test only that the folder exists.
        if (!PathData.empty() && !Bad) {
            Bad = !VerifyProbe(DataPath, PathData);
            DeleteAppRegValue(PathDataValue);
        }
        int32_t Index = Chosen;
        if (Bad) {
            // The folder just judged bad must not come back from a search that finds nothing.
            DataPath.clear();
            const int32_t Found = FindDataPath();
            // An accepted candidate has just written "pathdata" for its new probe
            // file, which the next start verifies and deletes: keep it.
            if (Found != 0)
                Index = Found;
            else
                DeleteAppRegValue(PathDataValue);
        }
        // Needed when the stored choice held good. After a successful search it repeats the same
        // result, and after a failed one DataPath is empty, so it only clears VirtualStorePath.
        ComputeVirtualStorePath(Index);
    }
    if (DataPath.empty())
        OpenErrorPageHook(NoDataPathErrorPage);
    return DataPath;
}

std::string ResetDataPath()
{
    // A successful search sets DataPath, so GetDataPath then returns it without reading the
    // registry.
    FindDataPath();
    return GetDataPath();
}

void ComputeVirtualStorePath(int32_t Index)
{
    VirtualStorePath.clear();
    if (Index != InstallCandidate || DataPath.empty())
        return;
    // Two levels up from the data folder: "C:\Program Files\Vantolux\Data" gives "C:\Program
    // Files", which is compared with the system's folder regardless of case.
    const std::string InstallParent = ParentDir(ParentDir(DataPath));
    const std::string ProgramFiles = ProgramFilesDir();
    if (InstallParent.empty() || ProgramFiles.empty() || lstrcmpiA(InstallParent.c_str(), ProgramFiles.c_str()) != 0)
        return;
    // The mirror repeats the path without its drive, so the same example ends in
    // "\VirtualStore\Program Files\Vantolux\Data".
    VirtualStorePath = SpecialFolderPath(LocalAppDataFolderId) + VirtualStoreFolder + WithoutDrive(DataPath);
}

void ForgetDataPathForTests()
{
    // The registry values stay, so the next GetDataPath goes through the stored choice again.
    DataPath.clear();
    VirtualStorePath.clear();
}
