// The picture files as their readers see them: the PNG decoded, the SVG parsed and rendered by rsvg-convert, the
// PDF rendered by pdftoppm and read by pdftotext; and a failed save of each kind.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/bmp_file.h"
#include "picture/picture.h"
#include "picture/svg_file.h"
#include "picture_files/picture_files.h"
#include "picture_files/save_picture.h"
#include "run/run.h"
#include "tests/support/host_run.h"
#include "tests/support/recording_host.h"
#include "tests/support/decoded_png.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RecordingHost;
using testing::TempDir;

using Decoded = testing::DecodedPng;
using testing::DecodePng;

// Runs a tool; its standard output, and its exit status in `status`.
std::string RunTool(const std::string& command, int& status)
{
    const std::string out = (fs::current_path() / "tool.out").string();
    const int raw = std::system((command + " >'" + out + "' 2>/dev/null").c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::string text = ReadBytes(out);
    fs::remove(out);
    return text;
}

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// A whole run of a shipped example in the temporary folder, with its picture's data.
struct ExampleRun {
    RecordingHost host;
    Picture picture;
    const Bitmap& bitmap() const { return *host.picture.get(); }
};

// A whole run of the construction in `source` in the temporary folder.
void RunFolder(ExampleRun& run, const fs::path& source, const char* lText, bool nomera, PixelSize size)
{
    fs::copy_file(source / "Axyz.txt", "Axyz.txt", fs::copy_options::overwrite_existing);
    fs::copy_file(source / "Cmd.txt", "Cmd.txt", fs::copy_options::overwrite_existing);
    run.host.lText = lText;
    run.host.nomera = nomera;
    run.host.controlSize = size;
    run.host.screenSize = size;
    RunOutcome outcome = testing::RunOnHost(run.host);
    ASSERT_EQ(outcome.end, RunEnd::Drew);
    run.picture = std::move(outcome.picture);
    ASSERT_NE(run.host.picture.get(), nullptr);
}

void RunExample(ExampleRun& run, const char* example, const char* lText, bool nomera, PixelSize size)
{
    RunFolder(run, fs::path(ZORVANTA_SOURCE_DIR) / "examples" / example, lText, nomera, size);
}

// How a rendering's ink lies against the bitmap's black pixels.
struct InkCheck {
    int stray = 0;      // ink farther than one pixel from every black pixel of the bitmap
    int uncovered = 0;  // black pixels with no ink within one pixel
    std::string firstStray;
    std::string firstUncovered;
};

// Ink is a pixel at least half black; a black pixel is covered by any pixel a quarter black or more, since an
// edge between two pixels shares its line between them.
InkCheck CompareInk(const Bitmap& bitmap, const Decoded& rendered)
{
    InkCheck check;
    auto near = [](int x, int y, int w, int h, auto test) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && test(nx, ny)) return true;
            }
        return false;
    };
    const int w = bitmap.width(), h = bitmap.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::string at = std::to_string(x) + "," + std::to_string(y);
            if (rendered.grey(x, y) < 128 &&
                !near(x, y, w, h, [&](int nx, int ny) { return bitmap.pixel(nx, ny) == kBlack; })) {
                if (check.stray++ == 0) check.firstStray = at;
            }
            if (bitmap.pixel(x, y) == kBlack &&
                !near(x, y, w, h, [&](int nx, int ny) { return rendered.grey(nx, ny) < 192; })) {
                if (check.uncovered++ == 0) check.firstUncovered = at;
            }
        }
    }
    return check;
}

