#include "common/PgTestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace vx::test {

namespace {

std::atomic<int> counter{0};

// Runs one statement on the server's maintenance database.
void admin(const QString& host, const QString& statement)
{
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
            QSqlQuery q(db);
            if (!q.exec(statement))
                why = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!why.isEmpty())
        throw std::runtime_error(("PostgreSQL test server (" + host + "): " + why).toStdString());
}

} // namespace

PgTestDatabase::PgTestDatabase()
    : host_(qEnvironmentVariable("VEXLOR_PG_HOST")),
      name_(QStringLiteral("vxt_%1_%2").arg(::getpid()).arg(counter++))
{
    if (host_.isEmpty())
        throw std::runtime_error("VEXLOR_PG_HOST is not set: run the tests through CTest (fixture vx_pg)");
    admin(host_, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
}

PgTestDatabase::~PgTestDatabase()
{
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

} // namespace vx::test
