// The host's per-slot resources of the plug-in interface: one set per loader
// slot (a screen index, 0 to 10) so that several screens decode at once.
#pragma once

#include <cstdint>

#include "imaging/plugins/PluginInterface.h"

// The slot's reusable pixel buffer of Size bytes, or nil. A request the memory
// ceilings refuse releases the slot's buffer and returns nil.
void* PLUGIN_CDECL AllocSlotBuffer(int32_t Size, int32_t Slot);
// Releases the slot's buffer, if any.
void FreeSlotBuffer(int32_t Slot);
// The slot's current buffer and its size in bytes (nil and 0 when none).
void* SlotBuffer(int32_t Slot);
int32_t SlotBufferSize(int32_t Slot);

int32_t GetSlotAbortFlag(int32_t Slot);
void SetSlotAbortFlag(int32_t Slot, int32_t Value);
// The array of 11 pointers to the slots' abort flags handed to the plug-ins.
TAbortFlag* const* SlotAbortFlagTable();

// The variable a plug-in reads the slot's line callback from.
TImageLineCallback* SlotLineCallbackVar(int32_t Slot);
// The slot's input stream record.
TPluginStream& SlotStream(int32_t Slot);

// The full services record the host hands to a plug-in's Setup: the slot
// buffers, the memory services and the abort flags, with these Flags and this
// line-callback variable (nil: no progressive resampling).
TPluginServices HostServices(uint32_t Flags, TImageLineCallback* LineCallbackVar);

// Forgets every slot's buffer (nil, size 0), clears the abort flags and builds
// the pointer table: the start of the plug-ins' registration.
void ResetLoaderSlots();

// The watchdog heartbeat of a slot's thread, sent by long decodes and the
// resampler; WatchPing unless replaced (tests).
using TSlotPingFunc = void (*)(int32_t Slot);
extern TSlotPingFunc SlotPing;
// Rows or columns between two heartbeats of a long loop.
constexpr int32_t HeartbeatRows = 300;

bool ValidSlot(int32_t Slot);
