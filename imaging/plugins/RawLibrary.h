// LibRaw's C interface, loaded at run time: libraw.dll from the install folder
// on Windows, the system's thread-safe libraw_r in the native build.
#pragma once

#include <libraw/libraw_types.h>

#include <string>

struct TLibRawApi {
    libraw_data_t* (*Init)(unsigned int Flags) = nullptr;
    void (*Close)(libraw_data_t*) = nullptr;
    int (*OpenFile)(libraw_data_t*, const char*) = nullptr;
    int (*Unpack)(libraw_data_t*) = nullptr;
    int (*UnpackThumb)(libraw_data_t*) = nullptr;
    int (*DcrawProcess)(libraw_data_t*) = nullptr;
    libraw_processed_image_t* (*DcrawMakeMemImage)(libraw_data_t*, int* Error) = nullptr;
    void (*DcrawClearMem)(libraw_processed_image_t*) = nullptr;
    void (*FreeImage)(libraw_data_t*) = nullptr;
    void (*Recycle)(libraw_data_t*) = nullptr;
    int (*VersionNumber)() = nullptr;
};

// The entry points while the library is loaded (all nil otherwise).
extern TLibRawApi LibRaw;

// Loads the library and binds its entry points; false, with nothing loaded,
// when the library is missing, lacks an entry point, or is of another release
// than the one whose data record this program writes into.
bool OpenLibRawLibrary();
void CloseLibRawLibrary();
bool LibRawLibraryOpen();

// The platform's part: the library's module by its file, an entry point of it,
// and its release.
void* LoadLibRawModule();
void* FindLibRawEntry(void* Module, const char* Name);
void FreeLibRawModule(void* Module);

#if defined(_WIN32)
// The value "Path" of the program's key in HKEY_LOCAL_MACHINE; empty when missing.
std::string LibRawInstallPath();
inline constexpr const char* LibRawFileName = "libraw.dll";
#endif
