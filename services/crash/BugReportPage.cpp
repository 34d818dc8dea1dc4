#include "services/crash/BugReportPage.h"

#include "services/ValueFunctions.h"

namespace {

const char* const LineEnd = "\r\n";
const char* const ReportPage = "bugreport.php";
const char* const DumpErrorMark = "\r\nError";
const char* const RegisterNames[8] = {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP"};

const char* const PageHead = "<html><head><title>Exception report: Vantolux</title></head><BODY>";
const char* const PageIntro =
    "An error has occurred in Vantolux. To let us know about the error and thus help us fix it, just send this "
    "report using \"Send Report\" button.<BR><BR>";
const char* const EmailField = "Contact email (optional):<BR><INPUT id=email size=47 name=email><BR><BR>";
const char* const MessageCaption = "Exception information: (do not edit)<BR>";
const char* const MessageStart = "<TEXTAREA id=message name=message rows=11 wrap=PHYSICAL cols=60>";
const char* const MessageEnd = "</TEXTAREA><BR><BR>";
const char* const SubmitButton = "<INPUT type=submit value=\"Send Report\" name=Submit>";
const char* const PageTail[] = {"</FORM>", "</BODY></html>"};

std::string Hex2(uint8_t Value)
{
    static const char Digits[] = "0123456789ABCDEF";
    return std::string{Digits[Value >> 4], Digits[Value & 0xF]};
}

class TPageWriter {
public:
    void Line(const std::string& Text)
    {
        Page += Text;
        Page += LineEnd;
    }
    // A line of the text area.
    void Text(const std::string& Text) { Line(EscapeHtml(Text)); }
    std::string Page;
};

}  // namespace

std::string EscapeHtml(const std::string& Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (const char C : Text) {
        switch (C) {
        case '&':
            Out += "&amp;";
            break;
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out += C;
        }
    }
    return Out;
}

std::string ReportFormAction(const std::string& Site)
{
    std::string Action = Site;
    if (Action.empty() || Action.back() != '/')
        Action += '/';
    return Action + ReportPage;
}

std::string BugReportPageText(const TBugReportPage& P)
{
    TPageWriter W;
    W.Line(PageHead);
    W.Line(PageIntro);
    W.Line("<FORM action=\"" + EscapeHtml(P.FormAction) + "\" method=post>");
    W.Line(EmailField);
    W.Line(MessageCaption);
    W.Line(MessageStart);
    W.Text("Exception: " + P.Message);
    W.Text("Exception class: " + P.ClassName);
    W.Text("Exception address: " + Hex8(P.Address));
    W.Text("App mode: " + std::to_string(P.Flags));
    W.Text("App version: " + P.Version);
    W.Text("System: " + P.System);
    W.Text("Processor: " + P.Processor);
    W.Text("Memory: " + P.Memory);
    W.Text("Errstat: " + P.Errstat);
    W.Text("Worktime: " + std::to_string(P.WorktimeSeconds));
    W.Text("Resolution: " + P.Resolution);
    if (!P.ExtraText.empty())
        W.Text(P.ExtraText);
    W.Line("");
    W.Line("Registers:");
    W.Text(P.Registers);
    W.Line("");
    if (P.HasAccessInfo)
        W.Text(std::string("ExceptionInfo: Error when ") + (P.AccessWasWrite ? "write to " : "read from ") +
               Hex8(P.AccessAddress));
    if (P.Frame != 0)
        W.Text("Frame: " + Hex8(P.Frame));
    W.Text("StackTrace: " + P.StackTrace);
    W.Line("");
    W.Text("Raw stack dump: " + std::string(LineEnd) + P.RawDump);
    W.Line("");
    W.Line("");
    W.Line(MessageEnd);
    W.Line("<input type=\"hidden\" name=\"log\" value=\"" + EscapeHtml(P.Log) + "\">");
    W.Line("");
    W.Line(SubmitButton);
    for (const char* Line : PageTail)
        W.Line(Line);
    return W.Page;
}

std::string RawStackDumpText(const uint8_t* Bytes, size_t Count, bool ReadFailed)
{
    std::string Text;
    const size_t Shown = Count < RawDumpMaxBytes ? Count : RawDumpMaxBytes;
    for (size_t I = 0; I < Shown; ++I) {
        const size_t Column = I % RawDumpBytesPerLine;
        if (Column < RawDumpBytesPerLine / 2) {
            Text += Hex2(Bytes[I]);
            Text += ' ';
        } else {
            if (Column == RawDumpBytesPerLine / 2)
                Text += '-';
            Text += ' ';
            Text += Hex2(Bytes[I]);
        }
        if (Column == RawDumpBytesPerLine - 1)
            Text += LineEnd;
    }
    if (ReadFailed)
        Text += DumpErrorMark;
    return Text;
}

std::string RegistersLine(const uint32_t (&Values)[8])
{
    std::string Text;
    for (int I = 0; I < 8; ++I) {
        if (I > 0)
            Text += ' ';
        Text += RegisterNames[I];
        Text += '=';
        Text += Hex8(Values[I]);
    }
    return Text;
}

std::string ErrstatTextOf(const TErrorClasses& Classes, int32_t PreviousErrors)
{
    std::string Text = std::to_string(Classes.UwerClass) + std::to_string(Classes.UerClass) +
                       std::to_string(Classes.ErClass) + std::to_string(Classes.RunClass);
    const int64_t Runs = int64_t(PreviousErrors) + 1;
    if (Runs > 1)
        Text += ", " + std::to_string(Runs);
    return Text;
}

int32_t WorktimeSecondsOf(uint32_t Now, uint32_t StartTick)
{
    return static_cast<int32_t>(Now - StartTick) / 1000;
}

std::string DuplicateLogLine(uint32_t Address, const std::string& ClassName, const std::string& Message, uint32_t Flags)
{
    return "Dublicate exception :" + Hex8(Address) + ", " + ClassName + ", " + Message + " (" + std::to_string(Flags) +
           ")";
}

std::string DuplicateComment(uint32_t Frame, const std::string& ShortTrace)
{
    std::string Comment;
    if (Frame != 0)
        Comment = "Z" + Hex8(Frame) + ",";
    return Comment + ShortTrace;
}
