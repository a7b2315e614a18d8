/*
 * Creates firm databases with the program's schema, fills them inside transactions and attaches a
 * TMainManager to them through the connection named "Con". OpenProgram and FirmFixture publish
 * their manager in the global MainManager, which FirmRowCount reads to find that connection. A
 * firm file has to be made before "Con" is opened on it; the filling helpers use connections of
 * their own. The remaining helpers write the inputs of exchange runs: a source database, an
 * accounting agenda made by a Python tool, and the table pairs of a definition.
 */
#include "benchfirm.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDriver>

#include <sqlite3.h>

namespace vx::bench {

namespace {

// SQLite hands back the context pointer given at registration, here the counter. Statement events
// are the one kind registered, so the event type needs no check.
int traceStatement(unsigned, void* counter, void*, void*)
{
    ++*static_cast<long*>(counter);
    return 0;
}

} // namespace

ProgramFirmFixture::ProgramFirmFixture() : answers(std::make_unique<vx::win::ScriptedAnswerer>())
{
    qputenv("VEXLOR_REGISTRY_DIR", dir.filePath(QStringLiteral("registry")).toUtf8());
    qputenv("VEXLOR_PROGRAM_DIR", dir.filePath(QStringLiteral("program")).toUtf8());
}

// Members are destroyed in reverse order of declaration: the manager goes before the answerer of
// its message boxes, and the temporary folder is removed last.
ProgramFirmFixture::~ProgramFirmFixture() = default;

void ProgramFirmFixture::CreateFirm()
{
    firm = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    CreateFirmFile(firm);
}

std::unique_ptr<TMainManager> OpenProgram(const QString& firm)
{
    auto manager = std::make_unique<TMainManager>();
    // The global is a bare pointer and the caller owns the manager, so the returned object must
    // live for as long as MainManager is used.
    MainManager = manager.get();
    InstallInOutManager(*manager);
    OpenFirmConnection(*manager, firm);
    // Relies on InstallInOutManager above having given the manager its controller.
    manager->GetInOutManager()->FirmDatabasePath = firm;
    return manager;
}

void CreateFirmFile(const QString& path)
{
    TADOConnection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(path));
    TDBStructure(0).CreateDatabase(&c, path);
}

void OpenFirmConnection(TMainManager& manager, const QString& path)
{
    manager.DataVexlor->CreateConnection(QStringLiteral("Con"));
    manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                              TInOutManager::BuildConnectionString(path));
    // Connected is set last, since opening needs the connection string.
    manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                              QStringLiteral("1"));
}

int FirmRowCount(const QString& sql, const vx::ado::Params& params)
{
    // Without a manager or a connection the result is -1, which keeps that case apart from a
    // statement that gives 0 rows.
    TADOConnection* con = MainManager
                              ? MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                              : nullptr;
    if (!con)
        return -1;
    vx::ado::Recordset rows;
    // shared_from_this requires the connection to be held by a shared_ptr already.
    rows.setConnection(con->shared_from_this());
    rows.setCommandText(sql);
    rows.setParameters(params);
    rows.open();
    int n = 0;
    // Stepping through the rows makes a timed call include reading the whole result, unlike a
    // count(*) statement.
    for (; !rows.eof(); rows.next())
        ++n;
    return n;
}

void CountFirmStatements(TMainManager& manager, long* counter)
{
    TADOConnection* con = manager.DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"));
    if (!con)
        return;
    const QVariant handle = con->database().driver()->handle();
    // The variant holds a sqlite3*, so constData points to that pointer and is read through one
    // more level. The type name check keeps the cast away from other drivers' handles. SQLite
    // keeps one trace callback per connection, so a second call moves the counting to the new
    // counter, which must outlive the tracing.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite3_trace_v2(*static_cast<sqlite3* const*>(handle.constData()), SQLITE_TRACE_STMT, traceStatement,
                         counter);
}

