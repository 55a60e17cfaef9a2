// An editor of one input file.
#include "app/file_editor.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

namespace zorvanta {
namespace {

// The margins: line numbers, then the marks of errors and warnings.
constexpr int kNumberMargin = 0;
constexpr int kMarkMargin = 1;
// The markers and indicators of errors and warnings.
constexpr int kErrorMarker = 0;
constexpr int kWarningMarker = 1;
// Scintilla leaves indicators 0 to 7 to lexers, so these start at 8.
constexpr int kErrorIndicator = 8;
constexpr int kWarningIndicator = 9;
const QColor kErrorColour(0xD0, 0x20, 0x20);
const QColor kWarningColour(0xE0, 0x90, 0x00);
// How often the file on disk is looked at.
constexpr int kDiskCheckMs = 500;

}  // namespace

// Builds the widgets and wires them up: Scintilla's change notices go to Changed, which keeps
// file_ equal to the text, and the timer drives CheckDisk. No file is read until Load is called.
FileEditor::FileEditor(const char* name, QWidget* parent) : QWidget(parent), name_(name)
{
    setObjectName(QString(name) + "Editor");
    Title = new QLabel(this);
    Text = new QsciScintilla(this);
    Text->setObjectName(QString(name) + "Text");
    Text->setUtf8(true);
    // Enter types LF into the text, whatever the file's line end: the file's own is written for it.
    Text->setEolMode(QsciScintilla::EolUnix);
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text->setMarginType(kNumberMargin, QsciScintilla::NumberMargin);
    Text->setMarginLineNumbers(kNumberMargin, true);
    Text->setMarginWidth(kNumberMargin, QString("00000"));
    Text->setMarginType(kMarkMargin, QsciScintilla::SymbolMargin);
    Text->setMarginWidth(kMarkMargin, 12);
    // The mask has one bit for each marker number: markers 0 and 1 give 3, so both circles appear
    // in this margin, and the mask of 0 below keeps them out of the line numbers.
    Text->setMarginMarkerMask(kMarkMargin, (1 << kErrorMarker) | (1 << kWarningMarker));
    Text->setMarginMarkerMask(kNumberMargin, 0);
    Text->markerDefine(QsciScintilla::Circle, kErrorMarker);
    Text->setMarkerBackgroundColor(kErrorColour, kErrorMarker);
    Text->markerDefine(QsciScintilla::Circle, kWarningMarker);
    Text->setMarkerBackgroundColor(kWarningColour, kWarningMarker);
    for (const auto& [indicator, colour] : {std::pair{kErrorIndicator, kErrorColour}, {kWarningIndicator, kWarningColour}}) {
        Text->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_SQUIGGLE);
        Text->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, static_cast<unsigned long>(indicator), colour);
    }
    // In milliseconds. Scintilla sends no dwell notices until a time is set, so without this line
    // no tips would appear.
    Text->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 300);
    connect(Text, &QsciScintillaBase::SCN_DWELLSTART, this, [this](int position, int x, int y) {
        const QString tip = TipAt(position);
        if (!tip.isEmpty()) QToolTip::showText(Text->viewport()->mapToGlobal(QPoint(x, y)), tip, Text);
    });
    connect(Text, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
    connect(Text, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int, int) {
                Changed(position, type, text, length);
            });
    // Follows Scintilla's save point, so undoing back to the saved text also clears the unsaved
    // mark.
    connect(Text, &QsciScintilla::modificationChanged, this, [this](bool modified) {
        ShowTitle();
        emit modifiedChanged(modified);
    });

    FindText = new QLineEdit(this);
    FindText->setObjectName(QString(name) + "Find");
    FindText->setPlaceholderText("Find");
    FindResult = new QLabel(this);
    auto* findBar = new QHBoxLayout;
    findBar->setContentsMargins(0, 0, 0, 0);
    findBar->addWidget(FindText);
    findBar->addWidget(FindResult);
    FindText->hide();
    FindResult->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(Title);
    layout->addWidget(Text, 1);
    layout->addLayout(findBar);
    // This context limits the shortcut to focus within this editor, so two editors in one window
    // can both use the same keys without ambiguity.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &FileEditor::Find);
    auto* next = new QShortcut(QKeySequence::FindNext, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, &FileEditor::FindNext);
    connect(FindText, &QLineEdit::returnPressed, this, &FileEditor::FindNext);

    auto* disk = new QTimer(this);
    disk->setInterval(kDiskCheckMs);
    // A hidden editor skips the check; a change made meanwhile is noticed at the first tick after
    // it is shown, since disk_ still has the old state.
    connect(disk, &QTimer::timeout, this, [this] {
        if (isVisible() && folder_) CheckDisk();
    });
    disk->start();
    ShowTitle();
}

void FileEditor::ShowTitle()
{
    QString title = name_;
    if (Modified()) title += QString::fromUtf8(" \u2022 unsaved");
    if (tooLarge_) title += " (too large to edit here; the runs read the file)";
    else if (file_.codePage() == CodePage::Windows1251) title += "  Windows-1251";
    if (file_.hasByteOrderMark()) title += "  BOM";
    if (file_.lineEnd() == "\r\n") title += "  CR LF";
    Title->setText(title);
}

