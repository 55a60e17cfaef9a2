// Replacing a file safely with what a producer writes: the bytes in place, or on failure the old file whole, no
// temporary file, and the reason told. The failures of the system calls are covered through the BMP file.
#include "picture/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

// Comparing whole sets makes the order of the directory listing irrelevant, and a leftover
// temporary file shows up as an extra name.
std::set<std::string> Entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(ReplaceFile, WritesWhatTheProducerWrites)
{
    TempDir dir;
    dir.write("picture.svg", "old");
    const auto error = ReplaceFile("picture.svg", [](FileSink& sink) {
        // The last result is what the producer returns, so a write of no bytes has to count as a
        // success, or the whole replacement would fail.
        return sink.Write("<svg", 4) && sink.Write("/>", 2) && sink.Write("", 0);
    });
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(dir.read("picture.svg"), "<svg/>");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"picture.svg"});
}

TEST(ReplaceFile, ProducerThatGivesUpLeavesTheOldFile)
{
    struct Case {
        const char* what;
        FileProducer produce;
        std::string reason;
    };
    const Case cases[] = {
        {"own reason",
         [](FileSink& sink) {
             // Some bytes go out before the producer gives up, so the old file must survive a
             // half-made replacement too.
             sink.Write("half", 4);
             sink.Fail("out of memory while encoding");
             // Returning false is what fails the save; the text given to Fail is the reason told,
             // and without one the general reason of the second case stands in.
             return false;
         },
         "out of memory while encoding"},
        {"no reason", [](FileSink&) { return false; }, "The file could not be made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("picture.png", "old");
        const auto error = ReplaceFile("picture.png", c.produce);
        // The name passed in is relative, but the message gives the full path.
        EXPECT_EQ(error, "Cannot write file \"" + (std::filesystem::current_path() / "picture.png").string() +
                             "\". " + c.reason);
        EXPECT_EQ(dir.read("picture.png"), "old");
        EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"picture.png"});
    }
}

TEST(ReplaceFile, ProducerThatThrowsLeavesNoTemporaryFile)
{
    TempDir dir;
    // The producer's exception must reach the caller with its type kept, not be turned into an
    // error text.
    EXPECT_THROW(ReplaceFile("picture.pdf",
                             [](FileSink& sink) -> bool {
                                 sink.Write("%PDF", 4);
                                 throw std::runtime_error("no memory");
                             }),
                 std::runtime_error);
    // No old file was there, so an empty folder shows that neither the target nor a temporary file
    // was left.
    EXPECT_TRUE(Entries(dir.path()).empty());
}

}  // namespace
}  // namespace zorvanta
