// An editor of one input file ("Axyz.txt" or "Cmd.txt") of the window's folder: QScintilla over the file's bytes
// as editing/edited_file.h keeps them, so that saving writes back only what was typed. Line numbers, the checker's
// errors and warnings marked at their place with their text on hover, undo and redo (Ctrl+Z, Ctrl+Y), find
// (Ctrl+F, then Enter or F3), and a file changed on disk read again while nothing here is unsaved.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/diagnostic.h"
#include "editing/edited_file.h"
#include "input/input_source.h"

class QLabel;
class QLineEdit;
class QsciScintilla;

namespace zorvanta {

class FileEditor : public QWidget {
    Q_OBJECT

public:
    // Files larger than this are shown but not edited here: the runs read them from the folder.
    static constexpr std::size_t kLargestEdited = 16u << 20;

    FileEditor(const char* name, QWidget* parent = nullptr);

    const QString& Name() const { return name_; }
    QsciScintilla* Text = nullptr;
    QLineEdit* FindText = nullptr;
    QLabel* FindResult = nullptr;
    QLabel* Title = nullptr;

    // Reads the file from `folder` (and from it again whenever it changes on disk); held by the caller.
    void Load(const InputSource& folder);
    // The folder's file as this editor last read or wrote it is there no more or holds other bytes: read again
    // when nothing is unsaved, else ask through `askReload` (true: read again). Called by a timer and by tests.
    void CheckDisk();
    std::function<bool(const QString& name)> AskReload;

    // Unsaved edits: the text differs from the file as last read or saved (an edit undone is none).
    bool Modified() const;
    // Whether the file's bytes are here (not too large to edit); false: runs read the folder's file.
    bool Holds() const { return !tooLarge_; }
    // The bytes as they stand in the editor; none for a file not there and not typed.
    std::optional<std::string> Bytes() const;
    const EditedFile& File() const { return file_; }
    // Writes the bytes whole (or not at all) to the folder's file; none when done (or nothing to save), else the
    // error's message.
    std::optional<std::string> Save();

    // The checker's errors and warnings of this file, marked in the text.
    void SetDiagnostics(const std::vector<Diagnostic>& diagnostics);
    struct Mark {
        int start = 0;  // text positions
        int end = 0;
        int line = 0;   // the editor's line, from 0
        Severity severity = Severity::Error;
        QString text;
    };
    const std::vector<Mark>& Marks() const { return marks_; }
    // The hover text at a text position: the marks there, else those of its line; empty when none.
    QString TipAt(int position) const;
    // Brings the reader's line `line` (from 1) into sight and puts the cursor at its start.
    void ShowLine(int line, int column = 1);
    // Opens the find bar; Enter finds the next (wrapping), and a text not there is said.
    void Find();
    bool FindNext();

signals:
    // The text was edited (typed, pasted, undone or redone).
    void edited();
    // Unsaved edits began or ended.
    void modifiedChanged(bool modified);
    // The file was read again from disk.
    void reloaded();

private:
    void SetBytes(const std::string& bytes, bool found);
    void Changed(int position, int type, const char* text, int length);
    void ShowTitle();
    struct DiskState {
        bool found = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modified = 0;
        friend bool operator==(const DiskState&, const DiskState&) = default;
    };
    DiskState Stat() const;

    QString name_;
    const InputSource* folder_ = nullptr;
    EditedFile file_;
    bool found_ = false;        // the file was there when read
    bool tooLarge_ = false;
    bool loading_ = false;
    bool asking_ = false;
    DiskState disk_;            // the file as last read or written
    std::string diskBytes_;     // and its bytes
    std::vector<Mark> marks_;
};

}  // namespace zorvanta
