// The compiled part of zorvanta.compare and Result.step: two results compared by the compare layer, the overlay's
// pixels and files, and the picture at a step of its construction. The package's __init__.py checks the arguments.
#include "compare_binding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compare/compare.h"
#include "compare/overlay_pdf.h"
#include "compare/steps.h"
#include "core_result.h"
#include "picture_files/picture_files.h"
#include "report/meanings.h"

namespace py = pybind11;
using namespace zorvanta;

namespace {

// Only `a` must have kept its bitmap: its picture gives the size for the comparison, and the
// callers dereference `a.run.bitmap` with no test of their own because this has already thrown
// without one. A refusal by the compare layer, the string in the variant, becomes a ValueError as
// well.
Comparison Compared(const CoreResult& a, const CoreResult& b)
{
    if (!a.run.bitmap) throw py::value_error("the first result keeps no picture (pictures=False): nothing to compare");
    const PixelSize size{a.run.picture.width, a.run.picture.height};
    auto result = Compare(a.run, b.run, size);
    if (const auto* why = std::get_if<std::string>(&result)) throw py::value_error("no comparison: " + *why);
    return std::get<Comparison>(std::move(result));
}

// Copies the pixels, so the array owns its memory and outlives the temporary bitmaps the callers
// pass. The shape is (height, width), and the single memcpy relies on pixels() holding the rows
// one after another with no gap.
py::array Pixels(const Bitmap& bitmap)
{
    py::array_t<std::uint32_t> out({static_cast<py::ssize_t>(bitmap.height()), static_cast<py::ssize_t>(bitmap.width())});
    if (bitmap.width() > 0 && bitmap.height() > 0)
        std::memcpy(out.mutable_data(), bitmap.pixels().data(), bitmap.pixels().size() * sizeof(std::uint32_t));
    return out;
}

// The moves, one record each, largest first; their labels decoded as the report's lines are.
py::tuple Moves(const CoreResult& a, const CoreResult& b)
{
    const Comparison c = Compared(a, b);
    // The rows reach numpy as raw memory, padding included, so the layout below must describe this
    // struct exactly. With doubles aligned to 8 bytes, `number` is followed by 4 unused bytes: dP
    // starts at 8, command at 96, ghost_drawn at 100, and the size rounds up from 101 to 104.
    struct Row {
        std::int32_t number;
        double dP, dQ, dpixel, P, Q, ghost_P, ghost_Q;
        std::int64_t X, Y, ghost_X, ghost_Y;
        std::int32_t command;
        bool ghost_drawn;
    };
    py::list names, formats, offsets;
    auto field = [&](const char* name, const char* format, std::size_t offset) {
        names.append(name);
        formats.append(format);
        offsets.append(offset);
    };
    field("number", "<i4", offsetof(Row, number));
    field("dP", "<f8", offsetof(Row, dP));
    field("dQ", "<f8", offsetof(Row, dQ));
    field("dpixel", "<f8", offsetof(Row, dpixel));
    field("P", "<f8", offsetof(Row, P));
    field("Q", "<f8", offsetof(Row, Q));
    field("ghost_P", "<f8", offsetof(Row, ghost_P));
    field("ghost_Q", "<f8", offsetof(Row, ghost_Q));
    field("X", "<i8", offsetof(Row, X));
    field("Y", "<i8", offsetof(Row, Y));
    field("ghost_X", "<i8", offsetof(Row, ghost_X));
    field("ghost_Y", "<i8", offsetof(Row, ghost_Y));
    field("command", "<i4", offsetof(Row, command));
    field("ghost_drawn", "?", offsetof(Row, ghost_drawn));
    py::dict layout;
    layout["names"] = names;
    layout["formats"] = formats;
    layout["offsets"] = offsets;
    // Without an item size numpy would end a record at its last field, byte 101, short of the
    // 104-byte step between rows in the vector.
    layout["itemsize"] = sizeof(Row);
    const py::dtype dtype = py::dtype::from_args(layout);
    std::vector<Row> rows;
    py::list labels;
    // Rows and labels grow together, so label i belongs to record i. The initialiser goes by
    // position: two doubles swapped here or in Row would still compile.
    for (const Move& m : c.moves) {
        rows.push_back(Row{m.number, m.dP, m.dQ, m.pixels, m.point.P, m.point.Q, m.ghost.P, m.ghost.Q, m.pointDot.X,
                           m.pointDot.Y, m.ghostDot.X, m.ghostDot.Y, m.command, m.ghostDot.drawn});
        labels.append(py::str(ReportLineToUtf8(m.label)));
    }
    py::array array(dtype, {static_cast<py::ssize_t>(rows.size())}, {static_cast<py::ssize_t>(sizeof(Row))});
    if (!rows.empty()) std::memcpy(array.mutable_data(), rows.data(), rows.size() * sizeof(Row));
    return py::make_tuple(array, labels, c.L, c.L2, py::bytes(MovesCsv(c)));
}

// Sets a Python error, so the caller must hold the interpreter lock; SaveOverlay calls it after
// its unlocked block has closed. Made from a message alone, the OSError carries no errno.
void Fail(const std::string& message)
{
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

// The overlay as a file by its kind ("svg", "png" or "pdf").
void SaveOverlay(const CoreResult& a, const CoreResult& b, bool arrows, const std::string& kind,
                 const py::bytes& pathBytes)
{
    const Comparison c = Compared(a, b);
    const std::string path = pathBytes;
    std::optional<std::string> error;
    {
        // The path is copied out of the Python bytes and the comparison made before the lock is
        // released, so this block touches C++ data only.
        py::gil_scoped_release unlocked;
        if (kind == "svg") error = SaveOverlaySvg(a.run.picture, c, arrows, path);
        else if (kind == "png") error = SavePng(OverlayBitmap(*a.run.bitmap, a.run.picture, c, arrows), path);
        else error = SaveOverlayPdf(a.run.picture, c.ghost, arrows ? MoveArrows(a.run.picture, c) : std::vector<MoveArrow>{},
                                    path);
    }
    if (error) Fail(*error);
}

}  // namespace

void DefineCompare(py::module_& m)
{
    m.def("compare_moves", &Moves,
          "The moves of `b` placed by the fit of `a`: (records, labels, L, L2, the CSV table's bytes).");
    m.def(
        "overlay",
        [](const CoreResult& a, const CoreResult& b, bool arrows) {
            const Comparison c = Compared(a, b);
            return Pixels(OverlayBitmap(*a.run.bitmap, a.run.picture, c, arrows));
        },
        "The picture of `a` over the ghost of `b`, as pixels.");
    m.def("save_overlay", &SaveOverlay, "The overlay as an SVG, PNG or PDF file.");
    m.def(
        "step",
        [](const CoreResult& r, int k, bool hide) {
            // The step is drawn from the picture's data, not from the bitmap. The bitmap is tested
            // because RunOnce drops the lines and numbers whenever it keeps no bitmap, while the
            // dots stay and would still give a plausible N.
            if (!r.run.bitmap) throw py::value_error("the result keeps no picture (pictures=False): no step to draw");
            const auto N = static_cast<int>(r.run.picture.dots.size());
            // Steps count from 1: with 5 dots, 1 to 5 pass while 0 and 6 raise IndexError. A
            // picture without dots refuses every k.
            if (k < 1 || k > N)
                throw py::index_error("step " + std::to_string(k) + " of a construction of " + std::to_string(N) +
                                      " commands (1 to " + std::to_string(N) + ")");
            return Pixels(StepBitmap(r.run.picture, k, hide));
        },
        "The picture at step k (1..N), the later commands faded or hidden, as pixels.");
}
