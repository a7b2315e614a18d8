// Report runs on the planning fixture firm: golden page dumps of layouts in their text form
// (tests/data/report), the header and footer options, empty and closed data, page counts from
// band heights, faults of a layout reported once per run, generation on the event loop with the
// preview hook, the PDF, printer and dialog paths, and texts clipped at their box in the PDF.
#include "ReportFirm.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportDump.h"
#include "platform/report/engine/ReportGenerator.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/engine/ReportText.h"

#include "common/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace vx::report;

namespace {

using vx::test::expectGolden;
using vx::test::LayoutRun;
using vx::test::pageHas;
using vx::test::pageTexts;

// Only pdfinfo is looked for, though the tests also run pdftotext and pdftoppm: the three programs
// come in the same package, so one stands for all.
bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Waits at most 30 seconds. If the program does not start or finish, the text is empty or cut
// short, and the caller's search for the page count fails instead of this function.
QString pdfInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The run's report exported to the PDF file, and the text pdftotext reads from it.
QString ExportedText(LayoutRun& run, const QString& pdf)
{
    // EXPECT and not ASSERT, because GoogleTest's ASSERT returns without a value and cannot stand
    // in a function that gives one back. The runner is made here, so changes made to the layout's
    // elements before the call are in the PDF.
    EXPECT_TRUE(ReportRunner(*run.report, run.data.get()).ExportPdf(pdf));
    // The "-" as output file makes pdftotext write to its standard output, which is where the text
    // is taken from.
    const auto text = vx::test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_EQ(text.code, 0) << qPrintable(text.err);
    return QString::fromUtf8(text.out);
}

// The firm begins without added documents; a test inserts as many as its page counts need, before
// it makes its LayoutRun.
class ReportEngineTest : public ::testing::Test {
protected:
    vx::test::ReportFirm firm;
};

TEST_F(ReportEngineTest, GoldenPages)
{
    firm.insertDocuments(10);
    // A name stands for both the layout and its expected dump, so a new case needs a layout and a
    // file called name.expected.
    for (const char* name : {"strany", "zalomeni", "prazdna", "ramecek"}) {
        LayoutRun run(QString::fromLatin1(name), firm);
        ASSERT_TRUE(run.report) << name;
        // Made after the layout is loaded, so it records the faults of the run. A dump may match
        // although an element reported a fault, which is why the list has to be empty too.
        vx::test::ReportErrorRecorder errors;
        expectGolden(DumpJob(*run.Prepare()), QStringLiteral("%1.expected").arg(QLatin1String(name)));
        EXPECT_TRUE(errors.messages.isEmpty()) << qPrintable(errors.messages.join(u'\n'));
    }
}

TEST_F(ReportEngineTest, HeaderAndFooterOptions)
{
    firm.insertDocuments(10);
    struct Case {
        std::vector<QByteArray> options;
        bool headerOnFirst;
        bool footerOnLast;
    };
    // The four combinations of two independent options: each may change only its own band on its
    // own page and leave the other as it was.
    const Case cases[] = {
        {{}, false, false},
        {{"FirstPageHeader"}, true, false},
        {{"LastPageFooter"}, false, true},
        {{"FirstPageHeader", "LastPageFooter"}, true, true},
    };
    for (const Case& c : cases) {
        LayoutRun run(QStringLiteral("strany"), firm);
        // Sets the whole option set, so whatever options the layout was saved with play no part in
        // the case.
        run.report->SetSetProperty("Options", c.options);
        const auto job = run.Prepare();
        // Exactly two pages are needed: page 0 is then the first and page 1 the last, and the
        // checks below can tell the header's option from the footer's by the page alone.
        ASSERT_EQ(job->PageCount(), 2);
        // "Číslo" is a text of the page header. The option decides only about the first page; on
        // the second the header has to stand in all four cases.
        EXPECT_EQ(pageHas(job->Page(0), QStringLiteral("Číslo")), c.headerOnFirst);
        EXPECT_TRUE(pageHas(job->Page(1), QStringLiteral("Číslo")));
        EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("Vexlor")));
        EXPECT_EQ(pageHas(job->Page(1), QStringLiteral("Vexlor")), c.footerOnLast);
        // The title stands on the first page only.
        EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("Seznam dokladů")));
        EXPECT_FALSE(pageHas(job->Page(1), QStringLiteral("Seznam dokladů")));
    }
}