// Anything but a regular file counts as not found, and symbolic links are followed. Device and
// inode are included so that a file replaced by another of the same size and time still compares
// as different.
FileEditor::DiskState FileEditor::Stat() const
{
    struct stat status {};
    if (!folder_ || ::fstatat(folder_->Folder(), name_.toStdString().c_str(), &status, 0) != 0 ||
        !S_ISREG(status.st_mode))
        return {};
    return DiskState{true, static_cast<unsigned long long>(status.st_dev),
                     static_cast<unsigned long long>(status.st_ino), static_cast<unsigned long long>(status.st_size),
                     static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

// Keeps only a pointer, so `folder` must outlive its use here. The state is taken before the bytes
// are read: if the file is written in between, disk_ is the older state and the next CheckDisk
// looks again.
void FileEditor::Load(const InputSource& folder)
{
    folder_ = &folder;
    disk_ = Stat();
    if (disk_.size > kLargestEdited) {
        diskBytes_.clear();
        SetBytes({}, true);
        return;
    }
    const InputFileBytes read = ReadWhole(folder, name_.toStdString());
    diskBytes_ = read.bytes;
    SetBytes(read.bytes, read.found);
}

// Replaces the whole text and starts afresh with no undo history and no unsaved edits. Set disk_
// before calling this, because tooLarge_ is worked out from its size.
void FileEditor::SetBytes(const std::string& bytes, bool found)
{
    // Clearing and appending below send change notices too; this flag makes Changed ignore them,
    // or they would be applied to file_ a second time.
    loading_ = true;
    found_ = found;
    tooLarge_ = found && disk_.size > kLargestEdited;
    file_ = EditedFile(tooLarge_ ? std::string() : bytes);
    const int firstLine = Text->firstVisibleLine();
    const long position = Text->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // Scintilla ignores changes to a read-only document, so a text locked for its size must be
    // unlocked before it is replaced.
    Text->setReadOnly(false);
    Text->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    Text->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    if (!tooLarge_) {
        const std::string text = file_.Text();
        Text->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    }
    Text->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    // Without this, undo could bring back pieces of the earlier text at positions that no longer
    // fit.
    Text->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Text->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    Text->setReadOnly(tooLarge_);
    // The old caret is clamped to the new text: 120 becomes 80 when only 80 bytes remain. The
    // first visible line is restored afterwards because moving the caret may scroll.
    Text->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                        static_cast<unsigned long>(std::min<long>(position, static_cast<long>(file_.TextSize()))));
    Text->setFirstVisibleLine(firstLine);
    marks_.clear();
    loading_ = false;
    ShowTitle();
}

// Repeats each edit in file_, with positions and lengths in bytes of the UTF-8 text. Typing "5" at
// position 3 calls Replace(3, 0, "5"), and deleting two bytes there calls Replace(3, 2, {}). Undo
// and redo arrive as the same inserts and deletes; other notices, such as style changes, end
// without emitting edited.
void FileEditor::Changed(int position, int type, const char* text, int length)
{
    if (loading_ || position < 0 || length < 0) return;
    if (type & QsciScintillaBase::SC_MOD_INSERTTEXT)
        file_.Replace(static_cast<std::size_t>(position), 0, std::string_view(text, static_cast<std::size_t>(length)));
    else if (type & QsciScintillaBase::SC_MOD_DELETETEXT)
        file_.Replace(static_cast<std::size_t>(position), static_cast<std::size_t>(length), {});
    else
        return;
    emit edited();
}

bool FileEditor::Modified() const { return !tooLarge_ && Text->isModified(); }

std::optional<std::string> FileEditor::Bytes() const
{
    // A missing file with nothing typed gives none, while a file that is there but empty gives
    // empty bytes. For a file too large to edit file_ is empty as well, so Holds() is what tells
    // the two apart.
    if (!found_ && !Modified() && file_.TextSize() == 0) return std::nullopt;
    return file_.Bytes();
}

// When writing fails, the disk record and the save point stay as they were, so the text still
// counts as unsaved and can be saved again.
std::optional<std::string> FileEditor::Save()
{
    if (!Modified() || !folder_) return std::nullopt;
    const std::string bytes = file_.Bytes();
    if (auto error = SaveFileBytes(folder_->Path() + "/" + name_.toStdString(), bytes)) return error;
    // Recording the bytes and state just written keeps CheckDisk from taking this save for a
    // change by another program.
    diskBytes_ = bytes;
    disk_ = Stat();
    found_ = true;
    // The text stays as typed; the map starts again from the bytes now on disk. Text that reads back otherwise
    // (a character the code page lacks) is shown as the file now reads.
    EditedFile saved(bytes);
    if (saved.Text() != file_.Text()) {
        SetBytes(bytes, true);
    } else {
        // The widget's text is left alone here, so undo history and caret survive; SetBytes above
        // discards the history.
        file_ = std::move(saved);
        Text->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    }
    ShowTitle();
    return std::nullopt;
}

// Compares cheap file states first and reads the file only when they differ. Edits are never
// dropped without a yes from AskReload.
void FileEditor::CheckDisk()
{
    // If AskReload shows a box with its own event loop, the timer goes on firing; asking_ keeps a
    // second question from opening over the first.
    if (asking_ || !folder_) return;
    const DiskState now = Stat();
    if (now == disk_) return;
    if (now.size > kLargestEdited) {
        // Stored before SetBytes, which reads this size to decide that the file is too large. With
        // unsaved edits the text stays and no question is asked.
        disk_ = now;
        if (!Modified()) {
            SetBytes({}, true);
            emit reloaded();
        }
        return;
    }
    const InputFileBytes read = ReadWhole(*folder_, name_.toStdString());
    // The file was touched or rewritten with the same bytes: taking over the new state is enough,
    // and text, caret and undo history stay.
    if (read.found == disk_.found && read.bytes == diskBytes_) {
        disk_ = now;
        return;
    }
    bool reload = !Modified();
    if (!reload) {
        asking_ = true;
        // With no AskReload set the answer counts as no, and the edits stay.
        reload = AskReload && AskReload(name_);
        asking_ = false;
    }
    // Recorded even when the reload was declined, or the same change would bring the question back
    // at every tick.
    disk_ = now;
    diskBytes_ = read.bytes;
    if (!reload) return;
    SetBytes(read.bytes, read.found);
    emit reloaded();
}

// Replaces all earlier marks with those of this list. Notes and diagnostics of other files are
// skipped. Positions are worked out from the text as it is now, so the diagnostics should come
// from a check of this same text.
void FileEditor::SetDiagnostics(const std::vector<Diagnostic>& diagnostics)
{
    const long size = Text->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (const int indicator : {kErrorIndicator, kWarningIndicator}) {
        // Clearing and filling act on the current indicator, so each one has to be selected first.
        Text->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
        Text->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, size);
    }
    Text->markerDeleteAll();
    marks_.clear();
    if (tooLarge_) return;
    const std::string text = file_.Text();
    for (const Diagnostic& d : diagnostics) {
        if (d.file != name_.toStdString() || d.severity == Severity::Note) continue;
        std::size_t start = std::min(file_.TextOffsetOf(d.line, d.column), text.size());
        // The mark runs to the next blank or line end: in "1 2x 3" a start of 2 gives the end 4,
        // covering "2x". A start of 6, the end of that text, steps back to 5 and marks "3". On an
        // empty line start and end stay equal.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != ' ' && text[end] != '\t') ++end;
        // At a line's end (a value missing there): the character before, when the line has one.
        if (end == start && start > 0 && text[start - 1] != '\n') --start;
        Mark mark;
        mark.start = static_cast<int>(start);
        mark.end = static_cast<int>(end);
        mark.line = static_cast<int>(Text->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
        mark.severity = d.severity;
        mark.text = QString("%1: %2").arg(SeverityName(d.severity), QString::fromStdString(d.text));
        const bool error = d.severity == Severity::Error;
        // An empty range has nothing to underline, but its line still gets the circle and its tip.
        if (end > start) {
            Text->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, error ? kErrorIndicator : kWarningIndicator);
            Text->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start),
                                static_cast<long>(end - start));
        }
        Text->markerAdd(mark.line, error ? kErrorMarker : kWarningMarker);
        marks_.push_back(std::move(mark));
    }
}

