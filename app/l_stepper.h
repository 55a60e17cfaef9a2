// L stepped in its box: Up and Down step it by 1, Page Up and Page Down by 10, the wheel by 1 (with Shift by 10),
// and each step asks for a run; steps that come while one is waiting or on its way fold into one run with the
// newest L.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "app/l_steps.h"

class QLineEdit;

namespace zorvanta {

class LStepper : public QObject {
public:
    // Steps the text of `box` (and is owned by it); `run` starts the run of a step.
    LStepper(QLineEdit* box, std::function<void()> run);

    // Steps L by `delta` and runs from the event loop. When the box holds no whole number the run reads, nothing is
    // stepped or run and the stepper says why (as when L stops at its end).
    void StepL(int delta);

    // Tells the person why a step did not go as asked (by default a tooltip at the box); tests replace it.
    std::function<void(const QString& why)> Say;
    // What the last step said; empty when it went as asked.
    const QString& Said() const { return said_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunStep();

    QLineEdit* box_;
    std::function<void()> run_;
    StepFolding folding_;
    QString said_;
};

}  // namespace zorvanta
