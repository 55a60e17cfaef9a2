// The notices band: the boxes of runs that no press started (a live run of the editors' text, a run of the watch
// while the editors are shown) are told here instead of in a modal box. The same texts are grouped, with their
// count; the band is a strip over the foot of the picture, hidden while there is nothing to tell.
#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QToolButton;

namespace zorvanta {

class NoticesBand : public QFrame {
public:
    explicit NoticesBand(QWidget* parent = nullptr);

    // Forgets the notices told (a new run tells its own).
    void Clear();
    // A box's text; `error` for the error box.
    void Add(const QString& text, bool error);
    // How many boxes were told since the last Clear.
    int Count() const { return count_; }
    // The groups as shown, in the order first told: "TEXT" or "N × TEXT".
    QStringList Groups() const;
    QLabel* Text = nullptr;
    QToolButton* CloseButton = nullptr;

private:
    void Show();

    struct Group {
        QString text;
        bool error = false;
        int count = 0;
    };
    std::vector<Group> groups_;
    int count_ = 0;
};

}  // namespace zorvanta
