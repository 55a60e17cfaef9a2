// Fuzz target: the batch runner's command line and a sweep's LIST. The data is the arguments, each ended by a NUL
// byte. Whatever they are, the options hold the rules they promise (the size within the picture limits; a sweep's
// values distinct, at most 64, its sheet within the memory bound, at least one file; a run's files one per
// option), and a usage error is one clean line once it reaches the terminal.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "batch/options.h"
#include "fuzz/fuzz_support.h"
#include "sweep/sheet.h"
#include "sweep/sweep_list.h"
#include "text/file_name_text.h"

namespace {

void CheckList(std::string_view text)
{
    const auto parsed = zorvanta::ParseSweepList(text);
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        zorvanta::fuzz::AbortUnlessOneCleanLine(*why);
        return;
    }
    const auto& values = std::get<std::vector<std::int32_t>>(parsed);
    if (values.empty() || values.size() > zorvanta::kMaxSweepPanels) std::abort();
    if (std::set<std::int32_t>(values.begin(), values.end()).size() != values.size()) std::abort();
    // The values written back as a list read as the same values.
    std::string list;
    for (const std::int32_t value : values) list += (list.empty() ? "" : ",") + std::to_string(value);
    const auto again = zorvanta::ParseSweepList(list);
    if (!std::holds_alternative<std::vector<std::int32_t>>(again) ||
        std::get<std::vector<std::int32_t>>(again) != values)
        std::abort();
}

void CheckOptions(const zorvanta::BatchOptions& options)
{
    using zorvanta::BatchMode;
    if (!zorvanta::WithinPictureLimits(options.size)) std::abort();
    if (options.help || options.version) return;
    for (const zorvanta::PictureTarget& target : options.targets)
        if (target.path.empty()) std::abort();
    if (options.mode == BatchMode::Sweep) {
        const auto& values = options.values;
        if (values.empty() || values.size() > zorvanta::kMaxSweepPanels || options.targets.empty()) std::abort();
        if (std::set<std::int32_t>(values.begin(), values.end()).size() != values.size()) std::abort();
        const int columns = options.columns ? options.columns : zorvanta::DefaultColumns(values.size());
        const zorvanta::SheetExtent sheet = zorvanta::SheetSizeOf(values.size(), options.size, columns);
        if (sheet.width * sheet.height > zorvanta::kMaxSheetPixels) std::abort();
    } else if (options.mode == BatchMode::Run) {
        std::set<std::string> kinds;
        for (const zorvanta::PictureTarget& target : options.targets)
            if (!kinds.insert(target.option).second) std::abort();
    } else if (!options.targets.empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckList(bytes);
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    const auto parsed = zorvanta::ParseBatchOptions(arguments);
    if (const auto* error = std::get_if<zorvanta::UsageError>(&parsed))
        zorvanta::fuzz::AbortUnlessOneCleanLine(zorvanta::TerminalText(error->why));
    else
        CheckOptions(std::get<zorvanta::BatchOptions>(parsed));
    return 0;
}
