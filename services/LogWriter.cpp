#include "services/LogWriter.h"

#include "services/ThreadNames.h"

std::atomic<TLogWriter*> LogWriter{nullptr};

namespace {
const char* const NoThreadTable = "not created";
const char* const LateLogLine = "log not created";
const char* const LateLogThread = "unknown";

// Returns the writer, creating it when none exists yet; true in Created when
// this call made it.
TLogWriter* EnsureWriter(bool& Created)
{
    Created = false;
    TLogWriter* W = LogWriter.load();
    if (W)
        return W;
    // The writer lives until the process ends.
    TLogWriter* Made = new TLogWriter;
    TLogWriter* Expected = nullptr;
    if (LogWriter.compare_exchange_strong(Expected, Made)) {
        Created = true;
        return Made;
    }
    delete Made;
    return Expected;
}
}  // namespace

TLogWriter::TLogWriter()
{
    try {
        TheLog = TCompressedLog::Create();
    } catch (...) {
        Failed = true;
    }
}

TLogWriter::TLogWriter(std::unique_ptr<TAbstractLog> Log) : TheLog(std::move(Log))
{
    if (!TheLog)
        Failed = true;
}

void TLogWriter::Add(const std::string& Text, const std::string& ThreadName)
{
    if (Failed.load())
        return;
    PlatformLockGuard Guard(Lock);
    try {
        if (!Failed.load())
            TheLog->Add(Text, ThreadName);
    } catch (...) {
        Failed = true;
    }
}

void TLogWriter::AddWithin(const std::string& Text, const std::string& ThreadName, uint32_t WaitMs)
{
    if (Failed.load() || !Lock.TryEnterFor(WaitMs))
        return;
    try {
        if (!Failed.load())
            TheLog->Add(Text, ThreadName);
    } catch (...) {
        Failed = true;
    }
    Lock.Leave();
}

void TLogWriter::SaveBase64(std::string& Dest)
{
    // Closing the log first keeps new lines out; the bounded wait lets a line in
    // progress on another thread finish. A thread that holds the lock longer is
    // stopped (suspended, or frozen inside the log), and exporting under its feet
    // could corrupt the stream: the export is then left out.
    if (Failed.exchange(true))
        return;
    if (!Lock.TryEnterFor(ExportLockWaitMs))
        return;
    try {
        std::string Text;
        TheLog->SaveBase64(Text);
        Dest += Text;
    } catch (...) {
    }
    Lock.Leave();
}

void CreateLogWriter()
{
    bool Created;
    EnsureWriter(Created);
}

void WriteLog(const std::string& Text) noexcept
{
    try {
        bool Created;
        TLogWriter* W = EnsureWriter(Created);
        if (Created)
            W->Add(LateLogLine, LateLogThread);
        TMyThreads* T = Threads.load();
        W->Add(Text, T ? T->CurrentThreadName() : std::string(NoThreadTable));
    } catch (...) {
    }
}

void WriteLogWithin(const std::string& Text, uint32_t WaitMs) noexcept
{
    try {
        bool Created;
        TLogWriter* W = EnsureWriter(Created);
        if (Created)
            W->AddWithin(LateLogLine, LateLogThread, WaitMs);
        TMyThreads* T = Threads.load();
        W->AddWithin(Text, T ? T->CurrentThreadName() : std::string(NoThreadTable), WaitMs);
    } catch (...) {
    }
}
