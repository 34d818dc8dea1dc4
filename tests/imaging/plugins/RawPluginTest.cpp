// The RAW plug-in over the real LibRaw: libraw.dll from the install folder
// under Wine, the system's library natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginMemory.h"
#include "imaging/plugins/RawLibrary.h"
#include "imaging/plugins/RawPlugin.h"
#include "services/LogWriter.h"
#include "tests/imaging/plugins/PictureFiles.h"
#include "tests/imaging/plugins/RawPluginFixture.h"

namespace {

// The fixture's setup runs once for the suite, not once per test. A test that swaps an entry of
// LibRaw or unloads the library must therefore put it back for the tests that follow in the same
// process.
class RawPlugin : public RawPluginFixture {};

TEST_F(RawPlugin, DescribesItselfWithThirteenExtensions)
{
    const TImagePluginInfo* Info = RawGetPluginInfo();
    EXPECT_EQ(Info->InterfaceVersion, PluginInterfaceVersion);
    EXPECT_EQ(Info->PluginVersion, 0x01000000u);
    EXPECT_STREQ(Info->Name, "RAW image formats");
    EXPECT_EQ(Info->Capabilities, 0x1000Au);
    ASSERT_EQ(Info->FormatCount, 13);
    const char* const Expected[] = {".crw", ".cr2", ".nef", ".raf", ".dng", ".mos", ".kdc",
                                    ".dcr", ".arw", ".nrw", ".srw", ".rw2", ".orf"};
    for (int I = 0; I < 13; ++I) {
        EXPECT_STREQ(Info->Extensions[I], Expected[I]);
        EXPECT_STREQ(Info->FormatNames[I], "RAW");
        // One decoder serves all the extensions, so the format index does not change which
        // function runs.
        EXPECT_EQ(Info->Decoders[I], &RawDecode);
    }
    // The slots are set up again after the record was fetched, in the same order as in
    // SetUpTestSuite.
    SetUpSlots();
}

// Red rises from left to right in the stored mosaic, green from top to bottom.
struct OrientationCase {
    // The TIFF orientation value: 1 is shown as stored, 6 needs a quarter turn clockwise.
    uint16_t Orientation;
    int32_t W, H;  // as shown
    // Where the stored picture's left edge (low red) ends up: true = top row.
    bool LeftEdgeOnTop;
};

TEST_F(RawPlugin, DecodesADngUprightAtItsShownSize)
{
    // Both files store 64 x 48. With orientation 6 the stored point (x, y) is shown at (47 - y,
    // x), which gives 48 x 64.
    const OrientationCase Cases[] = {{1, 64, 48, false}, {6, 48, 64, true}};
    for (const OrientationCase& C : Cases) {
        const std::string Name = Folder.Write("o" + std::to_string(C.Orientation) + ".dng", MakeDng(64, 48, C.Orientation));
        // The size alone: no unpacking, the sizes as shown.
        TDecodeResult Size = Decode(Name, 0, 0, 0, 0, false);
        EXPECT_EQ(Size.MinWidth, C.W) << C.Orientation;
        EXPECT_EQ(Size.MinHeight, C.H);
        EXPECT_EQ(Size.Width, C.W);
        EXPECT_EQ(Size.Height, C.H);

        TDecodeResult R = Decode(Name, 1920, 1080);
        ASSERT_TRUE(R.GotBuffer) << C.Orientation;
        ASSERT_EQ(R.Width, C.W);
        ASSERT_EQ(R.Height, C.H);
        EXPECT_EQ(R.MinWidth, C.W);
        EXPECT_EQ(R.MinHeight, C.H);
        // A pixel is 0x00RRGGBB, so red sits in bits 16 to 23 and green in bits 8 to 15.
        auto Red = [&](int32_t X, int32_t Y) { return (R.At(X, Y) >> 16) & 0xFF; };
        auto Green = [&](int32_t X, int32_t Y) { return (R.At(X, Y) >> 8) & 0xFF; };
        // The probes lie two pixels inside the edges, and the margin of 60 asks for a clear slope,
        // not a chance difference. In the turned picture (24, 61) comes from stored (61, 23), near
        // the red end, and (24, 2) from stored (2, 23), near the dark end.
        if (C.LeftEdgeOnTop) {
            // Turned a quarter clockwise: red rises downwards, green leftwards.
            EXPECT_LT(Red(24, 2) + 60, Red(24, 61));
            EXPECT_GT(Green(2, 32), Green(45, 32) + 60);
        } else {
            EXPECT_LT(Red(2, 24) + 60, Red(61, 24));
            EXPECT_LT(Green(32, 2) + 60, Green(32, 45));
        }
        EXPECT_EQ(R.At(10, 10) >> 24, 0u);
    }
}

TEST_F(RawPlugin, APictureSmallerThanTheBoxIsRejectedBeforeUnpacking)
{
    const std::string Name = Folder.Write("small.dng", MakeDng(64, 48));
    // The replacement below has to convert to a plain function pointer, so it can capture nothing
    // and reaches its counter and the real function through statics. Statics outlive the test,
    // hence the explicit reset.
    static int Unpacks;
    Unpacks = 0;
    static decltype(LibRaw.Unpack) Real;
    Real = LibRaw.Unpack;
    LibRaw.Unpack = [](libraw_data_t* H) {
        ++Unpacks;
        return Real(H);
    };
    TDecodeResult R = Decode(Name, 1920, 1080, 100, 100);
    // The entry is restored straight after the decode, before any check, because later decodes in
    // the process go through the same table.
    LibRaw.Unpack = Real;
    // A refusal by the box returns the real size negated. That keeps it apart from a failed
    // decode, which returns four zeros.
    EXPECT_EQ(R.MinWidth, -64);
    EXPECT_EQ(R.MinHeight, -48);
    EXPECT_FALSE(R.GotBuffer);
    EXPECT_EQ(Unpacks, 0);
    // Fitting the box either way round passes it.
    EXPECT_EQ(Decode(Name, 0, 0, 48, 64, false).MinWidth, 64);
}

TEST_F(RawPlugin, AutomaticWhiteBalanceIsAskedForByItsFieldName)
{
    static int SeenAutoWb;
    // -1 shows that the replacement never ran, which neither 0 nor 1 could.
    SeenAutoWb = -1;
    static decltype(LibRaw.OpenFile) Real;
    Real = LibRaw.OpenFile;
    LibRaw.OpenFile = [](libraw_data_t* H, const char* Name) {
        // The parameter is read at the moment the file is opened, so the plug-in must have set it
        // before that call.
        SeenAutoWb = H->params.use_auto_wb;
        return Real(H, Name);
    };
    TDecodeResult R = Decode(Folder.Write("wb.dng", MakeDng(32, 32)), 100, 100);
    LibRaw.OpenFile = Real;
    EXPECT_EQ(SeenAutoWb, 1);
    EXPECT_TRUE(R.GotBuffer);
}

// Stands in for the host's line callback and records what the decoder sends. The state is static
// because the callback is a plain function that gets no object, so each pass must clear Rows and
// set AbortAfter itself.
struct RowLog {
    static inline std::vector<int32_t> Rows;
    static inline uintptr_t Announced = 0;
    static inline int32_t AnnouncedW = 0, AnnouncedH = 0, AbortAfter = -1;
    static inline std::vector<uint8_t> FirstRow;
    static int32_t PLUGIN_CDECL Callback(uintptr_t A, int32_t Row, int32_t W, int32_t H, int32_t Slot)
    {
        // The announcement comes with AnnounceRow in place of a row number. A then carries an
        // orientation value, not an address, and must not be dereferenced; the answer 1 accepts
        // the rows.
        if (Row == AnnounceRow) {
            Announced = A;
            AnnouncedW = W;
            AnnouncedH = H;
            return 1;
        }
        if (Rows.empty()) {
            const uint8_t* P = reinterpret_cast<const uint8_t*>(A);
            FirstRow.assign(P, P + static_cast<size_t>(W) * 3);
        }
        Rows.push_back(Row);
        // The flag is raised while the row is being handled, so that row still counts. An
        // AbortAfter of -1 matches no picture row.
        if (Row == AbortAfter)
            SetSlotAbortFlag(Slot, 1);
        // The answer to a row does not stop the decode: all 64 rows are expected although each
        // gets 0. Stopping is left to the abort flag.
        return 0;
    }
};

TEST_F(RawPlugin, RowsGoToTheLineCallbackUntilTheAbortFlag)
{
    const std::string Name = Folder.Write("rows.dng", MakeDng(64, 48, 6));
    // The reference picture is decoded in slot 0, which has no callback here, so it arrives in a
    // buffer.
    const TDecodeResult Whole = Decode(Name, 100, 100);
    ASSERT_TRUE(Whole.GotBuffer);
    for (int32_t AbortAfter : {-1, 3}) {
        RowLog::Rows.clear();
        RowLog::AbortAfter = AbortAfter;
        *SlotLineCallbackVar(2) = RowLog::Callback;
        TDecodeResult R = Decode(Name, 100, 100, 0, 0, true, 2);
        *SlotLineCallbackVar(2) = nullptr;
        // A flag left raised would carry over into the slot's next decode.
        SetSlotAbortFlag(2, 0);
        // The harness starts with a non-null pixel pointer, so this holds only if the decoder
        // cleared it.
        EXPECT_FALSE(R.GotBuffer);
        // The file says orientation 6 but 1 is announced, along with the turned size 48 x 64:
        // these rows arrive already upright.
        EXPECT_EQ(RowLog::Announced, 1u);
        EXPECT_EQ(RowLog::AnnouncedW, 48);
        EXPECT_EQ(RowLog::AnnouncedH, 64);
        // The sizes are expected in the aborted pass too, so a stop halfway does not look like a
        // failed decode here.
        EXPECT_EQ(R.Width, 48);
        EXPECT_EQ(R.Height, 64);
        // Stopping at row 3 leaves rows 0 to 3, four in all.
        EXPECT_EQ(RowLog::Rows.size(), AbortAfter < 0 ? 64u : 4u);
        for (size_t I = 0; I < RowLog::Rows.size(); ++I)
            EXPECT_EQ(RowLog::Rows[I], static_cast<int32_t>(I));
        // The rows are red, green, blue: the same pixels the buffer holds.
        ASSERT_EQ(RowLog::FirstRow.size(), 48u * 3);
        // Red and blue are the two channels that a wrong byte order would exchange.
        for (int32_t X = 0; X < 48; X += 7) {
            const uint32_t P = Whole.At(X, 0);
            EXPECT_EQ(RowLog::FirstRow[X * 3], (P >> 16) & 0xFF);
            EXPECT_EQ(RowLog::FirstRow[X * 3 + 2], P & 0xFF);
        }
    }
}

TEST_F(RawPlugin, HostileFilesFailCleanly)
{
    TBytes Cut = MakeDng(64, 48);
    Cut.resize(200);
    TBytes Huge = MakeDng(8, 8);
    // Width and height claimed as 60000 (the directory's second and third entries).
    const uint8_t Wide[4] = {0x60, 0xEA, 0, 0};
    // An 8-byte header and a 2-byte entry count put the first directory entry at byte 10. Entries
    // are 12 bytes long with the value at offset 8, so these two writes land at bytes 30 and 42.
    // The bytes 60 EA read low byte first are 0xEA60, or 60000.
    std::memcpy(&Huge[10 + 12 + 8], Wide, 4);
    std::memcpy(&Huge[10 + 24 + 8], Wide, 4);
    TJpegLayout J;
    J.Width = 16;
    J.Height = 16;
    J.Pixel = [](int32_t X, int32_t Y, uint8_t* P) { QuadrantPixel(16, 16, X, Y, P); };
    // The contents range from nothing and noise to a JPEG and a TIFF that carry RAW extensions, so
    // the extension alone must not make a file decode.
    const struct {
        const char* Name;
        TBytes Bytes;
    } Cases[] = {
        {"empty.cr2", {}},
        {"noise.nef", TBytes(5000, 0x5A)},
        {"header-only.dng", Cut},
        {"huge.dng", Huge},
        {"jpeg.arw", MakeJpeg(J)},
        {"tiff.orf", MakeTiff(8, 8, [](int32_t, int32_t, uint8_t* P) { P[0] = P[1] = P[2] = 9; })},
    };
    for (const auto& C : Cases) {
        const std::string Name = Folder.Write(C.Name, C.Bytes);
        EXPECT_TRUE(Decode(Name, 100, 100).Failed()) << C.Name;
    }
    // A missing file fails as well, and the slot still decodes afterwards.
    EXPECT_TRUE(Decode(Folder / "missing.dng", 100, 100).Failed());
    EXPECT_TRUE(Decode(Folder.Write("after.dng", MakeDng(32, 32)), 100, 100).GotBuffer);
}

// Processed pictures of other shapes than 8-bit RGB, or whose data is shorter
// than their size says, are never read.
struct FakeImage {
    // MakeMem hands this picture out once and leaves null behind, so a second request cannot
    // return memory that Clear has already freed.
    static inline libraw_processed_image_t* Next = nullptr;
    static inline int Cleared = 0;
    static libraw_processed_image_t* Make(LibRaw_image_formats Type, int W, int H, int Colors, int Bits, unsigned Size)
    {
        // The pixel data follows the header in one block, which Clear can release with a single
        // free. Size is both what is allocated and what the header reports, whatever the width,
        // height and depth claim.
        auto* I = static_cast<libraw_processed_image_t*>(std::calloc(1, sizeof(libraw_processed_image_t) + Size));
        I->type = Type;
        I->width = static_cast<ushort>(W);
        I->height = static_cast<ushort>(H);
        I->colors = static_cast<ushort>(Colors);
        I->bits = static_cast<ushort>(Bits);
        I->data_size = Size;
        return I;
    }
    static libraw_processed_image_t* MakeMem(libraw_data_t*, int*) { return std::exchange(Next, nullptr); }
    static void Clear(libraw_processed_image_t* I)
    {
        ++Cleared;
        std::free(I);
    }
};

TEST_F(RawPlugin, AProcessedPictureOfAnotherShapeFails)
{
    const std::string Name = Folder.Write("shape.dng", MakeDng(32, 32));
    // A 16 x 16 picture of three 8-bit colours needs 768 bytes, so the short one with 767 lacks a
    // single byte. The pictures are allocated with the table, before LibRaw is changed.
    const struct {
        const char* What;
        libraw_processed_image_t* Image;
        bool Decodes;
    } Cases[] = {
        {"8-bit RGB", FakeImage::Make(LIBRAW_IMAGE_BITMAP, 16, 16, 3, 8, 16 * 16 * 3), true},
        {"one colour", FakeImage::Make(LIBRAW_IMAGE_BITMAP, 16, 16, 1, 8, 16 * 16 * 3), false},
        {"16 bits", FakeImage::Make(LIBRAW_IMAGE_BITMAP, 16, 16, 3, 16, 16 * 16 * 6), false},
        {"short data", FakeImage::Make(LIBRAW_IMAGE_BITMAP, 16, 16, 3, 8, 16 * 16 * 3 - 1), false},
        {"a thumbnail", FakeImage::Make(LIBRAW_IMAGE_JPEG, 16, 16, 3, 8, 16 * 16 * 3), false},
        {"no size", FakeImage::Make(LIBRAW_IMAGE_BITMAP, 0, 16, 3, 8, 16 * 16 * 3), false},
        {"none at all", nullptr, false},
    };
    // The whole table is copied, so one assignment at the end brings back both replaced entries.
    const TLibRawApi Real = LibRaw;
    LibRaw.DcrawMakeMemImage = FakeImage::MakeMem;
    LibRaw.DcrawClearMem = FakeImage::Clear;
    FakeImage::Cleared = 0;
    int Made = 0;
    for (const auto& C : Cases) {
        FakeImage::Next = C.Image;
        // Counts the pictures given to the decoder; the null case adds nothing.
        Made += C.Image != nullptr;
        TDecodeResult R = Decode(Name, 100, 100);
        EXPECT_EQ(R.GotBuffer, C.Decodes) << C.What;
        EXPECT_EQ(R.Failed(), !C.Decodes) << C.What;
        if (C.Decodes) {
            EXPECT_EQ(R.Width, 16);
            EXPECT_EQ(R.Height, 16);
        }
    }
    LibRaw = Real;
    // Each picture handed over must be cleared, including the refused ones. A leak makes the count
    // too low and a double release makes it too high.
    EXPECT_EQ(FakeImage::Cleared, Made);
}

class RecordingLog : public TAbstractLog {
public:
    // The second argument is dropped, as the test looks for the message text alone.
    void Add(const std::string& Text, const std::string&) override { Lines.push_back(Text); }
    std::vector<std::string> Lines;
};

TEST_F(RawPlugin, ASlotWithoutAHandleFailsItsPictureAndLogsIt)
{
    // A fresh start: only slot 0 has its handle.
    UnloadLibRaw();
    ASSERT_EQ(RawGetPluginInfo()->InterfaceVersion, PluginInterfaceVersion);
    SetUpSlots();
    // The log writer takes ownership, while this plain pointer stays for reading the lines. It is
    // valid only until the writer is deleted.
    auto* Log = new RecordingLog;
    TLogWriter* Previous = LogWriter.exchange(new TLogWriter(std::unique_ptr<TAbstractLog>(Log)));
    const auto RealInit = LibRaw.Init;
    // Init is replaced after the slots were set up, so it affects a handle requested from now on,
    // such as the one for slot 5.
    LibRaw.Init = [](unsigned) -> libraw_data_t* { return nullptr; };
    const std::string Name = Folder.Write("nohandle.dng", MakeDng(32, 32));
    TDecodeResult R = Decode(Name, 100, 100, 0, 0, true, 5);
    LibRaw.Init = RealInit;
    EXPECT_TRUE(R.Failed());
    // The lines are copied first, because deleting the writer destroys the log that holds them.
    const std::vector<std::string> Lines = Log->Lines;
    // The earlier writer goes back in with the same exchange that takes the test's writer out, and
    // the one taken out is deleted.
    delete LogWriter.exchange(Previous);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "libRaw not created"), Lines.end());
    // The slot gets its handle at the next picture.
    EXPECT_TRUE(Decode(Name, 100, 100, 0, 0, true, 5).GotBuffer);
}

