// The host: everything a run needs from the window that started it. The Qt window implements it; for every other
// program (the batch runner, the page's module, the Python module) the run makes a host without a window
// (run/headless_host.h), and the tests have recording hosts of their own, so one run behaves the same in all.
#pragma once

#include <string>

#include "picture/picture_surface.h"
#include "report/user_messages.h"

namespace zorvanta {

// The kinds of box a run shows.
enum class BoxKind {
    Message,  // a message box
    Error,    // the error box of an error that ended the run
};

class Host : public UserMessages, public PictureSurface {
public:
    // Text of the edit box LabeledEditL, exactly as it stands (not trimmed).
    virtual std::string LText() = 0;
    // The error box of an error that ended a run; the text already carries its full stop (ErrorBoxText).
    virtual void ShowError(const std::string& text) = 0;
};

// The error box's text: the error's message, with a full stop added when its last character has a code above
// that of the full stop (a letter or digit gets one; ".", " ", "!" and ")" do not).
std::string ErrorBoxText(const std::string& message);

}  // namespace zorvanta
