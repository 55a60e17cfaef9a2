// Stepping through a construction: the picture at step k of N, the commands 1..k drawn as the picture draws them,
// those after k faded (or hidden) and command k's point and lines marked. Every position is the whole run's, as
// fitted, so that nothing moves from one step to the next; step N draws the picture itself, with its marks under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/picture.h"
#include "picture/safe_file.h"
#include "sweep/sheet.h"
#include "sweep/sweep.h"
#include "workspace/workspace.h"

namespace zorvanta {

// The most commands a step may take (--steps-every): every command of the largest construction.
inline constexpr std::int32_t kMaxStepsEvery = kCmdnmax;

// The most pictures a growth shows: each is held whole (it has colours) until the sheet is drawn.
inline constexpr std::size_t kMaxSteps = 250;

// The faded commands' grey and the mark's colour, 0x00RRGGBB.
inline constexpr std::uint32_t kFadedColour = 0x00C8C8C8;
inline constexpr std::uint32_t kMarkColour = 0x00D02020;
// The ring around the marked point: its radius in pixels.
inline constexpr int kMarkRadius = 4;

// The picture split at step k (1..N, N the number of commands, which is the number of the picture's dots).
struct StepParts {
    std::int32_t k = 0;
    std::int32_t N = 0;
    Picture done;     // commands 1..k: their dots, lines and numbers, exactly as the picture has them
    Picture later;    // commands k+1..N
    Picture current;  // command k: its dot and its lines
};
StepParts SplitAtStep(const Picture& picture, std::int32_t k);

// The step's pixels on a bitmap of the picture's size: the commands done in black as the drawing draws them, and
// only where they leave white, the marks of command k (a ring around its point, a band along its lines) and then
// (unless `hideLater`) the later commands in grey.
Bitmap StepBitmap(const Picture& picture, std::int32_t k, bool hideLater);

// The steps that a growth of N commands shows, one for each `every` commands: every, 2·every, ... and N last.
std::vector<std::int32_t> StepsOf(std::int32_t N, std::int32_t every);

// The steps as a sheet that the L sweep's writers write (the sheet, its SVG file and its animation): one panel for
// each step, captioned "Command k of N", its id "stepK". The panels' runs are kept in `panels`, which the sheet
// points into and which must outlive it.
Sheet StepSheet(const Picture& picture, const std::vector<std::int32_t>& steps, bool hideLater, int columns,
                std::vector<SweepPanel>& panels);

// The steps' sheet as an SVG file: the sweep's sheet with, in each panel's picture, the later commands (a layer
// "stepK-later", ids prefixed so) and the marks ("stepK-mark") under the commands done.
std::string EncodeStepsSvg(const Sheet& sheet, const Picture& picture, bool hideLater);
std::optional<std::string> SaveStepsSvg(const Sheet& sheet, const Picture& picture, bool hideLater,
                                        const std::string& path, const FileCalls& calls = FileCalls::System());

}  // namespace zorvanta
