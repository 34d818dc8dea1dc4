#include "tests/fuzz/StdPluginFuzz.h"

#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {
// Requests above 50 MB are refused, which keeps each run small.
double FuzzAvailMB() { return 100; }

bool Ready = [] {
    AvailPhysMBSource = FuzzAvailMB;
    ResetLoaderSlots();
    SetUpStdPlugin();
    return true;
}();
}  // namespace

int FuzzStdPlugin(const uint8_t* Data, size_t Size, int32_t Format)
{
    (void)Ready;
    const TBytes File(Data, Data + Size);
    DecodeWithStd(File, Format, 0, 0, 0, 0, false);
    DecodeWithStd(File, Format, 48, 40, 30, 30);
    // Rows to the resampler, fitted into a small target with crop to fill.
    std::vector<uint32_t> Pixels(37 * 23);
    std::unique_ptr<TBitmap> Target = TBitmap::CreateForBits(37, 23, Pixels.data());
    Target->CropToFill = true;
    LoaderSettings.ResizeQuality = Size % 2 ? ResizeBest : ResizeGood;
    ArmResize(1, Target.get());
    DecodeWithStd(File, Format, 74, 46, 0, 0, true, 1);
    DisarmResize(1);
    return 0;
}
