#include "model/PicListFormat.h"

#include <cstring>
#include <new>
#include <string>

#include "model/PicList.h"
#include "services/Errors.h"

namespace {
// Names collect in a buffer that is written out once it grows past this.
constexpr size_t NameChunkBytes = 10000;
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

uint32_t BlockBytes(const TStrings& Names)
{
    uint64_t N = 0;
    for (const std::string& S : Names)
        N += S.size() + 1;
    return static_cast<uint32_t>(N);
}

// Writes each name with its 0x00, in chunks.
bool WriteNames(const TStrings& Names, TPicListSink& Sink)
{
    std::string Buf;
    for (const std::string& S : Names) {
        Buf += S;
        Buf += '\0';
        if (Buf.size() > NameChunkBytes) {
            if (!Sink.Write(Buf.data(), Buf.size()))
                return false;
            Buf.clear();
        }
    }
    return Buf.empty() || Sink.Write(Buf.data(), Buf.size());
}

bool WriteItem(const TFolderItem& Item, TPicListSink& Sink)
{
    const size_t HeaderBytes = Item.Path.size() + 1 + FlagsBytes + CountsBytesCurrent;
    if (HeaderBytes > MaxHeaderBytes)
        myExcept("path too long");
    const uint32_t FilesBytes = BlockBytes(Item.Files);
    const uint32_t FilteredBytes = BlockBytes(Item.Filtered);
    std::string H;
    H.reserve(2 + HeaderBytes);
    PutU16(H, static_cast<uint16_t>(HeaderBytes));
    H += Item.Path;
    H += '\0';
    H += static_cast<char>((Item.AutoRefresh ? FlagAutoRefresh : 0) |
                           (Item.IncludeSubdirectories ? FlagIncludeSubdirectories : 0));
    PutU32(H, static_cast<uint32_t>(Item.Files.size()));
    PutU32(H, FilesBytes + FilteredBytes);
    PutU32(H, static_cast<uint32_t>(Item.Filtered.size()));
    PutU32(H, FilteredBytes);
    return Sink.Write(H.data(), H.size()) && WriteNames(Item.Files, Sink) && WriteNames(Item.Filtered, Sink);
}

// Splits a block at its 0x00 bytes into at most Count names; bytes after the
// last 0x00 are no name. False, with no names, when they do not fit in memory.
bool SplitNames(const std::string& Block, uint32_t Count, TStrings& Names)
{
    try {
        size_t Start = 0;
        while (Names.size() < Count) {
            const size_t End = Block.find('\0', Start);
            if (End == std::string::npos)
                break;
            Names.emplace_back(Block, Start, End - Start);
            Start = End + 1;
        }
        return true;
    } catch (const std::bad_alloc&) {
        TStrings().swap(Names);
        return false;
    }
}

// Reads a block of Bytes bytes when the source still holds them and the
// process can hold them too.
bool ReadBlock(TPicListSource& Source, uint32_t Bytes, std::string& Block)
{
    if (Bytes > Source.Remaining())
        return false;
    std::string().swap(Block);
    if (Bytes > Block.max_size())
        return false;
    try {
        Block.assign(Bytes, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    return Bytes == 0 || Source.Read(&Block[0], Bytes);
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
    std::string Block;
    bool Complete = ReadBlock(Source, FilesBytes, Block) && SplitNames(Block, FilesCount, Item.Files);
    if (Complete && HasFiltered)
        Complete = ReadBlock(Source, FilteredBytes, Block) && SplitNames(Block, FilteredCount, Item.Filtered);
    List.AddItem(std::move(Item));
    return Complete;
}
}  // namespace

bool WritePicListStream(const TPicList& List, TPicListSink& Sink)
{
    std::string Head;
    PutU16(Head, PicListSignature);
    PutU32(Head, PicListVersion);
    if (!Sink.Write(Head.data(), Head.size()))
        return false;
    for (int32_t I = 0; I < List.ItemCount(); ++I)
        if (!WriteItem(List.GetItem(I), Sink))
            return false;
    return true;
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
