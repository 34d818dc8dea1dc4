#include "imaging/plugins/JpegMemory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

TStdMemory StdMemory;

void* StdAlloc(size_t Size)
{
    if (!StdMemory.Alloc)
        return std::malloc(Size);
    if (Size > static_cast<size_t>(INT32_MAX))
        return nullptr;
    return StdMemory.Alloc(static_cast<int32_t>(Size));
}

void StdFree(void* P)
{
    if (!StdMemory.Free)
        std::free(P);
    else if (P)
        StdMemory.Free(P);
}

// The library's system-dependent memory layer. The library declares it in a
// header it does not install; all eight functions are defined here, so the
// linker leaves the library's own layer out.
extern "C" {
struct backing_store_struct;

void* jpeg_get_small(j_common_ptr, size_t sizeofobject) { return StdAlloc(sizeofobject); }
void jpeg_free_small(j_common_ptr, void* object, size_t) { StdFree(object); }
void* jpeg_get_large(j_common_ptr, size_t sizeofobject) { return StdAlloc(sizeofobject); }
void jpeg_free_large(j_common_ptr, void* object, size_t) { StdFree(object); }

// Everything fits in memory.
size_t jpeg_mem_available(j_common_ptr, size_t, size_t max_bytes_needed, size_t) { return max_bytes_needed; }

void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_struct*, long) { ERREXIT(cinfo, JERR_NO_BACKING_STORE); }

long jpeg_mem_init(j_common_ptr) { return JpegMemoryCeiling; }
void jpeg_mem_term(j_common_ptr) {}
}
