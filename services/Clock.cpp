#include "services/Clock.h"

#include <atomic>
#include <cmath>

#include "services/Errors.h"
#include "services/Platform.h"
#include "services/ValueFunctions.h"

namespace {

struct ClockSetup {
    bool HasCounter = false;
    uint64_t TicksPerMs = 0;
};

const ClockSetup& Setup()
{
    // Every thread computes the same values, so a race on first use is harmless;
    // the function-local static makes it a non-race as well.
    static const ClockSetup Value = [] {
        ClockSetup S;
        uint64_t Frequency = 0;
        if (PlatformPerformanceFrequency(Frequency) && Frequency >= 1000) {
            S.HasCounter = true;
            S.TicksPerMs = Frequency / 1000;
        }
        return S;
    }();
    return Value;
}

// splitmix64 over one atomic word: threads that draw at once each get their own
// step of the sequence and never tear the state.
std::atomic<uint64_t> GeneratorState{0x853C49E6748FEA9BULL};

uint64_t Mix(uint64_t Z)
{
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

}  // namespace

uint32_t TimeMs()
{
    const ClockSetup& S = Setup();
    if (S.HasCounter)
        return static_cast<uint32_t>(PlatformPerformanceCounter() / S.TicksPerMs);
    return PlatformTickCount();
}

void RandomSeed(uint64_t Seed) { GeneratorState.store(Seed); }

double RandomReal()
{
    const uint64_t Step = 0x9E3779B97F4A7C15ULL;
    const uint64_t Before = GeneratorState.fetch_add(Step);
    return static_cast<double>(Mix(Before + Step) >> 11) * (1.0 / 9007199254740992.0);
}

int32_t RandomIntFromReal(int32_t Lo, int32_t Hi, double R)
{
    if (Lo > Hi)
        myExcept("wrong rand params " + Int2Str(Lo) + ", " + Int2Str(Hi));
    const double N = static_cast<double>(Hi) - static_cast<double>(Lo) + 1.0;
    // Half to even, as the default floating-point rounding mode does.
    const double Offset = std::nearbyint(R * (N - 0.002) - 0.499);
    return static_cast<int32_t>(static_cast<int64_t>(Lo) + static_cast<int64_t>(Offset));
}

int32_t RandomBelow(int32_t N)
{
    if (N <= 0)
        return 0;
    const auto R = static_cast<int32_t>(RandomReal() * N);
    // A product that rounds up to N is the last value below it.
    return R < N ? R : N - 1;
}

int32_t RandomInt(int32_t Lo, int32_t Hi)
{
    if (Lo > Hi)
        myExcept("wrong rand params " + Int2Str(Lo) + ", " + Int2Str(Hi));
    return RandomIntFromReal(Lo, Hi, RandomReal());
}
