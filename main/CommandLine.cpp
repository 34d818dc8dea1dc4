/*
 * Turns the program's arguments into a mode and a window handle. CommandLineArgs drops the program
 * name, and ParseCommandLine separates switch and handle text, lower-cases both and has
 * ModeFromParam and HandleFromText interpret them. Unusable text raises no error: it gives the
 * mode None or the handle 0.
 */
#include "main/CommandLine.h"

#include "services/ValueFunctions.h"

namespace {

const char HandleSeparator = ':';

std::string LowerCase(std::string Text)
{
    for (char& C : Text) {
        // Only A to Z change, whatever the locale.
        if (C >= 'A' && C <= 'Z')
            C = static_cast<char>(C - 'A' + 'a');
    }
    return Text;
}

}  // namespace

int32_t HandleFromText(const std::string& Text) { return StrToIntOrZero(Text); }

TProgramMode ModeFromParam(const std::string& Param1)
{
    // Empty covers both a call without arguments and a lone "/".
    if (Param1.empty() || Param1 == "c")
        return TProgramMode::Settings;
    if (Param1 == "p")
        return TProgramMode::Preview;
    if (Param1 == "s")
        return TProgramMode::Show;
    if (Param1 == "a")
        return TProgramMode::ChangePassword;
    return TProgramMode::None;
}

std::vector<std::string> CommandLineArgs(int Argc, const char* const* Argv)
{
    std::vector<std::string> Args;
    // Stops at a null entry even before Argc; a null Argv gives an empty list.
    for (int I = 1; I < Argc && Argv && Argv[I]; ++I)
        Args.emplace_back(Argv[I]);
    return Args;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& Args)
{
    TCommandLine Result;
    std::string Param1 = Args.size() > 0 ? Args[0] : std::string();
    std::string Param2 = Args.size() > 1 ? Args[1] : std::string();

    // "/p:1234" carries the handle in the first argument; the second is then
    // not used.
    const size_t Separator = Param1.find(HandleSeparator);
    if (Separator != std::string::npos) {
        // With "/c:" the handle text is empty and the handle 0, even if a second argument follows.
        Param2 = Param1.substr(Separator + 1);
        Param1.erase(Separator);
    }

    // The switch character goes, whatever it is ("/", "-" or a letter).
    if (!Param1.empty())
        Param1.erase(0, 1);

    // ModeFromParam knows only lower-case letters, so "/S" must become "s" first. A bare "s" has
    // lost its only letter by now and means Settings.
    Result.Param1 = LowerCase(Param1);
    Result.Param2 = LowerCase(Param2);
    Result.ParentWnd = HandleFromText(Result.Param2);
    Result.Mode = ModeFromParam(Result.Param1);
    Result.Recognised = Result.Mode != TProgramMode::None;
    return Result;
}
