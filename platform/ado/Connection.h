#pragma once
// A database connection reached by an OLE DB connection text:
//   provider 1 (Jet 4 text naming a ".mdb")  a SQLite 3 file of that name, never created here;
//                                            read-only when the text's Mode is "Read"
//   provider 2 (a data link naming SQLOLEDB) a PostgreSQL database (Data Source = host[:port] or
//                                            a socket folder, Initial Catalog, User ID, Password)
//   provider 3 (Sybase)                      refused: not available
// Statements are written in the Jet dialect (JetSql.h) and translated for the connection's
// database; values are bound by name, never spliced into the text. Failures throw vx::ado::Error.
//
// Datasets that work on a connection hold it by shared_ptr (shared_from_this()), so a
// connection that is let go by its owner while datasets still use it lives until the last one
// lets go.

#include "platform/ado/ConnectionText.h"
#include "platform/ado/JetSql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

struct sqlite3_stmt;

namespace vx::ado {

enum class CursorLocation { UseServer = 0, UseClient = 1 };

// Values of the :name parameters of a statement; names are compared without letter case.
using Params = QVariantMap;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection();
    ~Connection(); // closes
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& connectionString() const { return connectionString_; }
    // Takes effect at the next open().
    void setConnectionString(const QString& text) { connectionString_ = text; }
    // Whether open() puts the objects that the translated dialect relies on (the Czech collation,
    // the Like operators) into a PostgreSQL database that lacks them; on unless switched off. Off
    // for a connection that only makes new databases on its server (a template's data link): an
    // ordinary role may create nothing in the database such a link names. Takes effect at the
    // next open().
    void setInstallsDialect(bool on) { installsDialect_ = on; }
    CursorLocation cursorLocation() const { return cursorLocation_; }
    void setCursorLocation(CursorLocation location) { cursorLocation_ = location; }

    void open();
    void close();
    bool isOpen() const;

    // The provider number of the connection text (read through its data link); 0 when none.
    int provider() const;
    // The database behind an open connection.
    Dialect dialect() const { return dialect_; }
    // The Qt SQL connection of an open connection (its name is unique to this object).
    QSqlDatabase database() const;

    TranslatedSql translate(const QString& jetSql) const { return translateJetSql(jetSql, dialect_); }

    // Executes a statement; the number of rows it changed (-1 when the driver cannot tell).
    // Statements with parameters are translated and prepared once per text and kept until the
    // connection closes or a statement changes the schema.
    int execute(const QString& jetSql, const Params& params = {});
    // Has the database read the statement as one and check its names, without running it
    // (prepared, then let go); throws vx::ado::Error with the database's word otherwise.
    void parseStatement(const QString& jetSql);
    // Lets the kept statements go (after the schema was changed past this object).
    void forgetStatements();
    // Runs a query; the result is positioned before its first row.
    QSqlQuery select(const QString& jetSql, const Params& params = {}, bool forwardOnly = true);
    // As select, forward only; a text with parameters runs through a statement prepared once
    // and kept as execute keeps its statements. The result is valid until the same text runs again; the
    // caller finishes it (QSqlQuery::finish) when it has read what it needs.
    std::shared_ptr<QSqlQuery> selectKept(const QString& jetSql, const Params& params = {});
    // As execute and selectKept with the values by position: one for each parameter of the text
    // in the order they stand (a name that stands twice takes two values). The statement is
    // kept; a count that does not fit fails.
    int executeBound(const QString& jetSql, const QVariantList& values);
    std::shared_ptr<QSqlQuery> selectBound(const QString& jetSql, const QVariantList& values);
    // As selectBound for a statement that gives back one whole number, such as an INSERT that
    // returns the new row's key: that number of its first row, 0 when it gives none.
    qint64 insertBound(const QString& jetSql, const QVariantList& values);

    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return inTransaction_; }

    // The key of the row inserted last on this connection.
    qint64 lastInsertedKey();

    // Creates a new, empty SQLite firm file (fails when the file exists).
    static void createSqliteDatabase(const QString& path);
    // Why a file cannot be opened as a firm database; empty when it can. A real Jet 4 file is
    // recognised by its header.
    static QString checkDatabaseFile(const QString& path);

private:
    void openSqlite(const QString& path, bool readOnly);
    void openPostgres(const QString& initString);
    void prepareDatabase(Dialect dialect);
    void installDialect();
    QSqlQuery run(const QString& jetSql, const Params& params, bool forwardOnly);
    QSqlQuery run(const TranslatedSql& translated, const Params& params, bool forwardOnly);
    void bind(QSqlQuery& q, const QStringList& parameters, const Params& params) const;
    // Has the server parse the translated text as one statement; fails otherwise.
    void parseOnServer(const QString& sql) const;

    const QVariant& parameterValue(const QString& name, const Params& params) const;

    struct Statement {
        QStringList parameters;
        QSqlQuery query;
        sqlite3_stmt* handle = nullptr; // the SQLite statement behind query, bound directly
    };
    [[noreturn]] void fail(const QString& lead, const QString& detail) const;
    // The kept statement of the text, prepared now when there is none.
    std::shared_ptr<Statement> keptStatement(const QString& jetSql, TranslatedSql translated);
    // The kept statement of a text with parameters; null for a text without any, whose
    // translation is then put in plain (when given).
    std::shared_ptr<Statement> statement(const QString& jetSql, TranslatedSql* plain);
    // The kept statement of the text for count values by position.
    std::shared_ptr<Statement> boundStatement(const QString& jetSql, qsizetype count);
    // Runs a statement with its values bound by position; the rows it changed.
    int executeStatement(Statement& s, const QVariant* values, qsizetype count);
    std::shared_ptr<QSqlQuery> selectStatement(const std::shared_ptr<Statement>& s);

    QString name_;
    QString connectionString_;
    CursorLocation cursorLocation_ = CursorLocation::UseClient;
    Dialect dialect_ = Dialect::Sqlite;
    bool open_ = false;
    bool inTransaction_ = false;
    bool installsDialect_ = true;
    QHash<QString, std::shared_ptr<Statement>> statements_;
};

} // namespace vx::ado
