// Existence checks of stored rows, asked by the request import and the save.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"

bool TMDIChild::RowExists(const QString& Table, const QString& Field, const QString& Value)
{
    if (!MainManager)
        return false;
    const QString handle = QStringLiteral("E");
    MainManager->CreateDataSet(handle);
    MainManager->SetDataSetConnection(handle, QStringLiteral("Con"), 1);
    MainManager->SetDataSetProperty(handle, QStringLiteral("CommandText"),
                                    QStringLiteral("select %1 from %2 where %1=:hodnota").arg(Field, Table));
    if (TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(handle))
        rows->setParameters({{QStringLiteral("hodnota"), Value}});
    MainManager->SetDataSetProperty(handle, QStringLiteral("Active"), QStringLiteral("1"));
    // A failed query counts -1 rows.
    const int n = MainManager->RecordCount(handle).toInt();
    MainManager->DeleteDataSet(handle);
    return n > 0;
}
