/*
 * Supplies the captions and the picture count of a show from the owner's picture list, reading the
 * list anew on each call.
 */
#include "rendering/loaders/FileImageLoader.h"

#include "model/GlobalSettings.h"
#include "model/PicList.h"
#include "model/Settings.h"
#include "model/State.h"

std::string CaptionText(const std::string& FullName, bool ShowPath, bool ShowFolder, bool ShowExtension)
{
    std::string Text = FullName;
    const std::string Ext = NameExtension(FullName);
    std::string Directory = NameFolderPart(FullName);
    // Without its closing backslash the directory's last part is the folder name, as in
    // "Trip\a.jpg".
    if (!Directory.empty() && Directory.back() == '\\')
        Directory.pop_back();
    const std::string Folder = NameFilePart(Directory);
    if (!ShowPath) {
        Text = NameFilePart(FullName);
        if (!Folder.empty() && ShowFolder)
            Text = Folder + "\\" + Text;
    }
    // Every form of Text ends with the file name, so cutting by length removes just the extension.
    if (!ShowExtension)
        Text.erase(Text.size() - Ext.size());
    return Text;
}

std::string TFileImageLoader::GetCaption(int32_t Index)
{
    const TGlobalSettings& G = *Owner->Settings->GlobalSettings;
    return CaptionText(Owner->GetPicList()->FileName(Index), G.ShowPath, G.ShowFolder, G.ShowExtension);
}

int32_t TFileImageLoader::Count() { return Owner->GetPicList()->Count(); }
