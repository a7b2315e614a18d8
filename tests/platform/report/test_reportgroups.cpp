// Groups, sub-details, child and strings bands, expressions and system data on the planning
// fixture firm (golden page dumps), pictures and charts in the PDF, the composite report and the
// standard preview.
#include "ReportFirm.h"

#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportDump.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"

#include "common/SqlScript.h"
#include "common/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::report;

namespace {

using vx::test::expectGolden;
using vx::test::LayoutRun;

bool has(const ReportPage& page, const QString& text)
{
    return vx::test::pageHas(page, text);
}

double topOf(const ReportPage& page, const QString& text)
{
    for (const PageItem& item : page.Items)
        if (item.Kind == PageItemKind::Text && item.Text == text)
            return item.Rect.top();
    return -1;
}

bool havePoppler()
{
    for (const char* p : {"pdftoppm", "pdfimages"})
        if (QStandardPaths::findExecutable(QLatin1String(p)).isEmpty())
            return false;
    return true;
}

// Picture.Data as the class library stores it: the class name, the length, the file's bytes.
QByteArray pictureData(const QByteArray& className, const QByteArray& file)
{
    QByteArray data;
    data.append(char(className.size()));
    data.append(className);
    char size[4];
    qToLittleEndian<quint32>(quint32(file.size()), size);
    data.append(size, 4);
    data.append(file);
    return data;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Page 1 of the job's PDF at 96 dpi.
QImage renderedPage(const ReportJob& job, const QTemporaryDir& dir, const QString& name)
{
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    QString error;
    EXPECT_TRUE(WritePdf(job, pdf, &error)) << qPrintable(error);
    const QString prefix = dir.filePath(name);
    const auto r = vx::test::runProgram(QStringLiteral("pdftoppm"),
                                        {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 &&
           std::abs(qBlue(a) - b.blue()) < 40;
}

// A pixel of a page at 96 dpi from a point in tenths of a millimetre.
QRgb pixelAt(const QImage& page, double x, double y)
{
    return page.pixel(int(x / 254.0 * 96), int(y / 254.0 * 96));
}

class ReportGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::test::RunSqlScript(QStringLiteral("report/trasy.sql"),
                               [this](const QString& sql) { firm.execute(sql); });
    }
    vx::test::ReportFirm firm;
    QTemporaryDir dir;
};

TEST_F(ReportGroupsTest, GroupsSubDetailsChildAndStringsBands)
{
    LayoutRun run(QStringLiteral("skupiny"), firm);
    ASSERT_TRUE(run.report);
    vx::test::ReportErrorRecorder errors;
    const auto job = run.Prepare();
    expectGolden(DumpJob(*job), QStringLiteral("skupiny.expected"));
    EXPECT_TRUE(errors.messages.isEmpty()) << qPrintable(errors.messages.join(u'\n'));
    ASSERT_EQ(job->PageCount(), 2);
    // One page per route, the first on page 1 below the title; each route's weight summed
    // over its goods only.
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("Plan rozvozu")));
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("Trasa A")));
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("Hmotnost trasy: 2,7 kg")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Trasa B")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Hmotnost trasy: 2,05 kg")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Zastavek: 3")));
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("Strana1")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Strana2")));
    // The goods of stop F101, then its footer, then stop F102.
    const ReportPage& p1 = job->Page(0);
    EXPECT_LT(topOf(p1, QStringLiteral("F101")), topOf(p1, QStringLiteral("Chleba")));
    EXPECT_LT(topOf(p1, QStringLiteral("Rohliky")), topOf(p1, QStringLiteral("Polozek: 2")));
    EXPECT_LT(topOf(p1, QStringLiteral("Polozek: 2")), topOf(p1, QStringLiteral("F102")));
    EXPECT_TRUE(has(p1, QStringLiteral("Polozek: 1")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Poznamka treti")));

    // Generated again: the aggregates start from nothing.
    EXPECT_EQ(DumpJob(*run.Prepare()), DumpJob(*job));
}

TEST_F(ReportGroupsTest, FaultsOfExpressionsPrintAMarkAndAreReportedOnce)
{
    LayoutRun run(QStringLiteral("skupiny"), firm);
    ASSERT_TRUE(run.report);
    auto* weight = static_cast<TQRExpr*>(run.form->FindComponent(QStringLiteral("Vaha")));
    auto* count = static_cast<TQRExpr*>(run.form->FindComponent(QStringLiteral("Zastavek")));
    ASSERT_TRUE(weight && count);
    weight->SetExpression(QStringLiteral("g / 0"));
    count->SetExpression(QStringLiteral("NEZNAMA(COUNT)"));
    vx::test::ReportErrorRecorder errors;
    const auto job = run.Prepare();
    ASSERT_EQ(job->PageCount(), 2);
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("#chyba")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("#chyba")));
    ASSERT_EQ(errors.messages.size(), 2) << qPrintable(errors.messages.join(u'\n'));
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("prvek Vaha: výraz „g / 0“: dělení nulou")));
    EXPECT_TRUE(errors.messages[1].contains(QStringLiteral("neznámá funkce NEZNAMA")));

    // A field of a closed data object.
    run.data->FindByName(QStringLiteral("Polozky"))->Close();
    count->SetExpression(QStringLiteral("Polozky.g"));
    vx::test::ReportErrorRecorder closed;
    const auto again = run.Prepare();
    EXPECT_TRUE(has(again->Page(0), QStringLiteral("Strana1")));
    EXPECT_TRUE(closed.messages.join(u'\n').contains(QStringLiteral("datový objekt Polozky je zavřený")));
}

