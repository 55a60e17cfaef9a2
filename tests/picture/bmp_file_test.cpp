// The picture file "OtvetBMP.bmp": its bytes, and how it replaces an old file or fails without harm.
#include "picture/bmp_file.h"

#include <sys/stat.h>
#include <sys/uio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "tests/support/small_picture.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

// Checks the bytes EncodeBmp produces and how SaveBmp puts them on disk. The encoding tests read
// header fields back as little-endian numbers and compare a small picture with a ready byte table.
// The saving tests pass relative names, so they rely on TempDir being the current directory while
// it lives. After a save they compare the content and list the folder, which exposes a temporary
// file left behind. Failures are produced by replacing entries in a copy of the BmpFileCalls
// table, and then the old content and the full error text are checked.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened before its shift: 0x80 or more moved up 24 bits does not fit a
    // signed int, while the three lower bytes promoted to int do.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

Bitmap SmallPicture()
{
    // The size must agree with kSmallPictureFile: 3 by 2 pixels of 4 bytes after 54 bytes of
    // headers make 78 bytes.
    Bitmap bitmap(3, 2);
    testing::PaintSmallPicture(bitmap);
    return bitmap;
}

using testing::kSmallPictureFile;

// Copies by iterator range, so zero bytes, which a BMP is full of, do not end the string early.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::set<std::string> Entries(const std::filesystem::path& folder)
{
    // Directory iteration has no fixed order; a set makes the comparison independent of it.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(EncodeBmp, SmallPictureByteByByte)
{
    EXPECT_EQ(EncodeBmp(SmallPicture()), kSmallPictureFile);
}

TEST(EncodeBmp, HeadersAndPixelPlaceForSizes)
{
    struct Case { int width; int height; };
    // 0x0 leaves headers alone, and 513 and 384 need a second byte in their fields: 513 is stored
    // as 01 02 00 00.
    const Case cases[] = {{0, 0}, {1, 1}, {5, 3}, {513, 7}, {1, 384}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Bitmap bitmap(c.width, c.height);
        // Three different colour bytes show a swapped channel, and the corner shows a flipped row
        // or column. An empty bitmap has no pixel to set.
        if (c.width > 0) bitmap.setPixel(c.width - 1, 0, 0x00A1B2C3);  // top right
        const std::vector<std::uint8_t> file = EncodeBmp(bitmap);
        const std::uint32_t imageSize = static_cast<std::uint32_t>(c.width * c.height * 4);
        // Stops the test on a wrong size, because the reads below index the vector unchecked.
        ASSERT_EQ(file.size(), 54u + imageSize);
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Read32(file, 2), 54u + imageSize);
        EXPECT_EQ(Read16(file, 6), 0);
        EXPECT_EQ(Read16(file, 8), 0);
        EXPECT_EQ(Read32(file, 10), 54u);
        EXPECT_EQ(Read32(file, 14), 40u);
        EXPECT_EQ(Read32(file, 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(Read32(file, 22), static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(Read16(file, 26), 1);
        EXPECT_EQ(Read16(file, 28), 32);
        EXPECT_EQ(Read32(file, 30), 0u);
        EXPECT_EQ(Read32(file, 34), imageSize);
        for (std::size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(Read32(file, at), 0u) << "at " << at;
        // With height 0 the subtraction below would wrap around in size_t, and there is no pixel
        // to look at.
        if (c.width == 0) continue;
        // The top row is the last row of the file.
        const std::size_t at = 54 + ((static_cast<std::size_t>(c.height) - 1) * c.width + (c.width - 1)) * 4;
        // For 5x3 the pixel is the fifth of the third stored row: 54 + (2 * 5 + 4) * 4 = 110, the
        // last four bytes of 114.
        EXPECT_EQ(file[at], 0xC3);
        EXPECT_EQ(file[at + 1], 0xB2);
        EXPECT_EQ(file[at + 2], 0xA1);
        EXPECT_EQ(file[at + 3], 0);
        // Everything else is white.
        const auto white = std::count(file.begin() + 54, file.end(), std::uint8_t{0xFF});
        // Each untouched pixel adds three 0xFF bytes and a zero fourth one, and the marked pixel
        // adds none: 5x3 gives 14 * 3 = 42.
        EXPECT_EQ(white, static_cast<long>(c.width * c.height - 1) * 3);
    }
}

TEST(SaveBmp, WritesTheFileAndReplacesAnOldOne)
{
    TempDir dir;
    dir.write(kPictureFileName, std::string(500, 'x'));  // longer than the new file: no tail may remain

    ASSERT_EQ(SaveBmp(SmallPicture(), kPictureFileName), std::nullopt);
    EXPECT_EQ(dir.read(kPictureFileName), AsString(kSmallPictureFile));
    const std::string first = dir.read(kPictureFileName);
    // Saving over its own output must give the same bytes again.
    ASSERT_EQ(SaveBmp(SmallPicture(), kPictureFileName), std::nullopt);
    EXPECT_EQ(dir.read(kPictureFileName), first);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{kPictureFileName});

    // The mode of a plain create, not the private mode of the temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(kPictureFileName, &st), 0);
    // umask can be read only by setting it, hence the pair of calls above that puts it back at
    // once. With a mask of 022 the expected mode is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(SaveBmp, GoesOnAfterInterruptedAndShortWrites)
{
    // Each call takes only a few bytes, ending inside a part, at its end or inside the next one; one is
    // interrupted before it writes anything.
    TempDir dir;
    BmpFileCalls calls = BmpFileCalls::System();
    int call = 0;
    // Copied before the entry is replaced; a wrapper that called through calls.writev would call
    // itself.
    const auto system = calls.writev;
    calls.writev = [&](int fd, const iovec* parts, int count) -> ssize_t {
        // The count starts at 0, so it is the second call that fails, after part of the file is
        // already written.
        if (call++ == 1) {
            errno = EINTR;
            return -1;
        }
        std::vector<iovec> some(parts, parts + count);
        // The count has already been raised here, so the first call gets 23 bytes and the third 7.
        // If all remaining parts are offered each time, the 78 bytes go as 23, EINTR, 7, 23, 23
        // and 2, which is six calls.
        std::size_t room = call % 3 == 0 ? 7 : 23;
        for (iovec& part : some) {
            // Hands the room out part by part; once it is used up, the later parts get length 0.
            part.iov_len = std::min(part.iov_len, room);
            room -= part.iov_len;
        }
        return system(fd, some.data(), count);
    };
    ASSERT_EQ(SaveBmp(SmallPicture(), kPictureFileName, calls), std::nullopt);
    EXPECT_GT(call, 5);
    EXPECT_EQ(dir.read(kPictureFileName), AsString(kSmallPictureFile));
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{kPictureFileName});
}

// More rows than one system call takes parts: the file is still the whole picture, rows in order.
TEST(SaveBmp, WritesPicturesOfMoreRowsThanOneCallTakes)
{
    TempDir dir;
    Bitmap bitmap(3, 2500);
    // Multiplying by an odd constant gives every row its own value even in the low 24 bits a pixel
    // keeps, so a lost, repeated or swapped row changes the file.
    for (int y = 0; y < bitmap.height(); ++y) bitmap.setPixel(y % 3, y, static_cast<std::uint32_t>(y) * 2654435761u);
    ASSERT_EQ(SaveBmp(bitmap, kPictureFileName), std::nullopt);
    const std::vector<std::uint8_t> expected = EncodeBmp(bitmap);
    EXPECT_EQ(dir.read(kPictureFileName), std::string(expected.begin(), expected.end()));
}

// Every failure leaves what stood under the name as it was and no temporary file behind.
TEST(SaveBmp, FailuresLeaveTheOldFileWhole)
{
    enum class Old { File, Folder };
    struct Case {
        const char* what;
        Old old;
        std::function<void(BmpFileCalls&)> breakCalls;
        std::string message;  // after the quoted path
    };
    const auto system = BmpFileCalls::System();
    const Case cases[] = {
        {"name is a folder", Old::Folder, [](BmpFileCalls&) {}, "Cannot create file|Is a directory"},
        {"disk full mid-way", Old::File,
         [&](BmpFileCalls& c) {
             int call = 0;
             // The counter is captured by value because this lambda outlives the function that
             // sets it up. The real calls can be captured by reference, as they live until the
             // test ends.
             c.writev = [&system, call](int fd, const iovec* parts, int) mutable -> ssize_t {
                 // The first call really writes up to 10 bytes, so the failure meets a file that
                 // is already begun.
                 const iovec some{parts[0].iov_base, std::min<std::size_t>(parts[0].iov_len, 10)};
                 if (call++ == 0) return system.writev(fd, &some, 1);
                 errno = ENOSPC;
                 return -1;
             };
         },
         "Cannot write file|No space left on device"},
        {"write takes nothing", Old::File, [](BmpFileCalls& c) { c.writev = [](int, const iovec*, int) -> ssize_t { return 0; }; },
         "Cannot write file|No space left on device"},
        {"flush fails", Old::File, [](BmpFileCalls& c) { c.fsync = [](int) { errno = EIO; return -1; }; },
         "Cannot write file|Input/output error"},
        {"rename refused", Old::File,
         [](BmpFileCalls& c) { c.rename = [](const char*, const char*) { errno = EACCES; return -1; }; },
         "Cannot create file|Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.old == Old::Folder) {
            // The file inside shows that the folder was kept as it was and not replaced by an
            // empty one.
            std::filesystem::create_directory(dir.path() / kPictureFileName);
            dir.write(std::string(kPictureFileName) + "/inside", "kept");
        } else {
            dir.write(kPictureFileName, "old picture");
        }
        // A fresh copy for each case, so a broken call does not carry over to the next.
        BmpFileCalls calls = system;
        c.breakCalls(calls);

        const auto error = SaveBmp(SmallPicture(), kPictureFileName, calls);

        const std::string full = (std::filesystem::current_path() / kPictureFileName).string();
        // The bar marks where the quoted path goes, which is known only at run time: "Cannot write
        // file|Input/output error" becomes the verb, the path, then the reason.
        const std::string verb = c.message.substr(0, c.message.find('|'));
        const std::string reason = c.message.substr(c.message.find('|') + 1);
        // An empty optional is unequal to any string, so a save that wrongly succeeds fails here
        // too.
        EXPECT_EQ(error, verb + " \"" + full + "\". " + reason);
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{kPictureFileName});
        if (c.old == Old::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(dir.path() / kPictureFileName));
            EXPECT_EQ(dir.read(std::string(kPictureFileName) + "/inside"), "kept");
        } else {
            EXPECT_EQ(dir.read(kPictureFileName), "old picture");
        }
    }
}

TEST(SaveBmp, MissingFolderNamesTheFullPath)
{
    TempDir dir;
    const auto error = SaveBmp(SmallPicture(), "missing/OtvetBMP.bmp");
    EXPECT_EQ(error, "Cannot create file \"" + (std::filesystem::current_path() / "missing/OtvetBMP.bmp").string() +
                         "\". No such file or directory");
    // The save must neither create the missing folder nor leave a temporary file elsewhere.
    EXPECT_TRUE(Entries(dir.path()).empty());
}

}  // namespace
}  // namespace zorvanta

namespace zorvanta {
namespace {

TEST(BmpFile, FourthByteOfEveryPixelIsZero)
{
    // A colour with its top byte set is held without it, so the saved file has blue, green, red, 0.
    TempDir dir;
    Bitmap bitmap(1, 1);
    bitmap.setPixel(0, 0, 0xFF123456);
    EXPECT_EQ(bitmap.pixel(0, 0), 0x00123456u);
    ASSERT_EQ(SaveBmp(bitmap, "OtvetBMP.bmp"), std::nullopt);
    // The length 4 is given because the literal holds a zero byte, at which a plain conversion
    // would stop.
    EXPECT_EQ(dir.read("OtvetBMP.bmp").substr(54), std::string("\x56\x34\x12\x00", 4));
}

}  // namespace
}  // namespace zorvanta
