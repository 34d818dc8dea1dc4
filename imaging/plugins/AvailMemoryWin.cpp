// The free physical memory as the memory ceilings see it (Windows).
#include <windows.h>

#include "imaging/plugins/PluginMemory.h"

double SystemAvailPhysMB()
{
    MEMORYSTATUSEX Status;
    Status.dwLength = sizeof(Status);
    if (!GlobalMemoryStatusEx(&Status))
        return 0;
    return static_cast<double>(Status.ullAvailPhys) / 1048576.0;
}
