// Printing a catalogue layout from the print dialog over the planning firm with the printing
// rows: the layout read, its markers removed, placeholders and the map picture filled, its data
// objects given the kind's query, each report previewed or printed under "Vexlor - " + its
// title; the faults that print nothing; every shipped layout printed to a PDF file.

#include "ReportFirm.h"
#include "printtestsupport.h"

#include "vexmain/planning/planningsupport.h"
#include "vexmain/printing/TPrintNewDlg.h"
#include "vexmain/printing/layoutprint.h"
#include "vexmain/printing/printerplace.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include "layoutor/THlavniForm.h"
#include "layoutor/TSestava.h"
#include "layoutor/TVlLabelDlg.h"
#include "layoutor/designsurface.h"
#include "layoutor/layoutfiles.h"
#include "tests/layoutor/dialogsupport.h"

#include "common/ModalAnswer.h"
#include "common/TestSupport.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportJob.h"
#include "platform/report/engine/ReportMasks.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::printing;
using namespace vx::report;
using vx::win::MessageBoxCall;

namespace {

// What a preview showed.
struct Shown {
    QString Title;
    // One inner list for each page, in page order.
    std::vector<std::vector<QString>> Pages;
    std::vector<QRectF> Images; // the pictures drawn, in tenths of a millimetre
    QStringList DataSets;       // name: open or closed, filter
};

// Flattens the texts of all pages into one line, so page breaks cannot be told from it; a test
// that cares about them has to count Pages.
QString Joined(const Shown& shown)
{
    QStringList texts;
    for (const auto& page : shown.Pages)
        for (const QString& text : page)
            texts << text;
    return texts.join(QLatin1Char('|'));
}

// Waits up to 60 seconds for the job, because pages read earlier could be incomplete. It is called
// from inside the preview hook, while the runner and its data still exist, and returns copies that
// stay valid after the dialog is gone.
Shown Record(ReportJob& job)
{
    Shown shown;
    EXPECT_TRUE(WaitForJob(job, 60000));
    shown.Title = job.Title();
    for (const ReportPage& page : job.Pages()) {
        shown.Pages.push_back(vx::test::pageTexts(page));
        for (const PageItem& item : page.Items)
            if (item.Kind == PageItemKind::Image)
                shown.Images.push_back(item.Rect);
    }
    // A job whose source is not a ReportRunner, or a runner without data, leaves DataSets empty.
    // Otherwise an open table filtered to address 12 reads "ADOTable1: open klic=12", and one
    // without a filter ends in a blank after "open".
    if (auto* runner = dynamic_cast<ReportRunner*>(job.Source()); runner && runner->Data())
        for (const auto& ds : runner->Data()->DataSets())
            shown.DataSets << ds->Name() +
                                  (ds->IsOpen() ? QStringLiteral(": open ") : QStringLiteral(": closed ")) +
                                  ds->Filter();
    return shown;
}

// The part of a catalogue row that the tests vary. Agenda decides under which window the layout is
// offered, Kind which query its data objects get; T4 is a text the layout can print, and T5 names
// the summed column for kind 14.
struct Entry {
    int Key;
    QString Name;
    QString File;
    int Agenda;
    int Kind;
    QString T4, T5;
};

// Takes the field definitions from the test recordset and none of its rows, so the file written
// has the catalogue's real structure with just the given entries.
void WriteCatalogue(const QString& path, const std::vector<Entry>& entries)
{
    vx::ado::RecordsetData shipped =
        vx::ado::readRecordsetXml(vx::test::testDataPath(QStringLiteral("printing/Tisk.xml")));
    std::vector<std::vector<QVariant>> values;
    for (const Entry& e : entries)
        values.push_back({e.Key, e.Name, e.File, e.Agenda, 0, 0, 3, e.Kind, e.T4, e.T5, 0, 0});
    // The writer takes pointers to rows. They are collected in a second pass because a growing
    // vector moves its elements, and pointers taken during the first loop would dangle.
    std::vector<const std::vector<QVariant>*> pointers;
    for (const auto& v : values)
        pointers.push_back(&v);
    vx::ado::writeRecordsetXml(path, shipped.fields, pointers);
}

// The colour plays no part; the tests look at the proportions. Writing to the same path again
// replaces the picture.
void WriteBitmap(const QString& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path, "BMP"));
}

// The calling window's texts: by default the distribution window on distribution 7.
struct Caller {
    // Route 70 with stop 700 on it and the unassigned request 703 are rows of the planning
    // scripts. A test changes just the fields its case needs.
    QString Agenda = QStringLiteral("Rozvoz");
    QString Restriction = QStringLiteral("klic=7");
    QString Route = QStringLiteral("70"), Unassigned = QStringLiteral("703"),
            Assigned = QStringLiteral("700");
};

