#pragma once
// The rows of a route description as the description page's tree list shows them, without a
// window: top-level rows with one level of children, four column texts per row ("Čas",
// "Vzdálenost", "Popis nalezené trasy", "Délka"), a text colour, bold and italic, and the row's
// data record, which the tree owns and frees with the row.

#include "mapengine/ruvo/TDescriptionItemData.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct RoutingFoundRoute;

// A Windows colour value: 0x00BBGGRR.
using COLORREF = std::uint32_t;

class CDescriptionTree {
public:
    static constexpr int ColumnsCount = 4;
    static constexpr COLORREF Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        return COLORREF(red) | COLORREF(green) << 8 | COLORREF(blue) << 16;
    }
    // The colour of a new row: the window text's.
    static constexpr COLORREF DefaultColour = 0;

    struct Row {
        std::array<QString, ColumnsCount> m_Texts;
        COLORREF m_Colour = DefaultColour;
        bool m_Bold = false;
        bool m_Italic = false;
        std::unique_ptr<TDescriptionItemData> m_pData;
        Row* m_pParent = nullptr;
        std::vector<std::unique_ptr<Row>> m_Children;
    };

    // The column captions.
    static QString ColumnText(int column);

    // A new row with empty texts: top level for a null parent, else the parent's last child
    // (children of children are not kept: the row then goes under the parent's own parent).
    Row* InsertItem(Row* parent = nullptr);
    // Also forgets the route.
    void DeleteAllItems();
    // Top-level rows and children.
    std::size_t GetItemCount() const { return m_Count; }
    const std::vector<std::unique_ptr<Row>>& Rows() const { return m_Rows; }

    static void SetItemText(Row* row, int column, const QString& text);
    static QString GetItemText(const Row* row, int column);
    static void SetItemColor(Row* row, COLORREF colour) { row->m_Colour = colour; }
    static void SetItemBold(Row* row, bool bold) { row->m_Bold = bold; }
    static void SetItemItalic(Row* row, bool italic) { row->m_Italic = italic; }
    // The row takes the record over; null removes the row's record.
    static void SetItemData(Row* row, std::unique_ptr<TDescriptionItemData> data);
    static TDescriptionItemData* GetItemData(const Row* row) { return row->m_pData.get(); }
    static std::unique_ptr<TDescriptionItemData> TakeItemData(Row* row) { return std::move(row->m_pData); }

    // The found route the rows describe (their records point into it); null when none.
    void SetRoute(const RoutingFoundRoute* route) { m_pRoute = route; }
    const RoutingFoundRoute* Route() const { return m_pRoute; }

    // Hidden while it is being filled; shown again after.
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsVisible() const { return m_Visible; }

    // Every top-level row as "c0\tc1\tc2\tc3\r\n", each child after its parent as "\t\tc2\r\n".
    QString Text() const;

private:
    std::vector<std::unique_ptr<Row>> m_Rows;
    std::size_t m_Count = 0;
    const RoutingFoundRoute* m_pRoute = nullptr;
    bool m_Visible = true;
};