TEST_F(ReportEngineTest, EmptyAndClosedData)
{
    // The firm does have documents, so the page count of zero below comes from the layout's own
    // query finding no rows, not from an empty table.
    firm.insertDocuments(3);
    {
        // Without PrintIfEmpty a report without rows has no page.
        LayoutRun run(QStringLiteral("prazdna"), firm);
        run.report->SetBooleanProperty("PrintIfEmpty", false);
        EXPECT_EQ(run.Prepare()->PageCount(), 0);
    }
    {
        // A data object left closed has no rows, which is no fault.
        vx::test::ReportErrorRecorder errors;
        // The last argument leaves the data unopened. Title and closing band still have to print,
        // with no document between them, on a single page.
        LayoutRun run(QStringLiteral("strany"), firm, false);
        const auto job = run.Prepare();
        ASSERT_EQ(job->PageCount(), 1);
        EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("Seznam dokladů")));
        EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("Konec seznamu")));
        EXPECT_FALSE(pageHas(job->Page(0), QStringLiteral("F0001")));
        EXPECT_TRUE(errors.messages.isEmpty());
    }
}

TEST_F(ReportEngineTest, PagesCountedFromBandHeights)
{
    const int rows = 200;
    firm.insertDocuments(rows);
    LayoutRun run(QStringLiteral("seznam"), firm);
    // Each band's height goes into one of three variables, and whatever is neither title nor
    // detail counts as the footer. This works only while the layout has one band of each: another
    // kind of band would overwrite the footer's height.
    double title = 0, detail = 0, footer = 0;
    for (const TQRCustomBand* band : run.report->Bands())
        (band->BandType() == rbTitle    ? title
         : band->BandType() == rbDetail ? detail
                                        : footer) = band->Bounds().height();
    const TPageValues page = run.report->Page();
    const double body = page.Length - page.TopMargin - page.BottomMargin - footer;
    // Rounded down, since a row that does not fit whole moves to the next page. The title takes
    // room on the first page only, so the others hold more rows.
    const int first = int((body - title) / detail), others = int(body / detail);
    // With a body of 2500, a title of 100 and rows of 50, the first page would hold 48 rows and
    // the others 50. The 152 rows left of 200 need ceil(3.04) = 4 more, five pages in all.
    const int pages = 1 + int(std::ceil(double(rows - first) / others));
    const auto job = run.Prepare();
    ASSERT_EQ(job->PageCount(), pages);
    // Counts on across the pages, so a row lost, repeated or out of order at a page break shows at
    // once as a wrong number.
    int next = 1;
    for (int p = 0; p < job->PageCount(); ++p) {
        for (const QString& text : pageTexts(job->Page(p)))
            if (text.startsWith(u'F') && text.size() == 5) {
                // The key is padded to four digits, so 7 gives F0007. Raising the counter inside
                // the macro is sound because EXPECT_EQ evaluates its arguments once.
                EXPECT_EQ(text, QStringLiteral("F%1").arg(next++, 4, 10, QLatin1Char('0')));
            }
        EXPECT_TRUE(pageHas(job->Page(p), QStringLiteral("Pata stránky"))) << p;
    }
    // After the last row the counter stands one beyond it. Without this check, rows missing at the
    // end would go unnoticed.
    EXPECT_EQ(next, rows + 1);
    // The first document's amount and date in Czech form: a gap between the thousands, a decimal
    // comma, and day and month without leading zeros.
    EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("1 500,50")));
    EXPECT_TRUE(pageHas(job->Page(0), QStringLiteral("5.3.2003")));
}

// A report in code: a detail band over the firm's documents.
struct CodeReport {
    // The pointers below refer to components made by this form and are not deleted here. They are
    // good only as long as the form lives, so a CodeReport has to outlive the data and runner
    // built on it.
    LayoutForm form;
    TQuickRep* report;
    TQRBand* band;
    TADODataSet* query;

    CodeReport()
    {
        report = form.Create<TQuickRep>(&form, QStringLiteral("Kod"));
        report->SetReportTitle(QStringLiteral("V kódu"));
        query = form.Create<TADODataSet>(nullptr, QStringLiteral("Doklady"));
        query->SetCommandText(QStringLiteral("select cislo, firma, datum, kccelkem from fa order by klic"));
        report->SetDataSet(query);
        band = form.Create<TQRBand>(report, QStringLiteral("Radek"));
        band->SetBandType(rbDetail);
        // In pixels at 96 to the inch: 38 pixels are 38 * 25.4 / 96, about 10 mm.
        band->SetPixelBounds(QRect(38, 38, 718, 30));
    }