TEST_F(ReportGroupsTest, PicturesAtTheirPlace)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    LayoutForm form;
    auto* report = form.Create<TQuickRep>(&form);
    auto* band = form.Create<TQRBand>(report, QStringLiteral("Titulek"));
    band->SetBandType(rbTitle);
    band->SetPixelBounds(QRect(0, 0, 718, 400));
    // 40 × 40 px red bitmap stretched over 200 × 100 px; a 20 × 20 px blue JPEG centred in
    // 100 × 100 px; a 60 × 60 px green bitmap in 30 × 30 px, cut off; a truncated picture.
    auto image = [&](const QString& name, QRect at, const QByteArray& data) {
        auto* i = form.Create<TQRImage>(band, name);
        i->SetPixelBounds(at);
        i->SetPictureData(data);
        return i;
    };
    image(QStringLiteral("Roztazeny"), QRect(0, 0, 200, 100),
          pictureData("TBitmap", encoded(solid(40, 40, Qt::red), "BMP")))
        ->SetBooleanProperty("Stretch", true);
    image(QStringLiteral("Uprostred"), QRect(300, 0, 100, 100),
          pictureData("TJPEGImage", encoded(solid(20, 20, Qt::blue), "JPEG")))
        ->SetBooleanProperty("Center", true);
    image(QStringLiteral("Oriznuty"), QRect(500, 0, 30, 30),
          pictureData("TBitmap", encoded(solid(60, 60, Qt::green), "BMP")));
    QByteArray truncated = pictureData("TBitmap", encoded(solid(10, 10, Qt::red), "BMP"));
    truncated.chop(20);
    image(QStringLiteral("Zkraceny"), QRect(0, 200, 100, 100), truncated);
    image(QStringLiteral("Neznamy"), QRect(200, 200, 100, 100), pictureData("TMetafile", "xxxx"));

    vx::test::ReportErrorRecorder errors;
    const auto job = ReportRunner(*report, nullptr).Prepare();
    ASSERT_EQ(job->PageCount(), 1);
    ASSERT_EQ(errors.messages.size(), 2) << qPrintable(errors.messages.join(u'\n'));
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("Zkraceny: data obrázku jsou zkrácená")));
    EXPECT_TRUE(errors.messages[1].contains(QStringLiteral("obrázek třídy TMetafile nelze zobrazit")));

    const QImage page = renderedPage(*job, dir, QStringLiteral("obrazky"));
    ASSERT_FALSE(page.isNull());
    const double mm = 254.0 / 96; // a pixel at 96 dpi in tenths of a millimetre
    const double left = 100, top = 100;
    // Stretched: red over its whole box, white beyond.
    EXPECT_TRUE(near(pixelAt(page, left + 5 * mm, top + 5 * mm), Qt::red));
    EXPECT_TRUE(near(pixelAt(page, left + 195 * mm, top + 95 * mm), Qt::red));
    EXPECT_TRUE(near(pixelAt(page, left + 205 * mm, top + 50 * mm), Qt::white));
    // Centred: blue in the middle 20 px only.
    EXPECT_TRUE(near(pixelAt(page, left + 350 * mm, top + 50 * mm), Qt::blue));
    EXPECT_TRUE(near(pixelAt(page, left + 310 * mm, top + 10 * mm), Qt::white));
    EXPECT_TRUE(near(pixelAt(page, left + 345 * mm, top + 35 * mm), Qt::white));
    // Cut off at its box.
    EXPECT_TRUE(near(pixelAt(page, left + 525 * mm, top + 25 * mm), Qt::green));
    EXPECT_TRUE(near(pixelAt(page, left + 540 * mm, top + 10 * mm), Qt::white));
    // The truncated picture: an empty frame.
    EXPECT_TRUE(near(pixelAt(page, left + 50 * mm, top + 250 * mm), Qt::white));
    bool framed = false;
    for (int dx = -2; dx <= 2 && !framed; ++dx)
        framed = near(page.pixel(int((left + 50 * mm) / 254 * 96), int((top + 200 * mm) / 254 * 96) + dx),
                      Qt::black);
    EXPECT_TRUE(framed);

    // A picture above 20,000 × 20,000 px is not decoded: a JPEG whose frame header says so.
    QByteArray huge = encoded(solid(2, 2, Qt::red), "JPEG");
    const qsizetype frame = huge.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(30000, huge.data() + frame + 5);
    qToBigEndian<quint16>(30000, huge.data() + frame + 7);
    image(QStringLiteral("Obrovsky"), QRect(400, 200, 100, 100), pictureData("TJPEGImage", huge));
    vx::test::ReportErrorRecorder big;
    ReportRunner(*report, nullptr).Prepare();
    EXPECT_TRUE(
        big.messages.join(u'\n').contains(QStringLiteral("Obrovsky: obrázek 30000 × 30000 bodů je větší")))
        << qPrintable(big.messages.join(u'\n'));

    // A picture file set by the caller takes the place of the layout's picture.
    const QString file = dir.filePath(QStringLiteral("TiskMapy.bmp"));
    ASSERT_TRUE(solid(8, 8, Qt::magenta).save(file, "BMP"));
    auto* stretched = static_cast<TQRImage*>(form.FindComponent(QStringLiteral("Roztazeny")));
    stretched->SetPictureFile(file);
    const QImage withFile =
        renderedPage(*ReportRunner(*report, nullptr).Prepare(), dir, QStringLiteral("soubor"));
    EXPECT_TRUE(near(pixelAt(withFile, left + 100 * mm, top + 50 * mm), Qt::magenta));
}

