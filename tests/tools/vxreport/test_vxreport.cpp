// vxreport on the planning fixture firm: a list of 1,000 documents rendered to a PDF that
// poppler's pdfinfo and pdftotext read back (A4, the page count from the band heights, every
// row in order with its masks), the first page of a layout against a reference picture, the
// dump, bound parameters, and a layout whose command writes.
#include "ReportFirm.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/TQuickRep.h"

#include "common/TestSupport.h"

#include <QDate>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace vx::report;

namespace {

using vx::test::ProgramRun;
using vx::test::runProgram;

QString tool(const char* name)
{
    return vx::test::buildProgram(QLatin1String(name));
}

// All three programs have to be on the search path. findExecutable() returns an empty string for
// one it cannot find, and the PDF tests then skip instead of failing.
bool havePoppler()
{
    for (const char* p : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(p)).isEmpty())
            return false;
    return true;
}

class VxReportTest : public ::testing::Test {
protected:
    // A layout file made by kprmake from a fixture text.
    QString Layout(const QString& name)
    {
        const QString path = dir.filePath(name + QStringLiteral(".kpr"));
        const ProgramRun r = runProgram(
            tool("kprmake"), {vx::test::testDataPath(QStringLiteral("report/%1.txt").arg(name)), path});
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and cannot stand
        // in a function that returns one. After a failed kprmake the path is still handed back,
        // with the failure on record.
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        return path;
    }

    // The list layout with another command text for its query object.
    QString ListWithCommand(const QString& name, const QString& command)
    {
        auto form = vx::test::layoutFromText(QStringLiteral("report/seznam.txt"));
        // The command goes into the first query object, so the fixture text has to hold at least
        // one. The form is changed in memory and written straight to a layout file, without
        // kprmake.
        form->ComponentsOfType<TADODataSet>().front()->SetCommandText(command);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteLayoutFile(path, *form));
        return path;
    }

    ProgramRun Report(const QStringList& args) { return runProgram(tool("vxreport"), args); }

    QTemporaryDir dir;
    vx::test::ReportFirm firm;
};

