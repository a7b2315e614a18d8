#include "vexmain/database/TDBStructure.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

using vx::schema::Dialect;

namespace {

Dialect dialectOf(const vx::ado::Connection& connection)
{
    return connection.dialect() == vx::ado::Dialect::Postgres ? Dialect::Postgres : Dialect::Sqlite;
}

// Names of the tables of a database, without the database's own tables, in name order.
QStringList catalogTables(const vx::ado::Connection& connection)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    const bool ok =
        dialectOf(connection) == Dialect::Postgres
            ? q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                    "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"))
            : q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                    "'sqlite\\_%' ESCAPE '\\'"));
    if (!ok)
        throw vx::ado::Error(QStringLiteral("Katalog databáze nelze přečíst."));
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Names of the columns of a table (named as the catalog names it), in their order.
QStringList catalogColumns(const vx::ado::Connection& connection, const QString& table)
{
    QSqlQuery q(connection.database());
    q.setForwardOnly(true);
    if (dialectOf(connection) == Dialect::Postgres) {
        q.prepare(QStringLiteral(
            "SELECT column_name FROM information_schema.columns "
            "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"));
    } else {
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
    }
    q.addBindValue(table);
    if (!q.exec())
        throw vx::ado::Error(QStringLiteral("Sloupce tabulky nelze přečíst: ") + table);
    QStringList names;
    while (q.next())
        names.append(q.value(0).toString());
    return names;
}

QString normalName(const QString& name)
{
    return name.trimmed().toUpper();
}

// The catalog's name of a table, compared without letter case and blanks; empty when none.
QString findTable(const vx::ado::Connection& connection, const QString& table)
{
    const QString wanted = normalName(table);
    for (const QString& name : catalogTables(connection)) {
        if (normalName(name) == wanted)
            return name;
    }
    return {};
}

const QString kTableError = QStringLiteral("Error during finding, if table exists: ");

} // namespace

TDBStructure::TDBStructure(int reportMode)
{
    ReportMode = reportMode;
    ObjectName = QStringLiteral("TDBStructure");
}

TDBStructure::~TDBStructure() = default;

// ---- provider and data links --------------------------------------------------------------

int TDBStructure::DetectProvider(TADOConnection* connection)
{
    return connection ? vx::ado::detectProvider(connection->connectionString()) : vx::ado::ProviderNone;
}

int TDBStructure::DetectProviderFromUdl(QString connectionText)
{
    return vx::ado::detectProviderFromUdl(connectionText);
}

QString TDBStructure::ReadUdlConnectionString(QString connectionText)
{
    const QString path = vx::ado::udlFileName(connectionText);
    if (path.isEmpty())
        return QStringLiteral("0");
    const auto lines = vx::ado::readUdlLines(path);
    return lines ? vx::ado::providerLine(*lines) : QString();
}

int TDBStructure::WriteUdlFile(QString path, QString connectionText)
{
    return vx::ado::writeUdlFile(path, connectionText) ? 1 : 0;
}

// ---- catalog ------------------------------------------------------------------------------

int TDBStructure::OpenCatalog(const QString& connectionText)
{
    if (connectionText.isEmpty()) {
        Catalog.reset();
        return 1;
    }
    Catalog.reset();
    try {
        auto catalog = std::make_shared<TADOConnection>();
        catalog->setConnectionString(connectionText);
        catalog->open();
        Catalog = std::move(catalog);
        return 1;
    } catch (const std::exception&) {
        ReportError(QStringLiteral("Error during opening database catalog: ") +
                    vx::ado::maskPasswords(connectionText));
        return 0;
    }
}

int TDBStructure::GetTablesCount()
{
    try {
        if (!Catalog)
            throw vx::ado::Error(QString());
        return static_cast<int>(catalogTables(*Catalog).size());
    } catch (const std::exception&) {
        ReportError(QStringLiteral("GetTablesCount: Error during opening database catalog: "));
        return -1;
    }
}

QString TDBStructure::GetTableName(int tableIndex)
{
    try {
        if (Catalog) {
            const QStringList tables = catalogTables(*Catalog);
            if (tableIndex >= 0 && tableIndex < tables.size())
                return tables.at(tableIndex);
        }
    } catch (const std::exception&) {
    }
    ReportError(QStringLiteral("GetTableName: ") + kTableError + QString::number(tableIndex));
    return {};
}

