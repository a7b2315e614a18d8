#pragma once
// Builds and upgrades the firm database's schema on a caller's connection and answers catalog
// questions (tables and columns) on a catalog of its own.

#include "vexmain/database/FirmSchema.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>

#include <functional>
#include <memory>

namespace vx::ado {
class Connection;
}

class TDBStructure : public TErrorClass {
public:
    explicit TDBStructure(int reportMode = 1);
    ~TDBStructure();
    TDBStructure(const TDBStructure&) = delete;
    TDBStructure& operator=(const TDBStructure&) = delete;

    // Provider of a connection and data-link files.
    int DetectProvider(vx::ado::Connection* connection);
    int DetectProviderFromUdl(const QString& connectionText);
    QString ReadUdlConnectionString(const QString& connectionText);
    int WriteUdlFile(const QString& path, const QString& connectionText);

    // Catalog kept open between the four queries; empty text closes it.
    int OpenCatalog(const QString& connectionText);
    int GetTablesCount();
    QString GetTableName(int tableIndex);
    int GetColumnCount(int tableIndex);
    QString GetColumnName(int tableIndex, int columnIndex);

    // Names are compared without letter case and surrounding blanks.
    int TableExists(vx::ado::Connection* connection, const QString& table);
    int ColumnExists(vx::ado::Connection* connection, const QString& table, const QString& column);
    // A statement in the Jet dialect.
    int ExecuteSql(vx::ado::Connection* connection, const QString& statement);
    int CreateKeyedTable(vx::ado::Connection* connection, const QString& table, int provider);
    int AddColumn(vx::ado::Connection* connection, const QString& table, const QString& column, const QString& type,
                  const QString& nullText, const QString& defaultText);
    // 1 the column was there, 2 it has been added, 0 it could not be added.
    int AddColumnIfMissing(vx::ado::Connection* connection, const QString& table, const QString& column,
                           const QString& type, const QString& nullText, const QString& defaultText);

    // Type texts of the column kinds for a provider; empty for provider 0.
    QString IdentityClause(int provider) const;
    QString IntegerTypeName(int provider) const;
    QString TextTypeName(int provider, const QString& size) const;
    QString MemoTypeName(int provider) const;
    QString DateTypeName(int provider) const;
    QString DoubleTypeName(int provider) const;
    QString CurrencyTypeName(int provider) const;
    QString DefaultClause(int provider, const QString& value) const;

    // The builder of one table of the schema: creates it when missing and adds its missing
    // columns in order. 1 when the table and all its columns exist at the end.
    int BuildTable(vx::ado::Connection* connection, int provider, const vx::schema::FirmTable& table);
    // The 30 builders in order; stops at the first that fails.
    int UpgradeSchema(vx::ado::Connection* connection);
    int CheckSchema(vx::ado::Connection* connection);
    // A new database (a file path for provider 1, a database name for provider 2) with its schema.
    int CreateDatabase(vx::ado::Connection* connection, const QString& name);
    int CreateJetDatabase(const QString& file);
    // A new server database on the server that the connection's data link reaches; the connection
    // is pointed at it and its data link written as DataDirectory + name + ".udl".
    int CreateServerDatabase(vx::ado::Connection* connection, const QString& databaseName);
    int CreateSybaseDatabase(vx::ado::Connection* connection, const QString& databaseName);

    int CarServisText1Added() const { return Flags[0]; }
    int FapolText1Added() const { return Flags[1]; }
    int PutovkyText1Added() const { return Flags[2]; }
    int OmezeniValue1Added() const { return Flags[3]; }
    int RozstopTime1Added() const { return Flags[4]; }
    int RoztrasyTime1Added() const { return Flags[5]; }

    // Whether a server database name is a plain name: letters (Czech ones too), digits, "_" and
    // "-", at most 63 bytes.
    static bool IsPlainDatabaseName(const QString& name);

    // Folder of the data links that CreateServerDatabase writes; empty: the current folder.
    QString DataDirectory;
    // Called with every statement that this object sends (for tools and tests).
    std::function<void(const QString&)> StatementSent;

private:
    bool ensureOpen(vx::ado::Connection* connection);
    bool execNative(vx::ado::Connection* connection, const QString& statement);
    void lowerFlags();

    std::unique_ptr<vx::ado::Connection> Catalog;
    int Flags[6] = {0, 0, 0, 0, 0, 0};
};
