// Reading what the monitors show now, for the desktop snapshot and for the last
// frame of a show. Tests give their own.
#pragma once

#include <cstdint>
#include <functional>

class TBitmap;

struct TScreenGrab {
    // Copies the screen area of Into's size whose top left corner is at
    // (Left, Top) of the virtual screen into Into.
    std::function<void(TBitmap& Into, int32_t Left, int32_t Top)> Copy;
    // The size of the primary screen.
    std::function<void(int32_t& Width, int32_t& Height)> PrimarySize;
};

// Through the screen's device context.
TScreenGrab DefaultScreenGrab();
