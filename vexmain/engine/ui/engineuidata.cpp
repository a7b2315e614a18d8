/*
 * Runs short-lived edits and transactions on the firm connection, tying their cleanup to object
 * lifetime. TEditDataSet addresses its dataset by handle through the data layer, and its flags
 * decide what the methods and the destructor may touch. TFirmTransaction works on the connection
 * itself, so row edits made while it runs are kept or undone together.
 */
#include "vexmain/engine/ui/engineuidata.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"

#include "platform/ado/Error.h"

namespace vx::engineui {

QString DataLayerMessage()
{
    if (!MainManager || !MainManager->DataVexlor || !MainManager->DataVexlor->DataSetsList)
        return {};
    return MainManager->DataVexlor->DataSetsList->LastMessage;
}

TEditDataSet::TEditDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters)
    : Handle(handle)
{
    if (!MainManager)
        return;
    // Created guards the destructor: a handle this object failed to create is neither closed nor
    // deleted.
    Created = MainManager->DataVexlor->CreateDataSet(Handle) == 1 &&
              MainManager->DataVexlor->DataSetExists(Handle) == 1;
    if (!Created)
        return;
    MainManager->DataVexlor->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        MainManager->DataVexlor->SetDataSetParameter(Handle, it.key(), it.value());
    // Activating runs the query, so the connection, text and parameters must be set before it.
    Open = MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"),
                                                       QStringLiteral("1")) == 1;
}

TEditDataSet::~TEditDataSet()
{
    if (!Created)
        return;
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("0"));
    MainManager->DataVexlor->DeleteDataSet(Handle);
}

int TEditDataSet::RowCount() const
{
    // An unopened dataset also gives 0; Opened() tells it from an empty result.
    return Open ? MainManager->DataVexlor->RecordCount(Handle).toInt() : 0;
}

bool TEditDataSet::DeleteAllRows()
{
    if (!Open)
        return false;
    // Counted once, since deleting shrinks the live count: with 4 rows, a loop testing the live
    // count would stop after 2.
    const int count = RowCount();
    for (int i = 0; i < count; ++i) {
        // Back to the first remaining row each time, so the key read belongs to a row not yet
        // deleted. The query must return "klic".
        MainManager->DataVexlor->First(Handle);
        const int key = MainManager->DataVexlor->GetFieldValue(Handle, QStringLiteral("klic")).toInt();
        if (MainManager->DataVexlor->DeleteRecord(Handle, QStringLiteral("klic=") + QString::number(key)) !=
            1)
            return false;
    }
    return true;
}

int TEditDataSet::InsertRow(const QVariantMap& values)
{
    if (!Open || MainManager->DataVexlor->Insert(Handle) != 1)
        return 0;
    for (auto it = values.begin(); it != values.end(); ++it)
        MainManager->DataVexlor->SetFieldValue(Handle, it.key(), it.value());
    if (MainManager->DataVexlor->Post(Handle) != 1)
        return 0;
    // Read only after Post has succeeded; a value that is not a number becomes 0.
    return MainManager->DataVexlor->GetFieldValue(Handle, QStringLiteral("klic")).toInt();
}

TFirmTransaction::TFirmTransaction()
{
    if (!MainManager || !MainManager->DataVexlor || !MainManager->DataVexlor->ConnectionsList) {
        Error = QStringLiteral("Firma není otevřena.");
        return;
    }
    TADOConnection* connection = MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection);
    if (!connection) {
        Error = QStringLiteral("Firma není otevřena.");
        return;
    }
    // Connection is set here too, so Started() is true for a joined transaction.
    if (connection->inTransaction()) {
        Connection = connection;
        Joined = true;
        return;
    }
    try {
        connection->beginTransaction();
        // Set only once the begin has succeeded; after an exception it stays null, so Commit fails
        // and the destructor does nothing.
        Connection = connection;
    } catch (const vx::ado::Error& e) {
        Error = e.message();
    }
}

TFirmTransaction::~TFirmTransaction()
{
    if (!Connection || Committed || Joined)
        return;
    try {
        Connection->rollbackTransaction();
    } catch (const vx::ado::Error&) {
        // The database ends a transaction it cannot roll back by itself; nothing more to do.
    }
}

bool TFirmTransaction::Commit()
{
    if (!Connection)
        return false;
    if (Joined)
        return true;
    try {
        Connection->commitTransaction();
        // Skipped when the commit throws, which leaves the rollback to the destructor.
        Committed = true;
    } catch (const vx::ado::Error& e) {
        Error = e.message();
    }
    return Committed;
}

} // namespace vx::engineui
