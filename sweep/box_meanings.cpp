// The English meanings of the program's Russian boxes.
#include "sweep/box_meanings.h"

#include <string_view>

#include "report/report_lines.h"

namespace zorvanta {

// Finds a box's English meaning in two steps: first an exact match against the fixed messages,
// then a match on the beginning and end of the one message whose middle varies. A text that passes
// neither gives none.
std::optional<std::string> EnglishMeaning(const std::string& boxText)
{
    struct Meaning {
        std::string_view text;
        std::string_view english;
    };
    static constexpr Meaning kMeanings[] = {
        {kProgramStoppedMessage, "The program has stopped. See the file Otvet.txt."},
        {kNoPointEndMessage, "Put 0 at the end of the file Axyz. The program goes on."},
        {kNoCommandEndMessage, "Put 0 at the end of the file Cmd. The program goes on."},
        {kRebuiltPointMessage, "The point numbered i1 will be built again. The program goes on. See the file Otvet.txt."},
        {kCommandTableFullMessage, "The command table is full. The program goes on. See the file Otvet.txt."},
    };
    for (const Meaning& meaning : kMeanings)
        if (boxText == meaning.text) return std::string(meaning.english);

    // The report's failure carries the system's reason, in English, between its two Russian sentences.
    constexpr std::string_view reportHead = "Не удалось записать файл Otvet.txt: ";
    constexpr std::string_view reportTail = ". Программа продолжит работу.";
    const std::string_view text = boxText;
    // The length test keeps the subtraction below from going under zero. A text of just the head
    // and the tail passes and gives an empty reason.
    if (text.starts_with(reportHead) && text.ends_with(reportTail) &&
        text.size() >= reportHead.size() + reportTail.size()) {
        // Sizes count UTF-8 bytes, but both cuts fall at the edges of whole literals, so no
        // character is split.
        const std::string_view reason =
            text.substr(reportHead.size(), text.size() - reportHead.size() - reportTail.size());
        return "The file Otvet.txt could not be written: " + std::string(reason) + ". The program goes on.";
    }
    return std::nullopt;
}

}  // namespace zorvanta
