// Reading and writing "piclist.dat", with the retries of a busy or missing file.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "services/Errors.h"
#include "services/FileUtils.h"
#include "services/LogWriter.h"
#include "services/ShellFolders.h"
#include "services/ValueFunctions.h"
#include "services/WinHandles.h"

TPicListFileServices PicListFileServices;

namespace {
const char* const ListFileName = "\\piclist.dat";
const char* const PhotosFolder = "\\Photos";
// A list file that stays unopenable holds up loading for 500 + 2500 ms, unless access is denied at
// first, which gives up after 500.
constexpr uint32_t LoadRetryMs = 500;
constexpr uint32_t LoadSecondRetryMs = 2500;
constexpr uint32_t SaveRetryMs = 1000;
constexpr size_t ReadBufferBytes = 256 * 1024;

// Reads the file through a buffer: the small reads of the records' headers
// and of small name blocks share one read of the file.
class TFileSource : public TPicListSource {
public:
    explicit TFileSource(HANDLE File) : H(File)
    {
        LARGE_INTEGER Size;
        // When the size cannot be read, FileLeft stays 0 and the source acts as an empty file.
        // Bytes added to the file later are not seen.
        if (GetFileSizeEx(H, &Size) && Size.QuadPart > 0)
            FileLeft = static_cast<uint64_t>(Size.QuadPart);
    }
    // Gives exactly Size bytes or false. With 100 bytes held and 300 wanted, the 100 are copied,
    // the buffer is refilled, 200 more are copied and At becomes 200. After a failed file read the
    // position is lost, so reading must not go on.
    bool Read(void* Data, size_t Size) override
    {
        // Refuses before anything is used up. It also ensures that the refill below, the smaller
        // of the buffer size and FileLeft, covers what is still wanted.
        if (Size > Remaining())
            return false;
        char* P = static_cast<char*>(Data);
        const size_t Held = End - At;
        if (Size <= Held) {
            std::memcpy(P, Buffer.get() + At, Size);
            At += Size;
            return true;
        }
        if (Held > 0)
            std::memcpy(P, Buffer.get() + At, Held);
        // The held bytes are used up: the buffer must count as empty before a direct read, or
        // Remaining would count them again.
        At = End = 0;
        P += Held;
        Size -= Held;
        // A large block goes straight from the file to its place.
        if (Size >= ReadBufferBytes)
            return ReadFromFile(P, Size);
        // Allocated at the first read that needs it; lack of memory becomes a failed read instead
        // of an exception.
        if (!Buffer)
            Buffer.reset(new (std::nothrow) char[ReadBufferBytes]);
        const size_t Want = static_cast<size_t>(std::min<uint64_t>(ReadBufferBytes, FileLeft));
        if (!Buffer || !ReadFromFile(Buffer.get(), Want))
            return false;
        End = Want;
        std::memcpy(P, Buffer.get(), Size);
        At = Size;
        return true;
    }
    uint64_t Remaining() const override { return FileLeft + (End - At); }

private:
    // Exactly Size bytes of the file, or false.
    bool ReadFromFile(char* P, size_t Size)
    {
        while (Size > 0) {
            DWORD Got = 0;
            // ReadFile takes a 32-bit count, so a larger block is read in pieces of at most
            // 0x10000000 bytes (256 MB).
            const DWORD Want = Size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(Size);
            // At the end of the file ReadFile succeeds with 0 bytes; without the test for it, a
            // file that has shrunk would loop here forever.
            if (!ReadFile(H, P, Want, &Got, nullptr) || Got == 0)
                return false;
            P += Got;
            Size -= Got;
            FileLeft -= Got;
        }
        return true;
    }

