// The input of a run: the one way every reader opens an input file (only a regular file, never waiting), a folder
// held open, and files given as bytes in memory, which read exactly as the same files on disk.
#include "input/input_source.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "input/input_text.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Makes a socket file under `name` in the current directory.
void MakeSocket(const char* name)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Whatever a name stands for that is not a regular file, it is not read (a pipe with no writer would hold the
// reader for ever, /dev/zero would never end) and reads as a missing file, with its kind told.
TEST(OpenInputFile, OnlyARegularFileIsOpened)
{
    TempDir dir;
    dir.write("regular", "1 2\n");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    fs::create_symlink("/dev/zero", "zero");
    fs::create_symlink("/dev/null", "null");
    fs::create_directory("folder");
    fs::create_symlink("regular", "link");
    MakeSocket("socket");
    struct Case {
        const char* name;
        bool open;
        int error;
        mode_t kind;  // S_IFMT bits
    };
    const Case cases[] = {
        {"regular", true, 0, 0},        {"link", true, 0, 0},
        {"missing", false, ENOENT, 0},  {"pipe", false, 0, S_IFIFO},
        {"zero", false, 0, S_IFCHR},    {"null", false, 0, S_IFCHR},
        {"folder", false, 0, S_IFDIR},  {"socket", false, 0, S_IFSOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputFile file = OpenInputFile(AT_FDCWD, c.name);
        EXPECT_EQ(file.IsOpen(), c.open);
        EXPECT_EQ(file.error(), c.error);
        EXPECT_EQ(file.kind() & S_IFMT, c.kind);
        if (c.open) {
            EXPECT_EQ(::fcntl(file.descriptor(), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
            continue;
        }
        // The reader reads it as it reads a missing file.
        InputText in;
        in.Open(c.name);
        EXPECT_FALSE(in.IsOpen());
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(in.ReadInteger(), 0);
        EXPECT_EQ(in.ReadRestOfLine(80), "");
        // So does the whole read.
        const InputFileBytes whole = ReadWhole(FolderInput(), c.name);
        EXPECT_FALSE(whole.found);
        EXPECT_EQ(whole.bytes, "");
        EXPECT_EQ(whole.kind & S_IFMT, c.kind);
    }
}

// A folder held open is read from and named as it was when it was opened, whatever is done to its name later: the
// files are opened relative to the folder itself.
TEST(FolderInput, HeldFolderOutlivesItsName)
{
    TempDir dir;
    fs::create_directories("real/sub");
    fs::create_directory_symlink("real/sub", "via");
    std::ofstream("real/sub/Axyz.txt") << "first";
    int error = 0;
    std::optional<FolderInput> folder = FolderInput::Hold("via", error);
    ASSERT_TRUE(folder) << std::strerror(error);
    EXPECT_EQ(folder->Path(), (fs::canonical(dir.path()) / "real" / "sub").string());
    EXPECT_GE(folder->Folder(), 0);

    // The folder made again under its old name is another folder.
    fs::rename("real", "old");
    fs::create_directories("real/sub");
    std::ofstream("real/sub/Axyz.txt") << "second";
    EXPECT_EQ(ReadWhole(*folder, "Axyz.txt").bytes, "first");
    EXPECT_EQ(ReadWhole(FolderInput(), "via/Axyz.txt").bytes, "second");

    // A moved holder keeps the folder; the one moved from holds nothing.
    FolderInput moved = std::move(*folder);
    EXPECT_EQ(ReadWhole(moved, "Axyz.txt").bytes, "first");

    EXPECT_FALSE(FolderInput::Hold("missing", error));
    EXPECT_EQ(error, ENOENT);
    std::ofstream("plain") << "x";
    EXPECT_FALSE(FolderInput::Hold("plain", error));
    EXPECT_EQ(error, ENOTDIR);
}

TEST(FolderInput, TheDefaultIsTheCurrentDirectoryAtEachOpening)
{
    TempDir dir;
    fs::create_directory("a");
    std::ofstream("a/Cmd.txt") << "in a";
    const FolderInput current;
    EXPECT_EQ(current.Folder(), AT_FDCWD);
    EXPECT_FALSE(ReadWhole(current, "Cmd.txt").found);
    fs::current_path("a");
    EXPECT_EQ(ReadWhole(current, "Cmd.txt").bytes, "in a");
    EXPECT_EQ(current.Path(), fs::current_path().string());
}

TEST(BytesInput, GivesItsTwoFilesByName)
{
    const BytesInput input(std::string("points"), std::nullopt);
    EXPECT_EQ(input.Folder(), kNoFolder);
    EXPECT_EQ(input.Path(), "");
    const InputFileBytes points = ReadWhole(input, "Axyz.txt");
    EXPECT_TRUE(points.found);
    EXPECT_EQ(points.bytes, "points");
    const InputFileBytes commands = ReadWhole(input, "Cmd.txt");
    EXPECT_FALSE(commands.found);
    EXPECT_EQ(commands.error, ENOENT);
    EXPECT_FALSE(ReadWhole(input, "Otvet.txt").found);
}

// Everything the reader takes from a file, in order: the same calls on a file on disk and on its bytes in memory
// must give the same results, also where tokens and lines cross the disk reader's buffer.
std::vector<std::string> ReadAll(InputText& in)
{
    std::vector<std::string> taken;
    for (int n = 0; !in.AtEnd() && n < 200000; ++n) {
        switch (n % 4) {
        case 0: taken.push_back("i" + std::to_string(in.ReadInteger())); break;
        case 1: {
            const double value = in.ReadReal();
            char text[40];
            std::snprintf(text, sizeof text, "r%a", value);
            taken.push_back(text);
            break;
        }
        case 2: taken.push_back("l" + in.ReadRestOfLine(kRestOfLineLimit)); break;
        default: in.SkipToNextLine(); taken.push_back("skip");
        }
    }
    taken.push_back(in.AtEnd() ? "end" : "more");
    return taken;
}

TEST(BytesInput, ReadsAsTheSameFileOnDisk)
{
    std::string large;
    for (int i = 1; large.size() < 3 * kInputBufferSize; ++i)
        large += std::to_string(i) + " " + std::to_string(i * 0.37) + "e1 -" + std::to_string(i % 17) + " label " +
                 std::string(static_cast<std::size_t>(i % 90), 'x') + (i % 5 ? "\r\n" : "\r");
    const std::string texts[] = {
        "",
        "Title\n1 2.5 -3 4 label\n0\n",
        "T\n12345678901234567890123456789012345678901234567890 1e999999 \x1a 5 6\n",
        "T\r\n1\t2 3\r4 5\x1a\n7 8\n",
        large,
        large + "\x1a tail",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        TempDir dir;
        dir.write("Axyz.txt", text);
        InputText onDisk;
        onDisk.Open("Axyz.txt");
        const BytesInput input(text, std::nullopt);
        InputText inMemory;
        inMemory.Open(input, "Axyz.txt");
        ASSERT_TRUE(inMemory.IsOpen());
        try {
            const std::vector<std::string> fromDisk = ReadAll(onDisk);
            EXPECT_EQ(ReadAll(inMemory), fromDisk);
        } catch (const std::exception& fault) {
            // A value beyond a double ends the run the same way from either.
            EXPECT_THROW(ReadAll(inMemory), std::exception) << fault.what();
        }
    }
}

}  // namespace
}  // namespace zorvanta