int TDBStructure::GetColumnCount(int tableIndex)
{
    const QString table = GetTableName(tableIndex);
    try {
        if (Catalog && !table.isEmpty())
            return static_cast<int>(catalogColumns(*Catalog, table).size());
    } catch (const std::exception&) {
    }
    ReportError(QStringLiteral("GetColumnCount: ") + kTableError + QString::number(tableIndex));
    return -1;
}

QString TDBStructure::GetColumnName(int tableIndex, int columnIndex)
{
    const QString table = GetTableName(tableIndex);
    try {
        if (Catalog && !table.isEmpty()) {
            const QStringList columns = catalogColumns(*Catalog, table);
            if (columnIndex >= 0 && columnIndex < columns.size())
                return columns.at(columnIndex);
        }
    } catch (const std::exception&) {
    }
    ReportError(QStringLiteral("GetColumnName: Error during finding, if exists column number: ") +
                QString::number(columnIndex) + QStringLiteral(" in table : ") + QString::number(tableIndex));
    return {};
}

// ---- primitives ---------------------------------------------------------------------------

bool TDBStructure::ensureOpen(TADOConnection* connection)
{
    if (!connection)
        return false;
    if (connection->isOpen())
        return true;
    try {
        connection->open();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDBStructure::execNative(TADOConnection* connection, const QString& statement)
{
    if (!ensureOpen(connection))
        return false;
    if (StatementSent)
        StatementSent(statement);
    connection->forgetStatements(); // the schema changes past the connection
    QSqlQuery q(connection->database());
    // A failed statement ends the whole transaction on PostgreSQL: within a builder's
    // transaction each one stands under a savepoint, so that a failure changes nothing else.
    const bool guarded = Building && connection->dialect() == vx::ado::Dialect::Postgres;
    if (guarded && !q.exec(QStringLiteral("SAVEPOINT vx_statement")))
        return false;
    const bool ok = q.exec(statement);
    if (guarded)
        QSqlQuery(connection->database())
            .exec(ok ? QStringLiteral("RELEASE SAVEPOINT vx_statement")
                     : QStringLiteral("ROLLBACK TO SAVEPOINT vx_statement"));
    return ok;
}

int TDBStructure::TableExists(TADOConnection* connection, const QString& table)
{
    return CatalogTableName(connection, table).isEmpty() ? 0 : 1;
}

int TDBStructure::ColumnExists(TADOConnection* connection, const QString& table, const QString& column)
{
    const QString wanted = normalName(column);
    for (const QString& c : CatalogColumnNames(connection, table))
        if (normalName(c) == wanted)
            return 1;
    return 0;
}

QString TDBStructure::CatalogTableName(TADOConnection* connection, const QString& table)
{
    try {
        return ensureOpen(connection) ? findTable(*connection, table) : QString();
    } catch (const std::exception&) {
        return {};
    }
}

QStringList TDBStructure::CatalogColumnNames(TADOConnection* connection, const QString& table)
{
    try {
        if (!ensureOpen(connection))
            return {};
        const QString name = findTable(*connection, table);
        return name.isEmpty() ? QStringList() : catalogColumns(*connection, name);
    } catch (const std::exception&) {
        return {};
    }
}

int TDBStructure::ExecuteSql(TADOConnection* connection, const QString& statement)
{
    try {
        if (!ensureOpen(connection))
            return 0;
        if (StatementSent)
            StatementSent(statement);
        connection->execute(statement);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int TDBStructure::CreateKeyedTable(TADOConnection* connection, const QString& table, int provider)
{
    const Dialect dialect = vx::schema::dialectOfProvider(provider);
    if (dialect == Dialect::None)
        return 0;
    const vx::schema::KeyedTableSql sql = vx::schema::keyedTableSql(dialect, table);
    if (!execNative(connection, sql.create))
        return 0;
    if (!sql.primaryKey.isEmpty())
        execNative(connection, sql.primaryKey);
    return 1;
}

// SQLite adds no key column to a table: the table is made anew with the key first, its rows
// copied in their order (numbered from 1) and the old table replaced, in one transaction.
bool TDBStructure::addKeyByRebuilding(TADOConnection* connection, const QString& table)
{
    QSqlQuery q(connection->database());
    q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return false;
    const QString create = q.value(0).toString();
    const qsizetype open = create.indexOf(QLatin1Char('('));
    q.finish();
    QStringList columns;
    if (open < 0 || !q.exec(QStringLiteral("PRAGMA table_info(") +
                            vx::schema::quoteIdentifier(Dialect::Sqlite, table) + QLatin1Char(')')))
        return false;
    while (q.next())
        columns.append(vx::schema::quoteIdentifier(Dialect::Sqlite, q.value(1).toString()));
    q.finish();
    const QString name = vx::schema::quoteIdentifier(Dialect::Sqlite, table);
    const QString rebuilt = vx::schema::quoteIdentifier(Dialect::Sqlite, table + QStringLiteral("_klic"));
    const QString list = columns.join(QStringLiteral(", "));
    const QStringList statements = {
        QStringLiteral("CREATE TABLE ") + rebuilt + QStringLiteral(" (") +
            vx::schema::quoteIdentifier(Dialect::Sqlite, QStringLiteral("klic")) +
            QStringLiteral(" integer CONSTRAINT ") +
            vx::schema::quoteIdentifier(Dialect::Sqlite, QStringLiteral("PK_") + table) +
            QStringLiteral(" PRIMARY KEY AUTOINCREMENT NOT NULL, ") + create.mid(open + 1),
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid").arg(rebuilt, list, name),
        QStringLiteral("DROP TABLE ") + name,
        QStringLiteral("ALTER TABLE ") + rebuilt + QStringLiteral(" RENAME TO ") + name,
    };
    // In a transaction of the caller's, the statements stand under a savepoint of their own.
    const bool own = !connection->inTransaction();
    const auto savepoint = [&](const QString& statement) {
        return own || QSqlQuery(connection->database()).exec(statement);
    };
    try {
        if (own)
            connection->beginTransaction();
        if (!savepoint(QStringLiteral("SAVEPOINT vx_rebuild")))
            throw vx::ado::Error(QStringLiteral("Tabulku %1 nelze převést.").arg(table));
        for (const QString& sql : statements)
            if (!execNative(connection, sql)) {
                savepoint(QStringLiteral("ROLLBACK TO SAVEPOINT vx_rebuild"));
                savepoint(QStringLiteral("RELEASE SAVEPOINT vx_rebuild"));
                throw vx::ado::Error(QStringLiteral("Tabulku %1 nelze převést.").arg(table));
            }
        savepoint(QStringLiteral("RELEASE SAVEPOINT vx_rebuild"));
        if (own)
            connection->commitTransaction();
        return true;
    } catch (const std::exception&) {
        if (own && connection->inTransaction())
            connection->rollbackTransaction();
        return false;
    }
}

int TDBStructure::AddColumn(TADOConnection* connection, const QString& table, const QString& column,
                            const QString& type, const QString& nullText, const QString& defaultText)
{
    if (!ensureOpen(connection))
        return 0;
    if (dialectOf(*connection) == Dialect::Sqlite && normalName(column) == QLatin1String("KLIC") &&
        type.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
        return addKeyByRebuilding(connection, table) ? 1 : 0;
    return execNative(connection, vx::schema::addColumnSql(dialectOf(*connection), table, column, type,
                                                           nullText, defaultText))
               ? 1
               : 0;
}

int TDBStructure::AddColumnIfMissing(TADOConnection* connection, const QString& table, const QString& column,
                                     const QString& type, const QString& nullText, const QString& defaultText)
{
    if (ColumnExists(connection, table, column))
        return 1;
    return AddColumn(connection, table, column, type, nullText, defaultText) ? 2 : 0;
}

// ---- type texts ---------------------------------------------------------------------------

QString TDBStructure::IdentityClause(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).identity);
}

QString TDBStructure::IntegerTypeName(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).integer);
}

QString TDBStructure::TextTypeName(int provider, const QString& size) const
{
    return vx::schema::textTypeName(vx::schema::dialectOfProvider(provider), size);
}

QString TDBStructure::MemoTypeName(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).memo);
}

