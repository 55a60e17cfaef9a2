// What a run that drew knew about each point it built, for a window that explains its picture: its label, where
// the point lies in space, where it fell before the picture was fitted and its pixel after, and the command that
// built it with the line of "Cmd.txt" it stands on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvanta {

struct BuiltPoint {
    std::int32_t number = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double P = 0.0;  // before the fit
    double Q = 0.0;
    std::int32_t command = 0;  // its place k in the command table (1 for the first point)
    std::int32_t kind = 0;     // the command's kind, as its number (NumberOf(CommandKind))
    std::int32_t base1 = 0;    // its base points; 0 where it has none
    std::int32_t base2 = 0;
    std::string label;         // as the point file gives it (its bytes, blanks around them dropped); may be empty
    std::int32_t line = 0;     // the line of "Cmd.txt" (from 1) on which the command's record begins
    std::int64_t X = 0;        // its pixel in the picture, from this command's dot
    std::int64_t Y = 0;
    bool drawn = false;        // whether that pixel lies on the picture
};

struct RunDetails {
    std::vector<BuiltPoint> points;  // in the order of the command table

    // The point built under this number; null when none was.
    const BuiltPoint* Find(std::int32_t number) const
    {
        for (const BuiltPoint& p : points)
            if (p.number == number) return &p;
        return nullptr;
    }
};

}  // namespace zorvanta
