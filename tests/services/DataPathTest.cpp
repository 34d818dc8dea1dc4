/*
 * Drives the choice of the data folder against real folders and registry values. The fixture
 * numbers five candidate folders, and NextStart drops the in-memory state, so one case can play
 * several program starts in a row. Between starts the registry carries pathind, the number of the
 * chosen candidate, and pathdata, the content and name of a probe file that the next start checks.
 * Cases block candidates or alter the stored pair, then compare the returned path, the registry,
 * the files on disk and the recorded notices.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "NoticeSupport.h"
#include "ProgramStateSupport.h"
#include "services/Clock.h"
#include "services/DataPath.h"
#include "services/Errors.h"
#include "services/EventBits.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/ShellFolders.h"

namespace {

// Lowest byte first: 1234 is 0x04D2 and gives D2 04 00 00. The brace list keeps the zero bytes, at
// which a C string would end.
std::string LittleEndian(uint32_t V)
{
    return std::string{static_cast<char>(V), static_cast<char>(V >> 8), static_cast<char>(V >> 16),
                       static_cast<char>(V >> 24)};
}

// The empty test is needed because all_of is true for an empty range. A sign is not a digit, so
// negative numbers fail too.
bool IsNumber(const std::string& S) { return !S.empty() && std::all_of(S.begin(), S.end(), ::isdigit); }

// The five candidate folders, emptied before and after every case; the install
// folder is a fixture folder of the test's own.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string AppData = AppDataFolder();
        const std::string Documents = SpecialFolderPath(5);
        const std::string Temp = TempDir();
        // An empty base would turn the paths below into folders at the root of the current drive,
        // and Clean would remove them. Setup therefore stops before Candidates is filled.
        ASSERT_FALSE(AppData.empty());
        ASSERT_FALSE(Documents.empty());
        ASSERT_FALSE(Temp.empty());
        Install = Temp + "vantolux-install";
        // The order matters: pathind stores the position in this list, counted from 1. The third
        // entry lies below InstallPath and drops out of the search when that is empty. The Temp
        // paths are joined without a backslash, so TempDir has to supply it.
        Candidates = {AppData + "\\Vantolux", AppData + "\\Vantolux_Data", Install + "\\Data",
                      Documents + "\\Vantolux_Data", Temp + "Vantolux_Data"};
        Clean();
        MakeFolder(Install);
        InstallPath = Install;
    }
    void TearDown() override
    {
        Clean();
        InstallPath.clear();
    }
    void Clean()
    {
        // Takes pathind, pathdata and event away with the key; otherwise a case would begin with
        // the choice of the one before.
        DeleteProgramKey(HKEY_CURRENT_USER);
        for (const std::string& C : Candidates)
            RemoveTree(C);
        RemoveTree(Install);
        NextStart();
    }
    // What a new process starts from.
    static void NextStart()
    {
        // The registry and the files stay as they are, so the next GetDataPath has to work from
        // what the previous start stored.
        ForgetDataPathForTests();
        EventsLog.reset();
    }
    // Counts from 1 like pathind, so Index 1 is element 0.
    const std::string& Candidate(int Index) const { return Candidates[static_cast<size_t>(Index - 1)]; }
    // A plain file where the candidate's folder would be.
    void Block(int Index) { MakeFile(Candidate(Index), "x"); }

    // Checks that "pathdata" names a probe file in Folder holding its content;
    // returns the file's name.
    std::string ExpectStoredProbe(const std::string& Folder)
    {
        const std::string PathData = GetText(HKEY_CURRENT_USER, "pathdata");
        // The stored form is content, comma, file name: "1234,77" stands for a file 77 holding D2
        // 04 00 00. Splitting at the first comma leaves a second one in Number, where IsNumber
        // rejects it.
        const size_t Comma = PathData.find(',');
        // The ASSERT macros need a function returning void, so the failure is recorded here and
        // the return follows by hand.
        EXPECT_NE(Comma, std::string::npos) << PathData;
        if (Comma == std::string::npos)
            return std::string();
        const std::string Content = PathData.substr(0, Comma);
        const std::string Number = PathData.substr(Comma + 1);
        // IsNumber comes first because stoll throws on text without digits, which would hide the
        // message with the stored value.
        EXPECT_TRUE(IsNumber(Content) && std::stoll(Content) <= 99999999) << PathData;
        EXPECT_TRUE(IsNumber(Number) && std::stoi(Number) <= 9999) << PathData;
        const std::string Name = Folder + "\\" + Number;
        EXPECT_TRUE(IsFile(Name)) << Name;
        // Without this guard a malformed content would throw from stoul after its failure had
        // already been reported.
        if (IsFile(Name) && IsNumber(Content)) {
            EXPECT_EQ(FileBytes(Name), LittleEndian(static_cast<uint32_t>(std::stoul(Content))));
        }
        return Number;
    }

    RecordedNotices Notices;
    std::string Install;
    std::vector<std::string> Candidates;
};

TEST_F(DataFolder, FirstStartLeavesAProbeThatTheNextStartChecksAndDeletes)
{
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_EQ(DataPath, Candidate(1));
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
    const std::string Probe = ExpectStoredProbe(Candidate(1));
    // The probe is the sole entry, so the search leaves no other files behind.
    EXPECT_EQ(FolderEntries(Candidate(1)), std::vector<std::string>{Probe});
    // Decided for the rest of the process.
    EXPECT_EQ(GetDataPath(), Candidate(1));
    // The check of a stored probe deletes it, so its survival shows that the second call did not
    // run the check.
    EXPECT_TRUE(IsFile(Candidate(1) + "\\" + Probe));

    NextStart();
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
    // After a passed check pathdata goes and pathind stays. That pair of states marks a folder as
    // proven.
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
    EXPECT_TRUE(FolderEntries(Candidate(1)).empty());
    EXPECT_TRUE(VirtualStorePath.empty());

    // Later starts take the folder without a check.
    NextStart();
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_TRUE(FolderEntries(Candidate(1)).empty());
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "event"));
    EXPECT_TRUE(RecordedNotices::Calls.empty());
}

TEST_F(DataFolder, AProbeRemovedByHandIsReplacedAndCheckedAtTheNextStart)
{
    GetDataPath();
    const std::string First = ExpectStoredProbe(Candidate(1));
    // Removes the file but not its registration, so that registry and disk disagree at the next
    // start.
    ASSERT_TRUE(DeleteFileA((Candidate(1) + "\\" + First).c_str()));

    NextStart();
    // The failed check leads to a new search, which settles on the first candidate again. The path
    // and pathind therefore look unchanged, and the new probe is the visible difference.
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
    // The new probe stays registered, so that it does not stay behind.
    const std::string Second = ExpectStoredProbe(Candidate(1));
    EXPECT_EQ(FolderEntries(Candidate(1)), std::vector<std::string>{Second});

    NextStart();
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
    EXPECT_TRUE(FolderEntries(Candidate(1)).empty());
    EXPECT_TRUE(RecordedNotices::Calls.empty());
}

TEST_F(DataFolder, AStoredProbeThatDoesNotMatchStartsANewSearch)
{
    // The first row matches the file on disk, and the second stands for no stored probe. The
    // others differ in content, name or form, such as a missing part, a letter or a third field. A
    // new search ends at candidate 1 as well, so Searched is judged by whether a fresh pathdata
    // appears.
    const struct {
        const char* PathData;
        bool Searched;
    } Cases[] = {
        {"1234,77", false}, {"", false},     {"1235,77", true}, {"1234,78", true}, {"1234", true},
        {",77", true},      {"x,77", true},  {"1234,x", true},  {"1234,", true},   {"1234,77,1", true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.PathData);
        Clean();
        MakeFolder(Candidate(1));
        MakeFile(Candidate(1) + "\\77", LittleEndian(1234));
        SetText(HKEY_CURRENT_USER, "pathind", "1");
        // The empty row writes no value at all, which is the state after a passed check.
        if (*C.PathData)
            SetText(HKEY_CURRENT_USER, "pathdata", C.PathData);

        EXPECT_EQ(GetDataPath(), Candidate(1));
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
        if (C.Searched) {
            const std::string Probe = ExpectStoredProbe(Candidate(1));
            EXPECT_NE(Probe, "77");
        } else {
            EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
        }
    }
    EXPECT_TRUE(RecordedNotices::Calls.empty());
}

TEST_F(DataFolder, AProbeWithOtherContentIsDeleted)
{
    MakeFolder(Candidate(1));
    MakeFile(Candidate(1) + "\\77", LittleEndian(1234));
    SetText(HKEY_CURRENT_USER, "pathind", "1");
    // The stored text is well formed and the file exists, so just the content differs: 1234 on
    // disk against 4321 here. The file has to go even so, or rejected probes would pile up in the
    // folder.
    SetText(HKEY_CURRENT_USER, "pathdata", "4321,77");
    GetDataPath();
    EXPECT_FALSE(IsFile(Candidate(1) + "\\77"));
}

TEST_F(DataFolder, BlockedCandidatesAreSkipped)
{
    // With 1 and 2 blocked the choice is 3, but without an install path there is no third folder
    // and the choice moves on to 4.
    const struct {
        std::vector<int> Blocked;
        bool WithInstallPath;
        int Chosen;
    } Cases[] = {
        {{1}, true, 2},       {{2}, true, 1},          {{1, 2}, true, 3},
        {{1, 2}, false, 4},   {{1, 2, 3}, true, 4},    {{1, 2, 3, 4}, true, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(::testing::Message() << "chosen " << C.Chosen);
        Clean();
        // Clean has just removed the install folder, which is the parent of candidate 3.
        MakeFolder(Install);
        InstallPath = C.WithInstallPath ? Install : std::string();
        for (int B : C.Blocked)
            Block(B);

        EXPECT_EQ(GetDataPath(), Candidate(C.Chosen));
        EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), std::to_string(C.Chosen));
        ExpectStoredProbe(Candidate(C.Chosen));
        // A refused candidate is passed over, not cleared: the file in its place keeps its
        // content.
        for (int B : C.Blocked)
            EXPECT_EQ(FileBytes(Candidate(B)), "x");
        // The first candidate refusing its probe is remembered as event 1.
        const bool FirstBlocked = C.Blocked[0] == 1;
        // The row that blocks just candidate 2 must leave no event, since the search accepts the
        // first folder and ends there.
        EXPECT_EQ(ValueExists(HKEY_CURRENT_USER, "event"), FirstBlocked);
        if (FirstBlocked) {
            // Events are stored as bits, so event 1 reads as 1 << 1 = 2.
            EXPECT_EQ(GetText(HKEY_CURRENT_USER, "event"), "2");
        }
    }
    InstallPath = Install;
    EXPECT_TRUE(RecordedNotices::Calls.empty());
}

TEST_F(DataFolder, NothingUsableTellsTheUserAndGivesNoFolder)
{
    // The message is looked up in the writer's lines below, so the writer has to exist before the
    // search fails.
    CreateLogWriter();
    for (int I = 1; I <= 5; ++I)
        Block(I);
    EXPECT_EQ(GetDataPath(), "");
    EXPECT_EQ(RecordedNotices::Calls,
              (std::vector<std::string>{"box:Failed to write Data files", "page:101", "page:103"}));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathind"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
    const std::vector<std::string>& Lines = LogWriter.load()->Log()->Lines();
    // The text is 26 characters long. The size test comes first because size() - 26 would wrap
    // round for a shorter line.
    EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const std::string& L) {
        return L.size() >= 26 && L.compare(L.size() - 26, 26, "Failed to write Data files") == 0;
    }));
}

TEST_F(DataFolder, AFolderJudgedBadIsNotKeptWhenNoOtherIsUsable)
{
    // The first start picks candidate 1 and registers a probe. Putting a file in that folder's
    // place then makes the check fail and the new search come up empty.
    GetDataPath();
    NextStart();
    RemoveTree(Candidate(1));
    for (int I = 1; I <= 5; ++I)
        Block(I);
    EXPECT_EQ(GetDataPath(), "");
    // The remembered path of candidate 1 must not survive. ResetDataPath differs here: it keeps
    // the caller's folder when its search fails.
    EXPECT_EQ(DataPath, "");
    EXPECT_EQ(RecordedNotices::Calls,
              (std::vector<std::string>{"box:Failed to write Data files", "page:101", "page:103"}));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
}

TEST_F(DataFolder, AChosenFolderThatIsGoneIsSearchedAgain)
{
    // Clean left no folder for candidate 2, so this stored choice points at nothing. The new
    // search begins at 1, not after 2, and must not create the second folder on its way.
    SetText(HKEY_CURRENT_USER, "pathind", "2");
    SetText(HKEY_CURRENT_USER, "pathdata", "5,6");
    EXPECT_EQ(GetDataPath(), Candidate(1));
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
    ExpectStoredProbe(Candidate(1));
    EXPECT_FALSE(IsFolder(Candidate(2)));
}

TEST_F(DataFolder, StoredIndexOutsideTheCandidatesIsAnInternalError)
{
    // Valid numbers are 1 to 5; the values lie just above, below and far above that range.
    for (const char* Stored : {"6", "-1", "99"}) {
        SetText(HKEY_CURRENT_USER, "pathind", Stored);
        try {
            GetDataPath();
            // Records the failure without leaving the test, so the remaining values still run.
            ADD_FAILURE() << Stored;
        } catch (const Exception& E) {
            EXPECT_STREQ(E.what(), "Wrong pathind");
        }
        NextStart();
    }
    EXPECT_THROW(CandidateDataPath(0), Exception);
    EXPECT_THROW(CandidateDataPath(6), Exception);
    // 0 means that nothing was chosen yet.
    SetText(HKEY_CURRENT_USER, "pathind", "0");
    EXPECT_EQ(GetDataPath(), Candidate(1));
}

TEST_F(DataFolder, ResetSearchesFromTheFirstCandidateAgain)
{
    Block(1);
    EXPECT_EQ(GetDataPath(), Candidate(2));
    // The stored number is still 2. A plain start would stay with it, whereas the reset tries
    // candidate 1 again.
    RemoveTree(Candidate(1));
    EXPECT_EQ(ResetDataPath(), Candidate(1));
    EXPECT_EQ(GetText(HKEY_CURRENT_USER, "pathind"), "1");
    EXPECT_TRUE(RecordedNotices::Calls.empty());

    // A search that finds nothing keeps the folder the caller had.
    RemoveTree(Candidate(1));
    for (int I = 1; I <= 5; ++I) {
        // Candidate 2 is still a real folder from the first search, so it has to go before a plain
        // file can take its name.
        RemoveTree(Candidate(I));
        Block(I);
    }
    EXPECT_EQ(ResetDataPath(), Candidate(1));
    // Page 103 is missing here, unlike after a failed GetDataPath, because the caller still has a
    // folder.
    EXPECT_EQ(RecordedNotices::Calls, (std::vector<std::string>{"box:Failed to write Data files", "page:101"}));
}

TEST_F(DataFolder, ProbeFileHoldsFourLittleEndianBytes)
{
    MakeFolder(Candidate(5));
    const std::string Name = Candidate(5) + "\\42";
    MakeFile(Name, "a longer file that is replaced");
    // The last argument selects the mode: false writes the file, true compares it with the value.
    EXPECT_TRUE(ProbeFile(Name, 0x01020304, false));
    EXPECT_EQ(FileBytes(Name), "\x04\x03\x02\x01");
    EXPECT_TRUE(ProbeFile(Name, 0x01020304, true));
    EXPECT_TRUE(IsFile(Name));
    // A failed comparison deletes the file, while the matching one above left it for the caller.
    EXPECT_FALSE(ProbeFile(Name, 0x01020305, true));
    EXPECT_FALSE(IsFile(Name));
    EXPECT_FALSE(ProbeFile(Name, 0, true));

    MakeFile(Name, "\x04\x03");
    // 0x0304 in four bytes is 04 03 00 00. The file stops after 04 03, so a short read must count
    // as a mismatch even though the missing bytes would be zero.
    EXPECT_FALSE(ProbeFile(Name, 0x0304, true));
    EXPECT_FALSE(IsFile(Name));
    // Only the first four bytes count.
    MakeFile(Name, "\x04\x03\x02\x01zz");
    EXPECT_TRUE(ProbeFile(Name, 0x01020304, true));

    const std::string Folder = Candidate(5) + "\\43";
    MakeFolder(Folder);
    // A folder in the probe's place makes the write fail and must not be removed.
    EXPECT_FALSE(ProbeFile(Folder, 1, false));
    EXPECT_TRUE(IsFolder(Folder));
}

// Probe names are drawn at most 101 times while the drawn name is taken.
TEST_F(DataFolder, ProbeNamesAreDrawnAtMost101Times)
{
    // A seed whose first 101 names differ.
    uint64_t Seed = 0;
    std::vector<std::string> Draws;
    // Repeats the draw order of TryDataPath: one real for the content, then one for each name,
    // where 0.25 gives 2499.75 and so the name 2500. Among 10000 names, 101 draws contain a repeat
    // about four times in ten, so several seeds may be needed.
    do {
        RandomSeed(++Seed);
        RandomReal();  // the probe's content
        Draws.clear();
        for (int I = 0; I < 101; ++I)
            Draws.push_back(std::to_string(static_cast<int>(std::nearbyint(RandomReal() * 9999))));
    } while (std::set<std::string>(Draws.begin(), Draws.end()).size() != Draws.size());

    MakeFolder(Candidate(1));
    // Takes the first 100 names, which leaves the 101st draw as the last permitted one and the
    // first that is free.
    for (size_t I = 0; I < 100; ++I)
        MakeFile(Candidate(1) + "\\" + Draws[I], "");
    // The same seed replays the draws collected above, so the names tried are known in advance.
    RandomSeed(Seed);
    EXPECT_TRUE(TryDataPath(Candidate(1), 1));
    EXPECT_EQ(ExpectStoredProbe(Candidate(1)), Draws[100]);

    Clean();
    MakeFolder(Candidate(1));
    for (const std::string& D : Draws)
        MakeFile(Candidate(1) + "\\" + D, "");
    RandomSeed(Seed);
    // With all 101 names taken the folder is refused, and a refusal must register nothing.
    EXPECT_FALSE(TryDataPath(Candidate(1), 1));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathind"));
    EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, "pathdata"));
}

TEST_F(DataFolder, VirtualStoreMirrorsAnInstallFolderBelowProgramFiles)
{
    const std::string ProgramFiles = ProgramFilesDir();
    // The expected paths drop the first three characters, the drive and its backslash, with
    // substr(3).
    ASSERT_GT(ProgramFiles.size(), 3u);
    const std::string LocalAppData = SpecialFolderPath(28);
    ASSERT_FALSE(LocalAppData.empty());
    const std::string Installed = ProgramFiles + "\\VantoluxTest";
    RemoveTree(Installed);
    MakeFolder(Installed);
    InstallPath = Installed;
    // With C:\Program Files this ends in VirtualStore\Program Files\VantoluxTest\Data.
    const std::string Expected = LocalAppData + "\\VirtualStore\\" + ProgramFiles.substr(3) + "\\VantoluxTest\\Data";

    // With the first two blocked the search reaches candidate 3, the one below the install folder.
    // Candidate(3) still names the fixture's own folder, so the expected path is spelled out.
    Block(1);
    Block(2);
    EXPECT_EQ(GetDataPath(), Installed + "\\Data");
    EXPECT_EQ(VirtualStorePath, Expected);
    NextStart();
    // This start takes the stored choice instead of searching and has to arrive at the same mirror
    // path.
    EXPECT_EQ(GetDataPath(), Installed + "\\Data");
    EXPECT_EQ(VirtualStorePath, Expected);
    // Clean does not know this folder, so the case removes it itself.
    RemoveTree(Installed);

    // A mirror needs index 3 and a program folder directly below Program Files. The second row
    // shows that a lower-case drive letter still matches, and the one with Maker that a deeper
    // folder does not.
    const struct {
        std::string Data;
        int32_t Index;
        bool Mirrored;
    } Cases[] = {
        {ProgramFiles + "\\Vantolux\\Data", 3, true},
        {"c:" + ProgramFiles.substr(2) + "\\Vantolux\\Data", 3, true},
        {ProgramFiles + "\\Vantolux\\Data", 1, false},
        {ProgramFiles + "\\Maker\\Vantolux\\Data", 3, false},
        {Install + "\\Data", 3, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Data);
        // ComputeVirtualStorePath reads the folder from this global and gets just the index as an
        // argument.
        DataPath = C.Data;
        ComputeVirtualStorePath(C.Index);
        EXPECT_EQ(VirtualStorePath, C.Mirrored ? LocalAppData + "\\VirtualStore\\" + C.Data.substr(3) : "");
    }
}

}  // namespace
