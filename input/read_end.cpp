// The fatal stop shared by the file readers.
#include "input/read_end.h"

#include "report/report.h"
#include "report/report_lines.h"
#include "report/user_messages.h"

namespace zorvanta {

ReadEnd FatalStop(Report& report, UserMessages& messages)
{
    report.Close();
    messages.Show(MessageCode::ProgramStopped);
    return ReadEnd::FatalStop;
}

}  // namespace zorvanta
