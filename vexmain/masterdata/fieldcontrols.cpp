/*
 * Colours record fields by their lock state, and deletes a record only after a short-lived lookup
 * has found it.
 */
#include "vexmain/masterdata/fieldcontrols.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/masterdata/lookupdataset.h"

#include <QStyle>
#include <QWidget>

void SetFieldColour(QWidget* Field, bool Locked)
{
    QPalette colours = Field->palette();
    const QPalette standard = Field->style()->standardPalette();
    const QColor colour = standard.color(Locked ? QPalette::Button : QPalette::Base);
    // All three groups get the colour, so the field looks the same in an inactive window or when
    // disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Base, colour);
    Field->setPalette(colours);
}

void DeleteRecordIfPresent(const QString& DataSet, const QString& Query, int Key, const QString& Connection)
{
    if (!MainManager)
        return;
    TLookupDataSet data(DataSet, Query, {{QStringLiteral("klic"), Key}}, Connection);
    bool exists = false;
    data.FirstRow([&] { exists = true; });
    // The delete needs the handle, which lives until data goes out of scope.
    if (exists)
        MainManager->DataVexlor->DeleteRecord(data.Name(), QStringLiteral("klic=") + QString::number(Key));
}
