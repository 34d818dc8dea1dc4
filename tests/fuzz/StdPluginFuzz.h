// One fuzz input through the standard plug-in as the host meets it: measured,
// decoded into a slot buffer, and handed row by row to the progressive resampler.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzStdPlugin(const uint8_t* Data, size_t Size, int32_t Format);
