// The main window for the window tests: its boxes recorded instead of shown, and its save dialog answered
// instead of asked.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

#include "app/kvp_unit1.h"

namespace zorvanta::testing {

class RecordingForm : public TkvpForm1 {
public:
    // The text of every box, in the order shown.
    QStringList boxes;
    // Every box in full, "icon|caption|text|buttons|format", in the order shown.
    QStringList boxDetails;
    // When set, runs once while the next box is open, as if the user acted then (a run is on its way).
    std::function<void()> whileBoxOpen;

    // "proposed|filters|selected filter" for every save dialog asked for, and the answers to give, in turn: the
    // name typed (empty: cancelled) and the filter chosen (empty: the one proposed).
    QStringList dialogs;
    QList<QPair<QString, QString>> answers;

protected:
    void ExecBox(QMessageBox& box) override
    {
        const char* icon = box.icon() == QMessageBox::NoIcon     ? "none"
                           : box.icon() == QMessageBox::Critical ? "critical"
                                                                 : "other";
        const QString buttons = box.standardButtons() == QMessageBox::Ok ? "OK" : "other";
        const QString format = box.textFormat() == Qt::PlainText ? "plain" : "rich";
        boxes << box.text();
        boxDetails << QStringList{icon, box.windowTitle(), box.text(), buttons, format}.join('|');
        if (auto action = std::exchange(whileBoxOpen, nullptr)) action();
    }

    QString ExecSaveDialog(const QString& proposed, const QString& filters, QString& selectedFilter) override
    {
        dialogs << QStringList{proposed, filters, selectedFilter}.join('|');
        if (answers.isEmpty()) return QString();
        const auto [name, filter] = answers.takeFirst();
        if (!filter.isEmpty()) selectedFilter = filter;
        return name;
    }
};

}  // namespace zorvanta::testing
