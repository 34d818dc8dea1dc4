// Loading a picture of the list: the file system side.
#include <windows.h>

#include "model/PicList.h"
#include "model/State.h"
#include "rendering/loaders/FileImageLoader.h"
#include "services/FileUtils.h"

void TFileImageLoader::LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info)
{
    TPicList& List = *Owner->GetPicList();
    std::string Name = List.FileName(Index);
    if (!FileExists(Name) && List.RelinkMissing(Index))
        Name = List.FileName(Index);
    Bitmap.LoadPicture(Name, Info);
}
