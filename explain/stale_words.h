// The words over a picture that is not of the text and L now set: the last run drew nothing, and the picture
// shown is an earlier run's.
#pragma once

#include <string>
#include <string_view>

namespace zorvanta {

// `lastEnd` is how the last run ended, by its name in run/run_end.h ("error_box", "parallel", "fatal"; anything
// else: it drew no picture). With the same files and another L than the picture's, the L is named:
//   This picture is of an earlier L (DRAWN): with the same text, the L now set ("NOW") drew none (HOW).
// else
//   This picture is of an earlier text: the text now on the left drew none (HOW).
std::string StaleWords(bool sameFiles, std::string_view drawnL, std::string_view nowL, std::string_view lastEnd);

}  // namespace zorvanta
