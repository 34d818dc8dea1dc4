// The "Photos" page's handlers: the properties box and the picture preview of
// the selected node, and the buttons that change the picture list.
#pragma once

#include <windows.h>

void ShowSelectionProperties();
// The box shows the folder set (picture count, "Include subdirectories",
// "Refresh folder", "Auto Refresh") or the picture set.
void SwitchPropertiesBox(bool FolderMode);
// The page became current: its selection is shown afresh.
void PhotosPageShown();
void PaintPreviewBitmap(HDC Dc);

void AddFolderClick();
void AddPhotoClick();
void RemoveClick();
void RefreshFolderClick();
void IncludeSubdirsClick();
void AutoRefreshClick();