TEST_F(VxReportTest, ListOfThousandRowsAsPdf)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    const int rows = 1000;
    firm.insertDocuments(rows);
    const QString pdf = dir.filePath(QStringLiteral("seznam.pdf"));
    const ProgramRun r =
        Report({QStringLiteral("render"), QStringLiteral("--layout"), Layout(QStringLiteral("seznam")),
                QStringLiteral("--db"), firm.path(), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);

    // The page count from the band heights of the layout: title and rows on page 1, rows on the
    // others, the page footer kept free on each.
    auto form = vx::test::layoutFromText(QStringLiteral("report/seznam.txt"));
    const TQuickRep* report = form->ComponentsOfType<TQuickRep>().front();
    // The conditional picks the variable to assign to. A band that is neither title nor detail
    // lands in footer, and a later band overwrites an earlier one of its kind, so the count below
    // holds for a layout with one band of each.
    double title = 0, detail = 0, footer = 0;
    for (const TQRCustomBand* band : report->Bands())
        (band->BandType() == rbTitle    ? title
         : band->BandType() == rbDetail ? detail
                                        : footer) = band->Bounds().height();
    const double body = 2970 - 100 - 100 - footer;
    // int() cuts the fraction off because a row that does not fit whole moves to the next page.
    // With a body of 2600, a title of 200 and rows of 50, page 1 takes 48 rows and a later page
    // 52; the other 952 rows need 18.3 pages, so 19, which makes 20 in all.
    const int first = int((body - title) / detail), others = int(body / detail);
    // The cast keeps the fraction for ceil(); dividing two ints would lose a last, partly filled
    // page.
    const int pages = 1 + int(std::ceil(double(rows - first) / others));

    const QString info = QString::fromUtf8(runProgram(QStringLiteral("pdfinfo"), {pdf}).out);
    // pdfinfo pads its labels to a fixed column, hence the run of blanks. The line end belongs to
    // the pattern: without it 20 pages would also match 200.
    EXPECT_TRUE(info.contains(QStringLiteral("Pages:           %1\n").arg(pages))) << qPrintable(info);
    // A4 portrait: narrower than high.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)"));
    const QRegularExpressionMatch paper = size.match(info);
    ASSERT_TRUE(paper.hasMatch()) << qPrintable(info);
    EXPECT_LT(paper.captured(1).toDouble(), paper.captured(2).toDouble());
    EXPECT_TRUE(info.contains(QStringLiteral("Page rot:        0"))) << qPrintable(info);

    const QString text = QString::fromUtf8(
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out);
    static const QRegularExpression number(QStringLiteral("\\bF(\\d{4})\\b"));
    int next = 1;
    // next goes up on each match, whatever the comparison says, so a lost row shows from its place
    // on. The check after the loop catches a list that breaks off early: after F1000 next stands
    // at 1001.
    for (auto it = number.globalMatch(text); it.hasNext();)
        EXPECT_EQ(it.next().captured(1).toInt(), next++);
    EXPECT_EQ(next, rows + 1);
    // Rows as "number date amount" on a line: masks applied, dates without their times.
    auto line = [&](int i) {
        const QString key = QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
        const qsizetype at = text.indexOf(key);
        // simplified() folds each run of white space into one blank, so the column gaps kept by
        // -layout do not matter to the comparison.
        return text.mid(at, text.indexOf(u'\n', at) - at).simplified();
    };
    // The expected amounts rise by 1000,25 a row from a base of 500,25: row 1 gives 1 500,50, row
    // 2 gives 2 500,75 and row 1000 gives 1 000 750,25.
    EXPECT_EQ(line(1), QStringLiteral("F0001 5.3.2003 1 500,50"));
    EXPECT_EQ(line(2), QStringLiteral("F0002 6.3.2003 2 500,75"));
    // Row 1 is dated 5.3.2003 and each further row one day later, so row 1000 lies 999 days on, at
    // 28.11.2005. Day and month print without a leading zero.
    const QDate last = QDate(2003, 3, 5).addDays(rows - 1);
    EXPECT_EQ(
        line(rows),
        QStringLiteral("F1000 %1.%2.%3 1 000 750,25").arg(last.day()).arg(last.month()).arg(last.year()));
    EXPECT_EQ(text.count(QStringLiteral("Pata stránky")), pages);
    EXPECT_EQ(text.count(QStringLiteral("Seznam dokladů")), 1);
}

TEST_F(VxReportTest, FirstPageMatchesTheReferencePicture)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    const QString pdf = dir.filePath(QStringLiteral("ramecek.pdf"));
    const ProgramRun r = Report({QStringLiteral("render"), QStringLiteral("--layout"),
                                 Layout(QStringLiteral("ramecek")), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QString prefix = dir.filePath(QStringLiteral("strana"));
    ASSERT_EQ(
        runProgram(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix})
            .code,
        0);
    // pdftoppm adds the page number to the prefix and pads it with zeros in longer documents, so
    // "-1.png" holds for a PDF of fewer than ten pages. RGB32 gives four bytes a pixel, which the
    // QRgb pointers below rely on.
    const QImage page = QImage(prefix + QStringLiteral("-1.png")).convertToFormat(QImage::Format_RGB32);
    const QImage reference = QImage(vx::test::testDataPath(QStringLiteral("report/ramecek-1.png")))
                                 .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    ASSERT_EQ(page.size(), reference.size());
    qint64 differing = 0;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (std::abs(qRed(a[x]) - qRed(b[x])) > 48 || std::abs(qGreen(a[x]) - qGreen(b[x])) > 48 ||
                std::abs(qBlue(a[x]) - qBlue(b[x])) > 48)
                ++differing;
    }
    // One pixel in 500 may differ by more than 48 in some colour channel, which leaves room for
    // another smoothing of edges. A4 at 96 dpi is about 794 by 1123 pixels, so roughly 1,783 of
    // them.
    EXPECT_LE(differing, qint64(page.width()) * page.height() / 500) << differing << " pixels differ";
}

