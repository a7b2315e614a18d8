/*
 * Builds firm databases for the tests and sets the registry value that names the firm to open. The
 * vxdbtool program makes the schema, then an SQL file adds the rows over a short-lived Qt
 * connection; a failure on the way is thrown as std::runtime_error. A SQLite firm is a copy of a
 * template made on first use, while a server firm is a PgTestDatabase whose data link must be
 * written before vxdbtool can upgrade through it.
 */
#include "ivexlorfixture.h"

#include "common/TestSupport.h"
#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace vx::test {

namespace {

const QString SettingsKey = QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting");
// Gives withDatabase a new connection name per call, since addDatabase replaces an existing
// connection of the same name.
std::atomic<int> connectionCounter{0};

QString binDir()
{
    return qEnvironmentVariable("VEXLOR_BIN_DIR");
}

// An own Qt SQL connection for the time of one call.
template <typename F> void withDatabase(const QString& driver, F&& setup)
{
    const QString name = QStringLiteral("ivexlor_fixture_%1").arg(connectionCounter++);
    {
        // The inner block ends the life of db before removeDatabase runs; Qt warns about a
        // connection that is still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        setup(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void openOrThrow(QSqlDatabase& db)
{
    if (!db.open())
        throw std::runtime_error(
            ("cannot open the fixture database: " + db.lastError().text()).toStdString());
}

} // namespace

bool runBuildTool(const QString& name, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(binDir()).filePath(name), arguments);
    // A program that cannot be started ends up here too, because waitForFinished then returns
    // false.
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return ok;
}

// The handle is taken by value, but copies of a QSqlDatabase share one connection, so the
// statements run on the caller's.
void applySqlFile(QSqlDatabase db, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    // Cuts only where a semicolon ends a line, so a semicolon inside a text value stays in its
    // statement.
    for (const QString& statement :
         text.split(QRegularExpression(QStringLiteral(";\\n")), Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw std::runtime_error(
                ("fixture statement failed: " + statement + ": " + q.lastError().text()).toStdString());
    }
}

void execSqlite(const QString& file, const QString& statement)
{
    withDatabase(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
        db.setDatabaseName(file);
        openOrThrow(db);
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw std::runtime_error(("statement failed: " + q.lastError().text()).toStdString());
    });
}

void copyFixtureFirm(const QString& path)
{
    // Declared before templatePath, whose initializer puts the template into this folder. When
    // that initializer throws, nothing is kept and the next call tries again.
    static QTemporaryDir dir;
    static const QString templatePath = [] {
        const QString file = dir.filePath(QStringLiteral("template.mdb"));
        QString output;
        if (!runBuildTool(QStringLiteral("vxdbtool"), {QStringLiteral("create"), file}, &output))
            throw std::runtime_error(("vxdbtool create: " + output).toStdString());
        withDatabase(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
            db.setDatabaseName(file);
            openOrThrow(db);
            applySqlFile(db, testDataPath(QStringLiteral("ivexlor/firma.sql")));
        });
        return file;
    }();
    // QFile::copy does not overwrite, so an earlier copy has to go first; a file that is not there
    // is no error.
    QFile::remove(path);
    if (!QFile::copy(templatePath, path))
        throw std::runtime_error(("cannot copy the fixture firm to " + path).toStdString());
    // The copy takes over the template's permissions; setting them outright lets the owner write
    // to it in either case.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

void writeDataLink(const QString& path, const QString& initString)
{
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") + initString +
        "\r\n";
    QByteArray bytes("\xFF\xFE", 2);
    // Low byte first: "A" (U+0041) becomes 41 00 and "ř" (U+0159) becomes 59 01.
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// The order matters: the server database exists first, the link then names it, the upgrade makes
// the tables through the link, and the SQL file fills them.
PgFixtureFirm::PgFixtureFirm(const QString& udlPath) : db_(std::make_unique<PgTestDatabase>()), udl_(udlPath)
{
    writeDataLink(udl_, db_->initString());
    QString output;
    if (!runBuildTool(QStringLiteral("vxdbtool"), {QStringLiteral("upgrade"), udl_}, &output))
        throw std::runtime_error(("vxdbtool upgrade: " + output).toStdString());
    withDatabase(QStringLiteral("QPSQL"), [&](QSqlDatabase& db) {
        db.setHostName(db_->host());
        db.setDatabaseName(db_->name());
        db.setUserName(QStringLiteral("vexlor"));
        openOrThrow(db);
        applySqlFile(db, testDataPath(QStringLiteral("ivexlor/firma.sql")));
    });
}

void PgFixtureFirm::exec(const QString& statement)
{
    withDatabase(QStringLiteral("QPSQL"), [&](QSqlDatabase& db) {
        db.setHostName(db_->host());
        db.setDatabaseName(db_->name());
        db.setUserName(QStringLiteral("vexlor"));
        openOrThrow(db);
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw std::runtime_error(("statement failed: " + q.lastError().text()).toStdString());
    });
}

void setLastFirm(const QString& path)
{
    // A failed ASSERT leaves this function but not the test that called it, which goes on with the
    // failure recorded.
    ASSERT_TRUE(registry::writeString(registry::Root::LocalMachine, SettingsKey,
                                      QStringLiteral("LastFullFileNameOpen"), path));
}

void setLastFirmNumber(std::uint32_t number)
{
    // Same value name as in setLastFirm but stored as a number, for the case of a setting of the
    // wrong type.
    ASSERT_TRUE(registry::writeDWord(registry::Root::LocalMachine, SettingsKey,
                                     QStringLiteral("LastFullFileNameOpen"), number));
}

void removeLastFirm()
{
    registry::deleteValue(registry::Root::LocalMachine, SettingsKey, QStringLiteral("LastFullFileNameOpen"));
}

} // namespace vx::test
