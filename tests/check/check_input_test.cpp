// The checker's input: each file read once (the bytes explained are the bytes the run read, even when the file
// changes meanwhile), files that are not regular ones explained by their kind, and a folder named in the messages.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "check/check.h"
#include "input/input_source.h"
#include "run/run.h"
#include "tests/check/check_lines.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::RecordingHost;
using testing::TempDir;
using testing::Has;
using testing::Joined;
using testing::Lines;

using testing::kPoints;
using testing::kCommands;

// `mkfifo Axyz.txt; zorvanta-batch --check .` waited for a writer for ever, and a link to /dev/zero read until
// memory ran out: now each is said to be what it is, and the run reads it as a missing file.
TEST(CheckInput, FileThatIsNotRegularIsExplainedByItsKind)
{
    struct Case {
        const char* kind;
        const char* said;
    };
    const Case cases[] = {
        {"pipe", "a pipe (FIFO)"},
        {"device", "a device"},
        {"folder", "a folder"},
    };
    for (const char* file : {"Axyz.txt", "Cmd.txt"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(file) + " " + c.kind);
            TempDir dir;
            dir.write("Axyz.txt", kPoints);
            dir.write("Cmd.txt", kCommands);
            fs::remove(file);
            RecordingHost host;
            const RunEnd missing = testing::RunOnHost(host).end;
            fs::remove("Otvet.txt");
            if (std::string(c.kind) == "pipe") {
                ASSERT_EQ(::mkfifo(file, 0600), 0);
            }
            if (std::string(c.kind) == "device") fs::create_symlink("/dev/zero", file);
            if (std::string(c.kind) == "folder") fs::create_directory(file);
            const CheckResult result = CheckFiles();
            const auto lines = Lines(result);
            EXPECT_TRUE(Has(lines, std::string(file) + ":1:1: error: " + file + " is " + c.said +
                                       ", not a regular file: the run reads it as a missing file"))
                << Joined(lines);
            EXPECT_EQ(result.end, missing);
            EXPECT_FALSE(fs::exists("Otvet.txt"));
        }
    }
}

// A folder given to the checker is named by its path, links resolved, wherever the current directory is.
TEST(CheckInput, FolderIsNamedInTheMessages)
{
    TempDir dir;
    fs::create_directories("real/work");
    fs::create_directory_symlink("real/work", "link");
    std::ofstream("real/work/Cmd.txt") << kCommands;
    int error = 0;
    const std::optional<FolderInput> folder = FolderInput::Hold("link", error);
    ASSERT_TRUE(folder);
    const auto lines = Lines(CheckFiles(*folder));
    const std::string path = (fs::canonical(dir.path()) / "real" / "work").string();
    EXPECT_TRUE(Has(lines, "Axyz.txt:1:1: error: no Axyz.txt in " + path)) << Joined(lines);
    // Files given as bytes have no folder.
    const auto bytes = Lines(CheckFiles(BytesInput(std::nullopt, std::string(kCommands))));
    EXPECT_TRUE(Has(bytes, "Axyz.txt:1:1: error: no Axyz.txt")) << Joined(bytes);
}

// A source whose "Axyz.txt" is written anew, longer each time, on every opening: as a file rewritten in a loop
// while the checker reads it. The checker read each file twice and applied the first reading's offsets to the
// second, and died with std::out_of_range; it now opens each file once and explains the bytes the run read.
class RewrittenInput : public InputSource {
public:
    explicit RewrittenInput(std::vector<std::string> versions) : versions_(std::move(versions)) {}

    InputFile Open(const std::string& name) const override
    {
        const int n = opens[name]++;
        if (name == "Axyz.txt") {
            std::ofstream(name, std::ios::binary | std::ios::trunc) << versions_[n % versions_.size()];
        }
        return OpenInputFile(AT_FDCWD, name);
    }
    int Folder() const override { return AT_FDCWD; }
    std::string Path() const override { return fs::current_path().string(); }

    mutable std::map<std::string, int> opens;

private:
    std::vector<std::string> versions_;
};

// Points 1 to `count`, one a line, their labels `label`.
std::string PointFile(int count, const std::string& label)
{
    std::string text = "Points\n";
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 7) + " " + std::to_string(20 + i % 5) + " " +
                std::to_string(i % 3) + " " + label + "\n";
    return text + "0\n";
}

TEST(CheckInput, EachFileIsReadOnceAndExplainedAsTheRunReadIt)
{
    TempDir dir;
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n2 4 2 3\n0\n");
    const std::vector<std::string> versions = {PointFile(300, "a"), PointFile(310, "a much longer label")};
    RewrittenInput input(versions);
    const CheckResult result = CheckFiles(input);
    EXPECT_EQ(input.opens["Axyz.txt"], 1);
    EXPECT_EQ(input.opens["Cmd.txt"], 1);

    // What was explained is the first version, as a run on those bytes reads it.
    const BytesInput first(versions[0], testing::ReadBytes("Cmd.txt"));
    const CheckResult expected = CheckFiles(first);
    EXPECT_EQ(result.report, expected.report);
    EXPECT_EQ(Lines(result), Lines(expected));
    EXPECT_EQ(result.pointsRead, 300);
    ASSERT_FALSE(result.values.empty());
    EXPECT_EQ(result.values.size(), expected.values.size());

    // Every check of the file reads it anew: the second sees the second version, whole.
    const CheckResult second = CheckFiles(input);
    EXPECT_EQ(input.opens["Axyz.txt"], 2);
    EXPECT_EQ(second.pointsRead, 310);
}

}  // namespace
}  // namespace zorvanta
