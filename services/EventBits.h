// One-shot events that have happened at least once for this user on this
// machine, kept as bits of the registry value "event".
#pragma once

#include <cstdint>
#include <memory>

class TmyEventsLog {
public:
    static constexpr uint8_t LastEvent = 30;

    // Reads the bits stored so far (none when the value is missing).
    TmyEventsLog();
    // Sets bit N and stores the bits, unless it is set already. N above 30 is
    // the internal error "event>30".
    void SetEvent(uint8_t N);
    bool IsEventSet(uint8_t N) const;

    uint32_t Bits = 0;
};

// The process's one store; created on first use or by InitGlobals.
extern std::unique_ptr<TmyEventsLog> EventsLog;
// Creates EventsLog when it does not exist yet.
void CreateEventsLog();
// Records event N in EventsLog, creating it first when needed.
void SetEventFlag(uint8_t N);
