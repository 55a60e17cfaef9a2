// The English meanings of the program's Russian texts: the program's own list is the one docs/formats.md and the
// guide print, word for word.
#include "report/meanings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace zorvanta {
namespace {

// A text as a table cell holds it: without the blanks around it and the ": " or " = " that a number or a
// reason follows in the program.
std::string Cell(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == '=')) text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

TEST(Meanings, TheDocumentsPrintTheProgramsOwn)
{
    for (const char* document : {"docs/formats.md", "docs/guide.md"}) {
        SCOPED_TRACE(document);
        const std::string text = testing::ReadBytes(std::string(ZORVANTA_SOURCE_DIR) + "/" + document);
        ASSERT_FALSE(text.empty());
        for (const RussianText& entry : RussianTexts()) {
            EXPECT_NE(text.find(Cell(entry.russian)), std::string::npos) << entry.russian;
            EXPECT_NE(text.find(Cell(entry.english)), std::string::npos) << entry.english;
        }
    }
}

// A code finds its text and meaning; a text read back finds its code by the longest fixed start that begins it (the
// box of a point built again begins with the report's line of it), blanks around it not counting.
TEST(Meanings, MessagesByCode)
{
    for (std::size_t n = 0; n < kMessages.size(); ++n) EXPECT_EQ(static_cast<std::size_t>(kMessages[n].code), n);
    using C = MessageCode;
    const std::vector<std::pair<std::string, std::optional<MessageCode>>> cases = {
        {MessageText(C::RebuiltPoint), C::RebuiltPoint},
        {MessageText(C::RebuiltPointBox), C::RebuiltPointBox},
        {"  Программа прервана. Смотри файл Otvet.txt", C::ProgramStopped},
        {"Неправильный номер точки: i=12", C::BadPoint},
        {"Не удалось записать файл Otvet.txt: Disk full. Программа продолжит работу.", C::ReportNotWritten},
        {"Floating point overflow.", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(MessageCodeOf(text), code) << text;
    EXPECT_EQ(MessageMeaning(C::BadPoint, "Неправильный номер точки: i=12"), "Wrong point number: i=12");
    EXPECT_EQ(MessageMeaning(C::ReportNotWritten, "Не удалось записать файл Otvet.txt: Disk full. Программа продолжит работу."),
              "Could not write the file Otvet.txt: Disk full. The program goes on.");
    EXPECT_EQ(MessageMeaning(C::ProgramStopped, MessageText(C::ProgramStopped)), MessageOf(C::ProgramStopped).english);
}

}  // namespace
}  // namespace zorvanta
