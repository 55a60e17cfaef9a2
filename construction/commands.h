// The two construction commands. Each formula is evaluated with 64-bit-significand intermediates and rounded
// to double when its named value is stored; faults end the run (platform/fpu.h).
#pragma once

#include <cstdint>

namespace zorvanta {

class Host;
class Report;
struct Workspace;

// Command 1, stepwise projection: P and Q of i1[k] from its base point i2[k], walking the segment in Nstep
// steps weighted by r / (L + r).
void CarryOutCommand1(Workspace& ws, std::int32_t k);

// Command 2, intersection: P and Q of i1[k] where the picture lines through i2[k] and i3[k] meet. Returns true
// at the parallel-lines stop, after its report block and message; the workspace is then unchanged.
bool CarryOutCommand2(Workspace& ws, std::int32_t k, Report& report, Host& host);

// Lines closer to parallel than this (|D| below it) have no usable intersection. Held in the extended format.
inline constexpr long double kParallelBound = 1e-5L;

}  // namespace zorvanta
