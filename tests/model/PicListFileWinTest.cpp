// The picture list against the real file system: "piclist.dat" in a folder of
// the temporary folder, scans and relinking of real files.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

#include "model/NameOrder.h"
#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "services/Errors.h"
#include "services/ShellFolders.h"
#include "services/WinHandles.h"
#include "tests/model/LogCapture.h"
#include "tests/model/PicListBytes.h"
#include "tests/support/FileTree.h"
#include "tests/support/ErrorOf.h"

namespace {

// Creates the file or empties an old one, then writes Bytes; an empty string leaves a file of no
// bytes. A failed ASSERT ends this helper alone, so the test that called it runs on.
void PutFile(const std::string& Name, const std::string& Bytes = "x")
{
    UniqueFile F(CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(F.Valid()) << Name;
    DWORD W = 0;
    if (!Bytes.empty())
        WriteFile(F.Get(), Bytes.data(), static_cast<DWORD>(Bytes.size()), &W, nullptr);
}

// Gives at most the first 65536 bytes, since one read fills a buffer of that size, which is then
// cut to the bytes received. A file that cannot be opened, for whatever reason, gives the text
// "(missing)".
std::string GetFile(const std::string& Name)
{
    UniqueFile F(CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!F)
        return "(missing)";
    std::string B(1 << 16, '\0');
    DWORD N = 0;
    ReadFile(F.Get(), &B[0], static_cast<DWORD>(B.size()), &N, nullptr);
    B.resize(N);
    return B;
}

bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The waits between attempts: recorded, and an action run at the first one.
std::vector<uint32_t> Sleeps;
// Runs when Sleeps grows from empty to one entry, so clearing Sleeps arms it again. Tests use it
// to let go of a file handle in the middle of a save or load.
std::function<void()> AtFirstSleep;
// Takes the place of the real wait and returns at once. The wait is pushed before the size is
// tested, so a size of 1 means that this call is the first.
void FakeSleep(uint32_t Ms)
{
    Sleeps.push_back(Ms);
    if (Sleeps.size() == 1 && AtFirstSleep)
        AtFirstSleep();
}

// SetUp does not clear these, so a test that installs CurrentA and ResetToB sets both folders
// first.
std::string FolderA, FolderB;
std::string CurrentA() { return FolderA; }
std::string ResetToB() { return FolderB; }

// Gives each test an empty folder, with List as the file name in it, and a Sleep that does not
// wait. A test about a change of data folder sets CurrentDataPath and ResetDataPath itself.
class PicListFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = TempDir() + "vantolux-piclist-" + std::to_string(GetCurrentProcessId());
        // A run that ended without TearDown may have left a folder of this name, and
        // CreateDirectoryA fails on a folder that exists.
        RemoveFileTree(Dir);
        ASSERT_TRUE(CreateDirectoryA(Dir.c_str(), nullptr));
        List = Dir + "\\piclist.dat";
        Sleeps.clear();
        AtFirstSleep = nullptr;
        // Back to the defaults first, then the wait is replaced: with real waits a single load
        // could pause for 500 + 2500 ms.
        PicListFileServices = TPicListFileServices{};
        PicListFileServices.Sleep = FakeSleep;
    }
    void TearDown() override
    {
        // The services are global and outlive the fixture, so fakes left here would serve later
        // tests of the process too.
        PicListFileServices = TPicListFileServices{};
        // The action holds references to locals of the test body, which are gone by now.
        AtFirstSleep = nullptr;
        RemoveFileTree(Dir);
    }
    std::string MakeDir(const std::string& Name)
    {
        const std::string P = Dir + "\\" + Name;
        CreateDirectoryA(P.c_str(), nullptr);
        return P;
    }
    // The values are, in order, AutoRefresh, IncludeSubdirectories, TreeItem, the files, the path
    // and the filtered names.
    static void Fill(TPicList& L)
    {
        L.AddItem({false, true, 0, {"C:\\s\\one.jpg"}, "Root", {}});
        L.AddItem({true, false, 0, {"C:\\f\\a.jpg", "C:\\f\\b.jpg"}, "C:\\nowhere", {"C:\\f\\small.jpg"}});
    }
    std::string Dir, List;
};

