// Whole runs of the shipped examples compared byte for byte with their reviewed report and picture in
// tests/golden/. On a mismatch the actual files are written to the build tree beside the case's name;
// scripts/accept-golden regenerates the expected files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

TEST(Golden, ExamplesGiveTheirReviewedReportAndPicture)
{
    const fs::path golden = fs::path(ZORVANTA_SOURCE_DIR) / "tests" / "golden";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(golden)) {
        const fs::path folder = entry.path();
        SCOPED_TRACE(folder.filename().string());
        // case.txt: example name, L text, Nomera (1 or 0), WIDTHxHEIGHT.
        std::ifstream settings(folder / "case.txt");
        std::string example, lText, nomera, size;
        ASSERT_TRUE(std::getline(settings, example) && std::getline(settings, lText) &&
                    std::getline(settings, nomera) && std::getline(settings, size));
        ++cases;

        TempDir dir;
        const fs::path source = fs::path(ZORVANTA_SOURCE_DIR) / "examples" / example;
        fs::copy_file(source / "Axyz.txt", dir.path() / "Axyz.txt");
        fs::copy_file(source / "Cmd.txt", dir.path() / "Cmd.txt");
        RecordingHost host;
        host.lText = lText;
        host.nomera = nomera == "1";
        host.controlSize = {std::stoi(size.substr(0, size.find('x'))), std::stoi(size.substr(size.find('x') + 1))};
        // As in the batch runner, the screen is the size of the picture.
        host.screenSize = host.controlSize;
        ASSERT_EQ(testing::RunOnHost(host).end, RunEnd::Drew);
        EXPECT_TRUE(host.events.empty());
        ASSERT_NE(host.picture.get(), nullptr);
        ASSERT_EQ(SaveBmp(*host.picture.get(), kPictureFileName), std::nullopt);

        for (const char* name : {"Otvet.txt", "OtvetBMP.bmp"}) {
            const std::string actual = dir.read(name);
            if (actual == ReadBytes(folder / name)) continue;
            const fs::path out = fs::path(ZORVANTA_BINARY_DIR) / "golden-actual" / folder.filename();
            fs::create_directories(out);
            fs::copy_file(dir.path() / name, out / name, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << name << " differs; the actual file is in " << out;
        }
    }
    EXPECT_EQ(cases, 2);
}

}  // namespace
}  // namespace zorvanta
