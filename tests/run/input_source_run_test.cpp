// Whole runs on an input source: a folder held open (read and written there, not in the current directory),
// files that are not regular ones (read as missing, without waiting), and files given as bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "input/input_source.h"
#include "picture/picture.h"
#include "run/run.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempDir;

const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";
const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

struct Outcome {
    RunEnd end;
    std::string report;
    std::vector<std::string> events;
};

Outcome RunHere()
{
    RecordingHost host;
    const RunEnd end = testing::RunOnHost(host).end;
    return {end, ReadBytes("Otvet.txt"), host.events};
}

// "mkfifo Axyz.txt" and a link to /dev/zero used to hold the run for ever; each now reads as a missing file does,
// to the byte and the box.
TEST(RunOnInput, FileThatIsNotRegularReadsAsMissing)
{
    for (const char* file : {"Axyz.txt", "Cmd.txt"}) {
        SCOPED_TRACE(file);
        TempDir dir;
        dir.write("Axyz.txt", kPoints);
        dir.write("Cmd.txt", kCommands);
        fs::remove(file);
        const Outcome missing = RunHere();
        for (const char* kind : {"pipe", "device", "folder"}) {
            SCOPED_TRACE(kind);
            fs::remove_all(file);
            if (std::string(kind) == "pipe") {
                ASSERT_EQ(::mkfifo(file, 0600), 0);
            }
            if (std::string(kind) == "device") fs::create_symlink("/dev/zero", file);
            if (std::string(kind) == "folder") fs::create_directory(file);
            const Outcome outcome = RunHere();
            EXPECT_EQ(outcome.end, missing.end);
            EXPECT_EQ(outcome.report, missing.report);
            EXPECT_EQ(outcome.events, missing.events);
        }
    }
}

// The run of a held folder reads its files and writes its report there, whatever the current directory is and
// whatever happened to the folder's name since it was opened.
TEST(RunOnInput, HeldFolderIsReadAndWrittenWhereItIs)
{
    TempDir dir;
    fs::create_directory("work");
    std::ofstream("work/Axyz.txt") << kPoints;
    std::ofstream("work/Cmd.txt") << kCommands;
    fs::copy_file("work/Axyz.txt", "Axyz.txt");
    fs::copy_file("work/Cmd.txt", "Cmd.txt");
    const Outcome here = RunHere();
    fs::remove("Otvet.txt");
    fs::remove("Axyz.txt");

    int error = 0;
    const std::optional<FolderInput> work = FolderInput::Hold("work", error);
    ASSERT_TRUE(work);
    fs::rename("work", "moved");
    fs::create_directory("work");
    RecordingHost host;
    EXPECT_EQ(testing::RunOnHost(host, &*work).end, RunEnd::Drew);
    EXPECT_EQ(ReadBytes("moved/Otvet.txt"), here.report);
    EXPECT_EQ(host.events, here.events);
    EXPECT_FALSE(fs::exists("Otvet.txt"));
    EXPECT_FALSE(fs::exists("work/Otvet.txt"));
}

// Files given as bytes: the report that a folder's run writes is kept in memory instead, and nothing is written.
TEST(RunOnInput, BytesKeepTheReportInMemory)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const Outcome here = RunHere();
    fs::remove("Otvet.txt");

    const BytesInput input{std::string(kPoints), std::string(kCommands)};
    RecordingHost host;
    RunRequest request;
    request.input = &input;
    request.host = &host;
    request.keep.report = true;
    const RunOutcome run = RunConstruction(request);
    EXPECT_EQ(run.end, RunEnd::Drew);
    EXPECT_EQ(run.report, here.report);
    EXPECT_EQ(host.events, here.events);
    EXPECT_FALSE(fs::exists("Otvet.txt"));
}

}  // namespace
}  // namespace zorvanta
