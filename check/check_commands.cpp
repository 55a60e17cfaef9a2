// The command file's records, as the reader judged them.
#include "check/check_parts.h"
#include "input/command_file.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/workspace.h"

namespace zorvanta::check {
namespace {

// Walks the command file's traced records in order and turns the rule noted for each into
// diagnostics, report lines and boxes, while collecting the commands that entered the table.
// Record deals with the records that end the list and passes the others to Judged; a false from
// either ends the loop in Check. The rules come from the trace and are not worked out again here.
// An object serves for one Check, which moves the collected list out of it.
class CommandChecker {
public:
    CommandChecker(const FileTrace& f, CheckContext& cx, const Workspace& ws, const PointListEnd& pointListEnd)
        : file_(f, cx), cx_(cx), ws_(ws), pointListEnd_(pointListEnd) {}

    std::vector<CommandRead> Check()
    {
        cx_.out.Heading(kCommandFileName, "commands", MessageCode::CommandHeading);
        // The list then goes back with its placeholder alone, which CheckFiles counts as 0
        // commands.
        if (!file_.Shape("the run reads no command, and draws nothing")) return std::move(commands_);
        const FileTrace& f = file_.File();
        for (const RecordTrace& r : f.records) {
            if (r.kind == RecordKind::Title) {
                file_.RestCut(f.events[r.first], "the title line");
                continue;
            }
            if (!Record(r)) break;
        }
        // k_ also counts a command that stopped the run, so a bad first command does not draw this
        // message as well. The message stands at the second event if there is one, else at a
        // default position.
        if (k_ == 0 && cx_.result.end != RunEnd::FatalInput)
            cx_.out.Add(kCommandFileName, f.events.size() > 1 ? file_.At(f.events[1].offset) : Position{},
                        Severity::Error, "no command is read: the run draws nothing");
        return std::move(commands_);
    }

private:
    // One command record; false when the reader read no record after it.
    bool Record(const RecordTrace& r)
    {
        const std::vector<Token> t = file_.Numbers(r);
        if (t.empty()) return false;
        CommandRead c;
        Token* fields[] = {&c.Cmd, &c.i1, &c.i2, &c.i3};
        // A record may hold fewer than four numbers; the fields it lacks keep their default
        // tokens.
        for (std::size_t n = 0; n < t.size() && n < 4; ++n) *fields[n] = t[n];
        const std::string line = "line " + std::to_string(c.Cmd.at.line);
        switch (r.rule) {
        case RecordRule::TableFull: {
            // The messages stand at the last command entered, while the text's line number is that
            // of the record that found no room.
            const Position last = commands_.back().Cmd.at;
            cx_.out.Add(kCommandFileName, last, Severity::Warning,
                        "the command table is full: this is command " + std::to_string(kCmdnmax) +
                            ", the last one read; the file goes on at " + line);
            cx_.out.ReportLine(kCommandFileName, last, CommandTableFullLine(kCmdnmax));
            cx_.out.Box(kCommandFileName, last, MessageCode::CommandTableFullBox);
            return false;
        }
        case RecordRule::ListEnd:
            file_.ListEnd(c.Cmd, "command", "command 0");
            return false;
        case RecordRule::FileEnded:
            cx_.out.Add(kCommandFileName, c.Cmd.at, Severity::Warning,
                        "no end record (a line \"0\"): the file ends after the command on " + line +
                            ", and the run does not use it");
            cx_.out.Box(kCommandFileName, c.Cmd.at, MessageCode::NoCommandEnd);
            return false;
        case RecordRule::Open:
            return false;
        default:
            ++k_;
            file_.SameLine(t, "the command on " + line, t.size());
            return Judged(r.rule, c);
        }
    }

