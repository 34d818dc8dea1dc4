// The bitmap's GDI side: DIB sections, their device contexts, GDI drawing and
// text, and the load of a picture file through the plug-ins.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/FitRules.h"
#include "imaging/ProgressiveResize.h"
#include "imaging/plugins/LoaderSettings.h"
#include "imaging/plugins/LoaderSlots.h"
#include "imaging/plugins/PluginManager.h"
#include "services/Errors.h"
#include "services/Platform.h"

namespace {
BITMAPINFO TopDownInfo(int32_t Width, int32_t Height)
{
    BITMAPINFO I{};
    I.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    I.bmiHeader.biWidth = Width;
    // A negative height makes the DIB top-down, so that its first row in memory is the top one, as
    // Row expects.
    I.bmiHeader.biHeight = -Height;
    I.bmiHeader.biPlanes = 1;
    // Pixels of four bytes fill the DIB's 4-byte row alignment exactly, so rows have no padding.
    I.bmiHeader.biBitCount = 32;
    I.bmiHeader.biCompression = BI_RGB;
    return I;
}

// The text fonts made so far, each under the bytes of the description it was
// made from, so a font changed in the settings gets a font of its own. None is
// deleted before DeleteCaptionFonts: another thread may still draw with it.
struct TCachedFont {
    LOGFONTA Key;
    HFONT Font;
};

PlatformLock& CaptionFontLock()
{
    static PlatformLock Lock;
    return Lock;
}

// Touched only with CaptionFontLock held.
std::vector<TCachedFont>& CaptionFonts()
{
    static std::vector<TCachedFont> Fonts;
    return Fonts;
}

HFONT CaptionFont(const LOGFONTA& Font)
{
    // Search and creation share one lock, so two threads asking for the same new font make only
    // one.
    PlatformLockGuard Guard(CaptionFontLock());
    for (const TCachedFont& F : CaptionFonts())
        if (std::memcmp(&F.Key, &Font, sizeof(LOGFONTA)) == 0)
            return F.Font;
    HFONT Made = CreateFontIndirectA(&Font);
    // A failed creation is not remembered, so the next call tries again.
    if (Made)
        CaptionFonts().push_back({Font, Made});
    return Made;
}
}  // namespace

void DeleteCaptionFonts()
{
    // Handles that CaptionFont gave out end here, so no thread may still be drawing text. The
    // emptied list lets later text make its fonts anew.
    PlatformLockGuard Guard(CaptionFontLock());
    for (const TCachedFont& F : CaptionFonts())
        DeleteObject(F.Font);
    CaptionFonts().clear();
}

std::unique_ptr<TBitmap> TBitmap::Create(int32_t Width, int32_t Height)
{
    // Owned from the start, so an exception further down releases the DC and the DIB through the
    // destructor.
    std::unique_ptr<TBitmap> B(new TBitmap(Width, Height, nullptr));
    BITMAPINFO Info = TopDownInfo(Width, Height);
    B->DC = CreateCompatibleDC(nullptr);
    // Cleared so that the message below does not report an older error.
    SetLastError(0);
    void* Bits = nullptr;
    B->DIB = CreateDIBSection(B->DC, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!B->DIB)
        myExcept("CreateDIBSection failed, Error = " + std::to_string(GetLastError()) + ", " + std::to_string(Width) +
                 ", " + std::to_string(Height));
    if (!Bits)
        myExcept("ptr=nil");
    // This memory belongs to the DIB section and lasts until ReleaseGdi deletes it.
    B->Bits = static_cast<uint32_t*>(Bits);
    SelectObject(B->DC, B->DIB);
    return B;
}

void TBitmap::SyncBits() const
{
    if (DC)
        GdiFlush();
}

void TBitmap::ReleaseGdi()
{
    // The DC goes first, because GDI does not delete a bitmap that is still selected into one.
    if (DC)
        DeleteDC(DC);
    if (DIB)
        DeleteObject(DIB);
    DC = nullptr;
    DIB = nullptr;
}

