// The compiled reports of the print dialog in its composite report "Tisk - Vexlor", over the
// planning firm with the printing rows and a route without a vehicle: the query texts of every
// key, the refused inputs, each key printed to a PDF file read back by pdftotext, catalogue key
// 41 with the shipped layout, and printing from the standard preview.

#include "ReportFirm.h"
#include "printtestsupport.h"

#include "vexmain/planning/planningsupport.h"
#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/printing/compiledqueries.h"
#include "vexmain/printing/compiledreports.h"
#include "vexmain/shell/TInOutManager.h"

#include "common/TestSupport.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportJob.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::printing;
using namespace vx::report;

namespace {

// The calling window's texts: by default the distribution window on distribution 7, route 70.
struct Caller {
    QString Agenda = QStringLiteral("Rozvoz");
    // A bare condition on the distribution: some query texts put "rozvoz." before it, giving
    // "rozvoz.klic=7", while others take only the key, as in "fapol.idrozvoz=7".
    QString Restriction = QStringLiteral("klic=7");
    QString Route = QStringLiteral("70");
};

// What one generation of the composite gave.
struct Generated {
    // Pages come from the hook's own Prepare, Text from the print that follows it. Both stay empty
    // when the composite is never shown, so a refused print leaves the whole record empty.
    std::vector<std::vector<QString>> Pages;
    QStringList Queries; // the form's class: its command text, or "closed"
    QStringList Titles;  // the report titles of the layout's reports
    QString Text;        // pdftotext -layout of the PDF printed from the composite
};

// SetUp builds the firm's database and a program folder whose Tisk subfolder holds the shipped
// catalogue. A test adds rows or files, then Run takes a new dialog through Prepare, selection and
// PrintReport, with the static preview hook swapped for one that records into Generated. The
// fixture is made anew for each test, not for each Run, so rows a test inserts are still there in
// its later runs.
class CompiledReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // database, the program and the catalogue being in place.
        ASSERT_FALSE(firm.path().isEmpty());
        firm.executeScript(QStringLiteral("planning/plans.sql"));
        firm.executeScript(QStringLiteral("printing/print.sql"));
        firm.executeScript(QStringLiteral("printing/compiled.sql"));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), false);
        program->InOut->FirmDatabasePath = firm.path();
        // QFile::copy neither creates a folder nor overwrites a file, so the Tisk folder has to
        // exist before the catalogue is copied.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("Tisk"))));
        ASSERT_TRUE(QFile::copy(Shipped() + QStringLiteral("Tisk.xml"), Tisk() + QStringLiteral("Tisk.xml")));
        saved = TPrintNewDlg::CompositePreviewWindow;
    }
    void TearDown() override
    {
        // The hook is static and outlives the test. After a Run it still holds a lambda referring
        // to that call's locals, which are gone, so the saved window has to be put back before
        // another test prints.
        TPrintNewDlg::CompositePreviewWindow = saved;
        program.reset();
    }

    static QString Shipped()
    {
        // The trailing slash lets callers append a bare file name. The variable has to name the
        // source tree: when unset it gives an empty string and the path becomes "/data/Tisk/".
        return qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Tisk/");
    }
    QString Tisk() const { return folder.filePath(QStringLiteral("Tisk/")); }

    static QString Pdftotext(const QString& pdf)
    {
        // The "-" sends the text to standard output, and -layout keeps words where they stand on
        // the page, so columns remain side by side. A failing exit code is only reported; the
        // output is still returned.
        const auto r = vx::test::runProgram(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        return QString::fromUtf8(r.out);
    }

    // The composite printed to a PDF file with its own printer, read back.
    QString PrintToPdf(CompositeReport& composite, const QString& name)
    {
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        // The format and file name must be set before PrintTo, so that the pages go to the file.
        // The result is checked with EXPECT, since ASSERT works only in functions returning void.
        QPrinter& printer = composite.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        EXPECT_TRUE(composite.PrintTo(printer));
        // Kept beside the screenshots for a look.
        const QString artifacts = qEnvironmentVariable("VEXLOR_SCREENSHOT_DIR");
        if (!artifacts.isEmpty() && QDir().mkpath(artifacts)) {
            // QFile::copy fails when the target exists, so the copy of an earlier run goes first.
            // Run's names carry only the key, so of several runs with key 9900 only the last
            // remains, as compiled-tisk-9900.pdf.
            QFile::remove(
                QDir(artifacts).filePath(QStringLiteral("compiled-") + name + QStringLiteral(".pdf")));
            QFile::copy(
                pdf, QDir(artifacts).filePath(QStringLiteral("compiled-") + name + QStringLiteral(".pdf")));
        }
        // When the print left no file the text is empty, and pdftotext is not started on a missing
        // path.
        return QFile::exists(pdf) ? Pdftotext(pdf) : QString();
    }

    // The dialog prepared for the caller, the key selected; the composite's preview replaced by
    // a generation, whose forms are recorded, and a print to a PDF file; setup comes last. False
    // when the composite was not shown.
    bool Run(int key, Generated& out, const Caller& caller = {},
             const std::function<void(TPrintNewDlg&)>& setup = {})
    {
        TPrintNewDlg dialog;
        EXPECT_TRUE(dialog.Prepare(caller.Agenda, caller.Restriction, caller.Route, QStringLiteral("-1"),
                                   QStringLiteral("-1")));
        QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(0);
        // A key missing from the tree leaves the selection as Prepare made it, and an empty tree
        // gives a null top that skips the loop; the check of SelectedKey below reports both.
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->data(0, Qt::UserRole).toInt() == key)
                dialog.TreeView1->setCurrentItem(top->child(i));
        EXPECT_EQ(dialog.SelectedKey(), std::optional<int>(key));
        // Fixed dates keep the document list repeatable: its expected query runs from #3/5/2003#
        // up to, but not including, #3/8/2003#, the day after the second date.
        dialog.DateTimePicker1->setDate(QDate(2003, 3, 5));
        dialog.DateTimePicker2->setDate(QDate(2003, 3, 7));
        bool shown = false;
        // PrintReport calls this in place of the preview window, while the dialog and its compiled
        // forms are alive. The lambda uses Run's locals by reference, so it must not be called
        // after Run returns. When input is refused it is not called at all and shown stays false.
        TPrintNewDlg::CompositePreviewWindow = [&](QWidget* owner, CompositeReport& composite) {
            shown = true;
            EXPECT_EQ(owner, &dialog);
            EXPECT_EQ(composite.Title(), QStringLiteral("Tisk - Vexlor"));
            const auto job = composite.Prepare();
            for (const ReportPage& page : job->Pages())
                out.Pages.push_back(vx::test::pageTexts(page));
            // Recorded inside the hook, because CompiledForms is empty again once PrintReport has
            // returned. The class name stands before each text, so a comparison covers the order
            // of the forms as well as their queries.
            for (const auto& form : dialog.CompiledForms)
                out.Queries << QString::fromLatin1(form->Form().ClassName()) + QStringLiteral(": ") +
                                   (form->Query().IsOpen() ? form->Query().CommandText()
                                                           : QStringLiteral("closed"));
            out.Text = PrintToPdf(composite, QStringLiteral("tisk-%1").arg(key));
            // Only the last compiled form's report is left out. Key 41 has a single compiled form,
            // so what remains there is the layout's report; for a key with two forms the first
            // form's report would not be filtered. Without any form nothing is recorded, as back()
            // needs an element.
            for (const CompositeReport::Entry& e : composite.Reports())
                if (!dialog.CompiledForms.empty() && e.Report != dialog.CompiledForms.back()->QuickRep1)
                    out.Titles << e.Report->ReportTitle();
        };
        // Runs after Prepare, the dates and the hook are in place, so a test can override any of
        // them, even wrap the hook that was just installed.
        if (setup)
            setup(dialog);
        const bool result = dialog.PrintReport(true);
        // The forms are gone once the preview has ended.
        EXPECT_TRUE(dialog.CompiledForms.empty());
        // Both are needed: PrintReport has to succeed and the composite has to have reached the
        // preview.
        return result && shown;
    }

    // The message boxes raised so far, in order. They add up over several runs of one test until
    // answers.clear() is called, so a test comparing the boxes of single cases has to clear them
    // in between.
    QStringList Boxes() const
    {
        QStringList out;
        for (const vx::win::MessageBoxCall& call : answers.calls())
            out << call.text;
        return out;
    }

    // Members are destroyed in reverse order, so the program, which is built on the firm's path,
    // goes before the firm and the folders. TearDown resets it earlier still.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::function<void(QWidget*, CompositeReport&)> saved;
};

