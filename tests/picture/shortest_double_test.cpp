// The shortest text of a double made through printf (the WebAssembly build's, whose library lacks to_chars for
// double) against the standard library's std::to_chars.
#include "picture/shortest_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace zorvanta {
namespace {

std::string ToChars(double value)
{
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(ShortestDouble, EdgeValuesAsToCharsWritesThem)
{
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1e20, 1e21, 1e22, 123456789012345680.0, 1e-5, 1.25e-3,
                            0.001, 1e-7, 100.0, 1000000.0, 1e15, 1e16, 1e17, 255.5, 383.5, 2.5e-300,
                            std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
                            1099511627776.0, -1099511627776.5, 0.30000000000000004, 9007199254740993.0,
                            5e-324, 1.7976931348623157e308, 2.2250738585072014e-308};
    for (const double value : cases) EXPECT_EQ(ShortestDoubleByPrintf(value), ToChars(value)) << ToChars(value);
}

TEST(ShortestDouble, RandomBitsAndPictureCoordinatesAsToCharsWritesThem)
{
    std::mt19937_64 random(26);
    for (int i = 0; i < 200000; ++i) {
        const double bits = std::bit_cast<double>(random());
        if (bits == bits && bits - bits == 0) {
            ASSERT_EQ(ShortestDoubleByPrintf(bits), ToChars(bits));
        }
        // Coordinates as the picture files hold them: pixels with a fraction, within a few thousand.
        const double coordinate = static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 1000000) / 256.0 +
                                  static_cast<double>(random() % 1000) * 1e-9;
        ASSERT_EQ(ShortestDoubleByPrintf(coordinate), ToChars(coordinate)) << ToChars(coordinate);
    }
}

// At a power of two the double below lies nearer than the one above: the powers, their neighbours and values
// around them across the whole range.
TEST(ShortestDouble, PowersOfTwoAndTheirNeighboursAsToCharsWritesThem)
{
    for (int power = -1074; power <= 1023; ++power) {
        const double two = std::ldexp(1.0, power);
        for (const double value : {two, std::nextafter(two, 0.0), std::nextafter(two, HUGE_VAL), -two, 3 * two}) {
            if (value - value == 0) {
                ASSERT_EQ(ShortestDoubleByPrintf(value), ToChars(value)) << ToChars(value);
            }
        }
    }
}

}  // namespace
}  // namespace zorvanta
