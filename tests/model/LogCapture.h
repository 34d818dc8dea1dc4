// Collects the texts of the log lines written while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/EventLog.h"
#include "services/LogWriter.h"

// Swaps its own writer into the global LogWriter and puts the former one back at the end, so
// nested captures must end in reverse order.
class TLogCapture {
public:
    TLogCapture() : Writer(std::unique_ptr<TAbstractLog>(new TRecordingLog(Texts))), Saved(LogWriter.exchange(&Writer)) {}
    ~TLogCapture() { LogWriter.store(Saved); }
    // A copy would restore the former writer a second time, and its log would still write into the
    // original's Texts.
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return Texts; }
    bool Has(const std::string& Text) const
    {
        for (const std::string& T : Texts)
            if (T == Text)
                return true;
        return false;
    }
    // The index of the first line equal to Text, -1 when none.
    int IndexOf(const std::string& Text) const
    {
        for (size_t I = 0; I < Texts.size(); ++I)
            if (Texts[I] == Text)
                return static_cast<int>(I);
        return -1;
    }

private:
    class TRecordingLog : public TAbstractLog {
    public:
        explicit TRecordingLog(std::vector<std::string>& Into) : Out(Into) {}
        void Add(const std::string& Text, const std::string&) override { Out.push_back(Text); }

    private:
        std::vector<std::string>& Out;
    };

    // Must stay before Writer: members are built in this order, and the recording log inside
    // Writer keeps a reference to Texts.
    std::vector<std::string> Texts;
    TLogWriter Writer;
    TLogWriter* Saved;
};
