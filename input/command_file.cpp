// The command file "Cmd.txt".
#include "input/command_file.h"

#include "input/input_source.h"
#include "input/input_text.h"
#include "input/record_notes.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/command_kind.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// One line of the file: the command and its point numbers, 0 for those its line does not name.
struct CommandRecord {
    std::int32_t Cmd = 0;
    std::int32_t i1 = 0;
    std::int32_t i2 = 0;
    std::int32_t i3 = 0;
    std::int32_t line = 0;  // the line of its first number
};

// The first command names only the point where the picture starts.
CommandRecord ReadFirstRecord(InputText& in)
{
    CommandRecord r;
    in.BeginRecord(RecordKind::FirstCommand);
    r.Cmd = in.ReadInteger();
    r.line = in.Line();
    r.i1 = in.ReadInteger();
    in.SkipToNextLine();
    return r;
}

// A later command names its base point, and command 2 a second one.
CommandRecord ReadRecord(InputText& in)
{
    CommandRecord r;
    in.BeginRecord(RecordKind::Command);
    r.Cmd = in.ReadInteger();
    r.line = in.Line();
    r.i1 = in.ReadInteger();
    r.i2 = in.ReadInteger();
    if (TakesSecondBase(r.Cmd)) r.i3 = in.ReadInteger();
    in.SkipToNextLine();
    return r;
}

// Whether command k is of a known kind and names only points the point file may have given: Used, or the
// first rule it breaks.
RecordRule KnownCommand(const CommandRecord& r, std::int32_t k, std::int32_t Np)
{
    const auto isPoint = [Np](std::int32_t i) { return i >= 1 && i <= Np; };
    if (!CommandKindOf(r.Cmd)) return RecordRule::BadCommandKind;
    if (!isPoint(r.i1)) return RecordRule::BadI1;
    if (k > 1 && !isPoint(r.i2)) return RecordRule::BadI2;
    if (k > 1 && TakesSecondBase(r.Cmd) && !isPoint(r.i3)) return RecordRule::BadI3;
    return RecordRule::Used;
}

// Checks command k, writes its lines of the report and enters it in the table; false when it ends the run.
bool TakeCommand(InputText& in, Workspace& ws, Report& report, UserMessages& messages, std::int32_t k,
                 const CommandRecord& r)
{
    if (const RecordRule known = KnownCommand(r, k, ws.Np); known != RecordRule::Used) {
        in.Settle(known);
        report.WriteLine(BadCommandHeadLine());
        report.WriteLine(CommandColumnHeading());
        report.WriteLine(BadCommandEchoLine(r.Cmd, r.i1, r.i2, r.i3));
        return false;
    }
    ws.Cmd[k] = r.Cmd;
    ws.i1[k] = r.i1;
    ws.i2[k] = r.i2;
    ws.i3[k] = r.i3;
    report.WriteLine(CommandEchoLine(r.Cmd, r.i1, r.i2, r.i3));

    // A base point must have been built by the first command or an earlier one.
    if (k > 1 && !ws.Built[r.i2]) {
        in.Settle(RecordRule::UnbuiltBasePoint);
        report.WriteLine(UnbuiltBasePointLine());
        return false;
    }
    if (k > 1 && TakesSecondBase(r.Cmd) && !ws.Built[r.i3]) {
        in.Settle(RecordRule::UnbuiltSecondBase);
        report.WriteLine(UnbuiltSecondBasePointLine());
        return false;
    }
    const bool rebuilt = k > 1 && ws.Built[r.i1];
    in.Settle(rebuilt ? RecordRule::Rebuilt : RecordRule::Used);
    if (rebuilt) {
        report.WriteLine(RebuiltPointLine());
        messages.Show(MessageCode::RebuiltPointBox);
    }
    ws.Built[r.i1] = 1;
    return true;
}

// How the list ended: `pending` is the command read after the last one used.
void TellListEnd(InputText& in, const Workspace& ws, Report& report, UserMessages& messages,
                 const CommandRecord& pending)
{
    in.Settle(ws.Cmdn == ws.Cmdnmax ? RecordRule::TableFull
              : pending.Cmd != 0    ? RecordRule::FileEnded
                                    : RecordRule::ListEnd);
    // The file ended while a command that the table still had room for was pending: that command is lost.
    if (pending.Cmd != 0 && ws.Cmdn != ws.Cmdnmax) messages.Show(MessageCode::NoCommandEnd);
    if (ws.Cmdn == ws.Cmdnmax) {
        report.WriteLine(CommandTableFullLine(ws.Cmdnmax));
        messages.Show(MessageCode::CommandTableFullBox);
    }
}

}  // namespace

ReadEnd ReadCommands(Workspace& ws, Report& report, UserMessages& messages)
{
    return ReadCommands(FolderInput(), ws, report, messages);
}

ReadEnd ReadCommands(const InputSource& input, Workspace& ws, Report& report, UserMessages& messages,
                     RecordNotes* notes)
{
    if (notes) notes->commandLines.assign(static_cast<std::size_t>(ws.Cmdnmax) + 1, 0);
    for (std::int32_t i = 1; i <= ws.Npmax; ++i) ws.Built[i] = 0;

    InputText in;
    in.Open(input, kCommandFileName);
    in.BeginRecord(RecordKind::Title);
    in.ReadRestOfLine(kRestOfLineLimit);  // the title line
    in.SkipToNextLine();
    report.WriteLine(CommandSectionHeading());
    report.WriteLine(CommandColumnHeading());
    ws.Cmdn = 0;

    // A command is used only when the file goes on after its line; Cmd = 0 ends the list, and so does a full
    // command table.
    std::int32_t k = 0;
    CommandRecord r = ReadFirstRecord(in);
    while (!in.AtEnd() && r.Cmd != 0 && k != ws.Cmdnmax) {
        ++k;
        if (notes) notes->commandLines[static_cast<std::size_t>(k)] = r.line;
        if (!TakeCommand(in, ws, report, messages, k, r)) {
            in.Close();
            return FatalStop(report, messages);
        }
        r = ReadRecord(in);
    }
    ws.Cmdn = k;
    TellListEnd(in, ws, report, messages, r);
    in.Close();
    return ReadEnd::Done;
}

}  // namespace zorvanta