// Drives the print dialog without showing it. A test puts layouts and a catalogue in the folder
// "Tisk" and calls Print; the hooks set here gather the outcome in "shown" for previews,
// "composites" for composite reports and "printed" for titles sent to the printer, while "answers"
// keeps the message boxes.
class PrintReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        firm.executeScript(QStringLiteral("planning/plans.sql"));
        firm.executeScript(QStringLiteral("printing/print.sql"));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), false);
        program->InOut->FirmDatabasePath = firm.path();
        ASSERT_TRUE(QDir().mkpath(Tisk()));
        // Both hooks are static members of the dialog class and so shared by the whole test
        // program. They are saved here and put back in TearDown; otherwise a later test would call
        // a lambda holding a destroyed fixture.
        savedPreview = TPrintNewDlg::LayoutPreviewWindow;
        savedComposite = TPrintNewDlg::CompositePreviewWindow;
        TPrintNewDlg::LayoutPreviewWindow = [this](QWidget*, ReportJob& job) {
            shown.push_back(Record(job));
        };
        // Notes whether the dialog handed over a layout and, if so, each of its data sets with the
        // record count when open. The cast holds because the dialog passes itself as the owner of
        // the preview.
        TPrintNewDlg::CompositePreviewWindow = [this](QWidget* owner, CompositeReport&) {
            auto* dialog = static_cast<TPrintNewDlg*>(owner);
            composites << (dialog->CompositeLayout ? QStringLiteral("with layout") : QStringLiteral("alone"));
            if (dialog->CompositeLayoutData)
                for (const auto& ds : dialog->CompositeLayoutData->DataSets())
                    composites << ds->Name() + (ds->IsOpen()
                                                    ? QStringLiteral(": open %1").arg(ds->RecordCount())
                                                    : QStringLiteral(": closed"));
        };
        // The layouts with a map read this picture from the program folder, and printing one
        // without it ends in an error box. A square of 400 is the default; the proportions test
        // replaces it.
        WriteBitmap(folder.filePath(QStringLiteral("TiskMapy.bmp")), 400, 400);
    }
    void TearDown() override
    {
        TPrintNewDlg::LayoutPreviewWindow = savedPreview;
        TPrintNewDlg::CompositePreviewWindow = savedComposite;
        program.reset();
    }

    QString Tisk() const { return folder.filePath(QStringLiteral("Tisk")); }

    // zkouska.txt as a layout file of the folder "Tisk", edited first.
    void PutLayout(const QString& name, const std::function<void(LayoutForm&)>& edit = {})
    {
        // Builds the form from its text source, lets the caller change it in memory and stores it
        // in the layout file format the dialog reads. Writing under an existing name replaces that
        // layout.
        std::unique_ptr<LayoutForm> form = vx::test::layoutFromText(QStringLiteral("printing/zkouska.txt"));
        ASSERT_TRUE(form);
        if (edit)
            edit(*form);
        ASSERT_TRUE(WriteLayoutFile(QDir(Tisk()).filePath(name), *form));
    }
    static void OneReport(LayoutForm& form)
    {
        // Removes the report "Druha", leaving the form with "Zkouska" alone, so that one print
        // gives exactly one preview.
        form.DestroyComponent(form.FindComponent(QStringLiteral("Druha")));
    }

    // The dialog prepared for the caller, the entry selected, the period 5.3.2003; the result of
    // PrintReport.
    bool Print(int key, bool preview, const Caller& caller = {},
               const std::function<void(TPrintNewDlg&)>& setup = {})
    {
        TPrintNewDlg dialog;
        // Prepare fills the tree for the caller's agenda, so it has to run before an entry can be
        // looked up.
        EXPECT_TRUE(dialog.Prepare(caller.Agenda, caller.Restriction, caller.Route, caller.Unassigned,
                                   caller.Assigned));
        QTreeWidgetItem* top = dialog.TreeView1->topLevelItem(0);
        EXPECT_NE(top, nullptr);
        // Looks among the children of the first top entry, where the layout's key is kept as user
        // data. When nothing matches, the selection stays as Prepare left it and the next check
        // reports the wrong key.
        for (int i = 0; top && i < top->childCount(); ++i)
            if (top->child(i)->data(0, Qt::UserRole).toInt() == key)
                dialog.TreeView1->setCurrentItem(top->child(i));
        EXPECT_EQ(dialog.SelectedKey(), std::optional<int>(key));
        // Fixed dates keep the results independent of the day the test runs. With OfferedDates
        // set, the period offered by the dialog stays, for the test that checks just that.
        if (!OfferedDates) {
            dialog.DateTimePicker1->setDate(QDate(2003, 3, 5));
            dialog.DateTimePicker2->setDate(QDate(2003, 3, 5));
        }
        // Stands in for the printer: notes the title and reports success.
        dialog.PrintLayoutReport = [this](ReportRunner& runner) {
            printed << runner.Title();
            return true;
        };
        // Runs last on purpose of order: whatever it sets, be it dates, filter texts or another
        // PrintLayoutReport, replaces the defaults above.
        if (setup)
            setup(dialog);
        return dialog.PrintReport(preview);
    }
    // One string for each message in the order shown, such as "Chyba|text", so a test can compare
    // caption and text together.
    QStringList Boxes() const
    {
        QStringList out;
        for (const MessageBoxCall& call : answers.calls())
            out << call.caption + QLatin1Char('|') + call.text;
        return out;
    }

    // The layouts and the catalogue of data/Tisk in the folder "Tisk".
    void CopyShippedLayouts()
    {
        const QString shipped = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Tisk");
        QDirIterator files(shipped, QDir::Files);
        while (files.hasNext()) {
            files.next();
            // QFile::copy refuses an existing target, so a file of the same name is removed first.
            // The result of remove is not checked, as the file is usually not there.
            QFile::remove(QDir(Tisk()).filePath(files.fileName()));
            ASSERT_TRUE(QFile::copy(files.filePath(), QDir(Tisk()).filePath(files.fileName())));
        }
    }
    // The entry printed with "Tisk" to the PDF file NAME.pdf, read back with pdftotext -layout;
    // the file kept beside the screenshots for a look. Empty when it was not printed.
    QString PrintedText(int key, const Caller& caller, const QString& name,
                        const std::function<void(TPrintNewDlg&)>& setup = {})
    {
        const QString out = folder.filePath(QStringLiteral("pdf"));
        EXPECT_TRUE(QDir().mkpath(out));
        const QString pdf = QDir(out).filePath(name + QStringLiteral(".pdf"));
        // A file left by an earlier case of the same name must not be read as this one's output;
        // keys 4, 12 and 13 are printed more than once.
        QFile::remove(pdf);
        EXPECT_TRUE(Print(key, false, caller, [&](TPrintNewDlg& d) {
            // Replaces the hook that just notes the title with a real export. The caller's setup
            // follows, so it could still put its own hook in place.
            d.PrintLayoutReport = [pdf](ReportRunner& runner) { return runner.ExportPdf(pdf); };
            if (setup)
                setup(d);
        })) << qPrintable(name);
        // Copies are kept when VEXLOR_SCREENSHOT_DIR is set. A later case with the same name
        // replaces the copy, and a failed copy does not fail the test.
        if (const QString artifacts = qEnvironmentVariable("VEXLOR_SCREENSHOT_DIR");
            !artifacts.isEmpty() && QDir().mkpath(artifacts)) {
            const QString kept = QDir(artifacts).filePath(QStringLiteral("layout-%1.pdf").arg(name));
            QFile::remove(kept);
            QFile::copy(pdf, kept);
        }
        if (!QFile::exists(pdf))
            return QString();
        QProcess text;
        // With -layout pdftotext keeps cells of one line together, which lets tests look for "1
        // Pekárna U Mlýna" or for a whole line of sums. The blanks between columns vary, so longer
        // lines need simplified() before comparing.
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(60000)) << qPrintable(name);
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    vx::test::ScopedSettingsFolder settings;
    // Declared before the program, like the settings folder, so both are there before it starts
    // and are removed after it is gone.
    vx::test::ScopedProgramFolder folder;
    vx::win::ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    std::function<void(QWidget*, ReportJob&)> savedPreview;
    std::function<void(QWidget*, CompositeReport&)> savedComposite;
    std::vector<Shown> shown;
    QStringList composites, printed;
    bool OfferedDates = false; // Print keeps the period the dialog offers
};

// Follows one layout from file to page: the company name, period, entry texts, vehicle and driver
// go into the labels, then come the data rows of a query and of a table.
TEST_F(PrintReportTest, TheLayoutIsFilledAndPreviewed)
{
    PutLayout(QStringLiteral("zkouska.kpr"), OneReport);
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{50, QStringLiteral("Zkušební"), QStringLiteral("zkouska.kpr"), 4, 19,
                     QStringLiteral("Popis zkoušky")}});
    EXPECT_TRUE(Print(50, true, {}, [](TPrintNewDlg& d) {
        d.ComboBox2->setEditText(QStringLiteral("1B2 3456 Avia"));
        d.ComboBox3->setEditText(QStringLiteral("JN"));
        // Replaces the to-date Print had set, while the from-date stays 5.3.2003; the page must
        // show both, which tells the two placeholders apart.
        d.DateTimePicker2->setDate(QDate(2003, 3, 12));
    }));
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join(QLatin1Char('\n')));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, QStringLiteral("Vexlor - Zkušební sestava"));
    ASSERT_EQ(shown[0].Pages.size(), 1u);
    // Whole captions only; the from-date, not today.
    EXPECT_EQ(Joined(shown[0]),
              QStringLiteral("Dopravní firma Vexlor|[:Firma:] s.r.o.|5.03.2003|12.03.2003|Zkušební|"
                             "Popis zkoušky|1B2 3456 Avia|JN|Brno|"
                             // the stops of distribution 7 by route name (kind 19), then the table adf
                             "Pekárna U Mlýna|Pekárna U Mlýna|Květinářství Lilie|"
                             "Pekárna U Mlýna|Květinářství Lilie"));
    // Neither data set has a filter, hence the trailing blank. The five names at the end of the
    // page text are three stops from the query and two addresses from the table.
    EXPECT_EQ(shown[0].DataSets, QStringList({"ADODataSet1: open ", "ADOTable1: open "}));
    EXPECT_TRUE(printed.isEmpty());
}

TEST_F(PrintReportTest, TheMapPictureKeepsItsProportions)
{
    // A square picture in a frame of 200 by 100 is limited by the height: it becomes 100 by 100,
    // and the 100 left over in width is halved, which moves the left edge from 10 to 60.
    EXPECT_EQ(FitMapPicture(QRect(10, 80, 200, 100), QSize(400, 400)), QRect(60, 80, 100, 100));
    // Four times as wide as high, the picture is limited by the width: 200 by 50. The top stays at
    // 80, so the spare height is left below and not shared out.
    EXPECT_EQ(FitMapPicture(QRect(10, 80, 200, 100), QSize(400, 100)), QRect(10, 80, 200, 50));
    // Products truncated, the shift halved with the remainder dropped.
    EXPECT_EQ(FitMapPicture(QRect(0, 0, 101, 30), QSize(70, 70)), QRect(35, 0, 30, 30));
    // Width 100 gives the height 100 * 200 / 300 = 66.67, cut to 66; rounding would give 67.
    EXPECT_EQ(FitMapPicture(QRect(0, 0, 100, 100), QSize(300, 200)), QRect(0, 0, 100, 66));

    PutLayout(QStringLiteral("zkouska.kpr"), OneReport);
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{50, QStringLiteral("Zkušební"), QStringLiteral("zkouska.kpr"), 4, 19}});
    ASSERT_TRUE(Print(50, true));
    // Replacing the file between two prints shows that the picture is read anew for each print and
    // not kept.
    WriteBitmap(folder.filePath(QStringLiteral("TiskMapy.bmp")), 400, 100);
    ASSERT_TRUE(Print(50, true));
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].Images.size(), 1u);
    ASSERT_EQ(shown[1].Images.size(), 1u);
    // Page items are measured in tenths of a millimetre. An inch is 254 of them and 96 pixels, so
    // a width of 264.6 tenths is the 100 pixels checked below.
    const auto px = [](double tenths) { return qRound(tenths * 96 / 254); };
    const QRectF square = shown[0].Images[0], wide = shown[1].Images[0];
    EXPECT_EQ(px(square.width()), 100);
    EXPECT_EQ(px(square.height()), 100);
    // The square is centred in the width and the wide picture starts at the frame's left edge, so
    // they differ by (200 - 100) / 2 = 50. Comparing the two leaves the page margins out of it.
    EXPECT_EQ(px(square.left() - wide.left()), 50);
    EXPECT_EQ(px(wide.width()), 200);
    EXPECT_EQ(px(wide.height()), 50);

    // Without the map picture: the error, nothing printed, the dialog stays.
    QFile::remove(folder.filePath(QStringLiteral("TiskMapy.bmp")));
    EXPECT_FALSE(Print(50, true));
    // Still the two previews from before, so the failed print did not show a third.
    EXPECT_EQ(shown.size(), 2u);
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("TiskMapy.bmp")));
}