// Compares whole texts, not parts of them: "Strana1" matches neither "Strana 1" nor "Strana10".
// The tests that search Generated::Text look for substrings instead.
bool Has(const std::vector<QString>& page, const QString& text)
{
    return std::find(page.begin(), page.end(), text) != page.end();
}

// The query texts of every key, as the reports' design gives them piece by piece.
TEST_F(CompiledReportsTest, QueryTextsOfEveryKey)
{
    // The caller's restriction and route stand as separate pieces, "klic=7" and "70", to show
    // where they enter the text. The left join keeps a stop without goods lines as one row with
    // empty goods columns, and rozstop.poradi puts the stops in driving order.
    const QString r1 = QStringLiteral(
        "select rozvoz.klic AS rozvozklic, rozvoz.nazev AS jmenorozvozu, roztrasy.klic AS roztrasyklic, "
        "roztrasy.name AS naz_trasy, "
        "roztrasy.car AS car, roztrasy.mistood AS mistood, roztrasy.mistodo AS mistodo, roztrasy.driver AS "
        "driver, "
        "roztrasy.m AS metru, "
        "roztrasy.time1 AS casnatrase, roztrasy.timeodjezdu AS casodjezdu, roztrasy.g AS gramy, "
        "roztrasy.carg AS "
        "carg, roztrasy.objem AS "
        "objem, roztrasy.zdrzeni AS zdrzeni, rozstop.klic AS rozstopklic, rozstop.cislo AS facislo, "
        "rozstop.idrozvoz,rozstop.idadf, "
        "rozstop.firma, rozstop.name AS mesto, rozstop.ulice, rozstop.idtrasa, fapol.idrozvoz AS "
        "fapolidrozvoz, "
        "fapol.idstop AS fapolidstop, "
        "fapol.text1 AS zbozi, fapol.mn AS mnozstvi, fapol.g AS hmotnostzbozi FROM rozvoz, roztrasy, "
        "rozstop LEFT JOIN "
        "fapol ON (fapol.idstop = rozstop.klic) WHERE (rozvoz."
        "klic=7"
        ") "
        "AND (roztrasy.idrozvoz = rozvoz.klic) AND (roztrasy.klic = "
        "70"
        ") AND (roztrasy.klic = rozstop.idtrasa) ORDER BY "
        "roztrasy.klic, rozstop.poradi");
    // One row per kind of goods on the route. Every selected column outside a SUM has to be
    // repeated in GROUP BY, so a column added to one list belongs in the other too.
    const QString r2 = QStringLiteral(
        "select  rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.name, roztrasy.car, "
        "roztrasy.mistood, roztrasy.mistodo,roztrasy.driver,roztrasy.m,  roztrasy.time1, "
        "roztrasy.timeodjezdu, roztrasy.g, roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, "
        "fapol.idtrasa,fapol.text1, SUM(fapol.mn) AS mnozstvi, SUM(fapol.g) AS grams FROM "
        "rozvoz, roztrasy LEFT JOIN fapol ON (fapol.idtrasa = roztrasy.klic) WHERE (rozvoz."
        "klic=7"
        ") AND (roztrasy.idrozvoz = rozvoz.klic) "
        "AND (roztrasy.klic = "
        "70"
        ") "
        "GROUP BY rozvoz.klic, rozvoz.nazev,roztrasy.klic, roztrasy.name, roztrasy.car, roztrasy.mistood, "
        "roztrasy.mistodo, roztrasy.driver, roztrasy.m, roztrasy.time1, roztrasy.timeodjezdu,roztrasy.g, "
        "roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, fapol.idtrasa, fapol.text1 ORDER BY roztrasy.klic, "
        "fapol.text1");
    // The vehicle is joined by equality, so a route whose idcar matches no row of cars drops out
    // of this list.
    const QString a =
        QStringLiteral("select rozvoz.klic, rozvoz.nazev, rozvoz.datvyt, roztrasy.idrozvoz, "
                       "roztrasy.name, roztrasy.car, roztrasy.idcar, roztrasy.driver, roztrasy.g, "
                       "cars.klic, cars.nosnost FROM rozvoz, roztrasy, cars WHERE "
                       "(rozvoz."
                       "klic=7"
                       ") AND (rozvoz.klic = roztrasy.idrozvoz) AND (roztrasy.idcar = cars.klic) "
                       "ORDER BY rozvoz.nazev");
    // Reads the goods lines alone, without routes or vehicles, so goods on a route that the query
    // above drops still count in these totals.
    const QString b =
        QStringLiteral("select fapol.idrozvoz, fapol.text1, SUM(fapol.mn) AS mnozstvi, SUM(fapol.g) "
                       "AS grams "
                       "FROM fapol WHERE (fapol.idrozvoz="
                       "7"
                       ") GROUP BY fapol.idrozvoz, fapol.text1 ORDER BY fapol.text1, SUM(fapol.g)");
    // The goods lines joined left, so that a request without them is listed too.
    auto requests = [](const QString& condition) {
        // The conditions passed in name only rozstop columns. A WHERE condition on fapol would
        // discard the rows where the left join found no goods line, and with them the requests
        // this join is meant to keep.
        return QStringLiteral(
                   "select rozstop.klic, rozstop.idtrasa, rozstop.firma, rozstop.name, rozstop.ulice, "
                   "rozstop.cislo, rozstop.g AS hmotnost, "
                   "fapol.idstop, fapol.text1, fapol.g FROM  rozstop LEFT JOIN fapol ON (rozstop.klic = "
                   "fapol.idstop) WHERE ") +
               condition +
               QStringLiteral(" GROUP BY  rozstop.klic, rozstop.idtrasa, rozstop.firma, rozstop.name, "
                              "rozstop.ulice, rozstop.cislo, rozstop.g, fapol.idstop, fapol.text1, fapol.g "
                              "ORDER BY rozstop.cislo, rozstop.klic, fapol.text1");
    };
    auto goods = [](const QString& condition) {
        // Texts are compared to the character. The conditions for keys 9903 and 9904 end in a
        // blank, which gives two blanks before GROUP BY; the one for 9902 does not.
        return QStringLiteral("select fapol.text1, SUM(fapol.g) AS grams, SUM(fapol.mn) AS mnozstvi FROM "
                              "fapol WHERE ") +
               condition + QStringLiteral(" GROUP BY fapol.text1 ORDER BY fapol.text1");
    };
    // Both forms serve keys 9902 to 9904. Those keys differ only in the condition: no test of
    // idtrasa, idtrasa = 0 for requests without a route, and idtrasa <> 0 for those on one.
    const QString pos = QStringLiteral("TSeznamPozRpt: "), posB = QStringLiteral("TSeznamPozBRpt: ");
    const struct {
        int Key;
        QString Route;
        QString Series;
        QStringList Queries;
    } cases[] = {
        {9900, QStringLiteral("70"), {}, {"TRozvZbozi1Rpt: " + r1, "TRozvZbozi2Rpt: " + r2}},
        {9901, QStringLiteral("70"), {}, {"TRozpisNakladkyA: " + a, "TRozpisNakladkyBRpt: " + b}},
        {9902,
         QStringLiteral("70"),
         {},
         {pos + requests("(rozstop.idrozvoz=7)"), posB + goods("(fapol.idrozvoz=7)")}},
        {9903,
         QStringLiteral("70"),
         {},
         {pos + requests("(rozstop.idrozvoz=7) AND (rozstop.idtrasa = 0)"),
          posB + goods("(fapol.idrozvoz=7) AND (fapol.idtrasa = 0) ")}},
        {9904,
         QStringLiteral("70"),
         {},
         {pos + requests("(rozstop.idrozvoz=7) AND (rozstop.idtrasa <> 0)"),
          posB + goods("(fapol.idrozvoz=7) AND (fapol.idtrasa <> 0) ")}},
        // The whole to-date; the series only when one of that name exists.
        {9905,
         {},
         QStringLiteral("Dodací listy"),
         {"TSezFaRpt: select * from fa where (datum >=#3/5/2003#) AND (datum < #3/8/2003#) AND (idcisrad = "
          "2) "
          "ORDER BY klic"}},
        {9905,
         {},
         QStringLiteral("Žádná řada"),
         {"TSezFaRpt: select * from fa where (datum >=#3/5/2003#) AND (datum < #3/8/2003#) ORDER BY klic"}},
    };
    for (const auto& c : cases) {
        Generated g;
        Caller caller;
        caller.Route = c.Route;
        // The document list is called from another agenda, with a restriction that is not of the
        // "klic=" form and an empty route. Neither is refused for this key, and 900 does not
        // appear in its query: the dates and the series alone limit it.
        if (c.Key == DocumentListKey) {
            caller.Agenda = QStringLiteral("Objednávky");
            caller.Restriction = QStringLiteral("900");
        }
        // The series is set for every case; for those of the other keys it is an empty text that
        // their queries do not show. "Žádná řada" matches no series, so its expected text lacks
        // the idcisrad condition.
        EXPECT_TRUE(Run(c.Key, g, caller, [&](TPrintNewDlg& d) { d.ComboBox4->setCurrentText(c.Series); }))
            << c.Key;
        EXPECT_EQ(g.Queries, c.Queries) << c.Key;
        // The boxes are not cleared between cases, so a message raised by one case is reported
        // again for those after it.
        EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join(u'\n'));
    }
}

