// Whole runs through the run driver: the L text, the order of the report, and errors that end a run.
#include "run/run.h"

#include <gtest/gtest.h>

#include "picture/picture.h"
#include "report/report_lines.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::Cp1251;
using testing::RecordingHost;
using testing::SplitReport;
using testing::TempDir;

// A press of PUSK on the host, with L kept as the window keeps it: the last value a run converted.
struct KeptL {
    std::int32_t L = 0;
};
RunEnd Press(RecordingHost& host, KeptL& state)
{
    const RunOutcome run = testing::RunOnHost(host);
    if (run.L) state.L = *run.L;
    return run.end;
}

TEST(RunConstruction, ConvertsTheLText)
{
    struct Case { const char* text; std::int32_t L; const char* line; };
    const Case cases[] = {
        {"0", 0, "L=     0"}, {" 12", 12, "L=    12"}, {"+7", 7, "L=     7"}, {"$1F", 31, "L=    31"},
        {"-0x10", -16, "L=   -16"}, {"-2147483648", INT32_MIN, "L=-2147483648"}, {"$FFFFFFFF", -1, "L=    -1"},
        {"100", 100, "L=   100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        RecordingHost host;
        host.lText = c.text;
        KeptL state;
        EXPECT_EQ(Press(host, state), RunEnd::Drew);
        EXPECT_EQ(state.L, c.L);
        const auto lines = SplitReport(dir.read("Otvet.txt"));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[4], c.line);
        EXPECT_TRUE(host.events.empty());
    }
}

TEST(RunConstruction, BadLTextEndsTheRunWithTheErrorBox)
{
    const char* texts[] = {"12 ", "1.5", "2147483648", "", "\t1", "abc"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TempDir dir;
        RecordingHost host;
        host.lText = "5";
        KeptL state;
        ASSERT_EQ(Press(host, state), RunEnd::Drew);
        ASSERT_EQ(state.L, 5);
        host.lText = text;
        EXPECT_EQ(Press(host, state), RunEnd::ErrorBox);
        EXPECT_EQ(state.L, 5);  // L keeps the last value converted
        ASSERT_EQ(host.events.size(), 1u);
        EXPECT_EQ(host.events[0], std::string("error: ''") + text + "'' is not a valid integer value.");
        // The report is closed with the point and command sections only.
        const std::vector<std::string> want = {
            Cp1251("Axyz.txt Точки"), "     i     x     y     z", Cp1251("Cmd.txt  Команды"),
            "   Cmd    i1    i2    i3",
        };
        EXPECT_EQ(SplitReport(dir.read("Otvet.txt")), want);
        EXPECT_FALSE(host.exitCode.has_value());
    }
}

TEST(RunConstruction, ReportCannotBeCreatedButTheRunGoesOn)
{
    TempDir dir;
    std::filesystem::create_directory("Otvet.txt");
    RecordingHost host;
    host.lText = "x";
    EXPECT_EQ(testing::RunOnHost(host).end, RunEnd::ErrorBox);
    const std::vector<std::string> want = {
        "message: Не удалось записать файл Otvet.txt: Is a directory. Программа продолжит работу.",
        "error: ''x'' is not a valid integer value.",
    };
    EXPECT_EQ(host.events, want);
}

}  // namespace
}  // namespace zorvanta
