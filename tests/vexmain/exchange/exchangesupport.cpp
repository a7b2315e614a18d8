/*
 * Backs the exchange tests with database files on disk and a running manager. The firm database is
 * built once, and each ExchangeFirm copies it into its own temporary folder, so one test does not
 * see the rows of another. The script, query and insert helpers open their own connection per call
 * and turn a thrown error into a recorded test failure plus a plain result. ExchangeProgram builds
 * the manager around such a file, so the firm has to exist before the program and outlive it.
 */
#include "exchangesupport.h"

#include "common/TestSupport.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace vx::test {

namespace {

// A missing file is created first, so a script can start from nothing. Errors are not caught here:
// they reach the try block of the caller, which adds the path, query or table to the message.
std::unique_ptr<vx::ado::Connection> open(const QString& path)
{
    if (!QFileInfo::exists(path))
        vx::ado::Connection::createSqliteDatabase(path);
    auto c = std::make_unique<vx::ado::Connection>();
    c->setConnectionString(TInOutManager::BuildConnectionString(path));
    c->open();
    return c;
}

// The firm is made once per test program; each test works on a copy of its own.
QString TemplateFirm()
{
    // Both statics live until the test program ends, so the template stays on disk for later
    // copies. The path is stored only after success; after a failure it stays empty and the next
    // call tries again.
    static QTemporaryDir dir;
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString file = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    TADOConnection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(file));
    if (TDBStructure(0).CreateDatabase(&c, file) != 1) {
        ADD_FAILURE() << "the firm database cannot be made";
        return {};
    }
    made = file;
    return made;
}

} // namespace

bool RunSqliteScript(const QString& path, const QString& script)
{
    try {
        auto c = open(path);
        // Statements run in script order, and the first one that throws ends the script.
        for (const QString& statement : sqlStatements(script))
            c->execute(statement);
        return true;
    } catch (const std::exception& e) {
        ADD_FAILURE() << path.toStdString() << ": " << e.what();
        return false;
    }
}

QStringList QueryRows(const QString& path, const QString& sql)
{
    QStringList out;
    try {
        auto c = open(path);
        QSqlQuery q = c->select(sql);
        while (q.next()) {
            QStringList values;
            // NULL is spelled out so that it can be told from an empty text: the values NULL and
            // '' give "NULL|".
            for (int i = 0; i < q.record().count(); ++i)
                values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << values.join(QLatin1Char('|'));
        }
    } catch (const std::exception& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.what();
    }
    // After an error this holds the rows read before it, next to the recorded failure.
    return out;
}

ExchangeFirm::ExchangeFirm()
{
    const QString from = TemplateFirm();
    Path = Dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    if (from.isEmpty() || !QFile::copy(from, Path))
        ADD_FAILURE() << "the fixture firm cannot be copied";
}

int ExchangeFirm::insert(const QString& table, const QVariantMap& columns)
{
    try {
        auto c = open(Path);
        QStringList names, marks;
        vx::ado::Params params;
        // Names, marks and parameters grow in one loop and so stay in step. For cislo "7" and
        // firma "Alfa" in fa the statement is insert into fa ([cislo],[firma]) values (:p0,:p1),
        // with p0 = "7" and p1 = "Alfa". The number is the parameter count before the insertion,
        // hence it starts at 0.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << QLatin1Char('[') + it.key() + QLatin1Char(']');
            marks << QStringLiteral(":p%1").arg(params.size());
            params.insert(QStringLiteral("p%1").arg(params.size()), it.value());
        }
        c->execute(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   params);
        return int(c->lastInsertedKey());
    } catch (const std::exception& e) {
        ADD_FAILURE() << table.toStdString() << ": " << e.what();
        return 0;
    }
}

int ExchangeFirm::addDefinition(const QVariantMap& columns)
{
    return insert(QStringLiteral("imex"), columns);
}

int ExchangeFirm::addPair(int definition, int parent, const QString& from, const QString& to,
                          const QString& link)
{
    return insert(QStringLiteral("imextab"), {{QStringLiteral("idie"), definition},
                                              {QStringLiteral("idklic"), parent},
                                              {QStringLiteral("odtabulka"), from},
                                              {QStringLiteral("dotabulka"), to},
                                              {QStringLiteral("propojeni"), link}});
}

int ExchangeFirm::addField(int pair, const QString& from, const QString& to, const QString& operation)
{
    return insert(QStringLiteral("imexpole"), {{QStringLiteral("idtab"), pair},
                                               {QStringLiteral("odpole"), from},
                                               {QStringLiteral("dopole"), to},
                                               {QStringLiteral("operace"), operation}});
}

ExchangeProgram::ExchangeProgram(const QString& firmPath)
{
    Manager = std::make_unique<TMainManager>();
    MainManager = Manager.get();
    InstallInOutManager(*Manager);
    InOut = Manager->GetInOutManager();
    const QString con = QStringLiteral("Con");
    // The order matters: the connection must exist before it takes properties, and it needs its
    // connection string before it is told to connect.
    Manager->DataVexlor->CreateConnection(con);
    Manager->DataVexlor->SetConnectionProperty(con, QStringLiteral("ConnectionString"),
                                               TInOutManager::BuildConnectionString(firmPath));
    if (Manager->DataVexlor->SetConnectionProperty(con, QStringLiteral("Connected"), QStringLiteral("1")) !=
        1)
        ADD_FAILURE() << "the firm cannot be opened";
    InOut->FirmDatabasePath = firmPath;
    InOut->FirmFileName = QFileInfo(firmPath).fileName();
}

// The global still points at the manager while that is being destroyed and is cleared last, so no
// stale pointer is left for the next test.
ExchangeProgram::~ExchangeProgram()
{
    Manager.reset();
    MainManager = nullptr;
}

QStringList ExchangeProgram::takeBoxes()
{
    QStringList texts;
    for (const auto& call : Answers.calls())
        texts << call.text;
    // Without the clearing, the next call would return these boxes again.
    Answers.clear();
    return texts;
}

bool ExchangeProgram::hasConnection(const QString& handle) const
{
    return Manager->DataVexlor->ConnectionExists(handle) != 0;
}

bool ExchangeProgram::hasDataSet(const QString& handle) const
{
    return Manager->DataVexlor->DataSetExists(handle) != 0;
}

} // namespace vx::test
