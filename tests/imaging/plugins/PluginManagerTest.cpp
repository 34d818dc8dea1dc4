/*
 * Checks which plug-in decodes a picture file and what the host reports back, with files written
 * to a temporary folder. Dispatch passes a name to LoadImageByPlugins and gathers the picture,
 * format, size and status in one Load, which the tests compare with the picture they wrote.
 * FakePlugin joins the built-in plug-ins where a test registers it, and keeps its setup and decode
 * calls in static members, so that settings, fallback and unloading can be observed. The plug-in
 * list, the loader settings and the slots outlive a test, so the fixture rebuilds the defaults
 * both before and after it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "imaging/Bitmap.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"
#include "tests/imaging/TempFolder.h"
#include "tests/imaging/TestPictures.h"
#include "tests/imaging/plugins/PictureFiles.h"

namespace {

// A second plug-in for the tests, in the form of the file-name plug-ins: it
// reads ".bmp", ".fake" and ".png" files as a 4 x 2 red picture, as rows when
// the host takes them, and records what it was asked.
struct FakePlugin {
    // WantW and WantH hold the box as the last Decode received it, before Decode overwrites the
    // same variables with the picture's size.
    static inline int32_t WantW = 0, WantH = 0, Calls = 0;
    static inline std::vector<uint32_t> SetupFlags;
    static inline std::vector<TImageLineCallback*> SetupLineVars;
    static inline TPluginServices UnloadRequest{};
    static inline int Unloads = 0;
    static inline TAllocSlotBufferFunc Alloc = nullptr;
    // Holds the address of each slot's callback variable, not the callback itself. Decode reads
    // through it at each call and so sees a callback that was set after Setup.
    static inline TImageLineCallback* LineVars[LoaderSlotCount] = {};

    static int32_t PLUGIN_CDECL Setup(TPluginServices* S, int32_t Slot)
    {
        // An unload request returns before anything below is recorded. It carries null service
        // pointers, which would otherwise replace Alloc, and it would add to the setups that the
        // tests count. The structure is copied because the tests inspect it after the call.
        if (S->Flags & SetupUnload) {
            UnloadRequest = *S;
            ++Unloads;
            return 1;
        }
        SetupFlags.push_back(S->Flags);
        SetupLineVars.push_back(S->LineCallbackVar);
        LineVars[Slot] = S->LineCallbackVar;
        Alloc = S->AllocSlotBuffer;
        // The flags were recorded above, before this bit is cleared in the host's structure, so
        // the tests compare what the host sent and not this answer.
        S->Flags &= ~SetupSevenArgDecoders;
        return 1;
    }
    // The return value is 0 on every path; a failure shows only in the four zeroed sizes. The
    // thrown integers just jump to the handler at the end, which keeps exceptions from leaving the
    // plug-in.
    static int32_t PLUGIN_CDECL Decode(void* Source, int32_t* W, int32_t* H, int32_t* MinW, int32_t* MinH,
                                       void** Pixels, int32_t Slot)
    {
        ++Calls;
        WantW = *W;
        WantH = *H;
        try {
            const char* Name = static_cast<const char*>(Source);
            if (GetFileAttributesA(Name) == INVALID_FILE_ATTRIBUTES)
                throw 1;
            *W = *MinW = 4;
            *H = *MinH = 2;
            // Without a place for the pixels only the size is wanted. It is already set, so
            // neither the callback nor the allocator is called.
            if (!Pixels)
                return 0;
            TImageLineCallback Line = LineVars[Slot] ? *LineVars[Slot] : nullptr;
            const uint8_t Row[12] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255};  // blue, green, red
            // Row -1 announces the 4 x 2 picture. A nonzero answer means that the host takes rows,
            // so rows 0 and 1 follow and Pixels is set to null. With no callback, or a zero
            // answer, the whole picture goes into a slot buffer instead.
            if (Line && Line(0x101, -1, 4, 2, Slot)) {
                Line(reinterpret_cast<uintptr_t>(Row), 0, 4, 2, Slot);
                Line(reinterpret_cast<uintptr_t>(Row), 1, 4, 2, Slot);
                *Pixels = nullptr;
                return 0;
            }
            // Eight pixels of 4 bytes make 32 bytes. They come from the host's allocator and
            // belong to the slot, so the plug-in does not free them.
            uint32_t* B = static_cast<uint32_t*>(Alloc(4 * 2 * 4, Slot));
            if (!B)
                throw 2;
            for (int I = 0; I < 8; ++I)
                B[I] = Bgr0(255, 0, 0);
            *Pixels = B;
        } catch (...) {
            *W = *H = *MinW = *MinH = 0;
        }
        return 0;
    }
    static const TImagePluginInfo* Info(uint32_t Version = PluginInterfaceVersion)
    {
        // The three arrays run in parallel: one index links an extension, its format name and its
        // decoder. The record below is static too and is refilled by each call, so a pointer from
        // an earlier call shows the newest version value.
        static const char* const Ext[] = {".bmp", ".fake", ".png"};
        static const char* const Names[] = {"Fake bitmap", "Fake", "Fake PNG"};
        static const TDecodeFunc Decoders[] = {Decode, Decode, Decode};
        static TImagePluginInfo I;
        I = {Version, 1, "Fake formats", 0x1000A, nullptr, "", 3, Ext, Names, Decoders, Setup};
        return &I;
    }
    // Alloc and LineVars are kept on purpose: a plug-in that stays registered gets no new Setup
    // from this, and Decode would then call a null allocator.
    static void Reset()
    {
        Calls = Unloads = 0;
        SetupFlags.clear();
        SetupLineVars.clear();
    }
};

class PluginManager : public ::testing::Test {
protected:
    // Settings reach a plug-in through its setup, so the defaults must be back before the built-in
    // plug-ins are registered.
    void SetUp() override
    {
        UnloadPlugins();
        LoaderSettings = TLoaderSettings();
        RegisterImagePlugins();
        FakePlugin::Reset();
    }
    void TearDown() override
    {
        // Disarming comes first, because a resize target may be a bitmap local to the test body,
        // which is already destroyed when this runs.
        for (int32_t S = 0; S < LoaderSlotCount; ++S)
            DisarmResize(S);
        UnloadPlugins();
        LoaderSettings = TLoaderSettings();
        RegisterImagePlugins();
    }

    struct Load {
        std::unique_ptr<TBitmap> Picture;
        const char* Format = nullptr;
        int32_t FileSize = 0, MinW = 0, MinH = 0;
        TLoadStatus Status;
    };
    // BoxW and BoxH go in through MinW and MinH, and the same two fields bring the resulting size
    // back. The default 0 x 0 sets no minimum.
    static Load Dispatch(const std::string& Name, int32_t W, int32_t H, int32_t BoxW = 0, int32_t BoxH = 0,
                         int32_t Slot = 0)
    {
        Load L;
        L.MinW = BoxW;
        L.MinH = BoxH;
        L.Picture = LoadImageByPlugins(Name, L.Format, L.FileSize, W, H, L.MinW, L.MinH, Slot, L.Status);
        return L;
    }
    static TBytes SmallJpeg(int32_t W = 40, int32_t H = 30)
    {
        TJpegLayout S;
        S.Width = W;
        S.Height = H;
        S.Pixel = [W, H](int32_t X, int32_t Y, uint8_t* P) { QuadrantPixel(W, H, X, Y, P); };
        return MakeJpeg(S);
    }
    static TBytes SmallBmp()
    {
        TBmpLayout S;
        S.Width = 3;
        S.Height = 2;
        S.Pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
        return MakeBmp(S);
    }

    TTempFolder Folder;
};

// The standard and GDI+ plug-ins, then the RAW one when the install folder in
// HKEY_LOCAL_MACHINE holds libraw.dll (the RAW tests set it at times).
TEST_F(PluginManager, RegistersTheBuiltInPluginsAndTheirExtensions)
{
    ASSERT_GE(Plugins.size(), 2u);
    EXPECT_EQ(Plugins[0].Name, "In_std.dll");
    EXPECT_TRUE(Plugins[0].Enabled);
    EXPECT_EQ(Plugins[0].Info.Capabilities, 0x10001u);
    EXPECT_EQ(Plugins[1].Name, "In_gdiplus.dll");
    EXPECT_EQ(Plugins[1].Info.Capabilities, 0x1000Au);
    const size_t Registered = Plugins.size();
    const std::vector<std::string> Builtin = {".jpg", ".jpeg", ".bmp", ".ppm", ".gif", ".tiff", ".tif", ".png"};
    ASSERT_GE(SupportedExtensions.size(), Builtin.size());
    EXPECT_EQ(std::vector<std::string>(SupportedExtensions.begin(), SupportedExtensions.begin() + 8), Builtin);
    // A third plug-in at this point brings 13 extensions of its own: 8 + 13 = 21.
    EXPECT_EQ(SupportedExtensions.size(), Registered == 3 ? 21u : 8u);
    EXPECT_FALSE(ExtensionListLacks(".jpg"));
    // The list is compared case for case. Lowering the case of a file's extension is left to the
    // dispatch.
    EXPECT_TRUE(ExtensionListLacks(".JPG"));
    // Once per process, and no extension twice.
    const std::vector<std::string> Before = SupportedExtensions;
    LoadPlugins();
    BuildExtensionList();
    EXPECT_EQ(Plugins.size(), Registered);
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    BuildExtensionList();
    // Of the fake's three extensions ".bmp" and ".png" are already listed, so only ".fake" is
    // appended, at the end.
    std::vector<std::string> WithFake = Before;
    WithFake.push_back(".fake");
    EXPECT_EQ(SupportedExtensions, WithFake);
    // A plug-in whose library is missing is left out.
    EXPECT_FALSE(RegisterPlugin(FakePlugin::Info(PluginLibraryMissing), "In_gone.dll"));
    EXPECT_EQ(Plugins.size(), Registered + 1);
}

TEST_F(PluginManager, GdiplusReadsWhatTheStandardReaderRefuses)
{
    TBmpLayout S;
    S.Width = 3;
    S.Height = 2;
    S.TopDown = true;
    S.Pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x010203};
    Load L = Dispatch(Folder.Write("top-down.bmp", MakeBmp(S)), 100, 100);
    ASSERT_TRUE(L.Status.Decoded);
    EXPECT_STREQ(L.Format, "Bitmap");
    ASSERT_TRUE(L.Picture);
    // Pixels are given top row first, so the first one must come out first although the file is
    // top-down. The mask leaves out the top byte, which holds no colour.
    EXPECT_EQ(L.Picture->Bits[0] & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(L.FileSize, static_cast<int32_t>(MakeBmp(S).size()));
    L = Dispatch(Folder.Write("q.PNG", MakePng(5, 3, [](int32_t, int32_t, uint8_t* P) { P[0] = 200, P[1] = P[2] = 0; })),
                 100, 100);
    ASSERT_TRUE(L.Status.Decoded);
    EXPECT_STREQ(L.Format, "PNG");
    EXPECT_EQ(L.MinW, 5);
    // A missing PNG: no decoder runs.
    L = Dispatch(Folder / "gone.png", 100, 100);
    EXPECT_TRUE(L.Status.FileMissing);
    EXPECT_EQ(L.FileSize, -1);
}

TEST_F(PluginManager, DispatchesByTheLowerCaseExtension)
{
    const TBytes Jpeg = SmallJpeg();
    struct Case {
        const char* Name;
        TBytes Bytes;
        const char* Format;
        int32_t W, H;
    };
    const Case Cases[] = {
        {"photo.jpg", Jpeg, "JPEG", 40, 30},
        {"PHOTO2.JPG", Jpeg, "JPEG", 40, 30},
        {"photo3.Jpeg", Jpeg, "JPEG", 40, 30},
        {"small.bmp", SmallBmp(), "Bitmap", 3, 2},
        {"gray.ppm", MakePpm('5', 2, 2, 255, {1, 2, 3, 4}), "Portable pixel map", 2, 2},
    };
    for (const Case& C : Cases) {
        const std::string Name = Folder.Write(C.Name, C.Bytes);
        Load L = Dispatch(Name, 100, 100);
        ASSERT_TRUE(L.Status.Decoded) << C.Name;
        ASSERT_TRUE(L.Picture) << C.Name;
        EXPECT_STREQ(L.Format, C.Format);
        EXPECT_EQ(L.FileSize, static_cast<int32_t>(C.Bytes.size()));
        EXPECT_EQ(L.MinW, C.W);
        EXPECT_EQ(L.MinH, C.H);
        EXPECT_EQ(L.Picture->Width, C.W);
        EXPECT_EQ(L.Picture->Bits, SlotBuffer(0));
        EXPECT_EQ(SlotStream(0).Handle, nullptr);
        // The picture goes before the buffer, because its Bits point into the slot buffer that is
        // freed next.
        L.Picture.reset();
        FreeSlotBuffer(0);
        // The stream is closed: the file can go.
        EXPECT_TRUE(DeleteFileA(Name.c_str())) << C.Name;
    }
    // No extension, or one that no plug-in lists: nothing tried.
    for (const char* Name : {"noextension", "picture.txt", "picture.jpg.txt"}) {
        // These files exist, and still none of the three status flags is set: that is how "no
        // plug-in for this name" differs from a missing file. Only the last extension counts, so
        // "picture.jpg.txt" is not taken for a JPEG.
        Load L = Dispatch(Folder.Write(Name, Jpeg), 100, 100);
        EXPECT_FALSE(L.Status.Decoded || L.Status.FileMissing || L.Status.CannotOpen) << Name;
        EXPECT_FALSE(L.Picture);
        EXPECT_EQ(L.FileSize, -1);
    }
}

TEST_F(PluginManager, MissingAndUnopenableFiles)
{
    Load L = Dispatch(Folder / "missing.jpg", 100, 100);
    EXPECT_TRUE(L.Status.FileMissing);
    EXPECT_FALSE(L.Status.Decoded || L.Status.CannotOpen);
    EXPECT_EQ(L.FileSize, -1);
    EXPECT_EQ(L.MinW, 0);
    // A folder of that name is no file either.
    CreateDirectoryA((Folder / "folder.jpg").c_str(), nullptr);
    EXPECT_TRUE(Dispatch(Folder / "folder.jpg", 100, 100).Status.FileMissing);
    RemoveDirectoryA((Folder / "folder.jpg").c_str());

    const std::string Name = Folder.Write("held.jpg", SmallJpeg());
    // Share mode 0 denies every other open while the handle is held, so the file is found but
    // cannot be opened.
    HANDLE Held = CreateFileA(Name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    L = Dispatch(Name, 100, 100);
    CloseHandle(Held);
    EXPECT_TRUE(L.Status.CannotOpen);
    EXPECT_FALSE(L.Status.Decoded || L.Status.FileMissing);
}

TEST_F(PluginManager, MeasuringTheMinimumBoxAndFailures)
{
    const std::string Name = Folder.Write("m.jpg", SmallJpeg(120, 80));
    // A box of -1 x -1 asks for the size alone: the decode succeeds, but there is neither a
    // picture nor a slot buffer.
    Load L = Dispatch(Name, -1, -1);
    EXPECT_TRUE(L.Status.Decoded);
    EXPECT_FALSE(L.Picture);
    EXPECT_EQ(L.MinW, 120);
    EXPECT_EQ(L.MinH, 80);
    EXPECT_EQ(SlotBuffer(0), nullptr);

    // The 120 x 80 picture is smaller than the minimum box of 200 x 100. It counts as decoded, but
    // no picture is returned and its size comes back negated, as -120 and -80.
    L = Dispatch(Name, 100, 100, 200, 100);
    EXPECT_TRUE(L.Status.Decoded);
    EXPECT_FALSE(L.Picture);
    EXPECT_EQ(L.MinW, -120);
    EXPECT_EQ(L.MinH, -80);

    const std::string Broken = Folder.Write("broken.jpg", TBytes(500, 0x55));
    // The box of 10 x 10 must be reset to 0 by the failure, while the file size is still reported,
    // unlike the -1 of a missing file.
    L = Dispatch(Broken, 100, 100, 10, 10);
    EXPECT_FALSE(L.Status.Decoded || L.Status.FileMissing || L.Status.CannotOpen);
    EXPECT_FALSE(L.Picture);
    EXPECT_EQ(L.MinW, 0);
    EXPECT_EQ(L.FileSize, 500);
}

TEST_F(PluginManager, BestQualityDecodesAtTwiceTheSize)
{
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    // One byte is enough, since the fake only checks that the file exists.
    const std::string Name = Folder.Write("a.fake", {1});
    Dispatch(Name, 1920, 1080);
    EXPECT_EQ(FakePlugin::WantW, 1920);
    EXPECT_EQ(FakePlugin::WantH, 1080);
    LoaderSettings.ResizeQuality = ResizeBest;
    Load L = Dispatch(Name, 1920, 1080);
    EXPECT_EQ(FakePlugin::WantW, 3840);
    EXPECT_EQ(FakePlugin::WantH, 2160);
    EXPECT_STREQ(L.Format, "Fake");
    EXPECT_EQ(L.FileSize, 1);  // taken after a file-name decoder
    // The measuring request reaches the decoder as 0, neither as -1 nor doubled to -2.
    Dispatch(Name, -1, -1);
    EXPECT_EQ(FakePlugin::WantW, 0);
}

TEST_F(PluginManager, NextPluginTriesAfterAFailedDecode)
{
    // GDI+ would read the bitmap before the fake: the fallback is the fake's here.
    Plugins[1].Enabled = false;
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    // A compressed bitmap: the standard reader refuses it, the second plug-in reads it.
    TBmpLayout S;
    S.BitCount = 8;
    S.Width = 2;
    S.Height = 2;
    S.Compression = 1;
    S.Map = {{{1, 2, 3}}};
    S.Pixels = {0, 0, 0, 0};
    Load L = Dispatch(Folder.Write("rle.bmp", MakeBmp(S)), 100, 100);
    ASSERT_TRUE(L.Status.Decoded);
    EXPECT_STREQ(L.Format, "Fake bitmap");
    ASSERT_TRUE(L.Picture);
    // Red can only come from the fake, as the map holds the single colour {1, 2, 3}.
    EXPECT_EQ(L.Picture->Bits[0], Bgr0(255, 0, 0));
}

TEST_F(PluginManager, FallbackAfterAnAnnouncedDecodeStartsAfresh)
{
    Plugins[1].Enabled = false;
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    // A bitmap cut short in its pixels: the standard reader announces it,
    // takes the rows over and then fails; the second plug-in must then be able
    // to announce its own picture.
    TBmpLayout S;
    S.Width = 40;
    S.Height = 30;
    S.Pixels.assign(40 * 30, 0x00FF00);
    TBytes File = MakeBmp(S);
    // A row takes 40 x 3 = 120 bytes, so losing 100 leaves 29 whole rows and 20 bytes of the last
    // one. The reader thus gets far before it fails.
    File.resize(File.size() - 100);
    const std::string Name = Folder.Write("cut.bmp", File);
    LoaderSettings.ResizeQuality = ResizeGood;
    // The fill colour is neither red nor 0, so a pixel that nobody wrote would show in the checks
    // below.
    TOwnedPicture Target(8, 4, 0x00ABCDEF);
    ArmResize(0, Target.Bitmap.get());
    Load L = Dispatch(Name, 8, 4);
    EXPECT_EQ(FakePlugin::Calls, 1);
    ASSERT_TRUE(L.Status.Decoded);
    EXPECT_STREQ(L.Format, "Fake bitmap");
    EXPECT_FALSE(L.Picture);
    EXPECT_TRUE(ResizeRequest(0).TakenOver);
    // The fake's 4 x 2 rows, unscaled and centred in the 8 x 4 target.
    EXPECT_EQ(Target.At(2, 1), Bgr0(255, 0, 0));
    EXPECT_EQ(Target.At(5, 2), Bgr0(255, 0, 0));
    EXPECT_EQ(Target.At(0, 0), 0u);
}

TEST_F(PluginManager, SettingsReachEverySlotAtReinit)
{
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    // Registration calls Setup once for each of the 11 slots, in slot order, so an index into the
    // records is a slot number.
    ASSERT_EQ(FakePlugin::SetupFlags.size(), 11u);
    EXPECT_EQ(FakePlugin::SetupFlags[0], SetupSevenArgDecoders);
    EXPECT_EQ(FakePlugin::SetupLineVars[3], SlotLineCallbackVar(3));
    FakePlugin::Reset();
    LoaderSettings.IgnoreExif = true;
    LoaderSettings.Crop = true;
    // With progressive resizing off, the plug-ins get no callback variable at all, which the null
    // check below confirms for each slot.
    LoaderSettings.ProgressiveResize = false;
    ReinitPlugins();
    ASSERT_EQ(FakePlugin::SetupFlags.size(), 11u);
    for (size_t I = 0; I < 11; ++I) {
        EXPECT_EQ(FakePlugin::SetupFlags[I], SetupSevenArgDecoders | SetupIgnoreExif | SetupCrop);
        EXPECT_EQ(FakePlugin::SetupLineVars[I], nullptr);
    }
}

TEST_F(PluginManager, UnloadReachesOnlyThePluginsThatWantIt)
{
    ASSERT_TRUE(RegisterPlugin(FakePlugin::Info(), "In_fake.dll"));
    // A buffer in slot 5 shows that unloading also releases slot memory.
    ASSERT_NE(AllocSlotBuffer(64, 5), nullptr);
    UnloadPlugins();
    // The unload request comes once for the plug-in, not once per slot as setup does.
    EXPECT_EQ(FakePlugin::Unloads, 1);
    EXPECT_EQ(FakePlugin::UnloadRequest.Size, 32);
    EXPECT_EQ(FakePlugin::UnloadRequest.Flags, SetupUnload);
    EXPECT_EQ(FakePlugin::UnloadRequest.AllocSlotBuffer, nullptr);
    EXPECT_EQ(FakePlugin::UnloadRequest.AbortFlags, nullptr);
    EXPECT_TRUE(Plugins.empty());
    EXPECT_TRUE(SupportedExtensions.empty());
    EXPECT_EQ(SlotBuffer(5), nullptr);
    // Nothing is dispatched any more.
    EXPECT_FALSE(Dispatch(Folder.Write("x.jpg", SmallJpeg()), 10, 10).Status.Decoded);
}

}  // namespace
