#pragma once
// The drag events of one widget into a window's drag handlers. An accepted drag and every drop
// are taken as a copy, so that a dragging list view does not remove the dragged rows itself: the
// handlers move the objects and refill the lists.

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace vx::planning {

class TDropFilter : public QObject {
public:
    // Whether a drag of the source may drop at the point (widget coordinates).
    using TOver = std::function<bool(QObject* Source, QPoint At)>;
    using TDrop = std::function<void(QObject* Source, QPoint At)>;

    // Takes the target's drops (and its mouse presses, when Press is given) for the target's
    // life.
    TDropFilter(QWidget* Target, TOver Over, TDrop Drop, std::function<void()> Press = {});

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TOver Over;
    TDrop Drop;
    std::function<void()> Press;
};

} // namespace vx::planning
