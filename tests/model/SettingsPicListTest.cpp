// The settings' picture list and its file in a folder of the temporary folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "model/GlobalSettings.h"
#include "model/PicList.h"
#include "model/RegistryAndFileSettingsSaver.h"
#include "model/Settings.h"
#include "services/Errors.h"
#include "services/FileUtils.h"
#include "services/Globals.h"
#include "services/ProgramKey.h"
#include "services/ShellFolders.h"
#include "services/WinHandles.h"
#include "tests/support/FileTree.h"
#include "tests/support/ErrorOf.h"

namespace {

// True for folders as well as files; the tests ask about both.
bool Exists(const std::string& Name) { return GetFileAttributesA(Name.c_str()) != INVALID_FILE_ATTRIBUTES; }

uint64_t WriteTime(const std::string& Name)
{
    uint64_t T = 0;
    FileWriteTime(Name, T);
    return T;
}

// Time is a FILETIME as one 64-bit number, in units of 100 ns, split here into its halves. A
// failed assertion leaves only this helper, not the test that called it.
void SetWriteTime(const std::string& Name, uint64_t Time)
{
    UniqueFile F(CreateFileA(Name.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(F.Valid()) << Name;
    FILETIME FT;
    FT.dwLowDateTime = static_cast<DWORD>(Time);
    FT.dwHighDateTime = static_cast<DWORD>(Time >> 32);
    ASSERT_TRUE(SetFileTime(F.Get(), nullptr, nullptr, &FT));
}

class SettingsPicList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test runs at the same time apart. What an earlier run left under
        // the same name must go first, as CreateDirectoryA fails on an existing folder.
        Dir = TempDir() + "vantolux-settings-" + std::to_string(GetCurrentProcessId());
        RemoveFileTree(Dir);
        ASSERT_TRUE(CreateDirectoryA(Dir.c_str(), nullptr));
        const LONG R = RegDeleteTreeA(HKEY_CURRENT_USER, ProgramKeyPath);
        ASSERT_TRUE(R == ERROR_SUCCESS || R == ERROR_FILE_NOT_FOUND) << R;
        // InstallPath is shared by the whole program, so it is put back in TearDown.
        SavedInstallPath = InstallPath;
        InstallPath.clear();
    }
    void TearDown() override
    {
        InstallPath = SavedInstallPath;
        RemoveFileTree(Dir);
    }
    // Settings whose saver's data folder is Folder.
    void Create(const std::string& Folder)
    {
        Global = CreateSettings<TGlobalSettings>();
        Global->SetSaver(std::unique_ptr<TAbstractSettingsSaver>(
            new TRegistryAndFileSettingsSaver(HKEY_CURRENT_USER, ProgramKeyPath, Folder)));
        Show = CreateSettings<TSettings>(Global.get());
    }

    std::string Dir;
    std::string SavedInstallPath;
    std::unique_ptr<TGlobalSettings> Global;
    // Declared after Global and so destroyed before it, as it is built on those settings.
    std::unique_ptr<TSettings> Show;
};

}  // namespace

TEST_F(SettingsPicList, WithoutAFileTheDefaultListIsMadeAndSavedIntoANewDataFolder)
{
    const std::string Data = Dir + "\\Vantolux";
    Create(Data);
    Show->CreatePicList({".JPG", ".png"});
    ASSERT_NE(Show->GetPicList(), nullptr);
    const TPicList& L = *Show->GetPicList();
    EXPECT_EQ(Show->PicListFileName, Data + "\\piclist.dat");
    // A list that was made rather than read counts as changed, so it will be saved.
    EXPECT_TRUE(L.Modified);
    EXPECT_TRUE(L.IncludeSubfoldersDefault);
    EXPECT_EQ(L.Extensions, (TStrings{".jpg", ".png"}));
    ASSERT_GE(L.ItemCount(), 1);
    EXPECT_EQ(L.GetItem(0).Path, "Root");
    EXPECT_EQ(ErrorOf([&] { Show->CreatePicList({".jpg"}); }), "already exists");

    // Making the list writes nothing; the save creates the folder along with the file.
    EXPECT_FALSE(Exists(Data));
    Show->SavePicList();
    EXPECT_TRUE(Exists(Show->PicListFileName));

    // The next run reads the file it wrote.
    Create(Data);
    Show->CreatePicList({".jpg"});
    EXPECT_FALSE(Show->GetPicList()->Modified);
    // The list remembers the write time of the file it was read from. SavePicListIfUnchanged
    // depends on this to notice a change by others.
    EXPECT_EQ(Show->GetPicList()->LoadedTime, WriteTime(Data + "\\piclist.dat"));
    EXPECT_NE(Show->GetPicList()->LoadedTime, 0u);
}

TEST_F(SettingsPicList, TheEndOfAShowSavesOnlyAChangedListOverAnUntouchedFile)
{
    Create(Dir);
    Show->CreatePicList({".jpg"});
    Show->SavePicList();
    const std::string File = Show->PicListFileName;

    // Read back: not modified, so nothing is written.
    Create(Dir);
    Show->CreatePicList({".jpg"});
    const uint64_t Loaded = Show->GetPicList()->LoadedTime;
    // One hour earlier: 10000000 units of 100 ns are a second, times 3600.
    const uint64_t Older = Loaded - 10000000ull * 3600;
    SetWriteTime(File, Loaded);
    Show->SavePicListIfUnchanged();
    EXPECT_EQ(WriteTime(File), Loaded);

    // Changed while the file stayed as it was read: written.
    Show->GetPicList()->AddPhoto("C:\\one.jpg");
    Show->GetPicList()->Modified = true;
    // Puts the file's time back to LoadedTime, so that it counts as untouched and a new time
    // afterwards proves the write.
    SetWriteTime(File, Loaded);
    Show->SavePicListIfUnchanged();
    EXPECT_NE(WriteTime(File), Loaded);
    Create(Dir);
    Show->CreatePicList({".jpg"});
    // The photo was added to the root item, which comes first in the running index.
    EXPECT_EQ(Show->GetPicList()->FileName(0), "C:\\one.jpg");

    // Changed, but another process rewrote the file meanwhile: left alone.
    const uint64_t Read = Show->GetPicList()->LoadedTime;
    Show->GetPicList()->AddPhoto("C:\\two.jpg");
    Show->GetPicList()->Modified = true;
    // Even an older time counts as a change by others. A test for a newer file only would
    // overwrite it here.
    SetWriteTime(File, Older);
    Show->SavePicListIfUnchanged();
    EXPECT_EQ(WriteTime(File), Older);
    EXPECT_NE(Read, Older);
}
