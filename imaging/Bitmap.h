// The program's picture container: 32-bit pixels (blue, green, red, 0), rows top
// to bottom without padding; either a bitmap of its own (on Windows a GDI DIB
// section with its own memory DC, in the native build pixels in memory) or a
// wrapper around a pixel buffer somebody else owns. The pixel work and the fit
// are the same in both builds; GDI does the block transfers, the stretch and
// the text on Windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct HBITMAP__;
struct HDC__;
struct TFitRect;

// windows.h maps DrawText to DrawTextA; the bitmap's own DrawText keeps its name
// (call the system's as DrawTextA in files that include this header).
#ifdef DrawText
#undef DrawText
#endif

// What one picture load reported.
struct TImageProperty {
    // The full stored size; 0 and 0 when unreadable; both negative (negated)
    // when the minimum-size filter rejected the picture.
    int32_t Width = 0;
    int32_t Height = 0;
    // The decoding format's description (the plug-in's text), nil when none.
    const char* FormatName = nullptr;
    int32_t FileSize = 0;  // -1 when the file could not be opened
    int32_t PicturesInFrame = 0;
    bool Loaded = false;
    std::string FileName;
    bool FileMissing = false;
    bool CannotOpen = false;
};

struct tagLOGFONTA;

class TBitmap {
public:
    // A bitmap of Width x Height with pixels of its own: on Windows a DIB
    // section selected into its own memory DC.
    static std::unique_ptr<TBitmap> Create(int32_t Width, int32_t Height);
    // A wrapper around Width x Height pixels at Bits; it never owns them.
    static std::unique_ptr<TBitmap> CreateForBits(int32_t Width, int32_t Height, uint32_t* Bits);
    virtual ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    // Every pixel to black.
    void Clear();
    // The inclusive rectangle to black.
    void ClearRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    // Word-by-word copy of the inclusive destination rectangle from Source,
    // starting at (SrcLeft, SrcTop); both rectangles lie inside their bitmaps.
    // SrcRight and SrcBottom are not used.
    void CopyRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t SrcRight, int32_t SrcBottom,
                  int32_t DstLeft, int32_t DstTop, int32_t DstRight, int32_t DstBottom);
    // Makes GDI finish drawing into a DIB section before its bits are touched.
    void SyncBits() const;

    // Block transfers; on Windows through GDI, both bitmaps DIB-backed. The
    // whole of Source, of the same size.
    void CopyFrom(const TBitmap& Source);
    // The inclusive destination rectangle from Source starting at (SrcLeft,
    // SrcTop); SrcRight and SrcBottom are not used; clipped to both bitmaps.
    void BltRect(const TBitmap& Source, int32_t SrcLeft, int32_t SrcTop, int32_t SrcRight, int32_t SrcBottom,
                 int32_t DstLeft, int32_t DstTop, int32_t DstRight, int32_t DstBottom);
    // Fits Picture into this bitmap with block transfers and the plain stretch:
    // shrink, enlarge, centre or place at random.
    void DrawPicture(const TBitmap& Picture);
    // Fits Picture (any bitmap with bits) with pixel copies and the resampler,
    // cropping to fill when asked.
    void DrawPictureInMemory(const TBitmap& Picture);
    // Decodes a picture file through the plug-ins straight into this bitmap's size.
    void LoadPicture(const std::string& FileName, TImageProperty& Info);
    // Text into the DC: Mode's low byte the position (1 top, 2 centre, 3 bottom,
    // 10 the centred lines of a message), 0x100 a transparent background, 0x200
    // a margin. Fonts are made once per distinct Font and kept until DeleteCaptionFonts.
    void DrawText(const std::string& Text, int32_t Mode, const tagLOGFONTA& Font, uint32_t Color);

    uint32_t* Row(int32_t Y) const { return Bits + static_cast<size_t>(Y) * static_cast<size_t>(Width); }

    HBITMAP__* DIB = nullptr;
    HDC__* DC = nullptr;
    uint32_t* Bits = nullptr;
    int32_t Width = 0;
    int32_t Height = 0;
    bool ShrinkLarge = true;
    bool EnlargeSmall = false;
    bool RandomPosition = false;
    bool CropToFill = false;
    int32_t Slot = 0;
    TImageProperty Props;
    bool FilterOn = false;
    int32_t MinWidth = 100;
    int32_t MinHeight = 100;

protected:
    TBitmap(int32_t AWidth, int32_t AHeight, uint32_t* ABits) : Bits(ABits), Width(AWidth), Height(AHeight) {}

private:
    // The DC and the DIB section, when there are any.
    void ReleaseGdi();
    void FillRectGdi(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    // Picture's source rectangle (SX, SY, SW, SH) stretched onto Dest of this
    // bitmap, each pixel from its nearest source pixel (GDI's COLORONCOLOR
    // stretch on Windows); clipped to this bitmap.
    void StretchRect(const TBitmap& Picture, int32_t SX, int32_t SY, int32_t SW, int32_t SH, const TFitRect& Dest);
};

// Text modes and bits of TBitmap::DrawText.
constexpr int32_t TextTop = 1;
constexpr int32_t TextCentre = 2;
constexpr int32_t TextBottom = 3;
constexpr int32_t TextMessage = 10;
constexpr int32_t TextTransparent = 0x100;
constexpr int32_t TextMargin = 0x200;

// Deletes the cached text fonts (the end of the settings mode).
void DeleteCaptionFonts();
