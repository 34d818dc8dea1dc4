/*
 * Undoes the log export step by step: Base64 to bytes, bytes through zlib to text, text to lines.
 * The two line helpers then split such a line at its first ": " into stamp and message.
 */
#include "tests/services/LogTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "services/Base64.h"

std::vector<std::string> InflateExport(const std::string& Base64)
{
    std::vector<std::string> Lines;
    std::string Bytes;
    EXPECT_TRUE(Base64Decode(Base64, Bytes)) << "not Base64";
    z_stream Z{};
    EXPECT_EQ(inflateInit(&Z), Z_OK);
    Z.next_in = reinterpret_cast<Bytef*>(&Bytes[0]);
    Z.avail_in = static_cast<uInt>(Bytes.size());
    std::string Text;
    char Buf[65536];
    int R;
    // Each round empties one buffer of output. A truncated stream ends the loop with an error code
    // instead of Z_STREAM_END, which the check below reports.
    do {
        Z.next_out = reinterpret_cast<Bytef*>(Buf);
        Z.avail_out = sizeof(Buf);
        R = inflate(&Z, Z_NO_FLUSH);
        Text.append(Buf, sizeof(Buf) - Z.avail_out);
    } while (R == Z_OK);
    EXPECT_EQ(R, Z_STREAM_END) << "the zlib stream does not end properly";
    EXPECT_EQ(Z.avail_in, 0u) << "bytes after the end of the stream";
    inflateEnd(&Z);
    EXPECT_EQ(Text.find('\n'), std::string::npos);
    if (!Text.empty()) {
        EXPECT_EQ(Text.back(), '\r') << "the last line must end with a CR";
    }
    size_t Start = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] == '\r') {
            Lines.push_back(Text.substr(Start, I - Start));
            Start = I + 1;
        }
    }
    return Lines;
}

std::string LineText(const std::string& Line)
{
    // The first ": " ends the stamp, so "3[t]: a: b" gives "a: b".
    const size_t P = Line.find(": ");
    return P == std::string::npos ? std::string() : Line.substr(P + 2);
}

std::string LineThread(const std::string& Line)
{
    const size_t Open = Line.find('[');
    const size_t Colon = Line.find(": ");
    // A bracket after the colon belongs to the message: "12: x[1]" has no thread name.
    if (Open == std::string::npos || Open > Colon)
        return std::string();
    return Line.substr(Open + 1, Line.find(']') - Open - 1);
}
