#pragma once
// The record list of the agenda windows (ListView1): a read-only report list, one row selected at
// a time, whose rows each hold the key of their record (0 for a new, unsaved one). It shows its
// rows in one of four view styles; the icon styles show the same rows and the same selection in
// a list view laid over the report. Rows are painted in the alternating colours of the main
// settings, and the list sorts by the Czech order of one column's texts, letter case ignored.

#include <QCollatorSortKey>
#include <QTreeWidget>

#include <optional>

class QListView;

enum class TViewStyle { LargeIcons, SmallIcons, List, Report };

// A row: its texts by column and the key of its record.
class TAgendaRow : public QTreeWidgetItem {
public:
    TAgendaRow(int Key, const QStringList& Texts);
    int Key() const { return RecordKey; }
    void SetKey(int Key) { RecordKey = Key; }
    bool operator<(const QTreeWidgetItem& Other) const override;

    // Set for the rows of a sort while it runs.
    std::optional<QCollatorSortKey> SortKey;

private:
    int RecordKey = 0;
};

// The sorted column (from 0) and the direction.
struct TListSortState {
    int Column = 0;
    bool Descending = false;
};

class TAgendaListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TAgendaListView(QWidget* Parent = nullptr);

    TViewStyle ViewStyle() const { return Style; }
    void SetViewStyle(TViewStyle Style);
    // The view that shows the icon styles (hidden in the report style).
    QListView* IconView() const { return Icons; }

    // The selected row; null when none.
    TAgendaRow* SelectedRow() const;
    TAgendaRow* Row(int Index) const;
    // The key a row holds; 0 for none.
    static int KeyOf(const QTreeWidgetItem* Row);

    // Sorts all rows by the texts of the column (0 the caption) in Czech order, any letter case;
    // rows of equal texts keep their order. The selection stays on its row.
    void SortByColumn(int Column, bool Descending);

signals:
    // A popup is asked for at a global position, in any view style.
    void PopupRequested(const QPoint& Global);

protected:
    void drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                 const QModelIndex& Index) const override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    TViewStyle Style = TViewStyle::Report;
    QListView* Icons = nullptr;
};
