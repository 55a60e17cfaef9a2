// The report file: every line kind's bytes, the code page, CR LF, and what happens when it cannot be written.
#include "report/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "report/report_lines.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::RecordingHost;
using testing::TempDir;

TEST(Report, LineKindsAsBytes)
{
    struct Case { const char* kind; std::string bytes; std::string want; };
    const Case cases[] = {
        {"point section heading", PointSectionHeading(), "Axyz.txt \xD2\xEE\xF7\xEA\xE8"},
        {"point column heading", PointColumnHeading(), "     i     x     y     z"},
        {"point echo, empty label", PointEchoLine(1, 0, 0, 0, ""), "     1     0     0     0 "},
        {"point echo, label with its blank", PointEchoLine(1, 0, 0, 0, " Corner"), "     1     0     0     0  Corner"},
        {"point echo, label bytes unchanged", PointEchoLine(7, 2.5, -2.5, -0.3, "\t\xFF\x80z"),
         "     7     3    -3    -0 \t\xFF\x80z"},
        {"point echo, wide numbers touch", PointEchoLine(1, -32767.5, 1234567, 0, " A"),
         "     1-327681234567     0  A"},
        {"bad point line", BadPointLine(-3), Cp1251("Неправильный номер точки: i=-3")},
        {"command section heading", CommandSectionHeading(), Cp1251("Cmd.txt  Команды")},
        {"command column heading", CommandColumnHeading(), "   Cmd    i1    i2    i3"},
        {"command echo line", CommandEchoLine(2, 4, 2, 3), "     2     4     2     3 "},
        {"unbuilt base point line", UnbuiltBasePointLine(),
         Cp1251("Точка с номером i2 не построена и не может использлваться при вычислении i1")},
        {"rebuilt point line", RebuiltPointLine(),
         Cp1251("Точка с номером i1 будет построена повторно. Программа продолжит работу.")},
        {"bad command head", BadCommandHeadLine(), Cp1251("Неправильный номер команды или точки:")},
        {"bad command echo line", BadCommandEchoLine(3, 1, 0, 0), "     3     1     0     0"},
        {"command table full line", CommandTableFullLine(2000), Cp1251("Заполнен массив команд Cmdnmax = 2000")},
        {"L line", LLine(0), "L=     0"},
        {"L line 100", LLine(100), "L=   100"},
        {"L line wide", LLine(-2147483648), "L=-2147483648"},
        {"parallel first line", ParallelLinesFirstLine(0.000005),
         Cp1251("Линии параллельны !!! abs(D)=") + " 5.00000000000000E-0006"},
        {"parallel second line", ParallelLinesSecondLine(), Cp1251("Невозможно найти точку пересечения!!!")},
        {"parallel third line", ParallelLinesThirdLine(4, 2, 3), "i1=     4;  i2=     2;  i3=     3"},
        {"picture table heading", PictureTableHeading(), "rPQWrite"},
        {"picture column heading", PictureColumnHeading(), "     i     P     Q"},
        {"picture table line", PictureTableLine(2, 511, 63.75), "     2   511    64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.bytes, c.want);
    }
    EXPECT_EQ(PointEchoLine(1, 0, 0, 0, "").size(), 25u);
    EXPECT_EQ(CommandEchoLine(1, 1, 0, 0).size(), 25u);
}

TEST(Report, Cp1251Conversion)
{
    EXPECT_EQ(Cp1251("АЯаяЁё"), "\xC0\xDF\xE0\xFF\xA8\xB8");
    EXPECT_EQ(Cp1251("plain ASCII 123 !"), "plain ASCII 123 !");
    // Characters the code page lacks keep their place as one "?".
    EXPECT_EQ(Cp1251("a€b漢c"), "a?b?c");
}

TEST(Report, WritesLinesWithCrLfAndReplacesAnOldFile)
{
    TempDir dir;
    dir.write("Otvet.txt", std::string(100000, 'x'));
    RecordingHost host;
    {
        Report report(host);
        report.Create();
        report.WriteLine("first");
        report.WriteLine("");
        // Enough to pass through the write buffer more than once.
        for (int i = 0; i < 20000; ++i) report.WriteLine("0123456789");
        report.Close();
    }
    const std::string bytes = dir.read("Otvet.txt");
    EXPECT_EQ(bytes.substr(0, 9), "first\r\n\r\n");
    EXPECT_EQ(bytes.size(), 9u + 20000u * 12u);
    EXPECT_EQ(bytes.substr(bytes.size() - 12), "0123456789\r\n");
    EXPECT_TRUE(host.events.empty());
}

// Whatever stood in the file before, the report is exactly its own lines afterwards: an old report longer or
// shorter than the new one, or the last run's, and the new report ends at its last line.
TEST(Report, AnOldFileEndsWhereTheNewReportEnds)
{
    struct Case { const char* name; std::size_t oldSize; int lines; };
    const Case cases[] = {
        {"old one longer", 300000, 3}, {"old one shorter", 10, 3000}, {"no old one", 0, 2}, {"new one empty", 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.oldSize > 0) dir.write("Otvet.txt", std::string(c.oldSize, 'x'));
        RecordingHost host;
        Report report(host);
        std::string expected;
        for (const int run : {1, 2}) {
            report.Create();
            expected.clear();
            for (int i = 0; i < c.lines * run; ++i) {
                report.WriteLine("line " + std::to_string(i));
                expected += "line " + std::to_string(i) + "\r\n";
            }
            report.Close();
            EXPECT_EQ(dir.read("Otvet.txt"), expected);
        }
        // A third run writes less than the second.
        report.Create();
        report.WriteLine("last");
        report.Close();
        EXPECT_EQ(dir.read("Otvet.txt"), "last\r\n");
        EXPECT_TRUE(host.events.empty());
    }
}

TEST(Report, CannotBeCreatedToldOnceAndRunGoesOn)
{
    TempDir dir;
    std::filesystem::create_directory("Otvet.txt");
    RecordingHost host;
    Report report(host);
    report.Create();
    report.WriteLine("lost");
    report.Close();
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0],
              "message: Не удалось записать файл Otvet.txt: Is a directory. Программа продолжит работу.");
    EXPECT_FALSE(report.IsOpen());
}

