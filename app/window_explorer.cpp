// The window's ways to explore its picture.
#include "app/window_explorer.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>

#include "app/kvp_unit1.h"
#include "app/picture_control.h"
#include "app/rerun_on_save.h"

namespace zorvanta {

WindowExplorer::WindowExplorer(TkvpForm1* form) : QObject(form), form_(form)
{
    AskFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(form_, "Open folder", current);
    };
    OpenFolder = new QAction(this);
    OpenFolder->setObjectName("OpenFolder");
    connect(OpenFolder, &QAction::triggered, this, [this] {
        // AskFolder is looked up at the click, so a function put there after construction is the
        // one that runs.
        const QString chosen = AskFolder(QDir::currentPath());
        if (!chosen.isEmpty()) EnterFolder(chosen);
    });
    form_->Image1->addAction(OpenFolder);
    ShowFolder();

    FolderHint = new QLabel(form_->Image1);
    FolderHint->setObjectName("FolderHint");
    FolderHint->setStyleSheet("background: #FFF3B0; color: black; padding: 2px;");
    FolderHint->hide();
    connect(form_->Rerun, &RerunOnSave::folderGone, this, [this](const QString& folder) {
        FolderHint->setText("The watched folder " + QDir::toNativeSeparators(folder) +
                            " is gone; it is watched again when it comes back.");
        // The label is in no layout, so it must be sized again for the text, whose length changes
        // with the folder's path.
        FolderHint->adjustSize();
        FolderHint->move(4, 4);
        FolderHint->show();
    });
    connect(form_->Rerun, &RerunOnSave::folderBack, FolderHint, &QLabel::hide);

    // Turning the watch on (and --watch) runs once at once, when the event loop comes to it and the window is on
    // the screen at its size.
    connect(form_->RerunOnSaveAction, &QAction::toggled, this, [this](bool on) {
        if (on)
            form_->WhenShown([this] { RunWatchStart(); });
        else
            FolderHint->hide();
    });
}

void WindowExplorer::RunWatchStart()
{
    // This runs later than the toggle that asked for it, so the action is looked at again:
    // switched off in the meantime, it starts no run. The folder check comes second and must also
    // succeed.
    if (form_->RerunOnSaveAction->isChecked() && form_->Rerun->checkFolder()) form_->StartRun(RunCause::Save);
}

void WindowExplorer::ShowFolder()
{
    OpenFolder->setText(QString::fromUtf8("Open folder\u2026 (") + QDir::toNativeSeparators(QDir::currentPath()) +
                        ")");
}

bool WindowExplorer::EnterFolder(const QString& folder)
{
    // This moves the current directory of the whole process. When it fails, the old directory
    // stays, and the action's text and the watch are left as they were.
    if (!QDir::setCurrent(folder)) {
        form_->ShowError(ErrorBoxText("Cannot work in " + QDir::toNativeSeparators(folder).toStdString()));
        return false;
    }
    ShowFolder();
    if (form_->RerunOnSaveAction->isChecked()) {
        // The watch follows the folder.
        form_->Rerun->setEnabled(false);
        // Off and on again makes the watch start afresh in the new folder. The action stays
        // checked throughout, so its toggled handler does not ask for a run here.
        form_->Rerun->setEnabled(true);
        FolderHint->hide();
    }
    return true;
}

// The result is not needed here: the hint follows the folderGone and folderBack signals.
void WindowExplorer::CheckWatchedFolder() { form_->Rerun->checkFolder(); }

}  // namespace zorvanta
