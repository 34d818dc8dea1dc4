// The wallpaper under Wine: the file in the data folder, the style values and
// the system's wallpaper setting, the failures that leave all of them alone,
// and the composition of the screens' last frames.
#include "shell/Wallpaper.h"

#include "shell/WallpaperBmp.h"
#include "tests/model/LogCapture.h"
#include "tests/services/NoticeSupport.h"
#include "tests/services/ProgramStateSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "services/DataPath.h"
#include "services/WinHandles.h"
#include "services/ShellFolders.h"
#include "services/ThreadState.h"
#include "services/Watchdog.h"

namespace {

const char* const DesktopKey = "Control Panel\\Desktop";

std::unique_ptr<TBitmap> PatternBitmap(int32_t W, int32_t H, uint32_t Seed)
{
    std::unique_ptr<TBitmap> B = TBitmap::Create(W, H);
    for (int32_t Y = 0; Y < H; ++Y)
        for (int32_t X = 0; X < W; ++X)
            B->Row(Y)[X] = (Seed + static_cast<uint32_t>(X * 0x010203 + Y * 0x030501)) & 0xFFFFFF;
    return B;
}

std::string BmpBytes(const TBitmap& B)
{
    std::string Bytes;
    WriteBmp(B.Bits, B.Width, B.Height, [&](const uint8_t* Data, uint32_t Size) {
        Bytes.append(reinterpret_cast<const char*>(Data), Size);
        return true;
    });
    return Bytes;
}

// The whole file; fails the test when it cannot be read.
std::string WholeFile(const std::string& Name)
{
    UniqueFile File(
        CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(File) << "cannot open " << Name;
    std::string Bytes;
    char Buf[4096];
    DWORD Read = 0;
    while (File && ReadFile(File.Get(), Buf, sizeof(Buf), &Read, nullptr) && Read > 0)
        Bytes.append(Buf, Read);
    return Bytes;
}

std::string SystemWallpaperName()
{
    char Name[MAX_PATH] = {};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, Name, 0));
    return Name;
}

std::string DesktopText(const char* Name)
{
    char Text[64] = {};
    DWORD Size = sizeof(Text);
    if (RegGetValueA(HKEY_CURRENT_USER, DesktopKey, Name, RRF_RT_REG_SZ, nullptr, Text, &Size) != ERROR_SUCCESS)
        return "(missing)";
    return Text;
}

void SetDesktopText(const char* Name, const char* Text)
{
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, DesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &K, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(K, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text), static_cast<DWORD>(lstrlenA(Text) + 1));
    RegCloseKey(K);
}

// A data folder of the test's own, the first data-folder candidate (where a
// fresh search lands) emptied, the style values and the wallpaper set to
// something else, and sleeps recorded instead of slept.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override
    {
        Temp = TempDir();
        ASSERT_FALSE(Temp.empty());
        Folder = Temp + "vantolux-wallpaper";
        Mirror = Temp + "vantolux-virtualstore";
        FirstCandidate = AppDataFolder() + "\\Vantolux";
        Clean();
        MakeFolder(Folder);
        ForgetDataPathForTests();
        DataPath = Folder;
        SetDesktopText("WallpaperStyle", "2");
        SetDesktopText("TileWallpaper", "0");
        Before = Folder + "\\before.bmp";
        const std::unique_ptr<TBitmap> Old = PatternBitmap(2, 2, 0x404040);
        MakeFile(Before, BmpBytes(*Old));
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, &Before[0], SPIF_UPDATEINIFILE));
        ASSERT_EQ(SystemWallpaperName(), Before);
        System = SystemWallpaper();
        System.Sleep = [this](uint32_t Ms) { Sleeps.push_back(Ms); };
    }
    void TearDown() override
    {
        char None[] = "";
        SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, None, SPIF_UPDATEINIFILE);
        Clean();
        ForgetDataPathForTests();
    }
    void Clean()
    {
        DeleteProgramKey(HKEY_CURRENT_USER);
        RemoveTree(Folder);
        RemoveTree(Mirror);
        RemoveTree(FirstCandidate);
    }
    // The folder holds exactly these names.
    void ExpectEntries(const std::string& In, const std::vector<std::string>& Names)
    {
        EXPECT_EQ(FolderEntries(In), Names) << In;
    }
    void ExpectNothingChanged()
    {
        EXPECT_EQ(SystemWallpaperName(), Before);
        EXPECT_EQ(DesktopText("WallpaperStyle"), "2");
        EXPECT_EQ(DesktopText("TileWallpaper"), "0");
    }

    std::string Temp, Folder, Mirror, FirstCandidate, Before;
    TWallpaperSystem System;
    std::vector<uint32_t> Sleeps;
    TLogCapture Log;
};

