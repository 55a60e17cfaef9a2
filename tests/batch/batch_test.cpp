// zorvanta-batch as a user runs it: exit status, report, picture file and the messages on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/bmp_file.h"
#include "tests/support/temp_dir.h"
#include "zorvanta/version.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::SplitReport;
using testing::TempDir;

struct Outcome {
    int status;
    std::string errors;  // standard error
    std::string output;  // standard output
};

// Runs the batch runner in the current directory with the given arguments (already quoted for the shell), started
// through `prefix` (a command such as "timeout 20") when one is given.
Outcome RunBatch(const TempDir& dir, const std::string& arguments, const std::string& prefix = "")
{
    const std::string launcher = ZORVANTA_BATCH_LAUNCHER;  // the emulator of a cross build, else empty
    const std::string command = (prefix.empty() ? "" : prefix + " ") + (launcher.empty() ? "" : launcher + " ") +
                                "'" + ZORVANTA_BATCH + "' " + arguments +
                                " </dev/null >batch.out 2>batch.err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("batch.err"), dir.read("batch.out")};
    std::filesystem::remove(dir.path() / "batch.err");
    std::filesystem::remove(dir.path() / "batch.out");
    return outcome;
}

// Whether the PNG and PDF writers' module was built (ZORVANTA_PICTURE_FILES).
bool HavePictureModule() { return std::string(ZORVANTA_PICTURE_MODULE).size() > 0; }

const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";

TEST(Batch, DrawnRunWritesReportAndPicture)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", "Commands\n1 1\n1 2 1\n1 3 2\n0\n");
    const Outcome outcome = RunBatch(dir, "--nomera --size 64x48 --bmp");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    const auto lines = SplitReport(dir.read("Otvet.txt"));
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[10], "L=     0");
    EXPECT_EQ(lines[11], "rPQWrite");
    // Width limits (63 / 1 < 47 / 0.5); the height is centred by (47 - 31.5) / 2.
    EXPECT_EQ(lines[13], "     1     0     8");
    EXPECT_EQ(lines[14], "     2    63     8");
    EXPECT_EQ(lines[15], "     3    63    39");
    // The picture file is the 64 x 48 picture: 54 header bytes and 4 bytes a pixel.
    const std::string bmp = dir.read("OtvetBMP.bmp");
    ASSERT_EQ(bmp.size(), 54u + 64u * 48u * 4u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Point 1 at column 0, row 47 - 8 = 39: the file's rows run bottom up, so it is the file's row 8.
    EXPECT_EQ(bmp.substr(54 + 8 * 64 * 4, 4), std::string("\0\0\0\0", 4));
    EXPECT_EQ(bmp.substr(54 + 9 * 64 * 4, 4), "\xFF\xFF\xFF" + std::string(1, '\0'));
}

