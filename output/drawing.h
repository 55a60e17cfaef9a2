// Fitting the construction into the picture and drawing it.
#pragma once

#include <cstdint>

namespace zorvanta {

class Host;
class Report;
struct Workspace;

// Shifts, scales and centres P and Q of every built point into 0..W by 0..H. A zero extent faults.
void FitToPicture(Workspace& ws, std::int32_t W, std::int32_t H);

// Fits, clears the picture, writes the picture table and draws points, lines and (with Nomera) numbers.
void DrawPicture(Workspace& ws, Report& report, Host& host);

}  // namespace zorvanta
