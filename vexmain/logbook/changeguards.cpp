/*
 * Puts a question to the window before the current item of a view or the page of a tab widget
 * changes. The selection model holds back a move of the current index until its callback allows
 * it, and drops the selection that would follow a refused move. The tab guard filters mouse, wheel
 * and key events, works out which page they lead to and changes the page itself if allowed.
 */
#include "vexmain/logbook/changeguards.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

// Moves that need no question go straight to the base class, among them clearing the current index
// and setting it to where it already is.
void TGuardedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                             QItemSelectionModel::SelectionFlags command)
{
    if (Quiet || Asking || !Changing || !index.isValid() || index == currentIndex()) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    // The question may save and reload; the target is looked up again afterwards.
    const QPersistentModelIndex target(index);
    // While the callback runs, moves it causes itself, for example by a reload, pass unasked
    // instead of opening a second question.
    Asking = true;
    const bool allowed = Changing();
    Asking = false;
    // A persistent index turns invalid when its row is removed. If the callback removed the
    // target, the move is dropped although it was allowed.
    if (allowed && target.isValid())
        QItemSelectionModel::setCurrentIndex(target, command);
}

void TGuardedSelectionModel::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
{
    // Goes through the range overload so that both ways of selecting meet the same test.
    select(QItemSelection(index, index), command);
}

void TGuardedSelectionModel::select(const QItemSelection& selection,
                                    QItemSelectionModel::SelectionFlags command)
{
    if (Follows(selection, command))
        return;
    QItemSelectionModel::select(selection, command);
}

// Example: the move from row 2 to row 5 was refused, and the view still asks to select row 5. That
// selection does not hold row 2, the current one, so it is dropped and the highlight stays with
// the current row.
bool TGuardedSelectionModel::Follows(const QItemSelection& selection,
                                     QItemSelectionModel::SelectionFlags command) const
{
    if (Quiet || Asking || !Changing || selection.isEmpty())
        return false;
    // ClearAndSelect contains the Clear bit, so the mask covers Clear as well as Select. A command
    // with neither, such as Toggle or Deselect, is let through.
    if (!(command & (QItemSelectionModel::Select | QItemSelectionModel::ClearAndSelect)))
        return false;
    const QModelIndex current = currentIndex();
    return current.isValid() && !selection.contains(current);
}

// ---------------------------------------------------------------------------------------------

TTabChangeGuard::TTabChangeGuard(QTabWidget* Tabs) : QObject(Tabs), Tabs(Tabs), Bar(Tabs->tabBar())
{
    // Clicks, arrow keys and the wheel arrive at the bar, the Ctrl combinations at the tab widget,
    // so both are watched. The guard is a child of the tab widget and is deleted with it.
    Tabs->installEventFilter(this);
    Bar->installEventFilter(this);
}

// Tries at most count - 1 pages, so it does not come back to the current one. Adding count keeps
// the remainder from going negative: of 4 pages, a step of -1 from page 0 gives (-1 + 4) % 4 = 3.
int TTabChangeGuard::Step(int Offset, bool Wrap) const
{
    const int count = Tabs->count();
    int index = Tabs->currentIndex();
    for (int k = 1; k < count; ++k) {
        index += Offset;
        if (Wrap)
            index = (index + count) % count;
        else if (index < 0 || index >= count)
            return -1;
        if (Tabs->isTabEnabled(index) && Tabs->isTabVisible(index))
            return index;
    }
    return -1;
}

// True tells the event filter to swallow the event. Otherwise the bar would handle it too and
// change the page even after a refusal.
bool TTabChangeGuard::Request(int Index)
{
    if (!Changing || Changing(Index))
        Tabs->setCurrentIndex(Index);
    return true;
}

bool TTabChangeGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The bar's own pointer: the bar still sends events while the tab widget's destructor frees
    // it, when the tab widget is no longer one.
    QTabBar* bar = Bar;
    if (watched == bar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            const int index = bar->tabAt(mouse->position().toPoint());
            // A click on the current tab, on a disabled one or beside the tabs changes no page and
            // is left to the bar.
            if (index >= 0 && index != Tabs->currentIndex() && bar->isTabEnabled(index))
                return Request(index);
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Left && key != Qt::Key_Right)
                break;
            // In a right-to-left layout the arrows swap: Right then steps back. Arrow keys stop at
            // the ends instead of wrapping.
            const bool forward = (key == Qt::Key_Right) != bar->isRightToLeft();
            const int index = Step(forward ? 1 : -1, false);
            if (index >= 0)
                return Request(index);
            break;
        }
        case QEvent::Wheel: {
            if (!bar->style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, bar))
                break;
            const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
            // The vertical turn decides, the horizontal one only when there is no vertical. A
            // positive amount goes to the previous page.
            const int amount = delta.y() != 0 ? delta.y() : delta.x();
            if (amount == 0)
                break;
            const int index = Step(amount > 0 ? -1 : 1, false);
            // At the first or last page the event is taken as well, so the bar does not act on it.
            return index >= 0 ? Request(index) : true;
        }
        default:
            break;
        }
    } else if (watched == Tabs && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const auto modifiers = keyEvent->modifiers();
        if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier))
            return QObject::eventFilter(watched, event);
        int offset = 0;
        switch (keyEvent->key()) {
        case Qt::Key_Tab:
        case Qt::Key_PageDown:
            offset = 1;
            break;
        // Shift+Tab arrives as Key_Backtab, so this case is Ctrl+Shift+Tab.
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
            offset = -1;
            break;
        default:
            break;
        }
        if (offset != 0 && Tabs->count() > 1) {
            const int index = Step(offset, true);
            if (index >= 0)
                return Request(index);
        }
    }
    return QObject::eventFilter(watched, event);
}