QString TDBStructure::DateTypeName(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).date);
}

QString TDBStructure::DoubleTypeName(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).dbl);
}

QString TDBStructure::CurrencyTypeName(int provider) const
{
    return QLatin1String(vx::schema::typeTexts(vx::schema::dialectOfProvider(provider)).currency);
}

QString TDBStructure::DefaultClause(int provider, const QString& value) const
{
    return vx::schema::defaultClause(vx::schema::dialectOfProvider(provider), value);
}

// ---- schema run ---------------------------------------------------------------------------

int TDBStructure::BuildTable(TADOConnection* connection, int provider, const vx::schema::FirmTable& table)
{
    if (!ensureOpen(connection))
        return 0;
    // One transaction per table (the caller's, when it has one): its statements then cost one
    // write to disk, and a table is there whole or not at all. What a failed step leaves is as
    // without it: the statements that worked are kept.
    const bool own = !connection->inTransaction();
    try {
        if (own) {
            connection->beginTransaction();
            Building = true;
        }
        const int result = buildColumns(connection, provider, table);
        Building = false;
        if (own)
            connection->commitTransaction();
        return result;
    } catch (const std::exception&) {
        Building = false;
        if (own && connection->inTransaction()) {
            try {
                connection->rollbackTransaction();
            } catch (const std::exception&) {
                // the connection is gone: nothing of this table was kept
            }
        }
        return 0;
    }
}

