#include <dlfcn.h>

#include "imaging/plugins/RawLibrary.h"

namespace {
// The system's thread-safe build of the same release.
constexpr const char* LibraryName = "libraw_r.so.20";
}

// It stays mapped once loaded: its OpenMP worker threads outlive a close.
void* LoadLibRawModule() { return dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }

void* FindLibRawEntry(void* Module, const char* Name) { return dlsym(Module, Name); }

void FreeLibRawModule(void* Module) { dlclose(Module); }
