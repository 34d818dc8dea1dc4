// Any bytes read as "piclist.dat" give a list that writes and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "tests/model/PicListBytes.h"

namespace {
// The longest path a record header of the current version holds.
constexpr size_t MaxWrittenPath = 0xFFFF - 18;

bool Same(const TPicList& A, const TPicList& B)
{
    if (A.ItemCount() != B.ItemCount())
        return false;
    for (int32_t I = 0; I < A.ItemCount(); ++I) {
        const TFolderItem& X = A.GetItem(I);
        const TFolderItem& Y = B.GetItem(I);
        if (X.Path != Y.Path || X.AutoRefresh != Y.AutoRefresh || X.IncludeSubdirectories != Y.IncludeSubdirectories ||
            X.Files != Y.Files || X.Filtered != Y.Filtered || Y.TreeItem != 0)
            return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TPicList L;
    TMemorySource Src(std::string(reinterpret_cast<const char*>(Data), Size));
    ReadPicListStream(Src, L);
    for (int32_t I = 0; I < L.ItemCount(); ++I)
        if (L.GetItem(I).Path.size() > MaxWrittenPath)
            return 0;
    TMemorySink Out;
    if (!WritePicListStream(L, Out))
        std::abort();
    TPicList Back;
    TMemorySource Again(Out.Bytes);
    ReadPicListStream(Again, Back);
    if (!Same(L, Back))
        std::abort();
    return 0;
}
