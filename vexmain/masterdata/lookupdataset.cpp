/*
 * Runs lookup queries in two ways: through a named dataset that lives as long as its guard object,
 * or through a kept statement that hands its rows to a callback. The dataset guard remembers
 * whether it created the dataset; opening, filtering, counting and closing are skipped when it did
 * not. Side connections work alike, connecting in the constructor and disconnecting in the
 * destructor. Both guards go through MainManager, which must exist from their construction to
 * their destruction.
 */
#include "vexmain/masterdata/lookupdataset.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"

#include "platform/ado/ConnectionText.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"

#include <QSqlQuery>

#include <memory>

TLookupDataSet::TLookupDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters,
                               const QString& connection)
    : Handle(handle)
{
    // Only a result of 1 makes the dataset ours to fill, and later to delete.
    Created = MainManager->DataVexlor->CreateDataSet(Handle) == 1;
    if (!Created)
        return;
    MainManager->DataVexlor->SetDataSetConnection(Handle, connection, 1);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        MainManager->DataVexlor->SetDataSetParameter(Handle, it.key(), it.value());
    // Opening comes last, because the query runs with the connection, text and parameters set
    // above.
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

TLookupDataSet::~TLookupDataSet()
{
    if (!Created)
        return;
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("0"));
    MainManager->DataVexlor->DeleteDataSet(Handle);
}

bool ForEachKeptRow(const QString& handle, const QString& sql, const QVariantMap& parameters,
                    const std::function<bool(const QSqlQuery&)>& visit, const QString& connection)
{
    if (!MainManager || MainManager->DataVexlor->DataSetExists(handle))
        return false;
    TADOConnection* con = MainManager->DataVexlor->ConnectionsList->GetConnection(connection);
    if (!con || !con->isOpen())
        return false;
    std::shared_ptr<QSqlQuery> q;
    try {
        q = con->selectKept(sql, parameters);
    } catch (const std::exception&) {
        return false;
    }
    // next() is tested first, so visit gets only valid rows; a visit that returns false ends the
    // walk, and the result is still true.
    while (q->next() && visit(*q)) {
    }
    // Releases the result set, since the statement is kept and may be run again.
    q->finish();
    return true;
}

void TLookupDataSet::SetFilter(const QString& filter)
{
    if (!Created)
        return;
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Filter"), filter);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Filtered"), QStringLiteral("1"));
}

int TLookupDataSet::RowCount()
{
    if (!Created)
        return 0;
    // ForEachRow and FirstRow rely on this move, whatever row was current before.
    MainManager->DataVexlor->First(Handle);
    return MainManager->DataVexlor->RecordCount(Handle).toInt();
}

void TLookupDataSet::Next()
{
    MainManager->DataVexlor->Next(Handle);
}

QVariant TLookupDataSet::Field(const QString& name) const
{
    return MainManager->DataVexlor->GetFieldValue(Handle, name);
}

TSideConnection::TSideConnection(const QString& handle, const QString& path) : Handle(handle)
{
    if (MainManager->DataVexlor->ConnectionExists(Handle))
        MainManager->DataVexlor->DeleteConnection(Handle);
    if (MainManager->DataVexlor->CreateConnection(Handle) != 1)
        return;
    MainManager->DataVexlor->SetConnectionProperty(Handle, QStringLiteral("ConnectionString"),
                                                   ReadOnlyConnectionString(path));
    Open = MainManager->DataVexlor->SetConnectionProperty(Handle, QStringLiteral("Connected"),
                                                          QStringLiteral("1")) == 1;
}

TSideConnection::~TSideConnection()
{
    // The handle is asked for instead of Open, because a connection that was created but failed to
    // connect must be deleted too.
    if (!MainManager->DataVexlor->ConnectionExists(Handle))
        return;
    MainManager->DataVexlor->SetConnectionProperty(Handle, QStringLiteral("Connected"), QStringLiteral("0"));
    MainManager->DataVexlor->DeleteConnection(Handle);
}

QString TSideConnection::ReadOnlyConnectionString(const QString& path)
{
    return vx::ado::firmConnectionText(path, true);
}