// Each slot first decodes its own picture alone, then all slots decode at once for three rounds.
// Any state shared between slots would show as a difference from the lone result.
TEST_F(RawPlugin, ElevenSlotsDecodeAtTheSameTime)
{
    std::vector<std::string> Names;
    std::vector<TDecodeResult> Alone;
    for (int32_t S = 0; S < LoaderSlotCount; ++S) {
        // The sizes differ per slot, from 40 x 30 in slot 0 to 80 x 50 in slot 10, and odd slots
        // are stored turned, so a picture that lands in the wrong slot is noticed.
        Names.push_back(Folder.Write("slot" + std::to_string(S) + ".dng", MakeDng(40 + 4 * S, 30 + 2 * S, S % 2 ? 6 : 1)));
        Alone.push_back(Decode(Names.back(), 100, 100, 0, 0, true, S));
    }
    // The vector has its full length before the threads start. Each thread then writes its own
    // element and nothing is moved under another.
    std::vector<TDecodeResult> Together(LoaderSlotCount);
    std::vector<std::thread> Threads;
    for (int Round = 0; Round < 3; ++Round) {
        for (int32_t S = 0; S < LoaderSlotCount; ++S)
            Threads.emplace_back([&, S] { Together[S] = Decode(Names[S], 100, 100, 0, 0, true, S); });
        for (std::thread& T : Threads)
            T.join();
        // Joined threads must leave the list, since the next round would otherwise try to join
        // them again, which throws.
        Threads.clear();
        for (int32_t S = 0; S < LoaderSlotCount; ++S) {
            ASSERT_TRUE(Together[S].GotBuffer) << S;
            // Odd slots swap their sides: slot 3 stores 52 x 36 and shows 36 x 52.
            EXPECT_EQ(Together[S].Width, S % 2 ? 30 + 2 * S : 40 + 4 * S);
            EXPECT_EQ(Together[S].Pixels, Alone[S].Pixels) << S;
        }
    }
}

