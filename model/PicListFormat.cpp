#include "model/PicListFormat.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "model/PicList.h"
#include "services/Errors.h"

namespace {
// The writer collects the bytes and hands them to the sink in blocks of about
// this size: a few writes for the whole file.
constexpr size_t WriteBlockBytes = 1 << 20;
// Record header after the path and its 0x00: flags, then the counts.
constexpr size_t FlagsBytes = 1;
constexpr size_t CountsBytesCurrent = 16;   // files, total bytes, filtered, filtered bytes
constexpr size_t CountsBytesFilesOnly = 8;  // files, file bytes
constexpr size_t CountsBytesOldest = 6;     // 16-bit files, file bytes
constexpr uint8_t FlagAutoRefresh = 1;
constexpr uint8_t FlagIncludeSubdirectories = 2;
constexpr size_t MaxHeaderBytes = 0xFFFF;

void PutU16(std::string& B, uint16_t V)
{
    B += static_cast<char>(V & 0xFF);
    B += static_cast<char>(V >> 8);
}

void PutU32(std::string& B, uint32_t V)
{
    for (int I = 0; I < 4; ++I)
        B += static_cast<char>((V >> (8 * I)) & 0xFF);
}

uint32_t GetU32(const uint8_t* P) { return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24); }
uint16_t GetU16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }

// The bytes on their way to the sink.
class TBlockWriter {
public:
    explicit TBlockWriter(TPicListSink& Sink) : Sink(Sink) { Buf.reserve(WriteBlockBytes + WriteBlockBytes / 4); }
    std::string& Bytes() { return Buf; }
    // Adds Size bytes, handing on every block they fill.
    bool Put(const char* Data, size_t Size)
    {
        while (Size > 0) {
            const size_t Take = Buf.size() >= WriteBlockBytes ? 0 : std::min(Size, WriteBlockBytes - Buf.size());
            Buf.append(Data, Take);
            Data += Take;
            Size -= Take;
            if (!Pass())
                return false;
        }
        return true;
    }
    // Hands the bytes on once they fill a block (or always, with Force).
    bool Pass(bool Force = false)
    {
        if (Buf.empty() || (!Force && Buf.size() < WriteBlockBytes))
            return true;
        const bool Written = Sink.Write(Buf.data(), Buf.size());
        Buf.clear();
        return Written;
    }

private:
    TPicListSink& Sink;
    std::string Buf;
};

// Each name with its 0x00: the list's memory as it stands.
bool WriteNames(const TNameList& Names, TBlockWriter& Out)
{
    const std::string_view B = Names.Bytes();
    return Out.Put(B.data(), B.size());
}

bool WriteItem(const TFolderItem& Item, TBlockWriter& Out)
{
    const size_t HeaderBytes = Item.Path.size() + 1 + FlagsBytes + CountsBytesCurrent;
    if (HeaderBytes > MaxHeaderBytes)
        myExcept("path too long");
    const uint32_t FilesBytes = static_cast<uint32_t>(Item.Files.Bytes().size());
    const uint32_t FilteredBytes = static_cast<uint32_t>(Item.Filtered.Bytes().size());
    std::string& H = Out.Bytes();
    PutU16(H, static_cast<uint16_t>(HeaderBytes));
    H += Item.Path;
    H += '\0';
    H += static_cast<char>((Item.AutoRefresh ? FlagAutoRefresh : 0) |
                           (Item.IncludeSubdirectories ? FlagIncludeSubdirectories : 0));
    PutU32(H, static_cast<uint32_t>(Item.Files.size()));
    PutU32(H, FilesBytes + FilteredBytes);
    PutU32(H, static_cast<uint32_t>(Item.Filtered.size()));
    PutU32(H, FilteredBytes);
    return Out.Pass() && WriteNames(Item.Files, Out) && WriteNames(Item.Filtered, Out);
}