    // The box is 100 pixels wide from the given left edge, so callers place their texts 110 pixels
    // apart to keep them from overlapping. AutoSize is off so that the box keeps this width
    // whatever the value.
    TQRDBText* Text(const QString& name, const QString& field, const QString& mask, int left)
    {
        auto* text = form.Create<TQRDBText>(band, name);
        text->SetDataSet(query);
        text->SetDataField(field);
        text->SetMask(mask);
        text->SetAutoSize(false);
        text->SetPixelBounds(QRect(left, 4, 100, 18));
        return text;
    }
};

TEST_F(ReportEngineTest, LayoutFaultsAreReportedOncePerRun)
{
    firm.insertDocuments(5);
    CodeReport code;
    // Of the four texts three are at fault: a field the query does not have, a number mask on a
    // text, and a number mask on a date. The fourth, an amount with a fitting mask, shows that the
    // others do not stop it.
    code.Text(QStringLiteral("Nic"), QStringLiteral("nic"), QString(), 0);
    code.Text(QStringLiteral("Firma"), QStringLiteral("firma"), QStringLiteral("#,##0.00"), 110);
    code.Text(QStringLiteral("Datum"), QStringLiteral("datum"), QStringLiteral("0.00"), 220);
    code.Text(QStringLiteral("Castka"), QStringLiteral("kccelkem"), QStringLiteral("#,##0.00"), 330);
    ReportData data(code.form, QStringLiteral("kod.kpr"));
    data.SetConnectionText(firm.connectionText());
    ASSERT_TRUE(data.OpenAll());
    // One runner serves both runs. Three messages in the second run as well show that what was
    // already reported is forgotten between runs and not kept for the runner's lifetime.
    ReportRunner runner(*code.report, &data);
    for (int run = 0; run < 2; ++run) {
        vx::test::ReportErrorRecorder errors;
        const auto job = runner.Prepare();
        ASSERT_EQ(job->PageCount(), 1);
        // Five rows with three faulty texts would give fifteen messages if each row reported its
        // own. The order is that of the texts in the band.
        ASSERT_EQ(errors.messages.size(), 3) << qPrintable(errors.messages.join(u'\n'));
        EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("Nic")));
        EXPECT_TRUE(errors.messages[1].contains(QStringLiteral("Firma")));
        EXPECT_TRUE(errors.messages[2].contains(QStringLiteral("Datum")));
        for (const QString& m : errors.messages)
            EXPECT_TRUE(m.contains(QStringLiteral("kod.kpr"))) << qPrintable(m);
        // Only the amounts print; the faulty texts print empty.
        EXPECT_EQ(pageTexts(job->Page(0)),
                  std::vector<QString>({QStringLiteral("1 500,50"), QStringLiteral("2 500,75"),
                                        QStringLiteral("3 501,00"), QStringLiteral("4 501,25"),
                                        QStringLiteral("5 501,50")}));
    }
}

TEST_F(ReportEngineTest, AutoSizeKeepsTheAlignedEdge)
{
    LayoutForm form;
    auto* report = form.Create<TQuickRep>(&form, QStringLiteral("Velikost"));
    auto* band = form.Create<TQRBand>(report, QStringLiteral("Titulek"));
    band->SetPixelBounds(QRect(38, 38, 718, 40));
    // The three labels get the same text and the same rectangle, so only the alignment can make
    // their boxes differ.
    const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
    for (TAlignment a : alignments) {
        auto* label = form.Create<TQRLabel>(band);
        label->SetCaption(QStringLiteral("Krátký text"));
        label->SetWordWrap(false);
        label->SetAlignment(a);
        label->SetPixelBounds(QRect(200, 4, 200, 18));
    }
    // The report has no data set, so it runs with a null ReportData, and the title band alone
    // makes up the page.
    const auto job = ReportRunner(*report, nullptr).Prepare();
    ASSERT_EQ(job->PageCount(), 1);
    std::vector<QRectF> boxes;
    // The items come in the order in which the labels were made, so boxes[0], [1] and [2] belong
    // to left, right and centre.
    for (const PageItem& item : job->Page(0).Items)
        boxes.push_back(item.Rect);
    ASSERT_EQ(boxes.size(), 3u);
    const ItemFont font = ToItemFont(report->Font());
    const double width = TextWidth(font, QStringLiteral("Krátký text"));
    // The edges of the box as it was set, from pixel 200 to 200 + 200 = 400 within the band. The
    // 100 in front is the band's own left edge on the page, in tenths of a millimetre.
    const double left = 100 + PixelsToTenthsMm(200), right = 100 + PixelsToTenthsMm(400);
    EXPECT_NEAR(boxes[0].left(), left, 0.01);
    EXPECT_NEAR(boxes[0].width(), width, 0.01);
    EXPECT_NEAR(boxes[1].right(), right, 0.01);
    EXPECT_NEAR(boxes[1].width(), width, 0.01);
    // A centred text keeps its middle, so it shrinks by the same amount on both sides. Its edges
    // are not compared, as they depend on the measured width.
    EXPECT_NEAR(boxes[2].center().x(), (left + right) / 2, 0.01);
}

