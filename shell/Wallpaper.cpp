/*
 * Joins the last frames of the screens into one bitmap the size of the virtual screen, and makes a
 * bitmap the desktop wallpaper by way of a BMP file. Setting it runs in a fixed order: the file is
 * written, the style values go into the registry, and then the system is given the file's name.
 * The sleep between attempts and the system call come in through a TWallpaperSystem, so a caller
 * can put its own in their place. SetWallpaper returns nothing; its failures go to the log.
 */
#include "shell/Wallpaper.h"

#include <algorithm>

#include "services/DataPath.h"
#include "services/FileUtils.h"
#include "services/Heartbeat.h"
#include "services/SystemVersion.h"
#include "services/LogWriter.h"
#include "services/ThreadState.h"
#include "services/ValueFunctions.h"
#include "services/WinHandles.h"
#include "shell/WallpaperBmp.h"

namespace {

const char* const WallpaperStyleValue = "WallpaperStyle";
const char* const WallpaperStyleCentred = "0";
const char* const TileWallpaperValue = "TileWallpaper";
// Tiling lets one picture as large as the virtual screen run on across the monitors instead of
// being placed on each one separately.
const char* const TileWallpaperOn = "1";
const uint32_t RetryDelayMs = 1000;

const char* const WriteFailedText = "failed to write wallpaper to ";
const char* const SetFailedText = "Failed to set Wallpaper, error ";

// GetFileAttributesA answers for directories too, so a folder of that name is told apart by its
// attribute and does not count.
bool IsExistingFile(const std::string& Name)
{
    const DWORD A = GetFileAttributesA(Name.c_str());
    return A != INVALID_FILE_ATTRIBUTES && !(A & FILE_ATTRIBUTE_DIRECTORY);
}

void LogAttemptFailure(const char* Step, DWORD Error, const std::string& Name)
{
    WriteLog(std::string("wallpaper: ") + Step + " failed, error " + std::to_string(Error) + ", " + Name);
}

const char* StepName(TWriteFileStep Step)
{
    switch (Step) {
    case TWriteFileStep::Create:
        return "create";
    case TWriteFileStep::Write:
        return "write";
    case TWriteFileStep::Close:
        return "close";
    case TWriteFileStep::Replace:
        return "replace";
    }
    // Reached only by a value outside the enumerators, so the log line still gets a text.
    return "?";
}

// One attempt: the whole file replaces Path at once, so a failure leaves it as
// it was.
bool WriteFileOnce(const TBitmap& Bitmap, const std::string& Path)
{
    const auto Write = [&Bitmap](HANDLE File, uint32_t& Error) {
        if (WriteBmpFile(Bitmap, File))
            return true;
        // Read right after the failed write, before another call on this thread can replace the
        // code.
        Error = GetLastError();
        return false;
    };
    TWriteFileFailure Failure;
    if (WriteFileWhole(Path, FILE_SHARE_WRITE, Write, Failure))
        return true;
    LogAttemptFailure(StepName(Failure.Step), Failure.Error, Failure.File);
    return false;
}

// "WallpaperStyle" and "TileWallpaper"; skipped when the key does not open.
void WriteStyleValues()
{
    UniqueRegKey Key;
    // Creates the key when it is missing; the right to set values is enough because nothing is
    // read back.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, DesktopKeyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, Key.Receive(),
                        nullptr) != ERROR_SUCCESS)
        return;
    const auto SetText = [&Key](const char* Name, const char* Text) {
        // The size of a REG_SZ value includes its terminating zero, so "0" is stored as 2 bytes.
        RegSetValueExA(Key.Get(), Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text),
                       static_cast<DWORD>(lstrlenA(Text) + 1));
    };
    SetText(WallpaperStyleValue, WallpaperStyleCentred);
    SetText(TileWallpaperValue, TileWallpaperOn);
}

}  // namespace

TWallpaperSystem SystemWallpaper()
{
    TWallpaperSystem S;
    S.Sleep = SleepMs;
    S.SetDeskWallpaper = [](const std::string& FileName, DWORD& Error) {
        // The flags store the choice in the user's profile and tell the running windows about it.
        // The parameter is not const in the API, hence the cast, but setting a wallpaper only
        // reads the name.
        if (SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(FileName.c_str()),
                                  SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE))
            return true;
        Error = GetLastError();
        return false;
    };
    return S;
}

void SetWallpaper(const TBitmap& Bitmap) { SetWallpaper(Bitmap, SystemWallpaper()); }