// A drawing is black and white: one bit a pixel, greyscale (colour type 0). Any other picture is 8-bit RGB (colour
// type 2). Either decodes to exactly the bitmap's pixels, whatever its width's remainder of eight.
TEST(PngFile, DecodesToTheBitmapsPixels)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {203, 150});
    Bitmap coloured(3, 2);  // every channel must land in its place
    coloured.setPixel(0, 0, 0x00FF0000);
    coloured.setPixel(1, 0, 0x0000FF00);
    coloured.setPixel(2, 1, 0x00123456);
    Bitmap almost(9, 3);  // black and white but for one pixel of grey, among the first eight of a row
    almost.setPixel(0, 0, kBlack);
    almost.setPixel(3, 1, 0x00FEFEFE);
    Bitmap almostAtTheEnd(9, 3);  // the same at a row's end
    almostAtTheEnd.setPixel(8, 2, 0x00000001);
    Bitmap edges(17, 2);  // black on both ends of a row that is no whole number of bytes
    edges.setPixel(0, 0, kBlack);
    edges.setPixel(16, 0, kBlack);
    edges.setPixel(7, 1, kBlack);
    edges.setPixel(8, 1, kBlack);
    struct Case {
        const char* what;
        const Bitmap* bitmap;
        int depth;
        int colourType;
    };
    const Case cases[] = {
        {"drawing", &run.bitmap(), 1, 0},
        {"colours", &coloured, 8, 2},
        {"one grey pixel", &almost, 8, 2},
        {"one nearly black pixel at a row's end", &almostAtTheEnd, 8, 2},
        {"row ends", &edges, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bitmap& bitmap = *c.bitmap;
        ASSERT_EQ(SavePng(bitmap, "picture.png"), std::nullopt);
        const std::string bytes = ReadBytes("picture.png");
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
        EXPECT_EQ(bytes.substr(12, 4), "IHDR");
        EXPECT_EQ(static_cast<int>(bytes[24]), c.depth);
        EXPECT_EQ(static_cast<int>(bytes[25]), c.colourType);
        const Decoded decoded = DecodePng("picture.png");
        ASSERT_EQ(decoded.width, bitmap.width());
        ASSERT_EQ(decoded.height, bitmap.height());
        EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), bitmap.pixels().begin(),
                               bitmap.pixels().end()));
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"Axyz.txt", "Cmd.txt", "Otvet.txt", "picture.png"}));
    }
}

// The SVG file's structure, through a real XML parser.
TEST(SvgFile, WellFormedWithFourLayersAndAnElementForEverything)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {512, 384});
    ASSERT_EQ(SaveSvg(run.picture, "house.svg"), std::nullopt);
    const std::string svg = ReadBytes("house.svg");

    int status = 0;
    RunTool(std::string(XMLLINT) + " --noout house.svg", status);
    EXPECT_EQ(status, 0) << "not well-formed";
    auto xpath = [&](const std::string& expression) {
        return RunTool(std::string(XMLLINT) + " --xpath '" + expression + "' house.svg", status);
    };
    const std::string layer = "//*[local-name()=\"g\" and @*[local-name()=\"groupmode\"]=\"layer\"]";
    EXPECT_EQ(xpath(layer + "/@*[local-name()=\"label\"]"),
              " inkscape:label=\"Points\"\n inkscape:label=\"Solid lines\"\n inkscape:label=\"Dotted lines\"\n"
              " inkscape:label=\"Numbers\"\n");
    auto count = [&](const std::string& label, const std::string& element) {
        return std::stoi(xpath("count(" + layer + "[@*[local-name()=\"label\"]=\"" + label + "\"]/*[local-name()=\"" +
                               element + "\"])"));
    };
    const auto solid = std::count_if(run.picture.lines.begin(), run.picture.lines.end(),
                                     [](const PictureLine& l) { return l.kind == LineKind::Solid; });
    EXPECT_EQ(count("Points", "rect"), 14);
    EXPECT_EQ(static_cast<std::size_t>(count("Points", "rect")), run.picture.dots.size());
    EXPECT_EQ(count("Solid lines", "line"), solid);
    EXPECT_EQ(static_cast<std::size_t>(count("Dotted lines", "line")), run.picture.lines.size() - solid);
    EXPECT_EQ(static_cast<std::size_t>(count("Numbers", "g")), run.picture.numbers.size());
    EXPECT_EQ(std::stoi(xpath("count(//*[local-name()=\"text\"])")), 14);
    // The white background comes first, under everything.
    EXPECT_EQ(xpath("name(/*[local-name()=\"svg\"]/*[2])"), "rect\n");

    // Every id once; every point and command findable by its number; nothing from outside the file.
    std::set<std::string> ids;
    const std::regex id("id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), id); it != std::sregex_iterator(); ++it)
        EXPECT_TRUE(ids.insert((*it)[1]).second) << (*it)[1];
    for (const PictureDot& dot : run.picture.dots) EXPECT_TRUE(ids.count("p" + std::to_string(dot.number)));
    for (const PictureLine& line : run.picture.lines) {
        const std::string c = "c" + std::to_string(line.command);
        EXPECT_TRUE(line.kind == LineKind::Solid ? ids.count(c) : ids.count(c + "a") && ids.count(c + "b")) << c;
    }
    EXPECT_EQ(svg.find("href"), std::string::npos);
    EXPECT_EQ(svg.find("url("), std::string::npos);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"", 0), 0u);
}

