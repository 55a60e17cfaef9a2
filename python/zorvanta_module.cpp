// The compiled part of the Python package `zorvanta`: a run from the files' bytes, the checker, the picture files,
// over the same core as the programs. The package's __init__.py checks the caller's arguments and shapes the
// results; this part only converts, and keeps a result whole through pickle.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check/check.h"
#include "explain/nothing_drawn.h"
#include "explain/point_notes.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "picture/bitmap.h"
#include "picture/picture.h"
#include "picture/picture_size.h"
#include "picture/picture_surface.h"
#include "picture_files/save_picture.h"
#include "compare_binding.h"
#include "core_result.h"
#include "report/meanings.h"
#include "report/report_text.h"
#include "run/run_end.h"
#include "sweep/sheet.h"
#include "sweep/sheet_files.h"
#include "sweep/svg_sheet.h"
#include "sweep/sweep.h"
#include "text/file_name_text.h"
#include "zorvanta/version.h"

namespace py = pybind11;
using namespace zorvanta;

namespace {

// Text for Python's str: as it stands when it is UTF-8, else escaped as the batch runner prints it.
py::str Text(const std::string& bytes)
{
    return py::str(IsValidUtf8(bytes) ? bytes : EscapedText(bytes));
}

py::dtype RecordType(std::initializer_list<std::pair<const char*, const char*>> fields, std::size_t itemsize,
                     std::initializer_list<std::size_t> offsets)
{
    py::list names, formats, places;
    for (const auto& [name, format] : fields) {
        names.append(name);
        formats.append(format);
    }
    for (std::size_t offset : offsets) places.append(offset);
    py::dict layout;
    layout["names"] = names;
    layout["formats"] = formats;
    layout["offsets"] = places;
    layout["itemsize"] = itemsize;
    return py::dtype::from_args(layout);
}

template <typename Row>
py::array RecordArray(const py::dtype& dtype, const std::vector<Row>& rows)
{
    py::array array(dtype, {static_cast<py::ssize_t>(rows.size())}, {static_cast<py::ssize_t>(sizeof(Row))});
    if (!rows.empty()) std::memcpy(array.mutable_data(), rows.data(), rows.size() * sizeof(Row));
    return array;
}

// The built points, one record each in the order of the command table, with their fitted place.
py::object PointsArray(const CoreResult& result)
{
    const RunOutcome& r = result.run;
    struct Row {
        std::int32_t number;
        double P, Q;
        std::int64_t X, Y;
        double P0, Q0, x, y, z;
        std::int32_t command, kind;
    };
    // Made once and kept for the life of the process (not freed after the interpreter).
    static const py::dtype& dtype = *new py::dtype(RecordType(
        {{"number", "<i4"}, {"P", "<f8"}, {"Q", "<f8"}, {"X", "<i8"}, {"Y", "<i8"}, {"P0", "<f8"}, {"Q0", "<f8"},
         {"x", "<f8"}, {"y", "<f8"}, {"z", "<f8"}, {"command", "<i4"}, {"kind", "<i4"}},
        sizeof(Row),
        {offsetof(Row, number), offsetof(Row, P), offsetof(Row, Q), offsetof(Row, X), offsetof(Row, Y),
         offsetof(Row, P0), offsetof(Row, Q0), offsetof(Row, x), offsetof(Row, y), offsetof(Row, z),
         offsetof(Row, command), offsetof(Row, kind)}));
    std::vector<Row> rows;
    if (r.end == RunEnd::Drew) {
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
    return RecordArray(dtype, rows);
}

// Each point's fitted place, once a number: the last dot of a number built again, in the order of first building.
py::object FittedArray(const CoreResult& result)
{
    const RunOutcome& r = result.run;
    struct Row {
        std::int32_t number;
        double P, Q;
        std::int64_t X, Y;
    };
    static const py::dtype& dtype = *new py::dtype(
        RecordType({{"number", "<i4"}, {"P", "<f8"}, {"Q", "<f8"}, {"X", "<i8"}, {"Y", "<i8"}}, sizeof(Row),
                   {offsetof(Row, number), offsetof(Row, P), offsetof(Row, Q), offsetof(Row, X), offsetof(Row, Y)}));
    std::vector<Row> rows;
    std::unordered_map<std::int32_t, std::size_t> place;
    for (const PictureDot& d : r.picture.dots) {
        const Row row{d.number, d.P, d.Q, d.X, d.Y};
        const auto [at, added] = place.try_emplace(d.number, rows.size());
        if (added) rows.push_back(row);
        else rows[at->second] = row;
    }
    return RecordArray(dtype, rows);
}

py::object PictureArray(py::object self)
{
    const CoreResult& r = self.cast<const CoreResult&>();
    if (!r.run.bitmap) return py::none();
    const Bitmap& bitmap = *r.run.bitmap;
    py::array_t<std::uint32_t> view({static_cast<py::ssize_t>(bitmap.height()), static_cast<py::ssize_t>(bitmap.width())},
                                    {static_cast<py::ssize_t>(bitmap.width() * sizeof(std::uint32_t)),
                                     static_cast<py::ssize_t>(sizeof(std::uint32_t))},
                                    bitmap.pixels().data(), self);
    py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return view;
}

py::list Boxes(const CoreResult& r)
{
    py::list boxes;
    for (const RunBox& box : r.run.boxes)
        boxes.append(py::make_tuple(box.kind == BoxKind::Error ? "error" : "message", Text(box.text), box.meaning));
    return boxes;
}

// The errno whose text ends the writer's message ("... REASON"), so that Python raises the matching OSError. A
// name taken by a pipe, a device or a socket, which is never replaced, is EEXIST (FileExistsError), as a file
// made anew (open's "x") under a name that is taken.
int ErrnoOfMessage(const std::string& message)
{
    static constexpr std::string_view kNotRegular = ", not a regular file";
    if (message.size() >= kNotRegular.size() &&
        message.compare(message.size() - kNotRegular.size(), kNotRegular.size(), kNotRegular) == 0)
        return EEXIST;
    int best = 0;
    std::size_t bestLength = 0;
    for (int e = 1; e < 256; ++e) {
        const std::string reason = std::string(". ") + std::strerror(e);
        if (reason.size() > bestLength && message.size() >= reason.size() &&
            message.compare(message.size() - reason.size(), reason.size(), reason) == 0) {
            best = e;
            bestLength = reason.size();
        }
    }
    return best;
}

// Raises the OSError of a writer's message for the file `path`, shown to Python as `shownPath`.
[[noreturn]] void RaiseSaveError(const std::string& error, const std::string& path, const py::object& shownPath)
{
    // OSError(errno, text, filename) becomes the subclass of the errno: FileNotFoundError and the others.
    const int code = ErrnoOfMessage(error);
    // The file is named once, by the exception's filename: "Cannot create file. REASON: 'NAME'".
    std::string text = error;
    std::error_code ignored;
    const std::string quoted = " " + QuotedFileName(std::filesystem::absolute(path, ignored).string());
    if (const std::size_t at = text.find(quoted); at != std::string::npos && at < 24) text.erase(at, quoted.size());
    py::object exception = py::reinterpret_borrow<py::object>(PyExc_OSError)(
        code ? py::object(py::int_(code)) : py::object(py::none()), Text(text), shownPath);
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
    throw py::error_already_set();
}

void Save(const CoreResult& r, const py::bytes& pathBytes, const py::object& shownPath)
{
    const std::string path = pathBytes;
    const auto kind = KindOfFileName(path);
    if (!kind)
        throw py::value_error("the file's extension names no picture file: " + QuotedFileName(path) + " (" +
                              PictureExtensionsText(PictureFileKind::Bmp) + ")");
    if (r.run.end != RunEnd::Drew) throw py::value_error("the run drew no picture: nothing to save");
    if (!r.run.bitmap) throw py::value_error("the result keeps no picture (pictures=False): nothing to save");
    std::optional<std::string> error;
    {
        py::gil_scoped_release unlocked;
        error = SavePictureFile(*kind, *r.run.bitmap, r.run.picture, path);
    }
    if (error) RaiseSaveError(*error, path, shownPath);
}

// The L sweep's sheet of runs' results, laid out once, as `zorvanta-batch --sweep LIST --sheet FILE` lays out the
// same runs: each panel the run's picture (or the box that ended it, with the checker's first error under it).
class CoreSheet {
public:
    CoreSheet(const std::vector<const CoreResult*>& results, const std::vector<Construction>& files, PixelSize size,
              int columns)
    {
        panels_.reserve(results.size());
        for (std::size_t n = 0; n < results.size(); ++n) {
            const RunOutcome& run = results[n]->run;
            SweepPanel panel;
            panel.L = *run.L;
            panel.end = run.end;
            for (const RunBox& box : run.boxes) panel.boxes.push_back(box.text);
            if (run.end == RunEnd::Drew) {
                panel.picture = run.picture;
                panel.bitmap.emplace(*run.bitmap);
            } else {
                panel.explanation = NothingDrawnLine(
                    CheckedDiagnostics(BytesInput(files[n].points, files[n].commands), std::to_string(panel.L), size));
            }
            panels_.push_back(std::move(panel));
        }
        sheet_ = LayOutSheet(panels_, size, columns > 0 ? columns : DefaultColumns(panels_.size()));
    }
    CoreSheet(const CoreSheet&) = delete;
    CoreSheet& operator=(const CoreSheet&) = delete;

    int width() const { return sheet_.width; }
    int height() const { return sheet_.height; }
    int columns() const { return sheet_.columns; }

    void Save(const std::string& kind, const std::string& path, const py::object& shownPath) const
    {
        std::optional<std::string> error;
        {
            py::gil_scoped_release unlocked;
            if (kind == "svg") error = SaveSvgSheet(sheet_, path);
            else if (kind == "png") error = SavePngSheet(sheet_, path);
            else error = SavePdfSheet(sheet_, path);
        }
        if (error) RaiseSaveError(*error, path, shownPath);
    }

private:
    std::vector<SweepPanel> panels_;  // the sheet's panels point into it: never moved after the layout
    Sheet sheet_;
};

std::optional<std::string> FileBytes(const py::object& value)
{
    if (value.is_none()) return std::nullopt;
    return std::string(value.cast<py::bytes>());
}

// One run asked for: its construction's place among the constructions, L's text, the size and Nomera.
struct Request {
    std::size_t construction = 0;
    std::string lText;
    PixelSize size;
    bool nomera = false;
};

// Runs handed to worker threads in order, and their results handed back to the caller's thread in order as each
// is done. A worker waits while `window` results are not yet taken, so that a caller slower than the runs (a busy
// machine) holds no more than that many at once.
class RunQueue {
public:
    RunQueue(const std::vector<Construction>& files, const std::vector<Request>& requests, Keep keep,
             std::size_t window)
        : files_(files), requests_(requests), keep_(keep), window_(window), results_(requests.size()),
          done_(requests.size(), 0) {}

    void Work()
    {
        try {
            for (std::size_t n = next_++; n < requests_.size() && !stop_; n = next_++) {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    changed_.wait(lock, [&] { return n < taken_ + window_ || stop_; });
                }
                if (stop_) break;
                const Request& q = requests_[n];
                CoreResult result = RunOnce(files_[q.construction], q.lText, q.size, q.nomera, keep_);
                const std::lock_guard<std::mutex> lock(mutex_);
                results_[n] = std::move(result);
                done_[n] = 1;
                changed_.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            stop_ = true;
            changed_.notify_all();
        }
    }

    // Waits a moment for the next results; the ones done in order from `from`, or none after a failure.
    std::vector<CoreResult> Take(std::size_t from)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return done_[from] || failure_; });
        std::vector<CoreResult> taken;
        for (std::size_t n = from; n < done_.size() && done_[n] && !failure_; ++n) taken.push_back(std::move(results_[n]));
        taken_ = from + taken.size();
        changed_.notify_all();
        return taken;
    }

    void Stop()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    std::exception_ptr failure() const { return failure_; }

