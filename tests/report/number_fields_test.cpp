// The report's number fields, byte for byte.
#include "report/number_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zorvanta {
namespace {

// A value is padded with blanks on the left to six characters, and a longer one widens the field
// instead of being cut: -99999 just fills it, -100000 takes seven characters.
TEST(NumberFields, IntegerField)
{
    struct Case { std::int32_t value; const char* text; };
    const Case cases[] = {
        {0, "     0"}, {-5, "    -5"}, {100, "   100"}, {123456, "123456"}, {1234567, "1234567"},
        {-99999, "-99999"}, {-100000, "-100000"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IntegerField(c.value), c.text);
    }
    // Without padding the text is only as long as the number, so it can stand inside a sentence.
    EXPECT_EQ(BareInteger(-3), "-3");
    EXPECT_EQ(BareInteger(2000), "2000");
}

TEST(NumberFields, WholeNumberFieldRoundsHalvesAwayFromZero)
{
    struct Case { double value; const char* text; };
    // The sign outlives rounding to zero, so -0.3 and -1e-300 give "-0" where 0.49 gives "0".
    // 0.49999999999999994 is the largest double below 0.5: adding 0.5 and cutting the fraction
    // would wrongly make it 1, because the sum itself rounds up to 1.0.
    const Case cases[] = {
        {0.0, "     0"}, {-0.0, "    -0"}, {-0.3, "    -0"}, {-0.4, "    -0"}, {0.49, "     0"},
        {0.5, "     1"}, {1.5, "     2"}, {2.5, "     3"}, {-2.5, "    -3"}, {9.5, "    10"},
        {99.7, "   100"}, {-32767.5, "-32768"}, {20.0, "    20"}, {0.49999999999999994, "     0"},
        {319.25, "   319"}, {63.75, "    64"}, {4503599627370495.5, "4503599627370496"},
        {1234567.0, "1234567"}, {-1e-300, "    -0"}, {4.9e-324, "     0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WholeNumberField(c.value), c.text);
    }
}

TEST(NumberFields, WholeNumberFieldLargeValues)
{
    struct Case { double value; const char* text; };
    // The literal 9007199254740993 is 2^53 + 1, which no double holds, so the value tested is
    // already ...992. 2^70 is 1180591620717411303424: its first 19 digits stay and 424 becomes
    // 000. 2^63 ends in 5808, one above the signed limit, so 18 digits stay and the dropped 8
    // rounds ...580 up to ...581, followed by one zero. In 9.96e40 rounding carries into the
    // exponent, giving 1.0E+0041.
    const Case cases[] = {
        // Below 2^63 every digit is exact.
        {9007199254740993.0, "9007199254740992"},
        {0x1p62, "4611686018427387904"},
        // 19 leading digits that fit a signed 64-bit number are kept, the rest written as zeros.
        {0x1p70, "1180591620717411303000"},
        {-0x1p100, "-1267650600228229401000000000000"},
        // Leading digits above 9223372036854775807 keep 18, rounded half away from zero.
        {0x1p63, "9223372036854775810"},
        {9.5e20, "950000000000000000000"},
        // From 2^120 on: exponent form with 2 significant digits, 10 characters.
        {0x1p120, " 1.3E+0036"},
        {-1e300, "-1.0E+0300"},
        {std::numeric_limits<double>::max(), " 1.8E+0308"},
        {1.25e200, " 1.3E+0200"},
        {9.96e40, " 1.0E+0041"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WholeNumberField(c.value), c.text);
    }
    // Values that are not finite have no digits to round, and their names are right-aligned in the
    // same six characters.
    EXPECT_EQ(WholeNumberField(std::nan("")), "   Nan");
    EXPECT_EQ(WholeNumberField(INFINITY), "  +Inf");
    EXPECT_EQ(WholeNumberField(-INFINITY), "  -Inf");
}

TEST(NumberFields, ScientificField)
{
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0.0, " 0.00000000000000E+0000"},
        {0.000005, " 5.00000000000000E-0006"},
        {-0.000005, "-5.00000000000000E-0006"},
        {1.0, " 1.00000000000000E+0000"},
        {8e-8, " 8.00000000000000E-0008"},
        {123456789012345678.0, " 1.23456789012346E+0017"},
        {0.1, " 1.00000000000000E-0001"},
        {9.999999999999999e22, " 1.00000000000000E+0023"},
        {1.0000000000000005, " 1.00000000000000E+0000"},
        // An exact tie at the 16th digit rounds away from zero (round-half-even would keep ...344).
        {1234567890123445.0, " 1.23456789012345E+0015"},
        {4.9e-324, " 4.94065645841247E-0324"},
        {std::numeric_limits<double>::max(), " 1.79769313486232E+0308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text = ScientificField(c.value);
        EXPECT_EQ(text, c.text);
        // The width is fixed: a sign or blank, one digit, the point, 14 decimals and a
        // six-character exponent make 23.
        EXPECT_EQ(text.size(), 23u);
    }
    // The names are padded to the same 23 characters, so a column of these fields stays aligned.
    EXPECT_EQ(ScientificField(std::nan("")), "                    Nan");
    EXPECT_EQ(ScientificField(-INFINITY), "                   -Inf");
}

}  // namespace
}  // namespace zorvanta
