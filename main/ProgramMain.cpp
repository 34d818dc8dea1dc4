#include "main/ProgramMain.h"

#include "dialogs/SettingsDialog.h"
#include "main/CommandLine.h"
#include "services/Globals.h"
#include "services/RunStatistics.h"
#include "services/crash/BugReport.h"
#include "shell/MainShow.h"
#include "shell/PasswordChange.h"

#include <cstdlib>

std::string Param1;
std::string Param2;
HWND ParentWnd = nullptr;

namespace {

// A mode whose errors end in the crash report, marked as caught here.
template <typename Fn>
void Guarded(Fn&& Mode)
{
    try {
        Mode();
    } catch (...) {
        ReportCurrentException(ErrorContextFlags | ProgramBodyErrorFlag);
    }
}

// The settings dialog ends the process itself; it returns only when its
// window could not be made.
void RunSettingsMode()
{
    ErrorContextFlags |= SettingsDialogErrorFlag;
    RunSettingsDialog();
}

}  // namespace

void ProgramMain()
{
    TCommandLine Command = ParseCommandLine(CommandLineArgs(__argc, __argv));
    Param1 = Command.Param1;
    Param2 = Command.Param2;
    ParentWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(Command.ParentWnd));
    if (Command.Mode == TProgramMode::Show && CheckRunSettingsFlag()) {
        Param1.clear();
        Command.Mode = TProgramMode::Settings;
    }
    switch (Command.Mode) {
    case TProgramMode::Settings:
        Guarded(RunSettingsMode);
        break;
    case TProgramMode::Preview:
        if (ParentWnd && IsWindow(ParentWnd))
            Guarded([] { RunShow(ParentWnd, false); });
        break;
    case TProgramMode::Show:
        Guarded([] { RunShow(nullptr, false); });
        break;
    case TProgramMode::ChangePassword:
        ChangePassword(ParentWnd);
        break;
    case TProgramMode::None:
        break;
    }
    MarkCleanExit();
}
