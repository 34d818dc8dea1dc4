/*
 * Checks the factory that gives a show its frame loaders: built from a way to make picture
 * loaders, it sets up the state's frame manager when called and returns a loader whose frames
 * follow the picture list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rendering/loaders/ShowFrameLoaders.h"
#include "tests/rendering/loaders/FrameLoaderFixture.h"

namespace {

// Fills the bitmap with the picture's index + 1.
class TIndexImageLoader : public TAbstractImageLoader {
public:
    explicit TIndexImageLoader(TState* Owner) : TAbstractImageLoader(Owner) {}
    void LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info) override
    {
        for (int32_t Y = 0; Y < Bitmap.Height; ++Y)
            for (int32_t X = 0; X < Bitmap.Width; ++X)
                Bitmap.Row(Y)[X] = static_cast<uint32_t>(Index + 1);
        Info = TImageProperty();
        Info.Width = 800;
        Info.Height = 600;
    }
    std::string GetCaption(int32_t Index) override { return std::to_string(Index); }
    int32_t Count() override { return Owner->GetPicList()->Count(); }
};

using ShowFrameLoaders = FrameLoaderScreen;

TEST_F(ShowFrameLoaders, TheShowsLoaderSetsUpTheScreenAndBuildsItsFrames)
{
    AddPictures(3);
    TState& S = NewState();
    // The leading :: picks the function; inside the unnamed namespace the plain name is the
    // fixture alias.
    const TFrameLoaderFactory Factory = ::ShowFrameLoaders(
        [](TState* Owner) { return std::unique_ptr<TAbstractImageLoader>(new TIndexImageLoader(Owner)); });
    std::unique_ptr<TShowFrameLoader> Loader = Factory(&S);
    ASSERT_NE(S.FrameManager, nullptr);
    std::vector<uint32_t> Pixels(32 * 16);
    const std::unique_ptr<TBitmap> Picture = TBitmap::CreateForBits(32, 16, Pixels.data());
    // Three pictures in sequential order, one per frame: the fourth frame wraps round to picture
    // 0, which is value 1.
    for (uint32_t Expected : {1u, 2u, 3u, 1u}) {
        Loader->LoadFrame(*Picture);
        EXPECT_EQ(Picture->Row(8)[16], Expected);
    }
}

}  // namespace