TEST_F(CompiledReportsTest, InputsOutsideTheirFormsPrintNothing)
{
    // The route and the restriction are put into the query text inside parentheses, so anything
    // but the expected form would alter the condition itself. The route has to be a whole number,
    // the restriction "klic=" with a key. The message quotes the refused text, also when it is
    // empty.
    const struct {
        int Key;
        const char* Restriction;
        const char* Route;
        const char* Message;
    } cases[] = {
        {9900, "klic=7", "70) OR (1=1",
         "Klíč trasy \"70) OR (1=1\" není celé číslo. Sestavu nelze vytisknout."},
        {9900, "klic=7", "", "Klíč trasy \"\" není celé číslo. Sestavu nelze vytisknout."},
        {9901, "klic=7 OR 1=1", "0",
         "Omezení tisku \"klic=7 OR 1=1\" není klíč rozvozu. Sestavu nelze vytisknout."},
        {9902, "(putovky.idcar=1)", "0",
         "Omezení tisku \"(putovky.idcar=1)\" není klíč rozvozu. Sestavu nelze vytisknout."},
        {9904, "", "0", "Omezení tisku \"\" není klíč rozvozu. Sestavu nelze vytisknout."},
    };
    for (const auto& c : cases) {
        // The comparison below expects exactly one box, so the message of the case before has to
        // go first.
        answers.clear();
        Caller caller;
        caller.Restriction = QString::fromUtf8(c.Restriction);
        caller.Route = QString::fromUtf8(c.Route);
        Generated g;
        EXPECT_FALSE(Run(c.Key, g, caller)) << c.Key << c.Restriction << c.Route;
        EXPECT_EQ(Boxes(), QStringList{QString::fromUtf8(c.Message)});
        EXPECT_TRUE(g.Pages.empty());
    }
    // Without a restriction the route's plan prints its fixed bands only.
    answers.clear();
    // Only the restriction is cleared; the route stays 70. The same empty restriction that is
    // refused for key 9904 is accepted for 9900, whose two queries then stay closed.
    Caller none;
    none.Restriction.clear();
    Generated g;
    EXPECT_TRUE(Run(9900, g, none));
    EXPECT_EQ(g.Queries, QStringList({"TRozvZbozi1Rpt: closed", "TRozvZbozi2Rpt: closed"}));
    // The fixed bands of both reports fit on one page, while the same key with rows takes two.
    ASSERT_EQ(g.Pages.size(), 1u);
    EXPECT_TRUE(Has(g.Pages[0], QStringLiteral("Celkem:")));
    EXPECT_TRUE(Boxes().isEmpty());
}

