/*
 * Connects the run statistics to the registry and the window system, and holds the one
 * process-wide instance that the free functions in the header use.
 */
#include "services/RunStatisticsWin.h"

#include <windows.h>

#include "services/Registry.h"
#include "services/crash/StackWalk.h"

namespace {
const int ClassNameBufferSize = 1000;
}  // namespace

std::string TRegistryRunStatsEnv::ReadValue(const std::string& Name) { return ReadAppRegString(Name); }

void TRegistryRunStatsEnv::WriteValue(const std::string& Name, const std::string& Value)
{
    WriteAppRegString(Name, Value);
}

std::string TRegistryRunStatsEnv::WindowClassName(int32_t Wnd)
{
    // "win" holds the handle as a signed 32-bit number.
    HWND Handle = reinterpret_cast<HWND>(static_cast<intptr_t>(Wnd));
    char Buf[ClassNameBufferSize] = {};
    // Returns 0 for a handle without a window, giving the empty name that CheckPreviousRun takes
    // as no window of the program.
    const int N = GetClassNameA(Handle, Buf, ClassNameBufferSize);
    return std::string(Buf, N > 0 ? static_cast<size_t>(N) : 0);
}

void TRegistryRunStatsEnv::Sleep(uint32_t Ms) { ::Sleep(Ms); }

uint32_t TRegistryRunStatsEnv::TickCount() { return GetTickCount(); }

TRunStatistics& RunStatistics()
{
    static TRegistryRunStatsEnv Env;
    // Stats keeps a reference to Env, so Env must be constructed first.
    static TRunStatistics Stats(Env);
    return Stats;
}

void SafeInitModuleInfo() noexcept
{
    try {
        InitModuleInfo();
    } catch (...) {
    }
}
