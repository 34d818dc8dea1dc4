/*
 * Tests file search, folder creation, write times, whole-file replacement and extension handling
 * on a small real tree. The fixture builds the tree before each case and removes it afterwards,
 * and its files hold the single letter x, which later serves as the old content. The replacement
 * test makes each step fail in turn and checks that the old file survives, then lets one write
 * succeed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "services/FileUtils.h"
#include "services/ShellFolders.h"

namespace {

// Has the same name as the Windows function, which is why the calls to the latter carry a leading
// ::.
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
        // The process number keeps test runs at the same time out of each other's folders.
        Root = TempDir() + "vantolux-files-" + std::to_string(GetCurrentProcessId());
        // Leftovers under the same name would make CreateDirectoryA fail and end the setup.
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
        // Files go first and then folders from the deepest up, because RemoveDirectoryA takes just
        // empty ones. The empty string at the end stands for Root itself, and names that do not
        // exist are passed over.
        for (const char* F : {"\\sub\\deeper\\d.Jpg", "\\sub\\c.jpg", "\\a.JPG", "\\b.txt"})
            DeleteFileA((Root + F).c_str());
        for (const char* D : {"\\sub\\deeper", "\\sub", "\\made", ""})
            RemoveDirectoryA((Root + D).c_str());
    }
    // The order in which the system lists files is not fixed, so both sides are sorted before they
    // are compared.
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
    // The result counts the files added, not the length of the list: "kept" was there before and
    // stays in front.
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
    // The found name is joined to the pattern as it was given, so the entry ends in \a.*\a.JPG.
    EXPECT_EQ(List[0], Pattern + "\\a.JPG");
}

TEST_F(FileTree, ForceDirCreatesOnlyTheLastLevel)
{
    ForceDir(Root + "\\made");
    EXPECT_NE(GetFileAttributesA((Root + "\\made").c_str()), INVALID_FILE_ATTRIBUTES);
    ForceDir(Root + "\\made");  // exists already: nothing happens
    // The parent is missing, so nothing is created and no error comes back.
    ForceDir(Root + "\\no\\such");
    EXPECT_EQ(GetFileAttributesA((Root + "\\no").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTree, WriteTimeOfFilesAndMissingFiles)
{
    // Starts at 1 so that the zero for the missing file must come from the call.
    uint64_t T = 1;
    FileWriteTime(Root + "\\a.JPG", T);
    EXPECT_NE(T, 0u);
    FileWriteTime(Root + "\\missing.jpg", T);
    EXPECT_EQ(T, 0u);
}

// A file that cannot be opened gives "(missing)", so one comparison covers both presence and
// content.
std::string FileText(const std::string& Name)
{
    std::string Text;
    HANDLE H = CreateFileA(Name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (H == INVALID_HANDLE_VALUE)
        return "(missing)";
    char Buf[256];
    DWORD Read = 0;
    while (ReadFile(H, Buf, sizeof(Buf), &Read, nullptr) && Read > 0)
        Text.append(Buf, Read);
    CloseHandle(H);
    return Text;
}

bool PutText(void* File, const char* Text)
{
    DWORD Written = 0;
    const DWORD Size = static_cast<DWORD>(strlen(Text));
    // A short write counts as a failure even when the call itself succeeds.
    return ::WriteFile(File, Text, Size, &Written, nullptr) && Written == Size;
}

// The file is replaced whole or not at all: each failing step leaves the old
// file and no temporary file, and names its step, its error and its file.
TEST_F(FileTree, WriteFileWholeReplacesOrLeavesTheFile)
{
    const std::string Path = Root + "\\a.JPG";
    const std::string Temporary = Path + ".tmp";
    const TFileWriter Writes = [](void* File, uint32_t&) { return PutText(File, "new"); };
    TWriteFileFailure Failure;
    // Captures by reference, so each use sees the Failure of the latest attempt.
    const auto ExpectFailure = [&](TWriteFileStep Step, const std::string& File) {
        EXPECT_EQ(Failure.Step, Step);
        EXPECT_EQ(Failure.File, File);
        EXPECT_EQ(FileText(Path), "x");
        EXPECT_EQ(FileText(Temporary), "(missing)");
    };

    // Writes a part before it refuses, so the case shows that a half-written temporary file is
    // removed. The error number it sets has to reach Failure unchanged.
    const TFileWriter Refuses = [](void* File, uint32_t& Error) {
        PutText(File, "part");
        Error = 1234;
        return false;
    };
    EXPECT_FALSE(WriteFileWhole(Path, 0, Refuses, Failure));
    ExpectFailure(TWriteFileStep::Write, Temporary);
    EXPECT_EQ(Failure.Error, 1234u);

    {
        // Held open without delete sharing: the temporary file cannot take its place.
        HANDLE Held = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(Held, INVALID_HANDLE_VALUE);
        Failure = {};
        EXPECT_FALSE(WriteFileWhole(Path, 0, Writes, Failure));
        CloseHandle(Held);
        ExpectFailure(TWriteFileStep::Replace, Path);
        EXPECT_NE(Failure.Error, 0u);
    }

    // A folder under the temporary name makes the first step fail, before the callback gets a file
    // to write to.
    ASSERT_TRUE(CreateDirectoryA(Temporary.c_str(), nullptr));
    bool Called = false;
    Failure = {};
    EXPECT_FALSE(WriteFileWhole(Path, 0, [&](void*, uint32_t&) { return Called = true; }, Failure));
    // The folder has to go again, since the successful write below needs that name.
    RemoveDirectoryA(Temporary.c_str());
    ExpectFailure(TWriteFileStep::Create, Temporary);
    EXPECT_EQ(Failure.Error, static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(Called);

    EXPECT_TRUE(WriteFileWhole(Path, 0, Writes, Failure));
    EXPECT_EQ(FileText(Path), "new");
    EXPECT_EQ(FileText(Temporary), "(missing)");
}

TEST(LowerExtension, TakesTheLastDot)
{
    EXPECT_EQ(LowerExtension("a.b.JPEG"), ".jpeg");
    EXPECT_EQ(LowerExtension("noext"), "");
    // A final dot still counts as an extension, unlike a name with no dot, which gives an empty
    // string.
    EXPECT_EQ(LowerExtension("trailing."), ".");
}

}  // namespace
