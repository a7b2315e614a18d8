#include "vexmain/shell/TownLoaderWidgets.h"

#include "platform/text/CzechText.h"

#include <QComboBox>
#include <QLabel>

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
    while (low < high) {
        const int mid = (low + high) / 2;
        if (vx::text::czechCompare(combo->itemText(mid), text) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    combo->insertItem(low, text);
}

void TTownLoaderWidgets::AddComboItem(const QString& text)
{
    InsertInCzechOrder(Combo, text);
}
