// The checker's findings as the lines --check prints, and a small construction, for the checker's tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "check/check.h"

namespace zorvanta::testing {

inline std::vector<std::string> Lines(const CheckResult& result)
{
    std::vector<std::string> lines;
    for (const Diagnostic& d : result.diagnostics) lines.push_back(FormatDiagnostic(d));
    return lines;
}

inline bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Three points and the three commands that build them.
inline constexpr const char* kPoints = "Points\n1 0 20 0 A\n2 20 20 0 B\n3 20 20 10 C\n0\n";
inline constexpr const char* kCommands = "Commands\n1 1\n1 2 1\n1 3 2\n0\n";

}  // namespace zorvanta::testing
