// The command file "Cmd.txt".
#include "input/command_file.h"

#include "input/input_text.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/workspace.h"

namespace zorvanta {

ReadEnd ReadCommands(Workspace& ws, Report& report, UserMessages& messages)
{
    for (std::int32_t i = 1; i <= ws.Npmax; ++i) ws.Built[i] = 0;

    InputText in;
    in.Open(kCommandFileName);
    in.ReadRestOfLine(kRestOfLineLimit);  // the title line
    in.SkipToNextLine();
    report.WriteLine(CommandSectionHeading());
    report.WriteLine(CommandColumnHeading());

    std::int32_t k = 0;
    ws.Cmdn = 0;
    std::int32_t Cmd = 0;
    std::int32_t i1 = 0;
    std::int32_t i2 = 0;
    std::int32_t i3 = 0;

    // The first command names only the point where the picture starts.
    Cmd = in.ReadInteger();
    i1 = in.ReadInteger();
    in.SkipToNextLine();

    // A command is used only when the file goes on after its line; Cmd = 0 ends the list, and so does a full
    // command table.
    while (!in.AtEnd() && Cmd != 0 && k != ws.Cmdnmax) {
        ++k;
        const bool badKind = Cmd < 1 || Cmd > 2;
        const bool badI1 = i1 < 1 || i1 > ws.Np;
        const bool badI2 = k > 1 && (i2 < 1 || i2 > ws.Np);
        const bool badI3 = k > 1 && Cmd == 2 && (i3 < 1 || i3 > ws.Np);
        if (badKind || badI1 || badI2 || badI3) {
            report.WriteLine(BadCommandHeadLine());
            report.WriteLine(CommandColumnHeading());
            report.WriteLine(BadCommandEchoLine(Cmd, i1, i2, i3));
            in.Close();
            return FatalStop(report, messages);
        }
        ws.Cmd[k] = Cmd;
        ws.i1[k] = i1;
        ws.i2[k] = i2;
        ws.i3[k] = i3;
        report.WriteLine(CommandEchoLine(Cmd, i1, i2, i3));

        // A base point must have been built by the first command or an earlier one.
        if (k > 1 && !ws.Built[i2]) {
            report.WriteLine(UnbuiltBasePointLine());
            in.Close();
            return FatalStop(report, messages);
        }
        if (k > 1 && Cmd == 2 && !ws.Built[i3]) {
            report.WriteLine(UnbuiltSecondBasePointLine());
            in.Close();
            return FatalStop(report, messages);
        }
        if (k > 1 && ws.Built[i1]) {
            report.WriteLine(RebuiltPointLine());
            messages.ShowMessage(kRebuiltPointMessage);
        }
        ws.Built[i1] = 1;

        Cmd = in.ReadInteger();
        i1 = in.ReadInteger();
        i2 = in.ReadInteger();
        i3 = 0;
        if (Cmd == 2) i3 = in.ReadInteger();
        in.SkipToNextLine();
    }
    ws.Cmdn = k;

    // The file ended while a command that the table still had room for was pending: that command is lost.
    if (Cmd != 0 && k != ws.Cmdnmax) messages.ShowMessage(kNoCommandEndMessage);
    if (ws.Cmdn == ws.Cmdnmax) {
        report.WriteLine(CommandTableFullLine(ws.Cmdnmax));
        messages.ShowMessage(kCommandTableFullMessage);
    }
    in.Close();
    return ReadEnd::Done;
}

}  // namespace zorvanta