TEST_F(ReportEngineTest, PagesComeOnTheEventLoopDuringThePreview)
{
    firm.insertDocuments(300);
    LayoutRun run(QStringLiteral("seznam"), firm);
    // Pages made in one go without a preview. They are the measure for the pages that come through
    // the event loop.
    const auto all = run.Prepare();
    ASSERT_GT(all->PageCount(), 3);

    ReportRunner runner(*run.report, run.data.get());
    {
        vx::test::ReportErrorRecorder errors;
        // Without a hook there is nothing to show the pages in, so Preview reports that and
        // answers false instead of generating for nobody.
        EXPECT_FALSE(runner.Preview());
        EXPECT_EQ(errors.messages.size(), 1);
    }
    std::vector<int> announced;
    // A value no page count can have: if the hook were never called, the check for 0 below would
    // fail.
    int pagesAtStart = -1;
    bool finishedInHook = false;
    // The hook runs inside Preview, which is why it may use the locals by reference. The job
    // reaches it still empty, and the pages come only while WaitForJob lets the event loop run,
    // for up to 60 seconds.
    runner.SetPreviewHook([&](ReportJob& job) {
        pagesAtStart = job.PageCount();
        QObject::connect(&job, &ReportJob::PageAdded, [&](int count) { announced.push_back(count); });
        finishedInHook = WaitForJob(job, 60000);
        EXPECT_EQ(job.Title(), QStringLiteral("Seznam dokladů"));
        EXPECT_EQ(job.Source(), &runner);
        EXPECT_EQ(job.Pages(), all->Pages());
    });
    EXPECT_TRUE(runner.Preview());
    EXPECT_EQ(pagesAtStart, 0);
    EXPECT_TRUE(finishedInHook);
    // The signal carries the number of pages so far, so a job of n pages has to announce 1, 2, up
    // to n, without a gap or repeat.
    std::vector<int> expected(std::size_t(all->PageCount()));
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(announced, expected);
    EXPECT_FALSE(runner.IsGenerating());

    // Printing while a preview's job is still being generated: the preview's job is completed
    // first, and the printed pages are whole.
    runner.SetPreviewHook([&](ReportJob& job) {
        EXPECT_EQ(runner.Prepare()->Pages(), all->Pages());
        EXPECT_TRUE(job.IsFinished());
        EXPECT_EQ(job.Pages(), all->Pages());
    });
    EXPECT_TRUE(runner.Preview());

    // Pages put in from elsewhere stop the generation.
    ReportJob job;
    // StartGeneration returns with the work still to be done on the event loop, so the pages can
    // be replaced before the generator is through.
    runner.StartGeneration(job);
    EXPECT_TRUE(runner.IsGenerating());
    job.ReplacePages({ReportPage()});
    QTimer::singleShot(0, [] {});
    // A limit of 100 rounds: if the generation did not stop, the test would fail at the next line
    // instead of hanging.
    for (int i = 0; i < 100 && runner.IsGenerating(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(runner.IsGenerating());
    // Still the one page put in, so the generator has added nothing behind it. The job also gives
    // up its source, as its pages no longer come from the runner.
    EXPECT_EQ(job.PageCount(), 1);
    EXPECT_EQ(job.Source(), nullptr);
}

TEST_F(ReportEngineTest, PdfAndPrinter)
{
    firm.insertDocuments(120);
    LayoutRun run(QStringLiteral("seznam"), firm);
    ReportRunner runner(*run.report, run.data.get());
    // The page count of a run without any output is what the three files are compared with further
    // down: export, PrintTo and the dialog must all write the same pages.
    const int pages = runner.Prepare()->PageCount();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("seznam.pdf"));
    ASSERT_TRUE(runner.ExportPdf(pdf));
    EXPECT_TRUE(vx::test::readFileBytes(pdf).startsWith("%PDF"));
    {
        // A file that cannot be written is reported; a report without pages writes nothing.
        vx::test::ReportErrorRecorder errors;
        // The folder "chybi" does not exist in the new temporary directory, so the file cannot be
        // created there.
        EXPECT_FALSE(runner.ExportPdf(dir.filePath(QStringLiteral("chybi/x.pdf"))));
        EXPECT_EQ(errors.messages.size(), 1);
    }

    // A printer that writes to a PDF file takes the same path as a real one, so the test needs no
    // printer installed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("tisk.pdf"));
    printer.setOutputFileName(printed);
    ASSERT_TRUE(runner.PrintTo(printer));
    EXPECT_EQ(printer.docName(), QStringLiteral("Seznam dokladů"));

    // The printer dialog, answered by the test: printing to a PDF file of the runner's printer.
    const QString viaDialog = dir.filePath(QStringLiteral("dialog.pdf"));
    // The runner's own printer is set to PDF before Print is called, since the dialog works on
    // that printer and the test only accepts it as it stands.
    runner.Printer().setOutputFormat(QPrinter::PdfFormat);
    runner.Printer().setOutputFileName(viaDialog);
    // Has to be queued before Print: the dialog blocks there in an event loop of its own, and that
    // loop is what runs this timer. Set up after the call, it would never be reached and the test
    // would wait for a user.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    EXPECT_TRUE(runner.Print(nullptr));
    {
        // A PDF file has the report's page; there is no page setup for it.
        vx::test::ReportErrorRecorder errors;
        EXPECT_FALSE(runner.PrinterSetup(nullptr));
        EXPECT_EQ(errors.messages.size(), 1);
    }

    // Checked only here, so everything above, such as the return values and reported faults, is
    // tested even where poppler is not installed.
    if (!havePoppler())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed; scripts/setup installs it";
    for (const QString& file : {pdf, printed, viaDialog}) {
        const QString info = pdfInfo(file);
        // The line break after the number belongs to the search: without it an expected 3 would
        // also be found in 35.
        EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(pages)))
            << qPrintable(file) << "\n"
            << qPrintable(info);
        EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << qPrintable(info);
        EXPECT_TRUE(info.contains(QStringLiteral("Title:           Seznam dokladů"))) << qPrintable(info);
    }
}

