// The L sweep: one run for each value of L, each exactly the run that "zorvanta-batch -L VALUE" carries out, but
// without the report; the runs share the machine's cores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture.h"
#include "report/messages.h"
#include "run/host.h"
#include "run/run.h"
#include "sweep/panel_pixels.h"

namespace zorvanta {

class InputSource;

struct SweepOptions {
    std::vector<std::int32_t> values;  // L of each panel, in the sheet's order
    bool nomera = false;
    PixelSize size = kDesignControlSize;  // the picture control's size of every run
    // All panels fitted with one scale and one centre, those of the box around every panel's points, so that
    // sizes compare; without it each panel is fitted on its own, as the window fits it.
    bool sameScale = false;
    // How many runs go on at once; 0 for one per core. The panels do not depend on it.
    unsigned workers = 0;
    // Where the runs read their files: the current directory when none is given.
    const InputSource* input = nullptr;
};

struct SweepPanel {
    std::int32_t L = 0;
    RunEnd end = RunEnd::Drew;
    std::optional<PanelPixels> bitmap;  // the picture bitmap after a run that drew, at 1 bit a pixel
    Picture picture;               // the picture as data after a run that drew
    // The texts of the message boxes and the error box of the run, in order. When the run did not draw, the last
    // one is the box that ended it.
    std::vector<std::string> boxes;
    // Beside them, which of the program's messages each is (none for the error box); empty for a panel made
    // without them, whose boxes' meanings are then found by their texts.
    std::vector<std::optional<MessageCode>> boxCodes;
    // After a run that ended with a box: what the checker says of it (its first error's place and text, as
    // "Cmd.txt:3:5: error: ..."), which the sheet shows under the box, since a sweep writes no report to see.
    // Filled by whoever runs the checker (the batch runner); empty when none was asked for.
    std::string explanation;
};

// Carries out the runs in the current directory, which must not change while they go on; reads "Axyz.txt" and
// "Cmd.txt" once per run and writes nothing.
std::vector<SweepPanel> RunSweep(const SweepOptions& options);

// The box that ended a run that did not draw; empty after a run that drew.
std::string EndingBox(const SweepPanel& panel);
// The English meaning of that box: its code's; empty for none, and for the error box, which is English already.
std::string EndingMeaning(const SweepPanel& panel);

}  // namespace zorvanta
