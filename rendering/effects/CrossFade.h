// The cross-fade of one row of 32-bit pixels, byte by byte:
// Target := sat((New x C) >> 8 + (Old x (256 - C)) >> 8), each product
// shifted (truncated) before the sum. SSE2 where the processor has it.
#pragma once

#include <cstdint>

// C in 1 .. 255; Count pixels. The rows may overlap only when Target is one of
// the sources at the same address. The target is written with streaming
// stores: CrossFadeFinish after the last row of a frame orders them before
// anything that follows.
void CrossFadeRow(const uint32_t* New, const uint32_t* Old, uint32_t* Target, int32_t Count, int32_t C);
void CrossFadeFinish();