TEST_F(RawPlugin, TheCameraSampleDecodesAtItsFullSize)
{
    const std::string Name = RawSampleFile();
    // The check uses the Unix path, while the decode uses the path as the program sees it.
    ASSERT_TRUE(std::filesystem::exists(SampleUnixPath())) << SampleUnixPath() << ": run scripts/setup.sh";
    TDecodeResult Size = Decode(Name, 0, 0, 0, 0, false);
    EXPECT_EQ(Size.MinWidth, 3522);
    EXPECT_EQ(Size.MinHeight, 2348);
    TDecodeResult R = Decode(Name, 1920, 1080);
    ASSERT_TRUE(R.GotBuffer);
    EXPECT_EQ(R.Width, 3522);
    EXPECT_EQ(R.Height, 2348);
    // A real photograph: neither black nor one colour.
    uint64_t Sum = 0;
    // The starting values are the opposite ends of the range, so the first sample replaces both.
    uint32_t Min = 255, Max = 0;
    // Every 997th pixel is enough for a picture of 8.3 million. The step shares no factor with the
    // width 3522, so the samples move across the columns.
    for (size_t I = 0; I < R.Pixels.size(); I += 997) {
        const uint32_t G = (R.Pixels[I] >> 8) & 0xFF;
        Sum += G;
        Min = std::min(Min, G);
        Max = std::max(Max, G);
    }
    EXPECT_GT(Sum, 0u);
    EXPECT_GT(Max, Min + 50);
}

}  // namespace

