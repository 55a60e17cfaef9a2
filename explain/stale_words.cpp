// The words over an earlier picture.
#include "explain/stale_words.h"

#include "run/run_end.h"

namespace zorvanta {
namespace {

std::string HowItEnded(std::string_view end)
{
    // Two spellings are accepted for the error box: the run end's own name and the plain word
    // "error".
    if (end == RunEndName(RunEnd::ErrorBox) || end == "error") return "its run ended with an error box";
    if (end == RunEndName(RunEnd::ParallelStop)) return "its run stopped at parallel lines";
    if (end == RunEndName(RunEnd::FatalInput)) return "its run stopped at a bad input file";
    return "no picture";
}

}  // namespace

std::string StaleWords(bool sameFiles, std::string_view drawnL, std::string_view nowL, std::string_view lastEnd)
{
    // The two L's are compared as text, not as numbers, so "16" and "0x10" count as different.
    // With the same files and the same L text, the sentence about an earlier text is used.
    if (sameFiles && drawnL != nowL)
        return "This picture is of an earlier L (" + std::string(drawnL) + "): with the same text, the L now set (\"" +
               std::string(nowL) + "\") drew none (" + HowItEnded(lastEnd) + ").";
    return "This picture is of an earlier text: the text now on the left drew none (" + HowItEnded(lastEnd) + ").";
}

}  // namespace zorvanta
