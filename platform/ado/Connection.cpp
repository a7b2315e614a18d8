/*
 * Runs SQL written in the Jet dialect on SQLite or PostgreSQL through Qt's SQL module. Opening
 * picks the database from the connection string, or from the data link file it names, registers a
 * Qt connection under name_, and then adds what the translated dialect relies on. Statement texts
 * are translated first; those with parameters stay prepared in statements_ under their
 * untranslated text, while the others are run once and dropped. On SQLite, kept statements that
 * change data go straight to the sqlite3 handle where possible, with Qt as the fallback that also
 * reports errors. Kept statements belong to the connection and the schema they were prepared for,
 * so both closing and schema changes drop them first.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/DialectSql.h"
#include "platform/ado/Error.h"
#include "platform/ado/SqliteExtensions.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QUrl>
#include <QVarLengthArray>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace vx::ado {

namespace {

// Qt registers connections by name, and a second one under the same name replaces the first, so
// the numbers must not repeat. The counter is atomic because connections may be made in several
// threads; createSqliteDatabase draws from it too.
std::atomic<quint64> nextConnectionNumber{1};

// A Jet text whose Mode grants reading only ("Read", possibly with "|Share Deny ..." items).
bool isReadOnlyMode(const QString& text)
{
    // "Read|Share Deny None" gives true and "ReadWrite" gives false; an empty Mode gives false, so
    // the file is then opened for writing.
    bool read = false;
    for (const QString& part : connectionItem(text, QStringLiteral("Mode")).split(QLatin1Char('|'))) {
        const QString item = part.trimmed();
        // This test must come before the one for "Write": "Share Deny Write" contains that word
        // but says nothing about our own access.
        if (item.startsWith(QLatin1String("Share"), Qt::CaseInsensitive))
            continue; // what others may do
        // The whole item must match here, since "ReadWrite" also begins with "Read".
        if (item.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0)
            read = true;
        else if (item.contains(QLatin1String("Write"), Qt::CaseInsensitive))
            return false;
    }
    return read;
}

// Prefers the database's own message, then the driver's, and falls back on Qt's combined text, so
// that users see the most specific wording without repetition.
QString sqlErrorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// Objects that the translated dialect relies on in a PostgreSQL database: the Czech
// case-insensitive collation of text columns and the Like operators (ICU "cs" at the secondary
// level: letter case ignored, accents and the Czech alphabet kept, as Jet compared).
const char* const postgresSetup[] = {
    "CREATE COLLATION IF NOT EXISTS czech_ci (provider = icu, locale = 'cs-u-ks-level2', deterministic = "
    "false)",
    "CREATE OR REPLACE FUNCTION vx_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS "
    "$$ SELECT lower($1) COLLATE \"C\" LIKE translate(lower($2), '*?', '%_') COLLATE \"C\" ESCAPE '' $$",
    "CREATE OR REPLACE FUNCTION vx_not_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS "
    "$$ SELECT lower($1) COLLATE \"C\" NOT LIKE translate(lower($2), '*?', '%_') COLLATE \"C\" ESCAPE '' $$",
    "DO $$ BEGIN "
    "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '~~~') THEN "
    "CREATE OPERATOR ~~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = vx_like); END IF; "
    "IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '!~~~') THEN "
    "CREATE OPERATOR !~~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = vx_not_like); END IF; "
    "END $$",
};

} // namespace

// Takes just a unique name; nothing is registered with Qt until open().
Connection::Connection() : name_(QStringLiteral("vx_ado_%1").arg(nextConnectionNumber++)) {}

Connection::~Connection()
{
    // Without this the Qt connection would stay registered under name_ after the object is gone.
    close();
}

// Leaves by throwing in every case. Callers depend on that: they go on after a call without a
// return, as if the failed condition could not hold.
void Connection::fail(const QString& lead, const QString& detail) const
{
    throw Error(detail.isEmpty() ? lead : lead + QStringLiteral(" ") + detail);
}

int Connection::provider() const
{
    // Worked out from the connection string, so it does not need an open connection.
    return detectProvider(connectionString_);
}

bool Connection::isOpen() const
{
    return open_;
}

QSqlDatabase Connection::database() const
{
    // The false keeps Qt from opening a closed connection as a side effect of the lookup.
    return QSqlDatabase::database(name_, false);
}

// Returns an empty text when the file can be used, otherwise a complete message with the path in
// it, which openSqlite throws as it stands.
QString Connection::checkDatabaseFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Databázový soubor neexistuje: ") + path;
    if (!info.isFile())
        return QStringLiteral("Cesta nevede k databázovému souboru: ") + path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Databázový soubor nelze otevřít: ") + path;
    // 32 bytes cover both signatures tested below: the SQLite one fills bytes 0 to 15, the Jet one
    // bytes 4 to 18.
    const QByteArray head = file.read(32);
    if (head.isEmpty())
        return QString(); // an empty file is an empty database
    // The length is given because the signature ends in a zero byte that belongs to it; without
    // the 16 the QByteArray would stop before that byte.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QString();
    // The name of the Jet format follows four leading bytes, and both names compared are 15
    // characters long.
    const QByteArray jet = head.mid(4, 15);
    if (jet == "Standard Jet DB" || jet == "Standard ACE DB")
        return QStringLiteral("Soubor %1 je databáze Microsoft Access (Jet), kterou tento program neotevírá. "
                              "Převeďte ji do formátu SQLite 3 pod stejným názvem.")
            .arg(path);
    return QStringLiteral("Soubor %1 není databáze SQLite 3.").arg(path);
}

void Connection::createSqliteDatabase(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the existence test and the creation one step, so a file that another program
    // makes at the same moment is not overwritten.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Looked up just to choose the message: the creation has already failed by now.
        if (QFileInfo::exists(path))
            throw Error(QStringLiteral("Databázový soubor už existuje: ") + path);
        throw Error(QStringLiteral("Databázový soubor nelze vytvořit: ") + path);
    }
    ::close(fd);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), QStringLiteral("vx_ado_create_%1").arg(nextConnectionNumber++));
        // Kept aside because db is emptied before the name is needed for removeDatabase.
        const QString connection = db.connectionName();
        db.setDatabaseName(path);
        bool ok = db.open();
        QString why = ok ? QString() : sqlErrorText(db.lastError());
        if (ok) {
            // Writes the header, so that the file is a database from now on.
            QSqlQuery q(db);
            // An empty file would stay at zero bytes after a mere open, as SQLite writes its
            // header with the first change.
            ok = q.exec(QStringLiteral("PRAGMA user_version = 0")) && q.exec(QStringLiteral("VACUUM"));
            if (!ok)
                why = sqlErrorText(q.lastError());
        }
        db.close();
        // Qt complains of a connection still in use when removeDatabase runs while a QSqlDatabase
        // copy is alive, so the copy is emptied first. The query above has already gone with its
        // own block.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        if (!ok) {
            // Deleting is right here because O_EXCL proved that this call made the file.
            QFile::remove(path);
            throw Error(QStringLiteral("Databázový soubor nelze vytvořit: ") + path + QStringLiteral(" ") +
                        why);
        }
    }
}

// Tries the text itself first and reads a data link file when the text names no provider directly.
// An open connection is closed first, so a failed reopening leaves the object closed rather than
// on the old database.
void Connection::open()
{
    if (open_)
        close();
    const QString text = connectionString_;
    const int p = providerOfText(text);
    if (p == ProviderJet) {
        openSqlite(connectionItem(text, QStringLiteral("Data Source")), isReadOnlyMode(text));
        return;
    }
    if (p == ProviderSybase)
        fail(QStringLiteral("Poskytovatel databáze Sybase není k dispozici."), {});
    // A connection string for SQL Server is served by PostgreSQL: its server, catalog and login
    // items are reused for the new server.
    if (p == ProviderSqlServer) {
        openPostgres(text);
        return;
    }
    const QString udl = udlFileName(text);
    // The text goes into the message, so its passwords are masked.
    if (udl.isEmpty())
        fail(QStringLiteral("Nerozpoznaný připojovací řetězec:"), maskPasswords(text));
    const auto lines = readUdlLines(udl);
    if (!lines)
        fail(QStringLiteral("Soubor datového propojení nelze přečíst:"), udl);
    const QString line = providerLine(*lines);
    // The provider line of the file is treated just as a connection string given directly,
    // including its Mode.
    switch (providerOfUdlLine(line)) {
    case ProviderJet:
        openSqlite(connectionItem(line, QStringLiteral("Data Source")), isReadOnlyMode(line));
        return;
    case ProviderSqlServer:
        openPostgres(line);
        return;
    case ProviderSybase:
        // fail throws, so control does not run on into the default case.
        fail(QStringLiteral("Poskytovatel databáze Sybase není k dispozici."), {});
    default:
        fail(QStringLiteral("Soubor datového propojení neuvádí známého poskytovatele:"), udl);
    }
}

void Connection::openSqlite(const QString& path, bool readOnly)
{
    if (path.isEmpty())
        fail(QStringLiteral("Připojovací řetězec neuvádí databázový soubor."), {});
    // The message already names the path, so it is thrown directly and not through fail, which
    // would join a detail to it.
    if (const QString why = checkDatabaseFile(path); !why.isEmpty())
        throw Error(why);
    {
        // The block around db ends its life before prepareDatabase runs, whose failure path
        // removes the connection by name and needs no copy to be left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        // mode=rw: SQLite itself refuses to make the file, should it vanish after the check.
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            (readOnly ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=rw")));
        // QSQLITE_OPEN_URI makes SQLite read the name as a file: URI, without which the mode part
        // would have no effect. The path is percent-encoded above so that a ? or # in a file name
        // is not taken for the end of the path. The timeout waits up to 5000 ms for a lock held by
        // another connection.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            // Read before db is emptied, since the error goes with it.
            const QString why = sqlErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            fail(QStringLiteral("Databázový soubor nelze otevřít:"), path + QStringLiteral(" ") + why);
        }
    }
    prepareDatabase(Dialect::Sqlite);
}

void Connection::openPostgres(const QString& initString)
{
    const QString source = connectionItem(initString, QStringLiteral("Data Source"));
    QString host;
    // Stays at -1 when the data source gives no port; the driver then uses its default.
    int port = -1;
    splitDataSource(source, host, port);
    const QString database = connectionItem(initString, QStringLiteral("Initial Catalog"));
    QString user = connectionItem(initString, QStringLiteral("User ID"));
    // The login has two spellings in such strings; the long one wins when both are filled in.
    if (user.isEmpty())
        user = connectionItem(initString, QStringLiteral("UID"));
    QString password = connectionItem(initString, QStringLiteral("Password"));
    if (password.isEmpty())
        password = connectionItem(initString, QStringLiteral("Pwd"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        // addDatabase gives an invalid connection when the QPSQL plugin cannot be loaded. The name
        // is registered even so and has to be removed, or a later open() would meet it.
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            fail(QStringLiteral("Ovladač databáze PostgreSQL není nainstalován."), {});
        }
        db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        // connect_timeout is in seconds and is handled by libpq, so an unreachable server fails
        // after about ten seconds instead of the system's far longer limit.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=vexlor"));
        if (!db.open()) {
            const QString why = sqlErrorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            fail(QStringLiteral("K databázovému serveru se nelze připojit:"),
                 host + (database.isEmpty() ? QString() : QStringLiteral(", databáze ") + database) +
                     QStringLiteral(": ") + maskPasswords(why));
        }
    }
    prepareDatabase(Dialect::Postgres);
}

void Connection::prepareDatabase(Dialect dialect)
{
    // Both fields are set before installDialect, which branches on dialect_.
    dialect_ = dialect;
    open_ = true;
    try {
        installDialect();
    } catch (...) {
        // A connection without the dialect's objects would compare texts differently, so it is
        // closed again before the error goes on to the caller of open().
        close();
        throw;
    }
}

void Connection::installDialect()
{
    QSqlDatabase db = database();
    if (dialect_ == Dialect::Sqlite) {
        // SQLite extensions live in the connection, not in the file, so they are installed at each
        // opening.
        if (!installSqliteExtensions(db))
            fail(QStringLiteral("Do databáze SQLite nelze doplnit české porovnávání textů."), {});
        return;
    }
    QSqlQuery q(db);
    // parseOnServer sends its texts as UTF-8 and reads the messages as UTF-8, so the session has
    // to agree.
    if (!q.exec(QStringLiteral("SET client_encoding TO 'UTF8'")))
        fail(QStringLiteral("Chyba při nastavení spojení:"), sqlErrorText(q.lastError()));
    // With the flag off nothing is created in the database; just the session encoding has been
    // set.
    if (!installsDialect_)
        return;
    if (!q.exec(QStringLiteral("SELECT (SELECT count(*) FROM pg_collation WHERE collname = 'czech_ci'), "
                               "(SELECT count(*) FROM pg_operator WHERE oprname IN ('~~~', '!~~~'))")))
        fail(QStringLiteral("Chyba při nastavení spojení:"), sqlErrorText(q.lastError()));
    q.next();
    // One collation and two operators mean the setup is complete, and no right to create objects
    // is needed.
    if (q.value(0).toInt() == 1 && q.value(1).toInt() == 2)
        return;
    // Made once per database, by the first program that reaches it with the right to do so;
    // two programs doing so at once are harmless (the second one's statements fail or find all).
    for (const char* statement : postgresSetup) {
        QSqlQuery s(db);
        if (!s.exec(QString::fromUtf8(statement))) {
            // Saved before the check below, so that the message reported is that of the setup
            // statement.
            const QString why = sqlErrorText(s.lastError());
            QSqlQuery check(db);
            // When the objects turn out to be there after all, another program has made them in
            // the meantime and this failure does not matter.
            if (check.exec(
                    QStringLiteral("SELECT (SELECT count(*) FROM pg_collation WHERE collname = 'czech_ci'), "
                                   "(SELECT count(*) FROM pg_operator WHERE oprname IN ('~~~', '!~~~'))")) &&
                check.next() && check.value(0).toInt() == 1 && check.value(1).toInt() == 2)
                return;
            fail(QStringLiteral("Do databáze nelze doplnit české porovnávání textů:"), why);
        }
    }
}

void Connection::close()
{
    // The name can be registered while open_ is still false, so both are tested; a second close()
    // does nothing.
    if (!open_ && !QSqlDatabase::contains(name_))
        return;
    open_ = false;
    // A transaction still open is not committed: the database rolls it back when the connection
    // ends.
    inTransaction_ = false;
    // The kept queries hold on to the Qt connection and have to go before it is closed and
    // removed.
    forgetStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery Connection::run(const QString& jetSql, const Params& params, bool forwardOnly)
{
    if (!open_)
        fail(QStringLiteral("Spojení s databází není otevřeno."), {});
    return run(translate(jetSql), params, forwardOnly);
}

QSqlQuery Connection::run(const TranslatedSql& t, const Params& params, bool forwardOnly)
{
    // A fresh query for each call, so several results from here can be read side by side, unlike
    // those of kept statements.
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    bool ok;
    if (dialect_ == Dialect::Postgres) {
        // The server parses every text as one statement first; a schema statement cannot go
        // through Qt's PREPARE, so a text without parameters then goes as it is.
        parseOnServer(t.sql);
        if (t.parameters.isEmpty()) {
            ok = q.exec(t.sql);
        } else {
            // The values can be bound only after a successful prepare; a failure falls through to
            // the common error below.
            ok = q.prepare(t.sql);
            if (ok) {
                bind(q, t.parameters, params);
                ok = q.exec();
            }
        }
    } else {
        // SQLite prepares the first statement of a text; Qt refuses a text with more.
        ok = q.prepare(t.sql);
        if (ok) {
            bind(q, t.parameters, params);
            ok = q.exec();
        }
    }
    if (!ok)
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), sqlErrorText(q.lastError()));
    return q;
}

// Checks a statement without running it: the server parses it on PostgreSQL, and preparing
// compiles it on SQLite. Errors in syntax and unknown tables or columns are thrown as they would
// be on running.
void Connection::parseStatement(const QString& jetSql)
{
    if (!open_)
        fail(QStringLiteral("Spojení s databází není otevřeno."), {});
    const TranslatedSql t = translate(jetSql);
    if (dialect_ == Dialect::Postgres) {
        parseOnServer(t.sql);
        return;
    }
    QSqlQuery q(database());
    if (!q.prepare(t.sql))
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), sqlErrorText(q.lastError()));
}

void Connection::parseOnServer(const QString& sql) const
{
    // Reaches below Qt to the libpq connection, because Qt has no call that parses a text without
    // running it.
    const QVariant handle = database().driver()->handle();
    // The driver hands its libpq connection over under the type's own name.
    PGconn* connection =
        qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0
            ? *static_cast<PGconn* const*>(handle.constData())
            : nullptr;
    if (!connection)
        fail(QStringLiteral("Spojení s databázovým serverem není otevřeno."), {});
    // The ? marks as the server numbers its parameters.
    QString text;
    // Only parameter tokens reading ? are replaced, counted from 1: "a = ? AND b = ?" goes out as
    // "a = $1 AND b = $2". Everything else is put back as it was.
    int number = 0;
    for (const SqlToken& t : tokenizeDialectSql(sql, Dialect::Postgres))
        text += t.kind == SqlTokenKind::Parameter && t.text == u'?' ? QStringLiteral("$%1").arg(++number)
                                                                    : t.text;
    // The extended protocol's Parse takes exactly one statement and runs nothing.
    PGresult* result = PQprepare(connection, "", text.toUtf8().constData(), 0, nullptr);
    // The statement is prepared under the empty name, which the next such call replaces, so
    // nothing piles up on the server. libpq gives no result at all when memory runs out; the
    // message then comes from the connection.
    const bool ok = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString why =
        ok ? QString()
           : QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
    // The message above is copied out first, since it belongs to the result freed here.
    PQclear(result);
    if (!ok)
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), why);
}

// Looks for the exact name first and then without regard to letter case. The reference points into
// params, so it is valid only while params lives. A missing name throws and is not taken for NULL.
const QVariant& Connection::parameterValue(const QString& name, const Params& params) const
{
    auto it = params.constFind(name);
    if (it == params.constEnd())
        for (it = params.constBegin(); it != params.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                break;
    if (it == params.constEnd())
        fail(QStringLiteral("Chybí hodnota parametru:"), QStringLiteral(":") + name);
    return *it;
}

void Connection::bind(QSqlQuery& q, const QStringList& parameters, const Params& params) const
{
    // Values go by position, the names serving just for the lookup; params may hold entries the
    // statement does not use.
    for (int i = 0; i < parameters.size(); ++i)
        q.bindValue(i, toBindValue(parameterValue(parameters.at(i), params)));
}

namespace {

using BindValues = QVarLengthArray<QVariant, 8>;

// Texts bound as UTF-8, held until the statement has run: one buffer for all of them.
using BoundTexts = QByteArray;

// Binds the values so that SQLite stores what the Qt SQLite driver's binding stores (which
// hands texts over as UTF-16: SQLite's own translation of that is slow). False for a value of
// any other kind and for any failure.
bool bindSqlite(sqlite3_stmt* stmt, const QVariant* values, qsizetype count, BoundTexts& texts)
{
    // A different count is left to Qt, which then reports it.
    if (sqlite3_bind_parameter_count(stmt) != count)
        return false;
    // Three bytes per UTF-16 unit is the most UTF-8 can need: "č" takes 1 unit and 2 bytes, "€" 1
    // unit and 3 bytes, and a surrogate pair 2 units and 4 bytes.
    qsizetype room = 0;
    for (qsizetype i = 0; i < count; ++i)
        if (values[i].typeId() == QMetaType::QString)
            room += static_cast<const QString*>(values[i].constData())->size() * 3;
    // Never grown below: the texts bound stay where they were written.
    texts = QByteArray(room, Qt::Uninitialized);
    char* next = texts.data();
    QStringEncoder utf8(QStringEncoder::Utf8);
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant& v = values[i];
        // SQLite numbers parameters from 1, the array from 0.
        const int at = int(i) + 1;
        int res = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            res = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::QString: {
                const QString* text = static_cast<const QString*>(v.constData());
                // In Qt 6 a QVariant holding a null QString is not null itself, so the test above
                // lets it through; it has to be stored as NULL and not as an empty text.
                if (text->isNull()) {
                    res = sqlite3_bind_null(stmt, at);
                } else if (text->isValidUtf16()) {
                    // Valid UTF-16 is stored alike either way; SQLite translates lone surrogates
                    // its own way.
                    char* end = utf8.appendToBuffer(next, *text);
                    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the buffer
                    // must outlive the run. The next text is written right behind this one.
                    res = sqlite3_bind_text(stmt, at, next, int(end - next), SQLITE_STATIC);
                    next = end;
                } else {
                    // Points into the caller's own QString, so the values too must stay untouched
                    // until the statement is finished.
                    res = sqlite3_bind_text16(stmt, at, text->utf16(), int(text->size() * sizeof(QChar)),
                                              SQLITE_STATIC);
                }
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                res = sqlite3_bind_int(stmt, at, v.toInt());
                break;
            // An unsigned value above 2147483647 does not fit a 32-bit int, hence the 64-bit
            // binding.
            case QMetaType::UInt:
            case QMetaType::LongLong:
                res = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
                res = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                res = bytes->isNull() ? sqlite3_bind_null(stmt, at)
                                      : sqlite3_bind_blob(stmt, at, bytes->constData(), int(bytes->size()),
                                                          SQLITE_STATIC);
                break;
            }
            // Kinds not listed, such as dates that have not gone through toBindValue, are left to
            // Qt's binding.
            default:
                return false;
            }
        }
        if (res != SQLITE_OK)
            return false;
    }
    return true;
}

// Resets the statement and lets go of the values bound (the texts held for it are freed).
void finishSqlite(sqlite3_stmt* stmt)
{
    // The reset also ends the statement's hold on its locks when it ran outside a transaction.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// Binds the values and runs the statement once. False, with the statement reset, for a value
// bindSqlite does not bind and for any failure: the caller then runs it through Qt, which
// reports the failure as ever.
bool stepSqlite(sqlite3_stmt* stmt, const QVariant* values, qsizetype count, int* changes)
{
    // Declared out here so that the texts live until finishSqlite has released them.
    BoundTexts texts;
    if (!bindSqlite(stmt, values, count, texts))
        return false;
    const int res = sqlite3_step(stmt);
    // Anything but a row or the end, such as a broken constraint or a locked file, counts as
    // failure and leads to the second run through Qt.
    if (res != SQLITE_DONE && res != SQLITE_ROW) {
        finishSqlite(stmt);
        return false;
    }
    *changes = sqlite3_changes(sqlite3_db_handle(stmt));
    finishSqlite(stmt);
    return true;
}

// Binds the values and runs the statement through, taking the whole number in the first column
// of its first row (0 when it gives no row). False as stepSqlite, when it failed before it
// changed anything; a failure after its first row throws.
bool firstNumberSqlite(sqlite3_stmt* stmt, const QVariant* values, qsizetype count, qint64* number)
{
    BoundTexts texts;
    if (!bindSqlite(stmt, values, count, texts))
        return false;
    int res = sqlite3_step(stmt);
    if (res != SQLITE_DONE && res != SQLITE_ROW) {
        finishSqlite(stmt);
        return false;
    }
    *number = res == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    // The remaining rows are stepped over so that the statement runs to its end and a late failure
    // is noticed.
    while (res == SQLITE_ROW)
        res = sqlite3_step(stmt);
    // Read before the reset, which may change the connection's error state.
    const QString why =
        res == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    finishSqlite(stmt);
    // This throws instead of returning false, because the caller would otherwise run the statement
    // again after it had begun to work. A null text, not merely an empty one, stands for success.
    if (!why.isNull())
        throw Error(QStringLiteral("Chyba při provádění příkazu SQL: ") + why);
    return true;
}

// Whether a statement may change the schema, so that prepared statements may no longer fit.
bool changesSchema(const QString& jetSql)
{
    // The word has to be followed by something other than a letter or digit: "create table t"
    // counts, "CREATED" does not. The size test keeps at() inside the text.
    const QStringView text = QStringView(jetSql).trimmed();
    for (const char* word : {"CREATE", "ALTER", "DROP"}) {
        const QLatin1String w(word);
        if (text.size() > w.size() && text.startsWith(w, Qt::CaseInsensitive) &&
            !text.at(w.size()).isLetterOrNumber())
            return true;
    }
    return false;
}

// Limits the prepared statements held per connection, as texts made up at run time could otherwise
// grow the map without end.
constexpr qsizetype MaxStatements = 256;

} // namespace

std::shared_ptr<Connection::Statement> Connection::keptStatement(const QString& jetSql,
                                                                 TranslatedSql translated)
{
    // Moves out the parameter names alone; the SQL in translated is still needed below.
    auto s = std::make_shared<Statement>(Statement{std::move(translated.parameters), QSqlQuery(database())});
    s->query.setForwardOnly(true);
    if (dialect_ == Dialect::Postgres)
        parseOnServer(translated.sql);
    if (!s->query.prepare(translated.sql))
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), sqlErrorText(s->query.lastError()));
    // The handle stays unset on PostgreSQL, which sends those statements down the Qt path.
    if (dialect_ == Dialect::Sqlite)
        s->handle = sqliteStatement(s->query);
    // A full map is emptied as a whole. Statements in use survive through their shared pointers.
    // This comes after the prepare, so a text that fails is not stored.
    if (statements_.size() >= MaxStatements)
        statements_.clear();
    statements_.insert(jetSql, s);
    return s;
}

// Returns null for a text without parameters and hands its translation over through plain, if
// given, so that the caller need not translate again.
std::shared_ptr<Connection::Statement> Connection::statement(const QString& jetSql, TranslatedSql* plain)
{
    if (!open_)
        fail(QStringLiteral("Spojení s databází není otevřeno."), {});
    // The key is the exact text: a difference in spacing or letter case makes a separate entry.
    std::shared_ptr<Statement> s = statements_.value(jetSql);
    if (s)
        return s;
    TranslatedSql t = translate(jetSql);
    // Texts without parameters mostly hold their values: they are not kept.
    if (t.parameters.isEmpty()) {
        if (plain)
            *plain = std::move(t);
        return nullptr;
    }
    return keptStatement(jetSql, std::move(t));
}

int Connection::execute(const QString& jetSql, const Params& params)
{
    // Dropped before the change runs, so that no kept query stands in the way of it or outlives
    // the old schema.
    if (open_ && changesSchema(jetSql))
        forgetStatements();
    TranslatedSql plain;
    const std::shared_ptr<Statement> s = statement(jetSql, &plain);
    // Statements without parameters are not kept (PostgreSQL prepares no schema statement).
    if (!s)
        return run(plain, params, true).numRowsAffected();
    BindValues values;
    // One value per parameter, in the order of the marks; a name used twice is looked up twice.
    for (const QString& name : std::as_const(s->parameters))
        values.push_back(toBindValue(parameterValue(name, params)));
    return executeStatement(*s, values.constData(), values.size());
}

int Connection::executeBound(const QString& jetSql, const QVariantList& values)
{
    const std::shared_ptr<Statement> s = boundStatement(jetSql, values.size());
    // Values that toBindValue leaves as they are go without a copy.
    if (std::none_of(values.begin(), values.end(), [](const QVariant& v) {
            // A single value of these types sends the whole list through the conversion below.
            const int type = v.typeId();
            return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::Bool;
        }))
        return executeStatement(*s, values.constData(), values.size());
    BindValues bound;
    for (const QVariant& v : values)
        bound.push_back(toBindValue(v));
    return executeStatement(*s, bound.constData(), bound.size());
}

// Fetches the statement for values given by position. A text without parameters is refused too,
// even with an empty list, because statement() returns null for it.
std::shared_ptr<Connection::Statement> Connection::boundStatement(const QString& jetSql, qsizetype count)
{
    if (open_ && changesSchema(jetSql))
        forgetStatements();
    std::shared_ptr<Statement> s = statement(jetSql, nullptr);
    if (!s || s->parameters.size() != count)
        fail(QStringLiteral("Počet hodnot neodpovídá parametrům příkazu:"), jetSql);
    return s;
}

int Connection::executeStatement(Statement& s, const QVariant* values, qsizetype count)
{
    QSqlQuery& q = s.query;
    // The direct path returns false only when the statement has not taken effect, so running it
    // again through Qt does not apply it twice.
    if (s.handle) {
        int changes = 0;
        if (stepSqlite(s.handle, values, count, &changes))
            return changes;
    }
    for (qsizetype i = 0; i < count; ++i)
        q.bindValue(int(i), values[i]);
    const bool ok = q.exec();
    // Qt may have made the statement anew.
    if (s.handle)
        s.handle = sqliteStatement(q);
    if (!ok) {
        const QString why = sqlErrorText(q.lastError());
        q.finish();
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), why);
    }
    // Read before finish(), as an inactive query reports -1. Finishing frees the locks and leaves
    // the query ready for its next use.
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

// For a text with parameters the result is the kept query itself: running the same text again
// restarts it and the rows not yet read are lost. A text without parameters gets a query of its
// own.
std::shared_ptr<QSqlQuery> Connection::selectKept(const QString& jetSql, const Params& params)
{
    TranslatedSql plain;
    const std::shared_ptr<Statement> s = statement(jetSql, &plain);
    if (!s)
        return std::make_shared<QSqlQuery>(run(plain, params, true));
    bind(s->query, s->parameters, params);
    return selectStatement(s);
}

std::shared_ptr<QSqlQuery> Connection::selectBound(const QString& jetSql, const QVariantList& values)
{
    const std::shared_ptr<Statement> s = boundStatement(jetSql, values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        s->query.bindValue(int(i), toBindValue(values[i]));
    return selectStatement(s);
}

// Runs a statement that returns the new key as a row, and gives the first column of the first row:
// a row with 42 gives 42, no row gives 0.
qint64 Connection::insertBound(const QString& jetSql, const QVariantList& values)
{
    const std::shared_ptr<Statement> s = boundStatement(jetSql, values.size());
    BindValues bound;
    for (const QVariant& v : values)
        bound.push_back(toBindValue(v));
    qint64 number = 0;
    // False here means that nothing was changed, so the run through Qt below does the insert for
    // the first time.
    if (s->handle && firstNumberSqlite(s->handle, bound.constData(), bound.size(), &number))
        return number;
    for (qsizetype i = 0; i < bound.size(); ++i)
        s->query.bindValue(int(i), bound[i]);
    const std::shared_ptr<QSqlQuery> q = selectStatement(s);
    number = q->next() ? q->value(0).toLongLong() : 0;
    // The query is shared and kept, so it is released at once instead of holding its locks until
    // the next use.
    q->finish();
    return number;
}

std::shared_ptr<QSqlQuery> Connection::selectStatement(const std::shared_ptr<Statement>& s)
{
    QSqlQuery& q = s->query;
    const bool ok = q.exec();
    if (s->handle)
        s->handle = sqliteStatement(q);
    if (!ok) {
        const QString why = sqlErrorText(q.lastError());
        q.finish();
        fail(QStringLiteral("Chyba při provádění příkazu SQL:"), why);
    }
    // The pointer leads to the query but owns the whole Statement, so a result being read survives
    // forgetStatements().
    return std::shared_ptr<QSqlQuery>(s, &s->query);
}

void Connection::forgetStatements()
{
    statements_.clear();
}

QSqlQuery Connection::select(const QString& jetSql, const Params& params, bool forwardOnly)
{
    return run(jetSql, params, forwardOnly);
}

void Connection::beginTransaction()
{
    if (!open_)
        fail(QStringLiteral("Spojení s databází není otevřeno."), {});
    // Transactions do not nest: a second begin is an error and leaves the running one as it is.
    if (inTransaction_)
        fail(QStringLiteral("Transakce už probíhá."), {});
    QSqlDatabase db = database();
    if (!db.transaction())
        fail(QStringLiteral("Transakci nelze zahájit:"), sqlErrorText(db.lastError()));
    inTransaction_ = true;
}

void Connection::commitTransaction()
{
    if (!inTransaction_)
        fail(QStringLiteral("Žádná transakce neprobíhá."), {});
    QSqlDatabase db = database();
    // Cleared before the attempt, because the transaction is over either way: committed, or rolled
    // back below.
    inTransaction_ = false;
    if (!db.commit()) {
        // Read before the rollback, which may replace the last error. The rollback is needed
        // because SQLite can leave the transaction open after a failed commit, for instance when
        // the file is locked.
        const QString why = sqlErrorText(db.lastError());
        db.rollback();
        fail(QStringLiteral("Transakci nelze potvrdit:"), why);
    }
}

void Connection::rollbackTransaction()
{
    if (!inTransaction_)
        fail(QStringLiteral("Žádná transakce neprobíhá."), {});
    QSqlDatabase db = database();
    // Cleared even if the rollback fails, so that a new transaction can be tried afterwards.
    inTransaction_ = false;
    if (!db.rollback())
        fail(QStringLiteral("Transakci nelze vrátit:"), sqlErrorText(db.lastError()));
}

qint64 Connection::lastInsertedKey()
{
    // SQLite keeps the last row id per connection, so it is read without a query; a negative
    // answer falls through to the SQL way below.
    if (open_ && dialect_ == Dialect::Sqlite)
        if (const qint64 rowid = sqliteLastInsertRowid(database()); rowid >= 0)
            return rowid;
    // Goes through the translation like any other statement, and throws when the connection is not
    // open.
    QSqlQuery q = run(QStringLiteral("SELECT @@IDENTITY"), {}, true);
    if (!q.next())
        fail(QStringLiteral("Klíč vloženého záznamu nelze zjistit."), {});
    return q.value(0).toLongLong();
}

} // namespace vx::ado
