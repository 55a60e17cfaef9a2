// The point file "Axyz.txt".
#include "input/point_file.h"

#include <string>

#include "input/input_source.h"
#include "input/input_text.h"
#include "input/record_notes.h"
#include "report/report.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/workspace.h"

namespace zorvanta {
namespace {

// One point record: its number, x, y, z and the label, the rest of the line on which z ends.
struct PointRecord {
    std::int32_t i = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::string label;
};

PointRecord ReadRecord(InputText& in)
{
    PointRecord r;
    in.BeginRecord(RecordKind::Point);
    r.i = in.ReadInteger();
    r.x = in.ReadReal();
    r.y = in.ReadReal();
    r.z = in.ReadReal();
    r.label = in.ReadRestOfLine(kRestOfLineLimit);
    in.SkipToNextLine();
    return r;
}

// A label as the notes keep it: blanks and tabs around it dropped.
std::string Trimmed(const std::string& label)
{
    const auto first = label.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return label.substr(first, label.find_last_not_of(" \t") - first + 1);
}

}  // namespace

ReadEnd ReadPoints(Workspace& ws, Report& report, UserMessages& messages)
{
    return ReadPoints(FolderInput(), ws, report, messages);
}

ReadEnd ReadPoints(const InputSource& input, Workspace& ws, Report& report, UserMessages& messages,
                   RecordNotes* notes)
{
    if (notes) notes->labels.assign(static_cast<std::size_t>(ws.Npmax) + 1, std::string());
    for (std::int32_t i = 1; i <= ws.Npmax; ++i) ws.point[i] = SpacePoint{};

    InputText in;
    in.Open(input, kPointFileName);
    in.BeginRecord(RecordKind::Title);
    in.ReadRestOfLine(kRestOfLineLimit);  // the title line
    in.SkipToNextLine();
    report.WriteLine(PointSectionHeading());
    report.WriteLine(PointColumnHeading());
    ws.Np = 0;

    // A record is used only when the file goes on after its line; point number 0 ends the list.
    PointRecord r = ReadRecord(in);
    while (!in.AtEnd() && r.i != 0) {
        if (r.i < 1 || r.i > ws.Npmax) {
            in.Settle(RecordRule::BadPointNumber);
            report.WriteLine(BadPointLine(r.i));
            in.Close();
            return FatalStop(report, messages);
        }
        ws.point[r.i] = SpacePoint{r.x, r.y, r.z};
        if (notes) notes->labels[static_cast<std::size_t>(r.i)] = Trimmed(r.label);
        report.WriteLine(PointEchoLine(r.i, r.x, r.y, r.z, r.label));
        if (r.i > ws.Np) ws.Np = r.i;
        in.Settle(RecordRule::Used);
        r = ReadRecord(in);
    }
    // The file ended while a record was pending: that record is lost.
    in.Settle(r.i != 0 ? RecordRule::FileEnded : RecordRule::ListEnd);
    if (r.i != 0) messages.Show(MessageCode::NoPointEnd);
    in.Close();
    return ReadEnd::Done;
}

}  // namespace zorvanta
