// Cairo's surfaces and contexts, released when they go out of scope, and a PDF file of one page drawn with cairo:
// the picture's PDF file and the L sweep's PDF sheet.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "picture/safe_file.h"

namespace zorvanta {

struct CairoSurfaceDelete {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoContextDelete {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDelete>;
using CairoContext = std::unique_ptr<cairo_t, CairoContextDelete>;

// Writes a PDF file of one page of `width` x `height` points, titled `title` and drawn by `draw`, to `path` as
// ReplaceFile does; the error's message, if any. When cairo gives up, the reason is "The WHAT could not be encoded:
// " and cairo's own, `what` naming the file's content.
std::optional<std::string> SavePdfPage(const std::string& path, double width, double height, const char* title,
                                       const char* what, const std::function<void(cairo_t*)>& draw,
                                       const FileCalls& calls);

}  // namespace zorvanta
