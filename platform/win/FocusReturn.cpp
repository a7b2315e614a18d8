#include "platform/win/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vx::win {

namespace {

class FocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || window->windowModality() == Qt::NonModal)
            return false;
        if (event->type() == QEvent::Show) {
            QWidget* active = QApplication::activeWindow();
            if (active && active != window)
                before_.insert(window, {active, active->focusWidget()});
            return false;
        }
        Before previous = before_.take(window);
        // A window that came up while no window had the keyboard (a box of a finished process)
        // gives it to the window it belongs to, else to the program's main window.
        if (!previous.window)
            previous.window = window->parentWidget() ? window->parentWidget()->window() : mainWindow(window);
        // After the hide has run its course: the X server has dropped the focus by then.
        QTimer::singleShot(0, this, [previous, closed = QPointer<QWidget>(window)] {
            QWidget* target = QApplication::activeModalWidget();
            if (!target || target == closed)
                target = previous.window;
            if (!target || !target->isVisible() || QApplication::activeWindow() == target)
                return;
            target->activateWindow();
            if (target == previous.window && previous.focus && previous.focus->isVisible())
                previous.focus->setFocus(Qt::ActiveWindowFocusReason);
        });
        return false;
    }

private:
    // The first visible ordinary top-level window other than the one closing.
    static QWidget* mainWindow(const QWidget* closing)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != closing && top->isVisible() && top->windowType() == Qt::Window && !top->isModal())
                return top;
        return nullptr;
    }

    struct Before {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    QHash<QObject*, Before> before_;
};

} // namespace

void installFocusReturn()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const QString name = QStringLiteral("vxFocusReturn");
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* watcher = new FocusReturn(app);
    watcher->setObjectName(name);
    app->installEventFilter(watcher);
}

} // namespace vx::win
