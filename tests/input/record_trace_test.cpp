// What the readers tell a trace: where each record begins and the rule that settled it, for every way a list ends.
#include <gtest/gtest.h>

#include <string>

#include "input/input_source.h"
#include "input/input_trace.h"
#include "picture/picture.h"
#include "run/run.h"
#include "tests/support/recording_host.h"

namespace zorvanta {
namespace {

// Each file's records as letters: T title, P point, F first command, C command, each followed by its rule.
class RecordLetters : public InputTrace {
public:
    std::string points;
    std::string commands;

    void Opened(const std::string& name, bool, int) override { current_ = name == "Axyz.txt" ? &points : &commands; }
    void Token(std::uint64_t, std::string_view, bool, bool) override {}
    void Value(double) override {}
    void RestOfLine(std::uint64_t, std::string_view) override {}
    void Record(RecordKind kind) override
    {
        if (!current_->empty()) *current_ += ' ';
        *current_ += "TPFC"[static_cast<int>(kind)];
    }
    void Settled(RecordRule rule) override
    {
        static const char* const names[] = {"open", "used", "rebuilt", "end", "eof", "full", "bad-number",
                                            "bad-kind", "bad-i1", "bad-i2", "bad-i3", "unbuilt-i2", "unbuilt-i3"};
        *current_ += std::string(":") + names[static_cast<int>(rule)];
    }

private:
    std::string* current_ = &points;
};

struct Records {
    std::string points;
    std::string commands;
};

// The records of a run on the two files' bytes.
Records RecordsOf(const std::string& points, const std::string& commands)
{
    RecordLetters trace;
    testing::RecordingHost host;
    const BytesInput input(points, commands);
    RunRequest request;
    request.input = &input;
    request.host = &host;
    request.report = ReportTo::Memory;
    InputTraceScope scope(&trace);
    RunConstruction(request);
    return {trace.points, trace.commands};
}

TEST(RecordTrace, EveryRecordWithTheRuleThatSettledIt)
{
    const std::string points = "P\n1 0 20 0 A\n2 20 20 0\n3 20 20 10\n0\n";
    struct Case {
        std::string points;
        std::string commands;
        const char* pointRecords;
        const char* commandRecords;  // "" when the run never opened the file
    };
    const Case cases[] = {
        {points, "C\n1 1\n1 2 1\n2 3 1 2\n0\n", "T P:used P:used P:used P:end", "T F:used C:used C:used C:end"},
        // The end of either list: a missing end record, one that is not 0 before the file ends, one the reader
        // takes as 0.
        {"P\n1 0 20 0\n", "C\n1 1\n", "T P:eof", "T F:eof"},
        {"P\n1 0 20 0\n2 1 20 0", "C\n1 1\n1 2 1", "T P:used P:eof", "T F:used C:eof"},
        {"P\n1 0 20 0\n# top\n2 1 20 0\n0\n", "C\n1 1\nend\n", "T P:used P:end", "T F:used C:end"},
        // The fatal stops, each where the reader judges it.
        {"P\n1 0 20 0\n2001 0 0 0\n0\n", "C\n1 1\n0\n", "T P:used P:bad-number", ""},
        {points, "C\n3 1\n0\n", "T P:used P:used P:used P:end", "T F:bad-kind"},
        {points, "C\n1 4\n0\n", "T P:used P:used P:used P:end", "T F:bad-i1"},
        {points, "C\n1 1\n1 2 9\n0\n", "T P:used P:used P:used P:end", "T F:used C:bad-i2"},
        {points, "C\n1 1\n2 2 1 0\n0\n", "T P:used P:used P:used P:end", "T F:used C:bad-i3"},
        {points, "C\n1 1\n1 2 3\n0\n", "T P:used P:used P:used P:end", "T F:used C:unbuilt-i2"},
        {points, "C\n1 1\n2 2 1 3\n0\n", "T P:used P:used P:used P:end", "T F:used C:unbuilt-i3"},
        {points, "C\n1 1\n1 2 1\n1 2 1\n0\n", "T P:used P:used P:used P:end", "T F:used C:used C:rebuilt C:end"},
        // A number beyond a double ends the run inside its record, which is never settled.
        {"P\n1 0 20 0\n2 0 1e999 0\n0\n", "C\n1 1\n0\n", "T P:used P", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points + "|" + c.commands);
        const Records trace = RecordsOf(c.points, c.commands);
        EXPECT_EQ(trace.points, c.pointRecords);
        EXPECT_EQ(trace.commands, c.commandRecords);
    }
}

// A full table settles the record read after its last command as TableFull, however that record reads.
TEST(RecordTrace, FullTableSettlesTheRecordAfterTheLastCommand)
{
    std::string points = "P\n";
    for (int i = 1; i <= 2000; ++i) points += std::to_string(i) + " " + std::to_string(i) + " 20 0\n";
    points += "0\n";
    for (const char* after : {"1 1 1\n0\n", "0\n"}) {
        std::string commands = "C\n1 1\n";
        for (int i = 2; i <= 2000; ++i) commands += "1 " + std::to_string(i) + " 1\n";
        commands += after;
        const Records trace = RecordsOf(points, commands);
        ASSERT_GT(trace.commands.size(), 20u);
        EXPECT_EQ(trace.commands.substr(trace.commands.size() - 20), "C:used C:used C:full") << after;
    }
}

}  // namespace
}  // namespace zorvanta
