// The host of a run without a window: the one the run makes of its request for every program but the window (the
// batch runner, the sweep, the checker, the page's and the Python module), and the redrawing of the sweep's panels
// at one scale. The edit box's text, the tick and the picture control's size are given; there is no screen, so the
// clearing covers the whole bitmap; the picture bitmap is kept in the host; every box's text goes where it is told.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

#include "picture/bitmap.h"
#include "run/host.h"

namespace zorvanta {

class HeadlessHost : public Host {
public:
    // Where the boxes go: called with each box's kind and text, in the order the run shows them.
    using Boxes = std::function<void(BoxKind kind, const std::string& text)>;

    HeadlessHost(std::string lText, bool nomera, PixelSize controlSize, Boxes boxes)
        : lText_(std::move(lText)), nomera_(nomera), controlSize_(controlSize), boxes_(std::move(boxes)) {}

    std::string LText() override { return lText_; }
    bool NomeraTicked() override { return nomera_; }
    PixelSize PictureControlSize() override { return controlSize_; }
    Bitmap& PictureCanvas() override { return picture_.obtain(controlSize_); }
    PixelSize ScreenSize() override { return controlSize_; }
    bool WantsPixels() override { return pixels_; }
    // The runs after this make their pictures as data alone, with no bitmap.
    void DropPixels() { pixels_ = false; }
    void ShowMessage(const std::string& text) override
    {
        if (boxes_) boxes_(BoxKind::Message, text);
    }
    void ShowError(const std::string& text) override
    {
        if (boxes_) boxes_(BoxKind::Error, text);
    }

    // The picture bitmap; null before the first drawing.
    const Bitmap* picture() const { return picture_.get(); }
    // Hands the picture bitmap over.
    std::optional<Bitmap> TakePicture() { return picture_.take(); }

private:
    std::string lText_;
    bool nomera_;
    PixelSize controlSize_;
    Boxes boxes_;
    PictureSlot picture_;
    bool pixels_ = true;
};

// Every box's text on `out`, one line each, written out at once.
HeadlessHost::Boxes BoxesTo(std::ostream& out);

}  // namespace zorvanta
