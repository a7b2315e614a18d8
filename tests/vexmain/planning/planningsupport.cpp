/*
 * Builds what the planning tests run on: a firm file, a fixed model of requests and routes, and
 * the program's manager with its main window. The firm is made once by an external tool and a
 * script, then copied for each PlanningFirm, whose path PlanningProgram opens as "Con".
 * PutFixtureModel fills a distribution straight in memory, apart from that database, and gives
 * back the ids by which RowOf and SelectRows find list rows. PlanningProgram sets and clears the
 * global MainManager, so two of them must not live at once.
 */
#include "planningsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/SqlScript.h"
#include "platform/ado/Connection.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vx::test {

double Clock(int Hours, int Minutes, int Seconds)
{
    // 8:00 gives 28800 / 86400, a third of a day. Parts over their usual range simply carry: 0
    // hours and 85 minutes give the same value as 1:25.
    return (Hours * 3600.0 + Minutes * 60.0 + Seconds) / 86400.0;
}

bool ExecuteOnFile(const QString& Path, const QString& Sql)
{
    bool done = false;
    {
        // The inner block ends the life of db before removeDatabase is called, because Qt does not
        // expect a connection to be removed while a QSqlDatabase object still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(Path);
        done = db.open() && QSqlQuery(db).exec(Sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return done;
}

void SetDocumentCheck(const char* Value)
{
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 1)
        .WriteString(QStringLiteral("SmazatNeexistujiciPozdavky"), QString::fromLatin1(Value));
}

namespace {

// Runs a script of tests/data in the program's dialect.
bool RunScript(vx::ado::Connection& c, const QString& Relative)
{
    return RunSqlScript(Relative, [&c](const QString& sql) { c.execute(sql); });
}

// The firm is made once per test program; each test works on a copy of its own.
QString TemplateFirm()
{
    // Both are static: the folder must last until the test program ends, as every later firm is
    // copied from it. The path is stored only after the script has run, so a failed attempt is not
    // taken for a finished firm.
    static QTemporaryDir dir;
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString file = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(QStringLiteral("vxdbtool")),
               {QStringLiteral("create"), file});
    // A tool that cannot start ends up here too, since waitForFinished then gives false.
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
        ADD_FAILURE() << "vxdbtool create: " << tool.readAllStandardError().toStdString();
        return {};
    }
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(file));
    c.open();
    if (!RunScript(c, QStringLiteral("planning/firm.sql")))
        return {};
    made = file;
    return made;
}

} // namespace

PlanningFirm::PlanningFirm()
{
    const QString from = TemplateFirm();
    const QString file = Dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    // On a failure Path stays empty and the constructor still returns, so a fixture has to check
    // path() before it opens a program on it.
    if (from.isEmpty() || !QFile::copy(from, file)) {
        ADD_FAILURE() << "the fixture firm cannot be copied";
        return;
    }
    Path = file;
}

void PlanningFirm::execute(const QString& Sql)
{
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(Path));
    c.open();
    c.execute(Sql);
}

void PlanningFirm::executeScript(const QString& Relative)
{
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(Path));
    c.open();
    RunScript(c, Relative);
}

int PlanningFirm::count(const QString& Sql)
{
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(Path));
    c.open();
    QSqlQuery q = c.select(Sql);
    // Reads the first column of the first row; -1 means that the statement gave no row, which
    // tells it from a count of 0.
    return q.next() ? q.value(0).toInt() : -1;
}

namespace {

TRouteStop* NewStop(TDistribution& d, const char* firm, const char* x, const char* y, int grams, int kind)
{
    TRouteStop* stop = d.CreateStop();
    stop->firma = QString::fromUtf8(firm);
    // The id in the street makes each address different: stop 7 gets "Hlavní 7". The stop is in no
    // list yet; the caller appends it.
    stop->ulice = QStringLiteral("Hlavní %1").arg(stop->id);
    stop->name = QStringLiteral("Brno");
    stop->psc = QStringLiteral("602 00");
    stop->idx = QString::fromLatin1(x);
    stop->idy = QString::fromLatin1(y);
    stop->g = grams;
    stop->objem = 30;
    stop->roz = kind;
    return stop;
}

TRoute* NewRoute(TDistribution& d, const char* name, const char* car, int capacity)
{
    TRoute* route = d.CreateRoute();
    route->name = QString::fromUtf8(name);
    route->car = QString::fromUtf8(car);
    route->carg = capacity;
    route->mistood = QStringLiteral("Brno  (Brno-město) (602 00)");
    route->mistodo = route->mistood;
    d.Routes.Append(route, QString::number(route->id));
    return route;
}

void Assign(TRoute* route, TRouteStop* stop)
{
    // The route's sums grow with each stop, so two stops of 15 000 000 g bring it to 30 000 000 g.
    // Values changed on the stop afterwards do not reach the sums.
    route->stops->Append(stop, QString::number(stop->id));
    route->g += stop->g;
    route->objem += float(stop->objem);
    route->zdrzeni += stop->zdrzeni;
}

void AddLine(TDistribution& d, TRouteStop* stop, const char* name, float quantity, float kilograms)
{
    TPolozkaDokladu* line = d.CreateLine();
    line->text1 = QString::fromUtf8(name);
    line->mn = quantity;
    line->g = kilograms;
    line->mj = QStringLiteral("kg");
    stop->lines->Append(line, QString::number(line->id));
}

// Main windows keep a pointer to this factory, so it lives as long as the test program and not in
// a PlanningProgram.
TProgramAgendaFactory Agendas;

} // namespace

