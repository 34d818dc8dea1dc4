/*
 * Keeps a pixel buffer, abort flag, line callback and stream for each loader slot, and hands
 * plug-ins access to them through HostServices. Plug-ins allocate through AllocSlotBuffer and poll
 * the abort table, while the host uses the accessors. Only the abort flags are atomic; the rest of
 * a slot relies on one thread using it at a time.
 */
#include "imaging/plugins/LoaderSlots.h"

#include "imaging/plugins/PluginMemory.h"
#include "services/Errors.h"
#include "services/Heartbeat.h"

namespace {
struct TSlotState {
    void* Buffer = nullptr;
    int32_t BufferSize = 0;
    TAbortFlag Abort{0};
    TImageLineCallback LineCallback = nullptr;
    TPluginStream Stream{};
};

// A fixed array, so the flag addresses in AbortTable hold for the whole run.
TSlotState Slots[LoaderSlotCount];
TAbortFlag* AbortTable[LoaderSlotCount];

TSlotState& SlotOf(int32_t Slot)
{
    if (!ValidSlot(Slot))
        myExcept("wrong slot");
    return Slots[Slot];
}

void BuildAbortTable()
{
    for (int32_t I = 0; I < LoaderSlotCount; ++I)
        AbortTable[I] = &Slots[I].Abort;
}

// Fills the table during static initialization, so it is usable even before ResetLoaderSlots.
struct TAbortTableInit {
    TAbortTableInit() { BuildAbortTable(); }
} AbortTableInit;
}  // namespace

TSlotPingFunc SlotPing = WatchPing;

TPluginServices HostServices(uint32_t Flags, TImageLineCallback* LineCallbackVar)
{
    return {PluginServicesSize, AllocSlotBuffer, Flags,        LineCallbackVar,
            ServiceAlloc,       PluginFree,      PluginRealloc, SlotAbortFlagTable()};
}

bool ValidSlot(int32_t Slot) { return Slot >= 0 && Slot < LoaderSlotCount; }

void* PLUGIN_CDECL AllocSlotBuffer(int32_t Size, int32_t Slot)
{
    // A bad slot gives nil here, without going through SlotOf and its myExcept.
    if (Size <= 0 || !ValidSlot(Slot))
        return nullptr;
    TSlotState& S = Slots[Slot];
    if (AllocationRefused(static_cast<uint64_t>(Size))) {
        FreeSlotBuffer(Slot);
        return nullptr;
    }
    // An equal size reuses the block with its old contents: 400 bytes after 400 returns the same
    // pointer, while 800 resizes it. If resizing fails, the old block is freed and the slot ends
    // up empty.
    if (!S.Buffer) {
        S.Buffer = PluginAlloc(Size);
    } else if (S.BufferSize != Size) {
        if (!PluginRealloc(&S.Buffer, Size)) {
            PluginFree(S.Buffer);
            S.Buffer = nullptr;
        }
    }
    S.BufferSize = S.Buffer ? Size : 0;
    return S.Buffer;
}

void FreeSlotBuffer(int32_t Slot)
{
    TSlotState& S = SlotOf(Slot);
    if (S.Buffer)
        PluginFree(S.Buffer);
    S.Buffer = nullptr;
    S.BufferSize = 0;
}

void* SlotBuffer(int32_t Slot) { return SlotOf(Slot).Buffer; }
int32_t SlotBufferSize(int32_t Slot) { return SlotOf(Slot).BufferSize; }

// Relaxed order is enough for a lone stop signal; it does not make other data written by the
// setting thread visible.
int32_t GetSlotAbortFlag(int32_t Slot) { return SlotOf(Slot).Abort.load(std::memory_order_relaxed); }
void SetSlotAbortFlag(int32_t Slot, int32_t Value) { SlotOf(Slot).Abort.store(Value, std::memory_order_relaxed); }
TAbortFlag* const* SlotAbortFlagTable() { return AbortTable; }

TImageLineCallback* SlotLineCallbackVar(int32_t Slot) { return &SlotOf(Slot).LineCallback; }
TPluginStream& SlotStream(int32_t Slot) { return SlotOf(Slot).Stream; }

void ResetLoaderSlots()
{
    for (TSlotState& S : Slots) {
        // Pointers are dropped without being freed, so buffers still in use must be released
        // beforehand. Line callbacks and streams keep their values.
        S.Buffer = nullptr;
        S.BufferSize = 0;
        S.Abort.store(0);
    }
    BuildAbortTable();
}
