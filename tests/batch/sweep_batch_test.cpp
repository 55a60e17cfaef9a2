// zorvanta-batch --sweep as a user runs it: the files it writes, where it reads, and its usage errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

struct Outcome {
    int status;
    std::string errors;
    std::string output;
};

Outcome RunSweep(const TempDir& dir, const std::string& arguments, const std::string& prefix = "")
{
    const std::string launcher = ZORVANTA_BATCH_LAUNCHER;
    const std::string command = (prefix.empty() ? "" : prefix + " ") + (launcher.empty() ? "" : launcher + " ") +
                                "'" + ZORVANTA_BATCH + "' " + arguments + " </dev/null >sweep.out 2>sweep.err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("sweep.err"), dir.read("sweep.out")};
    std::filesystem::remove(dir.path() / "sweep.err");
    std::filesystem::remove(dir.path() / "sweep.out");
    return outcome;
}

// The names of the files in the folder.
std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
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
        {"--sweep 1,1 --sheet s.svg", "zorvanta-batch: bad LIST \"1,1\": 1 is named twice"},
        {"--sweep 0:2:1,1 --sheet s.svg", "zorvanta-batch: bad LIST \"0:2:1,1\": \"1,1\" is not a whole number"},
        {"--sweep \"$(printf '1,\\033x\\r')\" --sheet s.svg",
         "zorvanta-batch: bad LIST \"1,\\x1Bx\\r\": \"\\x1Bx\\r\" is not a whole number"},
        {"--sweep 0,1 --sheet \"$(printf 's\\033\\n.jpg')\"",
         "zorvanta-batch: the sheet's name must end in .svg, .pdf or .png: s\\x1B\\n.jpg"},
        {"--sweep 0,1 --sheet s.svg \"$(printf -- '--\\033')\"", "zorvanta-batch: not an argument of a sweep: --\\x1B"},
        {"--sweep 0,1 --sheet s.svg a b", "zorvanta-batch: not an argument of a sweep: b"},
        {"--sweep 0,1 --sheet s.svg missing", "zorvanta-batch: cannot work in the folder \"missing\": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunSweep(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), c.firstLine);
        EXPECT_FALSE(dir.exists("s.svg"));
    }
}


const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";
const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

// A construction in the folder "c" of the temporary directory.
void MakeFolder(const TempDir& dir)
{
    std::filesystem::create_directory(dir.path() / "c");
    dir.write("c/Axyz.txt", kPoints);
    dir.write("c/Cmd.txt", kCommands);
}

// No sheet or animation is written over the run's own files, whatever name leads to them, nor over each other:
// usage errors, exit 2, every file as it was.
TEST(BatchSweep, OutputsThatAreTheRunsFilesOrEachOtherAreRefused)
{
    TempDir dir;
    MakeFolder(dir);
    namespace fs = std::filesystem;
    const std::string here = fs::current_path().string();
    for (const char* own : {"Axyz.txt", "Cmd.txt"})
        for (const char* name : {"pts.svg", "pts.png", "pts.pdf", "pts.gif"})
            fs::create_symlink(std::string("c/") + own, std::string(own).substr(0, 3) + "-" + name);
    fs::create_symlink("anim.gif", "anim-link.svg");
    dir.write("anim.gif", "old animation");
    struct Case {
        const char* arguments;
        std::string why;
    };
    const Case cases[] = {
        {"--sheet Axy-pts.svg", "--sheet \"" + here + "/Axy-pts.svg\" is the run's own file Axyz.txt"},
        {"--sheet Axy-pts.png", "--sheet \"" + here + "/Axy-pts.png\" is the run's own file Axyz.txt"},
        {"--sheet Axy-pts.pdf", "--sheet \"" + here + "/Axy-pts.pdf\" is the run's own file Axyz.txt"},
        {"--animation Axy-pts.gif", "--animation \"" + here + "/Axy-pts.gif\" is the run's own file Axyz.txt"},
        {"--sheet Cmd-pts.svg", "--sheet \"" + here + "/Cmd-pts.svg\" is the run's own file Cmd.txt"},
        {"--sheet ok.svg --animation Cmd-pts.gif", "--animation \"" + here + "/Cmd-pts.gif\" is the run's own file Cmd.txt"},
        {"--sheet c/../c/Cmd.txt.png", ""},  // a new file beside them is no own file (written below)
        {"--sheet anim-link.svg --animation anim.gif",
         "--sheet and --animation name one file: \"" + here + "/anim.gif\""},
        {"--sheet a.svg --sheet ./a.svg", "--sheet and --sheet name one file: \"" + here + "/./a.svg\""},
        {"--animation a.gif --animation c/../a.gif", "--animation and --animation name one file: \"" + here +
                                                         "/c/../a.gif\""},
    };
    for (const Case& c : cases) {
        if (c.why.empty()) continue;
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunSweep(dir, std::string("--sweep 0,10 --size 32x24 ") + c.arguments + " c");
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), "zorvanta-batch: " + c.why);
        EXPECT_NE(outcome.errors.find("\n\nUsage: zorvanta-batch --sweep"), std::string::npos);
        EXPECT_EQ(dir.read("c/Axyz.txt"), kPoints);
        EXPECT_EQ(dir.read("c/Cmd.txt"), kCommands);
        EXPECT_EQ(dir.read("anim.gif"), "old animation");
        EXPECT_FALSE(dir.exists("a.svg") || dir.exists("a.gif") || dir.exists("ok.svg"));
    }
    EXPECT_EQ(Names(dir.path() / "c"), (std::set<std::string>{"Axyz.txt", "Cmd.txt"}));
}