TEST_F(PicListFiles, SaveThenLoadGivesTheSameList)
{
    TPicList Saved;
    Fill(Saved);
    Saved.GetItemPtr(1)->AutoRefresh = false;  // not rescanned when loaded
    TLogCapture Log;
    std::string Name = List;
    Saved.SaveToFile(Name);
    EXPECT_EQ(Name, List);
    // The bytes go to the ".tmp" file first and that file then replaces the list, so it must be
    // gone after a good save.
    EXPECT_FALSE(Exists(List + ".tmp"));
    ASSERT_GE(Log.IndexOf("SaveToFile"), 0);
    EXPECT_GT(Log.IndexOf("SaveToFile End"), Log.IndexOf("SaveToFile"));

    TMemorySink Bytes;
    WritePicListStream(Saved, Bytes);
    EXPECT_EQ(GetFile(List), Bytes.Bytes);

    TPicList L;
    EXPECT_EQ(L.Load(Dir, ""), List);
    EXPECT_FALSE(L.Modified);
    ASSERT_EQ(L.ItemCount(), 2);
    EXPECT_EQ(L.GetItem(1).Files, Saved.GetItem(1).Files);
    EXPECT_EQ(L.GetItem(1).Filtered, Saved.GetItem(1).Filtered);
    EXPECT_FALSE(L.GetItem(1).IncludeSubdirectories);
    uint64_t T = 0;
    FileWriteTime(List, T);
    EXPECT_EQ(L.LoadedTime, T);
    // Without this, a failed FileWriteTime and a LoadedTime that was not set could both be 0 and
    // agree.
    EXPECT_NE(T, 0u);
}

// The file is read through a buffer: records and blocks smaller and larger
// than it, whole or cut anywhere, read as the same bytes do in memory.
TEST_F(PicListFiles, AFileReadsAsItsBytesDoWholeOrCut)
{
    TPicList Saved;
    Saved.AddItem({false, true, 0, {"C:\\s\\one.jpg"}, "Root", {}});
    for (int F = 0; F < 3; ++F) {
        TFolderItem It;
        It.Path = "C:\\f" + std::to_string(F);
        // A name takes 42 to 45 bytes with its zero, so 9000 of them come to 403,890 bytes,
        // against 1,710 for the 40 names of the other two folders.
        const int Names = F == 1 ? 9000 : 40;  // the middle block is larger than the buffer
        for (int I = 0; I < Names; ++I)
            It.Files.push_back(It.Path + "\\" + std::string(30, 'n') + std::to_string(I) + ".jpg");
        It.Filtered = {It.Path + "\\hidden.jpg"};
        Saved.AddItem(It);
    }
    TMemorySink Bytes;
    ASSERT_TRUE(WritePicListStream(Saved, Bytes));
    const std::string& All = Bytes.Bytes;
    // Keeps the fixed cuts below inside the file: substr with a larger count would give the whole
    // file and test nothing new.
    ASSERT_GT(All.size(), 300000u);
    // 7 leaves one byte of the first record's length after the 6-byte head, 100 falls among the
    // names of the first folder, and 4000 to 262150 fall in the block of the middle one. Size - 1
    // takes the zero of the last filtered name, and size - 2000 still lies in the middle block.
    const size_t Cuts[] = {All.size(), All.size() - 1, 7, 100, 4000, 200000, 262144, 262150, All.size() - 2000};
    for (size_t Cut : Cuts) {
        const std::string Part = All.substr(0, Cut);
        PutFile(List, Part);
        TPicList FromFile, FromMemory;
        std::string Name = List;
        ASSERT_TRUE(FromFile.LoadFromFile(Name)) << Cut;
        TMemorySource Src(Part);
        ReadPicListStream(Src, FromMemory);
        ASSERT_EQ(FromFile.ItemCount(), FromMemory.ItemCount()) << Cut;
        // Guards against both readers stopping early in the same way, which the comparison alone
        // would pass.
        if (Cut == All.size()) {
            EXPECT_EQ(FromFile.ItemCount(), 4);
        }
        for (int32_t I = 0; I < FromFile.ItemCount(); ++I) {
            EXPECT_EQ(FromFile.GetItem(I).Path, FromMemory.GetItem(I).Path) << Cut;
            EXPECT_EQ(FromFile.GetItem(I).Files, FromMemory.GetItem(I).Files) << Cut;
            EXPECT_EQ(FromFile.GetItem(I).Filtered, FromMemory.GetItem(I).Filtered) << Cut;
        }
    }
}

