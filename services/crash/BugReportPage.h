// The crash report page and the small texts it is made of. The page is an HTML
// form that posts the report, an optional e-mail address and the event log to
// the maker's bug-report page; every line ends with CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/RunStatistics.h"

// What one report shows.
struct TBugReportPage {
    std::string Message;
    std::string ClassName;
    uint32_t Address = 0;
    uint32_t Flags = 0;  // the "App mode" bits
    std::string Version;
    std::string System;
    std::string Processor;
    std::string Memory;
    std::string Errstat;
    int32_t WorktimeSeconds = 0;
    std::string Resolution;
    std::string ExtraText;  // a line of its own when not empty
    std::string Registers;
    // The access-violation line: the fault's read/write flag and address.
    bool HasAccessInfo = false;
    bool AccessWasWrite = false;
    uint32_t AccessAddress = 0;
    uint32_t Frame = 0;  // the "Frame" line when not 0
    std::string StackTrace;
    std::string RawDump;
    std::string Log;  // the Base64 export of the event log
    std::string FormAction;
};

// The whole page.
std::string BugReportPageText(const TBugReportPage& Page);

// Text for the page: & < > and " as character references, so that outside
// text (file names, registry values) cannot end the text area or add markup.
std::string EscapeHtml(const std::string& Text);

// The form's target on the maker's site Site.
std::string ReportFormAction(const std::string& Site);

// The raw stack dump reaches at most this many bytes above the stack pointer.
constexpr size_t RawDumpLines = 20;
constexpr size_t RawDumpBytesPerLine = 16;
constexpr size_t RawDumpMaxBytes = RawDumpLines * RawDumpBytesPerLine;

// The dump of Count stack bytes (at most RawDumpMaxBytes are shown), 16 to a
// line: "XX XX XX XX XX XX XX XX - XX XX XX XX XX XX XX XX" and CR LF; a last,
// shorter line stops where the bytes do. ReadFailed: the bytes ended because
// reading failed, which appends CR LF "Error".
std::string RawStackDumpText(const uint8_t* Bytes, size_t Count, bool ReadFailed);

// The register line: "EAX=XXXXXXXX EBX=... ESP=XXXXXXXX", the values in the
// order EAX, EBX, ECX, EDX, ESI, EDI, EBP, ESP.
std::string RegistersLine(const uint32_t (&Values)[8]);

// The "Errstat" text: the classes UwerClass, UerClass, ErClass, RunClass as
// decimal digits, then ", " and PreviousErrors + 1 when that is above 1.
std::string ErrstatTextOf(const TErrorClasses& Classes, int32_t PreviousErrors);

// Whole seconds from the start tick to Now on the wrapping tick count.
int32_t WorktimeSecondsOf(uint32_t Now, uint32_t StartTick);

// The log line and the error-page comment of a failure in a thread that is
// already reporting.
std::string DuplicateLogLine(uint32_t Address, const std::string& ClassName, const std::string& Message, uint32_t Flags);
std::string DuplicateComment(uint32_t Frame, const std::string& ShortTrace);
