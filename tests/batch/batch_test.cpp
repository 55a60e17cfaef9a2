// zorvanta-batch as a user runs it: exit status, report, picture file and the messages on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bmp_file.h"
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

// Runs the batch runner in the current directory with the given arguments (already quoted for the shell).
Outcome RunBatch(const TempDir& dir, const std::string& arguments)
{
    const std::string launcher = ZORVANTA_BATCH_LAUNCHER;  // the emulator of a cross build, else empty
    const std::string command = (launcher.empty() ? "" : launcher + " ") + "'" + ZORVANTA_BATCH + "' " + arguments +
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
    EXPECT_EQ(SplitReport(dir.read("Otvet.txt")).back(), "     i     P     Q");
    Bitmap white(2, 2);
    const auto expected = EncodeBmp(white);
    EXPECT_EQ(dir.read("OtvetBMP.bmp"), std::string(expected.begin(), expected.end()));
}

const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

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

}  // namespace
}  // namespace zorvanta
