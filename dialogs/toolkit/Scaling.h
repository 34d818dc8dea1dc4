// The dialogs' geometry is written in 96-dpi units and scaled to the screen's
// logical pixels per inch.
#pragma once

#include <cstdint>

constexpr int32_t DesignDpi = 96;

// round(Value * ScreenDpi / 96), halves to even.
int32_t ScaleForDpi(int32_t Value, int32_t ScreenDpi);
// round(Value * 96 / ScreenDpi), halves to even.
int32_t UnscaleForDpi(int32_t Value, int32_t ScreenDpi);

#ifdef _WIN32
// The screen's logical pixels per inch vertically, read once at start-up.
extern int32_t Dpi;

int32_t DpiScale(int32_t Value);
int32_t DpiUnscale(int32_t Value);
// The system's caption height plus its border width, in 96-dpi units.
int32_t GetCaptionHeight();
#endif
