// The whole-picture resampler: a decoded 32-bit picture fitted into a bitmap.
#pragma once

#include <cstdint>

#include "imaging/ResampleFilters.h"

class TBitmap;

// Resamples the source rectangle of Source into the destination rectangle of
// Target with ResampleFilters[FilterIndex] (Radius 0: its default radius).
// Nothing happens when DstW or DstH is 0 or Source is empty. False when the
// memory ceilings refused the work buffers (Target then holds nothing new).
bool Stretch(int32_t DstX, int32_t DstY, int32_t DstW, int32_t DstH, int32_t FilterIndex, float Radius,
             const TBitmap& Source, TBitmap& Target, int32_t SrcX, int32_t SrcY, int32_t SrcW, int32_t SrcH);

// The two-pass resample behind Stretch. Every 300 rows or columns it sends the
// heartbeat of Source's loader slot and stops when that slot's abort flag is set.
bool StretchBitmap(const TResampleFilter& Filter, const TBitmap& Source, TBitmap& Target, float Radius, int32_t DstX,
                   int32_t DstY, int32_t DstW, int32_t DstH, int32_t SrcX, int32_t SrcY, int32_t SrcW, int32_t SrcH);