// Reads a block of Bytes bytes when the source still holds them and the
// process can hold them too, and splits it at its 0x00 bytes into at most
// Count names; bytes after the last 0x00 are no name. False, with no names,
// when the block is short or it or its names do not fit in memory.
bool ReadNames(TPicListSource& Source, uint32_t Bytes, uint32_t Count, TNameList& Names)
{
    Names.clear();
    if (Bytes > Source.Remaining())
        return false;
    if (Bytes == 0)
        return true;
    // Not filled first: the read overwrites every byte or fails.
    std::unique_ptr<char[]> Block(new (std::nothrow) char[Bytes]);
    if (!Block || !Source.Read(Block.get(), Bytes))
        return false;
    try {
        Names.AssignBlock(std::move(Block), Bytes, Count);
        return true;
    } catch (const std::exception&) {  // bad_alloc, or length_error
        Names = TNameList();
        return false;
    }
}

// One record; false ends the list.
bool ReadItem(TPicListSource& Source, uint32_t Version, TPicList& List)
{
    uint8_t LBytes[2];
    if (!Source.Read(LBytes, 2))
        return false;
    const uint16_t L = GetU16(LBytes);
    if (L == 0 || L > Source.Remaining())
        return false;
    std::string Header(L, '\0');
    if (!Source.Read(&Header[0], L))
        return false;
    const size_t Nul = Header.find('\0');
    if (Nul == std::string::npos)
        return false;
    const size_t CountsBytes = Version >= PicListVersion            ? CountsBytesCurrent
                               : Version >= PicListVersionFilesOnly ? CountsBytesFilesOnly
                                                                    : CountsBytesOldest;
    if (Header.size() < Nul + 1 + FlagsBytes + CountsBytes)
        return false;
    const uint8_t* P = reinterpret_cast<const uint8_t*>(Header.data()) + Nul + 1;
    TFolderItem Item;
    Item.Path = Header.substr(0, Nul);
    Item.AutoRefresh = (P[0] & FlagAutoRefresh) != 0;
    Item.IncludeSubdirectories = (P[0] & FlagIncludeSubdirectories) != 0;
    P += FlagsBytes;
    uint32_t FilesCount = 0, FilesBytes = 0, FilteredCount = 0, FilteredBytes = 0;
    const bool HasFiltered = Version >= PicListVersion;
    if (HasFiltered) {
        FilesCount = GetU32(P);
        const uint32_t TotalBytes = GetU32(P + 4);
        FilteredCount = GetU32(P + 8);
        FilteredBytes = GetU32(P + 12);
        if (FilteredBytes > TotalBytes)
            return false;
        FilesBytes = TotalBytes - FilteredBytes;
    } else if (Version >= PicListVersionFilesOnly) {
        FilesCount = GetU32(P);
        FilesBytes = GetU32(P + 4);
    } else {
        FilesCount = GetU16(P);
        FilesBytes = GetU32(P + 2);
    }
    bool Complete = ReadNames(Source, FilesBytes, FilesCount, Item.Files);
    if (Complete && HasFiltered)
        Complete = ReadNames(Source, FilteredBytes, FilteredCount, Item.Filtered);
    List.AddItem(std::move(Item));
    return Complete;
}
}  // namespace

bool WritePicListStream(const TPicList& List, TPicListSink& Sink)
{
    TBlockWriter Out(Sink);
    PutU16(Out.Bytes(), PicListSignature);
    PutU32(Out.Bytes(), PicListVersion);
    for (int32_t I = 0; I < List.ItemCount(); ++I)
        if (!WriteItem(*List.GetItemPtr(I), Out))
            return false;
    return Out.Pass(true);
}

void ReadPicListStream(TPicListSource& Source, TPicList& List)
{
    uint8_t Word[2];
    if (!Source.Read(Word, 2))
        return;
    // A file without the signature is read as the oldest version, from the
    // two bytes on.
    uint32_t Version = 0;
    if (GetU16(Word) == PicListSignature) {
        uint8_t V[4];
        if (!Source.Read(V, 4))
            return;
        Version = GetU32(V);
    }
    while (ReadItem(Source, Version, List)) {
    }
}
