// Small operations on the items of a tree view (SysTreeView32).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

// State image indexes of the check trees (0 means no image).
constexpr int32_t CheckUnchecked = 1;
constexpr int32_t CheckChecked = 2;
constexpr int32_t CheckMixed = 4;

// A new last child of Parent with the text, the state image and, when Param is
// not 0, the item parameter.
HTREEITEM TreeInsertItem(HWND Tree, HTREEITEM Parent, const std::string& Text, int32_t StateImage, LPARAM Param);
// The same, right after the item After.
HTREEITEM TreeInsertItemAfter(HWND Tree, HTREEITEM Parent, HTREEITEM After, const std::string& Text,
                              int32_t StateImage, LPARAM Param);
bool TreeGetItemRect(HWND Tree, HTREEITEM Item, RECT& Rect, bool TextOnly);
int32_t TreeGetStateImage(HWND Tree, HTREEITEM Item);
void TreeSetStateImage(HWND Tree, HTREEITEM Item, int32_t Index);
LPARAM TreeGetParam(HWND Tree, HTREEITEM Item);
void TreeSetParam(HWND Tree, HTREEITEM Item, LPARAM Value);
// Unchecked becomes checked; checked and mixed become unchecked.
void ToggleTreeCheck(HWND Tree, HTREEITEM Item);