// The exact elements of a small picture: real positions, numbers, offsets of the cells, and a point drawn twice.
TEST(SvgFile, ElementsOfASmallPicture)
{
    Picture picture;
    picture.width = 64;
    picture.height = 48;
    picture.H = 47;
    picture.dots = {{1, 0, 8, 0, 39, true}, {2, 63, 8.25, 63, 38, true}, {2, 63, 8.25, 63, 38, true}};
    picture.lines = {{2, LineKind::Solid, 1, 2, 0, 8, 63, 8.25, 0, 39, 63, 38},
                     {3, LineKind::Dotted, 1, 2, 0, 8, 63, 8.25, 0, 39, 63, 38},
                     {3, LineKind::Dotted, 2, 2, 63, 8.25, 63, 8.25, 63, 38, 63, 38},
                     // From far left of the picture: cut 2 units before its edge, its dashes shifted by the cut.
                     {4, LineKind::Dotted, 9, 2, -1000.5, 8, 63, 8, -1000, 39, 63, 39}};
    picture.numbers = {{1, "1", 0, 8, 0, 8, 0, 47}, {2, "2", 63, 8.25, -22, 8, 41, 46},
                       {2, "2", 63, 8.25, -22, 8, 41, 46}};
    const std::string svg = EncodeSvg(picture);
    const char* expected[] = {
        "width=\"64\" height=\"48\" viewBox=\"0 0 64 48\"",
        "<rect id=\"background\" x=\"0\" y=\"0\" width=\"64\" height=\"48\" fill=\"#ffffff\"/>",
        "<rect id=\"p1\" data-point=\"1\" x=\"0\" y=\"39\" width=\"1\" height=\"1\"/>",
        "<rect id=\"p2\" data-point=\"2\" x=\"63\" y=\"38.75\" width=\"1\" height=\"1\"/>",
        "<rect id=\"p2-2\" data-point=\"2\" x=\"63\" y=\"38.75\" width=\"1\" height=\"1\"/>",
        "<line id=\"c2\" data-command=\"2\" data-from=\"1\" data-to=\"2\" x1=\"0.5\" y1=\"39.5\" x2=\"63.5\" "
        "y2=\"39.25\"/>",
        "<line id=\"c3a\" data-command=\"3\" data-from=\"1\" data-to=\"2\"",
        "<line id=\"c3b\" data-command=\"3\" data-from=\"2\" data-to=\"2\"",
        "<g id=\"n1\" data-point=\"1\"><rect x=\"0\" y=\"47\" width=\"6\" height=\"11\" fill=\"#ffffff\"/><text "
        "x=\"0\" y=\"56\" textLength=\"6\" lengthAdjust=\"spacingAndGlyphs\">1</text></g>",
        "<g id=\"n2\" data-point=\"2\"><rect x=\"41\" y=\"46.75\"",
        "<g id=\"n2-2\" data-point=\"2\">",
        "stroke-dasharray=\"3 3\"",
        "<line id=\"c4a\" data-command=\"4\" data-from=\"9\" data-to=\"2\" x1=\"-2\" y1=\"39.5\" x2=\"63.5\" "
        "y2=\"39.5\" stroke-dashoffset=\"998\"/>",
    };
    for (const char* part : expected) EXPECT_NE(svg.find(part), std::string::npos) << part;
    // The layers in drawing order.
    const auto points = svg.find("inkscape:label=\"Points\"");
    const auto solid = svg.find("inkscape:label=\"Solid lines\"");
    const auto dotted = svg.find("inkscape:label=\"Dotted lines\"");
    const auto numbers = svg.find("inkscape:label=\"Numbers\"");
    EXPECT_TRUE(points < solid && solid < dotted && dotted < numbers && numbers != std::string::npos);
    EXPECT_TRUE(svg.find("id=\"c3a\"") > dotted && svg.find("id=\"c2\"") < dotted);
}