TEST(Batch, RunsThatEndEarly)
{
    struct Case {
        const char* what;
        const char* points;
        const char* commands;
        const char* arguments;
        int status;
        std::string errors;
        std::string lastLine;
    };
    const Case cases[] = {
        {"bad L text", kPoints, "C\n1 1\n1 2 1\n0\n", "-L '1.5'", 1,
         "''1.5'' is not a valid integer value.\n", "     1     2     1     0 "},
        {"zero extent in the fit", kPoints, "C\n1 1\n0\n", "", 1, "Floating point division by zero.\n",
         "L=     0"},
        {"parallel lines", "P\n1 0 20 0\n2 20 20 0\n3 10 20 0\n0\n", "C\n1 1\n1 2 1\n2 3 1 2\n0\n", "", 3,
         " Программа прервана. Смотри файл Otvet.txt \n", "i1=     3;  i2=     1;  i3=     2"},
        {"bad point number", "P\n1 0 20 0\n2001 1 1 1\n0\n", "C\n1 1\n0\n", "", 4,
         " Программа прервана. Смотри файл Otvet.txt \n", Cp1251("Неправильный номер точки: i=2001")},
        {"warnings, then the fit's error", "P\n1 0 20 0\n2 5 20 0\n", "C\n1 1\n1 2 1\n", "", 1,
         " Поставьте 0 в конце файла Axyz. Программа продолжит работу.\n"
         " Поставьте 0 в конце файла Cmd. Программа продолжит работу.\n"
         "Floating point division by zero.\n",
         "L=     0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("Axyz.txt", c.points);
        dir.write("Cmd.txt", c.commands);
        dir.write("OtvetBMP.bmp", "old picture");
        const Outcome outcome =
            RunBatch(dir, std::string(c.arguments) + " --bmp --png p.png --svg p.svg --pdf p.pdf");
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors, c.errors);
        const auto lines = SplitReport(dir.read("Otvet.txt"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
        // A run that did not draw leaves the old picture file as it was, and makes no other.
        EXPECT_EQ(dir.read("OtvetBMP.bmp"), "old picture");
        for (const char* name : {"p.png", "p.svg", "p.pdf"}) EXPECT_FALSE(dir.exists(name)) << name;
    }
}

TEST(Batch, UsageErrorsAndHelp)
{
    TempDir dir;
    const char* bad[] = {"--size 0x10", "--size 64", "--size 64x48x2", "--size", "-L", "--frobnicate", "extra",
                         "--png", "--svg ''", "--bmp --pdf"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = RunBatch(dir, arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.errors.find("Usage: zorvanta-batch"), std::string::npos);
        EXPECT_FALSE(dir.exists("Otvet.txt"));  // no run was made
    }
    const Outcome help = RunBatch(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp] [--png FILE] "
                                "[--svg FILE]\n                      [--pdf FILE]\n",
                                0),
              0u);
    EXPECT_FALSE(dir.exists("Otvet.txt"));

    const Outcome version = RunBatch(dir, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string("zorvanta-batch ") + kVersion + "\n");
    EXPECT_EQ(version.errors, "");
    EXPECT_FALSE(dir.exists("Otvet.txt"));
}

TEST(Batch, MissingFilesStillDraw)
{
    // No files: no commands; the run clears the picture and writes the table headings.
    TempDir dir;
    const Outcome outcome = RunBatch(dir, "--size 2x2 --bmp");
    EXPECT_EQ(outcome.status, 0);
    // The one line on standard error is the note of a run that drew nothing (RunThatDrawsNothingSaysWhy).
    EXPECT_EQ(outcome.errors.rfind("zorvanta-batch: note: the run drew no point (", 0), 0u) << outcome.errors;
    EXPECT_EQ(SplitReport(dir.read("Otvet.txt")).back(), "     i     P     Q");
    Bitmap white(2, 2);
    const auto expected = EncodeBmp(white);
    EXPECT_EQ(dir.read("OtvetBMP.bmp"), std::string(expected.begin(), expected.end()));
}

const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

// A run that draws no point says why in one note on standard error, naming --check; the exit status and the
// files stay as they were.
TEST(Batch, RunThatDrawsNothingSaysWhy)
{
    struct Case {
        const char* what;
        const char* points;  // none: no file
        const char* commands;
        std::string why;
    };
    const Case cases[] = {
        {"an empty folder", nullptr, nullptr, "Axyz.txt:1:1: error: no Axyz.txt in "},
        {"no command", kPoints, "Commands\n0\n", "Cmd.txt:2:1: error: no command is read: the run draws nothing"},
        {"lines that end in CR alone", "P\r1 0 20 0\r2 20 20 0\r0\r", "C\r1 1\r1 2 1\r0\r",
         "Cmd.txt:1:2: warning: 4 lines end in CR alone: the reader ends a line only at LF (or CR LF), so it reads "
         "them as one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.points) dir.write("Axyz.txt", c.points);
        if (c.commands) dir.write("Cmd.txt", c.commands);
        const Outcome outcome = RunBatch(dir, "--size 32x24 --bmp");
        EXPECT_EQ(outcome.status, 0);
        const std::string start = "zorvanta-batch: note: the run drew no point (" + c.why;
        EXPECT_EQ(outcome.errors.rfind(start, 0), 0u) << outcome.errors;
        const std::string end = "); zorvanta-batch --check explains the files line by line\n";
        ASSERT_GE(outcome.errors.size(), end.size());
        EXPECT_EQ(outcome.errors.substr(outcome.errors.size() - end.size()), end);
        EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1);
        EXPECT_TRUE(dir.exists("OtvetBMP.bmp"));
    }
    // A run that draws says nothing.
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    EXPECT_EQ(RunBatch(dir, "--size 32x24").errors, "");
}