TEST_F(PicListFiles, SignatureAndVersionOnlyLoadAsRoot)
{
    // The head is valid but no record follows, so Load supplies the Root item. Unlike the default
    // list for a missing file, this one does not count as modified.
    PutFile(List, FileHead(PicListVersion));
    TPicList L;
    L.Load(Dir, "");
    ASSERT_EQ(L.ItemCount(), 1);
    EXPECT_EQ(L.GetItem(0).Path, "Root");
    EXPECT_FALSE(L.Modified);
}

TEST_F(PicListFiles, AutoRefreshFoldersAreScannedAgainWhenLoaded)
{
    const std::string F = MakeDir("auto");
    PutFile(F + "\\new.jpg");
    PutFile(F + "\\other.png");
    TPicList Saved;
    Saved.AddFolderItem("Root");
    // The same folder twice, with names that are not on the disk. The items differ in AutoRefresh
    // alone, so a difference after loading comes from that flag.
    Saved.AddItem({true, false, 0, {F + "\\gone.jpg"}, F, {F + "\\filtered.jpg"}});
    Saved.AddItem({false, false, 0, {F + "\\gone.jpg"}, F, {F + "\\filtered.jpg"}});
    std::string Name = List;
    Saved.SaveToFile(Name);

    TPicList L;
    L.SetOptions(true, {".jpg", ".png"});
    L.Load(Dir, "");
    EXPECT_EQ(L.GetItem(1).Files, (TNameList{F + "\\new.jpg", F + "\\other.png"}));
    EXPECT_TRUE(L.GetItem(1).Filtered.empty());
    EXPECT_EQ(L.GetItem(2).Files, TNameList{F + "\\gone.jpg"});
    EXPECT_EQ(L.GetItem(2).Filtered, TNameList{F + "\\filtered.jpg"});
}

// A save that cannot finish leaves the previous file as it was.
TEST_F(PicListFiles, AFailedSaveKeepsThePreviousFile)
{
    PutFile(List, "previous list");
    ASSERT_TRUE(CreateDirectoryA((List + ".tmp").c_str(), nullptr));  // the temporary file cannot be made
    TPicList L;
    Fill(L);
    TLogCapture Log;
    std::string Name = List;
    // The message gives the name of the list, not that of the temporary file. 5 is
    // ERROR_ACCESS_DENIED, which CreateFileA gives when the name to be written belongs to a
    // folder.
    EXPECT_EQ(ErrorOf([&] { L.SaveToFile(Name); }), "Unable to write file \"" + List + "\", Error = 5");
    EXPECT_EQ(GetFile(List), "previous list");
    EXPECT_EQ(Sleeps, std::vector<uint32_t>{1000});
    EXPECT_TRUE(Log.Has("SaveToFile error 5"));
    EXPECT_TRUE(Log.Has("SaveToFile error2 5"));
    EXPECT_FALSE(Log.Has("SaveToFile End"));
}

