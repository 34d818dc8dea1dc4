// Every drawn effect pair's 2D transition at 1920 x 1080 under the real pacing
// with Convert 5000: how long it took, how many frames it presented and how
// many of its pacing calls found it behind schedule (steps whose drawing the
// effect then skips or shortens). Prints one line per pair.
#include <cstdio>

#include "bench/EffectBenchScreen.h"
#include "services/Clock.h"

int main()
{
    constexpr int32_t Convert = 5000;
    TEffectBenchScreen Screen;
    Screen.Settings->Convert = Convert;
    std::printf("%-32s %8s %9s %7s %8s\n", "pair", "ms", "presents", "steps", "behind");
    for (const TBenchPair& P : TEffectBenchScreen::DrawnPairs()) {
        Screen.Reset();
        auto E = Screen.Effect(P);
        int64_t Steps = 0, Behind = 0;
        E->StepHook = [&](double Progress) {
            const bool OnTime = Screen.Renderer->Step(Progress);
            if (Progress != TSlideshowAbstractRenderer::RestartProgress) {
                ++Steps;
                Behind += OnTime ? 0 : 1;
            }
            return OnTime;
        };
        const int64_t Presents = Screen.Engine->Presents;
        const uint32_t Start = TimeMs();
        E->Execute();
        std::printf("%-32s %8u %9lld %7lld %8lld\n", P.Name.c_str(), TimeMs() - Start,
                    static_cast<long long>(Screen.Engine->Presents - Presents), static_cast<long long>(Steps),
                    static_cast<long long>(Behind));
        std::fflush(stdout);
    }
    return 0;
}