TEST(Batch, PictureFilesInAnyCombination)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    struct Case { const char* arguments; std::vector<std::string> files; };
    const Case cases[] = {
        {"--png p.png", {"p.png"}},
        {"--svg 'with space.svg'", {"with space.svg"}},
        {"--pdf p.pdf --bmp", {"p.pdf", "OtvetBMP.bmp"}},
        {"--bmp --png p.png --svg p.svg --pdf p.pdf", {"OtvetBMP.bmp", "p.png", "p.svg", "p.pdf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDir dir;
        dir.write("Axyz.txt", kPoints);
        dir.write("Cmd.txt", kCommands);
        dir.write("p.png", "old");  // replaced, or left alone when not asked for
        const Outcome outcome = RunBatch(dir, std::string("--nomera --size 64x48 ") + c.arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.errors, "");
        std::set<std::string> expected = {"Axyz.txt", "Cmd.txt", "Otvet.txt", "p.png"};
        expected.insert(c.files.begin(), c.files.end());
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
        EXPECT_EQ(names, expected);
        for (const std::string& name : c.files) {
            const std::string bytes = dir.read(name);
            const std::string kind = name.substr(name.size() - 3);
            if (kind == "png") {
                // 64 x 48, one bit a pixel, greyscale.
                ASSERT_GT(bytes.size(), 26u);
                EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
                EXPECT_EQ(bytes.substr(16, 10), std::string("\0\0\0\x40\0\0\0\x30\x01\x00", 10));
            } else if (kind == "svg") {
                EXPECT_NE(bytes.find("viewBox=\"0 0 64 48\""), std::string::npos);
                EXPECT_NE(bytes.find("<rect id=\"p3\" data-point=\"3\" x=\"63\" y=\"7.75\" width=\"1\" height=\"1\"/>"),
                          std::string::npos);
                EXPECT_NE(bytes.find(">3</text>"), std::string::npos);
            } else if (kind == "pdf") {
                EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
                EXPECT_NE(bytes.find("/MediaBox [ 0 0 64 48 ]"), std::string::npos);
            } else {
                EXPECT_EQ(bytes.size(), 54u + 64u * 48u * 4u);
            }
        }
        if (std::find(c.files.begin(), c.files.end(), "p.png") == c.files.end()) {
            EXPECT_EQ(dir.read("p.png"), "old");
        }
    }
}

TEST(Batch, FailedPictureFileIsToldAndLeavesNothing)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    std::filesystem::create_directory("p.svg");
    std::filesystem::create_directory("p.pdf");
    const Outcome outcome = RunBatch(dir, "--bmp --png p.png --svg p.svg --pdf p.pdf");
    EXPECT_EQ(outcome.status, 1);
    // Each failure on its own line; the files that could be written are.
    const std::string full = std::filesystem::current_path().string();
    EXPECT_EQ(outcome.errors, "Cannot create file \"" + full + "/p.svg\". Is a directory.\n"
                              "Cannot create file \"" + full + "/p.pdf\". Is a directory.\n");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Axyz.txt", "Cmd.txt", "Otvet.txt", "OtvetBMP.bmp", "p.png", "p.pdf",
                                            "p.svg"}));
    EXPECT_TRUE(std::filesystem::is_empty("p.svg"));
    EXPECT_TRUE(std::filesystem::is_empty("p.pdf"));
}

