// The binary interface between the program and its image plug-ins: the records
// they exchange, the decoder call, the line callback and the calling conventions.
// The plug-ins are built into the program but meet it only through these records.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The records are laid out for 32-bit Windows, where every pointer and handle is
// four bytes. The native build keeps the same fields with its own pointer size.
#if defined(_WIN32) && !defined(_WIN64)
#define PLUGIN_ABI_32 1
#define PLUGIN_CDECL __cdecl
#define PLUGIN_STDCALL __stdcall
#else
#define PLUGIN_ABI_32 0
#define PLUGIN_CDECL
#define PLUGIN_STDCALL
#endif

constexpr uint32_t PluginInterfaceVersion = 0x00010303;
// The version a plug-in reports when a library it needs is missing.
constexpr uint32_t PluginLibraryMissing = 0x000FF000;

// Capabilities bits the host reads.
constexpr uint32_t CapHasSetup = 0x10000;
constexpr uint32_t CapWantsUnload = 0x8;
constexpr uint32_t CapFileNameSource = 0x2;

// Flags bits of the services record.
constexpr uint32_t SetupSevenArgDecoders = 0x1;
constexpr uint32_t SetupIgnoreExif = 0x2;
constexpr uint32_t SetupCrop = 0x4;
constexpr uint32_t SetupUnload = 0x10000;

constexpr int32_t LoaderSlotCount = 11;
constexpr int32_t PluginServicesSize = 32;

// The line callback's announcement: Row -1, A the orientation plus this bit when
// the rows come blue, green, red.
constexpr int32_t AnnounceRow = -1;
constexpr uint32_t AnnounceBgr = 0x100;

// A slot's abort flag: nonzero = stop; written by one thread, polled by another.
using TAbortFlag = std::atomic<int32_t>;
static_assert(sizeof(TAbortFlag) == 4 && TAbortFlag::is_always_lock_free, "abort flags are plain 32-bit words");

using TPluginHandle = void*;

struct TPluginServices;

using TAboutFunc = void(PLUGIN_CDECL*)(void* Wnd);
using TSetupFunc = int32_t(PLUGIN_CDECL*)(TPluginServices* Services, int32_t Slot);
// Decode(Source, var Width, var Height, var MinWidth, var MinHeight, Pixels, Slot).
using TDecodeFunc = int32_t(PLUGIN_CDECL*)(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                                           int32_t* MinHeight, void** Pixels, int32_t Slot);
// The older form without the minimum box, offered before Setup.
using TDecode5Func = int32_t(PLUGIN_CDECL*)(void* Source, int32_t* Width, int32_t* Height, void** Pixels,
                                            int32_t Slot);
using TAllocSlotBufferFunc = void*(PLUGIN_CDECL*)(int32_t Size, int32_t Slot);
using TAllocFunc = void*(PLUGIN_STDCALL*)(int32_t Size);
using TFreeFunc = int32_t(PLUGIN_STDCALL*)(void* P);
using TReallocFunc = void*(PLUGIN_STDCALL*)(void** P, int32_t Size);
// A is the announcement value (Row -1) or the address of the row's first pixel.
using TImageLineCallback = int32_t(PLUGIN_CDECL*)(uintptr_t A, int32_t Row, int32_t Width, int32_t Height,
                                                  int32_t Slot);

// What a plug-in says about itself; it owns the record until it is unloaded.
struct TImagePluginInfo {
    uint32_t InterfaceVersion;
    uint32_t PluginVersion;
    const char* Name;
    uint32_t Capabilities;
    TAboutFunc About;
    const char* VersionText;
    int32_t FormatCount;
    const char* const* Extensions;
    const char* const* FormatNames;
    // Entry I decodes format I; nil disables it.
    const TDecodeFunc* Decoders;
    TSetupFunc Setup;
};

