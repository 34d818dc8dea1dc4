// The screensaver's entry point.
#include <windows.h>

#include "services/BugReport.h"
#include "services/ExitHooks.h"
#include "services/LogWriter.h"
#include "services/RunStatistics.h"
#include "services/ThreadNames.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetStartTime();
    CreateThreadTable("Main");
    CreateLogWriter();
    try {
        CheckPreviousRun();
        BugReportSetup();
        MarkCleanExitHook = [] { MarkCleanExit(); };
        WriteLog("Start");
        MarkCleanExit();
    } catch (...) {
        ReportCurrentException(ErrorContextFlags | ProgramBodyErrorFlag);
    }
    return 0;
}
