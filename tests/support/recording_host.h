// A host for tests: records every message and error box in order, and the end of the program that the window
// makes of a fatal stop, and holds the picture like the window does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/read_end.h"
#include "picture/bitmap.h"
#include "run/host.h"

namespace zorvanta::testing {

class RecordingHost : public Host {
public:
    std::string lText = "0";
    bool nomera = false;
    PixelSize controlSize{512, 384};
    PixelSize screenSize{1920, 1080};

    // "message: TEXT", "error: TEXT" and "exit: CODE", in the order the run produced them.
    std::vector<std::string> events;
    std::optional<int> exitCode;
    PictureSlot picture;

    std::string LText() override { return lText; }
    bool NomeraTicked() override { return nomera; }
    PixelSize PictureControlSize() override { return controlSize; }
    Bitmap& PictureCanvas() override { return picture.obtain(controlSize); }
    PixelSize ScreenSize() override { return screenSize; }
    void ShowMessage(const std::string& text) override { events.push_back("message: " + text); }
    void ShowError(const std::string& text) override { events.push_back("error: " + text); }
    // What the window does once a run has returned a fatal stop: it ends the program with the fatal stop's exit
    // code, recorded as "exit: CODE" after the run's boxes.
    void EndAfterFatalStop()
    {
        exitCode = kFatalStopExitCode;
        events.push_back("exit: " + std::to_string(kFatalStopExitCode));
    }
};

}  // namespace zorvanta::testing