// Several sheets and animations, each a distinct file: every one is written, in each kind.
TEST(BatchSweep, EverySheetAndAnimationIsWritten)
{
    TempDir dir;
    MakeFolder(dir);
    const bool module = HavePictureModule();
    const std::string files = module ? "--sheet a.svg --sheet b.pdf --sheet c.png --sheet d.svg --animation e.gif "
                                       "--animation f.gif"
                                     : "--sheet a.svg --sheet d.svg";
    const Outcome outcome = RunSweep(dir, "--sweep 0,10 --size 32x24 " + files + " c");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_NE(dir.read("a.svg").find("id=\"L10\""), std::string::npos);
    EXPECT_EQ(dir.read("a.svg"), dir.read("d.svg"));
    if (!module) return;
    EXPECT_EQ(dir.read("b.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(dir.read("c.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.read("e.gif").substr(0, 6), "GIF89a");
    EXPECT_EQ(dir.read("e.gif"), dir.read("f.gif"));
}

// The sweep's own usage on --sweep --help; the plain usage tells every mode's --size.
TEST(BatchSweep, HelpOfEachMode)
{
    TempDir dir;
    const Outcome sweep = RunSweep(dir, "--sweep --help");
    EXPECT_EQ(sweep.status, 0);
    EXPECT_EQ(sweep.output.rfind("Usage: zorvanta-batch --sweep LIST --sheet FILE", 0), 0u) << sweep.output;
    EXPECT_EQ(sweep.errors, "");
    const Outcome plain = RunSweep(dir, "--help");
    EXPECT_NE(plain.output.find("zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER]\n"),
              std::string::npos);
    const Outcome check = RunSweep(dir, "--check --help");
    EXPECT_EQ(check.output.rfind("Usage: zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER]\n", 0),
              0u);
}

// Each mode's usage byte for byte as it stands in tests/batch/usage/, its numbers, picture files' options and exit
// statuses put together from where the programs keep them.
TEST(BatchSweep, UsageOfEachModeByteForByte)
{
    TempDir dir;
    for (const auto& [arguments, file] : std::vector<std::pair<std::string, std::string>>{
             {"--help", "run.txt"}, {"--check --help", "check.txt"}, {"--sweep --help", "sweep.txt"}}) {
        SCOPED_TRACE(arguments);
        const Outcome usage = RunSweep(dir, arguments);
        EXPECT_EQ(usage.status, 0);
        EXPECT_EQ(usage.output, testing::ReadBytes(std::string(ZORVANTA_SOURCE_DIR) + "/tests/batch/usage/" + file));
    }
}

// One size rule in every mode: each side from 1 to 16384 and at most 1 GiB of bitmap; a sweep's sheet at most 2 GiB
// of pixels. Past them a usage error, before anything runs.
TEST(BatchSweep, OneSizeRuleForEveryMode)
{
    TempDir dir;
    MakeFolder(dir);
    const std::string bad = "bad size: \"32767x32767\" (WIDTH and HEIGHT are whole numbers from 1 to 16384, at most "
                            "1 GiB of bitmap)";
    struct Case {
        const char* arguments;
        std::string why;
    };
    const Case cases[] = {
        {"--check --size 32767x32767 c", bad},
        {"--sweep 0,1 --sheet s.svg --size 32767x32767 c", bad},
        {"--size 32767x32767 c", bad},
        {"--sweep 0,1 --sheet s.svg --size 16385x1 c", "bad size: \"16385x1\" (WIDTH and HEIGHT are whole numbers "
                                                      "from 1 to 16384, at most 1 GiB of bitmap)"},
        {"--check --size 0x5 c", "bad size: \"0x5\" (WIDTH and HEIGHT are whole numbers from 1 to 16384, at most 1 GiB of "
                                 "bitmap)"},
        {"--sweep 1:64:1 --size 16384x8192 --sheet big.svg c",
         "the sheet would be 131216x65872 pixels, more than the 536870912 (2 GiB of memory) a sheet may have: give a "
         "smaller --size, or fewer values"},
        {"--sweep 1:64:1 --columns 64 --size 8192x1024 --sheet wide.svg c",
         "the sheet would be 525328x1080 pixels, more than the 536870912 (2 GiB of memory) a sheet may have: give a "
         "smaller --size, or fewer values"},
        {"--check missing", "cannot work in the folder \"missing\": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunSweep(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), "zorvanta-batch: " + c.why);
        EXPECT_EQ(outcome.output, "");
        EXPECT_FALSE(dir.exists("s.svg") || dir.exists("big.svg") || dir.exists("wide.svg"));
    }
    // The longest side is a check and a sweep.
    const Outcome check = RunSweep(dir, "--check --size 16384x1 c");
    EXPECT_EQ(check.status, 0) << check.errors;
    const Outcome sweep = RunSweep(dir, "--sweep 0 --size 1x16384 --sheet s.svg c");
    EXPECT_EQ(sweep.status, 0) << sweep.errors;
}

// Under a file size limit, with the signal of a write past it in its default action (which would end the
// runner), every kind of output fails whole with the system's reason: exit 1, the old file kept, no temporary
// file left beside it.
TEST(BatchSweep, FileSizeLimitFailsTheSaveWhole)
{
    TempDir dir;
    MakeFolder(dir);
    struct Case {
        const char* arguments;
        const char* file;
    };
    std::vector<Case> cases = {{"--sweep 0,10 --sheet s.svg c", "s.svg"}};
    if (HavePictureModule()) {
        cases.push_back({"--sweep 0,10 --sheet s.png c", "s.png"});
        cases.push_back({"--sweep 0,10 --sheet s.pdf c", "s.pdf"});
        cases.push_back({"--sweep 0,10 --animation s.gif c", "s.gif"});
        cases.push_back({"--size 1024x768 --png s.png c", "s.png"});
    }
    cases.push_back({"--size 64x48 --bmp c", "c/OtvetBMP.bmp"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        dir.write(c.file, "old");
        const Outcome outcome = RunSweep(dir, c.arguments, "env --default-signal=XFSZ prlimit --fsize=1024");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors, "Cannot write file \"" + (dir.path() / c.file).string() + "\". File too large.\n");
        EXPECT_EQ(dir.read(c.file), "old");
        const std::set<std::string> left = Names(dir.path() / "c");
        EXPECT_EQ(left.size(), left.count("Otvet.txt") + 2 + left.count("OtvetBMP.bmp")) << *left.rbegin();
        std::filesystem::remove(dir.path() / c.file);
        std::filesystem::remove(dir.path() / "c/Otvet.txt");
    }
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"c"}));
}

