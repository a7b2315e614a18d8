#pragma once
// A fresh database on the tests' private PostgreSQL server (socket folder in VEXLOR_PG_HOST,
// started by the CTest fixture vx_pg). Made by the constructor, dropped by the destructor.
// There is no skipping: without the server, the constructor throws and the test fails.

#include <QString>

namespace vx::test {

class PgTestDatabase {
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;

    const QString& name() const { return name_; }
    const QString& host() const { return host_; }
    // The data link's init string: Provider=SQLOLEDB.1;Data Source=<socket folder>;...
    QString initString() const;

private:
    QString host_;
    QString name_;
};

// A login role of the test server that may make databases but is no superuser (what a firm's
// planner is given); made by the constructor, dropped with the databases it owns by the destructor.
class PgTestRole {
public:
    PgTestRole();
    ~PgTestRole();
    PgTestRole(const PgTestRole&) = delete;
    PgTestRole& operator=(const PgTestRole&) = delete;

    const QString& name() const { return name_; }
    // A data link's init string of the role to the database (the README's template: "postgres").
    QString initString(const QString& database = QStringLiteral("postgres")) const;

private:
    QString host_;
    QString name_;
};

} // namespace vx::test
