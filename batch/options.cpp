// Reading the batch runner's command line.
#include "batch/options.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include "compare/steps.h"
#include "picture/picture_kinds.h"
#include "picture/picture_size.h"
#include "run/run_end.h"
#include "sweep/sheet.h"
#include "sweep/sweep_list.h"
#include "text/file_name_text.h"

namespace zorvanta {
namespace {

// The usages, in parts: the numbers, the picture files' options and the exit statuses between them come from where
// the programs keep them.
constexpr const char* kRunUsage =
    "Usage: zorvanta-batch [-L TEXT] [--nomera] [--size WIDTHxHEIGHT] [--bmp] [--png FILE] [--svg FILE]\n"
    "                      [--pdf FILE]\n"
    "                      [FOLDER]\n"
    "       zorvanta-batch [-L TEXT] --compare L2 [--arrows] [--svg FILE] [--png FILE] [--pdf FILE]\n"
    "                      [--moves FILE.csv] [...] [FOLDER]\n"
    "       zorvanta-batch [-L TEXT] --steps FILE.gif|FILE.svg [--steps-every N] [--steps-hide] [...] [FOLDER]\n"
    "       zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER]\n"
    "       zorvanta-batch --sweep LIST --sheet FILE ... [--animation FILE.gif ...] [...] [FOLDER]\n"
    "\n"
    "Carries out one run in FOLDER (default: the current directory): reads Axyz.txt and Cmd.txt, writes\n"
    "Otvet.txt. Picture files are named relative to the current directory; FILE \"-\" is standard output.\n"
    "No picture file may be Axyz.txt, Cmd.txt or Otvet.txt of the run (nor OtvetBMP.bmp with --bmp), and none\n"
    "may be named twice; only regular files are replaced, and a link keeps naming the new file.\n"
    "  -L TEXT               the text of the L edit box (default \"0\")\n"
    "  --nomera              draw the point numbers\n";

// Stands apart from kRunUsage because RunUsage puts the computed --size text before it and the
// lines built from the table of kinds after it.
constexpr const char* kRunUsageBmp =
    "  --bmp                 after a run that drew, save the picture as OtvetBMP.bmp\n";

// Ends in the middle of a line, after "; ", because RunUsage goes on there with "exit status" and
// the two statuses of --check. Text added at the end must keep that joint.
constexpr const char* kRunUsageAfterFiles =
    "  --compare L2          a second run at L's text L2 (\"0\": plain perspective) placed by the picture's\n"
    "                        own fit: --svg, --png and --pdf write the picture over it as a ghost (in the\n"
    "                        SVG file a layer \"ghost\" under the four, ids \"ghost-p12\"..., and \"moves\"\n"
    "                        for the arrows); the report and OtvetBMP.bmp stay the picture's alone\n"
    "  --arrows              with --compare: an arrow from each ghost to its point\n"
    "  --moves FILE          with --compare: the moves as CSV, point,label,dP,dQ,dpixel, the largest first\n"
    "  --steps FILE          after a run that drew, its growth, one picture per command, the commands after it\n"
    "                        faded and its own marked: .gif an animation, .svg a sheet\n"
    "  --steps-every N       with --steps: one picture every N commands, and the last (default 1)\n"
    "  --steps-hide          with --steps: the commands after each step left out instead of faded\n"
    "  --check               print what is wrong in the files, as FILE:LINE:COLUMN: error|warning|note: TEXT;\n"
    "                        write nothing (--json: as a JSON array); ";

// Starts a new line, which RunUsage opens with the "\n" after the check's statuses, and ends with
// a space so that ExitStatusSentence continues the same line.
constexpr const char* kRunUsageEnd =
    "  --sweep LIST ...      one run for each L of LIST, the pictures on one sheet (--sweep --help)\n"
    "  --help                print this text\n"
    "  --version             print the version\n"
    "\n"
    "Messages go to standard error, one line each. ";  // then the exit statuses, from the table of ends

constexpr const char* kCheckUsage =
    "Usage: zorvanta-batch --check [--json] [-L TEXT] [--size WIDTHxHEIGHT] [FOLDER]\n"
    "Explains the files Axyz.txt and Cmd.txt of FOLDER (or the current directory) as FILE:LINE:COLUMN:\n"
    "error|warning|note: TEXT, carrying the run out in memory; writes nothing. ";

constexpr const char* kSweepUsage =
    "Usage: zorvanta-batch --sweep LIST --sheet FILE [--animation FILE.gif] [--columns N] [--same-scale]\n"
    "                      [--nomera] [--size WIDTHxHEIGHT] [FOLDER]\n"
    "       zorvanta-batch --sweep LIST --animation FILE.gif [...]\n"
    "\n"
    "Carries out one run for each L of LIST in FOLDER (default: the current directory), as zorvanta-batch -L\n"
    "would, without writing the report, and puts the pictures side by side.\n";

// Follows the --sweep LIST line that SweepUsage builds, so it begins with an option's line; its
// last sentence ends with a space because "A sheet has at most" is joined to it.
constexpr const char* kSweepUsageOptions =
    "  --sheet FILE          the sheet, a grid of the pictures captioned \"L = 40\": .svg, .pdf or .png\n"
    "  --animation FILE.gif  the same pictures as an animated GIF, one frame per L, looping\n"
    "  --columns N           the sheet's columns (default: about as many as rows)\n"
    "  --same-scale          one scale and centre for every picture, so that sizes compare\n"
    "  --nomera, --size      as for a single run\n"
    "--sheet and --animation may each be given more than once, for distinct files. No file may be Axyz.txt,\n"
    "Cmd.txt or Otvet.txt of the folder. ";

std::string Status(int status) { return std::to_string(status); }

// "  --size WIDTHxHEIGHT   the picture control's size (default 512x384; each from 1 to 16384, at most\n ...".
std::string SizeUsage()
{
    return "  --size WIDTHxHEIGHT   the picture control's size (default " + SizeText(kDesignControlSize) +
           "; each from 1 to " + std::to_string(kMaxPictureSide) + ", at most\n                        " +
           kMaxPictureBytesText + " of bitmap)\n";
}

// The picture files' options, from the table of kinds: "  --png FILE            after a run that drew, ...".
std::string PictureFileUsage()
{
    // One line for each kind that has an option, so a row added to the table with an option
    // appears in the help without a change here.
    std::string usage;
    for (const PictureKindRow& row : kPictureKinds) {
        if (!row.option) continue;
        std::string option = std::string("  ") + row.option + " FILE";
        // Pads the option to column 24, where the other options' explanations start: "  --png
        // FILE" is 12 characters and gets 12 spaces. An option of 24 characters or more still gets
        // one space, so name and explanation can't run together.
        option.resize(std::max<std::size_t>(option.size() + 1, 24), ' ');
        usage += option + "after a run that drew, save " + row.saved + "\n";
    }
    return usage;
}

// Joins the parts in the order they are printed. The constants rely on their neighbours for line
// breaks and half sentences, so changing the order here means changing their ends too.
std::string RunUsage()
{
    return kRunUsage + SizeUsage() + kRunUsageBmp + PictureFileUsage() + kRunUsageAfterFiles + "exit status " +
           Status(kCheckClean) + " no error, " + Status(kCheckFoundError) + " an error\n" + kRunUsageEnd +
           ExitStatusSentence();
}

std::string CheckUsage()
{
    // The std::string in the middle is needed: kCheckUsage and the literal are both plain
    // character pointers, which cannot be added to each other.
    return kCheckUsage + std::string("Exit status: ") + Status(kCheckClean) + " no error,\n" +
           Status(kCheckFoundError) + " an error, " + Status(kUsageErrorStatus) + " a usage error.\n";
}

std::string SweepUsage()
{
    return kSweepUsage +
           std::string("  --sweep LIST          L1,L2,... or FROM:TO:STEP, whole numbers, at most ") +
           std::to_string(kMaxSweepPanels) + " values, none twice\n" + kSweepUsageOptions + "A sheet has at most " +
           std::to_string(kMaxSheetPixels) + " pixels (" + kMaxSheetMemoryText +
           " of memory at 4 bytes a\npixel). Exit status: " + Status(kSweepWritten) + " every file written, " +
           Status(kSweepFileNotWritten) + " a file could not be written, " + Status(kUsageErrorStatus) +
           " a usage error.\n";
}

// One bit for each mode, so that an option's modes can be a union: -L has kRun | kCheck = 3, and a
// sweep, bit 4, finds no common bit and refuses it.
constexpr unsigned kRun = 1, kCheck = 2, kSweep = 4, kAll = kRun | kCheck | kSweep;

// A row of the option table. `value` does two jobs: its text completes the "needs ..." message,
// and its being null or not tells both ModeOf and ParseBatchOptions whether the next argument
// belongs to the option.
struct Option {
    std::string_view name;
    unsigned modes;
    const char* value;  // what its value is, for "--size needs WIDTHxHEIGHT"; none for a switch
};

// Every option of every mode. A name missing here is refused as unknown, even if some branch below
// handles it. A new switch also needs its line in ParseBatchOptions, and a new option with a value
// its branch in TakeValue, unless the value is a file name.
constexpr Option kOptions[] = {
    {"-L", kRun | kCheck, "a text"},     {"--nomera", kAll, nullptr},       {"--size", kAll, "WIDTHxHEIGHT"},
    {"--bmp", kRun, nullptr},            {"--png", kRun, "a file name"},    {"--svg", kRun, "a file name"},
    {"--pdf", kRun, "a file name"},      {"--check", kCheck, nullptr},      {"--json", kCheck, nullptr},
    {"--sweep", kSweep, "a LIST"},       {"--sheet", kSweep, "a file name"}, {"--animation", kSweep, "a file name"},
    {"--columns", kSweep, "a number"},   {"--same-scale", kSweep, nullptr}, {"--compare", kRun, "L's text"},
    {"--arrows", kRun, nullptr},         {"--moves", kRun, "a file name"},  {"--steps", kRun, "a file name"},
    {"--steps-every", kRun, "a number"}, {"--steps-hide", kRun, nullptr},   {"--help", kAll, nullptr},
    {"-h", kAll, nullptr},               {"--version", kAll, nullptr},
};

// Matches whole names, so "--size=640x480" is not found. Null stands for a FOLDER as well as for
// an unknown option; the caller tells them apart by the leading dash.
const Option* Find(std::string_view name)
{
    for (const Option& option : kOptions)
        if (option.name == name) return &option;
    return nullptr;
}

bool IsHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

unsigned Bit(BatchMode mode) { return mode == BatchMode::Run ? kRun : mode == BatchMode::Check ? kCheck : kSweep; }

// The mode the arguments ask for: --check before --sweep (or --animation); the values of options are skipped, so
// that "-L --check" is a run with that L. "--sweep --help" asks for the sweep's usage.
BatchMode ModeOf(const std::vector<std::string>& arguments)
{
    // Remembered instead of returned at once, since a --check further on still takes precedence.
    bool sweep = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--check") return BatchMode::Check;
        if (arg == "--sweep" || arg == "--animation") sweep = true;
        const Option* option = Find(arg);
        // Steps over the value whatever mode the option belongs to, as the mode is not known yet.
        // For "-L --check" the index moves from 0 to 2, --check is not looked at, and the result
        // is Run. A help word after --sweep is left as an argument of its own, as in
        // ParseBatchOptions.
        if (option && option->value && !(arg == "--sweep" && i + 1 < arguments.size() && IsHelp(arguments[i + 1])))
            ++i;
    }
    return sweep ? BatchMode::Sweep : BatchMode::Run;
}

// An argument that the mode does not take: an unknown option, or a second FOLDER.
std::string Refused(BatchMode mode, std::string_view arg, bool folder)
{
    // A sweep gives the same text for an option and for a second folder. In the other modes
    // `folder` means that the argument has no leading dash and a FOLDER was already taken.
    if (mode == BatchMode::Sweep) return "not an argument of a sweep: " + EscapedText(arg);
    if (folder) return "one FOLDER at most, not " + QuotedFileName(arg) + " too";
    return (mode == BatchMode::Check ? "unknown argument with --check: " : "unknown argument: ") + QuotedFileName(arg);
}

// The extension in lower case without its dot: "Shot.SVG" gives "svg". The directory part is
// dropped first, so "a.b/c" gives an empty string. "-" gives one too, which is why the options
// whose names are checked by extension cannot write to standard output.
std::string Extension(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    // The cast to unsigned char is needed: a byte above 127 in a UTF-8 name may be negative as a
    // char, and std::tolower is undefined for such values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// A file name as it was meant before the runner enters FOLDER.
std::string FromHere(const std::string& path)
{
    // front() needs a path that is not empty. ParseBatchOptions ensures it by refusing an empty
    // value for every option but -L, whose text does not come here.
    if (path == "-" || path.front() == '/') return path;
    std::error_code ignored;
    // The error code overload does not throw for a file system error; if the current directory
    // cannot be told, the result is empty and the name stays as it was given.
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    return full.empty() ? path : full.string();
}

// Takes the option's value into the options; the usage error, if any.
std::optional<std::string> TakeValue(BatchOptions& options, std::string_view name, const std::string& value,
                                     std::optional<std::string>& list)
{
    // `list` is kept outside the options as raw text because it is parsed later, in CheckSweep,
    // which also has to know whether --sweep was given at all.
    if (name == "-L") {
        options.lText = value;
    } else if (name == "--size") {
        const auto size = ParsePictureSize(value);
        if (!size)
            return BadSizeText(value);
        options.size = *size;
    } else if (name == "--sweep") {
        list = value;
    } else if (name == "--compare") {
        options.compareText = value;
    } else if (name == "--steps-every") {
        // The whole value must be the number: from_chars stops at the first other character, so
        // for "5x" `end` falls short of the value's end and it is refused. A leading "+" or space
        // is refused as well, and a number too large for the type comes back as an error.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.stepsEvery);
        if (error != std::errc() || end != value.data() + value.size() || options.stepsEvery < 1 ||
            options.stepsEvery > kMaxStepsEvery)
            return "bad number of commands a step: " + EscapedText(value);
    } else if (name == "--columns") {
        // Zero is refused here, which leaves 0 in options.columns free to mean that --columns was
        // not given; CheckSweep then takes the default.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.columns);
        if (error != std::errc() || end != value.data() + value.size() || options.columns < 1 ||
            options.columns > static_cast<int>(kMaxSweepPanels))
            return "bad number of columns: " + EscapedText(value);
    } else {
        // What is left are the options that name a file. An option with another kind of value
        // needs its own branch above, or its value would be treated as a file to write.
        options.targets.push_back({std::string(name), value});
    }
    return std::nullopt;
}

// What a sweep needs beyond its options: a LIST of distinct values, a file to write, names of the right kinds, and
// a sheet within the memory bound.
std::optional<std::string> CheckSweep(BatchOptions& options, const std::optional<std::string>& list)
{
    // --animation alone is enough for ModeOf to choose the sweep, so the mode can be reached
    // without a LIST.
    if (!list) return "--animation needs --sweep LIST";
    auto parsed = ParseSweepList(*list);
    if (auto* why = std::get_if<std::string>(&parsed)) return "bad LIST " + QuotedFileName(*list) + ": " + *why;
    options.values = std::get<std::vector<std::int32_t>>(std::move(parsed));
    if (options.targets.empty()) return "a sweep needs --sheet or --animation";
    for (const PictureTarget& target : options.targets) {
        const std::string kind = Extension(target.path);
        if (target.option == "--sheet" && kind != "svg" && kind != "pdf" && kind != "png")
            return "the sheet's name must end in .svg, .pdf or .png: " + EscapedText(target.path);
        if (target.option == "--animation" && kind != "gif")
            return "the animation's name must end in .gif: " + EscapedText(target.path);
    }
    // The sheet's extent depends on the number of values, the picture size and the columns
    // together, so it can be checked only after the whole command line is read and the LIST is
    // parsed.
    const int columns = options.columns ? options.columns : DefaultColumns(options.values.size());
    const SheetExtent sheet = SheetSizeOf(options.values.size(), options.size, columns);
    if (sheet.width * sheet.height > kMaxSheetPixels)
        return "the sheet would be " + std::to_string(sheet.width) + "x" + std::to_string(sheet.height) +
               " pixels, more than the " + std::to_string(kMaxSheetPixels) + " (" + kMaxSheetMemoryText +
               " of memory) a sheet may have: give a smaller --size, or fewer values";
    return std::nullopt;
}

// What --compare and --steps need beside them: the options that only go with them, and a name of the right kind.
std::optional<std::string> CheckCompareAndSteps(const BatchOptions& options, const std::set<std::string_view>& given)
{
    // `given` is asked, not the options' fields, so that the message can name the option that was
    // typed. Giving "--steps-every 1", the default, without --steps is thus refused too.
    if (!options.compareText)
        for (const char* with : {"--arrows", "--moves"})
            if (given.count(with)) return std::string(with) + " needs --compare L2";
    const std::vector<std::string> steps = options.TargetsOf("--steps");
    if (steps.empty())
        for (const char* with : {"--steps-every", "--steps-hide"})
            if (given.count(with)) return std::string(with) + " needs --steps FILE";
    for (const std::string& path : steps)
        if (const std::string kind = Extension(path); kind != "gif" && kind != "svg")
            return "the steps' name must end in .gif or .svg: " + EscapedText(path);
    return std::nullopt;
}

}  // namespace

// Copies of the paths given for one option, in the order they were given; empty when the option is
// absent, which callers use as the test for it.
std::vector<std::string> BatchOptions::TargetsOf(std::string_view option) const
{
    std::vector<std::string> paths;
    for (const PictureTarget& target : targets)
        if (target.option == option) paths.push_back(target.path);
    return paths;
}

std::string UsageText(BatchMode mode)
{
    switch (mode) {
    case BatchMode::Run: return RunUsage();
    case BatchMode::Check: return CheckUsage();
    case BatchMode::Sweep: return SweepUsage();
    }
    return {};
}

// The mode is settled first, as it decides which options are accepted. One pass then reads the
// arguments, the checks across options follow, and last the files are ordered and their names made
// absolute. The first error ends the parsing.
std::variant<BatchOptions, UsageError> ParseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    options.mode = ModeOf(arguments);
    // Carries the mode along with the reason, so that TellUsageError prints the usage that fits;
    // options.mode must be set before this is first called.
    auto refuse = [&](std::string why) { return UsageError{options.mode, std::move(why)}; };
    std::optional<std::string> list;
    // The views point into `arguments`, which outlives the set. Values are not entered, because
    // the loop steps over them: in "-L --bmp --bmp" the first --bmp is the text of L and the
    // second is the switch, given once.
    std::set<std::string_view> given;  // every option may be given once, but a sweep's files
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const Option* option = Find(arg);
        const bool repeats = arg == "--sheet" || arg == "--animation";
        // A lone "-" passes this test and is refused below, since it starts with a dash but is no
        // option; as a value, in "--svg -", it is consumed before it could come here.
        if (arg.size() > 1 && arg[0] == '-' && !repeats && !given.insert(arg).second)
            return refuse(EscapedText(arg) + " is given twice");
        if (!option || !(option->modes & Bit(options.mode))) {
            // An empty argument counts as a FOLDER; testing for it first also keeps arg[0] from
            // being read as if there were a character.
            const bool folder = arg.empty() || arg[0] != '-';
            if (!folder || options.folder) return refuse(Refused(options.mode, arg, folder));
            options.folder = arg;
            continue;
        }
        // Ends the parsing at once, so what follows is not examined, while an error before it has
        // already been reported: "--help --bogus" prints the help, "--bogus --help" is a usage
        // error.
        if (IsHelp(arg) || arg == "--version") {
            (IsHelp(arg) ? options.help : options.version) = true;
            return options;
        }
        if (!option->value) {
            if (arg == "--nomera") options.nomera = true;
            else if (arg == "--bmp") options.bmp = true;
            else if (arg == "--json") options.json = true;
            else if (arg == "--same-scale") options.sameScale = true;
            else if (arg == "--arrows") options.arrows = true;
            else if (arg == "--steps-hide") options.stepsHide = true;
            continue;  // --check only names the mode
        }
        // Must come before the value is taken, or "--help" would be read as the LIST.
        if (arg == "--sweep" && i + 1 < arguments.size() && IsHelp(arguments[i + 1])) {
            options.help = true;
            return options;
        }
        // Moves on to the value and refuses the option if there is none. A value may start with a
        // dash, as in "-L -40". An empty one is accepted for -L alone, where it is the edit box's
        // text.
        if (++i == arguments.size() || (arguments[i].empty() && arg != "-L"))
            return refuse(arg + " needs " + option->value);
        if (auto why = TakeValue(options, arg, arguments[i], list)) return refuse(std::move(*why));
    }
    // Done after the loop because options may come in any order: --arrows may stand before the
    // --compare it needs.
    if (options.mode == BatchMode::Sweep)
        if (auto why = CheckSweep(options, list)) return refuse(std::move(*why));
    if (options.mode == BatchMode::Run)
        if (auto why = CheckCompareAndSteps(options, given)) return refuse(std::move(*why));
    // A run's picture files are checked in the table of kinds' order whatever the command line's (and written in
    // it, those the core writes first: see the batch runner's SavePictureFiles).
    if (options.mode == BatchMode::Run) {
        // The files of other options (the comparison's and the steps') stand beside the last kind's, in the
        // command line's order.
        auto rank = [](const PictureTarget& t) {
            std::ptrdiff_t last = 0;
            for (std::size_t n = 0; n < kPictureKinds.size(); ++n) {
                // A kind without an option has a null name, which must not be compared with a
                // string. Skipping it also keeps `last` on a kind that has an option.
                if (!kPictureKinds[n].option) continue;
                last = static_cast<std::ptrdiff_t>(n);
                if (t.option == kPictureKinds[n].option) return last;
            }
            return last;
        };
        // The sort has to be stable: files of equal rank, such as those of --moves and --steps,
        // would otherwise lose the command line's order.
        std::stable_sort(options.targets.begin(), options.targets.end(),
                         [&](const PictureTarget& a, const PictureTarget& b) { return rank(a) < rank(b); });
    }
    // Done here, while the current directory is still the one the names were typed in, and before
    // HoldFolder compares the targets with the run's own files.
    for (PictureTarget& target : options.targets) target.path = FromHere(target.path);
    return options;
}

// Comes after a successful parse. Without a FOLDER the default FolderInput is used, and the
// targets are checked against it just the same.
std::variant<FolderInput, UsageError> HoldFolder(const BatchOptions& options)
{
    FolderInput input;
    if (options.folder) {
        int error = 0;
        std::optional<FolderInput> held = FolderInput::Hold(*options.folder, error);
        if (!held)
            return UsageError{options.mode, CannotWorkInFolderText(*options.folder, error)};
        input = std::move(*held);
    }
    // Needs the folder already held, since the names that are refused depend on which folder the
    // run works in, and on --bmp for the bitmap's own name.
    if (auto refused = CheckPictureTargets(options.targets, options.bmp, input))
        return UsageError{options.mode, *refused};
    return input;
}

// The reason may quote text from the command line, so it goes through TerminalText, while the
// usage keeps its line breaks. Both go to standard error, unlike the text of --help, and main
// returns the status as it is.
int TellUsageError(const UsageError& error)
{
    std::cerr << "zorvanta-batch: " << TerminalText(error.why) << "\n\n" << UsageText(error.mode) << std::flush;
    return kUsageErrorStatus;
}

}  // namespace zorvanta
