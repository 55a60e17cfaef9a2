// A run from the files' bytes is the run in a folder holding those files, bit for bit: the report, the boxes, the
// picture as data and as a bitmap, the fitted and the built points.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/input_source.h"
#include "picture/bmp_file.h"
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

// The two files' bytes and the window's settings.
struct RunInput {
    std::string points;       // the bytes of "Axyz.txt"; empty reads as a missing file
    std::string commands;     // the bytes of "Cmd.txt"
    std::string lText = "0";  // the text of the L edit box
    bool nomera = false;
    PixelSize size = kDesignControlSize;
};

// The run on the files' bytes, as the Python module and the page ask for it: the report kept in memory, the boxes
// collected, the built points kept.
struct BytesRun {
    RunEnd end;
    std::string report;
    std::vector<std::string> boxes;
    std::int32_t L;
    Picture picture;
    std::optional<Bitmap> bitmap;
    RunDetails details;

    const std::vector<PictureDot>& FittedPoints() const { return picture.dots; }
};

BytesRun RunOnBytes(const RunInput& input, bool keepBitmap = true)
{
    const BytesInput files(input.points, input.commands);
    RunRequest request;
    request.input = &files;
    request.lText = input.lText;
    request.nomera = input.nomera;
    request.size = input.size;
    request.report = ReportTo::Memory;
    request.keep.report = true;
    request.keep.points = true;
    request.keep.bitmap = keepBitmap;
    RunOutcome outcome = RunConstruction(request);
    BytesRun run{outcome.end, std::move(outcome.report), {}, outcome.L.value_or(0), std::move(outcome.picture),
                 std::move(outcome.bitmap), std::move(outcome.details)};
    for (RunBox& box : outcome.boxes) run.boxes.push_back(std::move(box.text));
    return run;
}

std::string Bits(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Every figure of a picture as text, reals to the bit.
std::string PictureText(const Picture& p)
{
    std::string text = std::to_string(p.width) + "x" + std::to_string(p.height) + " H" + std::to_string(p.H) + "\n";
    for (const PictureDot& d : p.dots)
        text += "dot " + std::to_string(d.number) + " " + Bits(d.P) + " " + Bits(d.Q) + " " + std::to_string(d.X) +
                " " + std::to_string(d.Y) + (d.drawn ? " drawn\n" : "\n");
    for (const PictureLine& l : p.lines)
        text += "line " + std::to_string(l.command) + " " + std::to_string(static_cast<int>(l.kind)) + " " +
                std::to_string(l.from) + ">" + std::to_string(l.to) + " " + Bits(l.fromP) + " " + Bits(l.fromQ) +
                " " + Bits(l.toP) + " " + Bits(l.toQ) + " " + std::to_string(l.fromX) + " " +
                std::to_string(l.fromY) + " " + std::to_string(l.toX) + " " + std::to_string(l.toY) + "\n";
    for (const PictureNumber& n : p.numbers)
        text += "number " + n.text + " " + std::to_string(n.dx) + " " + std::to_string(n.dy) + " " +
                std::to_string(n.X) + " " + std::to_string(n.Y) + "\n";
    return text;
}

std::string DetailsText(const RunDetails& details)
{
    std::string text;
    for (const BuiltPoint& b : details.points)
        text += std::to_string(b.number) + " " + Bits(b.x) + " " + Bits(b.y) + " " + Bits(b.z) + " " + Bits(b.P) +
                " " + Bits(b.Q) + " " + std::to_string(b.command) + " " + std::to_string(b.kind) + " " +
                std::to_string(b.base1) + " " + std::to_string(b.base2) + "\n";
    return text;
}

// The same run in the current directory, with the files written there.
struct FolderRun {
    RunEnd end;
    std::string report;
    std::vector<std::string> boxes;
    std::int32_t L;
    Picture picture;
    RunDetails details;
    std::optional<std::vector<std::uint8_t>> bmp;
};

FolderRun RunInFolder(const TempDir& dir, const RunInput& input)
{
    dir.write("Axyz.txt", input.points);
    dir.write("Cmd.txt", input.commands);
    RecordingHost host;
    host.lText = input.lText;
    host.nomera = input.nomera;
    host.controlSize = input.size;
    host.screenSize = input.size;
    FolderRun run;
    RunOutcome outcome = testing::RunOnHost(host, nullptr, true);
    run.end = outcome.end;
    run.L = outcome.L.value_or(0);
    run.picture = std::move(outcome.picture);
    run.details = std::move(outcome.details);
    run.report = dir.read("Otvet.txt");
    for (const std::string& event : host.events) run.boxes.push_back(event.substr(event.find(": ") + 2));
    if (run.end == RunEnd::Drew && host.picture.get()) run.bmp = EncodeBmp(*host.picture.get());
    return run;
}

void ExpectSameAsInAFolder(const RunInput& input)
{
    TempDir dir;
    const FolderRun folder = RunInFolder(dir, input);
    fs::remove("Otvet.txt");
    const BytesRun bytes = RunOnBytes(input);
    EXPECT_EQ(bytes.end, folder.end);
    EXPECT_EQ(bytes.report, folder.report);
    EXPECT_EQ(bytes.boxes, folder.boxes);
    EXPECT_EQ(bytes.L, folder.L);
    EXPECT_EQ(PictureText(bytes.picture), PictureText(folder.picture));
    EXPECT_EQ(PictureText(Picture{0, 0, 0, bytes.FittedPoints(), {}, {}}),
              PictureText(Picture{0, 0, 0, folder.picture.dots, {}, {}}));
    EXPECT_EQ(DetailsText(bytes.details), DetailsText(folder.details));
    ASSERT_EQ(bytes.bitmap.has_value(), folder.bmp.has_value());
    if (bytes.bitmap) {
        EXPECT_TRUE(EncodeBmp(*bytes.bitmap) == *folder.bmp);
    }
    // Nothing is written.
    EXPECT_FALSE(fs::exists("Otvet.txt"));
}

RunInput GoldenInput(const fs::path& folder)
{
    // case.txt: example name, L text, Nomera (1 or 0), WIDTHxHEIGHT.
    std::ifstream settings(folder / "case.txt");
    std::string example, lText, nomera, size;
    std::getline(settings, example);
    std::getline(settings, lText);
    std::getline(settings, nomera);
    std::getline(settings, size);
    const fs::path source = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / example;
    RunInput input;
    input.points = ReadBytes(source / "Axyz.txt");
    input.commands = ReadBytes(source / "Cmd.txt");
    input.lText = lText;
    input.nomera = nomera == "1";
    input.size = {std::stoi(size.substr(0, size.find('x'))), std::stoi(size.substr(size.find('x') + 1))};
    return input;
}

// The golden examples: the reviewed report and picture, and every other figure as the folder's run gives it.
TEST(RunOnBytes, GoldenExamplesGiveTheirReviewedFiles)
{
    const fs::path golden = fs::path(ZORVANTA_SOURCE_DIR) / "tests" / "golden";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(golden)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++cases;
        const RunInput input = GoldenInput(entry.path());
        const BytesRun result = RunOnBytes(input);
        ASSERT_EQ(result.end, RunEnd::Drew);
        EXPECT_TRUE(result.boxes.empty());
        EXPECT_EQ(result.report, ReadBytes(entry.path() / "Otvet.txt"));
        ASSERT_TRUE(result.bitmap);
        const std::vector<std::uint8_t> bmp = EncodeBmp(*result.bitmap);
        EXPECT_EQ(std::string(bmp.begin(), bmp.end()), ReadBytes(entry.path() / "OtvetBMP.bmp"));
        EXPECT_FALSE(result.FittedPoints().empty());
        EXPECT_EQ(result.details.points.size(), result.FittedPoints().size());
        ExpectSameAsInAFolder(input);
    }
    EXPECT_EQ(cases, 2);
}

