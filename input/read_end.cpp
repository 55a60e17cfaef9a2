// The fatal stop shared by the file readers.
#include "input/read_end.h"

#include "output/report.h"
#include "output/report_lines.h"
#include "output/user_messages.h"

namespace zorvanta {

ReadEnd FatalStop(Report& report, UserMessages& messages)
{
    report.Close();
    messages.ShowMessage(kProgramStoppedMessage);
    messages.EndProcess(0);
    return ReadEnd::FatalStop;
}

}  // namespace zorvanta
