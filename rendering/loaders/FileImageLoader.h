// The image loader of a show: its pictures are the files of the screen's
// picture list.
#pragma once

#include <cstdint>
#include <string>

#include "rendering/loaders/ImageLoader.h"

class TFileImageLoader : public TAbstractImageLoader {
public:
    explicit TFileImageLoader(TState* TheOwner) : TAbstractImageLoader(TheOwner) {}

    // A missing file is first looked for under another supported extension in
    // its folder; the list entry is relinked in place when one is found.
    void LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info) override;
    // The caption of picture Index by the global settings' caption options.
    std::string GetCaption(int32_t Index) override;
    int32_t Count() override;
};

// The caption of the file FullName: the full name with ShowPath; else the file
// name, preceded by its folder's name and a backslash with ShowFolder; without
// the extension unless ShowExtension.
std::string CaptionText(const std::string& FullName, bool ShowPath, bool ShowFolder, bool ShowExtension);
