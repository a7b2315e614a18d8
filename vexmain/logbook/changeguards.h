#pragma once
// Changes that the window may refuse before they happen: the current item of a view (by click,
// by key or by a call) and the current page of a tab widget (by its tab bar, by Ctrl+Tab and
// Ctrl+PgUp/PgDn). Changes made while Quiet are the program's own and are not asked about.

#include <QItemSelectionModel>
#include <QObject>

#include <functional>

class QTabBar;
class QTabWidget;

class TGuardedSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    // Asked before the current index moves to another one; false keeps it where it is.
    std::function<bool()> Changing;
    bool Quiet = false;

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    // A selection that does not hold the current index follows a refused move: dropped.
    bool Follows(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) const;
    bool Asking = false;
};

// Keeps a tab widget from changing its page by the user's hand unless Changing allows it; the
// allowed change is then made as the user asked (its currentChanged follows).
class TTabChangeGuard : public QObject {
    Q_OBJECT
public:
    explicit TTabChangeGuard(QTabWidget* Tabs);

    // Asked with the page the user chose; false keeps the current one.
    std::function<bool(int NewIndex)> Changing;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The next enabled, visible page from the current one in the step's direction; -1: none.
    int Step(int Offset, bool Wrap) const;
    // Asks for the page and changes to it when allowed; the event is taken in either case.
    bool Request(int Index);

    QTabWidget* Tabs;
    QTabBar* Bar;
};
