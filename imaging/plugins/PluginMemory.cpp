/*
 * Routes heap requests through three replaceable hooks. ServiceAlloc and CappedAlloc test the
 * ceilings first and then call PluginAlloc; PluginAlloc and PluginRealloc themselves do not. A
 * block must be released by the hook set that allocated it, so the hooks must not change while
 * blocks are in use.
 */
#include "imaging/plugins/PluginMemory.h"

#include <cstdlib>

namespace {
void* HeapAllocate(size_t Size) { return std::malloc(Size); }
int32_t HeapRelease(void* P)
{
    std::free(P);
    return 0;
}
void* HeapResize(void* P, size_t Size) { return std::realloc(P, Size); }
}  // namespace

TAllocateHook AllocateHook = HeapAllocate;
TReleaseHook ReleaseHook = HeapRelease;
TResizeHook ResizeHook = HeapResize;
TAvailPhysMBFunc AvailPhysMBSource = SystemAvailPhysMB;

void PluginMemInit()
{
    AllocateHook = HeapAllocate;
    ReleaseHook = HeapRelease;
    ResizeHook = HeapResize;
}

bool AllocationRefused(uint64_t Size)
{
    if (Size > MaxAllocationSize)
        return true;
    // A request of 60,000,000 bytes is about 57.2 MB and passes only with about 191 MB or more
    // available.
    return Size > LargeAllocationSize &&
           static_cast<double>(Size) / 1048576.0 > LargeAllocationShare * AvailPhysMBSource();
}

void* PLUGIN_STDCALL PluginAlloc(int32_t Size)
{
    if (Size < 0)
        return nullptr;
    return AllocateHook(static_cast<size_t>(Size));
}

int32_t PLUGIN_STDCALL PluginFree(void* P)
{
    if (!P)
        return -1;
    return ReleaseHook(P);
}

void* PLUGIN_STDCALL PluginRealloc(void** P, int32_t Size)
{
    if (Size <= 0) {
        PluginFree(*P);
        *P = nullptr;
        return nullptr;
    }
    if (!*P) {
        *P = PluginAlloc(Size);
        return *P;
    }
    // The result goes to a local first, so a failed resize does not lose the old block.
    void* Moved = ResizeHook(*P, static_cast<size_t>(Size));
    if (Moved)
        *P = Moved;
    return Moved;
}

void* PLUGIN_STDCALL ServiceAlloc(int32_t Size)
{
    if (Size < 0 || AllocationRefused(static_cast<uint64_t>(Size)))
        return nullptr;
    return PluginAlloc(Size);
}

void* CappedAlloc(uint64_t Size)
{
    if (AllocationRefused(Size))
        return nullptr;
    // The cast keeps the value, because sizes above MaxAllocationSize were refused above.
    return PluginAlloc(static_cast<int32_t>(Size));
}
