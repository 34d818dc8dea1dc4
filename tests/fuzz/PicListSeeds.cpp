// Writes the seed corpus of the "piclist.dat" fuzzer into the folder given as
// the first argument: files of all three versions, whole and damaged.
#include <cstdio>
#include <string>
#include <vector>

#include "model/PicList.h"
#include "model/PicListFormat.h"
#include "tests/model/PicListBytes.h"

// Builds a three-item list, serialises it with the current writer, and assembles the older and
// damaged layouts by hand from byte helpers. Each result goes to its own numbered file in the
// given folder. The exit code is 2 without a folder and 1 when a file cannot be opened.
int main(int Argc, char** Argv)
{
    if (Argc < 2)
        return 2;
    const std::string Dir = Argv[1];
    // A plain "\0" literal would append nothing, since it ends at its first character.
    const std::string Nul(1, '\0');
    TPicList L;
    L.AddItem({false, true, 0, {"C:\\s\\single.jpg"}, "Root", {}});
    L.AddItem({true, false, 0, {"C:\\f\\a.jpg", "C:\\f\\b.png", ""}, "C:\\f", {"C:\\f\\small.jpg"}});
    L.AddItem({false, true, 0, {}, "C:\\empty", {}});
    TMemorySink Current;
    WritePicListStream(L, Current);
    const std::string Files = NameBlock({"C:\\old\\a.jpg", "C:\\old\\b.jpg"});
    // The older records start with their own length: 6 + 10 counts the path, its NUL, one byte and
    // two 32-bit fields; 6 + 8 has a 16-bit field first instead.
    const std::vector<std::string> Seeds = {
        Current.Bytes,
        Current.Bytes.substr(0, Current.Bytes.size() / 2),
        FileHead(PicListVersion),
        FileHead(PicListVersionFilesOnly) + U16(6 + 10) + "C:\\old" + Nul + "\x03" + U32(2) +
            U32(static_cast<uint32_t>(Files.size())) + Files,
        FileHead(0x02010000) + U16(6 + 8) + "C:\\old" + Nul + "\x02" + U16(2) +
            U32(static_cast<uint32_t>(Files.size())) + Files,
        FileHead(PicListVersion) + CurrentRecord("Huge", 2, 0xFFFFFFFF, 0xFFFFFFF0, 1, 0x10) + "a" + Nul,
    };
    for (size_t I = 0; I < Seeds.size(); ++I) {
        const std::string Name = Dir + "/seed-" + std::to_string(I) + ".dat";
        std::FILE* F = std::fopen(Name.c_str(), "wb");
        if (!F)
            return 1;
        std::fwrite(Seeds[I].data(), 1, Seeds[I].size(), F);
        std::fclose(F);
    }
    return 0;
}
