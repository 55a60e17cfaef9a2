// The text reader of the input files: byte classes, number tokens, lines, the end mark and buffering.
#include "input/input_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "arithmetic/run_error.h"
#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

using testing::TempDir;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Compares doubles bit for bit, so 0.0 and -0.0 differ.
::testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::memcmp(&actual, &expected, sizeof(double)) == 0) return ::testing::AssertionSuccess();
    char text[128];
    std::snprintf(text, sizeof text, "got %.17g, expected %.17g", actual, expected);
    return ::testing::AssertionFailure() << text;
}

class InputTextTest : public ::testing::Test {
protected:
    // Writes the bytes to "in.txt" and opens the reader on it.
    void OpenWith(std::string_view bytes)
    {
        dir.write("in.txt", bytes);
        in.Open("in.txt");
        ASSERT_TRUE(in.IsOpen());
    }

    TempDir dir;
    InputText in;
};

TEST_F(InputTextTest, MissingFileReadsAsEmpty)
{
    in.Open("Axyz.txt");
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadInteger(), 0);
    EXPECT_TRUE(SameDouble(in.ReadReal(), 0.0));
    EXPECT_EQ(in.ReadRestOfLine(80), "");
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
    in.Close();
    in.Close();
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(InputTextTest, UnreadableFileAndDirectoryReadAsEmpty)
{
    std::filesystem::create_directory(dir.path() / "folder.txt");
    std::vector<std::string> names = {"folder.txt"};
    if (::geteuid() != 0) {  // file access rights do not hold back the superuser
        dir.write("locked.txt", "1 2 3\n");
        std::filesystem::permissions(dir.path() / "locked.txt", std::filesystem::perms::none);
        names.push_back("locked.txt");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        InputText reader;
        reader.Open(name);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(reader.ReadInteger(), 0);
        EXPECT_TRUE(SameDouble(reader.ReadReal(), 0.0));
        EXPECT_EQ(reader.ReadRestOfLine(80), "");
    }
}

TEST_F(InputTextTest, ClosingAndReopening)
{
    dir.write("a.txt", "11 12\n");
    dir.write("b.txt", "21\n");
    in.Open("a.txt");
    EXPECT_EQ(in.ReadInteger(), 11);
    in.Open("b.txt");  // starts the other file from its beginning
    EXPECT_EQ(in.ReadInteger(), 21);
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadInteger(), 0);
    in.Open("a.txt");
    EXPECT_EQ(in.ReadInteger(), 11);
    EXPECT_EQ(in.ReadInteger(), 12);
}