// The PNG and PDF writer is a module found only beside the program or in ../lib/zorvanta from it, never in the
// current folder; without it those files fail as a failed save does, and the others are still written.
TEST(Batch, PictureFilesModuleIsFoundBesideTheProgramOnly)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    namespace fs = std::filesystem;
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const fs::path module = ZORVANTA_PICTURE_MODULE;
    fs::create_directories("installed/bin");
    fs::create_directories("installed/lib/zorvanta");
    fs::copy_file(ZORVANTA_BATCH, "installed/bin/zorvanta-batch");
    fs::create_directories("alone");
    fs::copy_file(ZORVANTA_BATCH, "alone/zorvanta-batch");
    fs::copy_file(module, fs::path("installed/lib/zorvanta") / module.filename());
    fs::copy_file(module, module.filename());  // in the current folder, where it must not be taken from

    auto run = [&](const std::string& program, const std::string& arguments) {
        const std::string command = "'" + (dir.path() / program).string() + "' " + arguments +
                                    " </dev/null >batch.out 2>batch.err";
        const int raw = std::system(command.c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("batch.err"), dir.read("batch.out")};
    };
    const Outcome installed = run("installed/bin/zorvanta-batch", "--png i.png --pdf i.pdf");
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(installed.errors, "");
    EXPECT_EQ(dir.read("i.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.read("i.pdf").substr(0, 5), "%PDF-");

    const Outcome alone = run("alone/zorvanta-batch", "--png a.png --svg a.svg --pdf a.pdf");
    EXPECT_EQ(alone.status, 1);
    const std::string full = fs::current_path().string();
    const std::string why = "\". The PNG and PDF writer cannot be loaded: zorvanta-picture-files.so is neither beside "
                            "the program nor in " + (dir.path() / "lib/zorvanta").string() + ".\n";
    EXPECT_EQ(alone.errors,
              "Cannot write file \"" + full + "/a.png" + why + "Cannot write file \"" + full + "/a.pdf" + why);
    EXPECT_FALSE(dir.exists("a.png"));
    EXPECT_FALSE(dir.exists("a.pdf"));
    EXPECT_NE(dir.read("a.svg").find("</svg>"), std::string::npos);

    // A plain run needs no module at all.
    EXPECT_EQ(run("alone/zorvanta-batch", "--bmp").status, 0);
}

// Picture files that are the run's own, one file named twice, an option given twice, a size out of bounds, a
// folder that cannot be entered: usage errors told in one line, before anything is read or written.
TEST(Batch, RefusedCommandLines)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    dir.write("Otvet.txt", "old report");
    dir.write("OtvetBMP.bmp", "old picture");
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("../Cmd.txt", "sub/script.svg");
    const std::string here = std::filesystem::current_path().string();
    struct Case {
        const char* arguments;
        std::string why;  // the first line of standard error, after "zorvanta-batch: "
    };
    const Case cases[] = {
        {"--svg Axyz.txt", "--svg \"" + here + "/Axyz.txt\" is the run's own file Axyz.txt"},
        {"--pdf sub/script.svg", "--pdf \"" + here + "/sub/script.svg\" is the run's own file Cmd.txt"},
        {"--png sub/../Otvet.txt", "--png \"" + here + "/sub/../Otvet.txt\" is the run's own file Otvet.txt"},
        {"--bmp --png OtvetBMP.bmp", "--png \"" + here + "/OtvetBMP.bmp\" is the run's own file OtvetBMP.bmp (--bmp)"},
        {"--svg a --pdf ./a", "--svg and --pdf name one file: \"" + here + "/./a\""},
        {"--svg - --png -", "--png and --svg both write to standard output"},
        {"--svg x --svg y", "--svg is given twice"},
        {"--png a --png b", "--png is given twice"},
        {"--nomera --nomera", "--nomera is given twice"},
        {"--size 16385x10", "bad size: \"16385x10\" (WIDTH and HEIGHT are whole numbers from 1 to 16384, at most 1 GiB "
                            "of bitmap)"},
        {"--size 99999x99999", "bad size: \"99999x99999\" (WIDTH and HEIGHT are whole numbers from 1 to 16384, at "
                               "most 1 GiB of bitmap)"},
        {"missing", "cannot work in the folder \"missing\": No such file or directory"},
        {"sub sub", "one FOLDER at most, not \"sub\" too"},
        {"\"$(printf -- '--bad\\n\\377')\"", "unknown argument: \"--bad\\n\\xFF\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome outcome = RunBatch(dir, c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.errors.substr(0, outcome.errors.find('\n')), "zorvanta-batch: " + c.why);
        EXPECT_NE(outcome.errors.find("\n\nUsage: zorvanta-batch"), std::string::npos);
        EXPECT_EQ(dir.read("Otvet.txt"), "old report");
        EXPECT_EQ(dir.read("OtvetBMP.bmp"), "old picture");
        EXPECT_EQ(dir.read("Cmd.txt"), kCommands);
        for (const char* name : {"a", "x", "y", "b"}) EXPECT_FALSE(dir.exists(name)) << name;
    }
    // The largest size is a run.
    const Outcome largest = RunBatch(dir, "--size 16384x1");
    EXPECT_EQ(largest.status, 0);
    EXPECT_EQ(largest.errors, "");
}

// FOLDER is where the run reads and writes its files; picture files are named from where the runner started.
TEST(Batch, RunsInTheFolderGiven)
{
    TempDir dir;
    std::filesystem::create_directory("work");
    dir.write("work/Axyz.txt", kPoints);
    dir.write("work/Cmd.txt", kCommands);
    const Outcome outcome = RunBatch(dir, "--size 64x48 --bmp --svg here.svg work");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(SplitReport(dir.read("work/Otvet.txt")).size(), 16u);
    EXPECT_EQ(dir.read("work/OtvetBMP.bmp").size(), 54u + 64u * 48u * 4u);
    EXPECT_NE(dir.read("here.svg").find("</svg>"), std::string::npos);
    EXPECT_FALSE(dir.exists("Otvet.txt"));
    // The run's own files are those of the folder.
    const Outcome own = RunBatch(dir, "--svg work/Axyz.txt work");
    EXPECT_EQ(own.status, 2);
    EXPECT_EQ(dir.read("work/Axyz.txt"), kPoints);
}

// What stands under a picture file's name: only a regular file is replaced. A link is followed and stays a link;
// a file keeps its mode; "-" is standard output.
TEST(Batch, PictureTargetsOfEveryKind)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
    std::filesystem::create_symlink("/dev/null", "null.pdf");
    std::filesystem::create_directory("folder.svg");
    const std::string here = std::filesystem::current_path().string();
    const Outcome refused = RunBatch(dir, "--size 64x48 --bmp --png pipe.png --svg folder.svg --pdf null.pdf", "timeout 20");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "Cannot create file \"" + here + "/folder.svg\". Is a directory.\n"
                              "Cannot create file \"" + here + "/pipe.png\". It is a pipe (FIFO), not a regular file.\n"
                              "Cannot create file \"" + here + "/null.pdf\". It is a device, not a regular file.\n");
    EXPECT_TRUE(std::filesystem::is_fifo("pipe.png"));
    EXPECT_TRUE(std::filesystem::is_symlink("null.pdf"));
    EXPECT_TRUE(dir.exists("OtvetBMP.bmp"));  // the others are written all the same

    std::filesystem::create_directory("keep");
    dir.write("keep/p.pdf", "old");
    ::chmod("keep/p.pdf", 0640);
    std::filesystem::create_symlink("keep/p.pdf", "link.pdf");
    const std::string longName(250, 'n');
    dir.write(longName + ".png", "old");
    const Outcome written = RunBatch(dir, "--size 64x48 --pdf link.pdf --png " + longName + ".png --svg -");
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.errors, "");
    EXPECT_TRUE(std::filesystem::is_symlink("link.pdf"));
    EXPECT_EQ(dir.read("keep/p.pdf").rfind("%PDF-", 0), 0u);
    struct stat status {};
    ASSERT_EQ(::stat("keep/p.pdf", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.read(longName + ".png").substr(1, 3), "PNG");
    EXPECT_EQ(written.output.rfind("<?xml", 0), 0u);
    EXPECT_NE(written.output.find("</svg>\n"), std::string::npos);
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("keep")) names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"p.pdf"});
}

