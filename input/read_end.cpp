// The fatal stop shared by the file readers.
#include "input/read_end.h"

#include "output/report.h"
#include "output/report_lines.h"
#include "platform/host.h"

namespace zorvanta {

ReadEnd FatalStop(Report& report, Host& host)
{
    report.Close();
    host.ShowMessage(kProgramStoppedMessage);
    host.EndProcess(0);
    return ReadEnd::FatalStop;
}

}  // namespace zorvanta