// A text wider than its box: the PDF holds the characters that show, not the whole string.
TEST_F(ReportEngineTest, TextClippedAtItsBoxIsClippedInThePdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; scripts/setup installs it";
    LayoutRun run(QStringLiteral("seznam"), firm);
    ASSERT_TRUE(run.report);
    // Two labels with the same caption but opposite alignment, so one has to lose its end and the
    // other its start.
    const struct {
        const char* Element;
        TAlignment Align;
        const char* Shown;
        const char* Hidden;
    } cases[] = {
        {"Nadpis", taLeftJustify, "Začátek", "konec"},
        {"Konec", taRightJustify, "konec", "Začátek"},
    };
    for (const auto& c : cases) {
        // The cast gives null both for a name the layout lacks and for an element of another
        // class, and the check below names the element.
        auto* label = dynamic_cast<TQRLabel*>(run.form->FindComponent(QString::fromLatin1(c.Element)));
        ASSERT_TRUE(label) << c.Element;
        label->SetCaption(QStringLiteral("Začátek dlouhého textu, který se do rámečku nevejde, a konec"));
        label->SetAutoSize(false);
        label->SetWordWrap(false);
        label->SetAlignment(c.Align);
        // Only the width is changed, to 70 pixels. With word wrap and AutoSize off, the text can
        // neither go on in a second line nor widen the box, so clipping is all that is left.
        label->SetPixelBounds(QRect(label->Left(), label->Top(), 70, label->Height()));
    }
    QTemporaryDir dir;
    const QString printed = ExportedText(run, dir.filePath(QStringLiteral("orez.pdf")));
    // The word stands in the middle of the caption, out of sight in both labels, so it must not
    // occur anywhere in the PDF's text.
    EXPECT_FALSE(printed.contains(QStringLiteral("rámečku"))) << qPrintable(printed);
    // The left-aligned title shows its start, the right-aligned footer its end.
    const QStringList lines = printed.split(u'\n');
    for (const auto& c : cases) {
        EXPECT_TRUE(printed.contains(QString::fromUtf8(c.Shown))) << c.Element << qPrintable(printed);
        // Searched line by line, because the word hidden in one label is the one shown in the
        // other: a search of the whole text would find both.
        for (const QString& line : lines)
            if (line.contains(QString::fromUtf8(c.Shown)))
                EXPECT_FALSE(line.contains(QString::fromUtf8(c.Hidden))) << qPrintable(line);
    }
}