// A name that is not UTF-8 or holds a line break is told in one line of UTF-8.
TEST(Batch, FileNamesInMessagesAreOneLine)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const std::string here = std::filesystem::current_path().string();
    const Outcome outcome = RunBatch(dir, "--size 8x8 --svg \"$(printf 'no\\nfolder\\377/p.svg')\"");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "Cannot create file \"" + here + "/no\\nfolder\\xFF/p.svg\". No such file or directory.\n");
}

// "Otvet.txt" that is a pipe is not opened (the run would wait for a reader for ever): the report cannot be
// written, and the run goes on and draws.
TEST(Batch, ReportThatIsAPipe)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    ASSERT_EQ(::mkfifo("Otvet.txt", 0600), 0);
    const Outcome outcome = RunBatch(dir, "--size 8x8 --bmp", "timeout 20");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors,
              "Не удалось записать файл Otvet.txt: It is a pipe (FIFO), not a regular file. Программа продолжит работу.\n");
    EXPECT_TRUE(dir.exists("OtvetBMP.bmp"));
}

// A disk that takes no more than so many bytes (the file size limit, in steps of 1 KiB): every save that does not
// fit fails with the system's reason, exit 1, and the old file stays whole with nothing left beside it.
TEST(Batch, SaveOnAFullDiskFailsWhole)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    for (const char* kind : {"bmp", "png", "svg", "pdf"}) {
        TempDir dir;
        dir.write("Axyz.txt", kPoints);
        dir.write("Cmd.txt", kCommands);
        const std::string name = std::string("p.") + kind;
        const std::string option = kind == std::string("bmp") ? "--bmp" : "--" + std::string(kind) + " " + name;
        const std::string file = kind == std::string("bmp") ? "OtvetBMP.bmp" : name;
        const Outcome whole = RunBatch(dir, "--nomera --size 64x48 " + option);
        ASSERT_EQ(whole.status, 0) << kind;
        const std::size_t size = dir.read(file).size();
        dir.write(file, "old");
        for (std::size_t blocks = 1; blocks * 1024 < size; ++blocks) {
            SCOPED_TRACE(file + " limited to " + std::to_string(blocks) + " KiB");
            const Outcome cut = RunBatch(dir, "--nomera --size 64x48 " + option,
                                         "trap '' XFSZ; prlimit --fsize=" + std::to_string(blocks * 1024));
            EXPECT_EQ(cut.status, 1);
            EXPECT_EQ(cut.errors, "Cannot write file \"" + (dir.path() / file).string() + "\". File too large.\n");
            EXPECT_EQ(dir.read(file), "old");
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                names.insert(entry.path().filename());
            EXPECT_EQ(names, (std::set<std::string>{"Axyz.txt", "Cmd.txt", "Otvet.txt", file}));
        }
    }
}

