// The program's picture container: 32-bit pixels (blue, green, red, 0), rows top
// to bottom without padding; either a GDI DIB section with its own memory DC or
// a wrapper around a pixel buffer somebody else owns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct HBITMAP__;
struct HDC__;

// What one picture load reported.
struct TImageProperty {
    // The full stored size; 0 and 0 when unreadable; both negative (negated)
    // when the minimum-size filter rejected the picture.
    int32_t Width = 0;
    int32_t Height = 0;
    // The decoding format's description (the plug-in's text), nil when none.
    const char* FormatName = nullptr;
    int32_t FileSize = -1;
    int32_t PicturesInFrame = 0;
    bool Loaded = false;
    std::string FileName;
    bool FileMissing = false;
    bool CannotOpen = false;
};

class TBitmap {
public:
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
};
