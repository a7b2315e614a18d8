#pragma once
// The program's database connections under text handles (compared exactly, letter case
// counting), newest first. Properties are set by name with text values; every failure is
// reported through the list's mode and turned into 0.
//
// The list owns its connections. A dataset that works on one holds it through
// GetConnection(handle)->shared_from_this(); deleting a connection that datasets still hold
// unlinks its handle at once and frees the connection when the last dataset lets it go.

#include "platform/ado/Connection.h"
#include "vexmain/database/THandleList.h"

#include <QString>

#include <memory>

using TADOConnection = vx::ado::Connection;

class TADOConnectionsList : public THandleList<std::shared_ptr<TADOConnection>> {
public:
    explicit TADOConnectionsList(int reportMode);

    int CreateConnection(QString handle);
    int DeleteConnection(QString handle);
    int ConnectionExists(QString handle);
    // "Connected" (a decimal integer: non-zero connects, zero disconnects), "ConnectionString",
    // "CursorLocation" ("clUseClient" or "clUseServer").
    int SetProperty(QString handle, QString property, QString value);
    TADOConnection* GetConnection(QString handle);

    // 1 "clUseClient", 0 "clUseServer", -1 anything else.
    int CursorLocationFromText(QString text);

private:
    void reportProperty(const QString& property, const QString& value, const QString& detail = QString());
};
