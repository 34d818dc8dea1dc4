/*
 * Serves bytes from a slot's file or memory, with StreamRead clipping reads to the limit and
 * advancing Position. TStreamBytes buffers on top of it, so Position runs ahead of the next byte
 * handed out by Len - Pos. Read the stream directly only while that buffer is empty, or bytes will
 * be missed.
 */
#include "imaging/plugins/PluginStream.h"

#include <algorithm>
#include <cstring>

#include "imaging/plugins/DecodeError.h"
#include "imaging/plugins/PluginFile.h"

int32_t StreamRead(TPluginStream& Stream, void* Buffer, int32_t Count)
{
    Count = std::min(Count, Stream.Limit - Stream.Position);
    if (Count <= 0)
        return 0;
    int32_t Read;
    if (Stream.InMemory) {
        std::memcpy(Buffer, Stream.Memory + Stream.Position, static_cast<size_t>(Count));
        Read = Count;
    } else {
        Read = PluginFileRead(Stream.Handle, Buffer, Count);
    }
    Stream.Position += Read;
    return Read;
}

uint8_t PeekFirstByte(TPluginStream& Stream)
{
    uint8_t B;
    if (StreamRead(Stream, &B, 1) != 1)
        throw TDecodeError("Empty input file");
    // Position goes back for both kinds of stream; the file pointer must follow, which relies on
    // Position being equal to the file offset.
    --Stream.Position;
    if (!Stream.InMemory && !PluginFileSeek(Stream.Handle, Stream.Position))
        throw TDecodeError("ungetc failed");
    return B;
}

bool TStreamBytes::Refill()
{
    Pos = 0;
    const int32_t Got = StreamRead(Stream, Buffer, static_cast<int32_t>(sizeof(Buffer)));
    Len = Got > 0 ? static_cast<size_t>(Got) : 0;
    return Len > 0;
}

size_t TStreamBytes::Read(void* Dest, size_t Count)
{
    uint8_t* D = static_cast<uint8_t*>(Dest);
    size_t Done = std::min(Count, Len - Pos);
    std::memcpy(D, Buffer + Pos, Done);
    Pos += Done;
    // Large reads go straight from the stream.
    while (Done < Count) {
        // The cap keeps Want within int32_t. With 100 bytes buffered, a read of 10000 copies those
        // and asks the stream for 9900 directly; a remainder under 4096 goes through Refill.
        const size_t Want = std::min<size_t>(Count - Done, 0x40000000);
        if (Want >= sizeof(Buffer)) {
            const int32_t Got = StreamRead(Stream, D + Done, static_cast<int32_t>(Want));
            if (Got <= 0)
                break;
            Done += static_cast<size_t>(Got);
        } else {
            if (!Refill())
                break;
            const size_t Part = std::min(Want, Len);
            std::memcpy(D + Done, Buffer, Part);
            Pos = Part;
            Done += Part;
        }
    }
    return Done;
}

void TStreamBytes::ReadExact(void* Dest, size_t Count)
{
    if (Read(Dest, Count) != Count)
        throw TDecodeError("Premature end of input file");
}

void TStreamBytes::Skip(uint64_t Count)
{
    uint8_t Scratch[4096];
    while (Count > 0) {
        const size_t Part = static_cast<size_t>(std::min<uint64_t>(Count, sizeof(Scratch)));
        // Skipping reads the bytes, so a premature end is noticed; 10000 is taken as 4096, 4096
        // and 1808.
        ReadExact(Scratch, Part);
        Count -= Part;
    }
}

void TStreamBytes::Seek(int64_t To)
{
    if (To < 0 || To > Stream.Limit || (!Stream.InMemory && !PluginFileSeek(Stream.Handle, To)))
        throw TDecodeError("Premature end of input file");
    Stream.Position = static_cast<int32_t>(To);
    // The buffered bytes belong to the old offset, so they are dropped and the next read refills.
    Pos = Len = 0;
}
