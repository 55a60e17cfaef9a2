// The picture drawn as vectors with cairo, as its PDF file draws it: white over the area, then the points, the
// lines and the numbers, in the picture's own units from (0, 0). The L sweep's PDF sheet draws its panels so.
#pragma once

#include <cairo.h>

namespace zorvanta {

struct Picture;

void DrawVectors(cairo_t* cr, const Picture& picture);

}  // namespace zorvanta