// A module cut short or a pipe in its place: one line for each file it writes, exit 1, no crash and no wait; the
// SVG and the BMP are written first all the same.
TEST(Batch, BadModuleCannotCrashTheRunner)
{
    if (!HavePictureModule()) GTEST_SKIP() << "built without the PNG and PDF writers";
    namespace fs = std::filesystem;
    const fs::path module = ZORVANTA_PICTURE_MODULE;
    const std::uintmax_t full = fs::file_size(module);
    constexpr std::uintmax_t kPipe = ~std::uintmax_t{0};
    for (const std::uintmax_t size : {std::uintmax_t{0}, std::uintmax_t{1000}, std::uintmax_t{40000}, full / 2,
                                      full - 1, kPipe}) {
        SCOPED_TRACE(size);
        TempDir dir;
        dir.write("Axyz.txt", kPoints);
        dir.write("Cmd.txt", kCommands);
        fs::create_directory("bin");
        fs::copy_file(ZORVANTA_BATCH, "bin/zorvanta-batch");
        const fs::path copy = fs::path("bin") / module.filename();
        if (size == kPipe) {
            ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
        } else {
            fs::copy_file(module, copy);
            fs::resize_file(copy, size);
        }
        const std::string command = "timeout 20 '" + (dir.path() / "bin/zorvanta-batch").string() +
                                    "' --bmp --svg p.svg --png p.png </dev/null >batch.out 2>batch.err";
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        const std::string errors = dir.read("batch.err");
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(errors.rfind("Cannot write file \"" + (dir.path() / "p.png").string() +
                                   "\". The PNG and PDF writer cannot be loaded: ",
                               0),
                  0u)
            << errors;
        EXPECT_NE(dir.read("p.svg").find("</svg>"), std::string::npos);
        EXPECT_TRUE(dir.exists("OtvetBMP.bmp"));
        EXPECT_FALSE(dir.exists("p.png"));
    }
}

}  // namespace
}  // namespace zorvanta

