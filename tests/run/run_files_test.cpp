// The run's own files, found by what they are rather than by how they are named.
#include "run/run_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "input/input_source.h"
#include "picture/file_identity.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(RunFiles, FoundThroughAnyName)
{
    TempDir dir;
    dir.write("Axyz.txt", "points");
    dir.write("Otvet.txt", "report");
    fs::create_directory("sub");
    fs::create_symlink("../Axyz.txt", "sub/points.svg");
    fs::create_symlink("Cmd.txt", "script.pdf");  // a link to a file the run reads, not there yet
    fs::create_hard_link("Otvet.txt", "sub/hard.png");
    const std::string here = fs::current_path().string();
    struct Case {
        std::string path;
        bool withPictureFile;
        std::optional<std::string> own;
    };
    const Case cases[] = {
        {"Axyz.txt", false, "Axyz.txt"},
        {here + "/sub/../Axyz.txt", false, "Axyz.txt"},
        {"sub/points.svg", false, "Axyz.txt"},
        {"script.pdf", false, "Cmd.txt"},
        {"./Cmd.txt", false, "Cmd.txt"},
        {"sub/hard.png", false, "Otvet.txt"},
        {"OtvetBMP.bmp", false, std::nullopt},
        {"OtvetBMP.bmp", true, "OtvetBMP.bmp"},
        {"sub/Axyz.txt", false, std::nullopt},
        {"missing/Axyz.txt", false, std::nullopt},
        {"picture.png", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RunFileOf(c.path, c.withPictureFile), c.own);
    }
    EXPECT_EQ(RefusedPictureFile("sub/points.svg"),
              "Cannot create file \"" + here + "/sub/points.svg\". It is the run's own file Axyz.txt");
    EXPECT_EQ(RefusedPictureFile("OtvetBMP.bmp"), std::nullopt);
}

// A run on a held folder has the folder's files as its own, not those of the current directory; files in memory
// are no files.
TEST(RunFiles, OfAHeldFolder)
{
    TempDir dir;
    fs::create_directory("work");
    dir.write("work/Cmd.txt", "commands");
    dir.write("Cmd.txt", "commands here");
    fs::create_symlink("work/Cmd.txt", "script.svg");
    int error = 0;
    const std::optional<FolderInput> work = FolderInput::Hold("work", error);
    ASSERT_TRUE(work);
    EXPECT_EQ(RunFileOf("work/Axyz.txt", false, *work), "Axyz.txt");
    EXPECT_EQ(RunFileOf("script.svg", false, *work), "Cmd.txt");
    EXPECT_EQ(RunFileOf("work/OtvetBMP.bmp", true, *work), "OtvetBMP.bmp");
    EXPECT_EQ(RunFileOf("work/OtvetBMP.bmp", false, *work), std::nullopt);
    EXPECT_EQ(RunFileOf("Cmd.txt", false, *work), std::nullopt);
    EXPECT_EQ(RunFileOf("Cmd.txt", false, FolderInput()), "Cmd.txt");
    EXPECT_EQ(RunFileOf("Cmd.txt", false, BytesInput(std::nullopt, std::nullopt)), std::nullopt);
    // A picture is refused over the held folder's files, and only over those.
    const std::string here = fs::current_path().string();
    EXPECT_EQ(RefusedPictureFile("script.svg", *work),
              "Cannot create file \"" + here + "/script.svg\". It is the run's own file Cmd.txt");
    EXPECT_EQ(RefusedPictureFile("Cmd.txt", *work), std::nullopt);
    EXPECT_EQ(RefusedPictureFile("work/OtvetBMP.bmp", *work), std::nullopt);
}

TEST(FileIdentity, LinksInALoopAreNoFile)
{
    TempDir dir;
    fs::create_symlink("b", "a");
    fs::create_symlink("a", "b");
    int error = 0;
    EXPECT_EQ(FollowLinks("a", error), "");
    EXPECT_EQ(error, ELOOP);
    EXPECT_FALSE(SameFile("a", "b"));
    EXPECT_TRUE(SameFile("x/y", "x/../x/y"));  // neither can be found: compared as paths
}

}  // namespace
}  // namespace zorvanta