void TBitmap::FillRectGdi(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    // FillRect leaves out the right and bottom edges, hence the + 1 on the inclusive ones.
    RECT R = {Left, Top, Right + 1, Bottom + 1};
    FillRect(DC, &R, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void TBitmap::BltRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t, int32_t, int32_t DstLeft,
                      int32_t DstTop, int32_t DstRight, int32_t DstBottom)
{
    // Both bitmaps need a DC, which a wrapper from CreateForBits lacks. Inclusive edges 0 and 799
    // give a width of 800.
    BitBlt(DC, DstLeft, DstTop, DstRight - DstLeft + 1, DstBottom - DstTop + 1, Source.DC, SrcLeft, SrcTop, SRCCOPY);
}

void TBitmap::StretchRect(const TBitmap& Picture, int32_t SX, int32_t SY, int32_t SW, int32_t SH,
                          const TFitRect& Dest)
{
    // COLORONCOLOR drops surplus pixels; the default mode would combine them bit by bit and spoil
    // the colours.
    if (GetStretchBltMode(DC) != COLORONCOLOR)
        SetStretchBltMode(DC, COLORONCOLOR);
    // StretchDIBits reads the pixels straight from memory, so drawing queued for Picture must be
    // finished first.
    Picture.SyncBits();
    // The source rows SY to SY + SH - 1 described as a DIB of their own, so
    // that no DIB origin convention is involved.
    BITMAPINFO Info = TopDownInfo(Picture.Width, SH);
    // The pointer already starts at row SY, so the source Y is 0. Since only memory is read,
    // Picture may be a wrapper without a DC.
    StretchDIBits(DC, Dest.Left, Dest.Top, Dest.Width, Dest.Height, SX, 0, SW, SH, Picture.Row(SY), &Info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void TBitmap::LoadPicture(const std::string& FileName, TImageProperty& Info)
{
    Info.Width = 0;
    Info.Height = 0;
    Info.FileMissing = false;
    Info.CannotOpen = false;
    Info.FileSize = -1;
    Info.FormatName = nullptr;
    // These carry the minimum size into the load, 0 when the filter is off. Afterwards they are
    // read as the picture's size, both negative when the filter rejected it.
    int32_t BoxW = FilterOn ? MinWidth : 0, BoxH = FilterOn ? MinHeight : 0;

    // A slot out of range throws here, before the guard below exists, so that
    // the guard's destructor only ever sees a valid slot and never throws.
    DisarmResize(Slot);
    // Whatever happens, the load leaves the slot without buffer and request.
    struct TLoadEnd {
        int32_t Slot;
        ~TLoadEnd()
        {
            FreeSlotBuffer(Slot);
            DisarmResize(Slot);
        }
    } End{Slot};
    // Armed only once End exists, so that every way out disarms the slot again.
    if (ResamplerQuality(LoaderSettings.ResizeQuality) && LoaderSettings.ProgressiveResize)
        ArmResize(Slot, this);

    const char* FormatName = nullptr;
    int32_t FileSize = -1;
    TLoadStatus Status;
    // Declared after End and so destroyed before it, even on an exception: the picture is gone by
    // the time the slot's buffer is freed.
    std::unique_ptr<TBitmap> Picture =
        LoadImageByPlugins(FileName, FormatName, FileSize, Width, Height, BoxW, BoxH, Slot, Status);
    const TResizeRequest& Request = ResizeRequest(Slot);
    // A load that was taken over counts as a success even without a returned picture, and the fit
    // below is skipped for it.
    const bool TakenOver = Request.StartResize && Request.TakenOver;
    if (Status.Decoded && BoxW > 0 && BoxH > 0 && (Picture || TakenOver)) {
        if (Picture && !TakenOver)
            DrawPictureInMemory(*Picture);
        Info.Width = BoxW;
        Info.Height = BoxH;
        Props.Loaded = true;
        Props.FileName = FileName;
    } else {
        // A picture rejected for its size reports the negative numbers and is not cleared here;
        // other failures blacken the bitmap and pass on their flags.
        if (BoxW < 0 && BoxH < 0) {
            Info.Width = BoxW;
            Info.Height = BoxH;
        } else {
            Clear();
            Info.FileMissing = Status.FileMissing;
            Info.CannotOpen = Status.CannotOpen;
        }
        Props.Loaded = false;
    }
    Picture.reset();
    Info.FormatName = FormatName;
    Info.FileSize = FileSize;
    // GDI queues drawing per thread, so another thread reading Bits could otherwise miss what this
    // one has drawn.
    GdiFlush();
}

void TBitmap::DrawText(const std::string& Text, int32_t Mode, const tagLOGFONTA& Font, uint32_t Color)
{
    const int32_t Position = Mode & 0xFF;
    SelectObject(DC, CaptionFont(Font));
    if (Text.empty())
        return;
    TEXTMETRICA Metrics;
    GetTextMetricsA(DC, &Metrics);
    const int32_t TH = Metrics.tmHeight;
    SetBkColor(DC, RGB(0, 0, 0));
    SetBkMode(DC, (Mode & TextTransparent) && Mode != TextMessage ? TRANSPARENT : OPAQUE);
    // The X given to ExtTextOutA is the middle of the line and Y its top.
    SetTextAlign(DC, TA_CENTER | TA_TOP);
    SetTextColor(DC, Color);
    // A factor that switches the margin of Height / 20 on or off. With Height 600 and TH 20,
    // bottom text with a margin starts at 600 - 30 - 20 = 550.
    const int32_t Margin = (Mode & TextMargin) ? 1 : 0;
    if (Position == TextMessage) {
        const int32_t Pitch = RoundHalfEven(TH * 1.2);
        size_t Start = 0;
        // K - 1 puts the second line at the centre, with the first one pitch above. With Height
        // 600 and TH 20 the pitch is 24 and the lines start at 266, 290 and 314.
        for (int32_t K = 0;; ++K) {
            const size_t End = Text.find('\r', Start);
            const std::string Line = Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
            ExtTextOutA(DC, Width / 2, Height / 2 + (K - 1) * Pitch - TH / 2, 0, nullptr, Line.c_str(),
                        static_cast<UINT>(Line.size()), nullptr);
            if (End == std::string::npos)
                break;
            Start = End + 1;
        }
    } else {
        int32_t Y;
        switch (Position) {
        case TextCentre: Y = Height / 2 - TH / 2; break;
        case TextBottom: Y = Height - (Height / 20) * Margin - TH; break;
        default: Y = (Height / 20) * Margin; break;
        }
        ExtTextOutA(DC, Width / 2, Y, 0, nullptr, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
    }
}