TEST_F(ReportGroupsTest, BarChartFromAQuery)
{
    if (!havePoppler())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    LayoutRun run(QStringLiteral("graf"), firm);
    ASSERT_TRUE(run.report);
    vx::test::ReportErrorRecorder errors;
    const auto job = run.Prepare();
    EXPECT_TRUE(errors.messages.isEmpty()) << qPrintable(errors.messages.join(u'\n'));
    const QString pdf = dir.filePath(QStringLiteral("graf.pdf"));
    ASSERT_TRUE(WritePdf(*job, pdf));
    const auto list = vx::test::runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_EQ(list.code, 0) << qPrintable(list.err);
    // page num type width height ...: one image, 80 × 50 mm at 300 dpi.
    const QStringList lines = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(lines.size(), 1) << list.out.constData();
    const QStringList columns = lines[0].simplified().split(u' ');
    EXPECT_EQ(columns.value(3), QStringLiteral("945"));
    EXPECT_EQ(columns.value(4), QStringLiteral("591"));
    // Three red bars on white.
    const QImage page = renderedPage(*job, dir, QStringLiteral("graf"));
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += near(page.pixel(x, y), Qt::red);
    EXPECT_GT(red, 500);
}

// Two reports in one composite: the documents list after the goods list.
class CompositeTest : public ReportGroupsTest {
protected:
    void SetUp() override
    {
        ReportGroupsTest::SetUp();
        firm.insertDocuments(3);
        first = std::make_unique<LayoutRun>(QStringLiteral("skupiny"), firm);
        second = std::make_unique<LayoutRun>(QStringLiteral("seznam"), firm);
        // The list's page footer numbers its pages too.
        for (TQRCustomBand* band : second->report->Bands())
            if (band->BandType() == rbPageFooter) {
                auto* number = second->form->Create<TQRSysData>(band, QStringLiteral("CisloListu"));
                ASSERT_TRUE(number);
                number->SetData(qrsPageNumber);
                number->SetText(QStringLiteral("List "));
                number->SetPixelBounds(QRect(500, 0, 100, 17));
            }
        composite.SetAddReports([this](CompositeReport& c) {
            ++calls;
            // Each generation reads the database as it is then.
            second->data->OpenAll();
            c.Add(*first->report, first->data.get());
            c.Add(*second->report, second->data.get());
        });
    }
    std::unique_ptr<LayoutRun> first, second;
    CompositeReport composite{QStringLiteral("Tisk rozvozu")};
    int calls = 0;
};

