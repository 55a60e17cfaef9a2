// Whole runs on files of several hundred megabytes, made by the test: the run reads them through its fixed
// buffer, so the process's memory stays bounded whatever the size of the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "report/report_lines.h"
#include "run/run.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::RecordingHost;
using testing::SplitReport;
using testing::TempDir;

constexpr long long kMegabyte = 1024 * 1024;

// How much the process's peak memory may grow during a run. AddressSanitizer keeps freed memory in quarantine
// (256 MB by default), which says nothing about the program's own use, so it gets no bound there.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long kMemoryBoundKilobytes = 1LL << 40;
#else
constexpr long long kMemoryBoundKilobytes = 32 * 1024;
#endif

long long PeakMemoryKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes `head`, then `body` repeated until the file holds at least `size` bytes, then `tail`.
void WriteRepeated(const char* name, const std::string& head, const std::string& body, long long size,
                   const std::string& tail)
{
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::string block;
    while (block.size() < static_cast<std::size_t>(kMegabyte)) block += body;
    std::fwrite(head.data(), 1, head.size(), file);
    for (long long written = 0; written < size; written += static_cast<long long>(block.size()))
        std::fwrite(block.data(), 1, block.size(), file);
    std::fwrite(tail.data(), 1, tail.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
}

// Runs in the current directory; the run must draw, within the memory bound, without a message.
void RunWithinMemoryBound()
{
    const long long before = PeakMemoryKilobytes();
    RecordingHost host;
    EXPECT_EQ(testing::RunOnHost(host).end, RunEnd::Drew);
    EXPECT_LT(PeakMemoryKilobytes() - before, kMemoryBoundKilobytes);
    EXPECT_TRUE(host.events.empty());
}

const std::vector<std::string> kEmptySections = {
    Cp1251("Axyz.txt Точки"), "     i     x     y     z", Cp1251("Cmd.txt  Команды"), "   Cmd    i1    i2    i3",
    "L=     0", "rPQWrite", "     i     P     Q",
};

TEST(LargeFiles, NothingButSeparators)
{
    // 400 MB of NUL bytes (a sparse file: quick to make, still read byte by byte) behind a title line.
    TempDir dir;
    dir.write("Axyz.txt", "Title\n");
    ASSERT_EQ(::truncate("Axyz.txt", 400 * kMegabyte), 0);
    dir.write("Cmd.txt", "Title\n" + std::string(1000, ' ') + "\t\r\n");
    RunWithinMemoryBound();
    EXPECT_EQ(SplitReport(dir.read("Otvet.txt")), kEmptySections);
}

TEST(LargeFiles, OneLineWithoutLineEnds)
{
    // 300 MB on one line: the title takes its first 80 bytes and the skip to the next line passes the rest.
    TempDir dir;
    WriteRepeated("Axyz.txt", "", "1 0 20 0 A ", 300 * kMegabyte, "");
    WriteRepeated("Cmd.txt", "", "1 1 ", 100 * kMegabyte, "");
    RunWithinMemoryBound();
    EXPECT_EQ(SplitReport(dir.read("Otvet.txt")), kEmptySections);
}

TEST(LargeFiles, MillionsOfRecords)
{
    // About 2.6 million records of point 7 with long labels (400 MB); each is stored and echoed, so the report
    // grows to some 280 MB while the run's memory does not.
    const std::string label(130, 'x');
    TempDir dir;
    WriteRepeated("Axyz.txt", "Title\r\n", "7 1.5 20 -2.5 " + label + "\r\n", 400 * kMegabyte,
                  "8 2 20 3 last\r\n0\r\n");
    dir.write("Cmd.txt", "Title\r\n1 7\r\n1 8 7\r\n0\r\n");
    RunWithinMemoryBound();

    // The report's head and tail, without reading all of it back.
    std::FILE* report = std::fopen("Otvet.txt", "rb");
    ASSERT_NE(report, nullptr);
    char head[64] = {};
    ASSERT_EQ(std::fread(head, 1, 59, report), 59u);
    EXPECT_EQ(std::string(head, 59).substr(std::string(head, 59).find("\r\n") + 2, 24), "     i     x     y     z");
    std::fseek(report, -40, SEEK_END);
    char tail[41] = {};
    ASSERT_EQ(std::fread(tail, 1, 40, report), 40u);
    std::fclose(report);
    // Point 8 lies above point 7: the height limits, and the width is centred.
    EXPECT_EQ(std::string(tail, 40).substr(40 - 20), "     8   273   383\r\n");
}

}  // namespace
}  // namespace zorvanta
