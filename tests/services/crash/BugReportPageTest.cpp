#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/crash/BugReportPage.h"

namespace {

std::vector<std::string> SplitLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t From = 0;
    for (size_t At; (At = Text.find("\r\n", From)) != std::string::npos; From = At + 2)
        Lines.push_back(Text.substr(From, At - From));
    EXPECT_EQ(From, Text.size()) << "the page must end with CR LF";
    return Lines;
}

TBugReportPage FullReport()
{
    TBugReportPage P;
    P.Message = "Wrong index";
    P.ClassName = "Exception";
    P.Address = 0x0040ABCD;
    P.Flags = 257;
    P.Version = "3.0.1.0";
    P.System = "Windows NT 6.1 Build: 7601 Service Pack 1";
    P.Processor = "2x Intel(R) Core(TM) i7, 2400 MHz";
    P.Memory = "1000 of 2000 MB, Allocated 5000 (300 of 400) KB";
    P.Errstat = "0071, 2";
    P.WorktimeSeconds = 42;
    P.Resolution = "";
    P.ExtraText = "Show";
    P.Registers = "EAX=00000001 EBX=00000002 ECX=00000003 EDX=00000004 ESI=00000005 EDI=00000006 EBP=00000007 ESP=00000008";
    P.HasAccessInfo = true;
    P.AccessWasWrite = false;
    P.AccessAddress = 0;
    P.Frame = 0x00401005;
    P.StackTrace = "\r\n00401000\r\n00402000\r\n";
    P.RawDump = "00 01 02 03 04 05 06 07 - 08 09 0A 0B 0C 0D 0E 0F\r\n";
    P.Log = "eNoD+/8=";
    P.FormAction = ReportFormAction("https://maker.example/");
    return P;
}

TEST(BugReportPage, HasTheFullLayoutLineByLine)
{
    const std::vector<std::string> Expected = {
        "<html><head><title>Exception report: Vantolux</title></head><BODY>",
        "An error has occurred in Vantolux. To let us know about the error and thus help us fix it, just send this "
        "report using \"Send Report\" button.<BR><BR>",
        "<FORM action=\"https://maker.example/bugreport.php\" method=post>",
        "Contact email (optional):<BR><INPUT id=email size=47 name=email><BR><BR>",
        "Exception information: (do not edit)<BR>",
        "<TEXTAREA id=message name=message rows=11 wrap=PHYSICAL cols=60>",
        "Exception: Wrong index",
        "Exception class: Exception",
        "Exception address: 0040ABCD",
        "App mode: 257",
        "App version: 3.0.1.0",
        "System: Windows NT 6.1 Build: 7601 Service Pack 1",
        "Processor: 2x Intel(R) Core(TM) i7, 2400 MHz",
        "Memory: 1000 of 2000 MB, Allocated 5000 (300 of 400) KB",
        "Errstat: 0071, 2",
        "Worktime: 42",
        "Resolution: ",
        "Show",
        "",
        "Registers:",
        "EAX=00000001 EBX=00000002 ECX=00000003 EDX=00000004 ESI=00000005 EDI=00000006 EBP=00000007 ESP=00000008",
        "",
        "ExceptionInfo: Error when read from 00000000",
        "Frame: 00401005",
        // A trace that the raise hook took starts on the line after the caption.
        "StackTrace: ",
        "00401000",
        "00402000",
        "",
        "",
        "Raw stack dump: ",
        "00 01 02 03 04 05 06 07 - 08 09 0A 0B 0C 0D 0E 0F",
        "",
        "",
        "",
        "</TEXTAREA><BR><BR>",
        "<input type=\"hidden\" name=\"log\" value=\"eNoD+/8=\">",
        "",
        "<INPUT type=submit value=\"Send Report\" name=Submit>",
        "</FORM>",
        "</BODY></html>",
    };
    EXPECT_EQ(SplitLines(BugReportPageText(FullReport())), Expected);
}

TEST(BugReportPage, LeavesOutTheOptionalLines)
{
    TBugReportPage P = FullReport();
    P.ExtraText.clear();
    P.HasAccessInfo = false;
    P.Frame = 0;
    P.StackTrace = "failed2";
    P.RawDump = "no";
    P.Log.clear();
    const std::vector<std::string> Lines = SplitLines(BugReportPageText(P));
    ASSERT_EQ(Lines.size(), 33u);
    EXPECT_EQ(Lines[16], "Resolution: ");
    EXPECT_EQ(Lines[17], "");
    EXPECT_EQ(Lines[18], "Registers:");
    EXPECT_EQ(Lines[20], "");
    EXPECT_EQ(Lines[21], "StackTrace: failed2");
    EXPECT_EQ(Lines[23], "Raw stack dump: ");
    EXPECT_EQ(Lines[24], "no");
    EXPECT_EQ(Lines[28], "<input type=\"hidden\" name=\"log\" value=\"\">");
}

