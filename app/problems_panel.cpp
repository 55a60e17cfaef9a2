// Problems, Report and the hint.
#include "app/problems_panel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "app/picture_control.h"
#include "explain/nothing_drawn.h"
#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "report/file_kind.h"
#include "report/report.h"
#include "report/report_text.h"

namespace zorvanta {
namespace {

// A diagnostic of any other severity is listed but not counted, so the number can be lower than
// the rows in the list.
int ProblemCount(const CheckResult& check)
{
    return check.Count(Severity::Error) + check.Count(Severity::Warning);
}

const char* const kCheckingHint = "Nothing drawn \u2014 checking the files\u2026";

}  // namespace

QString HintText(const CheckResult& check) { return QString::fromStdString(NothingDrawnHint(check.diagnostics)); }

ProblemsPanel::ProblemsPanel(QWidget* window, PictureControl* picture, const InputSource& input)
    : QObject(window), window_(window), picture_(picture), input_(input)
{
    ProblemsAction = new QAction(QString::fromUtf8("Problems\u2026"), this);
    ProblemsAction->setObjectName("Problems");
    ReportAction = new QAction(QString::fromUtf8("Report\u2026"), this);
    ReportAction->setObjectName("Report");
    connect(ProblemsAction, &QAction::triggered, this, [this] { ShowProblems(); });
    connect(ReportAction, &QAction::triggered, this, [this] { ShowReport(); });
    // Where no program of the desktop opens the file, the window's editors do.
    OpenFile = [this](const QString& path) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
        // The double click in ProblemsList stores the opened file, line and column before it calls
        // OpenFile, so this second attempt goes to the same place. The last argument is true here,
        // after the desktop has refused the file, and false on the first attempt.
        if (!(OpenAt && OpenAt(openedFile_, openedLine_, openedColumn_, true)) && ProblemsView)
            ProblemsView->setWindowTitle("Problems: no program opens " + QDir::toNativeSeparators(path));
    };
    // The count in the entry is made when the menu is about to open, so that a run does not pay for a check.
    picture_->installEventFilter(this);
}

bool ProblemsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picture_ && event->type() == QEvent::ContextMenu) {
        // Large files are checked in the background: the menu opens at once and says so meanwhile.
        if (!check_ && !background_ && InputBytes() > kBackgroundBytes) StartBackgroundCheck();
        // Asking for the count now would wait for the thread, so the entry only says that the
        // check is going on. Where no thread was started, ShowCount checks in place.
        if (background_) ProblemsAction->setText(QString::fromUtf8("Problems (checking\u2026)\u2026"));
        else ShowCount();
    }
    return QObject::eventFilter(watched, event);
}

void ProblemsPanel::ShowCount()
{
    ProblemsAction->setText(QString::fromUtf8("Problems (%1)\u2026").arg(ProblemCount(Check())));
}

CheckOptions ProblemsPanel::Options() const
{
    CheckOptions options;
    options.lText = lText_;
    options.controlSize = PixelSize{picture_->width(), picture_->height()};
    // The panel lists diagnostics alone: the values read and the report would only cost memory (for files of
    // millions of records, gigabytes).
    options.keepValues = false;
    return options;
}

std::uint64_t ProblemsPanel::InputBytes() const
{
    std::uint64_t total = 0;
    for (const std::string name : {kPointFileName, kCommandFileName}) {
        // Where there is a descriptor the size comes from the system, without reading the file;
        // otherwise the bytes held in memory are counted.
        const InputFile file = input_.Open(name);
        struct stat st {};
        if (file.descriptor() >= 0 && fstat(file.descriptor(), &st) == 0) total += static_cast<std::uint64_t>(st.st_size);
        else total += file.bytes().size();
    }
    return total;
}

// The result is kept until the next RunEnded, and the returned reference holds no longer than
// that. While a thread is checking, this blocks until it ends, so code that must not wait looks at
// background_ first.
const CheckResult& ProblemsPanel::Check()
{
    if (background_) {
        background_->waitForFinished();
        // The watcher's finished signal comes through the event loop and has not been handled yet,
        // so the result is taken here. Checked() disconnects the watcher, so it is not taken
        // twice.
        Checked();
    }
    if (!check_) check_ = CheckFiles(input_, Options());
    return *check_;
}

