/*
 * Reads the screen's vertical resolution once at start-up and feeds it to the scaling functions,
 * with 96 as the fallback when no device context or value is available.
 */
#include <windows.h>

#include "dialogs/toolkit/Scaling.h"
#include "services/WinHandles.h"

namespace {
// NONCLIENTMETRICSA as the systems before Vista know it (no padded border).
constexpr UINT NonClientMetricsSize = 340;

int32_t ReadScreenDpi()
{
    UniqueWindowDC Screen(nullptr);
    const int Value = Screen.Get() ? GetDeviceCaps(Screen.Get(), LOGPIXELSY) : 0;
    return Value > 0 ? Value : DesignDpi;
}
}  // namespace

int32_t Dpi = ReadScreenDpi();

int32_t DpiScale(int32_t Value) { return ScaleForDpi(Value, Dpi); }

int32_t DpiUnscale(int32_t Value) { return UnscaleForDpi(Value, Dpi); }

int32_t GetCaptionHeight()
{
    NONCLIENTMETRICSA Metrics = {};
    // Windows tells the structure's versions apart by cbSize, so the field and the call must carry
    // the same size.
    Metrics.cbSize = NonClientMetricsSize;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, NonClientMetricsSize, &Metrics, 0);
    return DpiUnscale(Metrics.iCaptionHeight + Metrics.iBorderWidth);
}
