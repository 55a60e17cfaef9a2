// The compiled part of the Python package `zorvanta`: a run from the files' bytes, the checker, the picture files,
// over the same core as the programs. The package's __init__.py checks the caller's arguments and shapes the
// results; this part only converts.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "check/check.h"
#include "input/input_source.h"
#include "picture/bitmap.h"
#include "picture/picture.h"
#include "picture/picture_size.h"
#include "picture/picture_surface.h"
#include "picture_files/save_picture.h"
#include "report/meanings.h"
#include "run/run_from_bytes.h"
#include "text/file_name_text.h"
#include "zorvanta/version.h"

namespace py = pybind11;
using namespace zorvanta;

namespace {

const char* EndName(RunEnd end)
{
    switch (end) {
    case RunEnd::Drew: return "drew";
    case RunEnd::ErrorBox: return "error_box";
    case RunEnd::ParallelStop: return "parallel";
    case RunEnd::FatalInput: return "fatal";
    }
    return "?";
}


// The report for reading: line by line as the window's Report view decodes it.
std::string ReportText(const std::string& report)
{
    std::string text;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find('\n', start);
        const std::size_t next = end == std::string::npos ? report.size() : end + 1;
        if (end == std::string::npos) end = report.size();
        std::size_t stop = end;
        if (stop > start && report[stop - 1] == '\r') --stop;
        text += ReportLineToUtf8(std::string_view(report).substr(start, stop - start));
        if (next > end) text += '\n';
        start = next;
    }
    return text;
}

// One run's result, held by Python: the picture array is a view of its bitmap.
struct CoreResult {
    RunResult run;
};

py::object PointsArray(const RunResult& r)
{
    // One record a built point, in the order of the command table.
    struct Row {
        std::int32_t number;
        double P, Q;
        std::int64_t X, Y;
        double P0, Q0, x, y, z;
        std::int32_t command, kind;
    };
    py::list names, formats, offsets;
    auto field = [&](const char* name, const char* format, std::size_t offset) {
        names.append(name);
        formats.append(format);
        offsets.append(offset);
    };
    field("number", "<i4", offsetof(Row, number));
    field("P", "<f8", offsetof(Row, P));
    field("Q", "<f8", offsetof(Row, Q));
    field("X", "<i8", offsetof(Row, X));
    field("Y", "<i8", offsetof(Row, Y));
    field("P0", "<f8", offsetof(Row, P0));
    field("Q0", "<f8", offsetof(Row, Q0));
    field("x", "<f8", offsetof(Row, x));
    field("y", "<f8", offsetof(Row, y));
    field("z", "<f8", offsetof(Row, z));
    field("command", "<i4", offsetof(Row, command));
    field("kind", "<i4", offsetof(Row, kind));
    py::dict layout;
    layout["names"] = names;
    layout["formats"] = formats;
    layout["offsets"] = offsets;
    layout["itemsize"] = sizeof(Row);
    const py::dtype dtype = py::dtype::from_args(layout);

    std::vector<Row> rows;
    if (r.end == RunEnd::Drew) {
        // Each point's fitted dot, by its number (the last dot of a number built again).
        std::unordered_map<std::int32_t, const PictureDot*> dots;
        for (const PictureDot& d : r.picture.dots) dots[d.number] = &d;
        rows.reserve(r.details.points.size());
        for (const BuiltPoint& b : r.details.points) {
            Row row{b.number, 0, 0, 0, 0, b.P, b.Q, b.x, b.y, b.z, b.command, b.kind};
            if (const auto found = dots.find(b.number); found != dots.end()) {
                row.P = found->second->P;
                row.Q = found->second->Q;
                row.X = found->second->X;
                row.Y = found->second->Y;
            }
            rows.push_back(row);
        }
    }
    py::array array(dtype, {static_cast<py::ssize_t>(rows.size())}, {static_cast<py::ssize_t>(sizeof(Row))});
    if (!rows.empty()) std::memcpy(array.mutable_data(), rows.data(), rows.size() * sizeof(Row));
    return array;
}