TEST_F(PrintReportTest, EveryReportOfTheLayoutRunsInTurn)
{
    // Written without OneReport, so the layout keeps both its reports.
    PutLayout(QStringLiteral("dve.kpr"));
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{50, QStringLiteral("Dvě sestavy"), QStringLiteral("dve.kpr"), 4, 19}});
    EXPECT_TRUE(Print(50, true));
    // Two previews came for one call of PrintReport, each recorded by the hook with its own title.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, QStringLiteral("Vexlor - Zkušební sestava"));
    EXPECT_EQ(shown[1].Title, QStringLiteral("Vexlor - Druhá sestava"));
    EXPECT_EQ(Joined(shown[1]), QStringLiteral("Druhá strana"));
    // "Tisk" prints them in the same order.
    EXPECT_TRUE(Print(50, false));
    EXPECT_EQ(printed, QStringList({"Vexlor - Zkušební sestava", "Vexlor - Druhá sestava"}));
    // Unchanged from the preview above: printing goes through the printer hook and does not open
    // previews.
    EXPECT_EQ(shown.size(), 2u);
}

// Data texts that name no data object print empty: one warning says which, before the pages;
// the engine's own fault for each of them is not shown again.
TEST_F(PrintReportTest, DataTextsWithoutADataObjectAreToldOnce)
{
    PutLayout(QStringLiteral("zkouska.kpr"), [](LayoutForm& form) {
        OneReport(form);
        // Adds one data text in the title band and one in the rows band, each with a field but no
        // data object. The warning must name both in one box, in that order.
        for (const char* band : {"Titul", "Zastavky"}) {
            auto* parent = dynamic_cast<TQRCustomBand*>(form.FindComponent(QString::fromLatin1(band)));
            ASSERT_TRUE(parent) << band;
            auto* text = form.Create<TQRDBText>(parent, QStringLiteral("Bez") + QString::fromLatin1(band));
            ASSERT_TRUE(text);
            text->SetDataField(QStringLiteral("firma"));
        }
    });
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{50, QStringLiteral("Zkušební"), QStringLiteral("zkouska.kpr"), 4, 19}});
    EXPECT_TRUE(Print(50, true));
    EXPECT_EQ(Boxes(), QStringList{"Zpráva|Sestava zkouska.kpr: datové texty BezTitul, BezZastavky nemají "
                                   "datový objekt a vytisknou se prázdné. V editoru sestav jim zvolte datový "
                                   "objekt sestavy."});
    // The warning does not stop the print: the page comes, and the rows that do have a data object
    // are on it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(Joined(shown[0]).contains(QStringLiteral("Pekárna U Mlýna")));
    // A layout whose texts all have their data object prints without a word.
    answers.clear();
    // Overwrites the faulty layout under the same name, so the catalogue entry stays valid and the
    // next print reads the corrected file.
    PutLayout(QStringLiteral("zkouska.kpr"), OneReport);
    EXPECT_TRUE(Print(50, true));
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join(QLatin1Char('\n')));
}

TEST_F(PrintReportTest, KindOneFiltersTheTablesAndLeavesTheQueriesClosed)
{
    PutLayout(QStringLiteral("adresy.kpr"), OneReport);
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{50, QStringLiteral("Adresy"), QStringLiteral("adresy.kpr"), 1, 1}});
    // The address book's call: the restriction "klic=12" goes to the table as its filter.
    Caller address;
    address.Agenda = QStringLiteral("Adresar");
    address.Restriction = QStringLiteral("klic=12");
    EXPECT_TRUE(Print(50, true, address));
    ASSERT_EQ(shown.size(), 1u);
    // The query stays closed, so its rows band prints nothing. The page therefore ends with the
    // one filtered address directly after the last label.
    EXPECT_EQ(shown[0].DataSets, QStringList({"ADODataSet1: closed ", "ADOTable1: open klic=12"}));
    EXPECT_TRUE(Joined(shown[0]).endsWith(QStringLiteral("|Brno|Pekárna U Mlýna")))
        << qPrintable(Joined(shown[0]));
}

TEST_F(PrintReportTest, FaultsPrintNothing)
{
    PutLayout(QStringLiteral("zkouska.kpr"), OneReport);
    // Takes the bytes of a good layout and writes back the first half under another name. The
    // beginning is valid, so the fault turns up while reading and not at the file's start.
    QFile whole(QDir(Tisk()).filePath(QStringLiteral("zkouska.kpr")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile cut(QDir(Tisk()).filePath(QStringLiteral("useknuta.kpr")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    // Each entry meets one obstacle: a cut file, a path out of the folder, kinds 36 and 37 that
    // need a marked request, kind 14 with an unknown column, kind 17 that needs a route, and a
    // file that does not exist.
    WriteCatalogue(
        Tisk() + QStringLiteral("/Tisk.xml"),
        {{50, QStringLiteral("Useknutá"), QStringLiteral("useknuta.kpr"), 4, 19},
         {51, QStringLiteral("Mimo"), QStringLiteral("../x.kpr"), 4, 19},
         {52, QStringLiteral("Nezařazený"), QStringLiteral("zkouska.kpr"), 4, 36},
         {53, QStringLiteral("Zařazený"), QStringLiteral("zkouska.kpr"), 4, 37},
         {54, QStringLiteral("Součty"), QStringLiteral("zkouska.kpr"), 4, 14, {}, QStringLiteral("neni")},
         {55, QStringLiteral("Trasa"), QStringLiteral("zkouska.kpr"), 4, 17},
         {56, QStringLiteral("Chybí"), QStringLiteral("chybi.kpr"), 4, 19}});
    // "closes" is the expected result of PrintReport. True does not mean that something was
    // printed: the missing request and the missing file close the dialog too, while the other
    // faults leave it open for another choice.
    struct Case {
        int key;
        Caller caller;
        bool closes;
        const char* box; // the start of the message, empty for none
    };
    // "-1" is the key the distribution window passes when no request is marked.
    Caller none;
    none.Unassigned = none.Assigned = QStringLiteral("-1");
    Caller noRoute;
    noRoute.Route.clear();
    // A valid restriction with a condition added. It must be refused for its form, before it
    // becomes part of a query.
    Caller badRestriction;
    badRestriction.Restriction = QStringLiteral("klic=7 or 1=1");
    const Case cases[] = {
        {50, {}, false, "Chyba|Sestavu nelze načíst ze souboru "},
        {51, {}, false, "Chyba|Soubor sestavy \"../x.kpr\" musí být soubor ve složce Tisk."},
        {52, none, true, "Chyba|Pro tisk této sestavy musíte označit nezařazený požadavek!"},
        {53, none, true, "Chyba|Pro tisk této sestavy musíte označit zařazený požadavek!"},
        {54, {}, false, "Chyba|Sloupec \"neni\" této sestavy není sloupcem tabulky putovky."},
        {55, noRoute, false, "Chyba|"}, // the database rejects the query
        {55, badRestriction, false, "Chyba|Omezení tisku \"klic=7 or 1=1\" nemá žádný z platných tvarů."},
        {56, {}, true, ""}, // a missing layout file: nothing happens
    };
    for (const Case& c : cases) {
        // Messages add up in the answerer, so they are cleared for each case; the check for
        // exactly one box depends on it.
        answers.clear();
        EXPECT_EQ(Print(c.key, true, c.caller), c.closes) << c.key;
        const QStringList boxes = Boxes();
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1) << c.key << qPrintable(boxes.join(QLatin1Char('\n')));
            // Just the beginning is compared, because the rest can hold the path of a temporary
            // folder or the database's own wording.
            EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.box))) << qPrintable(boxes[0]);
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << c.key;
        }
    }
    // Checked once after the loop and so for all the cases together, as nothing clears these lists
    // in between.
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(printed.empty());
    // The requests' messages carry the exclamation icon.
    answers.clear();
    Print(52, false, none);
    EXPECT_EQ(answers.calls()[0].flags, unsigned(vx::win::MB_OK | vx::win::MB_ICONEXCLAMATION));
}