private:
    const std::vector<Construction>& files_;
    const std::vector<Request>& requests_;
    Keep keep_;
    std::size_t window_;
    std::size_t taken_ = 0;
    std::vector<CoreResult> results_;
    std::vector<char> done_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::exception_ptr failure_;
};

// The runs on `workers` threads, the interpreter free while they go on; each result goes to `take` in order, on the
// caller's thread with the interpreter held. Ctrl-C (any signal Python raises on), or `take` raising, stops handing
// out runs, waits for those going on, and raises.
void ManyRuns(const std::vector<Construction>& files, const std::vector<Request>& requests, Keep keep,
              unsigned workers, const std::function<void(std::size_t, CoreResult&&)>& take)
{
    if (requests.empty()) return;
    const auto count = std::min<std::size_t>(std::max(1u, workers), requests.size());
    RunQueue queue(files, requests, keep, 4 * count);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back([&queue] { queue.Work(); });
    struct Joined {
        RunQueue& queue;
        std::vector<std::thread>& threads;
        ~Joined()
        {
            queue.Stop();
            py::gil_scoped_release unlocked;
            for (std::thread& thread : threads) thread.join();
        }
    } joined{queue, threads};
    for (std::size_t handed = 0; handed < requests.size();) {
        std::vector<CoreResult> taken;
        {
            py::gil_scoped_release unlocked;
            taken = queue.Take(handed);
        }
        if (const std::exception_ptr failure = queue.failure()) std::rethrow_exception(failure);
        for (CoreResult& result : taken) take(handed++, std::move(result));
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
}

py::list Findings(const std::optional<std::string>& points, const std::optional<std::string>& commands,
                  const std::string& lText, PixelSize size)
{
    CheckResult result;
    {
        py::gil_scoped_release unlocked;
        CheckOptions options;
        options.lText = lText;
        options.controlSize = size;
        options.keepValues = false;
        result = CheckFiles(BytesInput(points, commands), options);
    }
    // As `zorvanta-batch --check` prints them: the file's name and the text escaped by its rule.
    py::list findings;
    for (const Diagnostic& d : result.diagnostics)
        findings.append(py::make_tuple(py::str(EscapedText(d.file)), d.line, d.column, SeverityName(d.severity),
                                       py::str(EscapedText(d.text))));
    return findings;
}

py::object Runs(const std::vector<std::pair<py::object, py::object>>& constructions,
                const std::vector<std::tuple<std::size_t, py::bytes, int, int, bool>>& requests, int keep,
                unsigned workers, const py::object& take)
{
    std::vector<Construction> files;
    for (const auto& [points, commands] : constructions) files.push_back({FileBytes(points), FileBytes(commands)});
    std::vector<Request> asked;
    for (const auto& [construction, lText, width, height, nomera] : requests) {
        if (construction >= files.size()) throw py::index_error("no such construction");
        asked.push_back({construction, std::string(lText), PixelSize{width, height}, nomera});
    }
    py::list results;
    ManyRuns(files, asked, static_cast<Keep>(keep), workers, [&](std::size_t n, CoreResult&& result) {
        py::object core = py::cast(std::move(result));
        if (take.is_none()) results.append(core);
        else take(n, core);
    });
    return take.is_none() ? py::object(results) : py::object(py::none());
}

// A result from its pickled state.
CoreResult FromState(const py::object& state)
{
    if (!py::isinstance<py::bytes>(state)) throw py::type_error("not a pickled zorvanta result");
    auto r = LoadState(state.cast<std::string>());
    if (!r) throw py::value_error("not a pickled zorvanta result of this version");
    return std::move(*r);
}

void DefineResult(py::module_& m)
{
    py::class_<CoreResult>(m, "CoreResult")
        .def_property_readonly("end", [](const CoreResult& r) { return RunEndName(r.run.end); })
        .def_property_readonly("boxes", &Boxes)
        .def_property_readonly("report", [](const CoreResult& r) { return py::bytes(r.run.report); })
        .def_property_readonly("report_text", [](const CoreResult& r) { return DecodeReport(r.run.report).Joined(); })
        .def_property_readonly("L", [](const CoreResult& r) { return r.run.L; })
        .def_property_readonly("labels",
                               [](const CoreResult& r) {
                                   // Each built point's label, decoded as its report line is.
                                   py::list labels;
                                   for (const BuiltPoint& b : r.run.details.points)
                                       labels.append(py::str(ReportLineToUtf8(b.label)));
                                   return labels;
                               })
        // A point's note and chain, in the explain layer's words, as the window tells them; `commands` is Cmd.txt's
        // bytes as the run read them (the note quotes its line).
        .def("note",
             [](const CoreResult& r, std::int32_t number, const py::object& commands) {
                 const InputLines lines = InputLines::Parse(std::string_view(FileBytes(commands).value_or("")));
                 return PointNote(r.run.picture, r.run.details, lines, number);
             })
        .def("chain", [](const CoreResult& r, std::int32_t number) { return BaseChain(r.run.details, number); })
        .def_property_readonly("drew_a_point", [](const CoreResult& r) { return r.run.DrewAPoint(); })
        .def_property_readonly("points", &PointsArray)
        .def_property_readonly("fitted", &FittedArray)
        .def_property_readonly("picture", &PictureArray)
        .def_property_readonly("has_picture", [](const CoreResult& r) { return r.run.bitmap.has_value(); })
        .def_property_readonly("points_drawn", [](const CoreResult& r) { return r.run.picture.DrawnDots(); })
        .def("save", &Save)
        .def("state", [](const CoreResult& r) { return py::bytes(SaveState(r)); })
        .def(py::pickle([](const CoreResult& r) { return py::make_tuple(py::bytes(SaveState(r))); },
                        [](const py::tuple& t) {
                            if (t.size() != 1) throw py::value_error("not a pickled zorvanta result");
                            return FromState(t[0]);
                        }))
        // Pickled as a call of the package's _core_result on its state, whatever the protocol: the protocols
        // before 2 would otherwise make the object without its constructor, which the module cannot do. (A function
        // of this module's own cannot be pickled by name.) Pickles made with __getstate__ (protocol 2 and later,
        // before) still load through __setstate__.
        .def("__reduce__", [](const CoreResult& r) {
            return py::make_tuple(py::module_::import("zorvanta").attr("_core_result"),
                                  py::make_tuple(py::bytes(SaveState(r))));
        });
    py::class_<CoreSheet>(m, "CoreSheet")
        .def_property_readonly("width", &CoreSheet::width)
        .def_property_readonly("height", &CoreSheet::height)
        .def_property_readonly("columns", &CoreSheet::columns)
        .def("save", &CoreSheet::Save);
    m.def(
        "sheet",
        [](const std::vector<const CoreResult*>& results, const std::vector<std::pair<py::object, py::object>>& files,
           int width, int height, int columns) {
            if (results.empty() || results.size() != files.size()) throw py::value_error("no runs for a sheet");
            std::vector<Construction> constructions;
            for (const auto& [points, commands] : files)
                constructions.push_back({FileBytes(points), FileBytes(commands)});
            const PixelSize size{width, height};
            const SheetExtent extent =
                SheetSizeOf(results.size(), size, columns > 0 ? columns : DefaultColumns(results.size()));
            if (extent.width * extent.height > kMaxSheetPixels)
                throw py::value_error("the sheet would be " + std::to_string(extent.width) + "x" +
                                      std::to_string(extent.height) + " pixels, more than the " +
                                      std::to_string(kMaxSheetPixels) + " (" + kMaxSheetMemoryText +
                                      " of memory) a sheet may have: a smaller size, or fewer runs");
            py::gil_scoped_release unlocked;
            return std::make_unique<CoreSheet>(results, constructions, size, columns);
        },
        "The sheet of sweep results (checked by the package: each with an L, one size, pictures kept).");
    m.def("result_from_state", [](const py::object& state) { return FromState(state); },
          "A result from its pickled state (what CoreResult.__reduce__ gives).");
}

}  // namespace