// What the host hands to Setup for one slot (built on the host's stack).
struct TPluginServices {
    int32_t Size;
    TAllocSlotBufferFunc AllocSlotBuffer;
    uint32_t Flags;
    TImageLineCallback* LineCallbackVar;
    TAllocFunc Alloc;
    TFreeFunc Free;
    TReallocFunc Realloc;
    TAbortFlag* const* AbortFlags;
};

// A slot's input stream, the decoder's source unless it takes file names.
struct TPluginStream {
    TPluginHandle Handle;
    int32_t Position;
    int32_t Limit;
    int32_t InMemory;
    const uint8_t* Memory;
};

constexpr int32_t StreamDefaultLimit = 0x7FFFFFFA;

// The fields a plug-in may read of a services record of the given size.
constexpr int32_t ServicesCoverAllocSlotBuffer = 8;
constexpr int32_t ServicesCoverFlags = 12;
constexpr int32_t ServicesCoverLineCallbackVar = 16;
constexpr int32_t ServicesCoverMemory = 28;
constexpr int32_t ServicesCoverAbortFlags = 32;

#if PLUGIN_ABI_32
static_assert(sizeof(TImagePluginInfo) == 44, "plug-in information record");
static_assert(offsetof(TImagePluginInfo, InterfaceVersion) == 0, "");
static_assert(offsetof(TImagePluginInfo, PluginVersion) == 4, "");
static_assert(offsetof(TImagePluginInfo, Name) == 8, "");
static_assert(offsetof(TImagePluginInfo, Capabilities) == 12, "");
static_assert(offsetof(TImagePluginInfo, About) == 16, "");
static_assert(offsetof(TImagePluginInfo, VersionText) == 20, "");
static_assert(offsetof(TImagePluginInfo, FormatCount) == 24, "");
static_assert(offsetof(TImagePluginInfo, Extensions) == 28, "");
static_assert(offsetof(TImagePluginInfo, FormatNames) == 32, "");
static_assert(offsetof(TImagePluginInfo, Decoders) == 36, "");
static_assert(offsetof(TImagePluginInfo, Setup) == 40, "");

static_assert(sizeof(TPluginServices) == PluginServicesSize, "services record");
static_assert(offsetof(TPluginServices, Size) == 0, "");
static_assert(offsetof(TPluginServices, AllocSlotBuffer) == 4, "");
static_assert(offsetof(TPluginServices, Flags) == 8, "");
static_assert(offsetof(TPluginServices, LineCallbackVar) == 12, "");
static_assert(offsetof(TPluginServices, Alloc) == 16, "");
static_assert(offsetof(TPluginServices, Free) == 20, "");
static_assert(offsetof(TPluginServices, Realloc) == 24, "");
static_assert(offsetof(TPluginServices, AbortFlags) == 28, "");
// A field is covered by Size when Size reaches its end.
static_assert(offsetof(TPluginServices, AllocSlotBuffer) + 4 == ServicesCoverAllocSlotBuffer, "");
static_assert(offsetof(TPluginServices, Flags) + 4 == ServicesCoverFlags, "");
static_assert(offsetof(TPluginServices, LineCallbackVar) + 4 == ServicesCoverLineCallbackVar, "");
static_assert(offsetof(TPluginServices, Realloc) + 4 == ServicesCoverMemory, "");
static_assert(offsetof(TPluginServices, AbortFlags) + 4 == ServicesCoverAbortFlags, "");

static_assert(sizeof(TPluginStream) == 20, "input stream record");
static_assert(offsetof(TPluginStream, Handle) == 0, "");
static_assert(offsetof(TPluginStream, Position) == 4, "");
static_assert(offsetof(TPluginStream, Limit) == 8, "");
static_assert(offsetof(TPluginStream, InMemory) == 12, "");
static_assert(offsetof(TPluginStream, Memory) == 16, "");

static_assert(sizeof(TDecodeFunc) == 4 && sizeof(TImageLineCallback) == 4 && sizeof(uintptr_t) == 4, "");
#endif