TEST_F(InputTextTest, WholeNumberTokens)
{
    struct Case { std::string token; std::int32_t value; };
    const Case cases[] = {
        // Decimal and hexadecimal, signed.
        {"0", 0}, {"007", 7}, {"+5", 5}, {"-5", -5}, {"-0", 0}, {"2147483647", kMax}, {"-2147483648", kMin},
        {"$1F", 31}, {"x1F", 31}, {"X1f", 31}, {"0x1F", 31}, {"0X1F", 31}, {"-$10", -16}, {"+$10", 16},
        {"$FFFFFFFF", -1}, {"$80000000", kMin}, {"$000000000001", 1},
        // Malformed: the leading digits, with no sign.
        {"3.7", 3}, {"-12a", 12}, {"END", 0}, {"-", 0}, {"$", 0}, {"+", 0}, {"$1G", 1}, {"1e3", 1},
        {"12\xff", 12}, {"\xc0\xc1", 0}, {"--1", 0},
        // Beyond 32 bits: the bound on the side of the sign.
        {"2147483648", kMax}, {"-2147483649", kMin}, {"$100000000", kMax}, {"-$100000000", kMin},
        {"99999999999999999999999999999999", kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // The next number after the token shows that the whole token was consumed.
        OpenWith(c.token + " 77\n");
        EXPECT_EQ(in.ReadInteger(), c.value);
        EXPECT_EQ(in.ReadInteger(), 77);
        EXPECT_EQ(in.ReadInteger(), 0);
        in.Close();
    }
}

TEST_F(InputTextTest, LongTokensAreCutAtTheirLimit)
{
    // 40 digits: the first 32 form one token (beyond 32 bits), the remaining 8 the next.
    OpenWith("1234567890123456789012345678901234567890 5\n");
    EXPECT_EQ(in.ReadInteger(), kMax);
    EXPECT_EQ(in.ReadInteger(), 34567890);
    EXPECT_EQ(in.ReadInteger(), 5);
    in.Close();

    // A negative one goes to the other bound; its rest is a token of its own.
    OpenWith("-" + std::string(29, '0') + "12345\n");
    EXPECT_EQ(in.ReadInteger(), -12);
    EXPECT_EQ(in.ReadInteger(), 345);
    in.Close();

    // Reals take 64 bytes: 62 zeros and "12", then "5" and "e2" as tokens of their own.
    OpenWith(std::string(62, '0') + "125e2 1\n");
    EXPECT_TRUE(SameDouble(in.ReadReal(), 12.0));
    EXPECT_TRUE(SameDouble(in.ReadReal(), 500.0));
    EXPECT_TRUE(SameDouble(in.ReadReal(), 1.0));
}

TEST_F(InputTextTest, RealTokens)
{
    const double denormalMin = std::numeric_limits<double>::denorm_min();
    struct Case { std::string token; double value; };
    const Case cases[] = {
        {"0", 0.0}, {".5", 0.5}, {"5.", 5.0}, {"-.5", -0.5}, {"+2.25", 2.25}, {"1e3", 1000.0}, {"1E-2", 0.01},
        {"2.5e+1", 25.0}, {".", 0.0}, {"-32767.5", -32767.5}, {"0.1", 0.1}, {"007.50", 7.5},
        {"123456789012345678901234567890", 1.2345678901234568e29}, {"9007199254740993", 9007199254740992.0},
        {"9007199254740993.0000000001", 9007199254740994.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0.001e311", 1e308},
        // Too small: 0 or a denormal, keeping the sign.
        {"4.9406564584124654e-324", denormalMin}, {"2.5e-320", 2.5e-320}, {"1e-400", 0.0}, {"-1e-400", -0.0},
        {"1e-5120", 0.0}, {"1e-9999999999", 0.0}, {"-1e-9999999999", -0.0},
        // All digits zero: zero with its sign, whatever the exponent.
        {"-0", -0.0}, {"0e9999", 0.0}, {"-0e9999", -0.0}, {"000.000e99999999999", 0.0}, {"-.", -0.0},
        // Malformed: the mantissa digits run together, no point, no sign, no exponent.
        {"1,5", 1.0}, {"-2,25", 2.0}, {"12.5x", 125.0}, {"1.5e", 15.0}, {"-1.5e+", 15.0}, {"1e5x", 1.0},
        {"1.2.3", 12.0}, {"abc", 0.0}, {"+", 0.0}, {"-", 0.0}, {"2.5e1.5", 25.0}, {"1e400x", 1.0},
        {"1e", 1.0}, {"--1", 0.0}, {"$1F", 0.0}, {"0.5\xff", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        OpenWith(c.token + "\t77\n");
        EXPECT_TRUE(SameDouble(in.ReadReal(), c.value));
        EXPECT_TRUE(SameDouble(in.ReadReal(), 77.0));
        in.Close();
    }
}

// Decimals of every length around the 15 significant digits and 22 places after the point that are converted
// in one pass, read from one file: each is the correctly rounded double, as the C library's conversion gives it.
TEST_F(InputTextTest, DecimalsOfEveryLengthAreCorrectlyRounded)
{
    std::uint64_t state = 42;
    auto next = [&](int n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    };
    std::vector<std::string> tokens;
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        std::string token = next(3) == 0 ? "-" : next(4) == 0 ? "+" : "";
        const int whole = next(19);
        const int places = next(4) == 0 ? -1 : next(26);  // -1: no point
        for (int d = 0; d < whole; ++d) token += static_cast<char>('0' + (d == 0 && next(3) == 0 ? 0 : next(10)));
        if (places >= 0) token += '.';
        for (int d = 0; d < places; ++d) token += static_cast<char>('0' + next(10));
        if (whole == 0 && places <= 0) token += '7';
        tokens.push_back(token);
        text += token + (i % 7 == 0 ? "\r\n" : " ");
    }
    OpenWith(text);
    for (const std::string& token : tokens) {
        SCOPED_TRACE(token);
        ASSERT_TRUE(SameDouble(in.ReadReal(), std::strtod(token.c_str(), nullptr)));
    }
}

TEST_F(InputTextTest, RealBeyondTheRangeOfADoubleIsTheOverflowFault)
{
    const char* cases[] = {
        "1e309", "-1e309", "1.7976931348623159e308", "1e5120", "1e9999999999", "0.001e5121",
        "1e99999999999999999999", "-123456789e5200",
    };
    for (const char* token : cases) {
        SCOPED_TRACE(token);
        OpenWith(std::string(token) + "\n");
        try {
            in.ReadReal();
            ADD_FAILURE() << "no fault";
        } catch (const RunError& error) {
            EXPECT_STREQ(error.what(), "Floating point overflow");
        }
        in.Close();
    }
}

TEST_F(InputTextTest, DecimalPointIsThePointWhateverTheLocale)
{
    // The program's window sets the user's locale; a locale with a decimal comma must not change the reading.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    bool changed = false;
    for (const char* name : {"de_DE.UTF-8", "ru_RU.UTF-8", "fr_FR.UTF-8", "de_DE", "ru_RU"})
        if (std::setlocale(LC_ALL, name)) {
            changed = true;
            break;
        }
    if (!changed) GTEST_SKIP() << "no locale with a decimal comma installed";
    OpenWith("2.5 2,5 1.5e1\n");
    const double a = in.ReadReal();
    const double b = in.ReadReal();
    const double c = in.ReadReal();
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(SameDouble(a, 2.5));
    EXPECT_TRUE(SameDouble(b, 2.0));
    EXPECT_TRUE(SameDouble(c, 15.0));
}

TEST_F(InputTextTest, SeparatorsBetweenNumbers)
{
    // Tabs, several blanks, LF and CR LF line ends, empty lines, lone CRs and other control bytes all separate;
    // byte 127 does not: "8\x7f" "9" is one malformed token.
    OpenWith(std::string("1\t2   3\n4\r\n\r\n\n5\r6\x01" "7\x1f" "8\x7f" "9") + std::string(1, '\0') +
             "10\f11\v12");
    std::vector<std::int32_t> got;
    for (int n = 0; n < 11; ++n) got.push_back(in.ReadInteger());
    EXPECT_EQ(got, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12}));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadInteger(), 0);
}