void FillFirmFile(const QString& path, const std::function<void(QSqlQuery&)>& fill)
{
    // The name is fixed, so calls must not be nested: adding a connection under a name in use
    // replaces the earlier one.
    const QString name = QStringLiteral("fill");
    {
        // The inner block destroys the database handle and its queries before removeDatabase,
        // which would otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // One transaction around the whole fill spares SQLite a commit to disk for each inserted
        // row.
        q.exec(QStringLiteral("BEGIN"));
        fill(q);
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void FillDatabase(const QString& path, const std::function<void(vx::ado::Connection&)>& statements)
{
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(path));
    c.open();
    c.beginTransaction();
    statements(c);
    // Reached only when statements returns normally; an exception leaves before the commit.
    c.commitTransaction();
}

void MakeDocumentSource(const QString& path, int documents, int itemsPerDocument)
{
    vx::ado::Connection::createSqliteDatabase(path);
    FillDatabase(path, [&](vx::ado::Connection& c) {
        c.execute(QStringLiteral(
            "create table doklady (cislo integer, firma text (50), obec text (50), psc text (6))"));
        c.execute(QStringLiteral("create table polozky (doklad integer, nazev text (100), pocet double)"));
        for (int n = 1; n <= documents; ++n) {
            c.executeBound(QStringLiteral("insert into doklady values (:n, :f, 'Brno', '60200')"),
                           {n, QStringLiteral("Firma %1").arg(n)});
            // Items are numbered from 0 and their amounts from 1: three items get the amounts 1, 2
            // and 3, the same in each document.
            for (int i = 0; i < itemsPerDocument; ++i)
                c.executeBound(QStringLiteral("insert into polozky values (:n, :t, :p)"),
                               {n, QStringLiteral("Zboží %1").arg(i), 1 + i});
        }
    });
}

bool MakeAgenda(const QString& folder, const QJsonArray& tables, QString* error)
{
    const QJsonObject layout{{"agenda", "Agenda"}, {"year", "ROK.2003"}, {"tables", tables}};
    QDir().mkpath(folder);
    const QString layoutPath = folder + QStringLiteral("/layout.json");
    QFile f(layoutPath);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(layout).toJson(QJsonDocument::Compact)) < 0) {
        *error = QStringLiteral("the agenda description cannot be written");
        return false;
    }
    // Closing writes out the buffered text before the tool opens the layout file.
    f.close();
    // execute gives a negative number when the process cannot start or crashes, so comparing with
    // 0 catches these along with the tool's own error codes.
    if (QProcess::execute(QStringLiteral("python3"),
                          {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/accfixture/accfixture.py"),
                           QStringLiteral("make"), layoutPath, folder}) != 0) {
        *error = QStringLiteral("accfixture.py make failed");
        return false;
    }
    return true;
}

QJsonObject AgendaInvoice(int number)
{
    // Number 42 gives Doklad "20300042"; the width of five pads with zeros but does not cut longer
    // numbers.
    return QJsonObject{{"Cislo", number},
                       {"Doklad", QStringLiteral("203%1").arg(number, 5, 10, QLatin1Char('0'))},
                       {"O_Nazev", QStringLiteral("Odběratel %1").arg(number)},
                       {"O_Mesto", "Brno"},
                       {"Vystaveno", "5.3.2003"}};
}

int LastKey(vx::ado::Connection& c, const char* table)
{
    QSqlQuery q = c.select(QStringLiteral("select max(klic) from ") + QLatin1String(table));
    // max over an empty table still gives one row, holding NULL, which toInt turns into 0.
    return q.next() ? q.value(0).toInt() : 0;
}

int AddTablePair(vx::ado::Connection& c, int definition, int parent, const char* from, const char* to,
                 const char* link, std::initializer_list<std::pair<const char*, const char*>> fields)
{
    c.executeBound(
        QStringLiteral("insert into imextab (idie, idklic, odtabulka, dotabulka, propojeni) values "
                       "(:k, :p, :f, :t, :l)"),
        {definition, parent, QString::fromLatin1(from), QString::fromLatin1(to), QString::fromLatin1(link)});
    // The new key is read back as the table's largest, so it must be read before anything else
    // inserts into imextab. The field pairs then refer to it through idtab.
    const int pair = LastKey(c, "imextab");
    for (const auto& [a, b] : fields)
        c.executeBound(QStringLiteral("insert into imexpole (idtab, odpole, dopole) values (:t, :a, :b)"),
                       {pair, QString::fromLatin1(a), QString::fromLatin1(b)});
    return pair;
}

PlainConnection::PlainConnection(const QString& path)
    : db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain")))
{
    db.setDatabaseName(path);
    db.open();
}

PlainConnection::~PlainConnection()
{
    db.close();
    // Drops this object's handle so that removeDatabase finds none in use; copies taken through
    // the conversion operator must be gone by then too.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

FirmFixture::FirmFixture()
{
    // The members are already built here, so the answerer was in place before the manager was
    // constructed.
    MainManager = &manager;
    path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    CreateFirmFile(path);
}

FirmFixture::~FirmFixture()
{
    // Runs before the members are destroyed, so the global never points to a manager that is being
    // torn down.
    MainManager = nullptr;
}

} // namespace vx::bench