namespace zorvanta {
namespace {

// --check: the diagnostics on standard output, nothing written, exit 0 without an error and 1 with one; the
// folder as an argument names the files through it; --json says the same as a JSON array.
TEST(BatchCheck, DiagnosticsExitStatusAndJson)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "work");
    dir.write("work/Axyz.txt", "P\n1 -5,5 20 0\n2 1 20 5\n0\n");
    dir.write("work/Cmd.txt", "C\n1 1\n1 2 1\n0\n");
    Outcome outcome = RunBatch(dir, "--check -L 3 work");
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    EXPECT_NE(outcome.output.find("work/Axyz.txt:2:3: warning: \"-5,5\" is not a number as the reader takes them: "
                                  "it reads as 5 (the minus sign is lost, and \",5\" is ignored)\n"),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("work/Cmd.txt:1:1: note: 2 points read, 2 commands read, 2 points built, 2 points "
                                  "drawn, L = 3\n"),
              std::string::npos);
    EXPECT_FALSE(dir.exists("work/Otvet.txt"));
    EXPECT_FALSE(dir.exists("Otvet.txt"));

    dir.write("work/Cmd.txt", "C\n1 1\n1 2 9\n0\n");
    outcome = RunBatch(dir, "--check -L 3 work");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("work/Cmd.txt:3:5: error: i2 = 9 is not a point of Axyz.txt (1 to 2): the run "
                                  "stops\n"),
              std::string::npos)
        << outcome.output;
    const std::string text = outcome.output;

    // The JSON, read by a JSON parser and written back in the text form, is the text form.
    outcome = RunBatch(dir, "--check --json -L 3 work");
    EXPECT_EQ(outcome.status, 1);
    dir.write("check.json", outcome.output);
    const std::string command =
        "python3 -c 'import json\nfor d in json.load(open(\"check.json\")): "
        "print(\"%s:%d:%d: %s: %s\" % (d[\"file\"], d[\"line\"], d[\"column\"], d[\"severity\"], d[\"text\"]))' "
        ">check.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.read("check.txt"), text);

    EXPECT_EQ(RunBatch(dir, "--check no-such-folder").status, 2);
    EXPECT_EQ(RunBatch(dir, "--check --bogus").status, 2);
}

