// Loading a picture of the list: the file system side.
#include <windows.h>

#include "imaging/FileImageLoader.h"
#include "model/PicList.h"
#include "model/State.h"

namespace {
bool FileExists(const std::string& Name)
{
    // A path whose attributes can't be read counts as missing, and so does a directory.
    const DWORD Attributes = GetFileAttributesA(Name.c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

void TFileImageLoader::LoadPicture(TBitmap& Bitmap, int32_t Index, TImageProperty& Info)
{
    TPicList& List = *Owner->GetPicList();
    std::string Name = List.FileName(Index);
    // Relinking is tried only for a missing file; if it fails, the old name still goes to
    // LoadPicture.
    if (!FileExists(Name) && List.RelinkMissing(Index))
        Name = List.FileName(Index);
    Bitmap.LoadPicture(Name, Info);
}