TEST_F(CompositeTest, TheSecondReportGoesOnBelowTheFirst)
{
    ASSERT_TRUE(first->report && second->report);
    const auto alone = first->Prepare();
    const auto job = composite.Prepare();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(job->Title(), QStringLiteral("Tisk rozvozu"));
    // The documents list fits below the goods of route B on page 2.
    ASSERT_EQ(job->PageCount(), alone->PageCount());
    const ReportPage& last = job->Page(1);
    EXPECT_LT(topOf(last, QStringLiteral("Zastavek: 3")), topOf(last, QStringLiteral("Seznam dokladů")));
    EXPECT_TRUE(has(last, QStringLiteral("F0003")));
    // The page footer of a page is the report's that ends it.
    EXPECT_TRUE(has(job->Page(0), QStringLiteral("Strana1")));
    EXPECT_TRUE(has(last, QStringLiteral("List 2")));
    EXPECT_FALSE(has(last, QStringLiteral("Strana2")));

    // A title too tall for the room left starts a new page; the numbers run on.
    auto* title = second->report->Bands().front();
    title->SetPixelBounds(QRect(0, 0, 718, 900));
    const auto tall = composite.Prepare();
    ASSERT_EQ(tall->PageCount(), 3);
    EXPECT_FALSE(has(tall->Page(1), QStringLiteral("Seznam dokladů")));
    EXPECT_TRUE(has(tall->Page(2), QStringLiteral("Seznam dokladů")));
    EXPECT_TRUE(has(tall->Page(1), QStringLiteral("List 2")));
    EXPECT_TRUE(has(tall->Page(2), QStringLiteral("List 3")));

    // An empty composite makes no page.
    CompositeReport none;
    EXPECT_EQ(none.Prepare()->PageCount(), 0);
}

TEST_F(CompositeTest, AGroupForcingANewPageAfterTheTitleTakesTheTitleAlong)
{
    ASSERT_TRUE(first->report && second->report);
    auto* group = second->form->Create<TQRGroup>(second->report, QStringLiteral("Zahlavi"));
    ASSERT_TRUE(group);
    group->SetMaster(second->report);
    group->SetBooleanProperty("ForceNewPage", true);
    group->SetPixelBounds(QRect(0, 0, 718, 20));
    auto* caption = second->form->Create<TQRLabel>(group, QStringLiteral("Hlavicka"));
    caption->SetCaption(QStringLiteral("Doklady od nové strany"));
    caption->SetPixelBounds(QRect(0, 0, 300, 17));
    // Alone, the group stays below the title on page 1.
    const auto alone = second->Prepare();
    ASSERT_EQ(alone->PageCount(), 1);
    EXPECT_TRUE(has(alone->Page(0), QStringLiteral("Doklady od nové strany")));
    // After the goods list the group starts a new page, and the title goes there with it, above.
    const auto job = composite.Prepare();
    ASSERT_EQ(job->PageCount(), 3);
    EXPECT_FALSE(has(job->Page(1), QStringLiteral("Seznam dokladů")));
    EXPECT_FALSE(has(job->Page(1), QStringLiteral("Doklady od nové strany")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Zastavek: 3")));
    const ReportPage& last = job->Page(2);
    ASSERT_TRUE(has(last, QStringLiteral("Seznam dokladů")));
    EXPECT_LT(topOf(last, QStringLiteral("Seznam dokladů")),
              topOf(last, QStringLiteral("Doklady od nové strany")));
    EXPECT_LT(topOf(last, QStringLiteral("Doklady od nové strany")), topOf(last, QStringLiteral("F0001")));
    EXPECT_TRUE(has(last, QStringLiteral("F0003")));
    EXPECT_TRUE(has(last, QStringLiteral("List 3")));
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("List 2")));

    // A title with room for itself but not for the band after it goes with that band too.
    group->SetBooleanProperty("ForceNewPage", false);
    auto* title = second->report->Bands().front();
    ASSERT_EQ(title->BandType(), rbTitle);
    TReportControl* heading = nullptr;
    for (TComponent* child : title->Children())
        if (auto* label = dynamic_cast<TQRLabel*>(child); label && label->Caption() == "Seznam dokladů")
            heading = label;
    ASSERT_TRUE(heading);
    heading->SetLeftTop(heading->Left(), 0);
    const auto fits = composite.Prepare();
    ASSERT_EQ(fits->PageCount(), 2);
    // From the title's top to the page footer's (its number stands at the footer's top).
    const double room = topOf(fits->Page(1), QStringLiteral("List 2")) -
                        topOf(fits->Page(1), QStringLiteral("Seznam dokladů"));
    const QRect bounds = title->PixelBounds();
    title->SetPixelBounds(QRect(bounds.left(), bounds.top(), bounds.width(), int((room - 25) * 96 / 254)));
    const auto tight = composite.Prepare();
    ASSERT_EQ(tight->PageCount(), 3);
    EXPECT_FALSE(has(tight->Page(1), QStringLiteral("Seznam dokladů")));
    EXPECT_TRUE(has(tight->Page(2), QStringLiteral("Seznam dokladů")));
    EXPECT_TRUE(has(tight->Page(2), QStringLiteral("Doklady od nové strany")));
}