// Two ways to the composite report: a built-in entry, which brings no layout, and key 41 with kind
// 26, which hands over its layout and opened data. Neither may pass through the layout preview or
// the printer hook.
TEST_F(PrintReportTest, CompiledReportsAndKindTwentySixShowTheComposite)
{
    PutLayout(QStringLiteral("souhrn.kpr"), OneReport);
    WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                   {{41, QStringLiteral("Souhrn"), QStringLiteral("souhrn.kpr"), 4, 26}});
    // Also from "Tisk".
    EXPECT_TRUE(Print(9902, false));
    // Key 9902 is not in the catalogue written above, yet it can be selected, so the dialog adds
    // such entries itself.
    EXPECT_EQ(composites, QStringList{"alone"});
    composites.clear();
    EXPECT_TRUE(Print(41, false));
    // The first query object opened with the goods sums; the table is not reached.
    EXPECT_EQ(composites, QStringList({"with layout", "ADODataSet1: open 3", "ADOTable1: closed"}));
    // The composite hook was the one way out in both calls, though "Tisk" and not the preview was
    // asked for.
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(printed.empty());
}

TEST_F(PrintReportTest, MarkersAreRemoved)
{
    std::unique_ptr<LayoutForm> form = vx::test::layoutFromText(QStringLiteral("printing/zkouska.txt"));
    ASSERT_TRUE(form);
    // Needed as the parent for the labels added next.
    auto* report = static_cast<TQuickRep*>(form->FindComponent(QStringLiteral("Zkouska")));
    for (const char* name : {"T4", "T5", "T6"})
        form->Create<TQRLabel>(report, QString::fromLatin1(name));
    // Differs from the marker "T1" in case alone and has to survive the removal.
    auto* other = form->Create<TQRLabel>(report, QStringLiteral("t1"));
    RemoveMarkerLabels(*form);
    // The lookup asks for labels of that name by class, so a component of another type would not
    // count as a marker left behind.
    for (const char* name : {"T1", "T2", "T3", "T4", "T5", "T6", "NTS", "Agenda", "idVerze"})
        EXPECT_EQ(form->FindComponent(QByteArrayView(TQRLabel::StaticClassName), QString::fromLatin1(name)),
                  nullptr)
            << name;
    // Names are compared with case.
    EXPECT_EQ(form->FindComponent(QByteArrayView(TQRLabel::StaticClassName), QStringLiteral("t1")), other);
    // A label that takes a placeholder is no marker and stays.
    EXPECT_NE(form->FindComponent(QStringLiteral("Firma")), nullptr);
}

