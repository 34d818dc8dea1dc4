// "piclist.dat" bytes in memory: a sink and a source over a string, and a
// builder for hand-made files of every version.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/PicListFormat.h"

class TMemorySink : public TPicListSink {
public:
    bool Write(const void* Data, size_t Size) override
    {
        Writes.push_back(Size);
        Bytes.append(static_cast<const char*>(Data), Size);
        return true;
    }
    std::string Bytes;
    std::vector<size_t> Writes;  // the size of every write, in order
};

class TMemorySource : public TPicListSource {
public:
    explicit TMemorySource(std::string Data) : Bytes(std::move(Data)) {}
    bool Read(void* Data, size_t Size) override
    {
        if (Size > Bytes.size() - Pos)
            return false;
        std::memcpy(Data, Bytes.data() + Pos, Size);
        Pos += Size;
        return true;
    }
    uint64_t Remaining() const override { return Bytes.size() - Pos; }

private:
    std::string Bytes;
    size_t Pos = 0;
};

// Little-endian pieces of a hand-made file.
inline std::string U16(uint16_t V) { return std::string{static_cast<char>(V & 0xFF), static_cast<char>(V >> 8)}; }
inline std::string U32(uint32_t V) { return U16(static_cast<uint16_t>(V & 0xFFFF)) + U16(static_cast<uint16_t>(V >> 16)); }
inline std::string FileHead(uint32_t Version) { return "PR" + U32(Version); }

// Each name followed by its 0x00.
inline std::string NameBlock(const std::vector<std::string>& Names)
{
    std::string B;
    for (const std::string& N : Names)
        B += N + std::string(1, '\0');
    return B;
}

// A record of the current version with the given sizes (they need not match).
inline std::string CurrentRecord(const std::string& Path, uint8_t Flags, uint32_t FilesCount, uint32_t TotalBytes,
                                 uint32_t FilteredCount, uint32_t FilteredBytes)
{
    return U16(static_cast<uint16_t>(Path.size() + 18)) + Path + std::string(1, '\0') + static_cast<char>(Flags) +
           U32(FilesCount) + U32(TotalBytes) + U32(FilteredCount) + U32(FilteredBytes);
}

// A consistent record of the current version, blocks included.
inline std::string CurrentItem(const std::string& Path, uint8_t Flags, const std::vector<std::string>& Files,
                               const std::vector<std::string>& Filtered)
{
    const std::string F = NameBlock(Files), X = NameBlock(Filtered);
    return CurrentRecord(Path, Flags, static_cast<uint32_t>(Files.size()), static_cast<uint32_t>(F.size() + X.size()),
                         static_cast<uint32_t>(Filtered.size()), static_cast<uint32_t>(X.size())) +
           F + X;
}