// Rendered at 1:1, the vector files put their ink where the bitmap has its black pixels, and nowhere else.
TEST(VectorFiles, RenderedInkLiesOnTheBitmapsLines)
{
    struct Case { const char* example; const char* lText; PixelSize size; };
    const Case cases[] = {{"corridor", "40", {512, 384}}, {"corridor", "-15", {300, 170}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.example) + " L=" + c.lText);
        TempDir dir;
        ExampleRun run;
        RunExample(run, c.example, c.lText, false, c.size);
        ASSERT_EQ(SaveSvg(run.picture, "picture.svg"), std::nullopt);
        ASSERT_EQ(SavePdf(run.picture, "picture.pdf"), std::nullopt);
        int status = 0;
        RunTool(std::string(RSVG_CONVERT) + " -o svg.png picture.svg", status);
        ASSERT_EQ(status, 0);
        // 72 dots per inch: one point of the page is one pixel.
        RunTool(std::string(PDFTOPPM) + " -r 72 -png -singlefile picture.pdf pdf", status);
        ASSERT_EQ(status, 0);
        for (const char* rendering : {"svg.png", "pdf.png"}) {
            SCOPED_TRACE(rendering);
            const Decoded decoded = DecodePng(rendering);
            ASSERT_EQ(decoded.width, run.bitmap().width());
            ASSERT_EQ(decoded.height, run.bitmap().height());
            const InkCheck check = CompareInk(run.bitmap(), decoded);
            EXPECT_EQ(check.stray, 0) << "first at " << check.firstStray;
            EXPECT_EQ(check.uncovered, 0) << "first at " << check.firstUncovered;
        }
    }
}