// A report whose page footer has no texts prints the footer of the report before it: on the
// page they share and on its own pages.
TEST_F(CompositeTest, AReportWithoutFooterTextsPrintsTheFooterOfTheOneBefore)
{
    ASSERT_TRUE(first->report && second->report);
    for (const char* name : {"CisloListu", "Konec"}) {
        TComponent* element = second->form->FindComponent(QString::fromLatin1(name));
        ASSERT_TRUE(element) << name;
        element->SetBooleanProperty("Visible", false);
    }
    firm.insertDocuments(120);
    second->data->OpenAll();
    const auto job = composite.Prepare();
    ASSERT_GE(job->PageCount(), 4);
    for (int i = 0; i < job->PageCount(); ++i) {
        EXPECT_TRUE(has(job->Page(i), QStringLiteral("Strana%1").arg(i + 1))) << i;
        EXPECT_FALSE(has(job->Page(i), QStringLiteral("Pata stránky"))) << i;
    }
    EXPECT_TRUE(has(job->Page(1), QStringLiteral("Seznam dokladů")));
}

TEST_F(CompositeTest, StandardPreviewGeneratesAgainForThePrinter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed; scripts/setup installs it";
    const QString pdf = dir.filePath(QStringLiteral("tisk.pdf"));
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!view || view->pageCount() == 0 || seen)
            return;
        seen = true;
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(view->pageCount(), 2);
        vx::test::saveScreenshot(dialog, QStringLiteral("standard-preview"));
        // A document written meanwhile shows on paper, not in the preview.
        firm.execute(
            QStringLiteral("INSERT INTO fa (klic, cislo, firma) VALUES (900, 'F0900', 'Nova firma')"));
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        view->print();
        dialog->accept();
    });
    poll.start();
    composite.Preview();
    poll.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(calls, 2);
    const auto text = vx::test::runProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.code, 0) << qPrintable(text.err);
    const QString printed = QString::fromUtf8(text.out);
    EXPECT_TRUE(printed.contains(QStringLiteral("F0900")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Trasa A")));
    EXPECT_FALSE(printed.contains(QStringLiteral("#chyba")));
}

// A landscape report previews on landscape pages, its columns within the page; the preview's own
// page buttons still turn it.
TEST_F(CompositeTest, ALandscapeReportPreviewsOnLandscapePages)
{
    first->report->SetOrientation(poLandscape);
    QList<QPageLayout::Orientation> seen;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        auto* view = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!view || view->pageCount() == 0)
            return;
        seen << dialog->printer()->pageLayout().orientation();
        if (seen.size() == 1) {
            vx::test::saveScreenshot(dialog, QStringLiteral("standard-preview-landscape"));
            view->setPortraitOrientation();
            return;
        }
        dialog->accept();
    });
    poll.start();
    composite.Preview();
    poll.stop();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], QPageLayout::Landscape);
    EXPECT_EQ(seen[1], QPageLayout::Portrait);
}

} // namespace
