// The one escaping rule of every line the programs print: names, diagnostics, box texts on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "text/file_name_text.h"

namespace zorvanta {
namespace {

TEST(FileNameText, OneRuleForNamesTextsAndTerminalLines)
{
    struct Case {
        std::string bytes;
        std::string escaped;  // EscapedText
    };
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"Точки \xE2\x82\xAC \xF0\x9F\x98\x80", "Точки \xE2\x82\xAC \xF0\x9F\x98\x80"},  // UTF-8 stands as it is
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {"\x1B[31mred\x07\x7F", "\\x1B[31mred\\x07\\x7F"},
        {"\xC2\x85next line", "\\xC2\\x85next line"},                     // a C1 control character
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                              // a surrogate
        {"\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},             // overlong forms
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},                     // above U+10FFFF
        {"\xD0", "\\xD0"},                                                // cut short
        {"\xC0\xCF\xCB", "\\xC0\\xCF\\xCB"},                              // Windows-1251
        {"back\\slash", "back\\\\slash"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(EscapedText(c.bytes), c.escaped);
        EXPECT_EQ(QuotedFileName(c.bytes), "\"" + c.escaped + "\"");
    }
    // A terminal line keeps the backslashes of the names already quoted in it, and escapes the rest alike.
    const std::string line = "Cannot write file " + QuotedFileName("a\nb\\c") + ". \x1B[2J\r";
    EXPECT_EQ(line, "Cannot write file \"a\\nb\\\\c\". \x1B[2J\r");
    EXPECT_EQ(TerminalText(line), "Cannot write file \"a\\nb\\\\c\". \\x1B[2J\\r");
}

}  // namespace
}  // namespace zorvanta
