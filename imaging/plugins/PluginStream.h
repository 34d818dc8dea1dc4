// Reading a slot's input stream: from its file handle or from memory, never past
// its limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

// Reads up to Count bytes; Position advances by the bytes read, which are returned.
int32_t StreamRead(TPluginStream& Stream, void* Buffer, int32_t Count);
// The first byte, left unread; "Empty input file" when there is none.
uint8_t PeekFirstByte(TPluginStream& Stream);

// A buffered byte reader over a stream, for the readers' header and row parsing.
class TStreamBytes {
public:
    explicit TStreamBytes(TPluginStream& Source) : Stream(Source) {}
    TStreamBytes(const TStreamBytes&) = delete;
    TStreamBytes& operator=(const TStreamBytes&) = delete;

    // The next byte, or -1 at the end of the stream.
    int Get()
    {
        if (Pos == Len && !Refill())
            return -1;
        return Buffer[Pos++];
    }
    // Up to Count bytes; how many were read.
    size_t Read(void* Dest, size_t Count);
    // Exactly Count bytes, else "Premature end of input file".
    void ReadExact(void* Dest, size_t Count);
    // Drops Count bytes, else "Premature end of input file".
    void Skip(uint64_t Count);
    // The offset of the next byte in the stream.
    int64_t Offset() const { return Stream.Position - static_cast<int64_t>(Len - Pos); }
    // Continues at offset To; "Premature end of input file" past the limit.
    void Seek(int64_t To);

private:
    bool Refill();

    TPluginStream& Stream;
    uint8_t Buffer[4096];
    size_t Pos = 0;
    size_t Len = 0;
};
