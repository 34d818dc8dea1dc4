// The free physical memory as the memory ceilings see it (native build).
#include <unistd.h>

#include "imaging/plugins/PluginMemory.h"

double SystemAvailPhysMB()
{
    const long Pages = sysconf(_SC_AVPHYS_PAGES);
    const long PageSize = sysconf(_SC_PAGESIZE);
    if (Pages <= 0 || PageSize <= 0)
        return 0;
    return static_cast<double>(Pages) * static_cast<double>(PageSize) / 1048576.0;
}