// Each key printed to PDF against its text as pdftotext lays it out.
TEST_F(CompiledReportsTest, EveryKeyPrintsToPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    // The golden file has a name of its own because keys 9900 and 9905 are printed twice, with and
    // without a route or a series. Keys 9901 to 9904 pass route 0, as their query texts hold no
    // route key.
    const struct {
        const char* Golden;
        int Key;
        const char* Route;
        const char* Series;
    } cases[] = {
        {"9900-trasa", 9900, "70", ""}, {"9900-bez-trasy", 9900, "0", ""},
        {"9901", 9901, "0", ""},        {"9902", 9902, "0", ""},
        {"9903", 9903, "0", ""},        {"9904", 9904, "0", ""},
        {"9905", 9905, "", ""},         {"9905-rada", 9905, "", "Faktury vydané"},
    };
    for (const auto& c : cases) {
        Caller caller;
        caller.Route = QString::fromUtf8(c.Route);
        if (c.Key == DocumentListKey) {
            caller.Agenda = QStringLiteral("Objednávky");
            caller.Restriction = QStringLiteral("900");
        }
        Generated g;
        // A failed run ends the whole test, since its text would be of no use for the golden
        // comparison; the streamed name tells which case it was.
        ASSERT_TRUE(Run(c.Key, g, caller, [&](TPrintNewDlg& d) {
            d.ComboBox4->setCurrentText(QString::fromUtf8(c.Series));
        })) << c.Golden;
        vx::test::expectGoldenText(g.Text,
                                   QStringLiteral("printing/compiled/%1.txt").arg(QLatin1String(c.Golden)));
        // Checked apart from the golden text, so that a golden file recorded with this mark in it
        // cannot let it through.
        EXPECT_FALSE(g.Text.contains(QStringLiteral("#chyba"))) << c.Golden;
    }
}

