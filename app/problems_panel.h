// The picture's "Problems…" and "Report…": the checker's diagnostics of the last run's files in a list, the report
// "Otvet.txt" decoded for reading, and the hint over the picture after a run that drew nothing or stopped.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "check/check.h"
#include "input/input_source.h"
#include "run/run.h"

class QAction;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace zorvanta {

class PictureControl;

class ProblemsPanel : public QObject {
public:
    // The files checked and the report shown are those of `input`, the window's folder, which outlives the panel.
    ProblemsPanel(QWidget* window, PictureControl* picture, const InputSource& input);

    // "Problems (N)…" (N errors and warnings, counted when the menu opens) and "Report…", for the picture's menu.
    QAction* ProblemsAction = nullptr;
    QAction* ReportAction = nullptr;
    // The views, once opened: non-modal, each kept up to date after every run.
    QDialog* ProblemsView = nullptr;
    QListWidget* ProblemsList = nullptr;
    QDialog* ReportView = nullptr;
    QPlainTextEdit* ReportText = nullptr;
    QLineEdit* FindText = nullptr;
    // Opens a file in the desktop's text editor; tests replace it.
    std::function<void(const QString& path)> OpenFile;
    // Opens a file of the folder at a place in the window's own editors, when they are shown or `always`; false
    // when it does not. A double click opens there, else in the desktop's editor, else (none answers) there.
    std::function<bool(const QString& file, int line, int column, bool always)> OpenAt;
    QLabel* FindResult = nullptr;

    // After a run with this L text and end; `drewPoints` when it drew at least one point.
    void RunEnded(RunEnd end, const std::string& lText, bool drewPoints);
    // The diagnostics of the last run's files, checked now if they have not been since that run (waiting for a
    // check on its way in the background).
    const CheckResult& Check();
    // Whether a check of large files is on its way in the background.
    bool Checking() const { return background_ != nullptr; }

    // Files larger than this together are checked in the background, so that the window answers meanwhile.
    static constexpr std::uint64_t kBackgroundBytes = 4u << 20;
    // At most so many diagnostics are listed; a last line says how many more there are.
    static constexpr int kListedProblems = 10000;
    void ShowProblems();
    void ShowReport();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillProblems();
    // The files' bytes together, as they are now.
    std::uint64_t InputBytes() const;
    CheckOptions Options() const;
    void StartBackgroundCheck();
    void Checked();
    void ShowCount();
    void FillReport();
    void FindNext();
    QString FolderPath() const { return QString::fromStdString(input_.Path()); }
    // The place of the problem double-clicked last.
    QString openedFile_;
    int openedLine_ = 1;
    int openedColumn_ = 1;

    QWidget* window_;
    PictureControl* picture_;
    const InputSource& input_;
    std::string lText_ = "0";
    std::optional<CheckResult> check_;  // none until needed after a run
    QFutureWatcher<CheckResult>* background_ = nullptr;  // the check of large files on its way
    bool drewPoints_ = true;  // the last run drew; else the hint waits for the check
    RunEnd end_ = RunEnd::Drew;
};

// The hint's text: why the run drew nothing, in the explain layer's words (explain/nothing_drawn.h).
QString HintText(const CheckResult& check);

}  // namespace zorvanta
