// The picture control's size as a caller gives it ("WIDTHxHEIGHT"), within the limits of a picture a run draws, and
// the words of a size that is refused: the batch runner's --size and the Python module's size say the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/picture_surface.h"

namespace zorvanta {

// "WIDTHxHEIGHT", each a whole number in decimal, within WithinPictureLimits; none for anything else.
std::optional<PixelSize> ParsePictureSize(std::string_view text);

// Why `text` is no size: "bad size: "TEXT" (WIDTH and HEIGHT are whole numbers from 1 to 16384, at most 1 GiB of
// bitmap)", the text escaped as every name in a message.
std::string BadSizeText(std::string_view text);

// A size as a caller gives it: "512x384".
std::string SizeText(PixelSize size);

// The limits in words: "from 1 to 16384, at most 1 GiB of bitmap".
std::string PictureLimitsText();

}  // namespace zorvanta
