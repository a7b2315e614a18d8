#pragma once
// A report-view list whose every cell can be edited in place with an edit box or a drop-down
// list. The list asks the nearest ancestor that implements CEditListHandler which editor a cell
// gets and, for a drop-down list, its entries; the end of every edit is reported there too.

#include "mapengine/lxapp/LXAppExport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTreeWidget>

#include <cstdint>
#include <optional>

class CEditListCtrl;

// Editors a parent can choose for a cell.
inline constexpr int EditTypeEdit = 0;
inline constexpr int EditTypeCombo = 1;
inline constexpr int EditTypeNone = 2;

// One entry of a drop-down list.
struct TComboItemList {
    QString m_Text;
    std::intptr_t m_ItemData = 0;
};

// What the list asks for a drop-down list: the parent appends the entries and may set the entry
// to preselect.
struct TComboRequest {
    int m_Row = 0;
    int m_Column = 0;
    QList<TComboItemList>* m_pList = nullptr;
    int m_Selected = 0;
};

// The end of an edit: the text is absent when the edit was cancelled with Escape; the drop-down
// list's chosen entry data is -1 when nothing was chosen.
struct TListEditNotice {
    int m_ControlID = 0;
    int m_Row = 0;
    int m_Column = 0;
    std::optional<QString> m_Text;
    std::intptr_t m_ItemData = -1;
};

class LXAPP_EXPORT CEditListHandler {
public:
    virtual ~CEditListHandler() = default;
    // EditTypeEdit, EditTypeCombo or EditTypeNone.
    virtual int OnAskEditType(CEditListCtrl* list, int row, int column);
    // Fills the entries; false cancels the edit.
    virtual bool OnGetComboStringList(CEditListCtrl* list, TComboRequest* request);
    // True lets the cell take the text.
    virtual bool OnEndLabelEdit(CEditListCtrl* list, const TListEditNotice& notice);
};

class LXAPP_EXPORT CEditListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEditListCtrl(QWidget* parent = nullptr);
    ~CEditListCtrl() override;

    // The control id: the object name read as a number.
    int GetDlgCtrlID() const;
    // Whether cells may be edited at all (the list's edit-labels style).
    void SetEditLabels(bool on) { m_EditLabels = on; }

    // Columns and rows. Format 0 left, 1 right, 2 centred.
    int InsertColumn(int column, const QString& text, int format = 0, int width = -1);
    int GetColumnCount() const { return columnCount(); }
    int GetColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnText(int column, const QString& text);
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }
    bool SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data);
    std::intptr_t GetItemData(int row) const;
    // The focused row, -1 when none.
    int GetFocusedItem() const;
    void SetItemState(int row, bool focusedAndSelected);

    // Starts the editing of one cell; false when the parent refuses or no editor can be placed.
    bool EditLabel(int row, int column);
    // Sorts the rows low..high (-1 the last row) by one column's text without regard to case.
    bool SortTextItems(int column, bool ascending, int low = 0, int high = -1);
    void SetEmptyListWarning(const QString& text);
    QString EmptyListWarning() const { return m_EmptyText; }
    // The editor open now, or null.
    QWidget* InPlaceEditor() const { return m_pEditor; }

    // Called by the editors when they lose the focus.
    void EndEdit(QWidget* editor, int row, int column, const std::optional<QString>& text,
                 std::intptr_t data);

protected:
    QLineEdit* EditControlEditLabel(int row, int column);
    QComboBox* EditControlComboLabel(int row, int column, const QList<TComboItemList>& entries, int selected);
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CEditListHandler* Handler() const;
    // The editor's rectangle in viewport coordinates; empty when it cannot be placed.
    QRect EditorRect(int row, int column, int minimumWidth);
    void SwapRows(int first, int second);

    QString m_EmptyText;
    int m_LastEditType = EditTypeNone;
    bool m_EditLabels = true;
    QWidget* m_pEditor = nullptr;
};

// The in-place edit box.
class LXAPP_EXPORT CListInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    CListInPlaceEdit(CEditListCtrl* list, int row, int column, const QString& text);
    bool IsCancelled() const { return m_Cancelled; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Widen();
    CEditListCtrl* m_pList;
    int m_Row;
    int m_Column;
    QString m_InitText;
    bool m_Cancelled = false;
    bool m_Ended = false;
};

// The in-place drop-down list.
class LXAPP_EXPORT CListInPlaceCombo : public QComboBox {
    Q_OBJECT
public:
    CListInPlaceCombo(CEditListCtrl* list, int row, int column, const QList<TComboItemList>& entries,
                      int selected);
    bool IsCancelled() const { return m_Cancelled; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hidePopup() override;

private:
    CEditListCtrl* m_pList;
    int m_Row;
    int m_Column;
    QList<TComboItemList> m_Entries;
    int m_Selected;
    bool m_Cancelled = false;
    bool m_Ended = false;
};
