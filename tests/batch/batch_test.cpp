// zorvanta-batch as a user runs it: exit status, report, picture file and the messages on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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
    const std::string command = std::string("'") + ZORVANTA_BATCH + "' " + arguments +
                                " </dev/null >batch.out 2>batch.err";
    const int raw = std::system(command.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("batch.err"), dir.read("batch.out")};
    std::filesystem::remove(dir.path() / "batch.err");
    std::filesystem::remove(dir.path() / "batch.out");
    return outcome;
}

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
        const Outcome outcome = RunBatch(dir, std::string(c.arguments) + " --bmp");
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.errors, c.errors);
        const auto lines = SplitReport(dir.read("Otvet.txt"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.lastLine);
        // A run that did not draw leaves the old picture file as it was.
        EXPECT_EQ(dir.read("OtvetBMP.bmp"), "old picture");
    }
}

TEST(Batch, UsageErrorsAndHelp)
{
    TempDir dir;
    const char* bad[] = {"--size 0x10", "--size 64", "--size 64x48x2", "--size", "-L", "--frobnicate", "extra"};
    for (const char* arguments : bad) {
        SCOPED_TRACE(arguments);
        const Outcome outcome = RunBatch(dir, arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_NE(outcome.errors.find("Usage: zorvanta-batch"), std::string::npos);
        EXPECT_FALSE(dir.exists("Otvet.txt"));  // no run was made
    }
    const Outcome help = RunBatch(dir, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp]", 0), 0u);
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

}  // namespace
}  // namespace zorvanta