// The replace fails while another process reads the file; the next attempt
// after the wait succeeds.
TEST_F(PicListFiles, SaveRetriesTheReplaceWhileTheFileIsRead)
{
    PutFile(List, "previous list");
    // Shares reading but not deletion, so the temporary file can be written while replacing the
    // list is refused.
    UniqueFile Reader(CreateFileA(List.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Reader.Valid());
    AtFirstSleep = [&] { Reader.Reset(); };
    TPicList L;
    Fill(L);
    TLogCapture Log;
    std::string Name = List;
    L.SaveToFile(Name);
    EXPECT_EQ(Sleeps, std::vector<uint32_t>{1000});
    ASSERT_GE(Log.Lines().size(), 3u);
    EXPECT_EQ(Log.Lines()[1].rfind("SaveToFile error ", 0), 0u) << Log.Lines()[1];
    EXPECT_EQ(Log.Lines().back(), "SaveToFile End");
    TMemorySink Bytes;
    WritePicListStream(L, Bytes);
    EXPECT_EQ(GetFile(List), Bytes.Bytes);
    EXPECT_FALSE(Exists(List + ".tmp"));
}

TEST_F(PicListFiles, SaveMovesToANewDataFolderAfterTwoFailures)
{
    FolderA = MakeDir("a");
    FolderB = MakeDir("b");
    PicListFileServices.CurrentDataPath = CurrentA;
    PicListFileServices.ResetDataPath = ResetToB;
    // A folder in the place of the temporary file makes both attempts in FolderA fail, after which
    // ResetDataPath gives FolderB.
    ASSERT_TRUE(CreateDirectoryA((FolderA + "\\piclist.dat.tmp").c_str(), nullptr));
    TPicList L;
    Fill(L);
    std::string Name = FolderA + "\\piclist.dat";
    L.SaveToFile(Name);
    // SaveToFile writes the new name back into its argument, so the caller goes on with the file
    // that was really written.
    EXPECT_EQ(Name, FolderB + "\\piclist.dat");
    EXPECT_TRUE(Exists(Name));
    EXPECT_FALSE(Exists(FolderA + "\\piclist.dat"));

    // A file of another folder is not moved.
    const std::string Other = MakeDir("c") + "\\piclist.dat";
    // The save fails here in the same way, but folder "c" is not the one CurrentA gives, so the
    // error is thrown and the name is left alone.
    ASSERT_TRUE(CreateDirectoryA((Other + ".tmp").c_str(), nullptr));
    std::string OtherName = Other;
    EXPECT_THROW(L.SaveToFile(OtherName), Exception);
    EXPECT_EQ(OtherName, Other);
}

TEST_F(PicListFiles, LoadWaitsForAFileHeldOpen)
{
    TPicList Saved;
    Fill(Saved);
    std::string Name = List;
    Saved.SaveToFile(Name);
    // A share mode of 0 refuses another open with error 32, ERROR_SHARING_VIOLATION, until this
    // handle is closed.
    UniqueFile Holder(CreateFileA(List.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Holder.Valid());
    AtFirstSleep = [&] { Holder.Reset(); };
    TLogCapture Log;
    TPicList L;
    EXPECT_TRUE(L.LoadFromFile(Name));
    EXPECT_EQ(L.ItemCount(), 2);
    EXPECT_EQ(Sleeps, std::vector<uint32_t>{500});
    EXPECT_TRUE(Log.Has("LoadFromFile error 32"));
}

TEST_F(PicListFiles, LoadGivesUpOnAFileHeldOpenThroughout)
{
    PutFile(List, FileHead(PicListVersion));
    UniqueFile Holder(CreateFileA(List.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Holder.Valid());
    TLogCapture Log;
    TPicList L;
    std::string Name = List;
    EXPECT_EQ(ErrorOf([&] { L.LoadFromFile(Name); }), "Unable to open file \"" + List + "\", Error = 32");
    EXPECT_EQ(Sleeps, (std::vector<uint32_t>{500, 2500}));
    EXPECT_TRUE(Log.Has("LoadFromFile error 32"));
    EXPECT_TRUE(Log.Has("LoadFromFile error2 32"));
}

TEST_F(PicListFiles, LoadTurnsToANewDataFolder)
{
    FolderA = MakeDir("a");
    FolderB = MakeDir("b");
    PicListFileServices.CurrentDataPath = CurrentA;
    PicListFileServices.ResetDataPath = ResetToB;
    const std::string InA = FolderA + "\\piclist.dat";
    PutFile(InA, FileHead(PicListVersion));
    UniqueFile Holder(CreateFileA(InA.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Holder.Valid());

    // No list in the new folder: the default list, and the new file name.
    TPicList L;
    // The result is the name in FolderB although no file is there yet, and Modified marks the
    // default list as not saved.
    EXPECT_EQ(L.Load(FolderA, ""), FolderB + "\\piclist.dat");
    EXPECT_TRUE(L.Modified);
    EXPECT_EQ(L.GetItem(0).Path, "Root");

    // A list there is read.
    TPicList InB;
    InB.AddItem({false, true, 0, {"C:\\b.jpg"}, "Root", {}});
    std::string NameB = FolderB + "\\piclist.dat";
    InB.SaveToFile(NameB);
    Sleeps.clear();
    std::string Name = InA;
    EXPECT_TRUE(L.LoadFromFile(Name));
    EXPECT_EQ(Name, NameB);
    EXPECT_EQ(L.FileName(0), "C:\\b.jpg");
}

TEST_F(PicListFiles, AMissingFileGivesTheDefaultList)
{
    const std::string Install = MakeDir("inst");
    const std::string Photos = MakeDir("inst\\Photos");
    PutFile(Photos + "\\p.jpg");
    TLogCapture Log;
    TPicList L;
    L.SetOptions(true, {".jpg"});
    EXPECT_EQ(L.Load(Dir, Install), List);
    EXPECT_TRUE(Log.Has("file not exists"));
    EXPECT_TRUE(L.Modified);
    ASSERT_GE(L.ItemCount(), 2);
    EXPECT_EQ(L.GetItem(0).Path, "Root");
    EXPECT_EQ(L.GetItem(1).Path, Photos);
    EXPECT_EQ(L.GetItem(1).Files, TNameList{Photos + "\\p.jpg"});
    const std::string Pictures = MyPicturesFolder();
    if (!Pictures.empty() && Exists(Pictures)) {
        ASSERT_EQ(L.ItemCount(), 3);
        EXPECT_EQ(L.GetItem(2).Path, Pictures);
    } else {
        EXPECT_EQ(L.ItemCount(), 2);
    }
}

// Without an install folder there is no "\Photos" of the current drive.
TEST_F(PicListFiles, AnEmptyInstallFolderAddsNoPhotosFolder)
{
    char Saved[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, Saved);
    // "\Photos" means the root of the current drive, so the current folder is moved to the drive
    // where the test makes such a folder.
    ASSERT_TRUE(SetCurrentDirectoryA(Dir.c_str()));
    const std::string DrivePhotos = Dir.substr(0, 2) + "\\Photos";
    // False if the folder was there already; it is then not removed at the end.
    const bool Made = CreateDirectoryA(DrivePhotos.c_str(), nullptr) != 0;
    PutFile(DrivePhotos + "\\root.jpg");
    TPicList L;
    L.SetOptions(true, {".jpg"});
    L.Load(Dir, "");
    for (int32_t I = 0; I < L.ItemCount(); ++I)
        EXPECT_NE(L.GetItem(I).Path, "\\Photos");
    DeleteFileA((DrivePhotos + "\\root.jpg").c_str());
    if (Made)
        RemoveDirectoryA(DrivePhotos.c_str());
    // The current folder belongs to the whole process, and Windows does not remove a folder while
    // it is current, so TearDown could not delete Dir without this.
    SetCurrentDirectoryA(Saved);
}

TEST_F(PicListFiles, AddFolderScansSortsAndKeepsOnePicturePerName)
{
    const std::string F = MakeDir("scan");
    MakeDir("scan\\sub");
    for (const char* N : {"a.png", "a.jpg", "a.bmp", "b.png", "b.tif", "Cc.jpg", "d.txt", "sub\\e.jpg"})
        PutFile(F + "\\" + N);
    const std::string G = MakeDir("scan2");
    for (const char* N : {"a.bmp", "a.jpeg", "a.jpg"})
        PutFile(G + "\\" + N);
    const TStrings Exts = {".jpg", ".jpeg", ".png", ".bmp", ".tif"};

    TPicList L;
    L.SetOptions(true, Exts);
    L.AddFolderItem("Root");
    // The closing backslash is dropped from the stored path. The missing folder and the empty path
    // below add no item, which leaves three.
    L.AddFolder(F + "\\");
    L.AddFolder(G);
    L.AddFolder(Dir + "\\missing");
    L.AddFolder("");
    ASSERT_EQ(L.ItemCount(), 3);
    EXPECT_EQ(L.GetItem(1).Path, F);
    EXPECT_TRUE(L.GetItem(1).IncludeSubdirectories);
    // Of the files named a, a.jpg is kept although a.bmp sorts before it, so name order alone does
    // not choose. Cc after b shows that case is ignored.
    EXPECT_EQ(L.GetItem(1).Files,
              (TNameList{F + "\\a.jpg", F + "\\b.png", F + "\\Cc.jpg", F + "\\sub\\e.jpg"}));
    // a.jpeg is kept although ".jpg" comes first in Exts, so the order of that list does not
    // decide either.
    EXPECT_EQ(L.GetItem(2).Files, TNameList{G + "\\a.jpeg"});

    TPicList Flat;
    Flat.SetOptions(false, Exts);
    Flat.AddFolder(F);
    EXPECT_TRUE(Flat.GetItem(0).IncludeSubdirectories);  // the item's own flag stays set
    EXPECT_EQ(Flat.GetItem(0).Files, (TNameList{F + "\\a.jpg", F + "\\b.png", F + "\\Cc.jpg"}));

    // A rescan follows the item's flag and drops the filtered names.
    Flat.AddFiltered(0, F + "\\a.jpg");
    Flat.GetItemPtr(0)->IncludeSubdirectories = false;
    PutFile(F + "\\f.jpg");
    Flat.RescanItem(0);
    // a.jpg is listed again although it had been added to the filtered names, and f.jpg shows that
    // the folder was read anew.
    EXPECT_EQ(Flat.GetItem(0).Files, (TNameList{F + "\\a.jpg", F + "\\b.png", F + "\\Cc.jpg", F + "\\f.jpg"}));
    EXPECT_TRUE(Flat.GetItem(0).Filtered.empty());
}

TEST_F(PicListFiles, RelinkFindsThePictureUnderAnotherExtension)
{
    const std::string F = MakeDir("moved");
    // x.tar.jpg and xy.jpg begin like x.jpg but have other base names, so they must not be taken
    // for it. x.png and x.tif both qualify, and x.png is chosen.
    for (const char* N : {"x.png", "x.tif", "x.tar.jpg", "xy.jpg", "y.jpg"})
        PutFile(F + "\\" + N);
    TPicList L;
    L.SetOptions(true, {".jpg", ".png", ".tif"});
    L.AddItem({false, true, 0, {F + "\\first.jpg"}, "Root", {}});
    L.AddItem({false, true, 0, {F + "\\w.jpg", F + "\\x.jpg", F + "\\z.jpg"}, F, {}});
    L.Modified = false;
    // Indexes run on through the files of both items: first.jpg is 0, w.jpg 1, x.jpg 2 and z.jpg
    // 3, so 4 is one past the end.
    EXPECT_TRUE(L.RelinkMissing(2));
    EXPECT_EQ(L.FileName(2), F + "\\x.png");
    EXPECT_EQ(L.Count(), 4);
    EXPECT_TRUE(L.Modified);

    L.Modified = false;
    EXPECT_FALSE(L.RelinkMissing(3));  // no z.* at all
    EXPECT_FALSE(L.RelinkMissing(4));
    EXPECT_EQ(L.FileName(3), F + "\\z.jpg");
    EXPECT_FALSE(L.Modified);
}

// Names read on other threads stay whole while a render thread relinks.
TEST_F(PicListFiles, RelinkRunsAlongsideReaders)
{
    const std::string F = MakeDir("race");
    PutFile(F + "\\r.png");
    TPicList L;
    L.SetOptions(true, {".jpg", ".png"});
    TNameList Files;
    for (int I = 0; I < 50; ++I)
        Files.push_back(F + "\\q" + std::to_string(10 + I) + ".jpg");
    Files.push_back(F + "\\r.jpg");
    L.AddItem({false, true, 0, Files, F, {}});
    std::atomic<bool> Stop{false};
    std::atomic<int> Bad{0};
    std::thread Reader([&] {
        while (!Stop)
            for (int32_t I = 0; I < L.Count(); ++I) {
                const std::string N = L.FileName(I);
                // The two r names are shorter than the q names, so they are compared as a whole;
                // other text of another length counts as a torn name.
                if (N.size() != Files[0].size() && N != F + "\\r.jpg" && N != F + "\\r.png")
                    ++Bad;
            }
    });
    // The file changes its extension every round, and the entry follows it.
    for (int Round = 0; Round < 20; ++Round) {
        // In round 0 the disk has r.png and the entry says r.jpg, so the relink gives r.png. The
        // file is then renamed to r.jpg, which makes the entry wrong again for round 1.
        const bool Png = Round % 2 == 0;
        EXPECT_TRUE(L.RelinkMissing(50));
        EXPECT_EQ(L.FileName(50), F + (Png ? "\\r.png" : "\\r.jpg"));
        const std::string From = F + (Png ? "\\r.png" : "\\r.jpg"), To = F + (Png ? "\\r.jpg" : "\\r.png");
        // Leaves the loop and not the test: returning before the join would destroy a joinable
        // std::thread, which ends the process.
        if (!MoveFileA(From.c_str(), To.c_str())) {
            ADD_FAILURE() << "cannot rename " << From;
            break;
        }
    }
    Stop = true;
    Reader.join();
    EXPECT_EQ(Bad, 0);
}

TEST(NameOrderWin, SortKeysGiveTheOrderOfCompareString)
{
    TNameList Names = {"b.jpg", "B.jpg", "a-b.jpg", "ab.jpg", "a b.jpg", "a_b.jpg", "a'b.jpg", "\xE9t\xE9.jpg",
                      "ete.jpg", "Zebra.jpg", "10.jpg", "9.jpg", "~x.jpg", "[x].jpg", "\xC4pfel.jpg", "apfel.jpg",
                      // long keys, some longer than the first guess at their size
                      std::string(300, 'a') + ".jpg", std::string(300, 'A') + "b.jpg", std::string(300, '\xE6') + ".jpg",
                      std::string(299, '\xE6') + "\xC6.jpg", std::string(1000, '\xC4') + "x.jpg"};
    TNameList Sorted = Names;
    SortNames(Sorted);
    for (size_t I = 0; I + 1 < Sorted.size(); ++I)
        EXPECT_LE(CompareNames(Sorted[I], Sorted[I + 1]), 0) << Sorted[I] << " / " << Sorted[I + 1];
    EXPECT_EQ(CompareNames("ABC.JPG", "abc.jpg"), 0);
    // 0xC4 and 0xE4 are the two cases of one letter in Windows-1252, so the expected result rests
    // on an ANSI code page that agrees with it.
    EXPECT_EQ(LowerName("\xC4PFEL.JPG"), "\xE4pfel.jpg");
}

// Names of ASCII only are lowered without the system; the result is the system's.
TEST(NameOrderWin, LowerNameIsWhatCharLowerBuffGives)
{
    std::string Ascii;
    for (int C = 1; C < 0x80; ++C)
        Ascii += static_cast<char>(C);
    // The literal is split after \xC9 because a hex escape takes in the hex digits that follow it,
    // and B is one.
    for (const std::string& N : {Ascii, Ascii + "\xC4\xD6", std::string("A\xC9" "B"), std::string()}) {
        std::string System = N;
        if (!System.empty())
            CharLowerBuffA(&System[0], static_cast<DWORD>(System.size()));
        EXPECT_EQ(LowerName(N), System) << N;
    }
}

}  // namespace
