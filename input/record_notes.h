// What the readers keep beside the tables when they are asked to: each point's label as its record gave it and
// the line of "Cmd.txt" on which each command stands. A run keeps them for the built points of its result; the
// tables themselves never hold them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorvanta {

struct RecordNotes {
    // By point number: the label of the last record that entered the point (the rest of its line, at most 80
    // bytes, as the reader takes it), blanks and tabs around it dropped; empty for a point without one.
    std::vector<std::string> labels;
    // By command place k: the line (from 1) on which the command's record begins, that of its first number.
    std::vector<std::int32_t> commandLines;
};

}  // namespace zorvanta
