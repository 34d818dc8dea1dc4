// Where the GDI+ plug-in looks for gdiplus.dll, over a .NET Framework folder
// of the test's own (HKEY_LOCAL_MACHINE "InstallRoot") and the search's memory
// in HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "imaging/plugins/GdiplusLibrary.h"
#include "services/ShellFolders.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* DotNetKey = "SOFTWARE\\Microsoft\\.NETFramework";
constexpr const char* PolicyV20 = "SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0";

// Creates the key if needed and writes one text value. A null Name creates the key alone, which is
// how the tests make a framework policy appear. The size passed includes the terminating zero, as
// REG_SZ data requires.
void SetText(HKEY Root, const char* Key, const char* Name, const std::string& Value)
{
    HKEY K;
    ASSERT_EQ(RegCreateKeyExA(Root, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr), ERROR_SUCCESS);
    if (Name)
        RegSetValueExA(K, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                       static_cast<DWORD>(Value.size() + 1));
    RegCloseKey(K);
}

std::string Memory(const char* Name) { return ReadRegistryText(HKEY_CURRENT_USER, GdiplusMemoryKey, Name); }

// Points the machine-wide InstallRoot at a temporary folder and starts with an empty search
// memory, so each test sees just the files it puts there. TearDown restores the registry, which
// these tests really change.
class GdiplusSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps simultaneous runs out of each other's folder.
        Root = fs::temp_directory_path() / ("vantolux-dotnet-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(Root);
        char System[MAX_PATH];
        GetSystemDirectoryA(System, MAX_PATH);
        SystemDll = std::string(System) + "\\gdiplus.dll";
        // Must be read before the next line overwrites it. An empty text stands for a value that
        // was not there.
        SavedRoot = ReadRegistryText(HKEY_LOCAL_MACHINE, DotNetKey, "InstallRoot");
        SetText(HKEY_LOCAL_MACHINE, DotNetKey, "InstallRoot", Root.string() + "\\");
        RegDeleteTreeA(HKEY_CURRENT_USER, GdiplusMemoryKey);
    }
    void TearDown() override
    {
        // Unloading comes first, because a DLL still loaded from Root could not be deleted below.
        UnloadGdiplus();
        RegDeleteTreeA(HKEY_CURRENT_USER, GdiplusMemoryKey);
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\.NETFramework\\policy\\v2.0");
        HKEY K;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, DotNetKey, 0, KEY_WRITE, &K) == ERROR_SUCCESS) {
            // With nothing saved the value is removed, rather than left behind as an empty text.
            if (SavedRoot.empty())
                RegDeleteValueA(K, "InstallRoot");
            else
                RegSetValueExA(K, "InstallRoot", 0, REG_SZ, reinterpret_cast<const BYTE*>(SavedRoot.c_str()),
                               static_cast<DWORD>(SavedRoot.size() + 1));
            RegCloseKey(K);
        }
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code E;
        fs::remove_all(Root, E);
    }
    // A real gdiplus.dll (the system's copy) at Rel below the framework folder.
    std::string PutDll(const std::string& Rel)
    {
        const fs::path P = Root / Rel;
        fs::create_directories(P.parent_path());
        fs::copy_file(SystemDll, P, fs::copy_options::overwrite_existing);
        return P.string();
    }
    // A file that may have the right name but cannot be loaded as a module.
    std::string PutText(const std::string& Rel)
    {
        const fs::path P = Root / Rel;
        fs::create_directories(P.parent_path());
        std::ofstream(P) << "not a module";
        return P.string();
    }
    // Two places without a DLL, so that loading has to fall back to the framework folder.
    static TGdiplusPlaces Nowhere() { return {"C:\\nowhere\\gdiplus.dll", "C:\\nowhere either\\gdiplus.dll"}; }

    fs::path Root;
    std::string SystemDll, SavedRoot;
};

TEST_F(GdiplusSearch, TheSearchTakesTheFirstFileThatIsAModule)
{
    // The first decoy has the right name but is no module, the second has the wrong name. The real
    // DLL sits two folders down and differs in case, so the name match must ignore case.
    PutText("a\\gdiplus.dll");
    PutText("b\\other.dll");
    const std::string Real = PutDll("c\\deeper\\GdiPlus.DLL");
    EXPECT_EQ(SearchDirForGdiplus(Root.string()), Real);
    // Beyond the depth limit nothing is found.
    fs::remove_all(Root / "c");
    std::string Deep;
    // The loop runs to the limit inclusive and so nests one folder more than it: a limit of 3
    // would give d0\d1\d2\d3.
    for (int I = 0; I <= MaxGdiplusSearchDepth; ++I)
        Deep += "d" + std::to_string(I) + "\\";
    PutDll(Deep + "gdiplus.dll");
    EXPECT_EQ(SearchDirForGdiplus(Root.string()), "");
}

