// What a running transition learns from the settings dialog's embedded effect
// preview. The dialog installs both hooks before it runs a preview; without
// them no preview runs.
#pragma once

#include <cstdint>

struct TEffectPreviewHooks {
    // The preview inside the "Effects" page runs: a pause then means that the
    // transition duration changed.
    bool (*Running)() = nullptr;
    // The milliseconds typed or dragged into the duration edit.
    int32_t (*NewTransitionTime)() = nullptr;
};

extern TEffectPreviewHooks EffectPreviewHooks;