    // A command the reader judged: a fatal stop, or entered in the table.
    bool Judged(RecordRule rule, const CommandRead& c)
    {
        const Position at = c.Cmd.at;
        switch (rule) {
        case RecordRule::BadCommandKind:
            cx_.out.Add(kCommandFileName, at, Severity::Error,
                        "command kind " + std::to_string(c.Cmd.Whole()) + " is neither 1 nor 2: the run stops");
            return Stops(at, BadCommandHeadLine());
        case RecordRule::BadI1: return NotAPoint(c.i1, "i1", at);
        case RecordRule::BadI2: return NotAPoint(c.i2, "i2", at);
        case RecordRule::BadI3: return NotAPoint(c.i3, "i3", at);
        default: break;
        }
        // A bad kind or point number has returned by now and stays out of the list. An unbuilt
        // base point is reported only after this, so its command counts as read although the run
        // stops on it.
        commands_.push_back(c);
        switch (rule) {
        case RecordRule::UnbuiltBasePoint: return Unbuilt(c.i2, "i2", UnbuiltBasePointLine());
        case RecordRule::UnbuiltSecondBase: return Unbuilt(c.i3, "i3", UnbuiltSecondBasePointLine());
        // pointsBuilt is left alone here: commands that build points 5, 6 and 5 again make three
        // commands read but two points built.
        case RecordRule::Rebuilt:
            cx_.out.Add(kCommandFileName, c.i1.at, Severity::Warning,
                        "point " + std::to_string(c.i1.Whole()) + " is built again: the run goes on with its new place");
            cx_.out.ReportLine(kCommandFileName, c.i1.at, RebuiltPointLine());
            cx_.out.Box(kCommandFileName, c.i1.at, MessageCode::RebuiltPointBox);
            return true;
        default:
            ++cx_.result.pointsBuilt;
            return true;
        }
    }

    // The fatal stop: the report's line and the box.
    bool Stops(Position at, std::string_view reportLine)
    {
        cx_.out.ReportLine(kCommandFileName, at, reportLine);
        cx_.out.Box(kCommandFileName, at, MessageCode::ProgramStopped);
        return false;
    }

    // The error stands at the offending number, but the report line and the box stand at the
    // command's first number, passed as at.
    bool NotAPoint(const Token& token, const char* name, Position at)
    {
        const std::int32_t value = token.Whole();
        const std::int32_t Np = ws_.Np;
        cx_.out.Add(kCommandFileName, token.at, Severity::Error,
                    std::string(name) + " = " + std::to_string(value) + " is not a point of Axyz.txt (1 to " +
                        std::to_string(Np) + "): the run stops");
        // With Np = 30, a 45 gets this note besides the error, being a number the point table
        // could hold; a 0 or a number above kNpmax gets the error alone.
        if (value > Np && value <= kNpmax)
            cx_.out.Add(kCommandFileName, token.at, Severity::Note,
                        "the highest point number read from Axyz.txt is " + std::to_string(Np) +
                            (pointListEnd_.known ? "; its point list ends on line " + std::to_string(pointListEnd_.at.line)
                                                 : std::string()));
        return Stops(at, BadCommandHeadLine());
    }

    bool Unbuilt(const Token& token, const char* name, std::string_view reportLine)
    {
        cx_.out.Add(kCommandFileName, token.at, Severity::Error,
                    "point " + std::to_string(token.Whole()) + " (" + name +
                        ") is not built by an earlier command: the run stops");
        return Stops(token.at, reportLine);
    }

    FileChecker file_;
    CheckContext& cx_;
    const Workspace& ws_;
    const PointListEnd& pointListEnd_;
    // Entry 0 is a placeholder, so that command k sits at index k.
    std::vector<CommandRead> commands_ = std::vector<CommandRead>(1);  // by place k, from 1
    std::int32_t k_ = 0;
};

}  // namespace

// Call it after the run, since the messages quote the Np that the run left in ws. The number of
// commands entered is the result's size less one.
std::vector<CommandRead> CheckCommandFile(const FileTrace& f, CheckContext& cx, const Workspace& ws,
                                          const PointListEnd& pointListEnd)
{
    return CommandChecker(f, cx, ws, pointListEnd).Check();
}

}  // namespace zorvanta::check