// The fit leaves a point a rounding step past the right edge (P = 511.00000000000006, L = 0: points 4 and 6, the
// dotted line of command 6 between them) or past the top (Q = 383.00000000000006, L = 17: point 6). The bitmap
// and its PNG have the point in the last column (the top row) and its lines up to it; rendered, the vector files,
// which place it at its real position, have their ink there too.
TEST(PictureFiles, APointARoundingStepPastTheEdgeKeepsItsPixel)
{
    const fs::path fixture = fs::path(ZORVANTA_SOURCE_DIR) / "tests" / "picture_files" / "edge-point";
    struct Dot { std::int32_t number; std::int64_t X, Y; };
    struct Case {
        const char* lText;
        std::vector<Dot> edge;  // the points past the edge, with the pixel each takes
    };
    const Case cases[] = {{"0", {{4, 511, 204}, {6, 511, 48}}}, {"17", {{6, 109, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("L = ") + c.lText);
        TempDir dir;
        ExampleRun run;
        RunFolder(run, fixture, c.lText, false, {512, 384});
        const Bitmap& bitmap = run.bitmap();
        for (const Dot& edge : c.edge) {
            SCOPED_TRACE(edge.number);
            const auto dot = std::find_if(run.picture.dots.begin(), run.picture.dots.end(),
                                          [&](const PictureDot& d) { return d.number == edge.number; });
            ASSERT_NE(dot, run.picture.dots.end());
            EXPECT_TRUE(dot->P > 511.0 || dot->Q > 383.0) << dot->P << " " << dot->Q;
            EXPECT_EQ(dot->X, edge.X);
            EXPECT_EQ(dot->Y, edge.Y);
            EXPECT_TRUE(dot->drawn);
            EXPECT_EQ(bitmap.pixel(static_cast<int>(edge.X), static_cast<int>(edge.Y)), kBlack);
            // Every line that ends at the point ends on its pixel.
            for (const PictureLine& line : run.picture.lines) {
                if (line.to != edge.number) continue;
                EXPECT_EQ(line.toX, edge.X);
                EXPECT_EQ(line.toY, edge.Y);
            }
        }

        ASSERT_EQ(SavePng(bitmap, "picture.png"), std::nullopt);
        const Decoded png = DecodePng("picture.png");
        ASSERT_EQ(png.width, 512);
        ASSERT_EQ(png.height, 384);
        EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), bitmap.pixels().begin(),
                               bitmap.pixels().end()));
        for (const Dot& edge : c.edge)
            EXPECT_EQ(png.at(static_cast<int>(edge.X), static_cast<int>(edge.Y)), kBlack) << edge.number;
        if (std::string(c.lText) == "0") {
            // The dotted line from point 4 up column 511 to point 6: three black, three white, from row 204 (away
            // from the end, where the line from point 5 comes near).
            std::string column, expected;
            for (int y = 204, i = 0; y >= 60; --y, ++i) {
                column += png.at(511, y) == kBlack ? '#' : '.';
                expected += i % 6 < 3 ? '#' : '.';
            }
            EXPECT_EQ(column, expected);
        }

        ASSERT_EQ(SaveSvg(run.picture, "picture.svg"), std::nullopt);
        ASSERT_EQ(SavePdf(run.picture, "picture.pdf"), std::nullopt);
        int status = 0;
        RunTool(std::string(RSVG_CONVERT) + " -o svg.png picture.svg", status);
        ASSERT_EQ(status, 0);
        RunTool(std::string(PDFTOPPM) + " -r 72 -png -singlefile picture.pdf pdf", status);
        ASSERT_EQ(status, 0);
        for (const char* rendering : {"svg.png", "pdf.png"}) {
            SCOPED_TRACE(rendering);
            const Decoded decoded = DecodePng(rendering);
            ASSERT_EQ(decoded.width, 512);
            ASSERT_EQ(decoded.height, 384);
            // The real position lies within a pixel of the ceilings.
            for (const Dot& edge : c.edge) {
                int darkest = 255;
                for (int y = static_cast<int>(edge.Y) - 1; y <= edge.Y + 1; ++y)
                    for (int x = static_cast<int>(edge.X) - 1; x <= edge.X + 1; ++x)
                        if (x >= 0 && y >= 0 && x < 512 && y < 384) darkest = std::min(darkest, decoded.grey(x, y));
                EXPECT_LT(darkest, 128) << edge.number;
            }
        }
    }
}

TEST(PdfFile, OnePageOfThePicturesSizeWithEveryNumberAsText)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {512, 384});
    ASSERT_EQ(SavePdf(run.picture, "house.pdf"), std::nullopt);
    EXPECT_EQ(ReadBytes("house.pdf").rfind("%PDF-", 0), 0u);
    int status = 0;
    const std::string info = RunTool(std::string(PDFINFO) + " house.pdf", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPages: +1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("\nPage size: +512 x 384 pts\n"))) << info;

    std::string text = RunTool(std::string(PDFTOTEXT) + " house.pdf -", status);
    EXPECT_EQ(status, 0);
    std::multiset<std::string> words;
    const std::regex word("[0-9]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        words.insert(it->str());
    std::multiset<std::string> numbers;
    for (const PictureNumber& number : run.picture.numbers) numbers.insert(number.text);
    EXPECT_EQ(numbers.size(), 14u);
    EXPECT_EQ(words, numbers);
}