// A mark covers start up to but not including end; the extra test for start lets an empty mark
// match too. For a mark from 2 to 4, positions 2 and 3 match it, while 4 falls back to the marks
// of the line. A negative position, which Scintilla sends when the mouse is near no text, matches
// nothing.
QString FileEditor::TipAt(int position) const
{
    QStringList at;
    QStringList onLine;
    const int line = position < 0 ? -1 : static_cast<int>(Text->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                                             static_cast<unsigned long>(position)));
    for (const Mark& m : marks_) {
        if (position >= m.start && (position < m.end || position == m.start)) at << m.text;
        if (m.line == line) onLine << m.text;
    }
    return (at.isEmpty() ? onLine : at).join('\n');
}

void FileEditor::ShowLine(int line, int column)
{
    if (tooLarge_) return;
    // The line and column are the reader's, counted in the file, so file_ translates them to a
    // position in the text before the editor's own line is looked up.
    const std::size_t position = file_.TextOffsetOf(line, column);
    const int editorLine =
        static_cast<int>(Text->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
    Text->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    Text->ensureLineVisible(editorLine);
    Text->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
}

void FileEditor::Find()
{
    FindText->show();
    FindText->setFocus();
    // Selects the last search text, so typing replaces it and Enter repeats it.
    FindText->selectAll();
}

bool FileEditor::FindNext()
{
    const QString wanted = FindText->text();
    if (wanted.isEmpty()) return false;
    // A plain text search that ignores case, matches inside words and wraps at the end. It goes on
    // from the caret, which a hit leaves after the match, so repeated calls step through the
    // matches; a sole match is found again.
    const bool found = Text->findFirst(wanted, false, false, false, true);
    FindResult->setText(found ? QString() : "Not found: " + wanted);
    FindResult->setVisible(!found);
    return found;
}

}  // namespace zorvanta
