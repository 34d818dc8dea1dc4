// The first picture of a screen's show: what the monitor shows under the show
// window, so that the show begins with a transition from the desktop.
#pragma once

#include <memory>

#include "rendering/ScreenGrab.h"

class TBitmap;
class TState;

// Full screen: the desktop under the screen's rectangle. In a preview window:
// the whole primary screen fitted into the window, aspect ratio kept, centred.
std::unique_ptr<TBitmap> DesktopSnapshot(const TState& State, const TScreenGrab& Grab);
