#pragma once
// Data steps of the engine's windows on the firm connection "Con": a dataset of one operation
// that is deleted when the operation ends, and a transaction that is rolled back unless it is
// committed. Failures inside the data layer are reported there (its error mode); these steps
// only tell whether they succeeded.

#include "vexmain/shell/firmconnection.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vx::ado {
class Connection;
}

namespace vx::engineui {

using ::FirmConnection;

// The last message of the data layer's datasets (empty when none).
QString DataLayerMessage();

class TEditDataSet {
public:
    // Creates the dataset on "Con" and opens the query with its values bound.
    TEditDataSet(const QString& handle, const QString& sql, const QVariantMap& parameters = {});
    ~TEditDataSet(); // deactivates and deletes it
    TEditDataSet(const TEditDataSet&) = delete;
    TEditDataSet& operator=(const TEditDataSet&) = delete;

    bool Opened() const { return Open; }
    int RowCount() const;
    // Deletes every row, one by one by its key; false at the first failure.
    bool DeleteAllRows();
    // Inserts a row with the values and posts it; the key the data layer gives the posted row,
    // 0 when the post failed or no key came back.
    int InsertRow(const QVariantMap& values);

private:
    QString Handle;
    bool Created = false;
    bool Open = false;
};

// A transaction on "Con"; without the connection nothing is started and Commit fails. Made while
// another one runs on "Con", it is part of that one: its Commit commits nothing and its end rolls
// nothing back, which the outer transaction's owner does.
class TFirmTransaction {
public:
    TFirmTransaction();
    ~TFirmTransaction(); // rolls back unless committed
    TFirmTransaction(const TFirmTransaction&) = delete;
    TFirmTransaction& operator=(const TFirmTransaction&) = delete;

    bool Started() const { return Connection != nullptr; }
    bool Commit();
    // Why the transaction could not be started or committed.
    QString Error;

private:
    vx::ado::Connection* Connection = nullptr;
    bool Committed = false;
    bool Joined = false;
};

} // namespace vx::engineui
