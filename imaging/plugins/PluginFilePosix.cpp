// The native build's handles are file descriptors.
#include <unistd.h>

#include "imaging/plugins/PluginFile.h"

namespace {
int Descriptor(TPluginHandle Handle) { return static_cast<int>(reinterpret_cast<intptr_t>(Handle)); }
}  // namespace

int32_t PluginFileRead(TPluginHandle Handle, void* Buffer, int32_t Count)
{
    // A negative Count would become a huge size_t in the cast below.
    if (Count <= 0)
        return 0;
    const ssize_t Read = read(Descriptor(Handle), Buffer, static_cast<size_t>(Count));
    // A short read is passed on as it is, and an error looks the same as the end of the file.
    return Read < 0 ? 0 : static_cast<int32_t>(Read);
}

bool PluginFileTell(TPluginHandle Handle, int64_t& Position)
{
    // Moving by 0 from the current place returns the offset without changing it.
    const off_t Now = lseek(Descriptor(Handle), 0, SEEK_CUR);
    if (Now < 0)
        return false;
    Position = Now;
    return true;
}

bool PluginFileSeek(TPluginHandle Handle, int64_t Position)
{
    return Position >= 0 && lseek(Descriptor(Handle), static_cast<off_t>(Position), SEEK_SET) >= 0;
}
