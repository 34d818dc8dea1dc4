/*
 * Checks that the program's own factory builds its frame loader on TFileImageLoader, looking just
 * at the types.
 */
#include <gtest/gtest.h>

#include <memory>

#include "rendering/loaders/FileImageLoader.h"
#include "rendering/loaders/ShowFrameLoaders.h"
#include "tests/rendering/loaders/FrameLoaderFixture.h"

namespace {

using ProgramFrameLoaders = FrameLoaderScreen;

TEST_F(ProgramFrameLoaders, ReadThePictureFiles)
{
    // One name is enough: no frame is loaded, so the file need not exist.
    AddPictures(1);
    TState& S = NewState();
    std::unique_ptr<TShowFrameLoader> Loader = ::ProgramFrameLoaders()(&S);
    auto* Adapter = dynamic_cast<TShowFrameLoaderAdapter*>(Loader.get());
    ASSERT_NE(Adapter, nullptr);
    EXPECT_NE(S.FrameManager, nullptr);
    EXPECT_NE(dynamic_cast<TFileImageLoader*>(Adapter->Loader.ImageLoader.get()), nullptr);
}

}  // namespace