// "Strana n z m": the page count stands in the texts once the job is done.
TEST_F(ReportEngineTest, ThePageCountIsFilledInWhenTheJobIsDone)
{
    firm.insertDocuments(120);
    LayoutRun run(QStringLiteral("seznam"), firm);
    ASSERT_TRUE(run.report);
    auto* footer = dynamic_cast<TQRCustomBand*>(run.form->FindComponent(QStringLiteral("Pata")));
    ASSERT_TRUE(footer);
    auto* number = run.form->Create<TQRExpr>(footer, QStringLiteral("StranaZ"));
    ASSERT_TRUE(number);
    // While the first pages are laid out nobody knows how many will follow, so the total has to be
    // put in later. On the first of three pages the finished text reads "Strana 1 z 3".
    number->SetExpression(QStringLiteral("'Strana ' + STR(PAGENUMBER) + ' z ' + PAGECOUNT"));
    number->SetAutoSize(false);
    number->SetPixelBounds(QRect(500, 0, 200, 17));
    vx::test::ReportErrorRecorder errors;
    const auto job = run.Prepare();
    ASSERT_TRUE(job->IsFinished());
    // On a single page the page number and the count are both 1, and a mix-up of the two would not
    // show.
    ASSERT_GE(job->PageCount(), 2);
    for (int i = 0; i < job->PageCount(); ++i)
        EXPECT_TRUE(pageHas(job->Page(i), QStringLiteral("Strana %1 z %2").arg(i + 1).arg(job->PageCount())))
            << i;
    EXPECT_TRUE(errors.messages.isEmpty()) << qPrintable(errors.messages.join(u'\n'));
}

// The page painted at half a pixel a tenth of a millimetre; with measured false, every text is
// measured on the device and drawn in its clip, as a page without the widths of its layout is.
QImage paintedPage(ReportPage page, bool measured)
{
    // The page is taken by value, so setting the widths back here leaves the caller's page as it
    // was. The value -1 marks a width as not known.
    if (!measured)
        for (PageItem& item : page.Items)
            item.Width = -1;
    // An A4 page of 2100 by 2970 tenths of a millimetre gives a picture of 1050 by 1485 pixels.
    QImage image(int(page.Size.width() / 2), int(page.Size.height() / 2), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, QRectF(QPointF(0, 0), page.Size / 2));
    return image;
}

// Pixels where the two pictures differ by more than a faint edge does.
int differingPixels(const QImage& a, const QImage& b)
{
    // Both pictures need the same size, since the second is read within the bounds of the first,
    // and four bytes a pixel, which the cast to QRgb relies on. Grey values up to 96 of 255 apart
    // count as equal, so the smoothing of a letter's edge does not.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qGray(p[x]) - qGray(q[x])) > 96)
                ++differing;
    }
    return differing;
}

