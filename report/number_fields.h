// The report's four number fields. Every result is ASCII; the field's blanks stand in front of the number.
#pragma once

#include <cstdint>
#include <string>

namespace zorvanta {

// The digits, "-" in front of a negative number, right-aligned in 6 columns; wider numbers take their room.
std::string IntegerField(std::int32_t value);
// The same text with no leading blanks.
std::string BareInteger(std::int32_t value);
// A real rounded to a whole number, halves away from zero, "-" for any negative sign (so -0.3 is "-0"),
// right-aligned in 6 columns. From 2^120 on, exponent form with 2 significant digits; whole numbers carry their
// 18 or 19 leading significant digits and zeros after them. "Nan", "+Inf", "-Inf" right-aligned.
std::string WholeNumberField(double value);
// Exactly 23 characters: sign (blank or "-"), d.dddddddddddddd, "E", exponent sign, 4 exponent digits; 15
// significant digits rounded half away from zero.
std::string ScientificField(double value);

// The same fields appended to a line being built, for the lines the report writes by the thousand.
void AppendIntegerField(std::string& line, std::int32_t value);
void AppendWholeNumberField(std::string& line, double value);

}  // namespace zorvanta
