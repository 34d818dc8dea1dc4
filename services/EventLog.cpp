/*
 * Collects timestamped text lines in memory and, in the compressed log, turns them into one zlib
 * stream that can be exported as Base64. A line goes from Add through CanAdd and AddLine into
 * Pending; once enough lines wait, Compress joins them, feeds them to Deflate, which appends to
 * Compressed, and empties Pending. The stream stays open between passes, so the output of one pass
 * can be decoded only after that of the passes before it. Nothing here takes a lock, so callers
 * must serialise their calls.
 */
#include "services/EventLog.h"

#include "services/Base64.h"
#include "services/Errors.h"
#include "services/Platform.h"
#include "services/ValueFunctions.h"

namespace {
const char* const FirstLineText = "test'&\"<&amp;>";
const char* const FirstLineThread = "test";
const char* const StatisticsThread = "compr";
const char* const OverflowLine = "list overflow";
// Shown in place of a ratio whose output is still empty.
const char* const NoRatio = "-";
}  // namespace

void CheckZ(int Code, const std::string& Op)
{
    if (Code != Z_OK)
        myExcept(Op + ", error: " + Int2Str(Code));
}

std::string CompressionRatio(int64_t In, int64_t Out, char DecimalSeparator)
{
    std::string S = std::to_string(In) + "/" + std::to_string(Out) + "=";
    if (Out == 0)
        return S + NoRatio;
    // Two decimals, rounded half away from zero.
    const int64_t Hundredths = (In * 100 * 2 + Out) / (2 * Out);
    std::string Frac = std::to_string(Hundredths % 100);
    // Keeps two decimals: In 205 and Out 100 give Hundredths 205, so Frac is "5" and becomes "05",
    // for "205/100=2.05".
    if (Frac.size() < 2)
        Frac = "0" + Frac;
    return S + std::to_string(Hundredths / 100) + DecimalSeparator + Frac;
}

TAbstractLog::TAbstractLog() : StartSeconds(PlatformTickCount() / 1000) {}

void TAbstractLog::Init() { Add(FirstLineText, FirstLineThread); }

std::string TAbstractLog::TimeStamp() const
{
    // Both times are cut to whole seconds before subtracting: a start at 1900 ms and a call at
    // 2000 ms give 1.
    const int32_t Seconds = static_cast<int32_t>(PlatformTickCount() / 1000 - StartSeconds);
    return Int2Str(Seconds);
}

bool TAbstractLog::CanAdd()
{
    // Tested first so that the overflow line is added once; emptying Pending does not clear the
    // flag, so the log stays closed.
    if (Overflow)
        return false;
    if (Pending.size() > MaxPendingLines) {
        Pending.push_back(OverflowLine);
        Overflow = true;
        return false;
    }
    return true;
}

void TAbstractLog::SaveBase64(std::string&) {}

void TAbstractLog::AddLine(const std::string& Text, const std::string& ThreadName)
{
    std::string Line = TimeStamp();
    if (!ThreadName.empty())
        Line += "[" + ThreadName + "]";
    Line += ": ";
    Line += Text;
    Pending.push_back(std::move(Line));
}

void TAbstractLog::Add(const std::string& Text, const std::string& ThreadName)
{
    if (CanAdd())
        AddLine(Text, ThreadName);
}

std::unique_ptr<TCompressedLog> TCompressedLog::Create()
{
    std::unique_ptr<TCompressedLog> Log(new TCompressedLog);
    Log->Init();
    return Log;
}

TCompressedLog::TCompressedLog()
{
    CheckZ(deflateInit(&ZStream, Z_BEST_COMPRESSION), "deflateInit");
    StreamReady = true;
}

TCompressedLog::~TCompressedLog()
{
    // Never raises from here: the result of deflateEnd is of no further use.
    if (StreamReady)
        deflateEnd(&ZStream);
}

void TCompressedLog::Add(const std::string& Text, const std::string& ThreadName)
{
    TAbstractLog::Add(Text, ThreadName);
    // The 1001st pending line starts a pass. Its statistics line then opens the new batch, so the
    // next pass follows after 1000 more lines.
    if (Pending.size() > LinesPerPass)
        Compress(false);
}