// Whatever bytes the files, the folder's name and the L text hold, every diagnostic is one line of valid UTF-8 with
// no control character, the JSON is valid and says the same, and the L text's diagnostic is named "L", not through
// the folder. A surrogate's bytes, an overlong form and a code point above U+10FFFF are escaped as \xNN.
TEST(BatchCheck, AnyBytesGiveOneLineEachAndValidJson)
{
    TempDir dir;
    const std::string folder = "a\nb\x1B";
    std::filesystem::create_directory(dir.path() / folder);
    dir.write(folder + "/Axyz.txt", "T\n1 0\355\240\200 10 0 a\n2 5\300\257 10 0 b\n3 0 10 5\364\220\200\200 c\n0\n");
    dir.write(folder + "/Cmd.txt", "C\n1 1\n1 2 1\n1 3 2\n0\n");
    const std::string arguments = "-L \"$(printf 'a\\nb\\r\\033')\" \"$(printf 'a\\nb\\033')\"";
    const Outcome text = RunBatch(dir, "--check " + arguments);
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.errors, "");
    EXPECT_NE(text.output.find("\na\\nb\\x1B/Axyz.txt:2:3: warning: \"0\\xED\\xA0\\x80\" is not a number as the reader "
                               "takes them: it reads as 0 (\"\\xED\\xA0\\x80\" is ignored)\n"),
              std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("\\xC0\\xAF"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("\\xF4\\x90\\x80\\x80"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("\nL:1:1: error: \"a\\nb\\r\\x1B\" is not a whole number: "), std::string::npos)
        << text.output;
    // Every line names the folder's file through the escaped folder, or is the L text's.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.output.size(); at = text.output.find('\n', at) + 1, ++lines) {
        const std::string line = text.output.substr(at, text.output.find('\n', at) - at);
        EXPECT_TRUE(line.rfind("a\\nb\\x1B/", 0) == 0 || line.rfind("L:1:1: ", 0) == 0) << line;
        for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << line;
    }

    // The JSON, read by a strict UTF-8 and JSON reader and written back in the text form, is the text form.
    const Outcome json = RunBatch(dir, "--check --json " + arguments);
    EXPECT_EQ(json.status, 1);
    dir.write("check.json", json.output);
    const std::string command =
        "python3 -c 'import json\nfor d in json.load(open(\"check.json\", encoding=\"utf-8\", errors=\"strict\")): "
        "print(\"%s:%d:%d: %s: %s\" % (d[\"file\"], d[\"line\"], d[\"column\"], d[\"severity\"], d[\"text\"]))' "
        ">check.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(dir.read("check.txt"), text.output);
    EXPECT_GT(lines, 3u);
}

// An escape sequence or a carriage return in a box's text reaches standard error escaped, one line a box.
TEST(Batch, BoxTextsReachTheTerminalEscaped)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const Outcome outcome = RunBatch(dir, "-L \"$(printf '1\\033[31m\\r\\nx\\377')\"");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors, "''1\\x1B[31m\\r\\nx\\xFF'' is not a valid integer value.\n");
    // A usage error's argument too.
    const Outcome usage = RunBatch(dir, "\"$(printf -- '--x\\033')\" \"$(printf -- '--x\\033')\"");
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.errors.substr(0, usage.errors.find('\n')), "zorvanta-batch: unknown argument: \"--x\\x1B\"");
}

// An empty folder: the run draws nothing and exits 0; the check says why and exits 1.
TEST(BatchCheck, EmptyFolder)
{
    TempDir dir;
    EXPECT_EQ(RunBatch(dir, "").status, 0);
    std::filesystem::remove(dir.path() / "Otvet.txt");
    const Outcome outcome = RunBatch(dir, "--check");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("Axyz.txt:1:1: error: no Axyz.txt in " + dir.path().string() + "\n"),
              std::string::npos)
        << outcome.output;
    EXPECT_FALSE(dir.exists("Otvet.txt"));
}

}  // namespace
}  // namespace zorvanta