TEST_F(CompiledReportsTest, PagesAndNumbersRunOnAcrossTheReports)
{
    // The plan of route 70: its stops on page 1, the goods totals on a new page.
    Generated plan;
    ASSERT_TRUE(Run(9900, plan));
    ASSERT_EQ(plan.Pages.size(), 2u);
    EXPECT_TRUE(Has(plan.Pages[0], QStringLiteral("OBJ-900")));
    EXPECT_TRUE(Has(plan.Pages[0], QStringLiteral("Strana1")));
    EXPECT_TRUE(Has(plan.Pages[1], QStringLiteral("podpis řidiče")));
    EXPECT_TRUE(Has(plan.Pages[1], QStringLiteral("Strana2")));

    // The routes with a vehicle, then the goods of the whole distribution from a new page: route
    // 73 has none, its bread counts in the totals.
    Generated loading;
    ASSERT_TRUE(Run(9901, loading));
    ASSERT_EQ(loading.Pages.size(), 2u);
    EXPECT_TRUE(Has(loading.Pages[0], QStringLiteral("Trasa Sever")));
    EXPECT_TRUE(Has(loading.Pages[0], QStringLiteral("Trasa Jih")));
    EXPECT_FALSE(Has(loading.Pages[0], QStringLiteral("Trasa Západ")));
    EXPECT_TRUE(Has(loading.Pages[1], QStringLiteral("Zboží")));
    EXPECT_TRUE(Has(loading.Pages[1], QStringLiteral("Chléb")));
    EXPECT_TRUE(Has(loading.Pages[1], QStringLiteral("8")));
    EXPECT_TRUE(Has(loading.Pages[1], QStringLiteral("Strana2")));
    // Routes over more than a page: the route list numbers its own page with a blank, the totals
    // run on to page 3.
    for (int i = 0; i < 70; ++i)
        firm.execute(QStringLiteral("INSERT INTO roztrasy (klic, idrozvoz, name, car, idcar, driver, g) "
                                    "VALUES (%1, 7, 'Trasa %1', 'Tatra', 12, 'PS', 1000)")
                         .arg(1000 + i));
    Generated routes;
    ASSERT_TRUE(Run(9901, routes));
    // The added routes push the list onto a second page, and the totals, which start on a page of
    // their own, move to the third.
    ASSERT_EQ(routes.Pages.size(), 3u);
    EXPECT_TRUE(Has(routes.Pages[0], QStringLiteral("Strana 1")));
    EXPECT_FALSE(Has(routes.Pages[0], QStringLiteral("Strana1")));
    EXPECT_TRUE(Has(routes.Pages[2], QStringLiteral("Chléb")));
    EXPECT_TRUE(Has(routes.Pages[2], QStringLiteral("Strana3")));

    // Many requests: the totals start below the last request, on its page, numbered on.
    for (int i = 0; i < 60; ++i)
        firm.execute(
            QStringLiteral("INSERT INTO rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, ulice) "
                           "VALUES (%1, 7, 0, 'OBJ-%1', 'Firma %1', 'Brno', 'Ulice %1')")
                .arg(2000 + i));
    for (int i = 0; i < 60; ++i)
        firm.execute(QStringLiteral("INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, text1, mn, g) "
                                    "VALUES (%1, 7, 0, %2, 'Mouka', 1, 1000)")
                         .arg(3000 + i)
                         .arg(2000 + i));
    Generated list;
    ASSERT_TRUE(Run(9902, list));
    ASSERT_GE(list.Pages.size(), 3u);
    // Request numbers sort as text, so OBJ-2059 comes before OBJ-900 and the firm's own requests
    // follow the added ones. The last page must still hold OBJ-2059 along with the totals.
    const std::vector<QString>& last = list.Pages.back();
    EXPECT_TRUE(Has(last, QStringLiteral("OBJ-2059")));
    EXPECT_TRUE(Has(last, QStringLiteral("Celkem:")));
    // Page numbers start at 1 and indexes at 0: with three pages, index 1 has to show "Strana2".
    EXPECT_TRUE(
        Has(list.Pages[list.Pages.size() - 2], QStringLiteral("Strana%1").arg(list.Pages.size() - 1)));
    EXPECT_TRUE(Has(last, QStringLiteral("Mouka")));
}

