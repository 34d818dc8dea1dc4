// The progressive resampler: a picture resampled while a decoder hands it over
// row by row through the line callback. Each row is filtered across at once;
// after the last row the vertical pass writes the fitted, cropped and upright
// picture straight into the target bitmap.
#pragma once

#include <cstdint>

#include "imaging/Contributors.h"
#include "imaging/FitRules.h"
#include "imaging/plugins/PluginInterface.h"
#include "imaging/plugins/PluginMemory.h"

class TBitmap;

// A loader slot's resize request.
struct TResizeRequest {
    bool StartResize = false;     // armed for the current load
    TBitmap* ResizeBMP = nullptr;  // the load's target
    bool ResizeStarted = false;   // rows are being consumed
    bool TakenOver = false;       // the resampler took the picture over
};

// A loader slot's progressive state.
struct TMyData {
    int32_t LastRow = -1;
    TFitRect TargetRect{};  // the target area the picture covers (display orientation)
    bool Scaled = false;
    int32_t FilterIndex = 0;
    int16_t Orientation = 1;
    TContributorList Contributors;
    // The rows of the source rectangle filtered across: blue, green, red.
    TCappedArray<uint8_t> Work;
    TCappedArray<int32_t> Sums;
    int32_t ResSourceheight = 0, ResSourcewidth = 0;  // the arriving rows
    int32_t OrientedHeight = 0, OrientedWidth = 0;    // as displayed
    int32_t DestHeight = 0, DestWidth = 0;            // the resampled size, stored orientation
    int32_t CropWidth = 0, CropHeight = 0, CropTop = 0, CropLeft = 0;  // stored orientation
    bool Cropped = false;
    bool SourceIsBgr = false;
};

TResizeRequest& ResizeRequest(int32_t Slot);
const TMyData& ResizeData(int32_t Slot);

// The host's line callback: the announcement (Row -1) answers 1 when the
// resampler takes the picture, 0 when the decoder should deliver a buffer.
int32_t PLUGIN_CDECL ResizeLineCallback(uintptr_t A, int32_t Row, int32_t Width, int32_t Height, int32_t Slot);

// Prepares the slot for a picture of this displayed size; true when the
// resampler takes it.
bool InitResize(int32_t Width, int32_t Height, int32_t Slot);
// At the first row (no work buffer yet): the work buffer and the horizontal
// lists; at the last row: the vertical lists.
void BuildContributors(int32_t Row, int32_t Slot);
// Consumes one arriving row; after the last one the picture is in the target.
void ResizeLine(const uint8_t* RowData, int32_t Row, int32_t Slot);
// Frees what a decode that stopped early left behind.
void ReleaseResize(int32_t Slot);

// Arms the slot's progressive resampling of a load into Target.
void ArmResize(int32_t Slot, TBitmap* Target);
// Clears the request and the slot's line callback and releases the state.
void DisarmResize(int32_t Slot);
// Before each decoder of one load: back to the request as armed, so that a
// decoder that failed after its announcement leaves nothing to the next one.
void PrepareResizeTry(int32_t Slot);
