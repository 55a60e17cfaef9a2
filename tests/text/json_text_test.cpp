// Text as a JSON string, as every JSON output of the programs writes it.
#include <gtest/gtest.h>

#include <string>

#include "text/json_text.h"

namespace zorvanta {
namespace {

TEST(JsonText, QuotesBackslashesAndControlCharactersEscapedTheRestAsItStands)
{
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"PUSK\"", "\"say \\\"PUSK\\\"\""},
        {"C:\\Zorvanta", "\"C:\\\\Zorvanta\""},
        {"a\nb\tc\rd", "\"a\\u000ab\\u0009c\\u000dd\""},
        {std::string("nul\0byte", 8), "\"nul\\u0000byte\""},
        {"\x1F\x7F", "\"\\u001f\x7F\""},                       // DEL is no control character to JSON
        {"Точки \xE2\x82\xAC", "\"Точки \xE2\x82\xAC\""},         // UTF-8 stands as it is
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace zorvanta
