// The host of the batch runner: the edit box, the tick and the picture control come from the command line;
// every box's text goes to standard error, one line each.
#pragma once

#include <ostream>
#include <string>

#include "picture/bitmap.h"
#include "run/host.h"

namespace zorvanta {

class BatchHost : public Host {
public:
    BatchHost(std::string lText, bool nomera, PixelSize controlSize, std::ostream& messages)
        : lText_(std::move(lText)), nomera_(nomera), controlSize_(controlSize), messages_(messages) {}

    std::string LText() override { return lText_; }
    bool NomeraTicked() override { return nomera_; }
    PixelSize PictureControlSize() override { return controlSize_; }
    Bitmap& PictureCanvas() override { return picture_.obtain(controlSize_); }
    // There is no screen: the clearing covers the whole bitmap.
    PixelSize ScreenSize() override { return controlSize_; }
    void ShowMessage(const std::string& text) override { messages_ << text << '\n' << std::flush; }
    void ShowError(const std::string& text) override { messages_ << text << '\n' << std::flush; }
    // The runner's exit status says how the run ended (main.cpp), not the window's exit code of a fatal stop.
    void EndProcess(int) override {}

    const Bitmap* picture() const { return picture_.get(); }

private:
    std::string lText_;
    bool nomera_;
    PixelSize controlSize_;
    std::ostream& messages_;
    PictureSlot picture_;
};

}  // namespace zorvanta
