/*
 * Passes the loader's texts to the labels and the combo box and keeps the combo in Czech order.
 * AddComboItem relies on the items being sorted already; SortInCzechOrder brings a combo filled
 * otherwise into that order. The widgets are not owned and must outlive this object.
 */
#include "vexmain/shell/TownLoaderWidgets.h"

#include "platform/text/CzechText.h"

#include <QComboBox>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

void TTownLoaderWidgets::SetReadLabel(const QString& text)
{
    ReadLabel->setText(text);
}
void TTownLoaderWidgets::SetFilledLabel(const QString& text)
{
    FilledLabel->setText(text);
}
QString TTownLoaderWidgets::PercentLabel() const
{
    return PercentLabelWidget->text();
}
void TTownLoaderWidgets::SetPercentLabel(const QString& text)
{
    PercentLabelWidget->setText(text);
}
int TTownLoaderWidgets::ComboCount() const
{
    return Combo->count();
}
void TTownLoaderWidgets::ClearCombo()
{
    Combo->clear();
}
const QAbstractItemModel* TTownLoaderWidgets::ComboModel() const
{
    return Combo->model();
}

void InsertInCzechOrder(QComboBox* combo, const QString& text)
{
    // Binary search for the first item that sorts after the text.
    int low = 0, high = combo->count();
    // Items before low sort at or before the text, items from high on sort after it. Inserting C
    // into A, C, D tries index 1, then 2, and ends at 2, so a duplicate lands behind its equal.
    while (low < high) {
        const int mid = (low + high) / 2;
        if (vx::text::czechCompare(combo->itemText(mid), text) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    combo->insertItem(low, text);
}

void SortInCzechOrder(QComboBox* combo)
{
    // Each sort key is computed once here instead of at every comparison.
    std::vector<std::pair<QCollatorSortKey, QString>> items;
    items.reserve(size_t(combo->count()));
    for (int i = 0; i < combo->count(); ++i)
        items.emplace_back(vx::text::czechSortKey(combo->itemText(i)), combo->itemText(i));
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList texts;
    for (const auto& item : items)
        texts << item.second;
    // Saved first, because clear() loses it.
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(texts);
    // An editable box may show text that is no item; otherwise the item is found again by its
    // text, as its index may have changed.
    if (combo->isEditable())
        combo->setEditText(shown);
    else
        combo->setCurrentIndex(combo->findText(shown));
}

void TTownLoaderWidgets::AddComboItem(const QString& text)
{
    InsertInCzechOrder(Combo, text);
}
