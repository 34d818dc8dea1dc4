/*
 * Checks the folder and system version queries against the running Windows, so it expects
 * properties such as existence or a trailing backslash instead of fixed paths.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "services/ShellFolders.h"
#include "services/SystemVersion.h"

namespace {

TEST(ShellFolders, ReadTheSystemsFolders)
{
    const std::string AppData = AppDataFolder();
    ASSERT_FALSE(AppData.empty());
    EXPECT_NE(GetFileAttributesA(AppData.c_str()), INVALID_FILE_ATTRIBUTES) << AppData;
    // A terminator counted into the string's length would break any path appended to it.
    EXPECT_EQ(AppData.back() == '\0', false);
    EXPECT_EQ(SpecialFolderPath(CSIDL_APPDATA), AppData);
    EXPECT_FALSE(ProgramFilesDir().empty());
    EXPECT_TRUE(ShellFolder("No Such Folder").empty());
    const std::string Temp = TempDir();
    ASSERT_FALSE(Temp.empty());
    EXPECT_EQ(Temp.back(), '\\');
}

TEST(SystemVersion, NtHasNoWindows9xPassword)
{
    EXPECT_GE(GetNTMajorVersion(), 5u);
    EXPECT_FALSE(IsScreenSavePasswordSet());
}

}  // namespace
