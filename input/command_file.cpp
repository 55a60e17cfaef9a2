// The command file "Cmd.txt" (stand-in until the text reader exists: the headings only).
#include "input/command_file.h"

#include "construction/workspace.h"
#include "output/report.h"
#include "output/report_lines.h"

namespace zorvanta {

ReadEnd ReadCommands(Workspace& ws, Report& report, Host&)
{
    ws.Built.fill(0);
    report.WriteLine(CommandSectionHeading());
    report.WriteLine(CommandColumnHeading());
    ws.Cmdn = 0;
    return ReadEnd::Done;
}

}  // namespace zorvanta