// Every layout of data/Tisk printed from its agenda's window to a PDF file that shows the
// fixture's rows.
TEST_F(PrintReportTest, EveryShippedLayoutPrintsItsRowsToPdf)
{
    // Brings the shipped catalogue as well, so the keys in the cases below are those of the
    // shipped entries.
    CopyShippedLayouts();
    // Documents of a weight only, without goods lines: a stop of route "Trasa Jih", a request
    // with the program's unset date, an order; a goods line stored in single precision; texts
    // as long as a dispatcher's: a vehicle with its type, places with their streets.
    for (
        const char* statement : {
            "INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex, g) VALUES (904, 'OBJ-904', "
            "'Pekárna Bez Položek', 'Nová 4', 'Brno', '602 00', #3/4/2003#, -1, 4500)",
            "INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, "
            "poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni) VALUES (704, 7, 71, 0, 905, "
            "'OBJ-905', 'Trafika Na Rohu', 'Blansko', 'Krátká 1', '678 01', 1, 2500, 0, 0, 2, 0.7, ' ', "
            "#3/4/2003#)",
            "INSERT INTO rozstop (klic, idrozvoz, idtrasa, idadf, iddoklad, cislo, firma, name, ulice, psc, "
            "poradi, g, kccelkem, zplatby, pasmo, timedo, pozn, datporizeni) VALUES (705, 7, 0, 0, 906, "
            "'OBJ-906', 'Papírnictví Bez Položek', 'Vyškov', 'Úzká 6', '682 01', 0, 3500, 0, 0, 3, 0.8, ' ', "
            "#1/1/2000#)",
            "INSERT INTO fapol (klic, idrozvoz, idtrasa, idstop, idfa, text1, mn, g) VALUES (805, 7, 70, "
            "701, "
            "901, 'Rohlíky', 7.20000028610229, 7200.00028610229)",
            "UPDATE roztrasy SET mistood = 'Brno, Hlavní nádraží 12', mistodo = 'Brno, Depo Slatina 3' WHERE "
            "klic = 70",
            "UPDATE roztrasy SET car = '3T4 5678 Tatra T815 Valník', mistodo = 'Blansko, Průmyslová zóna 5' "
            "WHERE klic = 71",
        })
        firm.execute(QString::fromUtf8(statement));
    // One print as its window would start it: the catalogue key, the window's agenda, restriction
    // and route, and the three filter texts. A key can stand in several cases, each with other
    // rows.
    struct Case {
        int key;
        const char* agenda;
        const char* restriction;
        const char* route;
        // Looked up in the text of the PDF. The absent texts belong mostly to rows of the fixture
        // that the restriction, period or filter must leave out, so a query that returns too much
        // fails too.
        QStringList present, absent;
        const char* customer = "";
        const char* vehicle = "";
        const char* driver = "";
        QStringList ordered;            // texts that stand in this order
        // The defaults suit most cases; 705 and 704 replace them where a request or a stop with a
        // weight and no goods lines is printed.
        const char* unassigned = "703"; // the request and the stop of the distribution window
        const char* assigned = "700";
    };
    // Weights are stored in grams and printed in kilograms: 4500 gives "4,5", and 7200.00028610229
    // gives "7,2". In layout 11 the total 39,7 less the 32,2 of Trasa Sever leaves 7,5 for Trasa
    // Jih, of which the added stop 704 makes 2,5.
    const Case cases[] = {
        // The address book's and the goods' lists print their whole tables.
        {1,
         "Adresar",
         "klic=12",
         "",
         {"Pekárna U Mlýna", "Květinářství Lilie"},
         {},
         "",
         "",
         "",
         {"Květinářství Lilie", "Pekárna U Mlýna"}},
        {2, "Zbozi", "klic=20", "", {"Mražené pečivo", "MR-01"}, {}},
        {3, "Import", "klic=5", "", {"Přenos objednávek", "Objednávky z e-shopu"}, {}},
        {4, "Objednávky", "900", "", {"OBJ-900", "Mražené pečivo", "Chléb", "Hmotnost (kg)"}, {}},
        // An order of a weight only prints its header and weight.
        {4,
         "Objednávky",
         "904",
         "",
         {"OBJ-904", "Pekárna Bez Položek", "Nová 4", "Brno", "602 00", "4,5"},
         {"Mražené pečivo"}},
        {5, "PutovkyR", "(putovky.driver LIKE 'JN')", "", {"P-0001"}, {"P-0002", "P-0003"}},
        {6, "PutovkyRR", "(putovky.driver LIKE 'JN')", "", {"120", "300", "3T4 5678"}, {}},
        {7, "PutovkyV", "(putovky.idcar=1)", "", {"P-0001", "P-0002"}, {"P-0003"}},
        {8, "PutovkyVA", "(putovky.idcar=1)", "101", {"1B2 3456", "JN"}, {}},
        {9,
         "PutovkyVA",
         "(putovky.idcar=12)",
         "",
         {"Výměna oleje", "3T4 5678"},
         {"Kontrola brzd", "Pneumatiky"}},
        // The routes with their vehicle, driver, km and times, the stops numbered from 1 in kg.
        {10,
         "Rozvoz",
         "klic=7",
         "70",
         {"Rozvoz:",
          "Středa",
          "Trasa Sever",
          "Trasa Jih",
          "1B2 3456 Avia",
          "3T4 5678 Tatra T815 Valník",
          "JN",
          "PS",
          "Brno, Hlavní nádraží 12",
          "Brno, Depo Slatina 3",
          "Blansko, Průmyslová zóna 5",
          "Délka (km):",
          "12,0",
          "30,0",
          "Čas výjezdu:",
          "7:12",
          "6:00",
          "Čas jízdy:",
          "2:24",
          "4:48",
          "Poř.",
          "Firma",
          "Ulice",
          "Obec",
          "PSČ",
          "Hmotnost (kg)",
          "1 Pekárna U Mlýna",
          "2 Květinářství Lilie",
          "2 Trafika Na Rohu",
          "Krátká 1",
          "2,5",
          "Celkem trasa:",
          "Celkem rozvoz:",
          "32,5"},
         {"Trasa Čtvrtek", "0 Pekárna", "Hmotnost (g)"},
         "",
         "",
         "",
         {"Trasa Jih", "Dlouhá 8", "Krátká 1", "Trasa Sever", "Mlýnská 5", "Květná 2"}},
        // Every stop, one of a weight only too, with its goods in kg under the route's vehicle.
        {11,
         "Rozvoz",
         "klic=7",
         "70",
         {"Středa", "Chléb", "Mlýnská 5", "Trafika Na Rohu", "Krátká 1", "2,5", "Rohlíky", "7,2", "Množství",
          "Hmotnost (kg)", "1B2 3456 Avia", "3T4 5678 Tatra T815 Valník",
          "Výjezd z:", "Návrat do:", "Celkem trasa:", "32,2", "Celkem rozvoz:", "39,7"},
         {"Hmotnost (g)", "Množstvímotnost"}},
        {12,
         "Rozvoz",
         "klic=7",
         "70",
         {"OBJ-903", "Vyškov", "Pořízeno:", "4.3.2003", "Hmotnost (kg)", "Mražené pečivo", "2"},
         {"OBJ-900"}},
        // A request and a stop of a weight only: their headers and weights; an unset date empty.
        {12,
         "Rozvoz",
         "klic=7",
         "70",
         {"OBJ-906", "Papírnictví Bez Položek", "Úzká 6", "Vyškov", "682 01", "3,5", "Pořízeno:"},
         {"1.1.2000", "Mražené pečivo"},
         "",
         "",
         "",
         {},
         "705"},
        {13, "Rozvoz", "klic=7", "70", {"OBJ-900", "Mlýnská 5", "Chléb", "15"}, {"OBJ-903"}},
        {13,
         "Rozvoz",
         "klic=7",
         "70",
         {"OBJ-905", "Trafika Na Rohu", "Krátká 1", "Blansko", "678 01", "2,5", "4.3.2003"},
         {"Mražené pečivo"},
         "",
         "",
         "",
         {},
         "703",
         "704"},
        // The log book of one vehicle, all vehicles, one driver and the persons.
        {14,
         "PutovkyVA",
         "(putovky.idcar=1)",
         "",
         {"1B2 3456", "Avia", "Brno - Zlín", "Nákup", "JN", "5.3.2003", "200", "Celkem:"},
         {"Brno - Praha"}},
        {15, "PutovkyVA", "(putovky.idcar=1)", "", {"P-0001", "P-0002", "1 120", "200"}, {"P-0003"}},
        {16,
         "PutovkyVA",
         "(putovky.idcar=1)",
         "",
         {"P-0001", "120"},
         {"P-0002", "P-0003"},
         "Pekárna U Mlýna"},
        {17, "PutovkyVA", "(putovky.idcar=1)", "", {"P-0001", "P-0002"}, {"P-0003", "P-0004"}},
        {18,
         "PutovkyVA",
         "(putovky.idcar=12)",
         "",
         {"Kontrola brzd", "800,00", "3T4 5678"},
         {"Výměna oleje"}},
        {19, "PutovkyV", "", "", {"P-0001", "P-0002", "P-0003", "P-0004", "700"}, {}},
        {20, "PutovkyV", "", "", {"P-0001", "P-0002", "200"}, {"P-0003", "P-0004"}},
        {21, "PutovkyV", "", "", {"P-0002", "80"}, {"P-0001", "P-0003"}, "Květinářství Lilie"},
        {22,
         "PutovkyV",
         "",
         "",
         {"Trasa Sever", "Středa", "12,0", "12,5"},
         {"Trasa Jih", "Trasa Čtvrtek"},
         "",
         "1B2 3456 Avia"},
        {23,
         "PutovkyRR",
         "(putovky.driver LIKE 'JN')",
         "",
         {"P-0001", "120"},
         {"P-0002", "P-0003"},
         "Pekárna U Mlýna"},
        {24, "PutovkyR", "", "", {"Trasa Jih", "30,0", "31,0"}, {"Trasa Sever"}, "", "", "PS"},
        // The distribution window.
        // The driver's sheet: the driver by name, the route and every stop with what a driver needs.
        {25,
         "Rozvoz",
         "klic=7",
         "70",
         {"Rozpis trasy",
          "Trasa Sever",
          "Jan Novák",
          "1B2 3456 Avia",
          "Výjezd z:",
          "Brno, Hlavní nádraží 12",
          "Návrat do:",
          "Brno, Depo Slatina 3",
          "7:12",
          "2:24",
          "12,0",
          "Poř.",
          "Firma",
          "Ulice",
          "Obec",
          "PSČ",
          "Doklad",
          "Poznámka",
          "1 Pekárna U Mlýna",
          "2 Květinářství Lilie",
          "Mlýnská 5",
          "Květná 2",
          "OBJ-900",
          "OBJ-901",
          "Zadní vchod",
          "12:00",
          "Zastávek: 2"},
         {"Blansko"},
         "",
         "",
         "",
         {"Mlýnská 5", "Květná 2"}},
        {26, "Rozvoz", "klic=7", "70", {"Pekárna U Mlýna", "Květinářství Lilie", "Brno"}, {"Blansko"}},
        {27,
         "Rozvoz",
         "klic=7",
         "70",
         {"Trasa Sever", "Trasa Jih", "12,0", "30,0", "42,0", "43,5", "Středa"},
         {"Trasa Čtvrtek"}},
        {28,
         "Rozvoz",
         "klic=7",
         "70",
         {"Trasa Sever", "1B2 3456", "25,0", "Výjezd z", "Návrat do", "Náklad kg", "Brno, Hlavní nádraží 12",
          "Brno, Depo Slatina 3"},
         {"Trasa Jih"}},
        {29,
         "Rozvoz",
         "klic=7",
         "70",
         {"Trasa Jih", "3T4 5678", "5,0", "Výjezd z", "Návrat do", "Blansko, Průmyslová zóna 5"},
         {"Trasa Sever"}},
        {30,
         "Rozvoz",
         "klic=7",
         "70",
         {"Poštovní podací arch", "Nádražní 1", "Brno 3", "603 00", "Mlýnská 5", "Dlouhá 8", "Zadní vchod",
          "32,5", "Trafika Na Rohu"},
         {"Polní 3"}},
        {31, "Rozvoz", "klic=7", "70", {"Květná 2", "678 01", "Blansko"}, {"Vyškov"}},
        {32, "Rozvoz", "klic=7", "70", {"Květná 2", "Dlouhá 8", "Krátká 1", "32,5"}, {"Polní 3"}},
        {33,
         "Rozvoz",
         "klic=7",
         "70",
         {"Trasa Sever", "Chléb", "Mražené pečivo", "20,0", "Rohlíky", "7,2", "32,2"},
         {"Trasa Jih"}},
        {34, "Rozvoz", "klic=7", "70", {"OBJ-900", "OBJ-902", "2 200,00"}, {"OBJ-901", "OBJ-903"}},
        {35, "Rozvoz", "klic=7", "70", {"Mražené pečivo", "12", "48", "Trasa Sever", "Trasa Jih"}, {"Chléb"}},
        {36,
         "Rozvoz",
         "klic=7",
         "70",
         {"OBJ-900", "OBJ-902", "Chléb", "Mražené pečivo", "Rohlíky", "7,2", "37,2"},
         {"OBJ-903"}},
        // The cards.
        {37,
         "Adresar",
         "klic=12",
         "",
         {"Karta vlastní firmy", "Nádražní 1", "+420 500 600 700", "info@vexlor.test"},
         {}},
        {38, "Adresar", "klic=12", "", {"Karta adresy", "Pekárna U Mlýna"}, {"Květinářství Lilie"}},
        {39, "Zbozi", "klic=20", "", {"Karta zboží", "Mražené pečivo", "MR-01", "48"}, {}},
    };
    const QString out = folder.filePath(QStringLiteral("pdf"));
    // The postal lists are offered in post mode.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 1);
    // Each case runs the whole way from Prepare to the finished PDF with a dialog of its own, so
    // no filter text carries over to the next one.
    for (const Case& c : cases) {
        Caller caller;
        caller.Agenda = QString::fromUtf8(c.agenda);
        caller.Restriction = QString::fromUtf8(c.restriction);
        caller.Route = QString::fromUtf8(c.route);
        caller.Unassigned = QString::fromUtf8(c.unassigned);
        caller.Assigned = QString::fromUtf8(c.assigned);
        answers.clear();
        const QString printedText = PrintedText(c.key, caller, QString::number(c.key), [&](TPrintNewDlg& d) {
            // The to-date stays at the 5.3.2003 set by Print, so the reports by date cover 1 to 5
            // March.
            d.DateTimePicker1->setDate(QDate(2003, 3, 1));
            d.ComboBox1->setEditText(QString::fromUtf8(c.customer));
            d.ComboBox2->setEditText(QString::fromUtf8(c.vehicle));
            d.ComboBox3->setEditText(QString::fromUtf8(c.driver));
        });
        // A warning would not stop the print, so the messages are checked separately from the PDF.
        EXPECT_TRUE(Boxes().isEmpty()) << c.key << qPrintable(Boxes().join(QLatin1Char('\n')));
        EXPECT_TRUE(printedText.contains(QStringLiteral("Dopravní firma Vexlor"))) << c.key;
        EXPECT_FALSE(printedText.contains(QStringLiteral("#chyba"))) << c.key;
        // One footer everywhere: "Strana n z m" above the program's line; no binary tails.
        for (const char* s : {"Strana 1 z 1", "Vytištěno programem Vexlor 3"})
            EXPECT_TRUE(printedText.contains(QString::fromUtf8(s))) << c.key << ": " << s;
        // "0000286" is part of the goods line's 7.20000028610229, a weight stored in single
        // precision. It would show if a number were printed without rounding.
        for (const char* s : {"Strana1", "0000286", "99998"})
            EXPECT_FALSE(printedText.contains(QString::fromUtf8(s))) << c.key << ": " << s;
        for (const QString& s : c.present)
            EXPECT_TRUE(printedText.contains(s)) << c.key << ": " << qPrintable(s) << "\n"
                                                 << qPrintable(printedText);
        for (const QString& s : c.absent)
            EXPECT_FALSE(printedText.contains(s)) << c.key << ": " << qPrintable(s);
        // Compares the first places of neighbouring texts; taken pair by pair this fixes the order
        // of the whole list.
        for (qsizetype i = 1; i < c.ordered.size(); ++i)
            EXPECT_LT(printedText.indexOf(c.ordered[i - 1]), printedText.indexOf(c.ordered[i]))
                << c.key << ": " << qPrintable(c.ordered[i - 1]) << " before " << qPrintable(c.ordered[i]);
    }
    // The goods sums (kind 26) go to the composite report with the layout's query opened; its
    // report printed from there shows the sums.
    Caller plan;
    // The composite hook is set inside the setup because it needs this dialog, which exists only
    // during Print. TearDown puts the saved hook back.
    EXPECT_TRUE(Print(41, true, plan, [&](TPrintNewDlg& d) {
        TPrintNewDlg::CompositePreviewWindow = [&](QWidget*, CompositeReport&) {
            ASSERT_TRUE(d.CompositeLayout);
            TQuickRep* report = d.CompositeLayout->ComponentsOfType<TQuickRep>().front();
            const QString pdf = QDir(out).filePath(QStringLiteral("41.pdf"));
            // Prints the layout's report with the data set the dialog opened. The runner borrows
            // the data by plain pointer and the dialog keeps it, so the export has to happen here,
            // before PrintReport returns.
            ASSERT_TRUE(ReportRunner(*report, d.CompositeLayoutData.get()).ExportPdf(pdf));
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            ASSERT_TRUE(text.waitForFinished(60000));
            const QString sums = QString::fromUtf8(text.readAllStandardOutput());
            EXPECT_TRUE(sums.contains(QStringLiteral("Trasa Sever"))) << qPrintable(sums);
            EXPECT_TRUE(sums.contains(QStringLiteral("Chléb"))) << qPrintable(sums);
        };
    }));
}

