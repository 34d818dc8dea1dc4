/*
 * Wraps tree-view messages in typed calls, so that callers need not fill item structures
 * themselves. A state image travels as a plain index: the writers shift it into the item's state
 * bits and the reader shifts it back, which lets the check toggle compare small numbers. Nothing
 * is stored here; the control holds the items, and each call is a synchronous message to it.
 */
#include "dialogs/toolkit/TreeItems.h"

namespace {
// The index sits in bits 12 to 15 of the state (mask 0xF000): index 2 is stored as 0x2000, and 15
// is the largest that fits.
constexpr UINT StateImageShift = 12;

HTREEITEM Insert(HWND Tree, HTREEITEM Parent, HTREEITEM After, const std::string& Text, int32_t StateImage,
                 LPARAM Param)
{
    TVINSERTSTRUCTA Insert = {};
    Insert.hParent = Parent;
    Insert.hInsertAfter = After;
    Insert.item.mask = TVIF_TEXT | TVIF_STATE;
    // The insert only reads the text, so dropping const is harmless, and Text outlives the
    // synchronous call.
    Insert.item.pszText = const_cast<char*>(Text.c_str());
    Insert.item.state = static_cast<UINT>(StateImage) << StateImageShift;
    Insert.item.stateMask = TVIS_STATEIMAGEMASK;
    if (Param != 0) {
        Insert.item.mask |= TVIF_PARAM;
        Insert.item.lParam = Param;
    }
    return reinterpret_cast<HTREEITEM>(SendMessageA(Tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&Insert)));
}
}  // namespace

HTREEITEM TreeInsertItem(HWND Tree, HTREEITEM Parent, const std::string& Text, int32_t StateImage, LPARAM Param)
{
    return Insert(Tree, Parent, TVI_LAST, Text, StateImage, Param);
}

HTREEITEM TreeInsertItemAfter(HWND Tree, HTREEITEM Parent, HTREEITEM After, const std::string& Text,
                              int32_t StateImage, LPARAM Param)
{
    return Insert(Tree, Parent, After, Text, StateImage, Param);
}

bool TreeGetItemRect(HWND Tree, HTREEITEM Item, RECT& Rect, bool TextOnly)
{
    // TVM_GETITEMRECT takes the item in the rectangle's first field.
    *reinterpret_cast<HTREEITEM*>(&Rect) = Item;
    // The answer is 0 for an item that is not visible, such as one under a collapsed parent; Rect
    // then holds no usable rectangle.
    return SendMessageA(Tree, TVM_GETITEMRECT, TextOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&Rect)) != 0;
}

int32_t TreeGetStateImage(HWND Tree, HTREEITEM Item)
{
    const LRESULT State = SendMessageA(Tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(Item), TVIS_STATEIMAGEMASK);
    return static_cast<int32_t>((static_cast<UINT>(State) & TVIS_STATEIMAGEMASK) >> StateImageShift);
}

void TreeSetStateImage(HWND Tree, HTREEITEM Item, int32_t Index)
{
    TVITEMA It = {};
    It.mask = TVIF_STATE;
    It.hItem = Item;
    It.state = static_cast<UINT>(Index) << StateImageShift;
    // Limits the change to the image bits, so selection and expansion stay as they are.
    It.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(Tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&It));
}

LPARAM TreeGetParam(HWND Tree, HTREEITEM Item)
{
    TVITEMA It = {};
    It.mask = TVIF_PARAM;
    It.hItem = Item;
    // A failed read gives 0, the same answer as an item inserted without a parameter.
    if (!SendMessageA(Tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&It)))
        return 0;
    return It.lParam;
}

void TreeSetParam(HWND Tree, HTREEITEM Item, LPARAM Value)
{
    TVITEMA It = {};
    It.mask = TVIF_PARAM;
    It.hItem = Item;
    It.lParam = Value;
    SendMessageA(Tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&It));
}

void ToggleTreeCheck(HWND Tree, HTREEITEM Item)
{
    // An item with another image, or with none, keeps it.
    const int32_t State = TreeGetStateImage(Tree, Item);
    if (State == CheckUnchecked)
        TreeSetStateImage(Tree, Item, CheckChecked);
    else if (State == CheckChecked || State == CheckMixed)
        TreeSetStateImage(Tree, Item, CheckUnchecked);
    InvalidateRect(Tree, nullptr, FALSE);
}