// A run's PDF is the same file every time: no date of writing, unless SOURCE_DATE_EPOCH gives one.
TEST(PdfFile, TheSameFileEveryTimeDatedOnlyBySourceDateEpoch)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {512, 384});
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(SavePdf(run.picture, "a.pdf"), std::nullopt);
    const std::string undated = ReadBytes("a.pdf");
    EXPECT_EQ(undated.find("/CreationDate"), std::string::npos);
    int status = 0;
    std::string info = RunTool(std::string(PDFINFO) + " a.pdf", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(info.find("CreationDate:"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator: "), std::string::npos) << info;

    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    ASSERT_EQ(SavePdf(run.picture, "b.pdf"), std::nullopt);
    ::unsetenv("SOURCE_DATE_EPOCH");
    info = RunTool(std::string(PDFINFO) + " b.pdf", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::regex_search(info, std::regex("\nCreationDate: +Tue Nov 14 22:13:20 2023 UTC\n"))) << info;
    ASSERT_EQ(SavePdf(run.picture, "c.pdf"), std::nullopt);
    EXPECT_EQ(ReadBytes("c.pdf"), undated);
}

// A folder where the file should go: each kind says so, names the whole path, and leaves no file behind.
// Every kind of the table of picture files is saved by its name's extension, in any case, as that kind: each file
// begins as its kind's files do and is the very file its own writer makes; a name with another extension names
// none, and the texts that list the kinds list the table's.
TEST(PictureFiles, EveryKindOfTheTableSavesByItsExtension)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {320, 240});
    const std::vector<std::pair<PictureFileKind, std::string>> starts = {
        {PictureFileKind::Png, "\x89PNG\r\n"}, {PictureFileKind::Svg, "<?xml"}, {PictureFileKind::Pdf, "%PDF-"},
        {PictureFileKind::Bmp, "BM"}};
    ASSERT_EQ(starts.size(), kPictureKinds.size());
    for (const auto& [kind, start] : starts) {
        const PictureKindRow& row = RowOf(kind);
        SCOPED_TRACE(row.name);
        std::string upper = row.extension;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(KindOfFileName("picture" + upper), kind);
        EXPECT_EQ(NameWithKind("picture", kind), std::string("picture") + row.extension);
        const std::string name = std::string("picture") + row.extension;
        ASSERT_EQ(SavePictureFile(kind, run.bitmap(), run.picture, name), std::nullopt);
        const std::string bytes = dir.read(name);
        EXPECT_EQ(bytes.substr(0, start.size()), start);
        if (row.needs == PictureNeeds::Nothing) {
            // A kind made of the picture's data needs no bitmap.
            const Bitmap* bitmap = row.pixels ? &run.bitmap() : nullptr;
            ASSERT_EQ(SaveCorePictureFile(kind, bitmap, run.picture, "core" + upper), std::nullopt);
            EXPECT_EQ(dir.read("core" + upper), bytes);
        }
    }
    EXPECT_EQ(KindOfFileName("picture.jpg"), std::nullopt);
    EXPECT_EQ(KindOfFileName("picture.png/x"), std::nullopt);
    EXPECT_EQ(PictureKindsText(), "PNG (.png), SVG (.svg), PDF (.pdf) or BMP (.bmp)");
    EXPECT_EQ(PictureExtensionsText(PictureFileKind::Bmp), ".bmp, .png, .svg or .pdf");
}

TEST(PictureFiles, FailedSaveLeavesNoFile)
{
    TempDir dir;
    ExampleRun run;
    RunExample(run, "house", "0", true, {64, 48});
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(const std::string&)> save;
    };
    const Case cases[] = {
        {"picture.png", [&](const std::string& path) { return SavePng(run.bitmap(), path); }},
        {"picture.svg", [&](const std::string& path) { return SaveSvg(run.picture, path); }},
        {"picture.pdf", [&](const std::string& path) { return SavePdf(run.picture, path); }},
        {"picture.bmp", [&](const std::string& path) { return SaveBmp(run.bitmap(), path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directory(c.name);
        const auto before = Entries(dir.path());
        EXPECT_EQ(c.save(c.name), "Cannot create file \"" + (dir.path() / c.name).string() + "\". Is a directory");
        EXPECT_EQ(Entries(dir.path()), before);
        EXPECT_TRUE(Entries(dir.path() / c.name).empty());
    }
    // A write the system refuses mid-way: the writer stops, and the old file stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on a full disk");
        fs::remove(c.name);
        TempDir full;
        full.write("picture.png", "old");
        FileCalls calls = FileCalls::System();
        calls.writev = [](int, const iovec*, int) -> ssize_t {
            errno = ENOSPC;
            return -1;
        };
        const std::string path = (full.path() / "picture.png").string();
        const auto error = std::string(c.name) == "picture.png"   ? SavePng(run.bitmap(), path, calls)
                           : std::string(c.name) == "picture.svg" ? SaveSvg(run.picture, path, calls)
                           : std::string(c.name) == "picture.pdf" ? SavePdf(run.picture, path, calls)
                                                                  : SaveBmp(run.bitmap(), path, calls);
        EXPECT_EQ(error, "Cannot write file \"" + path + "\". No space left on device");
        EXPECT_EQ(full.read("picture.png"), "old");
        EXPECT_EQ(Entries(full.path()), std::set<std::string>{"picture.png"});
    }
}

}  // namespace
}  // namespace zorvanta