// Texts drawn with the widths measured when they were laid out, most without a clip of their
// own, look as texts measured and clipped one by one: the pages of list layouts (right-aligned
// amounts, the page count filled in at the end, texts cut at their box) and lines whose strokes
// reach out of their clip (accents over capitals at its top, an italic overhang at its right, a
// "j" at its left, an underline at its bottom, a sign the known characters do not cover).
TEST_F(ReportEngineTest, WidthsKnownFromTheLayoutDrawAsMeasuredOnTheDevice)
{
    firm.insertDocuments(120);
    std::vector<ReportPage> pages;
    for (const char* name : {"seznam", "zalomeni", "ramecek"}) {
        LayoutRun run(QString::fromLatin1(name), firm);
        ASSERT_TRUE(run.report) << name;
        // A layout without a band of this name is taken as it is. Where there is one, it gets a
        // text whose page count is filled in late.
        if (auto* footer = dynamic_cast<TQRCustomBand*>(run.form->FindComponent(QStringLiteral("Pata")))) {
            auto* number = run.form->Create<TQRExpr>(footer, QStringLiteral("StranaZ"));
            number->SetExpression(QStringLiteral("'Strana ' + STR(PAGENUMBER) + ' z ' + PAGECOUNT"));
            number->SetAutoSize(false);
            // Aligned right in a large font, so the start of the text depends on its width: a
            // width that no longer fitted after the count was filled in would shift the whole text
            // visibly.
            number->SetAlignment(taRightJustify);
            TFont large = number->Font();
            large.Name = QStringLiteral("Arial");
            large.SetSize(24);
            number->SetFont(large);
            number->SetPixelBounds(QRect(400, 0, 300, 40));
        }
        const auto job = run.Prepare();
        for (const ReportPage& page : job->Pages())
            pages.push_back(page);
    }
    ReportPage strokes;
    // Rect is where the text is laid out and Clip what may be painted, both as left, top, width
    // and height in tenths of a millimetre. They are given apart so that a line can reach out of
    // one and not of the other.
    const auto add = [&](const char* text, bool bold, bool italic, bool underline, TAlignment align,
                         const QRectF& rect, const QRectF& clip) {
        PageItem item;
        item.Font.Family = DrawnFontFamily(QStringLiteral("Arial"));
        item.Font.PointSize = 36;
        item.Font.Bold = bold;
        item.Font.Italic = italic;
        item.Font.Underline = underline;
        item.Alignment = align;
        item.Text = QString::fromUtf8(text);
        item.Rect = rect;
        item.Clip = clip;
        // Measured by hand, as these items do not come from a layout. Without it both pictures
        // would be drawn in the measuring way and the comparison would say nothing.
        item.Width = PrintedTextWidth(item.Font, item.Text);
        strokes.Items.push_back(item);
    };
    const double line = 150;
    add("ŮČŘŠŽ Ýáě", true, false, false, taLeftJustify, {100, 100, 1500, line}, {100, 100, 1500, 200});
    // The clip is wider than the text's box by 50 on the left, top and right and by 100 at the
    // bottom, so nothing is cut: the plain case among the special ones.
    add("Příliš žluťoučký kůň", false, false, false, taLeftJustify, {100, 400, 1900, line},
        {50, 350, 2000, 300});
    add("Čtvrtek fff", false, true, false, taRightJustify, {100, 700, 1500, line}, {100, 650, 1500, 300});
    add("jízda", false, true, false, taLeftJustify, {300, 1000, 800, line}, {300, 950, 900, 300});
    // The clip ends at 1250 + 171 = 1421, above the bottom of the box at 1300 + 150 = 1450, so its
    // edge falls near the underline.
    add("Podtrženo", false, false, true, taCenter, {100, 1300, 1500, line}, {0, 1250, 2100, 171});
    add("Dlouhý text, který se do svého rámečku nevejde", false, false, false, taRightJustify,
        {100, 1600, 900, line}, {100, 1600, 900, line});
    add("Cena 120 € → 95 €", false, false, false, taCenter, {100, 1900, 1900, line}, {100, 1900, 1900, line});
    // The clip begins 60 below the top of the box, at 2260 and not 2200, and so cuts the upper
    // part of the line.
    add("Řádek uříznutý nahoře", false, false, false, taLeftJustify, {100, 2200, 1900, line},
        {100, 2260, 1900, 300});
    pages.push_back(strokes);

    // Makes sure that the comparison has something to compare: if the layouts left the widths
    // unknown, both pictures would be drawn the same way and agree for nothing.
    int measuredAtLayout = 0;
    for (const ReportPage& page : pages)
        for (const PageItem& item : page.Items)
            measuredAtLayout += item.Kind == PageItemKind::Text && item.Width >= 0;
    EXPECT_GT(measuredAtLayout, 100);
    // On a picture, which may round each character's advance to its pixels.
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_LE(differingPixels(paintedPage(pages[i], true), paintedPage(pages[i], false)), 20)
            << "page " << i;
    // In a PDF file, read back at 150 dots per inch.
    if (!havePoppler())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed; scripts/setup installs it";
    QTemporaryDir dir;
    // Writes the same pages twice, with the widths and without, into two files. The job is filled
    // by hand, without a runner, as the pages come from several layouts.
    const auto written = [&](bool measured) {
        ReportJob job(QStringLiteral("Šířky"));
        for (const ReportPage& page : pages) {
            ReportPage copy = page;
            if (!measured)
                for (PageItem& item : copy.Items)
                    item.Width = -1;
            job.AddPage(copy);
        }
        const QString pdf =
            dir.filePath(measured ? QStringLiteral("zname.pdf") : QStringLiteral("merene.pdf"));
        EXPECT_TRUE(WritePdf(job, pdf));
        return pdf;
    };
    const QString known = written(true), measured = written(false);
    for (size_t i = 0; i < pages.size(); ++i) {
        // pdftoppm counts pages from 1, so index i is page i + 1. With -singlefile the output is
        // called exactly prefix.png, and the prefix holds the PDF's name and the index, so the
        // pictures do not overwrite each other.
        const auto picture = [&](const QString& pdf) {
            const QString prefix = pdf + QString::number(i);
            const QString page = QString::number(i + 1);
            const auto drawn =
                vx::test::runProgram(QStringLiteral("pdftoppm"),
                                     {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"), page,
                                      QStringLiteral("-l"), page, QStringLiteral("-singlefile"),
                                      QStringLiteral("-png"), pdf, prefix});
            EXPECT_EQ(drawn.code, 0) << qPrintable(drawn.err);
            return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
        };
        const QImage a = picture(known), b = picture(measured);
        // Checked before comparing: two pictures that failed to load would both have no pixels and
        // pass as equal.
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LE(differingPixels(a, b), 20) << "page " << i;
    }
}

