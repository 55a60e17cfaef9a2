// The notices band.
#include "app/notices_band.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace zorvanta {
namespace {

// The groups shown at most; the rest are counted.
constexpr int kShownGroups = 4;

}  // namespace

// Collects the texts of boxes into groups and shows them in a coloured strip that starts hidden.
// Each Add updates the groups and rebuilds the whole label through Show, while Clear empties
// everything and hides the strip again.
NoticesBand::NoticesBand(QWidget* parent) : QFrame(parent)
{
    setObjectName("Notices");
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF3, 0xB0));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    Text = new QLabel(this);
    Text->setObjectName("NoticesText");
    Text->setTextFormat(Qt::PlainText);
    Text->setWordWrap(true);
    CloseButton = new QToolButton(this);
    CloseButton->setText(QString::fromUtf8("\u00D7"));
    CloseButton->setAutoRaise(true);
    CloseButton->setToolTip("Hide the notices");
    // Closing only hides the band: the groups and the count stay, so the next Add brings the
    // earlier notices back with the new one.
    connect(CloseButton, &QToolButton::clicked, this, &QWidget::hide);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->addWidget(Text, 1);
    layout->addWidget(CloseButton, 0, Qt::AlignTop);
    hide();
}

void NoticesBand::Clear()
{
    groups_.clear();
    count_ = 0;
    Text->clear();
    hide();
}

void NoticesBand::Add(const QString& text, bool error)
{
    ++count_;
    const QString trimmed = text.trimmed();
    for (Group& g : groups_) {
        // Texts that differ only in surrounding blanks fall into one group, but the same text as
        // an error and as a plain notice makes two.
        if (g.text == trimmed && g.error == error) {
            ++g.count;
            Show();
            return;
        }
    }
    groups_.push_back(Group{trimmed, error, 1});
    Show();
}

QStringList NoticesBand::Groups() const
{
    QStringList groups;
    for (const Group& g : groups_)
        groups << (g.count > 1 ? QString::fromUtf8("%1 \u00D7 %2").arg(g.count).arg(g.text) : g.text);
    return groups;
}

void NoticesBand::Show()
{
    const QStringList groups = Groups();
    QStringList lines;
    // The heading counts boxes, not groups: one text told three times reads "3 notices of the
    // run:" above a single line.
    lines << (count_ == 1 ? QString("1 notice of the run:") : QString("%1 notices of the run:").arg(count_));
    for (int i = 0; i < groups.size() && i < kShownGroups; ++i) lines << groups[i];
    // With six groups, four are listed and this line says 2 more; the tooltip below still holds
    // all six.
    if (groups.size() > kShownGroups) lines << QString::fromUtf8("\u2026 and %1 more").arg(groups.size() - kShownGroups);
    Text->setText(lines.join('\n'));
    setToolTip(groups.join('\n'));
    if (parentWidget()) {
        // Along the foot of the area it lies over, as high as its lines.
        adjustSize();
    }
    show();
    raise();
}

}  // namespace zorvanta