// Orders typed by hand carry a weight but no goods lines: the driver's sheet still shows the
// route's vehicle, driver, length and times, its stops in order and the signature line.
TEST_F(CompiledReportsTest, DriversSheetOfARouteWithoutGoodsLines)
{
    // Only the goods lines go; the stops in rozstop remain, and the left join of the first query
    // still returns them.
    firm.execute(QStringLiteral("DELETE FROM fapol WHERE idtrasa = 70"));
    // The length is in metres: 12345 prints as 12,3 km. Times count from 12/30/1899 as day zero,
    // so 2:15 on 12/31/1899 is one day and 2:15, printed as 26:15, while 7:30 on day zero stays
    // 7:30.
    firm.execute(QStringLiteral("UPDATE roztrasy SET m = 12345, timeodjezdu = #12/30/1899 7:30:00#, "
                                "time1 = #12/31/1899 2:15:00# WHERE klic = 70"));
    Generated g;
    ASSERT_TRUE(Run(9900, g));
    ASSERT_EQ(g.Pages.size(), 2u);
    for (const char* text : {"Trasa Sever", "JN", "1B2 3456 Avia", "Délka:", "12,3", "km", "Odjezd:", "7:30",
                             "Na trase:", "26:15", "OBJ-900", "Pekárna U Mlýna", "OBJ-901",
                             "Květinářství Lilie", "Hmotnost:", "25", "Strana1"})
        EXPECT_TRUE(Has(g.Pages[0], QString::fromUtf8(text))) << text;
    // indexOf gives -1 for a text it does not find, which would pass as smaller; the loop above
    // has already found both numbers on the first page.
    EXPECT_LT(g.Text.indexOf(QStringLiteral("OBJ-900")), g.Text.indexOf(QStringLiteral("OBJ-901")));
    EXPECT_TRUE(Has(g.Pages[1], QStringLiteral("Celkem:")));
    EXPECT_TRUE(Has(g.Pages[1], QStringLiteral("podpis řidiče")));
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join(u'\n'));
}

