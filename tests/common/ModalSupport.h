#pragma once
// Steps run on modal dialogs while they are shown.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vx::test {

// Runs the step on the modal dialog of the class once it is shown and active (so that focus
// changes reach its controls).
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) {
            if (!d->isActiveWindow()) {
                d->activateWindow();
                return;
            }
            timer->stop();
            timer->deleteLater();
            step(*d);
        }
    });
    timer->start();
}

} // namespace vx::test