TEST_F(InputTextTest, AtEndConsumesNothing)
{
    OpenWith("1 2\r\n");
    EXPECT_FALSE(in.AtEnd());
    EXPECT_EQ(in.ReadInteger(), 1);
    EXPECT_EQ(in.ReadInteger(), 2);
    EXPECT_FALSE(in.AtEnd());  // the line end is still ahead
    EXPECT_FALSE(in.AtEnd());
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
    in.Close();

    OpenWith("7");
    EXPECT_EQ(in.ReadInteger(), 7);
    EXPECT_TRUE(in.AtEnd());
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(InputTextTest, RestOfLine)
{
    // What ReadRestOfLine(limit) gives, then what a second ReadRestOfLine gives, then the line after a skip.
    struct Case { std::string bytes; std::size_t limit; std::string first; std::string second; std::string next; };
    const Case cases[] = {
        {" A\nB\n", 80, " A", "", "B"},
        {"\tx y\t\r\nB", 80, "\tx y\t", "", "B"},          // CR LF: stays on the CR
        {"a\rb\r\rc\nB\n", 80, "abc", "", "B"},            // lone CRs are dropped
        {"a\rb\n", 2, "ab", "", ""},                        // and not counted
        {std::string(85, 'a') + "\nB", 80, std::string(80, 'a'), "aaaaa", "B"},
        {std::string(80, 'a') + "\r\nB", 80, std::string(80, 'a'), "", "B"},
        {std::string(80, 'a') + "\rb\nB", 80, std::string(80, 'a'), "b", "B"},
        {"ab\x1a" "cd\nB", 80, "ab", "cd", "B"},            // the end mark is passed over
        {"ab\r\x1a" "cd\nB", 80, "ab", "cd", "B"},
        {"\x1a\nB\n", 80, "", "", "B"},
        {"ab\r", 80, "ab", "", ""},                         // a CR at the very end
        {"\xff\xfe\x80 \x01\x7f\n", 80, "\xff\xfe\x80 \x01\x7f", "", ""},
        {"", 80, "", "", ""},
        {"abc\n", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        OpenWith(c.bytes);
        EXPECT_EQ(in.ReadRestOfLine(c.limit), c.first);
        EXPECT_EQ(in.ReadRestOfLine(c.limit), c.second);
        in.SkipToNextLine();
        EXPECT_EQ(in.ReadRestOfLine(80), c.next);
        in.Close();
    }
}

TEST_F(InputTextTest, RestOfLineStartsWithTheByteAfterANumber)
{
    OpenWith("1 0 0 0 Corner\n2 0 0 0\tTab\n3 0 0 0\n4 0 0 0");
    for (const char* label : {" Corner", "\tTab", "", ""}) {
        SCOPED_TRACE(label);
        in.ReadInteger();
        in.ReadReal();
        in.ReadReal();
        in.ReadReal();
        EXPECT_EQ(in.ReadRestOfLine(80), label);
        in.SkipToNextLine();
    }
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(InputTextTest, SkipToNextLine)
{
    struct Case { std::string bytes; std::string next; bool atEnd; };
    const Case cases[] = {
        {"abc\r\ndef", "def", false},
        {"a\rb\nc", "c", false},      // a lone CR is consumed like any byte
        {"a\r\rb\r\n\r\nc", "", false},
        {"abc", "", true},
        {"ab\x1a\ncd", "", true},     // stops before the end mark
        {"\n\n", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        OpenWith(c.bytes);
        in.SkipToNextLine();
        EXPECT_EQ(in.AtEnd(), c.atEnd);
        EXPECT_EQ(in.ReadRestOfLine(80), c.next);
        in.Close();
    }
}

TEST_F(InputTextTest, EndMarkEndsNumberReadsButNotRestOfLine)
{
    // At the start of a line the end mark ends the file for numbers and skips alike.
    OpenWith("1 2\n\x1a" "3 4\n");
    EXPECT_EQ(in.ReadInteger(), 1);
    EXPECT_EQ(in.ReadInteger(), 2);
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(in.ReadInteger(), 0);
    EXPECT_TRUE(SameDouble(in.ReadReal(), 0.0));
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
    // Only reading the rest of the line passes over it.
    EXPECT_EQ(in.ReadRestOfLine(80), "");
    EXPECT_EQ(in.ReadRestOfLine(80), "3 4");
    EXPECT_FALSE(in.AtEnd());
    in.Close();

    // Separators before it do not matter; it also ends a token.
    OpenWith("5 \t\n \x1a" "6\n");
    EXPECT_EQ(in.ReadInteger(), 5);
    EXPECT_EQ(in.ReadInteger(), 0);
    EXPECT_TRUE(in.AtEnd());
    in.Close();
    OpenWith("12\x1a" "34 1.5\x1a" "7");
    EXPECT_EQ(in.ReadInteger(), 12);
    EXPECT_EQ(in.ReadInteger(), 0);
    EXPECT_EQ(in.ReadRestOfLine(80), "");
    EXPECT_EQ(in.ReadRestOfLine(80), "34 1.5");
    EXPECT_EQ(in.ReadInteger(), 7);
}

// A file many times the size of the buffer, with every kind of item lying across the buffer's edges.
TEST_F(InputTextTest, FileLargerThanTheBufferReadsAcrossItsEdges)
{
    std::string bytes = "title\r\n";
    struct Record { std::int32_t i; double x; std::string label; };
    std::vector<Record> records;
    for (std::int32_t i = 1; bytes.size() < 4 * kInputBufferSize; ++i) {
        // Lengths vary from record to record, so every item meets an edge at every offset.
        Record r{i, i * 0.25, std::string(1 + i % 37, static_cast<char>('a' + i % 26))};
        bytes += std::string(i % 5, ' ') + std::to_string(r.i) + (i % 3 ? "\t" : "  ") + std::to_string(i) + "." +
                 (i % 2 ? "25" : "75") + (i % 7 ? "e0" : "") + " " + r.label;
        r.x = i + (i % 2 ? 0.25 : 0.75);
        r.label = " " + r.label;
        if (i % 4 == 0) bytes += "\rz";  // a lone CR, dropped from the label
        if (i % 4 == 0) r.label += "z";
        bytes += i % 2 ? "\r\n" : "\n";
        records.push_back(r);
    }
    bytes += "0\n";
    OpenWith(bytes);
    EXPECT_EQ(in.ReadRestOfLine(80), "title");
    in.SkipToNextLine();
    std::size_t n = 0;
    for (const Record& r : records) {
        SCOPED_TRACE(r.i);
        ASSERT_FALSE(in.AtEnd());
        ASSERT_EQ(in.ReadInteger(), r.i);
        ASSERT_TRUE(SameDouble(in.ReadReal(), r.x));
        ASSERT_EQ(in.ReadRestOfLine(80), r.label);
        in.SkipToNextLine();
        ++n;
    }
    EXPECT_EQ(n, records.size());
    EXPECT_EQ(in.ReadInteger(), 0);
    in.SkipToNextLine();
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(InputTextTest, ItemsStraddlingTheFirstBufferEdge)
{
    // A line of filler whose last byte is the last byte of the first buffer, then the item at the edge.
    const std::string filler(kInputBufferSize - 1, 'L');
    struct Case { const char* what; std::string item; std::string first; std::string second; std::string next; };
    const Case cases[] = {
        {"CR LF pair", "\r\nnext\n", filler, "", "next"},
        {"lone CR", "\rnext\nafter\n", filler + "next", "", "after"},
        {"end mark", "\x1anext\nafter\n", filler, "next", "after"},
        {"line end", "\nnext\n", filler, "", "next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith(filler + c.item);
        EXPECT_EQ(in.ReadRestOfLine(2 * kInputBufferSize), c.first);
        EXPECT_EQ(in.ReadRestOfLine(2 * kInputBufferSize), c.second);
        in.SkipToNextLine();
        EXPECT_EQ(in.ReadRestOfLine(80), c.next);
        in.Close();
    }

    // Number tokens across the edge.
    OpenWith(std::string(kInputBufferSize - 3, ' ') + "123456 -7.5e1\r\n8\n");
    EXPECT_EQ(in.ReadInteger(), 123456);
    EXPECT_TRUE(SameDouble(in.ReadReal(), -75.0));
    in.SkipToNextLine();
    EXPECT_EQ(in.ReadInteger(), 8);
    in.Close();
    OpenWith(std::string(kInputBufferSize - 4, ' ') + "1.5e+300 9");
    EXPECT_TRUE(SameDouble(in.ReadReal(), 1.5e300));
    EXPECT_EQ(in.ReadInteger(), 9);
    in.Close();
    // A token cut at its longest across the edge: the cut falls behind the edge, and the rest is the next token.
    OpenWith(std::string(kInputBufferSize - 10, ' ') + std::string(32, '2') + "34 5");
    EXPECT_EQ(in.ReadInteger(), 2147483647);
    EXPECT_EQ(in.ReadInteger(), 34);
    EXPECT_EQ(in.ReadInteger(), 5);
    in.Close();
    OpenWith(std::string(kInputBufferSize - 1, ' ') + "-" + std::string(63, '0') + "12");
    EXPECT_TRUE(SameDouble(in.ReadReal(), -0.0));
    EXPECT_EQ(in.ReadInteger(), 12);
}

}  // namespace
}  // namespace zorvanta
