// The host's memory services for the plug-ins and the image pipeline: the
// allocation hooks, the services handed to the plug-ins, and the ceilings that
// keep one picture from exhausting memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "imaging/plugins/PluginInterface.h"

// No single request above this many bytes is granted.
constexpr uint64_t MaxAllocationSize = 100000000;
// Above this many bytes a request must also fit in a share of the free memory.
constexpr uint64_t LargeAllocationSize = 50000000;
constexpr double LargeAllocationShare = 0.3;

// The three process-wide hooks; PluginMemInit points them at the ordinary heap.
using TAllocateHook = void* (*)(size_t Size);
using TReleaseHook = int32_t (*)(void* P);
using TResizeHook = void* (*)(void* P, size_t Size);
extern TAllocateHook AllocateHook;
extern TReleaseHook ReleaseHook;
extern TResizeHook ResizeHook;
void PluginMemInit();

// Available physical memory in megabytes: the system's figure unless replaced.
using TAvailPhysMBFunc = double (*)();
extern TAvailPhysMBFunc AvailPhysMBSource;
double SystemAvailPhysMB();

// True when a request of Size bytes is refused by the ceilings.
bool AllocationRefused(uint64_t Size);

void* PLUGIN_STDCALL PluginAlloc(int32_t Size);
// Releases P; -1 for nil.
int32_t PLUGIN_STDCALL PluginFree(void* P);
// Size 0 releases P (P := nil); nil P allocates; otherwise resizes. Returns the
// new P; nil when the heap refused (P is then unchanged).
void* PLUGIN_STDCALL PluginRealloc(void** P, int32_t Size);
// The Alloc service: PluginAlloc under the ceilings; nil when refused.
void* PLUGIN_STDCALL ServiceAlloc(int32_t Size);

// Memory under the ceilings for a size computed in 64 bits; nil when refused.
void* CappedAlloc(uint64_t Size);

// An array of trivial elements from CappedAlloc, released with its owner.
template <class T>
class TCappedArray {
public:
    TCappedArray() = default;
    ~TCappedArray() { Reset(); }
    TCappedArray(const TCappedArray&) = delete;
    TCappedArray& operator=(const TCappedArray&) = delete;

    // False (and empty) when the ceilings refuse Count elements.
    bool Allocate(uint64_t Count)
    {
        Reset();
        if (Count == 0)
            return true;
        if (Count > UINT64_MAX / sizeof(T))
            return false;
        Items = static_cast<T*>(CappedAlloc(Count * sizeof(T)));
        if (!Items)
            return false;
        N = static_cast<size_t>(Count);
        return true;
    }
    // As Allocate, raising std::bad_alloc when refused.
    void AllocateOrThrow(uint64_t Count)
    {
        if (!Allocate(Count))
            throw std::bad_alloc();
    }
    void Reset()
    {
        if (Items)
            PluginFree(Items);
        Items = nullptr;
        N = 0;
    }
    T* Data() const { return Items; }
    size_t Size() const { return N; }
    T& operator[](size_t I) const { return Items[I]; }

private:
    T* Items = nullptr;
    size_t N = 0;
};
