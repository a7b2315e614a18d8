/*
 * Gives each test object a database or login role of its own on a shared PostgreSQL server. Both
 * constructors build a name from the process id and a counter and create the object through
 * admin(), which opens a separate connection for each call; the destructors drop it the same way.
 * The init strings only describe the link and open nothing.
 */
#include "common/PgTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace vx::test {

namespace {

// Shared by connection, database and role names, so the numbers in one kind of name are unique but
// may have gaps.
std::atomic<int> counter{0};

// Runs statements on the server's maintenance database as its superuser; the first rows of
// the last one's first column.
QStringList admin(const QString& host, const QStringList& statements)
{
    QStringList rows;
    const QString name = QStringLiteral("vx_test_admin_%1").arg(counter++);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host);
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(QStringLiteral("vexlor"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            for (const QString& statement : statements) {
                QSqlQuery q(db);
                // The first failure ends the run; earlier statements stay in effect, as no
                // transaction is opened.
                if (!q.exec(statement)) {
                    why = q.lastError().text();
                    break;
                }
                rows.clear();
                while (q.isSelect() && q.next())
                    rows << q.value(0).toString();
            }
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or query of a connection left when its name is removed, hence the
    // block around them. The error is thrown only afterwards, so a failure leaves no connection
    // registered.
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        throw std::runtime_error(("PostgreSQL test server (" + host + "): " + why).toStdString());
    return rows;
}

void admin(const QString& host, const QString& statement)
{
    admin(host, QStringList{statement});
}

// The socket folder of the server that the CTest fixture started.
QString serverHost()
{
    const QString host = qEnvironmentVariable("VEXLOR_PG_HOST");
    if (host.isEmpty())
        throw std::runtime_error("VEXLOR_PG_HOST is not set: run the tests through CTest (fixture vx_pg)");
    return host;
}

} // namespace

PgTestDatabase::PgTestDatabase()
    : host_(serverHost()), name_(QStringLiteral("vxt_%1_%2").arg(::getpid()).arg(counter++))
{
    // PostgreSQL accepts an encoding other than the template's only with template0. In process
    // 4711 with the counter at 2 the name is vxt_4711_2; the process id keeps programs running at
    // once apart.
    admin(host_, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
}

PgTestDatabase::~PgTestDatabase()
{
    // An exception must not leave a destructor. FORCE ends sessions still connected, which would
    // otherwise make the drop fail.
    try {
        admin(host_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (...) {
    }
}

QString PgTestDatabase::initString() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=vexlor;Initial "
                          "Catalog=%1;Data Source=%2")
        .arg(name_, host_);
}

PgTestRole::PgTestRole()
    : host_(serverHost()), name_(QStringLiteral("vxr_%1_%2").arg(::getpid()).arg(counter++))
{
    admin(host_, QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB NOSUPERUSER").arg(name_));
}

PgTestRole::~PgTestRole()
{
    try {
        // PostgreSQL refuses to drop a role that still owns databases, so these are looked up and
        // dropped first. Their names are quoted because the test chose them freely.
        const QStringList owned = admin(
            host_, QStringList{QStringLiteral("SELECT datname FROM pg_database d JOIN pg_roles r ON r.oid = "
                                              "d.datdba WHERE r.rolname = '%1'")
                                   .arg(name_)});
        for (const QString& database : owned)
            admin(host_, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(database));
        admin(host_, QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
    } catch (const std::runtime_error&) {
        // The server is stopped with its data after the run: nothing is left behind for long.
    }
}

QString PgTestRole::initString(const QString& database) const
{
    return QStringLiteral(
               "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=%1;Initial Catalog=%2;Data "
               "Source=%3")
        .arg(name_, database, host_);
}

} // namespace vx::test