int TDBStructure::buildColumns(TADOConnection* connection, int provider, const vx::schema::FirmTable& table)
{
    try {
        QString name = findTable(*connection, table.name);
        if (name.isEmpty() && dialectOf(*connection) == Dialect::Sqlite &&
            vx::schema::dialectOfProvider(provider) == Dialect::Sqlite)
            return createWholeTable(connection, provider, table);
        if (name.isEmpty()) {
            if (!CreateKeyedTable(connection, table.name, provider))
                return 0;
            name = table.name;
        }
        // The builder is the only writer while it runs, so the columns are read once and the
        // ones it adds are noted.
        QStringList present;
        for (const QString& c : catalogColumns(*connection, name))
            present.append(normalName(c));
        const vx::schema::Dialect dialect = vx::schema::dialectOfProvider(provider);
        const QString defaultText = DefaultClause(provider, QString());
        int result = 1;
        for (const vx::schema::FirmColumn& c : table.columns) {
            const QString column = QLatin1String(c.column);
            if (present.contains(normalName(column)))
                continue;
            if (!AddColumn(connection, name, column, vx::schema::columnTypeText(dialect, c),
                           QLatin1String(c.nullText), defaultText)) {
                result = 0; // the rest is still built; the run must not count as complete
                continue;
            }
            present.append(normalName(column));
            if (const int flag = vx::schema::addedFlagOf(table.name, column))
                Flags[flag - 1] = 1;
        }
        return result;
    } catch (const std::exception&) {
        return 0;
    }
}

// A missing table made by one statement, whose text is the one that SQLite keeps after the
// keyed table and one ALTER TABLE ... ADD per column: the file is the same, without rewriting the
// catalog at every column.
int TDBStructure::createWholeTable(TADOConnection* connection, int provider,
                                   const vx::schema::FirmTable& table)
{
    const Dialect dialect = Dialect::Sqlite;
    QString create = vx::schema::keyedTableSql(dialect, table.name).create;
    if (!create.endsWith(QLatin1String(");")))
        return 0;
    create.chop(2);
    QStringList present = {normalName(QStringLiteral("klic"))};
    std::vector<int> added;
    const QString defaultText = DefaultClause(provider, QString());
    for (const vx::schema::FirmColumn& c : table.columns) {
        const QString column = QLatin1String(c.column);
        if (present.contains(normalName(column)))
            continue;
        // SQLite keeps the column's definition of the ALTER TABLE without the blanks and ";" at
        // its end.
        QString definition =
            vx::schema::addColumnSql(dialect, table.name, column, vx::schema::columnTypeText(dialect, c),
                                     QLatin1String(c.nullText), defaultText);
        definition = definition.mid(definition.indexOf(QStringLiteral(" ADD ")) + 5);
        while (!definition.isEmpty() &&
               (definition.back() == QLatin1Char(';') || definition.back().isSpace()))
            definition.chop(1);
        create += QStringLiteral(", ") + definition;
        present.append(normalName(column));
        if (const int flag = vx::schema::addedFlagOf(table.name, column))
            added.push_back(flag);
    }
    if (!execNative(connection, create + QStringLiteral(");")))
        return 0;
    for (const int flag : added)
        Flags[flag - 1] = 1;
    return 1;
}

void TDBStructure::lowerFlags()
{
    std::fill(std::begin(Flags), std::end(Flags), 0);
}

