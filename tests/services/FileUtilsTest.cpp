#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "services/FileUtils.h"
#include "services/ShellFolders.h"

namespace {

void WriteFile(const std::string& Name)
{
    HANDLE H = CreateFileA(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(H, INVALID_HANDLE_VALUE) << Name;
    DWORD W;
    ::WriteFile(H, "x", 1, &W, nullptr);
    CloseHandle(H);
}

// A small tree in the temporary folder: a.JPG, b.txt, sub\c.jpg, sub\deeper\d.Jpg.
class FileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        Root = TempDir() + "vantolux-files-" + std::to_string(GetCurrentProcessId());
        RemoveTree();
        ASSERT_TRUE(CreateDirectoryA(Root.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((Root + "\\sub").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA((Root + "\\sub\\deeper").c_str(), nullptr));
        WriteFile(Root + "\\a.JPG");
        WriteFile(Root + "\\b.txt");
        WriteFile(Root + "\\sub\\c.jpg");
        WriteFile(Root + "\\sub\\deeper\\d.Jpg");
    }
    void TearDown() override { RemoveTree(); }
    void RemoveTree()
    {
        for (const char* F : {"\\sub\\deeper\\d.Jpg", "\\sub\\c.jpg", "\\a.JPG", "\\b.txt"})
            DeleteFileA((Root + F).c_str());
        for (const char* D : {"\\sub\\deeper", "\\sub", "\\made", ""})
            RemoveDirectoryA((Root + D).c_str());
    }
    static TStrings Sorted(TStrings L)
    {
        std::sort(L.begin(), L.end());
        return L;
    }
    std::string Root;
    const TStrings Jpg{".jpg"};
};

TEST_F(FileTree, FindsByLowerCaseExtension)
{
    TStrings List{"kept"};
    EXPECT_EQ(FindFilesInDir(Root, List, false, Jpg), 1);
    EXPECT_EQ(List, (TStrings{"kept", Root + "\\a.JPG"}));

    TStrings All;
    EXPECT_EQ(FindFilesInDir(Root, All, true, Jpg), 3);
    EXPECT_EQ(Sorted(All), Sorted({Root + "\\a.JPG", Root + "\\sub\\c.jpg", Root + "\\sub\\deeper\\d.Jpg"}));

    TStrings Two;
    EXPECT_EQ(FindFilesInDir(Root, Two, true, TStrings{".txt", ".jpg"}), 4);
    TStrings None;
    EXPECT_EQ(FindFilesInDir(Root, None, true, TStrings{".png"}), 0);
    EXPECT_TRUE(None.empty());
}

TEST_F(FileTree, MissingFolderFindsNothing)
{
    TStrings List{"kept"};
    EXPECT_EQ(FindFilesInDir(Root + "\\nothing-here", List, true, Jpg), 0);
    EXPECT_EQ(List, TStrings{"kept"});
}

TEST_F(FileTree, PatternModeSearchesThePatternItself)
{
    TStrings List;
    const std::string Pattern = Root + "\\a.*";
    EXPECT_EQ(FindFilesByPattern(Pattern, List, false, TStrings{".jpg", ".txt"}), 1);
    ASSERT_EQ(List.size(), 1u);
    EXPECT_EQ(List[0], Pattern + "\\a.JPG");
}

TEST_F(FileTree, ForceDirCreatesOnlyTheLastLevel)
{
    ForceDir(Root + "\\made");
    EXPECT_NE(GetFileAttributesA((Root + "\\made").c_str()), INVALID_FILE_ATTRIBUTES);
    ForceDir(Root + "\\made");  // exists already: nothing happens
    ForceDir(Root + "\\no\\such");
    EXPECT_EQ(GetFileAttributesA((Root + "\\no").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTree, WriteTimeOfFilesAndMissingFiles)
{
    uint64_t T = 1;
    FileWriteTime(Root + "\\a.JPG", T);
    EXPECT_NE(T, 0u);
    FileWriteTime(Root + "\\missing.jpg", T);
    EXPECT_EQ(T, 0u);
}

TEST(LowerExtension, TakesTheLastDot)
{
    EXPECT_EQ(LowerExtension("a.b.JPEG"), ".jpeg");
    EXPECT_EQ(LowerExtension("noext"), "");
    EXPECT_EQ(LowerExtension("trailing."), ".");
}

}  // namespace
