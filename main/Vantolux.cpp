// The screensaver's entry point.
#include <windows.h>

#include "services/LogWriter.h"
#include "services/ThreadNames.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetStartTime();
    CreateThreadTable("Main");
    CreateLogWriter();
    WriteLog("Start");
    return 0;
}
