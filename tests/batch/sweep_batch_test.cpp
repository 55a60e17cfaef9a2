// zorvanta-batch --sweep as a user runs it: the files it writes, where it reads, and its usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

struct Outcome {
    int status;
    std::string errors;
};

Outcome RunSweep(const TempDir& dir, const std::string& arguments)
{
    const std::string launcher = ZORVANTA_BATCH_LAUNCHER;
    const std::string command = (launcher.empty() ? "" : launcher + " ") + "'" + ZORVANTA_BATCH + "' " + arguments +
                                " </dev/null >/dev/null 2>sweep.err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("sweep.err")};
    std::filesystem::remove(dir.path() / "sweep.err");
    return outcome;
}

bool HavePictureModule() { return std::string(ZORVANTA_PICTURE_MODULE).size() > 0; }

// The construction sits in a folder of its own; the sheet is named from where the program starts.
TEST(BatchSweep, ReadsInTheFolderAndWritesNoReport)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "work");
    dir.write("work/Axyz.txt", "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n");
    dir.write("work/Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n0\n");
    const Outcome outcome = RunSweep(dir, "--sweep 0:20:10 --sheet sheet.svg --columns 3 --size 64x48 work");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    const std::string svg = dir.read("sheet.svg");
    for (const char* id : {"id=\"L0\"", "id=\"L10\"", "id=\"L20\""}) EXPECT_NE(svg.find(id), std::string::npos) << id;
    EXPECT_FALSE(dir.exists("work/Otvet.txt"));
    EXPECT_FALSE(dir.exists("work/OtvetBMP.bmp"));
    EXPECT_FALSE(dir.exists("work/sheet.svg"));

    if (!HavePictureModule()) GTEST_SKIP() << "built without the picture files module";
    const Outcome files = RunSweep(dir, "--sweep -20,0 --sheet sheet.png --animation sweep.gif work");
    EXPECT_EQ(files.status, 0) << files.errors;
    EXPECT_EQ(dir.read("sheet.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.read("sweep.gif").substr(0, 6), "GIF89a");
}

TEST(BatchSweep, UsageErrors)
{
    TempDir dir;
    struct Case {
        const char* arguments;
        const char* firstLine;
    };
    const Case cases[] = {
        {"--sweep 1:5:0 --sheet s.svg", "zorvanta-batch: bad LIST \"1:5:0\": the STEP of FROM:TO:STEP cannot be 0"},
        {"--sweep 1,x --sheet s.svg", "zorvanta-batch: bad LIST \"1,x\": \"x\" is not a whole number"},
        {"--sweep 0:64:1 --sheet s.svg", "zorvanta-batch: bad LIST \"0:64:1\": a sheet holds at most 64 values of L"},
        {"--sweep", "zorvanta-batch: --sweep needs a LIST"},
        {"--sweep 0,1", "zorvanta-batch: a sweep needs --sheet or --animation"},
        {"--sweep 0,1 --sheet s.jpg", "zorvanta-batch: the sheet's name must end in .svg, .pdf or .png: s.jpg"},
        {"--sweep 0,1 --animation s.png", "zorvanta-batch: the animation's name must end in .gif: s.png"},
        {"--animation s.gif", "zorvanta-batch: --animation needs --sweep LIST"},
        {"--sweep 0,1 --sheet s.svg -L 5", "zorvanta-batch: not an argument of a sweep: -L"},
        {"--sweep 0,1 --sheet s.svg --bmp", "zorvanta-batch: not an argument of a sweep: --bmp"},
        {"--sweep 0,1 --sheet s.svg --columns 0", "zorvanta-batch: bad number of columns: 0"},
        {"--sweep 0,1 --sheet s.svg a b", "zorvanta-batch: not an argument of a sweep: b"},
        {"--sweep 0,1 --sheet s.svg missing", "zorvanta-batch: cannot enter the folder \"missing\": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunSweep(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), c.firstLine);
        EXPECT_FALSE(dir.exists("s.svg"));
    }
}

}  // namespace
}  // namespace zorvanta