// The check goes on in a thread of its own on a folder held by it alone (the window may change its folder
// meanwhile); its result is taken only if no run has come since it began.
void ProblemsPanel::StartBackgroundCheck()
{
    // Bytes in memory (the editors' text) are checked in place.
    if (input_.Folder() == kNoFolder) return;
    int error = 0;
    auto held = FolderInput::Hold(input_.Path(), error);
    if (!held) return;  // checked in place when asked
    // Shared with the thread's function, so the folder stays held until the check ends, even after
    // RunEnded has dropped the watcher.
    auto folder = std::make_shared<FolderInput>(std::move(*held));
    background_ = new QFutureWatcher<CheckResult>(this);
    // Connected before setFuture, so that the end of a very short check is not missed.
    connect(background_, &QFutureWatcher<CheckResult>::finished, this, [this] { Checked(); });
    // Options() is called here, in the window's thread, because it reads the control's size and
    // lText_; the check works on a copy.
    background_->setFuture(QtConcurrent::run([folder, options = Options()] { return CheckFiles(*folder, options); }));
}

void ProblemsPanel::Checked()
{
    if (!background_) return;
    QFutureWatcher<CheckResult>* done = background_;
    // Cleared before anything else, because FillProblems below would otherwise see a check still
    // going on and show no result.
    background_ = nullptr;
    done->disconnect(this);
    // Not deleted at once, since this may be running from the watcher's own signal.
    done->deleteLater();
    // A cancelled check has no result to read; check_ stays empty and Check() then works in place.
    if (done->isCanceled()) return;
    check_ = done->result();
    ProblemsAction->setText(QString::fromUtf8("Problems (%1)\u2026").arg(ProblemCount(*check_)));
    // The same condition as in RunEnded: here the result replaces the hint that said the files
    // were being checked, while a picture drawn with points stays without one.
    if (end_ != RunEnd::Drew || !drewPoints_) picture_->SetHint(HintText(*check_));
    if (ProblemsView && ProblemsView->isVisible()) FillProblems();
}

void ProblemsPanel::RunEnded(RunEnd end, const std::string& lText, bool drewPoints)
{
    // Stored before a check can start: Options() passes lText_ on, and Checked() decides about the
    // hint from the other two.
    lText_ = lText;
    end_ = end;
    drewPoints_ = drewPoints;
    check_.reset();
    if (background_) {
        // Of files a run has read again since: dropped (the thread ends on its own).
        background_->disconnect(this);
        background_->deleteLater();
        background_ = nullptr;
    }
    if (InputBytes() > kBackgroundBytes) StartBackgroundCheck();
    // A run that drew points needs no hint, so its small files stay unchecked until the menu or
    // the list asks. Otherwise the hint needs a result: small files, and large ones for which no
    // thread was started, are checked right here while the window waits.
    if (end != RunEnd::Drew || !drewPoints) {
        if (background_) picture_->SetHint(QString::fromUtf8(kCheckingHint));
        else picture_->SetHint(HintText(Check()));
    } else {
        picture_->SetHint(QString());
    }
    // Hidden dialogs are not refreshed; ShowProblems and ShowReport fill them before showing them.
    if (ProblemsView && ProblemsView->isVisible()) FillProblems();
    if (ReportView && ReportView->isVisible()) FillReport();
}

void ProblemsPanel::ShowProblems()
{
    if (!ProblemsView) {
        ProblemsView = new QDialog(window_);
        ProblemsView->setObjectName("ProblemsView");
        ProblemsView->setWindowTitle("Problems");
        ProblemsView->setModal(false);
        ProblemsView->resize(760, 300);
        ProblemsList = new QListWidget(ProblemsView);
        ProblemsList->setObjectName("ProblemsList");
        // Lets the list take one row's size for all of them instead of measuring each.
        ProblemsList->setUniformItemSizes(true);
        auto* layout = new QVBoxLayout(ProblemsView);
        layout->addWidget(ProblemsList);
        connect(ProblemsList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            const QString file = item->data(Qt::UserRole).toString();
            openedFile_ = file;
            openedLine_ = item->data(Qt::UserRole + 1).toInt();
            openedColumn_ = item->data(Qt::UserRole + 2).toInt();
            // The window's own editors get the first chance. Only the two input files go on to
            // OpenFile; a diagnostic about anything else opens nothing more.
            if (OpenAt && OpenAt(file, openedLine_, openedColumn_, false)) return;
            if (file == kPointFileName || file == kCommandFileName) OpenFile(QDir(FolderPath()).absoluteFilePath(file));
        });
    }
    FillProblems();
    ProblemsView->show();
    ProblemsView->raise();
}