// The address book is looked up by outside key and by firm name for every document read, the
// restriction links by their source for every stop and route saved, a plan's routes, stops and
// document lines by the plan, the log book's trips by the vehicle, by its year and month, by its
// odometer and by its days, a day's documents by their source and date and their lines by the document, the
// documents ahead of a day, a vehicle's or person's service records and those ahead, a day's
// plans and a source's waiting transfers: those columns are indexed.
// The indexes only speed the lookups up, so one that cannot be made (no right to, an old
// server) leaves the schema as it was. In a firm file the address book's text columns carry the
// program's own collation: an index on them would keep every other tool (sqlite3, a script of
// the firm) from writing the table, so the file indexes the links only.
void TDBStructure::AddLookupIndexes(TADOConnection* connection)
{
    if (!ensureOpen(connection))
        return;
    const bool server = connection->dialect() == vx::ado::Dialect::Postgres;
    const bool guarded = connection->inTransaction() && server;
    // Only the missing ones are made: on the server even an index that exists would take its
    // table's lock first and wait for the other programs' writes.
    QSet<QString> present;
    {
        QSqlQuery names(connection->database());
        if (names.exec(server ? QStringLiteral(
                                    "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
            while (names.next())
                present << names.value(0).toString().toLower();
    }
    for (const char* statement :
         {"CREATE INDEX IF NOT EXISTS adf_exklic ON adf (exklic)",
          "CREATE INDEX IF NOT EXISTS adf_firma ON adf (firma)",
          "CREATE INDEX IF NOT EXISTS propojeniomezeni_zdroj ON propojeniomezeni "
          "(idkliczdroj, idtypzdroje)",
          "CREATE INDEX IF NOT EXISTS roztrasy_idrozvoz ON roztrasy (idrozvoz)",
          "CREATE INDEX IF NOT EXISTS rozstop_idrozvoz ON rozstop (idrozvoz)",
          "CREATE INDEX IF NOT EXISTS fapol_idrozvoz ON fapol (idrozvoz)",
          "CREATE INDEX IF NOT EXISTS fapol_idfa ON fapol (idfa)",
          "CREATE INDEX IF NOT EXISTS fa_idinex_datum ON fa (idinex, datum)",
          "CREATE INDEX IF NOT EXISTS putovky_idcar ON putovky (idcar)",
          "CREATE INDEX IF NOT EXISTS putovky_idcar_rok_mesic ON putovky (idcar, rok, mesic)",
          "CREATE INDEX IF NOT EXISTS putovky_idcar_endkm ON putovky (idcar, endkm)",
          "CREATE INDEX IF NOT EXISTS putovky_idcar_datum ON putovky (idcar, datum)",
          "CREATE INDEX IF NOT EXISTS fa_datum ON fa (datum)",
          "CREATE INDEX IF NOT EXISTS carservis_idklic_datum ON carservis (idklic, datum)",
          "CREATE INDEX IF NOT EXISTS rozvoz_datvyt ON rozvoz (datvyt)",
          "CREATE INDEX IF NOT EXISTS prenos_idinex ON prenos (idinex, zpracovano)"}) {
        if (!server && std::strncmp(statement, "CREATE INDEX IF NOT EXISTS adf_", 31) == 0)
            continue;
        // "CREATE INDEX IF NOT EXISTS name ON ..."
        if (present.contains(QString::fromLatin1(statement).section(QLatin1Char(' '), 5, 5)))
            continue;
        QSqlQuery q(connection->database());
        if (guarded && !q.exec(QStringLiteral("SAVEPOINT vx_index")))
            return;
        const bool ok = q.exec(QString::fromLatin1(statement));
        if (guarded)
            QSqlQuery(connection->database())
                .exec(ok ? QStringLiteral("RELEASE SAVEPOINT vx_index")
                         : QStringLiteral("ROLLBACK TO SAVEPOINT vx_index"));
    }
    connection->forgetStatements();
}

int TDBStructure::UpgradeSchema(TADOConnection* connection)
{
    lowerFlags();
    try {
        const int provider = DetectProvider(connection);
        for (const vx::schema::FirmTable& table : vx::schema::firmTables()) {
            if (!BuildTable(connection, provider, table))
                return 0;
        }
        AddLookupIndexes(connection);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int TDBStructure::CheckSchema(TADOConnection* connection)
{
    return UpgradeSchema(connection);
}

int TDBStructure::CreateDatabase(TADOConnection* connection, const QString& name)
{
    lowerFlags();
    try {
        // A database that could not be made gets no schema: the connection still reaches
        // the template's database (or an existing file).
        int made = 1;
        switch (DetectProvider(connection)) {
        case vx::ado::ProviderJet:
            return buildJetFile(connection, name);
        case vx::ado::ProviderSqlServer:
            made = CreateServerDatabase(connection, name);
            break;
        case vx::ado::ProviderSybase:
            made = CreateSybaseDatabase(connection, name);
            break;
        default:
            break;
        }
        return made ? UpgradeSchema(connection) : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

namespace {

const QString BuildMark = QStringLiteral(".tmp-");

QString jetConnectionText(const QString& file)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + vx::ado::connectionValue(file) +
           QStringLiteral(";Mode=ReadWrite|Share Deny None;Persist Security Info=False");
}

void removeBuildFiles(const QString& temp)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(temp + QLatin1String(suffix));
}

// Files "<file>.tmp-<pid>-<n>" that a creation of the same file left when it was killed.
void removeStaleBuilds(const QString& file)
{
    const QFileInfo info(file);
    const QString prefix = info.fileName() + BuildMark;
    for (const QString& name :
         info.dir().entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden)) {
        bool number = false;
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&number);
        if (number && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            removeBuildFiles(info.dir().filePath(name));
    }
}

// Gives the built file its name unless a file of that name has appeared meanwhile.
bool renameWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that kind of rename: a second name, then the first one goes.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

int TDBStructure::buildJetFile(TADOConnection* connection, const QString& file)
{
    if (!connection || QFileInfo::exists(file))
        return 0;
    removeStaleBuilds(file);
    static std::atomic<unsigned> builds{0};
    const QString temp = file + BuildMark + QStringLiteral("%1-%2").arg(::getpid()).arg(++builds);
    if (!CreateJetDatabase(temp))
        return 0;
    const QString text = connection->connectionString();
    connection->close();
    connection->setConnectionString(jetConnectionText(temp));
    bool whole = false;
    try {
        // The file is kept whole or dropped whole, so it is written without waiting for the
        // disk at each statement, and made durable once before it is named.
        if (ensureOpen(connection))
            QSqlQuery(connection->database()).exec(QStringLiteral("PRAGMA synchronous = OFF"));
        whole = UpgradeSchema(connection) == 1 && (!FileBuilt || FileBuilt(connection));
    } catch (const std::exception&) {
        whole = false;
    }
    connection->close();
    connection->setConnectionString(text);
    if (!whole || !syncPath(temp, O_RDONLY) || !renameWithoutReplacing(temp, file)) {
        removeBuildFiles(temp);
        return 0;
    }
    syncPath(QFileInfo(file).absolutePath(), O_RDONLY | O_DIRECTORY);
    ensureOpen(connection);
    return 1;
}

int TDBStructure::CreateJetDatabase(const QString& file)
{
    try {
        vx::ado::Connection::createSqliteDatabase(file);
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

bool TDBStructure::IsPlainDatabaseName(const QString& name)
{
    static const QString czech = QStringLiteral("áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
    if (name.isEmpty() || name.toUtf8().size() > 63)
        return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || czech.contains(ch);
        if (!plain)
            return false;
    }
    return true;
}

int TDBStructure::CreateServerDatabase(TADOConnection* connection, const QString& databaseName)
{
    try {
        if (!IsPlainDatabaseName(databaseName) || !connection)
            return 0;
        // The template's database only serves to make the new one, which its maker owns and where
        // the objects of the dialect are made.
        if (!connection->isOpen())
            connection->setInstallsDialect(false);
        if (!ensureOpen(connection) || connection->dialect() != vx::ado::Dialect::Postgres)
            return 0;
        const QSqlDatabase db = connection->database();
        const QString quoted = db.driver()->escapeIdentifier(databaseName, QSqlDriver::TableName);
        if (!execNative(connection, QStringLiteral("CREATE DATABASE ") + quoted +
                                        QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")))
            return 0;
        connection->close();

        // The template's provider line, pointed at the new database.
        QString line = ReadUdlConnectionString(connection->connectionString());
        static const QRegularExpression catalogItem(QStringLiteral("CATALOG\\s*="),
                                                    QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = catalogItem.match(line);
        if (!m.hasMatch())
            return 0;
        const qsizetype start = m.capturedEnd();
        qsizetype end = line.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = line.size();
        line.replace(start, end - start, databaseName);
        connection->setConnectionString(line);
        connection->setInstallsDialect(true);
        connection->open();

        const QString folder = DataDirectory.isEmpty() ? QDir::currentPath() : DataDirectory;
        return WriteUdlFile(QDir(folder).filePath(databaseName + QStringLiteral(".udl")), line);
    } catch (const std::exception&) {
        return 0;
    }
}

int TDBStructure::CreateSybaseDatabase(TADOConnection* connection, const QString& databaseName)
{
    return 1;
}
