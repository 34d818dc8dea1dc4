/*
 * Draws one check box in a given state and builds the strip of five that a check tree uses as
 * state images. DrawCheckImage places the box, tries the visual style and falls back to the
 * classic drawing when that answers false. BuildCheckImageList calls it once per cell on an
 * off-screen bitmap and cuts the bitmap into an image list, which the caller stores in
 * CheckImageList.
 */
#include "dialogs/toolkit/CheckImages.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "dialogs/toolkit/GdiObjects.h"
#include "dialogs/toolkit/Scaling.h"
#include "dialogs/toolkit/VisualStyles.h"

namespace {
constexpr int32_t CheckBoxUnits = 13;
constexpr int32_t CheckImageCount = 5;
constexpr int32_t ImageListGrowth = 5;

// The pen of the flat frame, made at start-up.
UniquePen ShadowPen(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)));

// Destroys the list that is current when the process ends; CreateCheckTree destroys earlier ones
// as it replaces them.
struct TImageListOwner {
    ~TImageListOwner()
    {
        if (CheckImageList)
            ImageList_Destroy(CheckImageList);
    }
} ImageListOwner;

// A clip region owner; the device context's clip region is saved into it.
class SavedClip {
public:
    explicit SavedClip(HDC Dc) : DC(Dc), Region(CreateRectRgn(0, 0, 0, 0))
    {
        // GetClipRgn copies into a region that must already exist, and answers 1 only if the
        // device context had a clip region.
        if (GetClipRgn(DC, Region) != 1) {
            DeleteObject(Region);
            Region = nullptr;  // no clip region: restoring means none
        }
    }
    ~SavedClip()
    {
        if (Region)
            DeleteObject(Region);
    }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;
    // SelectClipRgn works on a copy, so the object still owns Region afterwards and the destructor
    // has to delete it.
    void Restore() const { SelectClipRgn(DC, Region); }

private:
    HDC DC;
    HRGN Region;
};

void ClipTo(HDC Dc, const RECT& R)
{
    HRGN Region = CreateRectRgn(R.left, R.top, R.right, R.bottom);
    SelectClipRgn(Dc, Region);
    DeleteObject(Region);
}

bool DrawThemed(HDC Dc, const RECT& Box, int32_t State, bool Enabled)
{
    if (!Themed)
        return false;
    HANDLE Theme = ThemeOpenData(nullptr, L"Button");
    if (!Theme)
        return false;
    int StateId = State == 0 ? CBS_UNCHECKEDNORMAL : State == 1 ? CBS_CHECKEDNORMAL : CBS_MIXEDNORMAL;
    if (!Enabled)
        StateId = State == 0 ? CBS_UNCHECKEDDISABLED : State == 1 ? CBS_CHECKEDDISABLED : CBS_MIXEDDISABLED;
    ThemeDrawBackground(Theme, Dc, BP_CHECKBOX, StateId, &Box, nullptr);
    ThemeCloseData(Theme);
    return true;
}

void DrawClassic(HDC Dc, const RECT& Box, int32_t State, bool Enabled, bool TopAligned)
{
    UINT Flags = State == 0 ? DFCS_BUTTONCHECK : State == 1 ? DFCS_CHECKED : DFCS_CHECKED | DFCS_BUTTON3STATE;
    if (!Enabled)
        Flags |= DFCS_INACTIVE;
    SavedClip Saved(Dc);
    // Keeps the mark and cuts off the system's 3-D border. For a box from 0 to 13 the mark may
    // touch pixels 2 to 10, and the rectangle below puts the flat frame on pixels 1 and 11.
    ClipTo(Dc, {Box.left + 2, Box.top + 2, Box.right - 2, Box.bottom - 2});
    RECT Frame = Box;
    DrawFrameControl(Dc, &Frame, DFC_BUTTON, Flags);
    if (TopAligned)
        ClipTo(Dc, Box);
    else
        Saved.Restore();
    {
        SelectedObject Pen(Dc, ShadowPen.Get());
        SelectedObject Brush(Dc, GetStockObject(NULL_BRUSH));
        Rectangle(Dc, Box.left + 1, Box.top + 1, Box.right - 1, Box.bottom - 1);
    }
    if (TopAligned)
        Saved.Restore();
}
}  // namespace

HIMAGELIST CheckImageList = nullptr;

void DrawCheckImage(HDC Dc, const RECT& Rect, int32_t State, bool Enabled, bool TopAligned)
{
    const int32_t Size = DpiScale(CheckBoxUnits);
    RECT Box;
    Box.left = Rect.left + 1;
    // TopAligned means y 0 of the device context, whatever Rect.top is. Centred, a Rect from 0 to
    // 20 and a Size of 13 give 7 / 2 = 3.
    Box.top = TopAligned ? 0 : Rect.top + (Rect.bottom - Rect.top - Size) / 2;
    Box.right = Box.left + Size;
    Box.bottom = Box.top + Size;
    if (!DrawThemed(Dc, Box, State, Enabled))
        DrawClassic(Dc, Box, State, Enabled, TopAligned);
}

HIMAGELIST BuildCheckImageList()
{
    const int32_t S = DpiScale(CheckBoxUnits);
    UniqueMemoryDC Dc;
    BITMAPINFO Info = {};
    Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Info.bmiHeader.biWidth = S * CheckImageCount;
    // A negative height makes the bitmap top-down; the extra row stays in the window colour below
    // each box.
    Info.bmiHeader.biHeight = -(S + 1);
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 32;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    UniqueBitmap Strip(CreateDIBSection(Dc.Get(), &Info, DIB_RGB_COLORS, &Bits, nullptr, 0));
    if (!Strip)
        return nullptr;
    {
        SelectedObject Selected(Dc.Get(), Strip.Get());
        RECT All = {0, 0, S * CheckImageCount, S + 1};
        FillRect(Dc.Get(), &All, GetSysColorBrush(COLOR_WINDOW));
        static const int32_t States[CheckImageCount] = {0, 0, 1, 2, 2};
        for (int32_t K = 0; K < CheckImageCount; ++K) {
            // The -1 cancels the one pixel DrawCheckImage adds: with S 13 and K 2 the cell starts
            // at 25 and the box fills 26 to 38.
            const RECT Cell = {K * S - 1, 0, (K + 1) * S, S + 1};
            DrawCheckImage(Dc.Get(), Cell, States[K], true, true);
        }
    }
    // Comes after the block above because a bitmap must not be selected into a device context when
    // it is added to an image list.
    HIMAGELIST List = ImageList_Create(S, S + 1, ILC_COLORDDB, CheckImageCount, ImageListGrowth);
    if (List)
        ImageList_Add(List, Strip.Get(), nullptr);
    return List;
}
