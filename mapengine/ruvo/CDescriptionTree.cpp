/*
 * Keeps the rows of a route description in memory and joins them into tab-separated text. Each row
 * is held through its own pointer by its parent or the top-level list, so a Row address stays
 * valid while rows are added, until DeleteAllItems.
 */
#include "mapengine/ruvo/CDescriptionTree.h"

QString CDescriptionTree::ColumnText(int column)
{
    switch (column) {
    case 0:
        return QStringLiteral("Čas");
    case 1:
        return QStringLiteral("Vzdálenost");
    case 2:
        return QStringLiteral("Popis nalezené trasy");
    case 3:
        return QStringLiteral("Délka");
    }
    return {};
}

CDescriptionTree::Row* CDescriptionTree::InsertItem(Row* parent)
{
    // One step up is enough, since this rule keeps each stored child directly under a top-level
    // row.
    if (parent && parent->m_pParent)
        parent = parent->m_pParent;
    auto row = std::make_unique<Row>();
    row->m_pParent = parent;
    // Taken before the move below, which leaves the local pointer null.
    Row* added = row.get();
    (parent ? parent->m_Children : m_Rows).push_back(std::move(row));
    ++m_Count;
    return added;
}

void CDescriptionTree::DeleteAllItems()
{
    // Frees the children and data records along with their rows.
    m_Rows.clear();
    m_Count = 0;
    m_pRoute = nullptr;
}

void CDescriptionTree::SetItemText(Row* row, int column, const QString& text)
{
    if (row && column >= 0 && column < ColumnsCount)
        row->m_Texts[std::size_t(column)] = text;
}

QString CDescriptionTree::GetItemText(const Row* row, int column)
{
    return row && column >= 0 && column < ColumnsCount ? row->m_Texts[std::size_t(column)] : QString();
}

void CDescriptionTree::SetItemData(Row* row, std::unique_ptr<TDescriptionItemData> data)
{
    if (row)
        row->m_pData = std::move(data);
}

QString CDescriptionTree::Text() const
{
    QString text;
    const QLatin1String tab("\t"), line("\r\n");
    for (const auto& row : m_Rows) {
        text +=
            row->m_Texts[0] + tab + row->m_Texts[1] + tab + row->m_Texts[2] + tab + row->m_Texts[3] + line;
        for (const auto& child : row->m_Children)
            text += tab + tab + child->m_Texts[2] + line;
    }
    return text;
}
