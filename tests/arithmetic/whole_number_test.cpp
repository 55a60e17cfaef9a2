// The text-to-whole-number conversion used for L and for number tokens.
#include "arithmetic/whole_number.h"

#include <gtest/gtest.h>

#include "run/host.h"

namespace zorvanta {
namespace {

TEST(TextToInteger, AcceptedTexts)
{
    struct Case { const char* text; std::int32_t value; };
    // Hexadecimal digits fill a 32-bit pattern, so $80000000 is INT32_MIN and $FFFFFFFF is -1; a
    // minus then negates that, which makes -$FFFFFFFF equal 1. Leading zeros don't count towards
    // the limit.
    const Case cases[] = {
        {"0", 0}, {" 12", 12}, {"   12", 12}, {"+7", 7}, {"-7", -7}, {"$1F", 31}, {"x1F", 31}, {"X1f", 31},
        {"0x1F", 31}, {"0X1F", 31}, {"-0x10", -16}, {"-$10", -16}, {"+$10", 16}, {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX}, {"$FFFFFFFF", -1}, {"$80000000", INT32_MIN}, {"-$FFFFFFFF", 1},
        {"$000000000001", 1}, {"007", 7}, {"-0", 0}, {"00000000000000000000000000000042", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = TextToInteger(c.text);
        // ASSERT leaves the test here, because reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
    }
}

TEST(TextToInteger, RejectedTexts)
{
    // Blanks are skipped only in front, and a tab is not a blank here. A sign or prefix needs a
    // digit after it, and the last text is a digit outside ASCII.
    const char* cases[] = {
        "", " ", "   ", "12 ", "1.5", "2147483648", "-2147483649", "\t12", "+", "-", "$", "0x", "x", "+-1",
        "--1", "$1FFFFFFFF", "1e3", "12a", "$G", "0x1G", " 1 2", "١",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TextToInteger(text).has_value());
    }
}

TEST(TextToInteger, ErrorMessageKeepsTheTextUntrimmed)
{
    EXPECT_EQ(NotAnIntegerMessage("12 "), "''12 '' is not a valid integer value");
    EXPECT_EQ(NotAnIntegerMessage(""), "'''' is not a valid integer value");
    // The message itself has no full stop; ErrorBoxText adds it.
    EXPECT_EQ(ErrorBoxText(NotAnIntegerMessage("1.5")), "''1.5'' is not a valid integer value.");
}

TEST(ErrorBoxText, AddsFullStopAfterCharactersAboveIt)
{
    struct Case { const char* message; const char* text; };
    // The last character's code decides: '/' (0x2F) is just above '.' (0x2E) and gets a stop,
    // while ',' (0x2C) doesn't. An empty message stays empty.
    const Case cases[] = {
        {"Floating point overflow", "Floating point overflow."}, {"ends in 7", "ends in 7."},
        {"already.", "already."}, {"blank ", "blank "}, {"bang!", "bang!"}, {"(paren)", "(paren)"},
        {"slash/", "slash/."}, {"comma,", "comma,"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ErrorBoxText(c.message), c.text);
    }
}

TEST(ScanWholeNumber, MalformedAndOutOfRangeTokens)
{
    using Status = WholeNumberScan::Status;
    struct Case { const char* token; Status status; std::int32_t value; };
    // A malformed token keeps the digits before the bad character without their sign, so "-12a"
    // gives 12. Malformed outranks OutOfRange, though the value still stops at INT32_MAX. An
    // out-of-range token takes the limit on its sign's side.
    const Case cases[] = {
        {"3.7", Status::Malformed, 3}, {"-12a", Status::Malformed, 12}, {"END", Status::Malformed, 0},
        {"-", Status::Malformed, 0}, {"$", Status::Malformed, 0}, {"$1G", Status::Malformed, 1},
        {"99999999999a", Status::Malformed, INT32_MAX}, {"2147483648", Status::OutOfRange, INT32_MAX},
        {"-2147483649", Status::OutOfRange, INT32_MIN}, {"$100000000", Status::OutOfRange, INT32_MAX},
        {"-$100000000", Status::OutOfRange, INT32_MIN},
        {"99999999999999999999999999999999", Status::OutOfRange, INT32_MAX},
        {"-2147483648", Status::Ok, INT32_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        const WholeNumberScan scan = ScanWholeNumber(c.token);
        EXPECT_EQ(scan.status, c.status);
        // The value is compared for failed scans too, so what it holds then is part of the
        // contract.
        EXPECT_EQ(scan.value, c.value);
    }
}

}  // namespace
}  // namespace zorvanta