void SetWallpaper(const TBitmap& Bitmap, const TWallpaperSystem& System)
{
    const std::string Folder = GetDataPath();
    if (Folder.empty()) {
        WriteLog("wallpaper: no data folder, wallpaper not set");
        return;
    }
    // Not const: WriteWallpaperFile changes it when the file ends up in another folder, and the
    // steps below need the place really used.
    std::string Path = Folder + "\\" + WallpaperFileName;
    if (!WriteWallpaperFile(Bitmap, Path, System.Sleep))
        return;
    std::string Handed = Path;
    if (!VirtualStorePath.empty()) {
        const std::string Mirror = VirtualStorePath + "\\" + WallpaperFileName;
        // Windows can redirect a write to a protected folder into a per-user store that other
        // processes do not look into, so a copy found there is the one to hand over.
        if (IsExistingFile(Mirror))
            Handed = Mirror;
    }
    // Has to come before the system call, which applies the style stored at that moment.
    WriteStyleValues();
    DWORD Error = 0;
    bool Set;
    {
        // Changing the wallpaper may take up to a minute.
        const TWatchWait Wait(true, CurrentThreadSlot());
        // The block ends the lifetime of Wait with this call, so the wait does not cover the
        // logging.
        Set = System.SetDeskWallpaper(Handed, Error);
    }
    if (!Set)
        WriteLog(SetFailedText + std::to_string(Error) + ", " + Handed);
}

bool WriteWallpaperFile(const TBitmap& Bitmap, std::string& Path) { return WriteWallpaperFile(Bitmap, Path, SleepMs); }

// Makes at most three attempts: two at Path with one sleep of 1000 ms between them, then one in
// the folder that ResetDataPath finds. Path is both input and output and names the last place
// tried, also when the result is false.
bool WriteWallpaperFile(const TBitmap& Bitmap, std::string& Path, const std::function<void(uint32_t Ms)>& Sleep)
{
    if (WriteFileOnce(Bitmap, Path))
        return true;
    Sleep(RetryDelayMs);
    if (WriteFileOnce(Bitmap, Path))
        return true;
    // A fresh search for a writable folder; none found leaves Path as it was.
    const std::string Folder = ResetDataPath();
    if (!Folder.empty()) {
        Path = Folder + "\\" + WallpaperFileName;
        if (WriteFileOnce(Bitmap, Path))
            return true;
    }
    WriteLog(WriteFailedText + Path);
    return false;
}

bool WriteBmpFile(const TBitmap& Bitmap, HANDLE File)
{
    if (!Bitmap.Bits)
        return false;
    Bitmap.SyncBits();
    return WriteBmp(Bitmap.Bits, Bitmap.Width, Bitmap.Height, [File](const uint8_t* Data, uint32_t Size) {
        DWORD Written = 0;
        // WriteFile can succeed with fewer bytes than asked for, so the count is compared as well.
        return WriteFile(File, Data, Size, &Written, nullptr) && Written == Size;
    });
}

std::unique_ptr<TBitmap> ComposeWallpaper(const std::vector<TWallpaperFrame>& Frames, int32_t VirtualLeft,
                                          int32_t VirtualTop, int32_t VirtualWidth, int32_t VirtualHeight)
{
    std::unique_ptr<TBitmap> Result = TBitmap::Create(VirtualWidth, VirtualHeight);
    // Parts of the virtual screen that no frame covers keep this cleared content.
    Result->Clear();
    for (const TWallpaperFrame& F : Frames) {
        if (!F.Frame || !F.Frame->Bits) {
            WriteLog("nowallpaper: no last frame for the screen at " + std::to_string(F.Left) + "," +
                     std::to_string(F.Top));
            continue;
        }
        // In 64 bits: screen positions far from the virtual origin must not wrap.
        int64_t Width = std::min(F.Width, F.Frame->Width);
        // The smaller of area and frame counts, so a frame is cut or leaves a margin but is not
        // stretched.
        int64_t Height = std::min(F.Height, F.Frame->Height);
        int64_t DstLeft = static_cast<int64_t>(F.Left) - VirtualLeft;
        int64_t DstTop = static_cast<int64_t>(F.Top) - VirtualTop;
        int64_t SrcLeft = 0;
        int64_t SrcTop = 0;
        // A part left of the origin is cut from the source: with DstLeft -100 and Width 800,
        // copying starts at source column 100, 700 columns remain and they land at column 0.
        if (DstLeft < 0) {
            SrcLeft = -DstLeft;
            Width -= SrcLeft;
            DstLeft = 0;
        }
        if (DstTop < 0) {
            SrcTop = -DstTop;
            Height -= SrcTop;
            DstTop = 0;
        }
        Width = std::min<int64_t>(Width, VirtualWidth - DstLeft);
        Height = std::min<int64_t>(Height, VirtualHeight - DstTop);
        // A screen wholly outside the bitmap ends up with a size of zero or less after the
        // clipping.
        if (Width <= 0 || Height <= 0)
            continue;
        const auto I = [](int64_t V) { return static_cast<int32_t>(V); };
        // CopyRect gets inclusive corners, hence the -1: 700 columns from 100 are 100 to 799,
        // going to 0 to 699.
        Result->CopyRect(*F.Frame, I(SrcLeft), I(SrcTop), I(SrcLeft + Width - 1), I(SrcTop + Height - 1), I(DstLeft),
                         I(DstTop), I(DstLeft + Width - 1), I(DstTop + Height - 1));
    }
    return Result;
}