TEST(BugReportPage, AccessViolationLineNamesAWrite)
{
    TBugReportPage P = FullReport();
    P.AccessWasWrite = true;
    P.AccessAddress = 0xDEADBEEF;
    const std::string Page = BugReportPageText(P);
    EXPECT_NE(Page.find("\r\nExceptionInfo: Error when write to DEADBEEF\r\n"), std::string::npos);
}

TEST(BugReportPage, EscapesOutsideTextInTheTextArea)
{
    TBugReportPage P = FullReport();
    P.Message = "Can't read C:\\a&b\\</TEXTAREA><script>x()</script>\"q\".jpg";
    P.ClassName = "std::vector<int>";
    P.ExtraText = "Show & \"Preview\"";
    const std::vector<std::string> Lines = SplitLines(BugReportPageText(P));
    EXPECT_EQ(Lines[6],
              "Exception: Can't read C:\\a&amp;b\\&lt;/TEXTAREA&gt;&lt;script&gt;x()&lt;/script&gt;&quot;q&quot;.jpg");
    EXPECT_EQ(Lines[7], "Exception class: std::vector&lt;int&gt;");
    EXPECT_EQ(Lines[17], "Show &amp; &quot;Preview&quot;");
    // The page's own markup is left as it is.
    EXPECT_EQ(Lines[5], "<TEXTAREA id=message name=message rows=11 wrap=PHYSICAL cols=60>");
    EXPECT_EQ(Lines[34], "</TEXTAREA><BR><BR>");
}

TEST(BugReportPage, FormActionGetsItsSlash)
{
    EXPECT_EQ(ReportFormAction("https://maker.example"), "https://maker.example/bugreport.php");
    EXPECT_EQ(ReportFormAction("https://maker.example/"), "https://maker.example/bugreport.php");
}

TEST(RawStackDumpText, FormatsFullAndPartialLines)
{
    uint8_t Bytes[RawDumpMaxBytes + 16];
    for (size_t I = 0; I < sizeof(Bytes); ++I)
        Bytes[I] = static_cast<uint8_t>(I * 7 + 0xA0);
    const std::string Line0 = "A0 A7 AE B5 BC C3 CA D1 - D8 DF E6 ED F4 FB 02 09\r\n";
    ASSERT_EQ(Line0.size(), 49u + 2u);
    EXPECT_EQ(RawStackDumpText(Bytes, 16, false), Line0);
    // The stack's top in the middle of a line ends the dump there.
    EXPECT_EQ(RawStackDumpText(Bytes, 3, false), "A0 A7 AE ");
    EXPECT_EQ(RawStackDumpText(Bytes, 10, false), "A0 A7 AE B5 BC C3 CA D1 - D8 DF");
    EXPECT_EQ(RawStackDumpText(Bytes, 0, false), "");
    // At most 20 lines.
    const std::string Full = RawStackDumpText(Bytes, sizeof(Bytes), false);
    EXPECT_EQ(Full.size(), 20u * 51u);
    EXPECT_EQ(Full.substr(0, Line0.size()), Line0);
    // A failed read marks where the bytes ended.
    EXPECT_EQ(RawStackDumpText(Bytes, 16, true), Line0 + "\r\nError");
    EXPECT_EQ(RawStackDumpText(Bytes, 0, true), "\r\nError");
}

TEST(BugReportTexts, RegistersErrstatWorktimeAndDuplicate)
{
    const uint32_t Values[8] = {0x1, 0xFFFFFFFF, 0xABCDEF, 0, 0x10, 0x20, 0x0012FF80, 0x0012FF00};
    EXPECT_EQ(RegistersLine(Values),
              "EAX=00000001 EBX=FFFFFFFF ECX=00ABCDEF EDX=00000000 ESI=00000010 EDI=00000020 EBP=0012FF80 ESP=0012FF00");

    TErrorClasses C;
    C.RunClass = 2;
    C.ErClass = 4;
    C.UerClass = 1;
    C.UwerClass = 7;
    EXPECT_EQ(ErrstatTextOf(C, 0), "7142");
    EXPECT_EQ(ErrstatTextOf(C, 1), "7142, 2");
    EXPECT_EQ(ErrstatTextOf(C, -5), "7142");

    EXPECT_EQ(WorktimeSecondsOf(12999, 1000), 11);
    EXPECT_EQ(WorktimeSecondsOf(500, 0xFFFFFC18u), 1);  // across the tick count's wrap
    EXPECT_EQ(WorktimeSecondsOf(0, 2500), -2);          // a start tick after now truncates towards zero

    EXPECT_EQ(DuplicateLogLine(0x12AB, "ERR", "unhandled", 256), "Dublicate exception :000012AB, ERR, unhandled (256)");
    EXPECT_EQ(DuplicateComment(0x00401005, "00401000,00402000"), "Z00401005,00401000,00402000");
    EXPECT_EQ(DuplicateComment(0, "00401000"), "00401000");
}

}  // namespace
