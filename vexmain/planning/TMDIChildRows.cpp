// Existence checks of stored rows, asked by the request import and the save.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"

#include <QRegularExpression>
#include <QVariant>

namespace {

// Table and column names are the callers' own constants; anything else is refused.
bool IsPlainName(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(Name).hasMatch();
}

} // namespace

TMDIChild::TRowState TMDIChild::StoredRowState(const QString& Table, const QString& Field,
                                               const QString& Value)
{
    if (!MainManager || !IsPlainName(Table) || !IsPlainName(Field))
        return TRowState::Unknown;
    const QString handle = QStringLiteral("E");
    MainManager->DataVexlor->CreateDataSet(handle);
    MainManager->DataVexlor->SetDataSetConnection(handle, QStringLiteral("Con"), 1);
    MainManager->DataVexlor->SetDataSetProperty(
        handle, QStringLiteral("CommandText"),
        QStringLiteral("select %1 from %2 where %1=:hodnota").arg(Field, Table));
    // A key written as a whole number is bound as one.
    bool whole = false;
    const qlonglong key = Value.trimmed().toLongLong(&whole);
    if (TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(handle))
        rows->setParameters({{QStringLiteral("hodnota"), whole ? QVariant(key) : QVariant(Value)}});
    MainManager->DataVexlor->SetDataSetProperty(handle, QStringLiteral("Active"), QStringLiteral("1"));
    // A failed query counts -1 rows.
    const int n = MainManager->DataVexlor->RecordCount(handle).toInt();
    MainManager->DataVexlor->DeleteDataSet(handle);
    return n > 0 ? TRowState::Exists : n == 0 ? TRowState::Gone : TRowState::Unknown;
}

bool TMDIChild::RowExists(const QString& Table, const QString& Field, const QString& Value)
{
    return StoredRowState(Table, Field, Value) == TRowState::Exists;
}