// A report whose name stands for a device or a pipe is not opened (a pipe with no reader would hold the run for
// ever): it cannot be written, told once, and the run goes on. A link to a regular file is written through.
TEST(Report, ReportThatIsNoRegularFile)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> events;
        std::string linked;  // the file a link names, which gets the report
    };
    const std::string device =
        "message: Не удалось записать файл Otvet.txt: It is a device, not a regular file. Программа продолжит работу.";
    const Case cases[] = {
        {"/dev/full", [] { std::filesystem::create_symlink("/dev/full", "Otvet.txt"); }, {device}, ""},
        {"/dev/null", [] { std::filesystem::create_symlink("/dev/null", "Otvet.txt"); }, {device}, ""},
        {"a pipe with no reader", [] { ASSERT_EQ(::mkfifo("Otvet.txt", 0600), 0); },
         {"message: Не удалось записать файл Otvet.txt: It is a pipe (FIFO), not a regular file. Программа "
          "продолжит работу."},
         ""},
        {"a link to a regular file", [] { std::filesystem::create_symlink("kept.txt", "Otvet.txt"); }, {},
         "kept.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make();
        RecordingHost host;
        Report report(host);
        report.Create();
        for (int i = 0; i < 20000; ++i) report.WriteLine("0123456789");
        report.Close();
        EXPECT_EQ(host.events, c.events);
        if (!c.linked.empty()) {
            EXPECT_TRUE(std::filesystem::is_symlink("Otvet.txt"));
            EXPECT_EQ(dir.read(c.linked).size(), 20000u * 12u);
        }
    }
}

}  // namespace
}  // namespace zorvanta