// "Tisk" asks the printer beside the dialog; a cancel there leaves the dialog open with the
// period as chosen, and nothing printed. Confirmed, the report goes to the printer chosen.
TEST_F(PrintReportTest, CancellingThePrinterKeepsTheDialogOpen)
{
    CopyShippedLayouts();
    Caller vehicle;
    vehicle.Agenda = QStringLiteral("PutovkyVA");
    vehicle.Restriction = QStringLiteral("(putovky.idcar=1)");
    vehicle.Route = QStringLiteral("101");
    // Tells a real cancel from a print that never reached the printer dialog, as both would return
    // false.
    bool asked = false;
    // Registered before Print, since the printer dialog is modal and holds up the call until it is
    // answered.
    vx::test::answerModal<QPrintDialog>([&](QPrintDialog& printer) {
        asked = true;
        EXPECT_EQ(printer.windowTitle(), QStringLiteral("Tisk"));
        printer.reject();
    });
    // "Kniha jízd vozidla za období"
    EXPECT_FALSE(Print(14, false, vehicle, [](TPrintNewDlg& d) {
        d.PrintLayoutReport = nullptr;
        d.DateTimePicker1->setDate(QDate(2003, 3, 1));
    }));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(Boxes().join(QLatin1Char('\n')));

    const QString pdf = folder.filePath(QStringLiteral("tiskarna.pdf"));
    // Answers the next printer dialog with its confirming button; the choice of printer itself is
    // left as offered.
    vx::test::answerModal<QPrintDialog>([&](QPrintDialog& printer) { printer.accept(); });
    EXPECT_TRUE(Print(14, false, vehicle, [&](TPrintNewDlg& d) {
        // Switches the runner's printer to a PDF file and then calls the dialog's own printing
        // step. The printer dialog still comes up and is confirmed, but the output ends in a file
        // the test can read.
        d.PrintLayoutReport = [&](ReportRunner& runner) {
            runner.Printer().setOutputFormat(QPrinter::PdfFormat);
            runner.Printer().setOutputFileName(pdf);
            return d.PrintOnPrinter(runner);
        };
        d.DateTimePicker1->setDate(QDate(2003, 3, 1));
    }));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // A trip of vehicle 1 in the period, which shows that the pages went to the printer that was
    // set and that they hold data.
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Brno - Zlín")));

    // Where the screen has room the two dialogs stand side by side, the pair kept on the screen.
    const QRect screen(0, 0, 1600, 1000);
    // First case: 497 + 8 + 600 = 1105 wide, centred on the list, starts at 247, and the printer
    // at 247 + 497 + 8 = 752. Second: the pair is pushed back to 1600 - 1105 = 495, and the
    // heights end at 1000, giving 641 and 550. Third: 497 + 8 + 1200 = 1705 does not fit in 1600,
    // so there is no placing.
    const struct {
        QRect List;
        QSize Printer;
        std::optional<TSideBySide> Places;
    } cases[] = {
        {QRect(551, 320, 497, 359), QSize(600, 450), TSideBySide{QPoint(247, 320), QPoint(752, 320)}},
        {QRect(1200, 700, 497, 359), QSize(600, 450), TSideBySide{QPoint(495, 641), QPoint(1000, 550)}},
        {QRect(0, 0, 497, 359), QSize(1200, 450), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TSideBySide> places = SideBySide(screen, c.List, c.Printer);
        // Both must agree on whether there is a place at all; this is fatal because the comparison
        // below reads the expected value.
        ASSERT_EQ(places.has_value(), c.Places.has_value()) << c.List.x();
        if (places) {
            EXPECT_EQ(places->List, c.Places->List) << c.List.x();
            EXPECT_EQ(places->Printer, c.Places->Printer) << c.List.x();
        }
    }
}

// Every shipped report that filters by date, printed with the period the dialog offers on the
// morning of 5.3.2003: the reports of what is done from 1 January, the planned service actions
// from today, the documents of the orders for tomorrow on that day.
TEST_F(PrintReportTest, TheOfferedPeriodOfEachKindHoldsItsRows)
{
    // Set before a dialog is prepared, because the offered period is worked out from the current
    // time.
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 5), QTime(8, 0)));
    // Resets the clock in a destructor, so it also happens when an ASSERT leaves the test early; a
    // fixed time left behind would reach the tests that follow.
    const struct ClockBack {
        ~ClockBack() { vx::clock::setFixedNow(QDateTime()); }
    } clockBack;
    // An order dated the day after the fixed one. It is what makes the document list offer
    // 6.3.2003; once it is deleted further down, the list offers another period.
    firm.execute(
        QStringLiteral("INSERT INTO fa (klic, cislo, firma, ulice, obec, psc, datum, idinex) VALUES (930, "
                       "'OBJ-930', 'Pila Hrubý', 'Lesní 4', 'Zlín', '760 01', #3/6/2003 00:00:00#, -1)"));
    CopyShippedLayouts();
    // Without this Print would overwrite the offered dates with 5.3.2003, and the comparisons in
    // the setup would test the helper.
    OfferedDates = true;
    struct Case {
        int key;
        const char* agenda;
        const char* restriction;
        // The period the dialog must offer by itself for this key after Prepare.
        QDate from, to;
        QStringList present;
        const char* customer = "";
        const char* vehicle = "";
        const char* driver = "";
    };
    const QDate jan1(2003, 1, 1), today(2003, 3, 5), tomorrow(2003, 3, 6);
    // Key 18, the planned service actions, is the one that starts and ends today. The others start
    // on 1 January and end today, the fixed 5.3.2003.
    const Case cases[] = {
        {5, "PutovkyR", "", jan1, today, {"P-0001", "P-0002"}},
        {9, "PutovkyVA", "(putovky.idcar=12)", jan1, today, {"Výměna oleje"}},
        {14, "PutovkyVA", "(putovky.idcar=1)", jan1, today, {"Brno - Zlín", "Nákup"}},
        {15, "PutovkyVA", "(putovky.idcar=1)", jan1, today, {"P-0001", "P-0002"}},
        {16, "PutovkyVA", "(putovky.idcar=1)", jan1, today, {"P-0001"}, "Pekárna U Mlýna"},
        {18, "PutovkyVA", "(putovky.idcar=12)", today, today, {"Kontrola brzd"}},
        {20, "PutovkyV", "", jan1, today, {"P-0001", "P-0002", "P-0004"}},
        {21, "PutovkyV", "", jan1, today, {"P-0002"}, "Květinářství Lilie"},
        {22, "PutovkyV", "", jan1, today, {"Trasa Sever", "Středa"}, "", "1B2 3456 Avia"},
        {23, "PutovkyRR", "(putovky.driver LIKE 'JN')", jan1, today, {"P-0001"}, "Pekárna U Mlýna"},
        {24, "PutovkyR", "", jan1, today, {"Trasa Jih"}, "", "", "PS"},
    };
    for (const Case& c : cases) {
        Caller caller;
        caller.Agenda = QString::fromUtf8(c.agenda);
        caller.Restriction = QString::fromUtf8(c.restriction);
        caller.Route.clear();
        answers.clear();
        const QString text =
            PrintedText(c.key, caller, QStringLiteral("obdobi-%1").arg(c.key), [&](TPrintNewDlg& d) {
                // The setup runs after Prepare and before the print, so this is the period as
                // offered and also the one the report then uses.
                EXPECT_EQ(d.DateTimePicker1->date(), c.from) << c.key;
                EXPECT_EQ(d.DateTimePicker2->date(), c.to) << c.key;
                d.ComboBox1->setEditText(QString::fromUtf8(c.customer));
                d.ComboBox2->setEditText(QString::fromUtf8(c.vehicle));
                d.ComboBox3->setEditText(QString::fromUtf8(c.driver));
            });
        EXPECT_TRUE(Boxes().isEmpty()) << c.key << qPrintable(Boxes().join(QLatin1Char('\n')));
        // The rows found show that the offered period is of use: it must take in the fixture's
        // data without the user changing a date.
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << c.key << ": " << qPrintable(s) << "\n" << qPrintable(text);
    }

    // The document list: the day of the orders ahead.
    Caller orders;
    orders.Agenda = QStringLiteral("Objednávky");
    orders.Restriction = QStringLiteral("900");
    QString documents;
    // The document list goes to the composite preview, so its text is collected through that hook
    // and not through PrintedText.
    EXPECT_TRUE(Print(DocumentListKey, true, orders, [&](TPrintNewDlg& d) {
        EXPECT_EQ(d.DateTimePicker1->date(), tomorrow);
        EXPECT_EQ(d.DateTimePicker2->date(), tomorrow);
        TPrintNewDlg::CompositePreviewWindow = [&](QWidget*, CompositeReport& composite) {
            // Builds the pages directly, without a window, while the dialog and its data are still
            // alive.
            const auto job = composite.Prepare();
            for (const ReportPage& page : job->Pages())
                for (const QString& text : vx::test::pageTexts(page))
                    documents += text + QLatin1Char('|');
        };
    }));
    EXPECT_TRUE(documents.contains(QStringLiteral("OBJ-930"))) << qPrintable(documents);
    // Document 900 is of another day, so its absence shows that the offered single day really
    // limits the list.
    EXPECT_FALSE(documents.contains(QStringLiteral("OBJ-900"))) << qPrintable(documents);
    // Without documents ahead: the year so far.
    firm.execute(QStringLiteral("DELETE FROM fa WHERE klic = 930"));
    // The same call with nothing dated ahead. The offer must follow the data in the table and not
    // be fixed for this key.
    EXPECT_TRUE(Print(DocumentListKey, true, orders, [&](TPrintNewDlg& d) {
        EXPECT_EQ(d.DateTimePicker1->date(), jan1);
        EXPECT_EQ(d.DateTimePicker2->date(), today);
    }));
}

