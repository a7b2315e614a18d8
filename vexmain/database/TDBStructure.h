#pragma once
// The schema builder of the firm database: provider detection and data-link files; builds and
// upgrades the schema on a caller's connection and answers catalog questions (tables and
// columns) on a catalog of its own.

#include "vexmain/database/FirmSchema.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TErrorClass.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDBStructure : public TErrorClass {
public:
    explicit TDBStructure(int reportMode);
    ~TDBStructure();
    TDBStructure(const TDBStructure&) = delete;
    TDBStructure& operator=(const TDBStructure&) = delete;

    // 0 none or not recognised, 1 Jet 4, 2 SQL Server, 3 Sybase: read from the connection's
    // connection text and, when it names one, its data link. Nothing is reported.
    int DetectProvider(TADOConnection* connection);
    int DetectProviderFromUdl(QString connectionText);
    // The provider line of the data link a connection text names; empty when the file has none
    // or cannot be read; "0" when the text names no data link.
    QString ReadUdlConnectionString(QString connectionText);
    // Writes the data link (only its owner may read it); 1 written, 0 it cannot be.
    int WriteUdlFile(QString path, QString connectionText);

    // Catalog kept open between the four queries; empty text closes it.
    int OpenCatalog(const QString& connectionText);
    int GetTablesCount();
    QString GetTableName(int tableIndex);
    int GetColumnCount(int tableIndex);
    QString GetColumnName(int tableIndex, int columnIndex);

    // Names are compared without letter case and surrounding blanks.
    int TableExists(TADOConnection* connection, const QString& table);
    int ColumnExists(TADOConnection* connection, const QString& table, const QString& column);
    // The catalog's own spelling of the table; "" when there is none or the catalog cannot be read.
    QString CatalogTableName(TADOConnection* connection, const QString& table);
    // The table's columns in catalog order; empty when there is no such table.
    QStringList CatalogColumnNames(TADOConnection* connection, const QString& table);
    // A statement in the Jet dialect.
    int ExecuteSql(TADOConnection* connection, const QString& statement);
    int CreateKeyedTable(TADOConnection* connection, const QString& table, int provider);
    int AddColumn(TADOConnection* connection, const QString& table, const QString& column,
                  const QString& type, const QString& nullText, const QString& defaultText);
    // 1 the column was there, 2 it has been added, 0 it could not be added.
    int AddColumnIfMissing(TADOConnection* connection, const QString& table, const QString& column,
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
    // columns in order, in one transaction (so that the program ending in the middle leaves no
    // half-built table). 1 when the table and all its columns exist at the end.
    int BuildTable(TADOConnection* connection, int provider, const vx::schema::FirmTable& table);
    // The 30 builders in order; stops at the first that fails.
    int UpgradeSchema(TADOConnection* connection);
    int CheckSchema(TADOConnection* connection);
    // The indexes of the lookups, each made when missing; one that cannot be made is left out.
    void AddLookupIndexes(TADOConnection* connection);
    // A new database (a file path for provider 1, a database name for provider 2) with its schema.
    // A file is built under a temporary name beside it ("<file>.tmp-<pid>-<n>") and named only
    // once it is whole, so a creation cut short leaves no firm file; the connection then names
    // the new file and is open on it.
    int CreateDatabase(TADOConnection* connection, const QString& name);
    int CreateJetDatabase(const QString& file);
    // A new server database on the server that the connection's data link reaches; the connection
    // is pointed at it and its data link written as DataDirectory + name + ".udl".
    int CreateServerDatabase(TADOConnection* connection, const QString& databaseName);
    int CreateSybaseDatabase(TADOConnection* connection, const QString& databaseName);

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
    // Called on a new database file whose schema is built, with the connection on it, before
    // the file gets its name (the creator writes the version record here); false abandons it.
    std::function<bool(TADOConnection*)> FileBuilt;

private:
    bool ensureOpen(TADOConnection* connection);
    int buildJetFile(TADOConnection* connection, const QString& file);
    bool execNative(TADOConnection* connection, const QString& statement);
    bool addKeyByRebuilding(TADOConnection* connection, const QString& table);
    int buildColumns(TADOConnection* connection, int provider, const vx::schema::FirmTable& table);
    int createWholeTable(TADOConnection* connection, int provider, const vx::schema::FirmTable& table);
    void lowerFlags();

    // A table builder's own transaction is open on the connection it works on.
    bool Building = false;

    std::shared_ptr<TADOConnection> Catalog;
    int Flags[6] = {0, 0, 0, 0, 0, 0};
};
