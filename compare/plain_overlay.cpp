// The overlay as plain data, as it crosses into the picture files module.
#include "compare/overlay_module.h"

namespace zorvanta {

PlainOverlayOf::PlainOverlayOf(const Picture& picture, const Comparison& comparison, bool arrows)
    : picture_(picture), ghost_(comparison.ghost)
{
    if (arrows) arrows_ = MoveArrows(picture, comparison);
}

PlainOverlay PlainOverlayOf::get() const
{
    return PlainOverlay{picture_.get(), ghost_.get(), arrows_.size(), arrows_.data()};
}

}  // namespace zorvanta