// A month's log book and waybills of a vehicle: the month's trips with a time of day stored as
// well, the one of its last day into the next month included, the next month's first left out;
// the printed sums are the month's.
TEST_F(PrintReportTest, AMonthsLogBookPrintsItsTripsAndTheirSum)
{
    // Three waybills around the end of January. The second starts on the 31st at 14:30, which is
    // later than midnight of that day, so a plain comparison with the to-date would lose it. The
    // third starts on 1 February and must stay out.
    for (const char* values :
         {"201, 'P-0201', #1/1/2003 06:00:00#, #1/1/2003#, 1, 1, 2003, 1200, 1240, 40, 40",
          "202, 'P-0202', #1/31/2003 14:30:00#, #2/1/2003#, 31, 1, 2003, 1240, 1495, 255, 250",
          "203, 'P-0203', #2/1/2003 08:00:00#, #2/1/2003#, 1, 2, 2003, 1495, 1512, 17, 17"})
        firm.execute(
            QStringLiteral("INSERT INTO putovky (klic, cislo, datum, datumdo, den, mesic, rok, startkm, "
                           "endkm, rozdil, uznano, idcar, spz, znacka, trasa) VALUES (%1, 1, "
                           "'1B2 3456', 'Avia', 'Brno')")
                .arg(QString::fromLatin1(values)));
    CopyShippedLayouts();
    Caller vehicle;
    vehicle.Agenda = QStringLiteral("PutovkyVA");
    vehicle.Restriction = QStringLiteral("(putovky.idcar=1)");
    const struct {
        int key;
        QStringList present;
        // From the rows above: the kilometres driven are 40 + 255 = 295 and those recognised 40 +
        // 250 = 290. With the February trip they would be 312 and 307.
        const char* sums;
    } cases[] = {
        {14, {"1.1.2003", "31.1.2003", "1 495"}, "Celkem: 295"},
        {15, {"P-0201", "P-0202", "1 495"}, "Celkem: 295 290 0,0 0,0"},
    };
    for (const auto& c : cases) {
        const QString text =
            PrintedText(c.key, vehicle, QStringLiteral("leden-%1").arg(c.key), [](TPrintNewDlg& d) {
                // The whole month, its last day included; Print had set 5.3.2003, for which none
                // of these trips would be found.
                d.DateTimePicker1->setDate(QDate(2003, 1, 1));
                d.DateTimePicker2->setDate(QDate(2003, 1, 31));
            });
        EXPECT_TRUE(Boxes().isEmpty()) << c.key << qPrintable(Boxes().join(QLatin1Char('\n')));
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << c.key << ": " << qPrintable(s) << "\n" << qPrintable(text);
        // "1 512" is the final state of the February trip and appears nowhere else in these rows.
        // "1 495" would not do, being the end of the January trip too.
        for (const char* s : {"P-0203", "1 512"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(s))) << c.key << ": " << s << "\n"
                                                                << qPrintable(text);
        // Takes the first line with "Celkem:". value(0) gives an empty string when there is none,
        // so the comparison fails without an index out of range; simplified() removes the column
        // spacing kept by -layout.
        const QStringList lines = text.split(QLatin1Char('\n')).filter(QStringLiteral("Celkem:"));
        EXPECT_EQ(lines.value(0).simplified(), QString::fromLatin1(c.sums)) << c.key;
    }
}

