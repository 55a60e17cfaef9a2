// The point file's records, as the reader judged them.
#include <algorithm>

#include "check/check_parts.h"
#include "input/point_file.h"
#include "report/meanings.h"
#include "report/report_lines.h"
#include "report/user_messages.h"
#include "workspace/workspace.h"

namespace zorvanta::check {
namespace {

// The numbers a point record needs: its number, x, y and z.
constexpr std::size_t kPointRecordNumbers = 4;

// Goes through the records of the point file in order and turns the reader's judgement on each
// into diagnostics. Check does the file-wide part and the loop, Record picks the case from the
// record's rule, and Used looks closer at a point the run enters. A false from Record ends the
// loop. The place where the list ended gathers in listEnd_, which stays unknown when a bad number
// or a record cut short ends the walk.
class PointChecker {
public:
    PointChecker(const FileTrace& f, CheckContext& cx) : file_(f, cx), cx_(cx) {}

    PointListEnd Check()
    {
        // The heading note comes before the test of the file's shape, so it is given even when
        // there is nothing more to say.
        cx_.out.Heading(kPointFileName, "points", MessageCode::PointHeading);
        if (!file_.Shape("the run reads no point")) return listEnd_;
        for (const RecordTrace& r : file_.File().records) {
            if (r.kind == RecordKind::Title) {
                file_.RestCut(file_.File().events[r.first], "the title line");
                continue;
            }
            if (!Record(r)) break;
        }
        return listEnd_;
    }

private:
    // One point record; false when the reader read no record after it.
    bool Record(const RecordTrace& r)
    {
        const std::vector<Token> t = file_.Numbers(r);
        if (t.empty()) return false;
        const Token& i = t[0];
        const std::int32_t number = i.Whole();
        // An end record is settled before SameLine, which would otherwise hold it to the four
        // numbers of a point.
        if (r.rule == RecordRule::ListEnd) {
            file_.ListEnd(i, "point", "point number 0");
            listEnd_ = {i.at, true};
            return false;
        }
        const std::string record = "the record of point " + std::to_string(number);
        file_.SameLine(t, record, kPointRecordNumbers);
        switch (r.rule) {
        case RecordRule::BadPointNumber:
            cx_.out.Add(kPointFileName, i.at, Severity::Error,
                        "point number " + std::to_string(number) + " is out of range (1 to " + std::to_string(kNpmax) +
                            "): the run stops");
            cx_.out.ReportLine(kPointFileName, i.at, BadPointLine(number));
            cx_.out.Box(kPointFileName, i.at, MessageCode::ProgramStopped);
            return false;
        case RecordRule::FileEnded:
            cx_.out.Add(kPointFileName, i.at, Severity::Warning,
                        "no end record (a line \"0\"): the file ends after " + record + ", and the run does not use it");
            cx_.out.Box(kPointFileName, i.at, MessageCode::NoPointEnd);
            listEnd_ = {i.at, true};
            return false;
        case RecordRule::Used:
            Used(r, number, i.at);
            return true;
        // A record starts as Open and keeps that rule when the reader never settled it.
        default:  // the run ended inside the record
            return false;
        }
    }

    // A point the run enters in its table: given twice, and its label.
    void Used(const RecordTrace& r, std::int32_t number, Position at)
    {
        ++cx_.result.pointsRead;
        if (firstLine_[number] != 0)
            cx_.out.Add(kPointFileName, at, Severity::Warning,
                        "point " + std::to_string(number) + " is given again (first on line " +
                            std::to_string(firstLine_[number]) + "): the run uses this one");
        else
            firstLine_[number] = at.line;
        const auto label = std::find_if(file_.File().events.begin() + r.first, file_.File().events.begin() + r.end,
                                        [](const Event& e) { return e.rest != 0; });
        if (label == file_.File().events.begin() + r.end) return;
        file_.RestCut(*label, "the label of point " + std::to_string(number));
        const std::string_view bytes = file_.File().Bytes(*label);
        // Pure ASCII reads the same in both encodings, and bytes that are not valid UTF-8 get no
        // warning. The two bytes C3 A9, one letter in UTF-8, show as two characters in
        // Windows-1251.
        if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }) && IsValidUtf8(bytes))
            cx_.out.Add(kPointFileName, file_.At(label->offset), Severity::Warning,
                        "the label of point " + std::to_string(number) + " is UTF-8 beyond ASCII (" + Quoted(bytes) +
                            "); the report is Windows-1251, so there it shows as " + Quoted(FromCp1251(bytes)));
    }

    FileChecker file_;
    CheckContext& cx_;
    PointListEnd listEnd_;
    // One place more than kNpmax, so that point numbers from 1 serve as indexes; place 0 stays
    // unused.
    std::vector<std::int32_t> firstLine_ = std::vector<std::int32_t>(kNpmax + 1, 0);
};

}  // namespace

PointListEnd CheckPointFile(const FileTrace& f, CheckContext& cx) { return PointChecker(f, cx).Check(); }

}  // namespace zorvanta::check
