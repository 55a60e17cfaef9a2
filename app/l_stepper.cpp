// L stepped in its box.
#include "app/l_stepper.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <string>

#include "explain/l_step.h"

namespace zorvanta {

// Turns key presses and wheel turns on the box into steps of L, and steps into runs. The event
// filter picks a delta, StepL writes the new value into the box and asks the folding whether a run
// must be queued, and RunStep later makes that run from the event loop. The box is written first,
// so a queued run finds the newest L there.
LStepper::LStepper(QLineEdit* box, std::function<void()> run) : QObject(box), box_(box), run_(std::move(run))
{
    box_->installEventFilter(this);
    Say = [this](const QString& why) { QToolTip::showText(box_->mapToGlobal(box_->rect().bottomLeft()), why, box_); };
}

void LStepper::StepL(int delta)
{
    const LStep step = zorvanta::StepL(box_->text().toStdString(), delta);
    said_ = QString::fromStdString(step.why);
    if (!said_.isEmpty()) Say(said_);
    // A step may carry both a message and a text; without a text the box stays as it is and no run
    // is asked for.
    if (!step.text) return;
    box_->setText(QString::fromStdString(*step.text));
    if (folding_.Request()) QTimer::singleShot(0, this, &LStepper::RunStep);
}

void LStepper::RunStep()
{
    folding_.Start();
    run_();
    // Steps can arrive inside run_ if it runs the event loop; three of them yield one more run,
    // not three.
    if (folding_.Finish()) QTimer::singleShot(0, this, &LStepper::RunStep);
}

bool LStepper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_) return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const int delta = key->key() == Qt::Key_Up         ? 1
                          : key->key() == Qt::Key_Down     ? -1
                          : key->key() == Qt::Key_PageUp   ? 10
                          : key->key() == Qt::Key_PageDown ? -10
                                                           : 0;
        if (delta == 0) return false;
        StepL(delta);
        return true;
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Some systems turn a wheel with Shift into a sideways one.
        const int turn = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (turn == 0) return true;
        const int step = wheel->modifiers() & Qt::ShiftModifier ? 10 : 1;
        // Only the sign of the turn counts, so one wheel event is one step however large its
        // angle.
        StepL(turn > 0 ? step : -step);
        return true;
    }
    return false;
}

}  // namespace zorvanta