// A run that keeps no bitmap draws none, and is the same run otherwise: report, boxes, the picture as data (its
// size the bitmap's), the built points. With the numbers, in a picture of another size, and one that stops.
TEST(RunOnBytes, WithoutTheBitmapTheSameRunAndNoPixels)
{
    const fs::path golden = fs::path(ZORVANTA_SOURCE_DIR) / "tests" / "golden";
    std::vector<RunInput> inputs;
    for (const auto& entry : fs::directory_iterator(golden)) {
        inputs.push_back(GoldenInput(entry.path()));
        RunInput other = inputs.back();
        other.nomera = !other.nomera;
        other.size = {1920, 1080};
        inputs.push_back(other);
    }
    inputs.push_back(RunInput{"Points\n1 0 20 0 A\n2 20 20 0 B\n0\n", "C\n1 1\n1 2 1\n0\n", "x"});
    for (const RunInput& input : inputs) {
        SCOPED_TRACE(input.lText + " " + std::to_string(input.size.width));
        const BytesRun with = RunOnBytes(input);
        const BytesRun without = RunOnBytes(input, false);
        EXPECT_EQ(without.end, with.end);
        EXPECT_EQ(without.report, with.report);
        EXPECT_EQ(without.boxes, with.boxes);
        EXPECT_EQ(without.L, with.L);
        EXPECT_EQ(PictureText(without.picture), PictureText(with.picture));
        EXPECT_EQ(DetailsText(without.details), DetailsText(with.details));
        EXPECT_FALSE(without.bitmap);
        if (with.end == RunEnd::Drew) {
            ASSERT_TRUE(with.bitmap);
            EXPECT_EQ(without.picture.width, with.bitmap->width());
            EXPECT_EQ(without.picture.height, with.bitmap->height());
        }
    }
}

// Every way a run ends, with its boxes in order.
TEST(RunOnBytes, EveryEndAsInAFolder)
{
    const std::string points = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n4 30 20 0\n0\n";
    struct Case {
        const char* what;
        std::string points;
        std::string commands;
        const char* lText;
        RunEnd end;
    };
    const Case cases[] = {
        {"drew, with a box", points, "C\n1 1\n1 2 1\n1 2 1\n1 3 2\n0\n", "5", RunEnd::Drew},
        {"no end records", "P\n1 0 20 0\n2 20 20 0\n", "C\n1 1\n1 2 1\n", "0", RunEnd::ErrorBox},
        {"bad L", points, "C\n1 1\n1 2 1\n0\n", "1x", RunEnd::ErrorBox},
        {"fatal point", "P\n2001 0 20 0\n0\n", "C\n1 1\n0\n", "0", RunEnd::FatalInput},
        {"fatal command", points, "C\n1 1\n1 2 9\n0\n", "0", RunEnd::FatalInput},
        {"parallel", "P\n1 0 20 0\n2 10 20 0\n3 20 20 0\n4 30 20 0\n0\n", "C\n1 1\n1 2 1\n1 3 2\n2 4 1 3\n0\n", "0",
         RunEnd::ParallelStop},
        {"no files", "", "", "0", RunEnd::Drew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunInput input;
        input.points = c.points;
        input.commands = c.commands;
        input.lText = c.lText;
        input.nomera = true;
        input.size = {200, 150};
        EXPECT_EQ(RunOnBytes(input).end, c.end);
        ExpectSameAsInAFolder(input);
    }
}

}  // namespace
}  // namespace zorvanta
