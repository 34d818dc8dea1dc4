// Without gdiplus.dll (run with WINEDLLOVERRIDES=gdiplus=d): the GDI+ formats
// leave the extension list, the picture-folder scan and the dispatch.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "imaging/Bitmap.h"
#include "imaging/plugins/GdipPlugin.h"
#include "imaging/plugins/PluginManager.h"
#include "services/FileUtils.h"
#include "tests/imaging/TempFolder.h"
#include "tests/imaging/plugins/PictureFiles.h"

namespace {

TEST(GdipMissing, ItsFormatsAreNeitherOfferedNorRead)
{
    const char* Overrides = std::getenv("WINEDLLOVERRIDES");
    // The null check must come before strstr reads the text. With the library present the
    // expectations below would not hold, so the test skips.
    if (!Overrides || !std::strstr(Overrides, "gdiplus=d"))
        GTEST_SKIP() << "runs with gdiplus.dll disabled";
    EXPECT_EQ(GdipGetPluginInfo()->InterfaceVersion, PluginLibraryMissing);
    // Registering afresh makes the lists below reflect the missing library rather than an earlier
    // registration.
    UnloadPlugins();
    RegisterImagePlugins();
    for (const TPluginEntry& P : Plugins)
        EXPECT_NE(P.Name, "In_gdiplus.dll");
    for (const char* Ext : {".gif", ".tiff", ".tif", ".png"})
        EXPECT_TRUE(ExtensionListLacks(Ext)) << Ext;
    // The counter-check: the list is still filled, so the loop above did not pass merely because
    // it was empty.
    EXPECT_FALSE(ExtensionListLacks(".bmp"));

    TTempFolder Folder;
    const TRgbPixel Grey = [](int32_t, int32_t, uint8_t* P) { P[0] = P[1] = P[2] = 90; };
    Folder.Write("a.png", MakePng(8, 8, Grey));
    Folder.Write("b.tif", MakeTiff(8, 8, Grey));
    TBmpLayout S;
    S.Width = 2;
    S.Height = 2;
    S.Pixels = {1, 2, 3, 4};
    Folder.Write("c.bmp", MakeBmp(S));
    TStrings Found;
    FindFilesInDir(Folder.Path, Found, false, SupportedExtensions);
    // Asserted, because the next line reads Found[0].
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(LowerExtension(Found[0]), ".bmp");

    const char* Format = nullptr;
    int32_t Size = 0, MinW = 0, MinH = 0;
    TLoadStatus Status;
    LoadImageByPlugins(Folder / "a.png", Format, Size, 10, 10, MinW, MinH, 0, Status);
    // Nothing decoded the PNG, yet it exists, so it must not be reported as missing or unopenable
    // either.
    EXPECT_FALSE(Status.Decoded || Status.FileMissing || Status.CannotOpen);
}

}  // namespace
