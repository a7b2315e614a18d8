// The drag events of one widget into a window's drag handlers.

#include "vexmain/planning/dropfilter.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

namespace vx::planning {

TDropFilter::TDropFilter(QWidget* Target, TOver Over, TDrop Drop, std::function<void()> Press)
    : QObject(Target), Over(std::move(Over)), Drop(std::move(Drop)), Press(std::move(Press))
{
    Target->setAcceptDrops(true);
    Target->installEventFilter(this);
}

bool TDropFilter::eventFilter(QObject*, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        if (Press)
            Press();
        return false;
    case QEvent::DragEnter: {
        // A widget that refuses the enter gets no moves: a drag of this program that comes in
        // over a place where it may not drop could then never drop on the place where it may.
        // Its moves decide, the first one right after the enter; another program's drag is
        // refused here already.
        auto* drag = static_cast<QDragEnterEvent*>(Event);
        if (drag->source() || Over(drag->source(), drag->position().toPoint())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        if (Over(drag->source(), drag->position().toPoint())) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        const QPoint at = drop->position().toPoint();
        QObject* source = drop->source();
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        Drop(source, at);
        return true;
    }
    default:
        return false;
    }
}

} // namespace vx::planning
