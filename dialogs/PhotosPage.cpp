// The "Photos" page: the photo tree with its buttons, the picture preview and
// the properties of the selected picture or folder.
#include <windows.h>

#include "dialogs/DialogControls.h"
#include "dialogs/DialogExtensions.h"
#include "dialogs/DialogIds.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SettingsDialogBuild.h"
#include "dialogs/toolkit/Controls.h"
#include "services/Boundary.h"

namespace {
LRESULT PicturePanelMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (DialogExtensions.PicturePanelProc)
        return DialogExtensions.PicturePanelProc(Wnd, Msg, WParam, LParam);
    return DefWindowProcA(Wnd, Msg, WParam, LParam);
}
}  // namespace

void BuildPhotosPage(HWND Page)
{
    TDialogControls& C = DialogControls;
    C.PhotosGroup = CreateGroupBox(Page, DialogId::None, "", 6, 4, 210, 359);
    C.PhotoTree = CreateTree(C.PhotosGroup, DialogId::PhotoTree, "Tree Images", 10, 16, 190, 240);
    C.AddFolder = CreateButton(C.PhotosGroup, DialogId::AddFolder, "Add folder", 10, 276, 90, 20);
    C.Remove = CreateButton(C.PhotosGroup, DialogId::Remove, "Remove", 110, 276, 90, 20);
    C.AddPhoto = CreateButton(C.PhotosGroup, DialogId::AddPhoto, "Add photo", 10, 306, 90, 20);
    CreateButton(C.PhotosGroup, DialogId::Filter, "Filter...", 110, 306, 90, 20);
    C.PicturePanel = CreatePicturePanel(Page, DialogId::PicturePanel, 236, 20, PreviewWidth(), PreviewHeight(),
                                        ReportingWindowProc<PicturePanelMessage>);
    C.PropertiesGroup = CreateGroupBox(Page, DialogId::None, "Image properties", 226, 275, 340, 88);
    C.WidthLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Width : ", 20, 20, 120, 20);
    C.HeightLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Height : ", 20, 43, 120, 20);
    C.FormatLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Format : ", 20, 66, 120, 20);
    C.RefreshFolder = CreateButton(C.PropertiesGroup, DialogId::RefreshFolder, "Refresh folder", 170, 20, 103, 25);
    C.IncludeSubdirs =
        CreateCheckBox(C.PropertiesGroup, DialogId::IncludeSubdirs, "Include subdirectories", 20, 40, 150, 20);
    C.AutoRotate = CreateCheckBox(C.PhotosGroup, DialogId::AutoRotate, "Auto rotate photos (EXIF)", 20, 332, 150, 20);
    C.AutoRefresh = CreateCheckBox(C.PropertiesGroup, DialogId::AutoRefresh, "Auto Refresh", 180, 50, 150, 20);
    C.SizeLabel = CreateLabel(C.PropertiesGroup, DialogId::None, "Size : ", 170, 20, 120, 20);
}
