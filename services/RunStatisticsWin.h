// The run statistics over the program's registry key and the window manager.
#pragma once

#include "services/RunStatistics.h"

class TRegistryRunStatsEnv : public TRunStatsEnvironment {
public:
    std::string ReadValue(const std::string& Name) override;
    void WriteValue(const std::string& Name, const std::string& Value) override;
    std::string WindowClassName(int32_t Wnd) override;
    void Sleep(uint32_t Ms) override;
    uint32_t TickCount() override;
};

// InitModuleInfo with every exception swallowed, for the start-up code.
void SafeInitModuleInfo() noexcept;
