// The report's line kinds.
#include "report/report_lines.h"

#include "report/number_fields.h"
#include "report/report.h"

namespace zorvanta {

// Builds the text of each report line and leaves writing it to the caller. Fixed messages go
// through ToCp1251, while numbers come from the field functions and are already ASCII. Table rows
// are strings of 6-column fields, so they stand under headings whose names end at the same
// columns.
std::string PointSectionHeading() { return ToCp1251(kPointSectionHeadingText); }
std::string PointColumnHeading() { return "     i     x     y     z"; }

std::string PointEchoLine(std::int32_t i, double x, double y, double z, std::string_view label)
{
    std::string line;
    line.reserve(32 + label.size());
    AppendIntegerField(line, i);
    AppendWholeNumberField(line, x);
    AppendWholeNumberField(line, y);
    AppendWholeNumberField(line, z);
    line.push_back(' ');
    // The label's bytes go in unconverted; ToCp1251 expects UTF-8 and would turn bytes that are
    // not into "?".
    line.append(label);
    return line;
}

std::string BadPointLine(std::int32_t i)
{
    // The number follows the text unpadded: 12 adds "12", not four blanks and "12".
    return ToCp1251(MessageText(MessageCode::BadPoint)) + BareInteger(i);
}

std::string CommandSectionHeading() { return ToCp1251(kCommandSectionHeadingText); }
std::string CommandColumnHeading() { return "   Cmd    i1    i2    i3"; }

std::string CommandEchoLine(std::int32_t Cmd, std::int32_t i1, std::int32_t i2, std::int32_t i3)
{
    // The row is the bad command's row plus one closing blank: 25 bytes instead of 24 when every
    // number fits its field.
    std::string line = BadCommandEchoLine(Cmd, i1, i2, i3);
    line.push_back(' ');
    return line;
}

std::string UnbuiltBasePointLine()
{
    return ToCp1251(MessageText(MessageCode::UnbuiltBasePoint));
}

std::string UnbuiltSecondBasePointLine()
{
    return ToCp1251(MessageText(MessageCode::UnbuiltSecondBasePoint));
}

std::string RebuiltPointLine()
{
    return ToCp1251(MessageText(MessageCode::RebuiltPoint));
}

std::string BadCommandHeadLine() { return ToCp1251(MessageText(MessageCode::BadCommand)); }

std::string BadCommandEchoLine(std::int32_t Cmd, std::int32_t i1, std::int32_t i2, std::int32_t i3)
{
    std::string line;
    line.reserve(32);
    // The order in the braces must match CommandColumnHeading. A number wider than 6 columns
    // pushes the later ones right.
    for (const std::int32_t value : {Cmd, i1, i2, i3}) AppendIntegerField(line, value);
    return line;
}

std::string CommandTableFullLine(std::int32_t Cmdnmax)
{
    return ToCp1251(MessageText(MessageCode::CommandTableFull)) + BareInteger(Cmdnmax);
}

std::string LLine(std::int32_t L) { return "L=" + IntegerField(L); }

std::string ParallelLinesFirstLine(double absD)
{
    // A positive absD starts with the field's sign blank: 0.5 adds " 5.00000000000000E-0001".
    return ToCp1251(MessageText(MessageCode::ParallelLines)) + ScientificField(absD);
}

std::string ParallelLinesSecondLine() { return ToCp1251(MessageText(MessageCode::NoIntersection)); }

std::string ParallelLinesThirdLine(std::int32_t i1, std::int32_t i2, std::int32_t i3)
{
    return "i1=" + IntegerField(i1) + ";  i2=" + IntegerField(i2) + ";  i3=" + IntegerField(i3);
}

std::string PictureTableHeading() { return "rPQWrite"; }
std::string PictureColumnHeading() { return "     i     P     Q"; }

std::string PictureTableLine(std::int32_t i, double P, double Q)
{
    std::string line;
    line.reserve(32);
    AppendIntegerField(line, i);
    // P and Q are rounded here for the text only: 10.5 is written as 11, right-aligned.
    AppendWholeNumberField(line, P);
    AppendWholeNumberField(line, Q);
    return line;
}

}  // namespace zorvanta