#if defined(_WIN32)
#include "imaging/Bitmap.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/PluginManager.h"
#include "services/FileUtils.h"

namespace {

// The plug-in as the program registers it, from the install folder.
class RawDispatch : public RawPluginFixture {
protected:
    void SetUp() override
    {
        // The suite's setup has already loaded the library and set up the slots directly. Both are
        // undone so that registration starts from nothing.
        UnloadLibRaw();
        UnloadPlugins();
        RegisterImagePlugins();
    }
    void TearDown() override
    {
        UnloadPlugins();
        // A test may have changed the install path in the registry, so the suite's setup runs
        // again to restore the path, the library and the slots.
        SetUpTestSuite();
    }
};

TEST_F(RawDispatch, EveryRawExtensionIsScannedAndDecoded)
{
    ASSERT_EQ(Plugins.size(), 3u);
    EXPECT_EQ(Plugins[2].Name, "In_raw.dll");
    // The same bytes are written under each extension, so the extension is the only thing that
    // differs between the rounds.
    const TBytes Dng = MakeDng(64, 48, 6);
    const char* const Ext[] = {".crw", ".cr2", ".nef", ".raf", ".dng", ".mos", ".kdc",
                               ".dcr", ".arw", ".nrw", ".srw", ".rw2", ".orf"};
    for (const char* E : Ext) {
        EXPECT_FALSE(ExtensionListLacks(E)) << E;
        const std::string Name = Folder.Write(std::string("camera") + E, Dng);
        const char* Format = nullptr;
        int32_t Size = 0, MinW = 0, MinH = 0;
        TLoadStatus Status;
        std::unique_ptr<TBitmap> Picture = LoadImageByPlugins(Name, Format, Size, 100, 100, MinW, MinH, 3, Status);
        ASSERT_TRUE(Status.Decoded) << E;
        EXPECT_STREQ(Format, "RAW");
        EXPECT_EQ(Size, static_cast<int32_t>(Dng.size()));
        EXPECT_EQ(MinW, 48);
        EXPECT_EQ(MinH, 64);
        ASSERT_TRUE(Picture) << E;
        EXPECT_EQ(Picture->Width, 48);
        Picture.reset();
        FreeSlotBuffer(3);
    }
    // Joining with an empty name gives the folder path with a trailing separator. The folder
    // belongs to this test, so the search can find only the 13 files written above.
    TStrings Found;
    FindFilesInDir(Folder / "", Found, false, SupportedExtensions);
    EXPECT_EQ(Found.size(), 13u);
}

TEST_F(RawDispatch, TheCameraSampleIsFittedToTheScreen)
{
    for (bool Progressive : {true, false}) {
        LoaderSettings.ProgressiveResize = Progressive;
        // The plug-ins are set up again after the setting changes, and once more at the end when
        // the defaults return.
        ReinitPlugins();
        std::unique_ptr<TBitmap> Screen = TBitmap::Create(640, 400);
        TImageProperty Info;
        Screen->LoadPicture(RawSampleFile(), Info);
        EXPECT_EQ(Info.Width, 3522) << Progressive;
        EXPECT_EQ(Info.Height, 2348);
        EXPECT_STREQ(Info.FormatName, "RAW");
        // 3522 x 2348 shrunk to 600 x 400, centred: the side bars stay black.
        EXPECT_EQ(Screen->Row(200)[5] & 0xFFFFFF, 0u);
        // The bars are (640 - 600) / 2 = 20 columns wide, so columns 30 to 609 lie inside the
        // picture.
        uint64_t Sum = 0;
        for (int32_t Y = 0; Y < 400; Y += 7)
            for (int32_t X = 30; X < 610; X += 7)
                Sum += Screen->Row(Y)[X] & 0xFF;
        EXPECT_GT(Sum, 0u);
    }
    LoaderSettings = TLoaderSettings();
    ReinitPlugins();
}

TEST_F(RawDispatch, WithoutTheInstallFolderTheRawFormatsAreGone)
{
    // The plug-ins are unloaded before each change of the path and registered after it, so each
    // registration meets the new value. TearDown restores the path.
    UnloadPlugins();
    SetMachineInstallPath("");
    RegisterImagePlugins();
    EXPECT_EQ(Plugins.size(), 2u);
    EXPECT_TRUE(ExtensionListLacks(".cr2"));
    UnloadPlugins();
    // This folder exists but is empty, a different case from having no path at all.
    SetMachineInstallPath(Folder / "");
    RegisterImagePlugins();
    EXPECT_EQ(Plugins.size(), 2u) << "a folder without libraw.dll";
}

}  // namespace
#endif
