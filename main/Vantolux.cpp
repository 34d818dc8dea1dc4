// The screensaver's entry point.
#include <windows.h>

#include "imaging/Bitmap.h"
#include "imaging/plugins/PluginManager.h"
#include "main/ProgramMain.h"
#include "model/PicList.h"
#include "services/DataPath.h"
#include "services/ExitHooks.h"
#include "services/Globals.h"
#include "services/LogWriter.h"
#include "services/RunStatistics.h"
#include "services/RunStatisticsWin.h"
#include "services/ThreadNames.h"
#include "services/Watchdog.h"
#include "services/crash/BugReport.h"
#include "shell/CoverWindow.h"
#include "shell/MainShow.h"

namespace {

// Joins the parts that meet only through entry points.
void InstallProgramHooks()
{
    MarkCleanExitHook = [] { MarkCleanExit(); };
    RegisterImagePluginsHook = RegisterImagePlugins;
    UnloadImagePluginsHook = UnloadPlugins;
    DeleteCaptionFontsHook = DeleteCaptionFonts;
    SafeInitModuleInfoHook = SafeInitModuleInfo;
    SetRunningShowsQuery(MainShowGetRunningShows);
    SetDescribeShows(DescribeShows);
    // A list file that keeps failing in the data folder moves to the one found anew.
    PicListFileServices.CurrentDataPath = [] { return DataPath; };
    PicListFileServices.ResetDataPath = ::ResetDataPath;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    SetStartTime();
    CreateThreadTable("Main");
    CreateLogWriter();
    try {
        CheckPreviousRun();
        BugReportSetup();
        InstallProgramHooks();
        WriteLog("Start");
        InitMonitors();
        ProgramMain();
    } catch (...) {
        ReportCurrentException(ErrorContextFlags | ProgramBodyErrorFlag);
    }
    return 0;
}
