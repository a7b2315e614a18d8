#pragma once
// Answers the modal dialogs that a test's action opens. A dialog is ended for certain: one that
// stays open after its answer is closed with done() and the test fails, so that no test waits on
// a dialog until CTest's timeout.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QFileDialog;
class QString;

namespace vx::test {

// Opens the folder of PATH in the file dialog, types the file's name into the name field, as a
// user would, and accepts the dialog. (QFileDialog::selectFile alone leaves the field as it is
// once the field has the focus, and the dialog then stays open.)
void ChooseFile(QFileDialog& Dialog, const QString& Path);

struct ModalAnswerOptions {
    // The step waits until the dialog is the active window, so that focus changes reach it.
    bool WhenActive = false;
    // A dialog that the step leaves open is answered again at each tick while it is the active
    // modal window (a file dialog still reading its folder may pass over an early answer).
    bool Repeat = true;
    // No dialog of the class within this time: a failure.
    int AppearWithinMs = 60000;
    // Still open this long after its first answer: ended with done(QDialog::Rejected), a failure.
    int CloseWithinMs = 20000;
};

// Runs STEP on the next modal dialog of the class once it is up.
template <typename Dialog>
void answerModal(std::function<void(Dialog&)> step, ModalAnswerOptions options = {})
{
    struct State {
        QPointer<QWidget> Shown;
        bool Answered = false;
        QElapsedTimer Clock;
    };
    auto state = std::make_shared<State>();
    state->Clock.start();
    // The application owns the timer, so that one still waiting when the program ends is freed.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, state, step, options] {
        const auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (!state->Answered) {
            auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog && options.WhenActive && !dialog->isActiveWindow()) {
                dialog->activateWindow();
                dialog = nullptr;
            }
            if (!dialog) {
                if (state->Clock.hasExpired(options.AppearWithinMs)) {
                    ADD_FAILURE() << "no dialog of the expected class came up";
                    finish();
                }
                return;
            }
            state->Shown = dialog;
            state->Answered = true;
            state->Clock.restart();
            step(*dialog);
            return;
        }
        QWidget* shown = state->Shown;
        if (!shown || !shown->isVisible()) {
            finish();
            return;
        }
        if (state->Clock.hasExpired(options.CloseWithinMs)) {
            ADD_FAILURE() << "the dialog " << shown->metaObject()->className() << " \""
                          << shown->objectName().toStdString() << "\" stayed open after its answer";
            if (auto* dialog = qobject_cast<QDialog*>(shown))
                dialog->done(QDialog::Rejected);
            else
                shown->close();
            finish();
            return;
        }
        if (options.Repeat && shown == QApplication::activeModalWidget())
            step(*static_cast<Dialog*>(shown));
    });
    timer->start();
}

} // namespace vx::test