size_t TCompressedLog::Deflate(const std::string& Input, int Flush, std::vector<unsigned char>& Buffer)
{
    // zlib's input pointer is not const here, but deflate only reads through it.
    ZStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Input.data()));
    ZStream.avail_in = static_cast<uInt>(Input.size());
    size_t Produced = 0;
    for (;;) {
        ZStream.next_out = Buffer.data();
        ZStream.avail_out = static_cast<uInt>(Buffer.size());
        const int R = deflate(&ZStream, Flush);
        // Z_BUF_ERROR means only that no progress was possible, for example when the last round
        // filled Buffer exactly and nothing was left.
        if (R != Z_OK && R != Z_STREAM_END && R != Z_BUF_ERROR)
            CheckZ(R, "deflate");
        const size_t Got = Buffer.size() - ZStream.avail_out;
        Compressed.append(reinterpret_cast<const char*>(Buffer.data()), Got);
        Produced += Got;
        // Ending the stream takes repeated calls until Z_STREAM_END, however much output space is
        // left.
        if (Flush == Z_FINISH) {
            if (R == Z_STREAM_END)
                break;
            if (R == Z_BUF_ERROR && Got == 0)
                CheckZ(R, "deflate");  // the stream cannot end
            continue;
        }
        // Without flushing, deflate leaves output space only once it has taken
        // all of its input; a full buffer means there may be more to collect.
        if (ZStream.avail_out != 0 || R == Z_BUF_ERROR)
            break;
    }
    // The caller drops Input after this call, so unread bytes would be lost from the log.
    if (ZStream.avail_in > 0)
        myExcept("avail>0");
    return Produced;
}

void TCompressedLog::Compress(bool Finish)
{
    if (StreamFinished)
        return;
    const uint32_t Started = PlatformTickCount();
    ++Passes;
    std::vector<unsigned char> Buffer(PieceSize);
    int64_t In = 0;
    int64_t Out = 0;
    std::string Piece;
    Piece.reserve(PieceSize * 2);
    for (const std::string& Line : Pending) {
        Piece += Line;
        Piece += '\r';
        // Tested after a whole line is added, so a piece can exceed PieceSize by that line; lines
        // are not split between pieces.
        if (Piece.size() > PieceSize) {
            Out += static_cast<int64_t>(Deflate(Piece, Z_NO_FLUSH, Buffer));
            In += static_cast<int64_t>(Piece.size());
            Piece.clear();
        }
    }
    // Finishing needs the Z_FINISH call even when no text is left, or the stream would have no
    // end.
    if (!Piece.empty() || Finish) {
        Out += static_cast<int64_t>(Deflate(Piece, Finish ? Z_FINISH : Z_NO_FLUSH, Buffer));
        In += static_cast<int64_t>(Piece.size());
        if (Finish)
            StreamFinished = true;
    }
    TotalIn += static_cast<int32_t>(In);
    TotalOut += static_cast<int32_t>(Out);

    const char Sep = PlatformDecimalSeparator();
    // Out can be 0 although lines went in, because zlib holds input back until it has enough;
    // those bytes then count in a later pass.
    std::string Stats = "Compressed " + std::to_string(Pending.size()) + " lines, " +
                        std::to_string(PlatformTickCount() - Started) + " ms, " + CompressionRatio(In, Out, Sep);
    if (Passes > 1)
        Stats += " (total " + CompressionRatio(TotalIn, TotalOut, Sep) + ")";
    // Cleared before the statistics line is added, so that this line survives and is compressed by
    // the next pass.
    Pending.clear();
    TAbstractLog::Add(Stats, StatisticsThread);
}

void TCompressedLog::SaveBase64(std::string& Dest)
{
    // Two passes are needed: the first compresses the waiting lines and leaves its statistics
    // line, the second takes that line in and ends the stream. The second pass's own statistics
    // stay in Pending, outside the export. On a later call both passes return at once and the same
    // bytes are appended again.
    Compress(false);
    Compress(true);
    Base64Append(reinterpret_cast<const uint8_t*>(Compressed.data()), Compressed.size(), Dest);
}
