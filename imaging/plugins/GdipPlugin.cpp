/*
 * Decodes picture files through GDI+ for a plug-in host. The host asks for the plug-in
 * information, which loads GDI+, then passes its services to the setup, and then calls the decoder
 * with a file name. Setup has to follow the information request, because that request drops the
 * buffer service and no pixels can be delivered without it. A decode either returns one buffer
 * with the whole picture or passes the rows one by one to the slot's line callback.
 */
#include "imaging/plugins/GdipPlugin.h"

#include <string>

#include "imaging/plugins/DecodeArgs.h"
#include "imaging/plugins/FileNamePlugin.h"
#include "imaging/plugins/GdiplusLibrary.h"

namespace {
// The extensions, names and decoders run in parallel, FormatCount entries each. One function
// serves them all, since GDI+ recognises the format itself.
const char* const Extensions[] = {".gif", ".tiff", ".tif", ".png", ".bmp"};
const char* const FormatNames[] = {"GIF", "TIFF", "TIFF", "PNG", "Bitmap"};
constexpr int32_t FormatCount = 5;
const TDecodeFunc Decoders[FormatCount] = {DecodeWithGdiplus, DecodeWithGdiplus, DecodeWithGdiplus,
                                           DecodeWithGdiplus, DecodeWithGdiplus};
// Orientation 1, rows blue, green, red.
constexpr uint32_t RowAnnouncement = 1 | AnnounceBgr;
// The user-input flag makes GDI+ write into the buffer given in Scan0 instead of one of its own.
constexpr UINT LockFlags = Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf;

TFileNamePluginHost Host;
TImagePluginInfo Info;

std::wstring FileNameToWide(const char* Name)
{
    // The first call only measures. The length includes the closing zero, so "a.png" gives 6 and
    // the last resize cuts it to 5. A failed conversion gives an empty name, which Decode reports
    // as a failure.
    const int N = MultiByteToWideChar(CP_ACP, 0, Name, -1, nullptr, 0);
    if (N <= 0)
        return std::wstring();
    std::wstring W(static_cast<size_t>(N), L'\0');
    MultiByteToWideChar(CP_ACP, 0, Name, -1, &W[0], N);
    W.resize(static_cast<size_t>(N - 1));
    return W;
}

// The picture GDI+ loaded, disposed however the decode ends.
class TGdipImage {
public:
    ~TGdipImage()
    {
        if (Image)
            Gdip.DisposeImage(Image);
    }
    Gdiplus::GpImage* Image = nullptr;
};

// Copies Rect of the picture into Buffer (Stride bytes a row) in Format; false
// when GDI+ refuses the lock or the unlock.
bool CopyRect(Gdiplus::GpImage* Image, const Gdiplus::GpRect& Rect, Gdiplus::PixelFormat Format, int32_t Stride,
              void* Buffer)
{
    // Filled before the lock, because GDI+ takes the stride and the address of the caller's buffer
    // from it.
    Gdiplus::BitmapData Data{};
    Data.Width = static_cast<UINT>(Rect.Width);
    Data.Height = static_cast<UINT>(Rect.Height);
    Data.Stride = Stride;
    Data.PixelFormat = Format;
    Data.Scan0 = Buffer;
    auto* Bitmap = static_cast<Gdiplus::GpBitmap*>(Image);
    if (Gdip.BitmapLockBits(Bitmap, &Rect, LockFlags, Format, &Data) != Gdiplus::Ok)
        return false;
    return Gdip.BitmapUnlockBits(Bitmap, &Data) == Gdiplus::Ok;
}

void Decode(const char* FileName, TDecodeArgs& D)
{
    const TImageLineCallback Callback = Host.LineCallback(D.Slot);
    const TAbortFlag& Abort = Host.Abort(D.Slot);
    TGdipImage Picture;
    const std::wstring Wide = FileNameToWide(FileName);
    if (Wide.empty() || Gdip.LoadImageFromFile(Wide.c_str(), &Picture.Image) != Gdiplus::Ok || !Picture.Image)
        return D.Fail();
    UINT W = 0, H = 0;
    // The width limit keeps the 4-byte stride IW * 4 within a signed 32-bit number.
    if (Gdip.GetImageWidth(Picture.Image, &W) != Gdiplus::Ok || Gdip.GetImageHeight(Picture.Image, &H) != Gdiplus::Ok ||
        W == 0 || H == 0 || W > INT32_MAX / 4 || H > INT32_MAX)
        return D.Fail();
    const int32_t IW = static_cast<int32_t>(W), IH = static_cast<int32_t>(H);
    D.Width = IW;
    D.Height = IH;
    // A rejected picture, or a call without Pixels, ends here with only the sizes reported.
    if (D.SetFullSize(IW, IH) || !D.Pixels)
        return;
    // Asked before the allocation, because the answer sets the buffer size: for 1000 by 800
    // pixels, 4000 bytes in line mode or 3200000 for the whole picture.
    const bool LineMode = Callback && Callback(RowAnnouncement, AnnounceRow, IW, IH, D.Slot) != 0;
    const uint64_t Row = static_cast<uint64_t>(IW) * 4;
    void* Buffer = Host.AllocBuffer(LineMode ? Row : Row * static_cast<uint64_t>(IH), D.Slot);
    if (!Buffer)
        return D.Fail();
    if (LineMode) {
        // The same buffer takes every row, so the callback has to use up a row before it returns.
        // An abort ends the loop between rows and leaves the sizes as reported.
        for (int32_t Y = 0; Y < IH && Abort.load(std::memory_order_relaxed) == 0; ++Y) {
            if (!CopyRect(Picture.Image, Gdiplus::GpRect(0, Y, IW, 1), PixelFormat24bppRGB, IW * 3, Buffer))
                return D.Fail();
            Callback(reinterpret_cast<uintptr_t>(Buffer), Y, IW, IH, D.Slot);
        }
        // Pixels stays null: the callback already has the rows.
        return;
    }
    // Blue, green, red and a fourth byte that GDI+ leaves as it likes.
    if (!CopyRect(Picture.Image, Gdiplus::GpRect(0, 0, IW, IH), PixelFormat32bppRGB, IW * 4, Buffer))
        return D.Fail();
    *D.Pixels = Buffer;
}
}  // namespace

