// The picture control's size as a caller gives it.
#include "picture/picture_size.h"

#include <charconv>

#include "text/file_name_text.h"

namespace zorvanta {

// Reads a size from text, accepting it only when both sides parse whole and lie within the limits,
// and words sizes and refusals for messages.
std::optional<PixelSize> ParsePictureSize(std::string_view text)
{
    auto dimension = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The end check refuses trailing characters: in "512x384x2" from_chars stops at the second
        // x.
        return error == std::errc() && end == part.data() + part.size();
    };
    const std::size_t x = text.find('x');
    PixelSize size;
    // Without the npos test "512" would pass as 512x512, since npos + 1 wraps to 0 and both parts
    // would be the whole text.
    if (x == std::string_view::npos || !dimension(text.substr(0, x), size.width) ||
        !dimension(text.substr(x + 1), size.height) || !WithinPictureLimits(size))
        return std::nullopt;
    return size;
}

std::string BadSizeText(std::string_view text)
{
    return "bad size: " + QuotedFileName(text) + " (WIDTH and HEIGHT are whole numbers " + PictureLimitsText() + ")";
}

std::string SizeText(PixelSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

std::string PictureLimitsText()
{
    return "from 1 to " + std::to_string(kMaxPictureSide) + ", at most " + kMaxPictureBytesText + " of bitmap";
}

}  // namespace zorvanta