// Requests entered with a weight only, beside those with goods lines: every list names each
// request of its kind once, the one without lines with its own weight.
TEST_F(CompiledReportsTest, RequestListsNameRequestsWithoutGoodsLines)
{
    // The two requests differ in idtrasa, 0 and 70, so each belongs to one of the lists 9903 and
    // 9904 and both to 9902. Their weights are in grams: 7500 prints as 7,5 and 1250 as 1,25.
    firm.execute(
        QStringLiteral("INSERT INTO rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, ulice, g) VALUES "
                       "(720, 7, 0, 'OBJ-920', 'Železářství Řezník', 'Kroměříž', 'Velké náměstí 1', 7500)"));
    firm.execute(QStringLiteral("INSERT INTO rozstop (klic, idrozvoz, idtrasa, cislo, firma, name, ulice, g) "
                                "VALUES (721, 7, 70, 'OBJ-921', 'Pila Hrubý', 'Zlín', 'Lesní 4', 1250)"));
    const struct {
        int Key;
        QStringList Present, Absent;
    } cases[] = {
        {9902, {"OBJ-900", "OBJ-903", "OBJ-920", "7,5", "OBJ-921", "1,25"}, {}},
        {9903, {"OBJ-903", "OBJ-920", "Železářství Řezník", "7,5"}, {"OBJ-900", "OBJ-921"}},
        {9904, {"OBJ-900", "OBJ-902", "OBJ-921", "Pila Hrubý", "1,25"}, {"OBJ-903", "OBJ-920"}},
    };
    for (const auto& c : cases) {
        Generated g;
        ASSERT_TRUE(Run(c.Key, g)) << c.Key;
        // The query returns a row for each goods line, so a count of one shows that the request is
        // not repeated with its lines. It also shows that the weight of a request without lines
        // appears nowhere else, not even in the totals.
        for (const QString& text : c.Present)
            EXPECT_EQ(g.Text.count(text), 1) << c.Key << ": " << qPrintable(text) << "\n"
                                             << qPrintable(g.Text);
        for (const QString& text : c.Absent)
            EXPECT_FALSE(g.Text.contains(text)) << c.Key << ": " << qPrintable(text);
        EXPECT_FALSE(g.Text.contains(QStringLiteral("#chyba"))) << c.Key;
    }
}

// A plan keeps its goods lines in single precision: 6.4 stands as 6.400000095367432. Sums and
// weights print rounded, without the binary tail.
TEST_F(CompiledReportsTest, SinglePrecisionLinesPrintRounded)
{
    // Only lines on a route are changed. Two of them add up to 12,8 pieces and 12360.66 g, which
    // key 41 prints as 12,361, rounded to three places.
    firm.execute(QStringLiteral("UPDATE fapol SET mn = 6.400000095367432, g = 6180.330078125 WHERE text1 = "
                                "'Mražené pečivo' AND idtrasa <> 0"));
    // Key 41 is a catalogue entry whose layout is read from a file, unlike the compiled keys, so
    // the layout has to lie beside the catalogue.
    ASSERT_TRUE(QFile::copy(Shipped() + QStringLiteral("souhrn-zbozi.kpr"),
                            Tisk() + QStringLiteral("souhrn-zbozi.kpr")));
    const struct {
        int Key;
        QStringList Present;
    } cases[] = {
        {9900, {"6,4", "25"}},               // the route's lines and load
        {9901, {"21,2", "20,541", "3 500"}}, // totals of the distribution, capacity in kg
        {9902, {"6,18", "21,2", "20,541"}},
        {41, {"12,8", "12,361", "20,541"}}, // route Sever's sum, then the totals
    };
    for (const auto& c : cases) {
        Generated g;
        ASSERT_TRUE(Run(c.Key, g)) << c.Key;
        for (const QString& text : c.Present)
            EXPECT_TRUE(g.Text.contains(text)) << c.Key << ": " << qPrintable(text) << "\n"
                                               << qPrintable(g.Text);
        // Either run of digits betrays an unrounded value: 6.400000095367432 contains "00000", and
        // a sum falling just short of a round number would contain "99999".
        EXPECT_FALSE(g.Text.contains(QStringLiteral("00000"))) << c.Key << "\n" << qPrintable(g.Text);
        EXPECT_FALSE(g.Text.contains(QStringLiteral("99999"))) << c.Key << "\n" << qPrintable(g.Text);
    }
}