TEST_F(Wallpaper, WritesTheFileAndSetsIt)
{
    // An older, longer file is replaced whole.
    MakeFile(Folder + "\\Vantolux.bmp", std::string(5000, 'x'));
    const std::unique_ptr<TBitmap> B = PatternBitmap(3, 25, 0x102030);
    SetWallpaper(*B, System);
    const std::string Path = Folder + "\\Vantolux.bmp";
    const std::string Bytes = WholeFile(Path);
    EXPECT_EQ(Bytes.size(), 54u + 12u * 25u);
    EXPECT_EQ(Bytes, BmpBytes(*B));
    EXPECT_EQ(DesktopText("WallpaperStyle"), "0");
    EXPECT_EQ(DesktopText("TileWallpaper"), "1");
    EXPECT_EQ(SystemWallpaperName(), Path);
    EXPECT_TRUE(Sleeps.empty());
    ExpectEntries(Folder, {"Vantolux.bmp", "before.bmp"});
    EXPECT_TRUE(Log.Lines().empty());
}

// A data folder below Program Files: the system is handed the copy Windows
// keeps in the VirtualStore, when there is one.
TEST_F(Wallpaper, VirtualStoreCopyIsHanded)
{
    const std::unique_ptr<TBitmap> B = PatternBitmap(4, 4, 0x112233);
    MakeFolder(Mirror);
    VirtualStorePath = Mirror;
    SetWallpaper(*B, System);
    EXPECT_EQ(SystemWallpaperName(), Folder + "\\Vantolux.bmp");
    MakeFile(Mirror + "\\Vantolux.bmp", BmpBytes(*B));
    SetWallpaper(*B, System);
    EXPECT_EQ(SystemWallpaperName(), Mirror + "\\Vantolux.bmp");
    EXPECT_EQ(WholeFile(Folder + "\\Vantolux.bmp"), BmpBytes(*B));
}

// The file's place is taken by a folder: one retry after a second, then the
// file goes to the folder a fresh search finds, and that file is the wallpaper.
TEST_F(Wallpaper, BlockedFileGoesToAFreshDataFolder)
{
    MakeFolder(Folder + "\\Vantolux.bmp");
    const std::unique_ptr<TBitmap> B = PatternBitmap(5, 3, 0x0A0B0C);
    SetWallpaper(*B, System);
    EXPECT_EQ(Sleeps, std::vector<uint32_t>{1000});
    const std::string Moved = FirstCandidate + "\\Vantolux.bmp";
    EXPECT_EQ(WholeFile(Moved), BmpBytes(*B));
    EXPECT_EQ(SystemWallpaperName(), Moved);
    EXPECT_EQ(DesktopText("TileWallpaper"), "1");
    EXPECT_TRUE(IsFolder(Folder + "\\Vantolux.bmp"));
    ExpectEntries(Folder, {"Vantolux.bmp", "before.bmp"});
    EXPECT_EQ(Log.IndexOf("failed to write wallpaper to " + Moved), -1);
}

