// What the readers keep beside the tables when asked: the points' labels and the lines the commands stand on,
// counted as the reader reads (LF ends a line, a CR before it or alone does not make one).
#include "input/record_notes.h"

#include <gtest/gtest.h>

#include <memory>

#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "report/report.h"
#include "tests/support/recording_host.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

using testing::RecordingHost;

struct Read {
    RecordNotes notes;
    std::unique_ptr<Workspace> ws = std::make_unique<Workspace>();
};

Read ReadBoth(const std::string& points, const std::string& commands)
{
    Read read;
    RecordingHost host;
    Report report(host);
    report.CreateInMemory(false);
    const BytesInput input(points, commands);
    EXPECT_EQ(ReadPoints(input, *read.ws, report, host, &read.notes), ReadEnd::Done);
    EXPECT_EQ(ReadCommands(input, *read.ws, report, host, &read.notes), ReadEnd::Done);
    return read;
}

TEST(RecordNotes, LabelsAsTheLastRecordOfEachPointGivesThem)
{
    const Read read = ReadBoth("title\r\n1 4 30 -14 front left\r\n2 0 0 0   spaced  \r\n1 1 1 1 again\n3 0 0 0",
                               "title\n1 1\n0\n");
    EXPECT_EQ(read.notes.labels.at(1), "again");  // the last record of a number
    EXPECT_EQ(read.notes.labels.at(2), "spaced");
    EXPECT_EQ(read.notes.labels.at(3), "");  // a last line without its LF is not entered
    EXPECT_EQ(read.notes.labels.size(), static_cast<std::size_t>(kNpmax) + 1);
    // The rest of a line is at most 80 bytes, the blank before the label one of them; a lone CR in it is dropped,
    // as the reader drops it.
    const Read longLabel = ReadBoth("t\n1 0 0 0 " + std::string(90, 'x') + "\n2 0 0 0 a\rb\n0\n", "t\n1 1\n0\n");
    EXPECT_EQ(longLabel.notes.labels.at(1), std::string(79, 'x'));
    EXPECT_EQ(longLabel.notes.labels.at(2), "ab");
}

TEST(RecordNotes, EachCommandsLineIsThatOfItsFirstNumber)
{
    const Read read = ReadBoth("P\n1 0 20 0\n2 1 20 0\n3 2 20 0\n0\n",
                               "title\r\n\r\n  1 1\r\n1\r\n2 1\n1 3\r2\n0\n");
    ASSERT_EQ(read.ws->Cmdn, 3);
    EXPECT_EQ(read.notes.commandLines.at(1), 3);  // after a blank line, its number indented
    EXPECT_EQ(read.notes.commandLines.at(2), 4);  // its numbers over two lines
    EXPECT_EQ(read.notes.commandLines.at(3), 6);  // a lone CR inside it
}

}  // namespace
}  // namespace zorvanta
