#pragma once
// A tree whose items hold several columns of text under a header, with a colour, bold and italic
// per item, user data released through the frame's release function, and natural column sorting;
// and its frame, which owns the tree, lays it out and keeps the empty text.
//
// Controls: the frame (the dialog item's id), "337" (header), "373" (tree), "377" (horizontal
// scroll bar).

#include "mapengine/lxapp/LXAppExport.h"

#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <cstdint>
#include <map>

class CTreeListFrame;
class QStyledItemDelegate;

using HTREEITEM = QTreeWidgetItem*;
// A Windows colour value: 0x00BBGGRR.
using TREELIST_COLORREF = std::uint32_t;

// Insert positions besides an item.
LXAPP_EXPORT extern HTREEITEM const TVI_FIRST;
LXAPP_EXPORT extern HTREEITEM const TVI_LAST;

// One item's record, owned by the tree.
struct TTreeListItem {
    QString m_Text; // the column texts joined by the separator
    std::uintptr_t m_UserData = 0;
    QChar m_Separator = QChar(0xB6);
    std::int32_t m_Bold = 0;
    std::int32_t m_Italic = 0;
    TREELIST_COLORREF m_Colour = 0;
    int m_Image = -1;
    int m_SelectedImage = -1;
};

class LXAPP_EXPORT CTreeListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTreeListCtrl(CTreeListFrame* frame);
    ~CTreeListCtrl() override;

    // Columns. Format 0 left, 1 right, 2 centred; width -1 fits the caption.
    int InsertColumn(int column, const QString& text, int format = 0, int width = -1, int unused = -1);
    bool SetColumnText(int column, const QString& text);
    // In a buffer shared by every tree list of the process.
    const char16_t* GetColumnText(int column);
    int GetColumnWidth(int column) const;
    int GetColumnAlign(int column) const;
    void RecalcColumnsWidth();
    int GetColumnsNum() const { return m_nColumns; }
    int GetColumnsWidth() const { return m_nColumnsWidth; }

    // Items.
    HTREEITEM InsertItem(const QString& text, HTREEITEM parent = nullptr, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(const QString& text, int image, int selectedImage, HTREEITEM parent = nullptr,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(unsigned mask, const QString& text, int image, int selectedImage, unsigned state,
                         unsigned stateMask, std::uintptr_t userData, HTREEITEM parent, HTREEITEM after);
    // Null for an item with children.
    HTREEITEM CopyItem(HTREEITEM item, HTREEITEM parent = nullptr, HTREEITEM after = TVI_LAST);
    HTREEITEM MoveItem(HTREEITEM item, HTREEITEM parent = nullptr, HTREEITEM after = TVI_LAST);
    bool DeleteItem(HTREEITEM item);
    bool DeleteItem(int row);
    void DeleteAllItems();
    void MemDeleteAllItems(HTREEITEM first);

    bool SetItemText(HTREEITEM item, int column, const QString& text);
    QString GetItemText(HTREEITEM item, int column) const;
    QString GetItemText(int row, int column) const;
    bool SetItemColor(HTREEITEM item, TREELIST_COLORREF colour, bool redraw = true);
    bool SetItemBold(HTREEITEM item, bool bold, bool redraw = true);
    bool SetItemItalic(HTREEITEM item, bool italic, bool redraw = true);
    bool SetItemData(HTREEITEM item, std::uintptr_t value);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    const TTreeListItem* Record(HTREEITEM item) const;

    // Top-level items by position; -1 for an item that is not at the top level.
    HTREEITEM GetTreeItem(int row) const;
    int GetListItem(HTREEITEM item) const;
    int GetItemCount() const { return m_nItems; }

    // Sorts the children of the parent (the top level for null).
    bool SortItems(int column, bool ascending, HTREEITEM parent);
    // Natural order of two texts: negative, 0 or positive.
    static int CompareFunc(const QString& first, const QString& second, bool ascending);
    // The text cut to the width: characters are removed until it fits, then one more, then "..."
    // follows.
    static QString FitText(const QString& text, const QFontMetrics& metrics, int width);
    void ResetVertScrollBar();
    // Sort marks per column: 0 ascending, 1 descending, -1 none.
    int SortMark(int column) const;
    void SetSortMark(int column, int mark);

    void paintEvent(QPaintEvent* event) override;

private:
    friend class CTreeListFrame;
    TTreeListItem* RecordOf(HTREEITEM item) const;
    HTREEITEM Insert(std::unique_ptr<TTreeListItem> record, HTREEITEM parent, HTREEITEM after);
    // Frees the records of the item and its descendants; the number freed.
    int ReleaseRecords(HTREEITEM item, bool callRelease);
    void OnHeaderClicked(int column);

    CTreeListFrame* m_pFrame;
    int m_nColumns = 0;
    bool m_bPaintingSuppressed = false;
    int m_nColumnsWidth = 0;
    int m_nItems = 0;
    std::map<int, int> m_SortMarks;
    QStyledItemDelegate* m_pDelegate = nullptr;
};

class LXAPP_EXPORT CTreeListFrame : public QWidget {
    Q_OBJECT
public:
    explicit CTreeListFrame(QWidget* parent = nullptr);
    ~CTreeListFrame() override;

    // Takes the place of the dialog's item of that id (or becomes it) and lays out its children.
    bool SubclassDlgItem(int id, QWidget* parentDialog, bool sortable);
    static bool RegisterClass();
    void SetEmptyText(const QString& text);
    QString GetEmptyText() const { return m_EmptyText; }
    void SortTree(int column, bool ascending, HTREEITEM first);
    void ResetScrollBar();
    bool HorizontalScrollVisible() const;
    bool VerticalScrollVisible() const;
    static int StretchWidth(int width, int step) { return step * (width / step + 1); }
    CTreeListCtrl& Tree() { return *m_pTree; }
    bool IsSortable() const { return m_bSortable; }

    // Called with the user data of every record the tree frees.
    void (*m_pReleaseFunction)(std::uintptr_t userData) = nullptr;

private:
    void Initialize();

    QString m_EmptyText;
    CTreeListCtrl* m_pTree;
    bool m_bSortable = false;
};
