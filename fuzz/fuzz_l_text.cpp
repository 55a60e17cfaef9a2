// Fuzz target: the L text conversion.
#include <cstdlib>
#include <string>
#include <string_view>

#include "arithmetic/whole_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = zorvanta::TextToInteger(text);
    // An accepted decimal text without a prefix reads back as the same number.
    if (value && text.find_first_of("$xX") == std::string_view::npos) {
        std::size_t start = text.find_first_not_of(' ');
        std::string_view number = text.substr(start);
        if (number[0] == '+') number.remove_prefix(1);
        const long long parsed = std::strtoll(std::string(number).c_str(), nullptr, 10);
        if (parsed != *value) std::abort();
    }
    (void)zorvanta::NotAnIntegerMessage(text);
    return 0;
}