const TImagePluginInfo* GdipGetPluginInfo()
{
    Host.ForgetHost();
    // The version field also tells the host whether GDI+ could be loaded. The record is static, so
    // the returned pointer stays valid.
    Info = {LoadGdiplus() ? PluginInterfaceVersion : PluginLibraryMissing,
            GdipPluginVersion,
            "GDI+ image formats",
            GdipPluginCapabilities,
            GdipPluginAbout,
            "GDIPlus formats plugin ver 1.0.0.9",
            FormatCount,
            Extensions,
            FormatNames,
            Decoders,
            GdipPluginSetup};
    return &Info;
}

int32_t PLUGIN_CDECL GdipPluginSetup(TPluginServices* Services, int32_t Slot)
{
    return Host.Setup(Services, Slot, UnloadGdiplus);
}

int32_t PLUGIN_CDECL DecodeWithGdiplus(void* Source, int32_t* Width, int32_t* Height, int32_t* MinWidth,
                                       int32_t* MinHeight, void** Pixels, int32_t Slot)
{
    if (!StartDecode(Source, Width, Height, MinWidth, MinHeight, Pixels, Slot))
        return 0;
    // The first four members refer to the caller's variables, which the decode overwrites with its
    // results. The last two copy the minimum box beforehand, so it is still there for the size
    // check.
    TDecodeArgs D{*Width, *Height, *MinWidth, *MinHeight, Pixels, Slot, *MinWidth, *MinHeight};
    if (!GdiplusLoaded()) {
        D.Fail();
        return 0;
    }
    // No exception may cross the plug-in's C interface; a failed allocation, for example, becomes
    // sizes of 0 and no buffer.
    try {
        Decode(static_cast<const char*>(Source), D);
    } catch (...) {
        D.Fail();
    }
    // The return value is 0 on success as well; the outcome is told by the sizes and Pixels.
    return 0;
}

void PLUGIN_CDECL GdipPluginAbout(void* Wnd)
{
    MessageBoxA(static_cast<HWND>(Wnd),
                "This is standard image formats plugin for the formats GDI+ reads.\r\n"
                "Supported formats: TIFF (.tif, .tiff), GIF (.gif), PNG (.png), Bitmap (.bmp).",
                "About plugin", MB_OK);
}
