// The in-memory event log: pending lines, compressed with deflate every 1001 lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

class TAbstractLog {
public:
    static constexpr size_t MaxPendingLines = 100000;

    virtual ~TAbstractLog() = default;

    // Writes the log's first line. Runs once, right after construction, so that
    // the line goes through the derived class's Add.
    void Init();

    virtual std::string TimeStamp() const;
    virtual bool CanAdd();
    // Appends the exported log to Dest; the plain log exports nothing.
    virtual void SaveBase64(std::string& Dest);
    virtual void Add(const std::string& Text, const std::string& ThreadName);

    const std::vector<std::string>& Lines() const { return Pending; }

protected:
    TAbstractLog();
    // Appends one formatted line without any further work.
    void AddLine(const std::string& Text, const std::string& ThreadName);

    std::vector<std::string> Pending;
    uint32_t StartSeconds;
    bool Overflow = false;
};

class TCompressedLog : public TAbstractLog {
public:
    static constexpr size_t LinesPerPass = 1000;  // a pass runs when more are pending
    static constexpr size_t PieceSize = 16384;

    // Constructs and initialises a log.
    static std::unique_ptr<TCompressedLog> Create();
    ~TCompressedLog() override;

    void Add(const std::string& Text, const std::string& ThreadName) override;
    void SaveBase64(std::string& Dest) override;

    // One compression pass over the pending lines; Finish ends the zlib stream.
    void Compress(bool Finish);

    const std::string& Output() const { return Compressed; }
    int32_t CompressCount() const { return Passes; }

protected:
    TCompressedLog();

private:
    // Feeds Input to deflate until it is consumed (and, with Z_FINISH, until the
    // stream ends); returns the bytes produced.
    size_t Deflate(const std::string& Input, int Flush, std::vector<unsigned char>& Buffer);

    z_stream ZStream{};
    bool StreamReady = false;
    bool StreamFinished = false;
    std::string Compressed;
    int32_t TotalIn = 0;
    int32_t TotalOut = 0;
    int32_t Passes = 0;
};

// A zlib result other than Z_OK is the internal error Op + ", error: " + code.
void CheckZ(int Code, const std::string& Op);

// "in/out=ratio", the ratio with two decimals in the locale's separator.
std::string CompressionRatio(int64_t In, int64_t Out, char DecimalSeparator);
