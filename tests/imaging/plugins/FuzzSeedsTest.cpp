// Every fuzz seed decodes; with VANTOLUX_FUZZ_CORPUS set, the seeds of the case
// are written into that folder as well (the fuzz runs' corpus).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/plugins/LoaderSlots.h"
#include "tests/imaging/plugins/FuzzSeeds.h"
#include "tests/imaging/plugins/StdPluginHarness.h"

namespace {

void CheckAndWrite(const std::vector<TBytes>& Seeds, int32_t Format)
{
    ResetLoaderSlots();
    SetUpStdPlugin();
    const char* Dir = std::getenv("VANTOLUX_FUZZ_CORPUS");
    for (size_t I = 0; I < Seeds.size(); ++I) {
        const TDecodeResult R = DecodeWithStd(Seeds[I], Format, 64, 64);
        EXPECT_GT(R.Width, 0) << "seed " << I;
        if (!Dir)
            continue;
        const std::string Name = std::string(Dir) + "/seed-" + std::to_string(I);
        FILE* F = std::fopen(Name.c_str(), "wb");
        ASSERT_NE(F, nullptr) << Name;
        ASSERT_EQ(std::fwrite(Seeds[I].data(), 1, Seeds[I].size(), F), Seeds[I].size());
        std::fclose(F);
    }
}

TEST(FuzzSeeds, Bmp) { CheckAndWrite(BmpSeeds(), BmpFormat); }
TEST(FuzzSeeds, Ppm) { CheckAndWrite(PpmSeeds(), PpmFormat); }
TEST(FuzzSeeds, Jpeg) { CheckAndWrite(JpegSeeds(), JpegFormat); }

}  // namespace