PYBIND11_MODULE(_zorvanta, m)
{
    m.doc() = "The compiled core of the zorvanta package; use the package's functions instead.";
    m.attr("__version__") = kVersion;
    m.attr("DEFAULT_SIZE") = py::make_tuple(kDesignControlSize.width, kDesignControlSize.height);
    m.attr("MAX_SIDE") = kMaxPictureSide;
    m.attr("MAX_BITMAP_BYTES") = kMaxPictureBytes;
    // The ways a run ends, from the run's one table: (name, the batch runner's exit status, meaning).
    py::list ends;
    for (const RunEndRow& row : kRunEnds) ends.append(py::make_tuple(row.name, row.exitStatus, row.meaning));
    m.attr("ENDS") = py::tuple(ends);
    DefineResult(m);
    DefineCompare(m);

    m.def(
        "run",
        [](const py::object& points, const py::object& commands, const py::bytes& lText, int width, int height,
           bool nomera, int keep) {
            const Construction files{FileBytes(points), FileBytes(commands)};
            const std::string text = lText;
            py::gil_scoped_release unlocked;
            return RunOnce(files, text, PixelSize{width, height}, nomera, static_cast<Keep>(keep));
        },
        "One run from the files' bytes (None: the file is missing); keep: 0 all, 1 no picture, 2 the table only.");
    m.def("runs", &Runs, py::arg("constructions"), py::arg("requests"), py::arg("keep"), py::arg("workers"),
          py::arg("take") = py::none(),
          "Runs of (construction, L text, width, height, nomera) on `workers` threads: their results in the order "
          "asked, or each given to take(place, result) as it comes.");
    m.def(
        "check",
        [](const py::object& points, const py::object& commands, const py::bytes& lText, int width, int height) {
            return Findings(FileBytes(points), FileBytes(commands), lText, PixelSize{width, height});
        },
        "The checker's findings for the files' bytes.");
    m.def(
        "hint",
        [](const py::object& points, const py::object& commands, const py::bytes& lText, int width, int height) {
            const std::optional<std::string> p = FileBytes(points), c = FileBytes(commands);
            const std::string text = lText;
            py::gil_scoped_release unlocked;
            return NothingDrawnHint(CheckedDiagnostics(BytesInput(p, c), text, PixelSize{width, height}));
        },
        "Why a run of the files' bytes drew nothing, in the words of the window's hint.");
    m.def(
        "read_folder",
        [](const py::bytes& pathBytes) {
            const std::string path = pathBytes;
            int error = 0;
            std::optional<FolderInput> folder = FolderInput::Hold(path, error);
            if (!folder) throw py::value_error(CannotWorkInFolderText(path, error));
            const InputFileBytes points = ReadWhole(*folder, kPointFileName);
            const InputFileBytes commands = ReadWhole(*folder, kCommandFileName);
            auto bytes = [](const InputFileBytes& file) -> py::object {
                return file.found && file.kind == 0 ? py::object(py::bytes(file.bytes)) : py::object(py::none());
            };
            return py::make_tuple(bytes(points), bytes(commands));
        },
        "Both files' bytes as a run in the folder reads them; None for a file that is missing or no regular file.");
    m.def(
        "why_nothing_drawn",
        [](const py::object& points, const py::object& commands, const py::bytes& lText, int width, int height,
           const py::object& folderPath) -> py::object {
            // The explain layer's one rule on a run that drew no point, printed as --check prints it: with the
            // folder's name before the file's for a run in a folder, whose files the checker reads there.
            const std::string text = lText;
            const PixelSize size{width, height};
            std::vector<Diagnostic> diagnostics;
            std::string folderName;
            if (folderPath.is_none()) {
                const std::optional<std::string> p = FileBytes(points), c = FileBytes(commands);
                py::gil_scoped_release unlocked;
                diagnostics = CheckedDiagnostics(BytesInput(p, c), text, size);
            } else {
                folderName = folderPath.cast<std::string>();
                int error = 0;
                std::optional<FolderInput> folder = FolderInput::Hold(folderName, error);
                if (!folder) throw py::value_error(CannotWorkInFolderText(folderName, error));
                py::gil_scoped_release unlocked;
                diagnostics = CheckedDiagnostics(*folder, text, size);
            }
            const Diagnostic* why = WhyNothingDrawn(diagnostics);
            return why ? py::object(Text(FormatDiagnostic(*why, folderName))) : py::object(py::none());
        },
        "The checker's word on why a run drew no point, as the batch runner's note quotes it; None without one.");
    m.def(
        "parse_size",
        [](const py::bytes& bytes) {
            const std::string text = bytes;
            const auto size = ParsePictureSize(text);
            if (!size) throw py::value_error(BadSizeText(text));
            return py::make_tuple(size->width, size->height);
        },
        "WIDTHxHEIGHT as --size takes it.");
}