TEST_F(VxReportTest, DumpAndParameters)
{
    firm.insertDocuments(5);
    const QString out = dir.filePath(QStringLiteral("prazdna.txt"));
    ProgramRun r =
        Report({QStringLiteral("dump"), QStringLiteral("--layout"), Layout(QStringLiteral("prazdna")),
                QStringLiteral("--db"), firm.path(), QStringLiteral("--out"), out});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    EXPECT_EQ(vx::test::readFileBytes(out),
              vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("report/prazdna.expected"))));

    // Each parameter removes a different row: posledni=3 cuts off F0004, and jmeno drops F0002
    // from the three that are left. F0001 and F0003 remain, so a parameter that was not bound
    // would show.
    const QString layout = ListWithCommand(QStringLiteral("parametry.kpr"),
                                           QStringLiteral("select cislo, datum, kccelkem from fa where klic "
                                                          "<= :posledni and firma <> :jmeno order by klic"));
    r = Report({QStringLiteral("dump"), QStringLiteral("--layout"), layout, QStringLiteral("--db"),
                firm.path(), QStringLiteral("--sql-param"), QStringLiteral("posledni=3"),
                QStringLiteral("--sql-param"), QStringLiteral("jmeno=Firma 2")});
    ASSERT_EQ(r.code, 0) << qPrintable(r.err);
    const QString dump = QString::fromUtf8(r.out);
    EXPECT_TRUE(dump.contains(QStringLiteral("\"F0001\"")));
    EXPECT_FALSE(dump.contains(QStringLiteral("\"F0002\"")));
    EXPECT_TRUE(dump.contains(QStringLiteral("\"F0003\"")));
    EXPECT_FALSE(dump.contains(QStringLiteral("\"F0004\"")));
}

TEST_F(VxReportTest, CommandsThatWriteAreRefused)
{
    firm.insertDocuments(5);
    // The second command starts as a harmless select and writes after the semicolon, so looking at
    // the first word alone would let it through.
    const char* commands[] = {"update fa set kccelkem = 0", "select cislo from fa; delete from fa"};
    for (const char* command : commands) {
        const QString layout = ListWithCommand(QStringLiteral("zapis.kpr"), QString::fromUtf8(command));
        const QString pdf = dir.filePath(QStringLiteral("zapis.pdf"));
        const ProgramRun r = Report({QStringLiteral("render"), QStringLiteral("--layout"), layout,
                                     QStringLiteral("--db"), firm.path(), QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_TRUE(r.err.contains(QStringLiteral("zapis.kpr")) && r.err.contains(QStringLiteral("Doklady")))
            << qPrintable(r.err);
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The refusal has to come before anything runs: five rows left speak against the delete, no
    // zero amount against the update.
    EXPECT_EQ(firm.count(QStringLiteral("fa")), 5);
    EXPECT_EQ(firm.count(QStringLiteral("fa WHERE kccelkem = 0")), 0);
}

TEST_F(VxReportTest, UsageAndMissingFiles)
{
    EXPECT_EQ(Report({}).code, 2);
    // The picture test renders without --db and succeeds, so what makes this call a usage error
    // (2) is the absent --pdf. A layout file that cannot be found is a failed run (1) instead.
    EXPECT_EQ(Report({QStringLiteral("render"), QStringLiteral("--layout"), QStringLiteral("x.kpr")}).code,
              2);
    const ProgramRun r = Report(
        {QStringLiteral("dump"), QStringLiteral("--layout"), dir.filePath(QStringLiteral("chybi.kpr"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("chybi.kpr"))) << qPrintable(r.err);
}

} // namespace