// A line cut at the bottom of its box: text while the middle of its small letters shows; a line
// of which only the tops show is no text of the PDF, yet its strokes are on the page; a line
// below the box is not written at all.
TEST_F(ReportEngineTest, TextCutAtTheBottomOfItsBoxIsTextOnlyWhereItCanBeRead)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed; scripts/setup installs it";
    LayoutRun run(QStringLiteral("seznam"), firm);
    ASSERT_TRUE(run.report);
    auto* title = dynamic_cast<TQRLabel*>(run.form->FindComponent(QStringLiteral("Nadpis")));
    auto* footer = dynamic_cast<TQRLabel*>(run.form->FindComponent(QStringLiteral("Konec")));
    ASSERT_TRUE(title && footer);
    // Both labels get the same font, so the one line height worked out below holds for the boxes
    // of both.
    footer->SetFont(title->Font());
    // Turned from tenths of a millimetre into pixels, 96 of which make 254 tenths: a line of 50
    // tenths is about 18.9 pixels high.
    const double line = TextLineHeight(ToItemFont(title->Font())) * 96.0 / 254.0; // pixels
    // A box of 1.35 lines holds the first line whole and the top 0.35 of the second, while the
    // third would begin at 2.0, below the box. At 0.8 a single line loses its bottom but can still
    // be read.
    const struct {
        TQRLabel* Label;
        const char* Caption;
        double Lines; // the box's height in lines
    } cases[] = {
        {title, "Horní řádek\nDolní řádek\nSkrytý řádek", 1.35},
        {footer, "Přečtený řádek", 0.8},
    };
    for (const auto& c : cases) {
        c.Label->SetCaption(QString::fromUtf8(c.Caption));
        c.Label->SetAutoSize(false);
        c.Label->SetWordWrap(true);
        // Stretching has to be off, or the box could grow to take in the lines that are meant to
        // be cut.
        c.Label->SetBooleanProperty("AutoStretch", false);
        c.Label->SetPixelBounds(
            QRect(c.Label->Left(), c.Label->Top(), 300, int(std::lround(line * c.Lines))));
    }
    const auto job = run.Prepare();
    ASSERT_GE(job->PageCount(), 1);
    // Where the first line stands on the page. The second begins at its bottom edge, and the
    // search for strokes further down starts from there.
    QRectF firstLine;
    for (const PageItem& item : job->Page(0).Items)
        if (item.Kind == PageItemKind::Text && item.Text == QStringLiteral("Horní řádek"))
            firstLine = item.Rect;
    ASSERT_FALSE(firstLine.isEmpty());
    // The line below the box is missing from the page's items already, so it is dropped when the
    // page is laid out and not only when the PDF is written.
    EXPECT_FALSE(pageHas(job->Page(0), QStringLiteral("Skrytý řádek")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rez.pdf"));
    const QString printed = ExportedText(run, pdf);
    for (const char* shown : {"Horní řádek", "Přečtený řádek"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(shown))) << shown << qPrintable(printed);
    // "Dolní" belongs to the line of which only the tops show, so it must be missing from the text
    // here and yet be found as strokes in the picture below.
    for (const char* hidden : {"Dolní", "Skrytý"})
        EXPECT_FALSE(printed.contains(QString::fromUtf8(hidden))) << hidden << qPrintable(printed);

    // At 254 dots per inch a pixel is a tenth of a millimetre, as the page's items measure.
    const QString picture = dir.filePath(QStringLiteral("rez"));
    const auto drawn = vx::test::runProgram(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-f"),
                                     QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, picture});
    ASSERT_EQ(drawn.code, 0) << qPrintable(drawn.err);
    const QImage page(picture + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // The strip under the first line that shows the tops of the second, 0.35 of a line high like
    // the visible part. toAlignedRect rounds outwards, so one pixel is taken off again at the top
    // and bottom.
    const QRect tops =
        QRectF(firstLine.left(), firstLine.bottom(), firstLine.width(), firstLine.height() * 0.35)
            .toAlignedRect()
            .adjusted(0, 1, 0, -1);
    // Counts clearly dark pixels, with a grey value below 160. No letter of "Horní řádek" reaches
    // below the baseline, so the strokes found in this strip belong to the second line.
    int inked = 0;
    for (int y = tops.top(); y <= tops.bottom(); ++y)
        for (int x = tops.left(); x <= tops.right(); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                ++inked;
    EXPECT_GT(inked, 10) << "the tops of the second line are not on the page";
}

} // namespace
