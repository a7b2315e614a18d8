#pragma once
// Firm databases for the information panel's tests, made apart from the panel's own database
// layer: the schema by the vxdbtool program, the rows of tests/data/ivexlor/firma.sql through
// Qt SQL directly.

#include "common/PgTestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace vx::test {

// Runs a program of the build folder; false with its output in *output when it fails.
bool runBuildTool(const QString& name, const QStringList& arguments, QString* output = nullptr);

// Runs the statements of an SQL file (one per line, ending with ";") on an open database.
void applySqlFile(QSqlDatabase db, const QString& path);
// Runs one statement on a SQLite file.
void execSqlite(const QString& file, const QString& statement);

// A copy of the fixture firm (schema made once per program, rows of firma.sql) at the path.
void copyFixtureFirm(const QString& path);

// The fixture firm on the tests' PostgreSQL server, reached through a data link at udlPath.
class PgFixtureFirm {
public:
    explicit PgFixtureFirm(const QString& udlPath);
    const QString& udlPath() const { return udl_; }
    // Runs one statement on the database.
    void exec(const QString& statement);

private:
    std::unique_ptr<PgTestDatabase> db_;
    QString udl_;
};

// Writes a data-link file (UTF-16LE with its byte-order mark) for the init string.
void writeDataLink(const QString& path, const QString& initString);

// The machine setting that names the last firm opened.
void setLastFirm(const QString& path);
void setLastFirmNumber(std::uint32_t number);
void removeLastFirm();

} // namespace vx::test