// The first search stores the version it ran for, so the second returns nothing even though the
// DLL is still there. Changing the stored version to 1.1 makes it differ from 2.0 and allows a new
// search.
TEST_F(GdiplusSearch, TheSearchRunsOncePerFrameworkVersion)
{
    const std::string Real = PutDll("v2.0.50727\\gdiplus.dll");
    SetText(HKEY_LOCAL_MACHINE, PolicyV20, nullptr, "");
    EXPECT_EQ(GetDotNetVersion(), "2.0");
    EXPECT_EQ(FindGdiplusInDotNet(), Real);
    EXPECT_EQ(Memory(GdiplusNetVerValue), "2.0");
    EXPECT_EQ(FindGdiplusInDotNet(), "");
    SetText(HKEY_CURRENT_USER, GdiplusMemoryKey, GdiplusNetVerValue, "1.1");
    EXPECT_EQ(FindGdiplusInDotNet(), Real);
}

// A plain prefix comparison would not do: Root followed by "x" shares the prefix but is a sibling
// folder, and ".." steps lead out again. Case is ignored, and the file itself must be named
// gdiplus.dll.
TEST_F(GdiplusSearch, ARememberedPathCountsOnlyInsideTheFramework)
{
    const std::string R = Root.string();
    const struct {
        std::string Path;
        bool Inside;
    } Cases[] = {
        {R + "\\v2.0\\gdiplus.dll", true},
        {R + "\\V2.0\\GDIPLUS.DLL", true},
        {R + "\\gdiplus.dll", true},
        {R + "\\v2.0\\evil.dll", false},
        {R + "\\..\\gdiplus.dll", false},
        {R + "\\v2.0\\..\\..\\elsewhere\\gdiplus.dll", false},
        {R + "x\\gdiplus.dll", false},
        {"C:\\windows\\system32\\gdiplus.dll", false},
        {"", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(GdiplusPathInside(C.Path, R), C.Inside) << C.Path;
    // An empty root must contain nothing, although every path begins with an empty text.
    EXPECT_FALSE(GdiplusPathInside(R + "\\gdiplus.dll", ""));
}

TEST_F(GdiplusSearch, LoadingFallsBackToTheFrameworkAndRemembersIt)
{
    const std::string Real = PutDll("v2.0\\gdiplus.dll");
    SetText(HKEY_LOCAL_MACHINE, PolicyV20, nullptr, "");
    ASSERT_TRUE(LoadGdiplus(Nowhere()));
    EXPECT_TRUE(GdiplusLoaded());
    EXPECT_NE(Gdip.LoadImageFromFile, nullptr);
    EXPECT_EQ(Memory(GdiplusPathValue), Real);
    // Unloading empties the function table but leaves the registry memory, which the next load
    // relies on.
    UnloadGdiplus();
    EXPECT_FALSE(GdiplusLoaded());
    EXPECT_EQ(Gdip.Startup, nullptr);
    // The remembered file is taken without a new search.
    ASSERT_TRUE(LoadGdiplus(Nowhere()));
    UnloadGdiplus();
}

TEST_F(GdiplusSearch, ARememberedPathOutsideTheFrameworkIsNotLoaded)
{
    const fs::path Outside = fs::temp_directory_path() / ("vantolux-outside-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(Outside);
    fs::copy_file(SystemDll, Outside / "gdiplus.dll", fs::copy_options::overwrite_existing);
    // The remembered file is a real, loadable DLL, so only its location can be the reason for
    // turning it down.
    SetText(HKEY_CURRENT_USER, GdiplusMemoryKey, GdiplusPathValue, (Outside / "gdiplus.dll").string());
    // The framework has not changed since the last search: nothing else is tried.
    SetText(HKEY_CURRENT_USER, GdiplusMemoryKey, GdiplusNetVerValue, GetDotNetVersion());
    EXPECT_FALSE(LoadGdiplus(Nowhere()));
    EXPECT_FALSE(GdiplusLoaded());
    // The system's copy comes first whenever there is one.
    EXPECT_TRUE(LoadGdiplus(DefaultGdiplusPlaces()));
    // TearDown removes just Root, so this second folder has to be deleted here.
    std::error_code E;
    fs::remove_all(Outside, E);
}

}  // namespace
