// How often the program ran and how its runs ended, kept under the program's key.
#pragma once

#include <cstdint>
#include <string>

// What the statistics need from the system; the program uses the registry and
// the window manager, tests a store of their own.
class TRunStatsEnvironment {
public:
    virtual ~TRunStatsEnvironment() = default;
    // A value under the program's key; empty when missing.
    virtual std::string ReadValue(const std::string& Name) = 0;
    virtual void WriteValue(const std::string& Name, const std::string& Value) = 0;
    // The class name of the window with this handle; empty when there is none.
    virtual std::string WindowClassName(int32_t Wnd) = 0;
    virtual void Sleep(uint32_t Ms) = 0;
    virtual uint32_t TickCount() = 0;
};

// The error classes, 0 to 7 each, and their code.
struct TErrorClasses {
    int32_t RunClass = 0;
    int32_t ErClass = 0;
    int32_t UerClass = 0;
    int32_t UwerClass = 0;
    std::string Code;  // three upper-case hexadecimal digits
};

class TRunStatistics {
public:
    explicit TRunStatistics(TRunStatsEnvironment& Env) : Env(Env) {}

    // The start-up evaluation of the previous run.
    void CheckPreviousRun();
    void RememberMainWindow(int32_t Wnd, bool Force);
    void MarkCleanExit();
    void CountReportedError();
    void ComputeErrorClass(bool ExcludeThisRun, bool AddOne);

    bool AnotherInstance() const { return Another; }
    int32_t RememberedWnd() const { return Remembered; }
    const TErrorClasses& Classes() const { return Current; }
    uint32_t StartTick() const { return Started; }
    // The stored count of errors since the last clean exit.
    int32_t PreviousErrors();

private:
    int32_t ReadCount(const std::string& Name);
    void WriteCount(const std::string& Name, int32_t Value);
    void Increment(const std::string& Name);

    TRunStatsEnvironment& Env;
    bool Another = false;
    int32_t Remembered = 0;
    TErrorClasses Current;
    uint32_t Started = 0;
};

// The class 0 to 7 of a ratio.
int32_t RatioClass(float X);
// The class 0 to 7 of a number of runs.
int32_t RunCountClass(int32_t Count);

// The process's statistics over the registry (Windows build).
TRunStatistics& RunStatistics();
inline void CheckPreviousRun() { RunStatistics().CheckPreviousRun(); }
inline void RememberMainWindow(int32_t Wnd, bool Force) { RunStatistics().RememberMainWindow(Wnd, Force); }
inline void MarkCleanExit() { RunStatistics().MarkCleanExit(); }
inline void CountReportedError() { RunStatistics().CountReportedError(); }
inline void ComputeErrorClass(bool ExcludeThisRun, bool AddOne) { RunStatistics().ComputeErrorClass(ExcludeThisRun, AddOne); }