namespace zorvanta {
namespace {

// The file calls of a save that fail at one place: the writes once `budget` bytes have gone (a short write up to
// it, then "No space left on device", as a full disk does), or the flush, the close or the rename.
struct FailingCalls {
    enum class At { Write, Flush, Close, Rename, Nowhere };
    At at = At::Nowhere;
    std::size_t budget = 0;
    std::size_t written = 0;  // bytes the file took

    FileCalls calls()
    {
        FileCalls calls = FileCalls::System();
        const FileCalls system = FileCalls::System();
        calls.writev = [this, system](int fd, const iovec* parts, int count) -> ssize_t {
            std::vector<iovec> some(parts, parts + count);
            if (at == At::Write) {
                std::size_t room = budget - written;
                if (room == 0) {
                    errno = ENOSPC;
                    return -1;
                }
                for (iovec& part : some) {
                    part.iov_len = std::min(part.iov_len, room);
                    room -= part.iov_len;
                }
            }
            // A save that is to fail only counts its bytes: the disk is not needed for it, and thousands of them
            // stay quick.
            ssize_t n = 0;
            if (at == At::Nowhere) {
                n = system.writev(fd, some.data(), count);
            } else {
                for (const iovec& part : some) n += static_cast<ssize_t>(part.iov_len);
            }
            if (n > 0) written += static_cast<std::size_t>(n);
            return n;
        };
        // Nothing here needs the disk itself: a flush that succeeds only says so, which keeps the thousands of
        // saves quick.
        calls.fsync = [this](int) {
            if (at != At::Flush) return 0;
            errno = EIO;
            return -1;
        };
        calls.close = [this, system](int fd) {
            const int closed = system.close(fd);
            if (at != At::Close) return closed;
            errno = EIO;
            return -1;
        };
        calls.rename = [this, system](const char* from, const char* to) {
            if (at != At::Rename) return system.rename(from, to);
            errno = EACCES;
            return -1;
        };
        return calls;
    }
};

// Every writer, failed at every byte of its file and at each of the calls after the writes: the save never says
// it succeeded, the old file stays byte for byte, and no temporary file is left.
TEST(PictureFiles, SaveFailedAnywhereLeavesTheOldFileWhole)
{
    // A small drawing with every kind of thing in it (points, both kinds of line, numbers), so that its files are
    // small enough to fail at every byte.
    ExampleRun run;
    {
        TempDir example;
        example.write("Axyz.txt", "P\n1 0 20 0\n2 20 20 0\n3 10 20 10\n4 5 20 30\n0\n");
        example.write("Cmd.txt", "C\n1 1\n1 2 1\n2 3 1 2\n0\n");
        run.host.nomera = true;
        run.host.controlSize = run.host.screenSize = {24, 18};
        RunOutcome outcome = testing::RunOnHost(run.host);
        ASSERT_EQ(outcome.end, RunEnd::Drew);
        run.picture = std::move(outcome.picture);
    }
    struct Case {
        const char* name;
        std::function<std::optional<std::string>(const std::string&, const FileCalls&)> save;
    };
    const Case cases[] = {
        {"picture.bmp", [&](const std::string& path, const FileCalls& c) { return SaveBmp(run.bitmap(), path, c); }},
        {"picture.png", [&](const std::string& path, const FileCalls& c) { return SavePng(run.bitmap(), path, c); }},
        {"picture.svg", [&](const std::string& path, const FileCalls& c) { return SaveSvg(run.picture, path, c); }},
        {"picture.pdf", [&](const std::string& path, const FileCalls& c) { return SavePdf(run.picture, path, c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string old = "the old picture, kept";
        FailingCalls clean;
        ASSERT_EQ(c.save(c.name, clean.calls()), std::nullopt);
        const std::size_t size = clean.written;
        ASSERT_EQ(dir.read(c.name).size(), size);
        const std::string full = (dir.path() / c.name).string();
        int told = 0;
        dir.write(c.name, old);  // and checked after every failure
        for (std::size_t position = 0; position < size + 3; ++position) {
            FailingCalls failing;
            failing.at = position < size ? FailingCalls::At::Write
                                         : static_cast<FailingCalls::At>(position - size + 1);
            failing.budget = position;
            const auto error = c.save(c.name, failing.calls());
            ASSERT_TRUE(error.has_value()) << "said success failing at " << position << " of " << size;
            const std::string reason = position < size                           ? "No space left on device"
                                       : failing.at == FailingCalls::At::Rename ? "Permission denied"
                                                                                : "Input/output error";
            const std::string verb =
                failing.at == FailingCalls::At::Rename ? "Cannot create file \"" : "Cannot write file \"";
            if (*error == verb + full + "\". " + reason) ++told;
            ASSERT_EQ(dir.read(c.name), old) << position;
            ASSERT_EQ(Entries(dir.path()), std::set<std::string>{c.name}) << position;
        }
        // Every failure names the file and the system's reason (a writer's own reason never hides it).
        EXPECT_EQ(told, static_cast<int>(size) + 3);

    }
}

// A picture of thousands of points, lines and numbers at made-up real positions: an SVG file of more than a
// megabyte.
Picture LargePicture()
{
    Picture picture;
    picture.width = 1920;
    picture.height = 1080;
    picture.H = 1079;
    for (std::int32_t k = 1; k <= 3000; ++k) {
        const double P = 1919.0 * ((k * 7919) % 3001) / 3001.0;
        const double Q = 1079.0 * ((k * 104729) % 2999) / 2999.0;
        const auto X = static_cast<std::int64_t>(std::ceil(P));
        const auto Y = 1079 - static_cast<std::int64_t>(std::ceil(Q));
        picture.dots.push_back(PictureDot{k, P, Q, X, Y, true});
        const PictureDot& from = picture.dots[static_cast<std::size_t>(k - 1) / 2];
        picture.lines.push_back(PictureLine{k, k % 3 == 0 ? LineKind::Dotted : LineKind::Solid, from.number, k,
                                            from.P, from.Q, P, Q, from.X, from.Y, X, Y});
        picture.numbers.push_back(PictureNumber{k, std::to_string(k), P, Q, 0, 8, X, Y + 8});
    }
    return picture;
}

// The SVG file goes out in pieces as it is made: the file is the encoded text byte for byte, and a write that
// fails in a later piece fails the save whole.
TEST(SvgFile, LargeFileIsTheEncodedTextAndFailsWhole)
{
    TempDir dir;
    const Picture picture = LargePicture();
    const std::string text = EncodeSvg(picture);
    ASSERT_GT(text.size(), 1000000u);
    FailingCalls counted;
    ASSERT_EQ(SaveSvg(picture, "large.svg", counted.calls()), std::nullopt);
    EXPECT_TRUE(dir.read("large.svg") == text);
    EXPECT_EQ(counted.written, text.size());

    const std::string full = (dir.path() / "large.svg").string();
    dir.write("large.svg", "old");
    for (const std::size_t position : {std::size_t{0}, std::size_t{70000}, text.size() / 2, text.size() - 1}) {
        SCOPED_TRACE(position);
        FailingCalls failing;
        failing.at = FailingCalls::At::Write;
        failing.budget = position;
        EXPECT_EQ(SaveSvg(picture, "large.svg", failing.calls()),
                  "Cannot write file \"" + full + "\". No space left on device");
        EXPECT_EQ(dir.read("large.svg"), "old");
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"large.svg"});
    }
}

}  // namespace
}  // namespace zorvanta
