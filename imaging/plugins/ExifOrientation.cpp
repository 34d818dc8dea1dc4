/*
 * Finds the orientation of a JPEG file by reading its first bytes strictly forward. TExifBytes
 * gives the parser one way to read and skip, whether the data is in memory or behind a file
 * handle, and puts the file pointer back when it goes out of scope. A failed read or an unexpected
 * marker ends the search with 0.
 */
#include "imaging/plugins/ExifOrientation.h"

#include <algorithm>
#include <cstring>

#include "imaging/plugins/PluginFile.h"

namespace {
constexpr uint16_t OrientationTag = 0x0112;
constexpr int32_t EntriesSearched = 12;

// Sequential reads from the start of the stream's data.
class TExifBytes {
public:
    explicit TExifBytes(const TPluginStream& S) : Stream(S)
    {
        // If the current position cannot be told, Restorable stays false and reads are refused, so
        // the pointer is not moved without a way back.
        if (!Stream.InMemory)
            Restorable = PluginFileTell(Stream.Handle, Start);
    }
    ~TExifBytes()
    {
        if (!Stream.InMemory && Restorable)
            PluginFileSeek(Stream.Handle, Start);
    }
    TExifBytes(const TExifBytes&) = delete;
    TExifBytes& operator=(const TExifBytes&) = delete;

    bool Read(uint8_t* Dest, int32_t Count)
    {
        if (Stream.InMemory) {
            // Compared with what is left, so adding Count to Offset cannot overflow.
            if (Count > Stream.Limit - Offset)
                return false;
            std::memcpy(Dest, Stream.Memory + Offset, static_cast<size_t>(Count));
            Offset += Count;
            return true;
        }
        return Restorable && PluginFileRead(Stream.Handle, Dest, Count) == Count;
    }
    bool Skip(int32_t Count)
    {
        if (Stream.InMemory) {
            if (Count > Stream.Limit - Offset)
                return false;
            Offset += Count;
            return true;
        }
        int64_t Now;
        return Restorable && PluginFileTell(Stream.Handle, Now) && PluginFileSeek(Stream.Handle, Now + Count);
    }

private:
    const TPluginStream& Stream;
    int32_t Offset = 0;
    int64_t Start = 0;
    bool Restorable = false;
};

uint16_t Big16(const uint8_t* P) { return static_cast<uint16_t>(P[0] << 8 | P[1]); }
}  // namespace

uint16_t ReadExifOrientation(const TPluginStream& Stream)
{
    TExifBytes In(Stream);
    uint8_t B[12];
    if (!In.Read(B, 2) || B[0] != 0xFF || B[1] != 0xD8)
        return 0;
    // A segment: marker, big-endian length, then 6 bytes.
    if (!In.Read(B, 10))
        return 0;
    if (B[0] == 0xFF && B[1] == 0xE0) {
        // The segment length counts its own 2 bytes, and 6 more were read with it, hence 8. An
        // APP0 of length 16 leaves 8 bytes to skip before the next marker.
        const int32_t Rest = Big16(B + 2) - 8;
        if (Rest < 0 || !In.Skip(Rest) || !In.Read(B, 10))
            return 0;
    }
    if (B[0] != 0xFF || B[1] != 0xE1)
        return 0;
    // The TIFF header and the first directory's entry count; the directory is
    // taken to follow the header.
    if (!In.Read(B, 10))
        return 0;
    // The TIFF header names its byte order: II is little-endian, and anything else is read as
    // big-endian.
    const bool Little = B[0] == 'I' && B[1] == 'I';
    auto U16 = [Little](const uint8_t* P) {
        return Little ? static_cast<uint16_t>(P[0] | P[1] << 8) : Big16(P);
    };
    for (int32_t I = 0; I < EntriesSearched; ++I) {
        if (!In.Read(B, 12))
            return 0;
        // In a 12-byte entry the tag comes first and the value at byte 8.
        if (U16(B) == OrientationTag)
            return U16(B + 8);
    }
    return 0;
}
