// A file as an editor holds it: decoded once, written back byte for byte but for what was typed, and saved whole.
#include "editing/edited_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

// One edit as the editor reports it, at a place found by the text before it.
struct Typed {
    std::string after;     // the edit starts after the first occurrence of this text ("" for the start)
    std::size_t removed;   // bytes of the text removed there
    std::string inserted;  // UTF-8
};

struct EditCase {
    const char* name;
    std::string bytes;
    std::string text;         // the editor's text
    std::vector<Typed> edits;
    std::string expected;     // the bytes after the edits
};

std::size_t PlaceOf(const std::string& text, const std::string& after)
{
    const std::size_t at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    return at + after.size();
}

TEST(edited_file_test, only_what_was_typed_changes)
{
    const EditCase cases[] = {
        // A label typed in Cyrillic into a file of Windows-1251: its bytes in the code page, the rest as read.
        {"windows-1251 label", "\xD2\xEE\xF7\xEA\xE8\r\n1 0 0 0 \xC4\xEE\xEC\r\n0\r\n",
         "Точки\n1 0 0 0 Дом\n0\n", {{"Дом\n", 0, "2 1 0 0 Крыша\n"}},
         "\xD2\xEE\xF7\xEA\xE8\r\n1 0 0 0 \xC4\xEE\xEC\r\n2 1 0 0 \xCA\xF0\xFB\xF8\xE0\r\n0\r\n"},
        // The same label typed into a UTF-8 file stays UTF-8.
        {"utf-8 label", "Points\n1 0 0 0 A\n0\n", "Points\n1 0 0 0 A\n0\n", {{"0 0 0 ", 1, "Дом"}},
         "Points\n1 0 0 0 \xD0\x94\xD0\xBE\xD0\xBC\n0\n"},
        // A CR alone is no line end: it stands as a sign within its line and comes back as CR.
        {"CR alone", "a\rb\nc\r", "a\xE2\x90\x8D" "b\nc\xE2\x90\x8D", {{"b", 0, "X"}}, "a\rbX\nc\r"},
        // A CR typed (as its sign) is written as CR.
        {"CR typed", "a\n", "a\n", {{"a", 0, "\xE2\x90\x8D"}}, "a\r\n"},
        // A line end pasted as CR LF is the file's line end; a CR pasted alone stays a CR.
        {"CR LF pasted", "a\nb\n", "a\nb\n", {{"a", 0, "\r\nx\ry"}}, "a\nx\ry\nb\n"},
        // A byte-order mark is not in the text and survives everything typed over the whole text.
        {"byte-order mark", "\xEF\xBB\xBFPoints\r\n0\r\n", "Points\n0\n", {{"", 10, "z\n"}},
         "\xEF\xBB\xBFz\r\n"},
        // Mixed line ends: each untouched one stays; a typed one is the file's most common (CR LF here).
        {"mixed line ends", "a\r\nb\nc\r\nd", "a\nb\nc\nd", {{"d", 0, "\ne"}, {"b", 0, "!"}},
         "a\r\nb!\nc\r\nd\r\ne"},
        {"mostly LF", "a\nb\nc\r\nd\n", "a\nb\nc\nd\n", {{"c", 1, "\n\n"}}, "a\nb\nc\n\nd\n"},
        // A line end removed takes its bytes with it, both of CR LF.
        {"join lines", "a\r\nb\r\n", "a\nb\n", {{"a", 1, ""}}, "ab\r\n"},
        // Typed, then taken back (as undo does): the bytes read.
        {"typed and undone", "\xC4\r\x98\xFF\n", "Д\xE2\x90\x8D\xEF\xBF\xBDя\n", {{"Д", 0, "xyz"}, {"Д", 3, ""}},
         "\xC4\r\x98\xFF\n"},
        // An edit beside bytes that decode to no character (0x98) keeps them.
        {"beside 0x98", "\x98\xC0", "\xEF\xBF\xBD\xD0\x90", {{"\xEF\xBF\xBD", 0, "Б"}}, "\x98\xC1\xC0"},
        // A file not there yet: what is typed, with LF.
        {"new file", "", "", {{"", 0, "Points\n1 0 0 0\n0\n"}}, "Points\n1 0 0 0\n0\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditedFile file(c.bytes);
        EXPECT_EQ(file.Text(), c.text);
        EXPECT_EQ(file.Bytes(), c.bytes);
        EXPECT_FALSE(file.Changed());
        std::string text = file.Text();
        for (const Typed& edit : c.edits) {
            const std::size_t at = PlaceOf(text, edit.after);
            file.Replace(at, edit.removed, edit.inserted);
            text.replace(at, edit.removed, edit.inserted);
            EXPECT_EQ(file.Text(), text);
        }
        EXPECT_EQ(file.Bytes(), c.expected);
        EXPECT_EQ(file.Changed(), c.expected != c.bytes);
    }
}

TEST(edited_file_test, code_page_and_line_end_as_read)
{
    struct Case {
        std::string bytes;
        CodePage codePage;
        bool bom;
        std::string lineEnd;
    } const cases[] = {
        {"", CodePage::Utf8, false, "\n"},
        {"a\r\nb\r\n", CodePage::Utf8, false, "\r\n"},
        {"a\rb\r", CodePage::Utf8, false, "\n"},
        {"a\r\nb\n", CodePage::Utf8, false, "\r\n"},  // a tie: CR LF
        {"\xEF\xBB\xBF\xD0\x94\n", CodePage::Utf8, true, "\n"},
        {"\xC4\xEE\xEC\n", CodePage::Windows1251, false, "\n"},
        {"\xD0\x94 \xFF", CodePage::Windows1251, false, "\n"},  // UTF-8 but for one byte: all Windows-1251
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const EditedFile file(c.bytes);
        EXPECT_EQ(file.codePage(), c.codePage);
        EXPECT_EQ(file.hasByteOrderMark(), c.bom);
        EXPECT_EQ(file.lineEnd(), c.lineEnd);
    }
}

TEST(edited_file_test, bytes_unchanged_when_nothing_is_typed)
{
    // Long enough to cross the decoding's checkpoints many times, with every byte value and every line end.
    std::string bytes = "\xEF\xBB\xBF";
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    bytes += "\r\r\n\n\r";
    EditedFile file(bytes);
    EXPECT_EQ(file.codePage(), CodePage::Windows1251);
    EXPECT_EQ(file.Bytes(), bytes);
    // An edit in the middle changes only its place.
    const std::string text = file.Text();
    const std::size_t middle = text.find("\xD0\xAF", text.size() / 2);  // a Я (0xDF) of a round past the middle
    std::size_t before = 0;
    for (std::size_t at = text.find("\xD0\xAF"); at < middle; at = text.find("\xD0\xAF", at + 1)) ++before;
    file.Replace(middle, 2, "Ю");
    std::string expected = bytes;
    expected[3 + 256 * before + 0xDF] = '\xDE';  // the same round's 0xDF becomes Ю's 0xDE
    EXPECT_EQ(file.Bytes(), expected);
}

TEST(edited_file_test, text_offset_of_a_place_the_checker_names)
{
    // Windows-1251 with CR LF: line 2, column 9 is the first byte of the label.
    EditedFile file("\xD2\xEE\xF7\xEA\xE8\r\n1 0 0 0 \xC4\xEE\xEC\r\n0\r\n");
    const std::string text = file.Text();
    EXPECT_EQ(file.TextOffsetOf(2, 9), text.find("Дом"));
    EXPECT_EQ(file.TextOffsetOf(2, 10), text.find("ом"));
    EXPECT_EQ(file.TextOffsetOf(2, 99), text.find("\n0"));  // past the line's end: its end
    EXPECT_EQ(file.TextOffsetOf(3, 1), text.find("0\n"));
    EXPECT_EQ(file.TextOffsetOf(9, 1), text.size());
    // Columns count the byte-order mark on line 1, and a CR alone within its line.
    EditedFile marked("\xEF\xBB\xBF" "ab\rcd\nef");
    EXPECT_EQ(marked.TextOffsetOf(1, 4), 0u);
    EXPECT_EQ(marked.TextOffsetOf(1, 7), marked.Text().find("cd"));
    EXPECT_EQ(marked.TextOffsetOf(2, 2), marked.Text().find("f"));
    // In typed text, and after it.
    file.Replace(text.find("Дом"), 0, "Новый ");
    EXPECT_EQ(file.TextOffsetOf(2, 9), file.Text().find("Новый"));
    EXPECT_EQ(file.TextOffsetOf(2, 10), file.Text().find("овый"));
    EXPECT_EQ(file.TextOffsetOf(2, 15), file.Text().find("Дом"));
    EXPECT_EQ(file.TextOffsetOf(3, 1), file.Text().find("0\n"));
}

TEST(edited_file_test, characters_the_code_page_lacks_are_counted_and_written_as_utf8)
{
    EditedFile file("\xC4\n");
    file.Replace(2, 0, "é€");  // € is 0x88 in Windows-1251; é has no byte there
    EXPECT_EQ(file.Unencodable(), 1u);
    EXPECT_EQ(file.Bytes(), "\xC4\xC3\xA9\x88\n");
    EXPECT_EQ(EditedFile("a\n").Unencodable(), 0u);
}

TEST(edited_file_test, saved_whole_or_not_at_all)
{
    TempDir dir;
    dir.write("Axyz.txt", "old\r\n");
    EditedFile file(dir.read("Axyz.txt"));
    file.Replace(0, 3, "Точки");
    const std::string path = (dir.path() / "Axyz.txt").string();
    EXPECT_EQ(SaveFileBytes(path, file.Bytes()), std::nullopt);
    EXPECT_EQ(dir.read("Axyz.txt"), "\xD0\xA2\xD0\xBE\xD1\x87\xD0\xBA\xD0\xB8\r\n");  // an ASCII file is UTF-8
    // A folder under the name is not replaced, and nothing else is left behind.
    std::filesystem::create_directory(dir.path() / "Cmd.txt");
    const auto error = SaveFileBytes((dir.path() / "Cmd.txt").string(), "x");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("Cmd.txt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Cmd.txt"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);
}

}  // namespace
}  // namespace zorvanta
