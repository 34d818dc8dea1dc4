// The RAW plug-in set up as the host sets it up, over the real LibRaw; files in
// a private temporary folder. Under Wine the library is found through the
// install folder in HKEY_LOCAL_MACHINE, which the fixture points at the
// cross-built libraw.dll and clears again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/RawPlugin.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

#if defined(_WIN32)
#include <windows.h>

#include "services/ProgramKey.h"
#else
#include <unistd.h>
#endif

// A Unix path as the program sees it: under Wine the Z: drive is the root.
inline std::string ProgramPath(const std::string& UnixPath)
{
#if defined(_WIN32)
    std::string P = "Z:" + UnixPath;
    for (char& C : P)
        if (C == '/')
            C = '\\';
    return P;
#else
    return UnixPath;
#endif
}

inline std::string SampleUnixPath() { return VANTOLUX_RAW_SAMPLE; }
inline std::string RawSampleFile() { return ProgramPath(SampleUnixPath()); }

#if defined(_WIN32)
// HKEY_LOCAL_MACHINE "Path" of the program's key: set to Value, or deleted when empty.
inline void SetMachineInstallPath(const std::string& Value)
{
    HKEY K;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, ProgramKeyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr) !=
        ERROR_SUCCESS)
        return;
    if (Value.empty())
        RegDeleteValueA(K, InstallPathValue);
    else
        RegSetValueExA(K, InstallPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1));
    RegCloseKey(K);
}
inline std::string LibRawFolder() { return ProgramPath(VANTOLUX_LIBRAW_DIR); }
#endif

// A folder of its own under the system's temporary folder, named after the
// process: CTest runs every case as a process of its own, side by side.
class TRawTempFolder {
public:
    TRawTempFolder()
    {
        static int Counter = 0;
#if defined(_WIN32)
        const unsigned long Process = GetCurrentProcessId();
#else
        const unsigned long Process = static_cast<unsigned long>(getpid());
#endif
        Dir = std::filesystem::temp_directory_path() /
              ("vantolux-raw-" + std::to_string(Process) + "-" + std::to_string(Counter++));
        std::filesystem::create_directories(Dir);
    }
    ~TRawTempFolder()
    {
        std::error_code E;
        std::filesystem::remove_all(Dir, E);
    }
    std::string Write(const std::string& Name, const TBytes& Bytes) const
    {
        std::ofstream(Dir / Name, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                           static_cast<std::streamsize>(Bytes.size()));
        return (*this) / Name;
    }
    std::string operator/(const std::string& Name) const { return (Dir / Name).string(); }

private:
    std::filesystem::path Dir;
};

class RawPluginFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
#if defined(_WIN32)
        SetMachineInstallPath(LibRawFolder());
#endif
        ResetLoaderSlots();
        ASSERT_EQ(RawGetPluginInfo()->InterfaceVersion, PluginInterfaceVersion);
        SetUpSlots();
    }
    static void TearDownTestSuite()
    {
        UnloadLibRaw();
#if defined(_WIN32)
        SetMachineInstallPath("");
#endif
    }
    static void SetUpSlots() { SetUpPluginSlots(RawPluginSetup); }
    static TDecodeResult Decode(const std::string& Name, int32_t W, int32_t H, int32_t BoxW = 0, int32_t BoxH = 0,
                                bool WantPixels = true, int32_t Slot = 0)
    {
        return DecodeFileWith(RawDecode, Name, W, H, BoxW, BoxH, WantPixels, Slot);
    }

    TRawTempFolder Folder;
};
