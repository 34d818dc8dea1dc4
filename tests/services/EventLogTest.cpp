/*
 * Tests a log that holds recent lines as text, compresses them in passes and is exported as Base64
 * text. The compressed log is tried alone first, for its line format and the moment it compresses.
 * TLogWriter is then tried around it, for the export that closes the log, the silence after a
 * failure and the bounded waits for its lock. InflateExport turns an export back into lines, so
 * the tests can compare what went in with what comes out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <stdexcept>
#include <thread>

#include "services/EventLog.h"
#include "services/LogWriter.h"
#include "services/Platform.h"
#include "tests/services/LogTestSupport.h"

namespace {

const char* const FirstText = "test'&\"<&amp;>";

bool Matches(const std::string& S, const char* Pattern) { return std::regex_match(S, std::regex(Pattern)); }

TEST(CompressedLog, StartsWithTheTestLine)
{
    auto Log = TCompressedLog::Create();
    ASSERT_EQ(Log->Lines().size(), 1u);
    EXPECT_TRUE(Matches(Log->Lines()[0], "^[01]\\[test\\]: test'&\"<&amp;>$")) << Log->Lines()[0];
}

TEST(CompressedLog, FormatsLinesWithAndWithoutThreadName)
{
    auto Log = TCompressedLog::Create();
    Log->Add("text", "Show 1");
    Log->Add("bare", "");
    EXPECT_TRUE(Matches(Log->Lines()[1], "^[0-9]+\\[Show 1\\]: text$")) << Log->Lines()[1];
    EXPECT_TRUE(Matches(Log->Lines()[2], "^[0-9]+: bare$")) << Log->Lines()[2];
}

TEST(CompressedLog, CompressesEveryThousandAndFirstLine)
{
    auto Log = TCompressedLog::Create();
    // The test line and these 999 make 1000, which is still below the limit. The next line is
    // number 1001 and sets off the pass, after which the statistics line alone remains.
    for (int I = 0; I < 999; ++I)
        Log->Add("line " + std::to_string(I), "Main");
    EXPECT_EQ(Log->Lines().size(), 1000u);
    EXPECT_EQ(Log->CompressCount(), 0);
    Log->Add("line 999", "Main");
    ASSERT_EQ(Log->Lines().size(), 1u);
    const std::string& Stats = Log->Lines()[0];
    EXPECT_TRUE(Matches(Stats, "^[0-9]+\\[compr\\]: Compressed 1001 lines, [0-9]+ ms, [0-9]+/[0-9]+=.*")) << Stats;
    // The total is left out of the first statistics line, where it would repeat the same figures,
    // and appears from the second pass on.
    EXPECT_EQ(Stats.find(" (total "), std::string::npos);
    ASSERT_GE(Log->Output().size(), 2u);
    // A zlib stream with the usual 32 KB window begins with 0x78.
    EXPECT_EQ(static_cast<unsigned char>(Log->Output()[0]), 0x78);

    // The statistics line counts towards the next pass.
    for (int I = 0; I < 1000; ++I)
        Log->Add("more " + std::to_string(I), "Main");
    ASSERT_EQ(Log->Lines().size(), 1u);
    EXPECT_NE(Log->Lines()[0].find("Compressed 1001 lines, "), std::string::npos);
    EXPECT_NE(Log->Lines()[0].find(" (total "), std::string::npos) << Log->Lines()[0];
}

TEST(CompressionRatio, HasTwoDecimalsAndCopesWithNoOutput)
{
    EXPECT_EQ(CompressionRatio(3, 2, '.'), "3/2=1.50");
    EXPECT_EQ(CompressionRatio(1000, 3, ','), "1000/3=333,33");
    EXPECT_EQ(CompressionRatio(2, 3, '.'), "2/3=0.67");
    // No output gives a dash instead of a division by zero.
    EXPECT_EQ(CompressionRatio(5, 0, '.'), "5/0=-");
}

TEST(LogWriter, ExportsAShortLogOnce)
{
    TLogWriter W;
    W.Add("first", "Main");
    W.Add("second", "");
    std::string Out;
    W.SaveBase64(Out);
    ASSERT_FALSE(Out.empty());
    EXPECT_EQ(Out.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::vector<std::string> Lines = InflateExport(Out);
    // The test line, the two added lines and the statistics line, which reports 3 because it does
    // not count itself.
    ASSERT_EQ(Lines.size(), 4u);
    EXPECT_EQ(LineText(Lines[0]), FirstText);
    EXPECT_EQ(LineThread(Lines[1]), "Main");
    EXPECT_EQ(LineText(Lines[1]), "first");
    EXPECT_TRUE(Matches(Lines[2], "^[0-9]+: second$"));
    EXPECT_EQ(LineThread(Lines[3]), "compr");
    EXPECT_EQ(LineText(Lines[3]).rfind("Compressed 3 lines, ", 0), 0u) << Lines[3];

    // The export closed the log for good.
    EXPECT_TRUE(W.IsFailed());
    W.Add("late", "Main");
    std::string Again;
    W.SaveBase64(Again);
    EXPECT_TRUE(Again.empty());
}

// Lines of the kinds a long run writes: short, hex-like, long and high-entropy.
std::string VariedLine(int I, uint64_t& State)
{
    // An xorshift generator: it repeats exactly for a given seed and needs a nonzero state, since
    // zero would stay zero. State is a reference, so the sequence runs on from line to line.
    auto Next = [&State] {
        State ^= State << 13;
        State ^= State >> 7;
        State ^= State << 17;
        return State;
    };
    switch (I % 4) {
    case 0:
        return "Frame " + std::to_string(I);
    case 1: {
        char Hex[20];
        std::snprintf(Hex, sizeof(Hex), "%08X %08X", static_cast<unsigned>(Next()), static_cast<unsigned>(Next()));
        return std::string("addr ") + Hex;
    }
    case 2:
        return std::string(static_cast<size_t>(200 + I % 3000), static_cast<char>('a' + I % 26));
    default: {
        std::string S(static_cast<size_t>(500 + Next() % 4000), ' ');
        for (char& C : S)
            C = static_cast<char>(33 + Next() % 94);  // printable, no CR
        return S;
    }
    }
}

TEST(LogWriter, LargeVariedLogInflatesBackExactly)
{
    TLogWriter W;
    std::vector<std::string> Written;
    uint64_t State = 88172645463325252ULL;
    // The first pass takes the test line and 1000 of these, and each later one a statistics line
    // and 1000 more, so 21000 lines make 21 passes.
    for (int I = 0; I < 21000; ++I) {
        Written.push_back(VariedLine(I, State));
        W.Add(Written.back(), "Show 3");
    }
    std::string Out;
    W.SaveBase64(Out);
    const std::vector<std::string> Lines = InflateExport(Out);
    std::vector<std::string> Ours;
    int Stats = 0;
    for (const std::string& L : Lines) {
        // Statistics lines lie between the written ones, so lines are sorted by thread name before
        // the comparison.
        if (LineThread(L) == "Show 3")
            Ours.push_back(LineText(L));
        else if (LineThread(L) == "compr")
            ++Stats;
    }
    ASSERT_EQ(Ours.size(), Written.size());
    for (size_t I = 0; I < Written.size(); ++I)
        ASSERT_EQ(Ours[I], Written[I]) << "line " << I;
    EXPECT_EQ(LineText(Lines[0]), FirstText);
    EXPECT_EQ(LineThread(Lines.back()), "compr");
    // 21 passes while writing, and the export's first pass, whose statistics
    // line the finishing pass compresses.
    EXPECT_EQ(Stats, 22);
}

// Fails on every line, so the tests can see how the writer deals with an exception from its log.
class ThrowingLog : public TAbstractLog {
public:
    void Add(const std::string&, const std::string&) override { throw std::runtime_error("out of memory"); }
};

TEST(LogWriter, AFailureInsideTheLogSilencesIt)
{
    TLogWriter W(std::unique_ptr<TAbstractLog>(new ThrowingLog));
    EXPECT_FALSE(W.IsFailed());
    // The exception has to end inside the writer; if it came through, the test would stop here.
    W.Add("one", "Main");
    EXPECT_TRUE(W.IsFailed());
    W.Add("two", "Main");
    std::string Out;
    W.SaveBase64(Out);
    EXPECT_TRUE(Out.empty());
}

TEST(WriteLog, NeverRaises)
{
    WriteLog(std::string(100000, 'x'));
    WriteLog("");
    ASSERT_NE(LogWriter.load(), nullptr);
}

// A log whose Add holds the writer's lock until it is released.
class BlockingLog : public TCompressedLog {
public:
    // Entered tells the test that the line is in progress, and Release lets it finish. Both are
    // atomic because different threads set and read them.
    std::atomic<bool> Entered{false};
    std::atomic<bool> Release{false};
    void Add(const std::string& Text, const std::string& Thread) override
    {
        // Other texts go straight through, so a test can add lines once the blocked one is done.
        if (Text == "block") {
            Entered = true;
            while (!Release)
                PlatformSleep(5);
        }
        TCompressedLog::Add(Text, Thread);
    }
};

// A writer whose log is held inside a line by another thread until Release().
class StuckWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The writer takes ownership below. This plain pointer stays usable for as long as W
        // lives.
        Log = new BlockingLog;
        Log->Init();
        W.reset(new TLogWriter(std::unique_ptr<TAbstractLog>(Log)));
        Writer = std::thread([this] { W->Add("block", "Show 0"); });
        // Without this wait a test could reach the lock before the blocked line does, and would
        // then check nothing.
        while (!Log->Entered)
            PlatformSleep(5);
    }
    void TearDown() override { Release(); }
    void Release()
    {
        Log->Release = true;
        // Destroying a thread that is still joinable ends the process. The test lets TearDown call
        // Release again after a case has done so.
        if (Writer.joinable())
            Writer.join();
    }
    BlockingLog* Log = nullptr;
    std::unique_ptr<TLogWriter> W;
    std::thread Writer;
};

TEST_F(StuckWriter, ExportWaitsForALineInProgress)
{
    // Lets go after 100 ms, while the export is still waiting, so the export goes through with the
    // line complete.
    std::thread Releaser([this] {
        PlatformSleep(100);
        Log->Release = true;
    });
    std::string Out;
    W->SaveBase64(Out);
    Releaser.join();
    const std::vector<std::string> Lines = InflateExport(Out);
    ASSERT_GE(Lines.size(), 2u);
    EXPECT_EQ(LineText(Lines[1]), "block");
}

TEST_F(StuckWriter, ExportGivesUpOnAStuckWriter)
{
    std::string Out;
    W->SaveBase64(Out);  // returns after the bounded wait
    EXPECT_TRUE(Out.empty());
    // An export that gives up also closes the log, whereas a bounded add that gives up loses just
    // its own line.
    EXPECT_TRUE(W->IsFailed());
}

TEST_F(StuckWriter, BoundedAddDropsItsLineWhileAWriterIsStuck)
{
    W->AddWithin("dropped", "Main", 20);  // returns after the bounded wait
    // Joins the blocked thread, so the lock is free when the next line asks for it.
    Release();
    W->AddWithin("kept", "Main", 20);
    EXPECT_FALSE(W->IsFailed());
    std::string Out;
    W->SaveBase64(Out);
    std::vector<std::string> Texts;
    for (const std::string& Line : InflateExport(Out))
        Texts.push_back(LineText(Line));
    // The test line, "block", "kept" and the statistics line; the dropped text must not stand
    // between them.
    ASSERT_GE(Texts.size(), 4u);
    EXPECT_EQ(Texts[1], "block");
    EXPECT_EQ(Texts[2], "kept");
}

}  // namespace
