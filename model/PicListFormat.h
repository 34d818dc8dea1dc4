// The bytes of the picture list file "piclist.dat": "PR", a 32-bit version,
// then one record per item (path, flags, file names, filtered names). All
// integers are little-endian; names are single-byte text ending in 0x00.
#pragma once

#include <cstddef>
#include <cstdint>

class TPicList;

constexpr uint16_t PicListSignature = 0x5250;  // the bytes "PR"
// The version written; older files have no filtered names, the oldest a
// 16-bit file count.
constexpr uint32_t PicListVersion = 0x02030000;
constexpr uint32_t PicListVersionFilesOnly = 0x02020000;

// Where the writer sends the bytes; false when the write failed.
class TPicListSink {
public:
    virtual ~TPicListSink() = default;
    virtual bool Write(const void* Data, size_t Size) = 0;
};

// Where the reader takes them from: a read gives all Size bytes or fails.
class TPicListSource {
public:
    virtual ~TPicListSource() = default;
    virtual bool Read(void* Data, size_t Size) = 0;
    // Bytes not read yet.
    virtual uint64_t Remaining() const = 0;
};

// Writes the whole list in the current version; false when the sink failed.
// The list must not change meanwhile: its items are read in place.
// A path too long for its record header is the internal error "path too long".
bool WritePicListStream(const TPicList& List, TPicListSink& Sink);

// Appends the items of a file of any of the three versions to List. A damaged
// or short file ends the list where the damage starts: every item read before
// stays, a record whose name blocks run past the end of the file is kept with
// the blocks the file holds in full, and no size in the file makes the reader
// take more memory than the bytes the file still holds. A block or its names
// that do not fit in the process's memory count as a block the file lacks.
void ReadPicListStream(TPicListSource& Source, TPicList& List);
