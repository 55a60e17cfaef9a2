// The batch runner's picture file modules: a PNG file loads libpng and no cairo, a PDF file the module with cairo;
// each module is found where it is installed, and a PNG module that is there but broken is told, not passed over.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr const char* kPoints = "Points\n1 0 20 0\n2 20 20 0\n3 10 20 10\n0\n";
constexpr const char* kCommands = "Commands\n1 1\n1 2 1\n2 3 1 2\n0\n";

struct Outcome {
    int status = -1;
    std::string errors;
};

// The runner at `program` in the temporary folder, its standard error kept (the loader's own trace too, with
// `environment` such as LD_DEBUG=files).
Outcome RunBatch(const TempDir& dir, const std::string& program, const std::string& arguments,
            const std::string& environment = "")
{
    const std::string command = environment + " '" + program + "' " + arguments + " </dev/null >batch.out 2>batch.err";
    const int raw = std::system(command.c_str());
    return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("batch.err")};
}

// The shared objects the loader opened, as LD_DEBUG=files tells them.
bool Opened(const std::string& trace, const std::string& name)
{
    return trace.find("file=" + name) != std::string::npos ||
           trace.find("/" + name + " ") != std::string::npos;
}

TEST(PictureModules, PngLoadsLibpngAndNoCairo)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const Outcome png = RunBatch(dir, ZORVANTA_BATCH, "--png p.png", "LD_DEBUG=files");
    EXPECT_EQ(png.status, 0);
    EXPECT_EQ(dir.read("p.png").substr(1, 3), "PNG");
    EXPECT_NE(png.errors.find("zorvanta-png-file.so"), std::string::npos) << png.errors;
    EXPECT_TRUE(Opened(png.errors, "libpng16.so.16")) << png.errors;
    EXPECT_FALSE(Opened(png.errors, "libcairo.so.2")) << png.errors;
    EXPECT_EQ(png.errors.find("zorvanta-picture-files.so"), std::string::npos) << png.errors;

    // The SVG file loads no module at all; the PDF file the one with cairo.
    const Outcome svg = RunBatch(dir, ZORVANTA_BATCH, "--svg p.svg", "LD_DEBUG=files");
    EXPECT_EQ(svg.status, 0);
    EXPECT_EQ(svg.errors.find("zorvanta-png-file.so"), std::string::npos) << svg.errors;
    EXPECT_EQ(svg.errors.find("zorvanta-picture-files.so"), std::string::npos) << svg.errors;
    const Outcome pdf = RunBatch(dir, ZORVANTA_BATCH, "--pdf p.pdf", "LD_DEBUG=files");
    EXPECT_EQ(pdf.status, 0);
    EXPECT_TRUE(Opened(pdf.errors, "libcairo.so.2")) << pdf.errors;
    EXPECT_EQ(dir.read("p.pdf").substr(0, 5), "%PDF-");
}

// Installed with the PNG module alone, the runner writes a PNG file, and a PDF file fails naming the module it
// needs; with the module of every writer alone, that one writes both.
TEST(PictureModules, EachModuleFoundWhereItIsInstalled)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const fs::path png = ZORVANTA_PNG_MODULE;
    const fs::path all = ZORVANTA_PICTURE_MODULE;
    for (const char* root : {"png-only", "all-only"}) {
        fs::create_directories(fs::path(root) / "bin");
        fs::create_directories(fs::path(root) / "lib/zorvanta");
        fs::copy_file(ZORVANTA_BATCH, fs::path(root) / "bin/zorvanta-batch");
    }
    fs::copy_file(png, fs::path("png-only/lib/zorvanta") / png.filename());
    fs::copy_file(all, fs::path("all-only/lib/zorvanta") / all.filename());

    const std::string here = fs::current_path().string();
    const Outcome pngOnly = RunBatch(dir, here + "/png-only/bin/zorvanta-batch", "--png a.png --pdf a.pdf");
    EXPECT_EQ(pngOnly.status, 1);
    EXPECT_EQ(pngOnly.errors, "Cannot write file \"" + here + "/a.pdf\". The PNG and PDF writer cannot be loaded: "
                              "zorvanta-picture-files.so is neither beside the program nor in " + here +
                              "/png-only/lib/zorvanta.\n");
    EXPECT_EQ(dir.read("a.png").substr(1, 3), "PNG");
    EXPECT_FALSE(dir.exists("a.pdf"));

    const Outcome allOnly = RunBatch(dir, here + "/all-only/bin/zorvanta-batch", "--png b.png --pdf b.pdf");
    EXPECT_EQ(allOnly.status, 0) << allOnly.errors;
    EXPECT_EQ(dir.read("b.png"), dir.read("a.png"));
    EXPECT_EQ(dir.read("b.pdf").substr(0, 5), "%PDF-");
}

// A PNG module cut short beside the program is told for the PNG file, although the module of every writer is
// there too; the PDF file is written all the same.
TEST(PictureModules, BrokenPngModuleIsTold)
{
    TempDir dir;
    dir.write("Axyz.txt", kPoints);
    dir.write("Cmd.txt", kCommands);
    const fs::path png = ZORVANTA_PNG_MODULE;
    fs::create_directory("bin");
    fs::copy_file(ZORVANTA_BATCH, "bin/zorvanta-batch");
    fs::copy_file(ZORVANTA_PICTURE_MODULE, fs::path("bin") / fs::path(ZORVANTA_PICTURE_MODULE).filename());
    fs::copy_file(png, fs::path("bin") / png.filename());
    fs::resize_file(fs::path("bin") / png.filename(), fs::file_size(png) / 2);

    const std::string here = fs::current_path().string();
    const Outcome outcome = RunBatch(dir, here + "/bin/zorvanta-batch", "--png p.png --pdf p.pdf");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors.rfind("Cannot write file \"" + here + "/p.png\". The PNG and PDF writer cannot be "
                                   "loaded: \"" + here + "/bin/zorvanta-png-file.so\" is cut short",
                                   0),
              0u)
        << outcome.errors;
    EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
    EXPECT_FALSE(dir.exists("p.png"));
    EXPECT_EQ(dir.read("p.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace zorvanta
