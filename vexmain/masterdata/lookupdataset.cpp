#include "vexmain/masterdata/lookupdataset.h"

#include "vexmain/database/TMainManager.h"

TLookupDataSet::TLookupDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters,
                               const QString& connection)
    : Handle(handle)
{
    Created = MainManager->CreateDataSet(Handle) == 1;
    if (!Created)
        return;
    MainManager->SetDataSetConnection(Handle, connection, 1);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("CommandText"), sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        MainManager->SetDataSetParameter(Handle, it.key(), it.value());
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

TLookupDataSet::~TLookupDataSet()
{
    if (!Created)
        return;
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("0"));
    MainManager->DeleteDataSet(Handle);
}

void TLookupDataSet::SetFilter(const QString& filter)
{
    if (!Created)
        return;
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Filter"), filter);
    MainManager->SetDataSetProperty(Handle, QStringLiteral("Filtered"), QStringLiteral("1"));
}

int TLookupDataSet::RowCount()
{
    if (!Created)
        return 0;
    MainManager->First(Handle);
    return MainManager->RecordCount(Handle).toInt();
}

void TLookupDataSet::Next()
{
    MainManager->Next(Handle);
}

QVariant TLookupDataSet::Field(const QString& name) const
{
    return MainManager->GetFieldValue(Handle, name);
}

TSideConnection::TSideConnection(const QString& handle, const QString& path) : Handle(handle)
{
    if (MainManager->ConnectionExists(Handle))
        MainManager->DeleteConnection(Handle);
    if (MainManager->CreateConnection(Handle) != 1)
        return;
    MainManager->SetConnectionProperty(Handle, QStringLiteral("ConnectionString"),
                                       ReadOnlyConnectionString(path));
    Open = MainManager->SetConnectionProperty(Handle, QStringLiteral("Connected"), QStringLiteral("1")) == 1;
}

TSideConnection::~TSideConnection()
{
    if (!MainManager->ConnectionExists(Handle))
        return;
    MainManager->SetConnectionProperty(Handle, QStringLiteral("Connected"), QStringLiteral("0"));
    MainManager->DeleteConnection(Handle);
}

QString TSideConnection::ReadOnlyConnectionString(const QString& path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Mode=Read|Share Deny None;Persist Security Info=False");
}