    HANDLE H;
    uint64_t FileLeft = 0;  // bytes not read from the file yet
    std::unique_ptr<char[]> Buffer;
    size_t At = 0, End = 0;  // the bytes of Buffer not handed out yet
};

class TFileSink : public TPicListSink {
public:
    explicit TFileSink(HANDLE File) : H(File) {}
    bool Write(const void* Data, size_t Size) override
    {
        DWORD Done = 0;
        if (!WriteFile(H, Data, static_cast<DWORD>(Size), &Done, nullptr) || Done != Size) {
            Error = GetLastError();
            // A short write may come without an error code; a code is put in so that Error is
            // never 0 after a failure.
            if (Error == 0)
                Error = ERROR_WRITE_FAULT;
            return false;
        }
        return true;
    }
    DWORD Error = 0;

private:
    HANDLE H;
};

void RetrySleep(uint32_t Ms)
{
    if (PicListFileServices.Sleep)
        PicListFileServices.Sleep(Ms);
    else
        SleepMs(Ms);
}

// FileName is the list file of the data folder in use: then a new data folder
// is searched for and the list file there returned in Moved.
bool MovedToNewDataFolder(const std::string& FileName, std::string& Moved)
{
    const TPicListFileServices& S = PicListFileServices;
    // Only the data folder's own list moves: a file saved elsewhere keeps its name. The names are
    // compared byte by byte, so a difference in case counts as another file.
    if (!S.CurrentDataPath || !S.ResetDataPath || FileName != S.CurrentDataPath() + ListFileName)
        return false;
    Moved = S.ResetDataPath() + ListFileName;
    return true;
}

HANDLE OpenForReading(const std::string& Name)
{
    // Sharing for reading only makes the open fail while another program has the file open for
    // writing, which the waits in LoadFromFile are there to outlast.
    return CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

std::string Code(DWORD Error) { return std::to_string(Error); }
}  // namespace

// False means there is no file; a file that exists but cannot be opened ends in an exception. The
// opens are tried at once, after 500 ms, after 2500 ms more, and once more after looking for a new
// data folder, which may change FileName. The list is cleared first, so it is empty after any of
// these failures.
bool TPicList::LoadFromFile(std::string& FileName)
{
    Clear();
    LoadedTime = 0;
    if (!FileExists(FileName)) {
        WriteLog("file not exists");
        return false;
    }
    UniqueFile File(OpenForReading(FileName));
    if (!File) {
        // Read before WriteLog, whose own system calls could replace the code.
        const DWORD First = GetLastError();
        WriteLog("LoadFromFile error " + Code(First));
        RetrySleep(LoadRetryMs);
        File.Reset(OpenForReading(FileName));
        if (!File) {
            DWORD Error = GetLastError();
            if (First == ERROR_ACCESS_DENIED) {
                // The two messages differ only by "and", which tells in a report whether the
                // second attempt was denied too or failed for another reason.
                if (Error == ERROR_ACCESS_DENIED)
                    throw Exception("accessdenied set, Error = " + Code(Error));
                throw Exception("accessdenied set, and Error = " + Code(Error));
            }
            WriteLog("LoadFromFile error2 " + Code(Error));
            RetrySleep(LoadSecondRetryMs);
            File.Reset(OpenForReading(FileName));
            if (!File) {
                Error = GetLastError();
                std::string Moved;
                if (MovedToNewDataFolder(FileName, Moved)) {
                    FileName = Moved;
                    if (!FileExists(FileName))
                        return false;
                }
                // Also reached when no new folder was searched for; the same name is then tried
                // again without a wait.
                File.Reset(OpenForReading(FileName));
                if (!File) {
                    Error = GetLastError();
                    throw Exception("Unable to open file \"" + FileName + "\", Error = " + Code(Error));
                }
            }
        }
    }
    {
        // Held only for the reading itself, so other threads never see a half-read list yet are
        // not blocked during the waits above.
        PlatformLockGuard G(Guard);
        TFileSource Source(File.Get());
        ReadPicListStream(Source, *this);
    }
    FILETIME Write;
    if (GetFileTime(File.Get(), nullptr, nullptr, &Write))
        LoadedTime = (static_cast<uint64_t>(Write.dwHighDateTime) << 32) | Write.dwLowDateTime;
    return true;
}

namespace {
// One attempt: the whole list, flushed to the disk, replaces FileName at once.
bool TryWriteList(const TPicList& List, const std::string& FileName, DWORD& Error)
{
    const auto Write = [&List](HANDLE File, uint32_t& WriteError) {
        TFileSink Sink(File);
        if (!WritePicListStream(List, Sink)) {
            WriteError = Sink.Error;
            return false;
        }
        // WriteFile may succeed with the data still in the system's cache. The flush brings a disk
        // error out here, while the attempt can still be reported as failed.
        if (!FlushFileBuffers(File)) {
            WriteError = GetLastError();
            return false;
        }
        return true;
    };
    TWriteFileFailure Failure;
    if (WriteFileWhole(FileName, 0, Write, Failure))
        return true;
    Error = Failure.Error;
    return false;
}
}  // namespace

// The lock is held through all three attempts and the wait, so each writes the same list; Count or
// FileName on another thread can block for over a second. Modified is left as it is.
void TPicList::SaveToFile(std::string& FileName)
{
    PlatformLockGuard G(Guard);
    WriteLog("SaveToFile");
    DWORD Error = 0;
    if (!TryWriteList(*this, FileName, Error)) {
        WriteLog("SaveToFile error " + Code(Error));
        RetrySleep(SaveRetryMs);
        if (!TryWriteList(*this, FileName, Error)) {
            WriteLog("SaveToFile error2 " + Code(Error));
            std::string Moved;
            if (MovedToNewDataFolder(FileName, Moved))
                FileName = Moved;
            // Without a new folder this is a third attempt at the same file, straight after the
            // second.
            if (!TryWriteList(*this, FileName, Error))
                throw Exception("Unable to write file \"" + FileName + "\", Error = " + Code(Error));
        }
    }
    WriteLog("SaveToFile End");
}

std::string TPicList::Load(const std::string& DataFolder, const std::string& InstallPath)
{
    Clear();
    std::string FileName = DataFolder + ListFileName;
    // An exception from here leaves Load before BuildDefault, so a list file that exists but
    // cannot be opened is not taken for a missing one.
    const bool Read = LoadFromFile(FileName);
    // Cleared before RefreshAutoItems, so that a change marked there is not wiped out.
    Modified = false;
    if (Read) {
        RefreshAutoItems();
    } else {
        BuildDefault(InstallPath);
        Modified = true;
    }
    // A list file without items still gets its root, since AddPhoto needs item 0.
    if (ItemCount() == 0)
        AddFolderItem(RootItemPath);
    // LoadFromFile may have changed the name to that of a new data folder, so the caller should go
    // on with this one.
    return FileName;
}

void TPicList::BuildDefault(const std::string& InstallPath)
{
    // The root has to come before the folders below to be item 0.
    if (ItemCount() == 0)
        AddFolderItem(RootItemPath);
    // Without a known install folder there is no "Photos" folder of it.
    if (!InstallPath.empty())
        AddFolder(InstallPath + PhotosFolder);
    AddFolder(MyPicturesFolder());
}
