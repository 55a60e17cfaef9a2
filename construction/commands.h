// The two construction commands. Each formula is evaluated with 64-bit-significand intermediates and rounded
// to double when its named value is stored; faults end the run (arithmetic/fpu.h).
#pragma once

#include <cstdint>
#include <optional>

#include "arithmetic/fpu.h"
#include "workspace/workspace.h"

namespace zorvanta {

// Command 1, stepwise projection: P and Q of i1[k] from its base point i2[k], walking the segment in Nstep
// steps weighted by r / (L + r).
void CarryOutCommand1(Workspace& ws, std::int32_t k);

// Command 2 met parallel lines: |D| and the command's three points, for the run driver's report block.
struct ParallelLines {
    double absD = 0.0;
    std::int32_t i1 = 0;
    std::int32_t i2 = 0;
    std::int32_t i3 = 0;
};

// Command 2, intersection: P and Q of i1[k] where the picture lines through i2[k] and i3[k] meet. At the
// parallel-lines stop it returns that case and leaves the workspace unchanged.
std::optional<ParallelLines> CarryOutCommand2(Workspace& ws, std::int32_t k);

// Lines closer to parallel than this (|D| below it) have no usable intersection. Held in the extended format:
// 1e-5 rounded to a 64-bit significand, 0xA7C5AC471B478423 times 2^-80.
#if ZORVANTA_SOFT_EXTENDED
inline constexpr Extended kParallelBound = SoftExtended::FromBits(0x3FEE, 0xA7C5AC471B478423);
#else
inline constexpr Extended kParallelBound = 1e-5L;
#endif
// The bound as messages write it: the decimal that kParallelBound holds rounded.
inline constexpr const char* kParallelBoundText = "1e-5";

// The ways the commands evaluate their formulas: Fast in the plain extended type, reporting only whether a
// fault flag was raised; Checked operation by operation, throwing the first fault (RunError); and, for command 1,
// Doubles: as Fast, but each formula of the walk in the machine's doubles wherever they decide its result
// (construction/walk_step.h), which with the extended type in software is several times faster. The commands
// use Fast (Doubles for command 1 where the extended type is in software) and fall back on Checked after a
// fault; the functions below let the tests hold the ways to each other.
enum class Evaluation { Fast, Checked, Doubles };

#if ZORVANTA_SOFT_EXTENDED
inline constexpr Evaluation kCommand1Evaluation = Evaluation::Doubles;
#else
inline constexpr Evaluation kCommand1Evaluation = Evaluation::Fast;  // the hardware's extended type is as fast
#endif

// P and Q that command 1 gives i1[k]. Fast and Doubles: nothing when a fault flag was raised.
std::optional<PicturePoint> Command1Point(const Workspace& ws, std::int32_t k, Evaluation how);

// Command 1 walks from the base point i2[k] toward i1[k] in Nstep steps, and at each step divides by L + r, r being
// the position's distance from the eye, and by the position's y. Where the command faults because one of the two is
// 0: the step (0 to Nstep - 1) and which of them are 0 there, as the command computes them. Nothing when the command
// does not fault, or faults in another way (a value beyond the range of a double).
struct WalkZero {
    std::int32_t step = 0;
    bool y = false;       // the position lies in the plane y = 0
    bool lPlusR = false;  // L cancels r
};
std::optional<WalkZero> Command1WalkZero(const Workspace& ws, std::int32_t k);

// Command 2's determinant D, and the intersection unless |D| is below the parallel bound. Fast: nothing when a
// fault flag was raised.
struct Intersection {
    double D = 0.0;
    std::optional<PicturePoint> at;
};
std::optional<Intersection> Command2Intersection(const Workspace& ws, std::int32_t k, Evaluation how);

}  // namespace zorvanta
