/*
 * Gives bands their place under a report and their links to data, masters and text lines. Nothing
 * is cached here: each getter walks the parent chain, looks up a link or decodes a stored property
 * afresh.
 */
#include "platform/report/Bands.h"

#include "platform/report/DataObjects.h"
#include "platform/report/TQuickRep.h"

namespace vx::report {

TQuickRep* TQRCustomBand::Report() const
{
    return ParentOfType<TQuickRep>();
}

void TQRCustomBand::InitializeNew()
{
    SetPixelBounds(QRect(0, 0, DefaultWidth(), DefaultHeight()));
}

TDataSetComponent* TQRSubDetail::DataSet() const
{
    return ReferenceOfType<TDataSetComponent>("DataSet");
}

void TQRSubDetail::SetDataSet(TDataSetComponent* dataSet)
{
    SetReference("DataSet", dataSet);
}

TComponent* TQRSubDetail::Master() const
{
    // A stored master wins; otherwise the result is the enclosing report, which is null while no
    // report is among the band's parents.
    if (TComponent* master = Reference("Master"))
        return master;
    return Report();
}

TComponent* TQRGroup::Master() const
{
    if (TComponent* master = Reference("Master"))
        return master;
    return Report();
}

QStringList TQRStringsBand::Items() const
{
    QStringList items;
    const Value* v = FindValue("Items.Strings");
    // An item without text becomes an empty line, so later lines keep their index.
    if (v && v->type == ValueType::List)
        for (const Value& item : v->items)
            items.append(item.toText().value_or(QString()));
    return items;
}

void TQRStringsBand::SetItems(const QStringList& items)
{
    // A missing property also reads as an empty list, so HasProperty lets a first empty list be
    // stored.
    if (Items() == items && HasProperty("Items.Strings"))
        return;
    std::vector<Value> values;
    for (const QString& s : items)
        values.push_back(Value::text(s));
    SetValue("Items.Strings", Value::list(std::move(values)));
}

} // namespace vx::report