// A PNG sheet too wide for cairo (64 columns of 512 pixels: 33808) fails its file with exit 1; the old file stays,
// and the other files are written all the same.
TEST(BatchSweep, SheetTooWideToDrawFailsItsFile)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the picture files module";
    TempDir dir;
    MakeFolder(dir);
    dir.write("wide.png", "old sheet");
    const Outcome outcome = RunSweep(dir, "--sweep 1:64:1 --columns 64 --sheet wide.png --sheet wide.svg c");
    EXPECT_EQ(outcome.status, 1);
    // Cairo's own reason follows, in one line.
    const std::string told = "Cannot write file \"" + (dir.path() / "wide.png").string() +
                             "\". The sheet of 33808 x 440 pixels could not be drawn: ";
    EXPECT_EQ(outcome.errors.rfind(told, 0), 0u) << outcome.errors;
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    EXPECT_EQ(dir.read("wide.png"), "old sheet");
    EXPECT_NE(dir.read("wide.svg").find("id=\"L64\""), std::string::npos);
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"c", "wide.png", "wide.svg"}));
}

// A panel whose run ended with a box shows what the checker says of that run under the box: the command's line and
// what went wrong at that L.
TEST(BatchSweep, PanelWithABoxShowsTheCheckersWord)
{
    TempDir dir;
    MakeFolder(dir);
    const Outcome outcome = RunSweep(dir, "--sweep 0,-20 --size 300x240 --sheet s.svg c");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    const std::string svg = dir.read("s.svg");
    const std::size_t box = svg.find(">Floating point division by zero.</tspan>");
    ASSERT_NE(box, std::string::npos) << svg;
    EXPECT_NE(svg.find(">Checker: Cmd.txt:3:1: error:</tspan>", box), std::string::npos) << svg;
    EXPECT_NE(svg.find(">command 1 building point 2 faults:</tspan>", box), std::string::npos) << svg;
    // The panel that drew has none.
    EXPECT_EQ(svg.find("Checker:"), svg.rfind("Checker:"));
}

}  // namespace
}  // namespace zorvanta
