// The JPEG path: header, EXIF orientation, DCT scaling and the decode.
#include "tests/fuzz/StdPluginFuzz.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) { return FuzzStdPlugin(Data, Size, JpegFormat); }