TEST_F(CompiledReportsTest, CatalogueKey41CombinesTheLayoutWithTheGoodsTotals)
{
    ASSERT_TRUE(QFile::copy(Shipped() + QStringLiteral("souhrn-zbozi.kpr"),
                            Tisk() + QStringLiteral("souhrn-zbozi.kpr")));
    Generated g;
    ASSERT_TRUE(Run(41, g, {}, [&](TPrintNewDlg& d) {
        // Generated twice, the prefix stands once.
        auto previous = TPrintNewDlg::CompositePreviewWindow;
        // Run installs its hook before calling setup, so previous is the recording hook and this
        // one wraps it. The additional Prepare makes the recorded generation at least the second;
        // a prefix added each time would then read "Vexlor - Vexlor - ".
        TPrintNewDlg::CompositePreviewWindow = [previous, &d](QWidget* owner, CompositeReport& composite) {
            composite.Prepare();
            previous(owner, composite);
            ASSERT_FALSE(d.CompiledForms.empty());
        };
    }));
    // Checked with ASSERT because the next line reads the first title, which must exist.
    ASSERT_EQ(g.Titles.size(), 1);
    EXPECT_EQ(g.Titles[0], QStringLiteral("Vexlor - Souhrn zboží po trasách"));
    EXPECT_EQ(g.Queries,
              QStringList{"TSeznamPozBRpt: select fapol.text1, SUM(fapol.g) AS grams, SUM(fapol.mn) AS "
                          "mnozstvi FROM fapol WHERE (fapol.idrozvoz=7) GROUP BY fapol.text1 ORDER BY "
                          "fapol.text1"});
    // The layout's goods per route, then the totals of all requests.
    EXPECT_TRUE(g.Text.contains(QStringLiteral("Trasa Sever"))) << qPrintable(g.Text);
    const qsizetype totals = g.Text.indexOf(QStringLiteral("Celkem:"));
    // Rules out -1, with which mid below would search the whole text and find the goods in the
    // layout's part.
    ASSERT_GT(totals, 0) << qPrintable(g.Text);
    EXPECT_GT(totals, g.Text.indexOf(QStringLiteral("Trasa Sever")));
    EXPECT_TRUE(g.Text.mid(totals).contains(QStringLiteral("Mražené pečivo")));
}

TEST_F(CompiledReportsTest, KindTwentySixOfAnotherKeyGivesAnEmptyComposite)
{
    // The same layout under another file name and key, so that the key is what differs from the
    // test of key 41.
    ASSERT_TRUE(
        QFile::copy(Shipped() + QStringLiteral("souhrn-zbozi.kpr"), Tisk() + QStringLiteral("jine.kpr")));
    QFile catalogue(Shipped() + QStringLiteral("Tisk.xml"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    QByteArray xml = catalogue.readAll();
    // The bytes have to match the shipped entry exactly. If that entry is reworded nothing is
    // replaced, key 42 is missing from the tree, and Run reports it when checking the selected
    // key.
    xml.replace("klic='41' nazev='Souhrn zboží po trasách' soubor='souhrn-zbozi.kpr'",
                "klic='42' nazev='Jiný souhrn' soubor='jine.kpr'");
    QFile copy(Tisk() + QStringLiteral("Tisk.xml"));
    // WriteOnly empties the copy made by SetUp before writing. It has to be closed before Run, so
    // that the dialog finds the complete catalogue.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(xml);
    copy.close();
    Generated g;
    // The preview is still shown, which makes Run return true, but with no pages and no compiled
    // forms.
    ASSERT_TRUE(Run(42, g));
    EXPECT_TRUE(g.Pages.empty());
    EXPECT_TRUE(g.Queries.isEmpty());
}

// The standard preview generates the pages; printing from it generates them again from the
// database.
TEST_F(CompiledReportsTest, PrintingFromTheStandardPreviewReadsTheDatabaseAgain)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    // This test needs the real window, so it goes without Run, which would install the recording
    // hook, and repeats the preparing and selecting itself.
    TPrintNewDlg::CompositePreviewWindow = saved;
    TPrintNewDlg dialog;
    ASSERT_TRUE(dialog.Prepare(QStringLiteral("Rozvoz"), QStringLiteral("klic=7"), QStringLiteral("0"),
                               QStringLiteral("-1"), QStringLiteral("-1")));
    QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->data(0, Qt::UserRole).toInt() == 9902)
            dialog.TreeView1->setCurrentItem(top->child(i));
    const QString pdf = folder.filePath(QStringLiteral("znovu.pdf"));
    bool seen = false;
    // PrintReport blocks while the modal preview is open, so the rest of the test has to run from
    // its event loop. The timer looks every 20 ms until the preview has pages.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* view = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
        // Any other modal window, or none, leaves view null and the poll waits on. A page count of
        // zero means that the preview has not been generated yet.
        if (!view || view->pageCount() == 0 || seen)
            return;
        // Set before anything else, because the calls below may process events and let the timer
        // fire again.
        seen = true;
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Tisk - Vexlor"));
        EXPECT_EQ(dialog.CompiledForms.size(), 2u);
        vx::test::saveScreenshot(preview, QStringLiteral("compiled-standard-preview"));
        // Changed only after the previewed pages exist, so the new name can reach the PDF only if
        // printing reads the database again.
        firm.execute(QStringLiteral("UPDATE fapol SET text1 = 'Rohlíky' WHERE klic = 801"));
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        view->print();
        // Closes the modal preview; until then PrintReport does not return.
        preview->accept();
    });
    poll.start();
    EXPECT_TRUE(dialog.PrintReport(false));
    poll.stop();
    // Without a preview no PDF was written, and reading it back would only hide the real cause.
    ASSERT_TRUE(seen);
    EXPECT_TRUE(dialog.CompiledForms.empty());
    const QString text = Pdftotext(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Rohlíky"))) << qPrintable(text);
}

} // namespace