QStringList Texts(const QTreeWidgetItem* Row)
{
    QStringList texts;
    for (int c = 0; c < Row->columnCount(); ++c)
        texts << Row->text(c);
    return texts;
}

QTreeWidgetItem* RowOf(QTreeWidget* List, int Id)
{
    for (int i = 0; i < List->topLevelItemCount(); ++i)
        if (TMDIChild::RowId(List->topLevelItem(i)) == Id)
            return List->topLevelItem(i);
    return nullptr;
}

void SelectRows(QTreeWidget* List, const QList<int>& Ids)
{
    // An id without a row is passed over, so the selection can end up smaller than the list of
    // ids, or empty.
    List->clearSelection();
    for (int id : Ids)
        if (QTreeWidgetItem* row = RowOf(List, id))
            row->setSelected(true);
}

FixtureModel PutFixtureModel(TDistribution& d)
{
    FixtureModel model{};
    TRouteStop* r1 = NewStop(d, "Pekárna U Mlýna", "0", "5", 12500, 0);
    r1->timeod = Clock(8, 0);
    r1->timedo = Clock(10, 0);
    // Days counted from 30.12.1899, so 46086 is 5.3.2026.
    r1->datrozvozu = 46086.0;
    TRouteStop* r2 = NewStop(d, "Květinářství Lilie", "", "5", 12000, 1);
    TRouteStop* r3 = NewStop(d, "Řeznictví Kos", "0", "0", 1, 0);
    int i = 0;
    for (TRouteStop* r : {r1, r2, r3}) {
        d.Requests.Append(r, QString::number(r->id));
        model.Requests[i++] = r->id;
    }

    TRoute* a = NewRoute(d, "Trasa 1", "2C3 4567 Iveco", 40000000);
    for (int k = 0; k < 2; ++k)
        Assign(a, NewStop(d, "Sklad", "1000", "2000", 15000000, 0));
    TRoute* b = NewRoute(d, "Trasa 2", "1B2 3456 Avia", 3500000);
    b->driver = QStringLiteral("JN");
    b->timeodjezdu = Clock(7, 0);
    b->time1 = Clock(2, 30);
    b->m = 84250;
    b->itinerar = QStringLiteral("Brno\r\n");
    // Offsets count from the route's departure: with the start at 7:00, the second stop at 0:42:30
    // stands for 7:42:30.
    const double offsets[5] = {Clock(0, 20), Clock(0, 42, 30), Clock(1, 5), Clock(1, 30), Clock(2, 0)};
    const double waits[5] = {Clock(0, 5), Clock(0, 10), 0, 0, 0};
    const char* firms[5] = {"Pekárna Novák", "Cukrárna Alena", "Lékárna U Anděla", "Papírnictví", "Trafika"};
    for (int k = 0; k < 5; ++k) {
        // Two stops differ from the others so that lists meet both cases: the third has an empty
        // x, and the fifth is of kind 1, like the collection among the requests.
        TRouteStop* stop = NewStop(d, firms[k], k == 2 ? "" : "1500", "2500", 350000, k == 4 ? 1 : 0);
        stop->time2 = offsets[k];
        stop->timevlozka = waits[k];
        Assign(b, stop);
        model.StopsB[k] = stop->id;
        if (k < 2)
            AddLine(d, stop, "Chléb", 4, 10);
        if (k == 2)
            AddLine(d, stop, "Rohlíky", 50, 2.5f);
    }
    TRoute* c = NewRoute(d, "Trasa 3", "", 0);
    model.RouteA = a->id;
    model.RouteB = b->id;
    model.RouteC = c->id;
    return model;
}

PlanningProgram::PlanningProgram(const QString& FirmPath, bool WithMainForm)
{
    Manager = std::make_unique<TMainManager>();
    // The global is set before the controller is installed, so that code run from here on finds
    // the manager.
    MainManager = Manager.get();
    InstallInOutManager(*Manager);
    InOut = Manager->GetInOutManager();
    if (!FirmPath.isEmpty()) {
        Manager->DataVexlor->CreateConnection(QStringLiteral("Con"));
        Manager->DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                                   TInOutManager::BuildConnectionString(FirmPath));
        EXPECT_EQ(Manager->DataVexlor->SetConnectionProperty(
                      QStringLiteral("Con"), QStringLiteral("Connected"), QStringLiteral("1")),
                  1);
    }
    if (WithMainForm) {
        Form = new TMainForm(*InOut);
        Form->AgendaFactory = &Agendas;
        // With both timers stopped, their handlers cannot fire while a test processes events.
        Form->Timer1->stop();
        Form->Timer2->stop();
        Form->resize(1100, 760);
        Form->show();
    }
}

PlanningProgram::~PlanningProgram()
{
    // The controller frees the main window and its children.
    Manager.reset();
    // Cleared after the reset, so that the global stays valid during the teardown and does not
    // dangle afterwards.
    MainManager = nullptr;
}

TMDIChild* PlanningProgram::OpenWindow()
{
    return qobject_cast<TMDIChild*>(InOut->OpenDistributionWindow(QStringLiteral("Rozvoz")));
}

bool PlanningProgram::Trigger(const char* Name)
{
    QAction* item = Form ? Form->Item(QString::fromLatin1(Name)) : nullptr;
    if (!item)
        return false;
    // QAction::trigger does nothing on a disabled action. The item stays enabled after the call.
    item->setEnabled(true);
    item->trigger();
    return true;
}

} // namespace vx::test