// A new layout of each query type of the shipped editor catalogue, with one data text added in
// the editor's rows band and saved there, printed by the main program: the field's value of the
// first row is on the page.
TEST_F(PrintReportTest, EachQueryTypeOfTheEditorPrintsItsDataText)
{
    const QString shipped = qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/data/Layoutor.xml");
    // The editor reads its catalogue of query types from the program folder, so the shipped one is
    // put there first.
    ASSERT_TRUE(QFile::copy(shipped, folder.filePath(QStringLiteral("Layoutor.xml"))));
    // The callers of each agenda on the fixture.
    const std::map<int, Caller> callers = {
        {1, {QStringLiteral("Adresar"), QStringLiteral("klic=12")}},
        {2, {QStringLiteral("Objednávky"), QStringLiteral("900")}},
        {4, {}},
        {31, {QStringLiteral("PutovkyR"), QString(), QString()}},
        {32, {QStringLiteral("PutovkyRR"), QStringLiteral("(putovky.driver LIKE 'JN')"), QString()}},
        {33, {QStringLiteral("PutovkyV"), QString(), QString()}},
        {34, {QStringLiteral("PutovkyVA"), QStringLiteral("(putovky.idcar=1)"), QStringLiteral("101")}},
    };
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), 1);
    int tried = 0;
    for (const QString& type : ReadReportTypeNames()) {
        // A new editor for each type, so the layout, the modified flag and the open windows of one
        // round do not reach the next.
        THlavniForm editor;
        editor.show();
        ASSERT_TRUE(editor.NewLayout(type)) << qPrintable(type);
        // A copy, so the round keeps the type's agenda, kind and fields whatever the editor does
        // to its state afterwards.
        const VlastnostiSestavy record = editor.State.Record;
        // Kind 1 filters tables and leaves the queries closed, and a type without fields has
        // nothing to place, so neither can give a value to look for.
        if (record.T3 == 1 || record.DataFields.empty())
            continue; // a table type
        ++tried;
        LayoutForm* layout = editor.State.CurrentLayout;
        auto* rows = dynamic_cast<TReportControl*>(layout->FindComponent(QStringLiteral("Radky")));
        ASSERT_TRUE(rows) << qPrintable(type);
        TSestava* window = editor.CurrentLayoutWindow();
        // The mouse positions below are taken from real widgets on the screen, so the window has
        // to be exposed first.
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window)) << qPrintable(type);
        window->SyncWidgets();
        // The rows' field: a text column of the type where there is one.
        QString field = record.DataFields.front().DB;
        // The first field of the type that stands in the list is taken, in the type's own order.
        // The comparison minds case, hence both spellings of "naz_trasy". Without a match the
        // type's first field stays.
        for (const TSlovo& f : record.DataFields)
            if (QStringList{"firma", "spz", "naz_trasy", "Naz_Trasy", "trasanazev", "text1", "popis", "cislo",
                            "nazev", "trasa", "name"}
                    .contains(f.DB)) {
                field = f.DB;
                break;
            }
        // "Databázové pole", pressed in the rows band; its dialog gets the field.
        editor.SpeedButton5->click();
        // Set up before the mouse press, because the press opens the dialog and does not return
        // until it is closed.
        vx::test::whenShown<TVlLabelDlg>([&](TVlLabelDlg& dialog) {
            dialog.Edit12->setText(field);
            dialog.Button2->click();
        });
        QWidget* band = window->FindWidget(rows);
        ASSERT_TRUE(band) << qPrintable(type);
        // A point near the top of the band, turned into screen coordinates, which is what the
        // editor's mouse methods take.
        const QPoint at = band->mapToGlobal(QPoint(300, 5));
        editor.MouseMoveAt(at.x(), at.y());
        editor.MouseDownAt(at.x(), at.y());
        const auto texts = layout->ComponentsOfType<TQRDBText>();
        // Fatal, because the lines below use the first element, and a second one would mean that
        // the press placed more than one text.
        ASSERT_EQ(texts.size(), 1u) << qPrintable(type);
        EXPECT_EQ(texts.front()->DataField(), field);
        // Made wide enough for the value, as the user drags it.
        const QRect made = texts.front()->PixelBounds();
        // The page text is compared as a whole value, so a field too narrow for it would fail even
        // with the right data.
        texts.front()->SetPixelBounds(QRect(made.left(), made.top(), 400, made.height()));
        // The data object was not chosen in the dialog: the new text must have got it by being
        // placed in the rows band.
        EXPECT_EQ(texts.front()->DataSet(), layout->FindComponent(QStringLiteral("ADODataSet1")))
            << qPrintable(type);
        const QString file = QStringLiteral("nova.kpr");
        // Each round uses the same file name, so the last round's layout is removed and cannot
        // stand in for one that was not saved.
        QFile::remove(QDir(Tisk()).filePath(file));
        ASSERT_TRUE(editor.SaveLayout(QDir(Tisk()).filePath(file))) << qPrintable(type);
        // The flag is cleared because the layout is on disk and the editor is destroyed at the end
        // of the round.
        editor.Modified = false;

        // Kind 14 sums the catalogue entry's column of the waybills.
        WriteCatalogue(Tisk() + QStringLiteral("/Tisk.xml"),
                       {{60,
                         type,
                         file,
                         record.Agenda,
                         record.T3,
                         {},
                         record.T3 == 14 ? QStringLiteral("rozdil") : QString()}});
        const auto caller = callers.find(record.Agenda);
        // An agenda without a caller in the table stops the test here, so a new agenda in the
        // catalogue needs an entry there.
        ASSERT_NE(caller, callers.end()) << qPrintable(type);
        shown.clear();
        answers.clear();
        QString expected;
        // Set anew in each round before printing, as it refers to this round's "field" and
        // "expected". Record comes first because it waits until the report has finished with the
        // data.
        TPrintNewDlg::LayoutPreviewWindow = [&](QWidget*, ReportJob& job) {
            shown.push_back(Record(job));
            // The first row's value as the print shows a field without a mask.
            if (auto* runner = dynamic_cast<ReportRunner*>(job.Source()); runner && runner->Data())
                if (ReportDataSet* data = runner->Data()->FindByName(QStringLiteral("ADODataSet1"));
                    data && data->IsOpen() && data->RecordCount() > 0) {
                    // The report has moved through the rows, so the data set is taken back to the
                    // first one before its value is read.
                    data->First();
                    expected = DisplayText(data->Value(data->FieldIndex(field)));
                }
        };
        if (record.T3 == 26) {
            // The goods sums go to the composite report, which takes the layout for key 41 only.
            continue;
        }
        // A copy, since the restriction is changed for some kinds and the table of callers is
        // shared by the rounds.
        Caller from = caller->second;
        // The service records are vehicle 12's.
        if (record.T3 == 15 || record.T3 == 16)
            from.Restriction = QStringLiteral("(putovky.idcar=12)");
        EXPECT_TRUE(Print(60, true, from, [](TPrintNewDlg& d) {
            // With the to-date from Print the period is 1 to 5 March. The three filters are filled
            // for each kind alike, and the preview must still have a row.
            d.DateTimePicker1->setDate(QDate(2003, 3, 1));
            d.ComboBox1->setEditText(QStringLiteral("Pekárna U Mlýna"));
            d.ComboBox2->setEditText(QStringLiteral("1B2 3456 Avia"));
            d.ComboBox3->setEditText(QStringLiteral("JN"));
        })) << qPrintable(type);
        EXPECT_TRUE(Boxes().isEmpty()) << qPrintable(type) << ": " << qPrintable(Boxes().join(u'\n'));
        ASSERT_EQ(shown.size(), 1u) << qPrintable(type);
        // Guards the next check: an empty value could match an empty text on the page and prove
        // nothing.
        ASSERT_FALSE(expected.isEmpty()) << qPrintable(type) << ": no value of " << qPrintable(field);
        // Splitting at "|" compares whole texts, so a value such as "1" is not found inside a
        // longer one.
        EXPECT_TRUE(Joined(shown[0]).split(u'|').contains(expected))
            << qPrintable(type) << ": " << qPrintable(expected) << " not in " << qPrintable(Joined(shown[0]));
    }
    // Counts the types not skipped as table types, the goods sums included. Without a lower bound
    // an empty or unread catalogue would pass with no round run.
    EXPECT_GE(tried, 30);
}

} // namespace