py::object PictureArray(py::object self)
{
    const CoreResult& r = self.cast<const CoreResult&>();
    if (r.run.end != RunEnd::Drew || !r.run.bitmap) return py::none();
    const Bitmap& bitmap = *r.run.bitmap;
    py::array_t<std::uint32_t> view({static_cast<py::ssize_t>(bitmap.height()), static_cast<py::ssize_t>(bitmap.width())},
                                    {static_cast<py::ssize_t>(bitmap.width() * sizeof(std::uint32_t)),
                                     static_cast<py::ssize_t>(sizeof(std::uint32_t))},
                                    bitmap.pixels().data(), self);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

void Save(const CoreResult& r, const std::string& path)
{
    const auto kind = KindOfFileName(path);
    if (!kind) throw py::value_error("the file's extension names no picture file: " + QuotedFileName(path) +
                                     " (.bmp, .png, .svg or .pdf)");
    if (r.run.end != RunEnd::Drew || !r.run.bitmap)
        throw py::value_error("the run drew no picture: nothing to save");
    std::optional<std::string> error;
    {
        py::gil_scoped_release unlocked;
        error = SavePictureFile(*kind, *r.run.bitmap, r.run.picture, path);
    }
    if (error) {
        PyErr_SetString(PyExc_OSError, error->c_str());
        throw py::error_already_set();
    }
}

}  // namespace

PYBIND11_MODULE(_zorvanta, m)
{
    m.doc() = "The compiled core of the zorvanta package; use the package's functions instead.";
    m.attr("__version__") = kVersion;
    m.attr("DEFAULT_SIZE") = py::make_tuple(RunInput{}.size.width, RunInput{}.size.height);
    m.attr("MAX_SIDE") = kMaxPictureSide;
    m.attr("MAX_BITMAP_BYTES") = kMaxPictureBytes;

    py::class_<CoreResult>(m, "CoreResult")
        .def_property_readonly("end", [](const CoreResult& r) { return EndName(r.run.end); })
        .def_property_readonly("boxes",
                               [](const CoreResult& r) {
                                   // A run that ended with the error box showed it last.
                                   py::list boxes;
                                   const std::size_t count = r.run.boxes.size();
                                   for (std::size_t i = 0; i < count; ++i) {
                                       const bool error = r.run.end == RunEnd::ErrorBox && i + 1 == count;
                                       const std::string& text = r.run.boxes[i];
                                       boxes.append(py::make_tuple(error ? "error" : "message", text,
                                                                   EnglishMeaning(text)));
                                   }
                                   return boxes;
                               })
        .def_property_readonly("report", [](const CoreResult& r) { return py::bytes(r.run.report); })
        .def_property_readonly("report_text", [](const CoreResult& r) { return ReportText(r.run.report); })
        .def_property_readonly("L", [](const CoreResult& r) { return r.run.L; })
        .def_property_readonly("points", [](const CoreResult& r) { return PointsArray(r.run); })
        .def_property_readonly("picture", &PictureArray)
        .def("save", &Save);

    m.def(
        "run",
        [](const py::bytes& points, const py::bytes& commands, const std::string& lText, int width, int height,
           bool nomera) {
            RunInput input;
            input.points = points;
            input.commands = commands;
            input.lText = lText;
            input.nomera = nomera;
            input.size = PixelSize{width, height};
            auto result = std::make_unique<CoreResult>();
            {
                py::gil_scoped_release unlocked;
                result->run = RunFromBytes(input);
            }
            return result;
        },
        "One run from the files' bytes.");

    m.def(
        "check",
        [](const py::bytes& points, const py::bytes& commands, const std::string& lText, int width, int height) {
            const std::string p = points, c = commands;
            CheckResult result;
            {
                py::gil_scoped_release unlocked;
                CheckOptions options;
                options.lText = lText;
                options.controlSize = PixelSize{width, height};
                options.keepValues = false;
                result = CheckFiles(BytesInput(p, c), options);
            }
            py::list findings;
            for (const Diagnostic& d : result.diagnostics)
                findings.append(py::make_tuple(d.file, d.line, d.column, SeverityName(d.severity), d.text));
            return findings;
        },
        "The checker's findings for the files' bytes.");

    m.def(
        "read_folder",
        [](const std::string& path) {
            int error = 0;
            std::optional<FolderInput> folder = FolderInput::Hold(path, error);
            if (!folder) throw py::value_error(CannotWorkInFolderText(path, error));
            const InputFileBytes points = ReadWhole(*folder, "Axyz.txt");
            const InputFileBytes commands = ReadWhole(*folder, "Cmd.txt");
            return py::make_tuple(py::bytes(points.bytes), py::bytes(commands.bytes));
        },
        "Both files' bytes as a run in the folder reads them (a file that is missing or no regular file: empty).");

    m.def(
        "parse_size",
        [](const std::string& text) {
            const auto size = ParsePictureSize(text);
            if (!size) throw py::value_error(BadSizeText(text));
            return py::make_tuple(size->width, size->height);
        },
        "WIDTHxHEIGHT as --size takes it.");
    m.def(
        "check_size",
        [](int width, int height) {
            const std::string text = std::to_string(width) + "x" + std::to_string(height);
            if (!ParsePictureSize(text)) throw py::value_error(BadSizeText(text));
            return py::make_tuple(width, height);
        },
        "A picture size as --size allows it.");
}
