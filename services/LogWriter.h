// The thread-safe front of the event log, and the program's one logging call.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "services/EventLog.h"
#include "services/Platform.h"

class TLogWriter {
public:
    // How long an export waits for a line in progress on another thread.
    static constexpr uint32_t ExportLockWaitMs = 1000;

    TLogWriter();
    // A writer over a log of the caller's (tests).
    explicit TLogWriter(std::unique_ptr<TAbstractLog> Log);
    void Add(const std::string& Text, const std::string& ThreadName);
    // Add, waiting at most WaitMs for the lock; the line is dropped when another
    // thread holds the lock longer (a thread that is frozen while logging).
    void AddWithin(const std::string& Text, const std::string& ThreadName, uint32_t WaitMs);
    // Appends the whole log as Base64 to Dest; afterwards the writer is failed
    // and takes no more lines. Exports nothing once failed.
    void SaveBase64(std::string& Dest);
    bool IsFailed() const { return Failed.load(); }
    // Test access to the log behind the writer; null once creation failed.
    TAbstractLog* Log() const { return TheLog.get(); }

private:
    PlatformLock Lock;
    std::unique_ptr<TAbstractLog> TheLog;
    std::atomic<bool> Failed{false};
};

// The process's writer; created by CreateLogWriter or by the first WriteLog.
extern std::atomic<TLogWriter*> LogWriter;
void CreateLogWriter();

// Logs one line from any thread; never raises.
void WriteLog(const std::string& Text) noexcept;
// WriteLog with a bounded wait for the log's lock (the crash report's lines).
void WriteLogWithin(const std::string& Text, uint32_t WaitMs) noexcept;
