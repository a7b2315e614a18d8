#include "planningsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace vx::test {

namespace {

// Runs a script of tests/data: statements in the program's dialect, each ending with ";" at the
// end of a line; lines starting with "--" are comments.
bool RunScript(vx::ado::Connection& c, const QString& Relative)
{
    QFile script(testDataPath(Relative));
    if (!script.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << Relative.toStdString() << " cannot be read";
        return false;
    }
    QString statement;
    for (const QString& line : QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1String("--")))
            continue;
        statement += text + QLatin1Char(' ');
        if (text.endsWith(QLatin1Char(';'))) {
            statement.chop(2);
            c.execute(statement);
            statement.clear();
        }
    }
    return true;
}

// The firm is made once per test program; each test works on a copy of its own.
QString TemplateFirm()
{
    static QTemporaryDir dir;
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString file = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath(QStringLiteral("vxdbtool")),
               {QStringLiteral("create"), file});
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
    return q.next() ? q.value(0).toInt() : -1;
}

namespace {
TProgramAgendaFactory Agendas;
}

PlanningProgram::PlanningProgram(const QString& FirmPath, bool WithMainForm)
{
    Manager = std::make_unique<TMainManager>();
    MainManager = Manager.get();
    InstallInOutManager(*Manager);
    InOut = Manager->GetInOutManager();
    if (!FirmPath.isEmpty()) {
        Manager->CreateConnection(QStringLiteral("Con"));
        Manager->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                       TInOutManager::BuildConnectionString(FirmPath));
        EXPECT_EQ(Manager->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                 QStringLiteral("1")),
                  1);
    }
    if (WithMainForm) {
        Form = new TMainForm(*InOut);
        Form->AgendaFactory = &Agendas;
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
    MainManager = nullptr;
}

TMDIChild* PlanningProgram::OpenWindow()
{
    return qobject_cast<TMDIChild*>(InOut->OpenDistributionWindow(QStringLiteral("Rozvoz")));
}

} // namespace vx::test
