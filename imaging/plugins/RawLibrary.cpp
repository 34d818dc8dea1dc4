/*
 * Holds the one set of LibRaw entry points that the process shares. OpenLibRawLibrary loads the
 * module, fills the table LibRaw and checks the release; CloseLibRawLibrary empties it again.
 * Module alone records whether the library is loaded, and the entries may be called only between a
 * successful open and the close.
 */
#include "imaging/plugins/RawLibrary.h"

TLibRawApi LibRaw;

namespace {
void* Module = nullptr;

template <typename F>
bool Bind(F& Entry, const char* Name)
{
    Entry = reinterpret_cast<F>(FindLibRawEntry(Module, Name));
    return Entry != nullptr;
}
}  // namespace

bool LibRawLibraryOpen() { return Module != nullptr; }

bool OpenLibRawLibrary()
{
    // Opens are not counted: a second one just returns true, and a single close ends the library
    // for all callers.
    if (Module)
        return true;
    Module = LoadLibRawModule();
    if (!Module)
        return false;
    TLibRawApi& A = LibRaw;
    // Stops at the first name not found; the close below then clears the entries already bound.
    const bool Bound = Bind(A.Init, "libraw_init") && Bind(A.Close, "libraw_close") &&
                       Bind(A.OpenFile, "libraw_open_file") && Bind(A.Unpack, "libraw_unpack") &&
                       Bind(A.UnpackThumb, "libraw_unpack_thumb") && Bind(A.DcrawProcess, "libraw_dcraw_process") &&
                       Bind(A.DcrawMakeMemImage, "libraw_dcraw_make_mem_image") &&
                       Bind(A.DcrawClearMem, "libraw_dcraw_clear_mem") && Bind(A.FreeImage, "libraw_free_image") &&
                       Bind(A.Recycle, "libraw_recycle") && Bind(A.VersionNumber, "libraw_versionNumber");
    // The decoder writes into the library's data record by the field names of
    // this release's header: another release may lay the record out otherwise.
    if (Bound && A.VersionNumber() == LIBRAW_VERSION)
        return true;
    CloseLibRawLibrary();
    return false;
}

void CloseLibRawLibrary()
{
    // Also valid with no module loaded, as after a failed load.
    LibRaw = TLibRawApi();
    if (Module)
        FreeLibRawModule(Module);
    Module = nullptr;
}
