// The host: everything a run needs from the window that started it. The Qt window, the batch runner and the
// tests each implement it, so one run behaves the same in all three.
#pragma once

#include <string>

namespace zorvanta {

class Bitmap;

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Host {
public:
    virtual ~Host() = default;

    // Text of the edit box LabeledEditL, exactly as it stands (not trimmed).
    virtual std::string LText() = 0;
    // Whether the check box Nomera is ticked.
    virtual bool NomeraTicked() = 0;
    // Current size of the picture control Image1, in pixels.
    virtual PixelSize PictureControlSize() = 0;
    // The picture bitmap of Image1. The first call of the program's life creates it, white, at the control's
    // size at that moment; it keeps that size from then on.
    virtual Bitmap& PictureCanvas() = 0;
    // Size of the primary screen, in pixels.
    virtual PixelSize ScreenSize() = 0;
    // A modal message box with one OK button; text in UTF-8. Returns when it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The error box of an error that ended a run; the text already carries its full stop (ErrorBoxText).
    virtual void ShowError(const std::string& text) = 0;
    // Ends the program with this exit code once the run has returned.
    virtual void EndProcess(int exitCode) = 0;
};

// The error box's text: the error's message, with a full stop added when its last character has a code above
// that of the full stop (a letter or digit gets one; ".", " ", "!" and ")" do not).
std::string ErrorBoxText(const std::string& message);

}  // namespace zorvanta