// Every attempt fails while another program holds the file open: logged, no
// exception, the old file whole, no temporary file left, and neither the style
// values nor the system's wallpaper touched.
TEST_F(Wallpaper, FailureIsLoggedAndChangesNothing)
{
    DataPath = FirstCandidate;
    MakeFolder(FirstCandidate);
    const std::string Path = FirstCandidate + "\\Vantolux.bmp";
    const std::string Old(777, 'o');
    MakeFile(Path, Old);
    const std::unique_ptr<TBitmap> B = PatternBitmap(6, 6, 0x010101);
    {
        // Other writers are allowed, deleting is not: a file rewritten in place
        // would be cut short here, one put in place whole cannot be.
        UniqueFile Held(CreateFileA(Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(Held);
        EXPECT_NO_THROW(SetWallpaper(*B, System));
    }
    EXPECT_EQ(Sleeps, std::vector<uint32_t>{1000});
    EXPECT_TRUE(Log.Has("failed to write wallpaper to " + Path));
    EXPECT_EQ(WholeFile(Path), Old);
    for (const std::string& Name : FolderEntries(FirstCandidate))
        EXPECT_EQ(Name.find(".tmp"), std::string::npos) << Name;
    ExpectNothingChanged();
}

// No usable data folder at all: nothing is written anywhere (not into the root
// of the drive) and the wallpaper stays.
TEST_F(Wallpaper, NoDataFolderSkipsTheWallpaper)
{
    const std::string Candidates[] = {AppDataFolder() + "\\Vantolux", AppDataFolder() + "\\Vantolux_Data",
                                      SpecialFolderPath(5) + "\\Vantolux_Data", Temp + "Vantolux_Data"};
    for (const std::string& C : Candidates) {
        RemoveTree(C);
        MakeFile(C, "x");  // a file where the folder would be
    }
    ForgetDataPathForTests();
    const RecordedNotices Notices;
    const std::unique_ptr<TBitmap> B = PatternBitmap(2, 2, 0);
    SetWallpaper(*B, System);
    for (const std::string& C : Candidates)
        DeleteFileA(C.c_str());
    EXPECT_TRUE(Log.Has("wallpaper: no data folder, wallpaper not set"));
    EXPECT_FALSE(IsFile("\\Vantolux.bmp"));
    EXPECT_FALSE(IsFile("\\Vantolux.bmp.tmp"));
    EXPECT_TRUE(Sleeps.empty());
    ExpectNothingChanged();
}

// The system refusing the wallpaper is logged; the slow-operation mark of the
// watchdog is set around the system call and cleared afterwards either way.
TEST_F(Wallpaper, SystemCallIsASlowOperation)
{
    InitThreadState(0);
    for (const bool Accepts : {true, false}) {
        SCOPED_TRACE(Accepts);
        std::vector<std::string> Handed;
        bool MarkedDuring = false;
        System.SetDeskWallpaper = [&](const std::string& Name, DWORD& Error) {
            Handed.push_back(Name);
            MarkedDuring = WatchState.Slots[0].SlowWait;
            Error = 1234;
            return Accepts;
        };
        const std::unique_ptr<TBitmap> B = PatternBitmap(2, 1, 0);
        SetWallpaper(*B, System);
        EXPECT_EQ(Handed, std::vector<std::string>{Folder + "\\Vantolux.bmp"});
        EXPECT_TRUE(MarkedDuring);
        EXPECT_FALSE(WatchState.Slots[0].SlowWait);
        EXPECT_EQ(Log.Has("Failed to set Wallpaper, error 1234, " + Folder + "\\Vantolux.bmp"), !Accepts);
    }
    InitThreadState(-1);
}

// Each write is checked: a handle that refuses writes fails the file.
TEST(WallpaperFile, RefusedWriteIsReported)
{
    const std::string Name = TempDir() + "vantolux-readonly.bmp";
    MakeFile(Name, "");
    const std::unique_ptr<TBitmap> B = PatternBitmap(2, 2, 0);
    {
        UniqueFile ReadOnly(CreateFileA(Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(ReadOnly);
        EXPECT_FALSE(WriteBmpFile(*B, ReadOnly.Get()));
    }
    {
        UniqueFile Writable(CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(Writable);
        EXPECT_TRUE(WriteBmpFile(*B, Writable.Get()));
    }
    EXPECT_EQ(WholeFile(Name), BmpBytes(*B));
    DeleteFileA(Name.c_str());
}

uint32_t PixelAt(const TBitmap& B, int32_t X, int32_t Y) { return B.Row(Y)[X]; }

// Two screens with a gap between them and a screen without a frame: each
// frame's top-left part at its screen's place, everything else black.
TEST(ComposeWallpaper, FramesAtTheirScreens)
{
    const std::unique_ptr<TBitmap> Left = PatternBitmap(40, 30, 0x100000);
    const std::unique_ptr<TBitmap> Right = PatternBitmap(60, 50, 0x200000);  // larger than its screen
    // The virtual screen from (-40, -10), 130 x 50; the right screen 30 x 40 at (50, 0).
    const std::vector<TWallpaperFrame> Frames = {
        {Left.get(), -40, -10, 40, 30},
        {nullptr, 0, 0, 30, 30},
        {Right.get(), 50, 0, 30, 40},
    };
    TLogCapture Log;
    const std::unique_ptr<TBitmap> W = ComposeWallpaper(Frames, -40, -10, 130, 50);
    ASSERT_EQ(W->Width, 130);
    ASSERT_EQ(W->Height, 50);
    EXPECT_TRUE(Log.Has("nowallpaper: no last frame for the screen at 0,0"));
    for (int32_t Y = 0; Y < 50; ++Y)
        for (int32_t X = 0; X < 130; ++X) {
            uint32_t Expected = 0;
            if (X < 40 && Y < 30)
                Expected = PixelAt(*Left, X, Y);
            else if (X >= 90 && X < 120 && Y >= 10)
                Expected = PixelAt(*Right, X - 90, Y - 10);
            ASSERT_EQ(PixelAt(*W, X, Y), Expected) << X << "," << Y;
        }
}

// A frame reaching past the virtual screen on every side is cut to it.
TEST(ComposeWallpaper, FramesAreCutToTheBitmap)
{
    const std::unique_ptr<TBitmap> Frame = PatternBitmap(30, 30, 0x300000);
    const std::unique_ptr<TBitmap> W = ComposeWallpaper({{Frame.get(), -10, -5, 30, 30}}, 0, 0, 12, 20);
    for (int32_t Y = 0; Y < 20; ++Y)
        for (int32_t X = 0; X < 12; ++X)
            ASSERT_EQ(PixelAt(*W, X, Y), PixelAt(*Frame, X + 10, Y + 5)) << X << "," << Y;
    const std::unique_ptr<TBitmap> Away = ComposeWallpaper({{Frame.get(), 100, 100, 30, 30}}, 0, 0, 12, 20);
    for (int32_t Y = 0; Y < 20; ++Y)
        for (int32_t X = 0; X < 12; ++X)
            ASSERT_EQ(PixelAt(*Away, X, Y), 0u);
}

}  // namespace
