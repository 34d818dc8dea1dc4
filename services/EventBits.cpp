/*
 * Keeps one-shot flags in a 32-bit word, read from the registry when the store is created and
 * written back when a new bit is set.
 */
#include "services/EventBits.h"

#include "services/Errors.h"
#include "services/Registry.h"

namespace {
const char* const EventValue = "event";

void CheckEvent(uint8_t N)
{
    // Stopping at 30 keeps the shift inside the word and leaves the sign bit of the stored int32_t
    // unused.
    if (N > TmyEventsLog::LastEvent)
        myExcept("event>30");
}
}  // namespace

std::unique_ptr<TmyEventsLog> EventsLog;

TmyEventsLog::TmyEventsLog() : Bits(static_cast<uint32_t>(ReadAppRegInt(EventValue, 0))) {}

void TmyEventsLog::SetEvent(uint8_t N)
{
    CheckEvent(N);
    const uint32_t Bit = 1u << N;
    // A repeated event ends here and costs no registry write.
    if (Bits & Bit)
        return;
    Bits |= Bit;
    WriteAppRegInt(EventValue, static_cast<int32_t>(Bits));
}

bool TmyEventsLog::IsEventSet(uint8_t N) const
{
    CheckEvent(N);
    return (Bits & (1u << N)) != 0;
}

void CreateEventsLog()
{
    if (!EventsLog)
        EventsLog = std::make_unique<TmyEventsLog>();
}

void SetEventFlag(uint8_t N)
{
    CreateEventsLog();
    EventsLog->SetEvent(N);
}
