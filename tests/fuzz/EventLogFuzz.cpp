// Any sequence of lines goes through the compressed log and comes back intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/LogWriter.h"
#include "tests/services/LogTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // Lines are separated by NUL; CR would end a line in the export itself.
    std::vector<std::string> Written;
    std::string Cur;
    for (size_t I = 0; I < Size; ++I) {
        const char C = static_cast<char>(Data[I]);
        if (C == '\0') {
            Written.push_back(Cur);
            Cur.clear();
        } else if (C != '\r') {
            Cur += C;
        }
    }
    Written.push_back(Cur);
    // Repeat the lines so that several compression passes run.
    TLogWriter W;
    const size_t Repeat = Written.size() < 200 ? 1500 / Written.size() : 1;
    for (size_t R = 0; R < Repeat; ++R)
        for (const std::string& L : Written)
            W.Add(L, "f");
    std::string Out;
    W.SaveBase64(Out);
    size_t Seen = 0;
    for (const std::string& L : InflateExport(Out)) {
        if (LineThread(L) != "f")
            continue;
        if (LineText(L) != Written[Seen % Written.size()])
            std::abort();
        ++Seen;
    }
    if (Seen != Repeat * Written.size())
        std::abort();
    return 0;
}
