#include "main/CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TCommandLineCase {
    std::vector<std::string> Args;
    TProgramMode Mode;
    std::string Param1;
    std::string Param2;
    int32_t ParentWnd;
};

std::ostream& operator<<(std::ostream& Out, const TCommandLineCase& Case)
{
    Out << "args:";
    for (const std::string& Arg : Case.Args)
        Out << " [" << Arg << "]";
    return Out;
}

class CommandLineTable : public testing::TestWithParam<TCommandLineCase> {};

TEST_P(CommandLineTable, GivesModeAndHandle)
{
    const TCommandLineCase& Case = GetParam();
    const TCommandLine Parsed = ParseCommandLine(Case.Args);
    EXPECT_EQ(Parsed.Mode, Case.Mode);
    EXPECT_EQ(Parsed.Recognised, Case.Mode != TProgramMode::None);
    EXPECT_EQ(Parsed.Param1, Case.Param1);
    EXPECT_EQ(Parsed.Param2, Case.Param2);
    EXPECT_EQ(Parsed.ParentWnd, Case.ParentWnd);
}

using M = TProgramMode;

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineTable, testing::Values(
    // No arguments: the settings dialog.
    TCommandLineCase{{}, M::Settings, "", "", 0},
    TCommandLineCase{{""}, M::Settings, "", "", 0},
    // Full-screen show: any switch character, any case.
    TCommandLineCase{{"/s"}, M::Show, "s", "", 0},
    TCommandLineCase{{"/S"}, M::Show, "s", "", 0},
    TCommandLineCase{{"-s"}, M::Show, "s", "", 0},
    TCommandLineCase{{"xs"}, M::Show, "s", "", 0},
    // A bare letter loses its only character: the settings dialog.
    TCommandLineCase{{"s"}, M::Settings, "", "", 0},
    // Preview with the handle as a second argument or after ":".
    TCommandLineCase{{"/p", "1234"}, M::Preview, "p", "1234", 1234},
    TCommandLineCase{{"/P:1234"}, M::Preview, "p", "1234", 1234},
    // With the handle after ":" a second argument is ignored.
    TCommandLineCase{{"/p:1234", "99"}, M::Preview, "p", "1234", 1234},
    // Only the first ":" splits; the rest is handle text (not a number).
    TCommandLineCase{{"/p:12:34"}, M::Preview, "p", "12:34", 0},
    // Preview without a usable handle.
    TCommandLineCase{{"/p"}, M::Preview, "p", "", 0},
    TCommandLineCase{{"/p:"}, M::Preview, "p", "", 0},
    TCommandLineCase{{"/p", "ABC"}, M::Preview, "p", "abc", 0},
    TCommandLineCase{{"/p", "12ab"}, M::Preview, "p", "12ab", 0},
    // The settings dialog with a handle it does not use.
    TCommandLineCase{{"/c"}, M::Settings, "c", "", 0},
    TCommandLineCase{{"/c:5678"}, M::Settings, "c", "5678", 5678},
    TCommandLineCase{{"/C", "5678"}, M::Settings, "c", "5678", 5678},
    // Password change with its parent window.
    TCommandLineCase{{"/a", "99"}, M::ChangePassword, "a", "99", 99},
    TCommandLineCase{{"/a"}, M::ChangePassword, "a", "", 0},
    // Anything else: nothing runs.
    TCommandLineCase{{"/x"}, M::None, "x", "", 0},
    TCommandLineCase{{"/ss"}, M::None, "ss", "", 0},
    TCommandLineCase{{"/"}, M::Settings, "", "", 0},
    TCommandLineCase{{":1234"}, M::Settings, "", "1234", 1234},
    // Further arguments are ignored.
    TCommandLineCase{{"/s", "1", "2", "3"}, M::Show, "s", "1", 1},
    TCommandLineCase{{"/p", "1234", "extra"}, M::Preview, "p", "1234", 1234}));

TEST(CommandLineHandle, ReadsSigned32BitNumbersAndGivesZeroForAnythingElse)
{
    EXPECT_EQ(HandleFromText("0"), 0);
    EXPECT_EQ(HandleFromText("2147483647"), 2147483647);
    EXPECT_EQ(HandleFromText("-2147483648"), INT32_MIN);
    EXPECT_EQ(HandleFromText("+17"), 17);
    EXPECT_EQ(HandleFromText("-17"), -17);
    EXPECT_EQ(HandleFromText("2147483648"), 0);
    EXPECT_EQ(HandleFromText("-2147483649"), 0);
    EXPECT_EQ(HandleFromText("99999999999999999999"), 0);
    EXPECT_EQ(HandleFromText(""), 0);
    EXPECT_EQ(HandleFromText("-"), 0);
    EXPECT_EQ(HandleFromText(" 12"), 0);
    EXPECT_EQ(HandleFromText("12 "), 0);
    EXPECT_EQ(HandleFromText("1.5"), 0);
}

TEST(CommandLineArgs, DropsTheProgramNameAndKeepsTheArgumentsInOrder)
{
    const char* const Argv[] = {"C:\\Saver\\Vantolux.scr", "/p", "1234", nullptr};
    EXPECT_EQ(CommandLineArgs(3, Argv), (std::vector<std::string>{"/p", "1234"}));
    EXPECT_TRUE(CommandLineArgs(1, Argv).empty());
    EXPECT_TRUE(CommandLineArgs(0, nullptr).empty());
    const TCommandLine Parsed = ParseCommandLine(CommandLineArgs(3, Argv));
    EXPECT_EQ(Parsed.Mode, TProgramMode::Preview);
    EXPECT_EQ(Parsed.ParentWnd, 1234);
}

}  // namespace