void ProblemsPanel::FillProblems()
{
    ProblemsList->clear();
    // Check() would wait for the thread here. Checked() fills the list again once the result is
    // there.
    if (background_) {
        ProblemsList->addItem(QString::fromUtf8("Checking the files\u2026"));
        ProblemsView->setWindowTitle(QString::fromUtf8("Problems (checking\u2026)"));
        return;
    }
    const std::vector<Diagnostic>& diagnostics = Check().diagnostics;
    const std::size_t listed = std::min<std::size_t>(diagnostics.size(), kListedProblems);
    // Holds back repainting until all the rows are in.
    ProblemsList->setUpdatesEnabled(false);
    for (std::size_t n = 0; n < listed; ++n) {
        const Diagnostic& d = diagnostics[n];
        auto* item = new QListWidgetItem(QString::fromStdString(FormatDiagnostic(d)), ProblemsList);
        item->setData(Qt::UserRole, QString::fromStdString(d.file));
        item->setData(Qt::UserRole + 1, d.line);
        item->setData(Qt::UserRole + 2, d.column);
    }
    if (listed < diagnostics.size()) {
        ProblemsList->addItem(QString::fromUtf8("\u2026 and %1 more: zorvanta-batch --check lists every one")
                                  .arg(diagnostics.size() - listed));
    }
    ProblemsList->setUpdatesEnabled(true);
    // Counts over the whole result, so the title stays right when the list is cut short.
    ProblemsView->setWindowTitle(QString("Problems (%1)").arg(ProblemCount(Check())));
}

void ProblemsPanel::ShowReport()
{
    if (!ReportView) {
        ReportView = new QDialog(window_);
        ReportView->setObjectName("ReportView");
        ReportView->setWindowTitle(kReportFileName);
        ReportView->setModal(false);
        ReportView->resize(640, 480);
        ReportText = new QPlainTextEdit(ReportView);
        ReportText->setObjectName("ReportText");
        ReportText->setReadOnly(true);
        ReportText->setLineWrapMode(QPlainTextEdit::NoWrap);
        ReportText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        FindText = new QLineEdit(ReportView);
        FindText->setObjectName("FindText");
        FindText->setPlaceholderText("Find");
        FindText->hide();
        FindResult = new QLabel(ReportView);
        FindResult->setObjectName("FindResult");
        FindResult->hide();
        auto* layout = new QVBoxLayout(ReportView);
        layout->addWidget(ReportText);
        layout->addWidget(FindText);
        layout->addWidget(FindResult);
        // Belongs to the dialog, so the Find key works only while the report's window is the
        // active one.
        auto* find = new QShortcut(QKeySequence::Find, ReportView);
        connect(find, &QShortcut::activated, this, [this] {
            FindText->show();
            FindText->setFocus();
            FindText->selectAll();
        });
        connect(FindText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    }
    FillReport();
    ReportView->show();
    ReportView->raise();
}

void ProblemsPanel::FillReport()
{
    // Read as the input files are: only a regular file, never waiting on a pipe that no run writes.
    const InputFileBytes report = ReadWhole(input_, kReportFileName);
    QString text;
    int problemLine = -1;
    if (report.found) {
        const DecodedReport decoded = DecodeReport(report.bytes);
        // The line breaks go between the lines, none after the last. With wrapping off, a line's
        // index in `decoded` is then also its line number in the view, which problemLine relies on
        // below.
        for (std::size_t line = 0; line < decoded.lines.size(); ++line) {
            if (line > 0) text += '\n';
            text += QString::fromStdString(decoded.lines[line]);
        }
        if (const auto first = decoded.FirstProblem()) problemLine = static_cast<int>(*first);
    } else if (report.kind != 0) {
        text = QString("%1 in %2 is %3, not a regular file")
                   .arg(kReportFileName, FolderPath(), QString::fromStdString(FileKind(report.kind)));
    } else {
        text = QString("No %1 in %2").arg(kReportFileName, FolderPath());
    }
    ReportText->setPlainText(text);
    // The first error or warning line in view, else the top.
    QTextCursor cursor(ReportText->document()->findBlockByLineNumber(std::max(problemLine, 0)));
    ReportText->setTextCursor(cursor);
    ReportText->centerCursor();
}

void ProblemsPanel::FindNext()
{
    const QString wanted = FindText->text();
    if (wanted.isEmpty()) return;
    // From the place found last, then from the top; a text not there leaves the view where it was, and says so.
    const QTextCursor before = ReportText->textCursor();
    // The search starts at the cursor and leaves it at the match, so pressing Enter again goes on
    // to the next one. Upper and lower case count as the same.
    bool found = ReportText->find(wanted);
    if (!found) {
        // Moving to the top loses the place, so the cursor saved above is put back if this second
        // search fails as well. A text that occurs only once is found again this way.
        ReportText->moveCursor(QTextCursor::Start);
        found = ReportText->find(wanted);
        if (!found) ReportText->setTextCursor(before);
    }
    FindResult->setText(found ? QString() : "Not found: " + wanted);
    FindResult->setVisible(!found);
}

}  // namespace zorvanta
