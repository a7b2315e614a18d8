/*
 * Makes a firm database once per test program, gives each ReportFirm its own copy, and turns
 * layout text into reports that can be run against that copy. A test builds a ReportFirm first,
 * adds rows through it, and only then a LayoutRun, which takes the connection text and may open
 * its data at once. Prepare then yields the job whose pages pageTexts, pageHas and expectGolden
 * help to check. Helpers report trouble as test failures and return, so a caller can go on with an
 * empty path or a null pointer.
 */
#include "ReportFirm.h"

#include "platform/ado/Connection.h"
#include "platform/report/StreamText.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportRunner.h"

#include "common/SqlScript.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace vx::test {

namespace {

// The mode denies nothing to other connections, because execute and count open one of their own
// while a layout's data objects may still hold the same file.
QString jetText(const QString& path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
           QStringLiteral(";Mode=ReadWrite|Share Deny None");
}

void runScript(vx::ado::Connection& c, const QString& relative)
{
    RunSqlScript(relative, [&c](const QString& sql) { c.execute(sql); });
}

QString templateFirm()
{
    // Both statics last until the program ends, so the template file stays there to be copied by
    // later fixtures.
    static QTemporaryDir dir;
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString file = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
    const ProgramRun tool =
        runProgram(buildProgram(QStringLiteral("vxdbtool")), {QStringLiteral("create"), file});
    if (tool.code != 0) {
        ADD_FAILURE() << "vxdbtool create: " << qPrintable(tool.err);
        return {};
    }
    vx::ado::Connection c;
    c.setConnectionString(jetText(file));
    c.open();
    runScript(c, QStringLiteral("planning/firm.sql"));
    runScript(c, QStringLiteral("planning/plans.sql"));
    // Set only after both scripts have run: a failed create leaves it empty, and the next call
    // tries again instead of handing out a half-made file.
    made = file;
    return made;
}

} // namespace

ReportFirm::ReportFirm()
{
    const QString from = templateFirm();
    const QString file = dir_.filePath(QStringLiteral("Firma1_2026.mdb"));
    if (from.isEmpty() || !QFile::copy(from, file)) {
        ADD_FAILURE() << "the fixture firm cannot be copied";
        return;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Assigned last, so path_ stays empty when the template or the copy failed.
    path_ = file;
}

QString ReportFirm::connectionText() const
{
    return jetText(path_);
}

void ReportFirm::execute(const QString& jetSql)
{
    vx::ado::Connection c;
    c.setConnectionString(connectionText());
    c.open();
    c.execute(jetSql);
}

// The table name goes into the SQL as it stands, so a name that needs quoting must arrive quoted.
// An empty table gives 0, and -1 means that no row came back.
int ReportFirm::count(const QString& table)
{
    vx::ado::Connection c;
    c.setConnectionString(connectionText());
    c.open();
    QSqlQuery q = c.select(QStringLiteral("SELECT count(*) FROM ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

void ReportFirm::insertDocuments(int n)
{
    vx::ado::Connection c;
    c.setConnectionString(connectionText());
    c.open();
    c.beginTransaction();
    // Day 1 is midnight of 5 March 2003 and day 2 is 6 March at 10:00, so the rows mix plain dates
    // with dates that carry a time. Numbering restarts at 1 in each call, so a second call on the
    // same firm repeats the cislo values.
    const QDateTime first(QDate(2003, 3, 5), QTime(0, 0));
    for (int i = 1; i <= n; ++i) {
        QDateTime day = first.addDays(i - 1);
        if (i % 2 == 0)
            day = day.addSecs(10 * 3600);
        c.execute(QStringLiteral("INSERT INTO fa (cislo, datum, firma, kccelkem, hmotnost) "
                                 "VALUES (:cislo, :datum, :firma, :castka, :hmotnost)"),
                  {{QStringLiteral("cislo"), QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'))},
                   {QStringLiteral("datum"), day},
                   {QStringLiteral("firma"), QStringLiteral("Firma %1").arg(i)},
                   {QStringLiteral("castka"), i * 1000.25 + 500.25},
                   {QStringLiteral("hmotnost"), i * 0.5}});
    }
    c.commitTransaction();
}

std::unique_ptr<vx::report::LayoutForm> layoutFromText(const QString& relative)
{
    QString error;
    auto root = vx::report::streamFromText(readFileBytes(testDataPath(relative)), &error);
    if (!root) {
        ADD_FAILURE() << qPrintable(relative) << ": " << qPrintable(error);
        return nullptr;
    }
    return vx::report::LayoutForm::FromRecord(std::move(*root));
}

// When the text does not read, data and report stay null along with form. A failed OpenAll is only
// recorded, and report is still set to the first TQuickRep, or to null if the layout has none.
LayoutRun::LayoutRun(const QString& name, const ReportFirm& firm, bool open)
{
    form = layoutFromText(QStringLiteral("report/%1.txt").arg(name));
    if (!form)
        return;
    data = std::make_unique<vx::report::ReportData>(*form, name + QStringLiteral(".kpr"));
    data->SetConnectionText(firm.connectionText());
    if (open) {
        EXPECT_TRUE(data->OpenAll());
    }
    const auto reports = form->ComponentsOfType<vx::report::TQuickRep>();
    report = reports.empty() ? nullptr : reports.front();
}

// Defined here because the header only declares ReportData, and unique_ptr needs the complete type
// to delete it. The data goes before the form it was built on, as members are destroyed in reverse
// order.
LayoutRun::~LayoutRun() = default;

// Dereferences report, so it must not be null here. The data objects stay owned by this LayoutRun.
std::unique_ptr<vx::report::ReportJob> LayoutRun::Prepare()
{
    return vx::report::ReportRunner(*report, data.get()).Prepare();
}

std::vector<QString> pageTexts(const vx::report::ReportPage& page)
{
    std::vector<QString> texts;
    for (const vx::report::PageItem& item : page.Items)
        if (item.Kind == vx::report::PageItemKind::Text)
            texts.push_back(item.Text);
    return texts;
}

bool pageHas(const vx::report::ReportPage& page, const QString& text)
{
    // The whole text of an item must match, case included; a part of it does not count.
    const auto texts = pageTexts(page);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void expectGolden(const QString& actual, const QString& name)
{
    const QString expected = QString::fromUtf8(readFileBytes(testDataPath(QStringLiteral("report/") + name)));
    if (actual == expected)
        return;
    QFile out(QDir::current().filePath(name));
    if (out.open(QIODevice::WriteOnly))
        out.write(actual.toUtf8());
    ADD_FAILURE() << qPrintable(name) << " differs; this run's text is in " << qPrintable(out.fileName());
}

} // namespace vx::test
