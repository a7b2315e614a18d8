// Print backups: a generated job and a page of every item kind saved and read back item for
// item; damaged files refused with the job left as it was; a failed write keeping the old file;
// mutated backups read, and painted when accepted, without a crash.
#include "ReportFirm.h"

#include "platform/report/engine/ReportBackup.h"
#include "platform/report/engine/ReportPainter.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <random>

using namespace vx::report;

namespace {

// Encodes a small one-coloured picture in memory. The buffer writes straight into bytes, which is
// declared first and so outlives it.
QByteArray pngBytes()
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A landscape page holding each kind of item with values other than the defaults (as the first
// page of tests/data/report/zaloha.json, whose picture is another).
ReportPage everyKindPage(const QByteArray& picture = pngBytes())
{
    ReportPage page;
    // Lengths are in tenths of a millimetre, so 2970 by 2100 is A4 on its side.
    page.Size = QSizeF(2970, 2100);
    PageItem text;
    text.Kind = PageItemKind::Text;
    text.Rect = QRectF(100.5, 200.25, 800, 45);
    text.Text = QStringLiteral("Žluťoučký kůň – 1 500,50 Kč");
    text.Font = ItemFont{QStringLiteral("Liberation Serif"), 12.5, true, true, true, true};
    text.Color = QColor(0, 0, 128);
    text.Alignment = taRightJustify;
    // The clip is narrower and lower than the item's rectangle, so mixing up the two would show in
    // the comparison.
    text.Clip = QRectF(100, 200, 700, 40);
    PageItem line;
    line.Kind = PageItemKind::Line;
    line.Line = QLineF(10, 20, 2900, 20.75);
    line.Rect = QRectF(5, 7, 0, 0); // moved with its band
    line.Pen = ItemPen{QColor(10, 200, 30, 128), 2.6, psDashDot};
    PageItem rect;
    rect.Kind = PageItemKind::Rectangle;
    rect.Rect = QRectF(300, 400, 500, 250);
    // An invalid colour must come back as invalid and not as black, so a pen and, on the ellipse,
    // a brush are saved without one.
    rect.Pen = ItemPen{QColor(), 0, psClear};
    rect.Brush = ItemBrush{QColor(255, 255, 0), bsDiagCross};
    // Starts as a copy, so the ellipse shares the rectangle's Rect; only the kind, pen and brush
    // are replaced.
    PageItem ellipse = rect;
    ellipse.Kind = PageItemKind::Ellipse;
    ellipse.Pen = ItemPen{Qt::red, 5.2, psInsideFrame};
    ellipse.Brush = ItemBrush{QColor(), bsClear};
    PageItem image;
    image.Kind = PageItemKind::Image;
    image.Rect = QRectF(1000, 1000, 400, 200);
    image.Image = picture;
    page.Items = {text, line, rect, ellipse, image};
    return page;
}

// The pages of tests/data/report/zaloha.json.
std::vector<ReportPage> fixturePages()
{
    ReportPage second;
    PageItem text;
    // The kind is not set here, nor is the size of the page, so the comparison with the fixture
    // also depends on the defaults of PageItem and ReportPage.
    text.Rect = QRectF(200, 200, 1000, 60);
    text.Clip = text.Rect;
    text.Text = QStringLiteral("Strana 2");
    text.Font.Family = QStringLiteral("Liberation Sans");
    second.Items.push_back(text);
    // The picture is given as fixed bytes because pages are compared byte for byte, and another
    // PNG encoder may compress the same pixels differently. These pages and the JSON file have to
    // be changed together.
    return {everyKindPage(
                QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGM4oaEBRAwQC"
                                       "gAhLgRhHuBtwgAAAABJRU5ErkJggg==")),
            second};
}

// Runs the Python tool with the given arguments. It needs python3 and VEXLOR_SOURCE_DIR; without
// the variable the path would start at the root directory and the script would not be found.
vx::test::ProgramRun tzvfile(const QStringList& args)
{
    return vx::test::runProgram(
        QStringLiteral("python3"),
        QStringList{qEnvironmentVariable("VEXLOR_SOURCE_DIR") + QStringLiteral("/tools/tzvtool/tzvfile.py")} +
            args);
}

// The header of a 24-bit BMP picture of the size, without its pixels.
QByteArray bmpHeader(int width, int height)
{
    // 54 bytes are the 14 of the file header and the 40 of the information header. BMP numbers are
    // little-endian whatever the machine, hence the explicit conversions.
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    // BMP rows are padded to a multiple of four bytes. The widths used here need no padding, as 3
    // * 5000 and 3 * 10000 divide by four, and 3 * 10000 * 10000 = 300,000,000 still fits an int.
    qToLittleEndian(quint32(54 + 3 * width * height), b.data() + 2);
    qToLittleEndian(quint32(54), b.data() + 10);
    qToLittleEndian(quint32(40), b.data() + 14);
    qToLittleEndian(qint32(width), b.data() + 18);
    qToLittleEndian(qint32(height), b.data() + 22);
    qToLittleEndian(quint16(1), b.data() + 26);
    qToLittleEndian(quint16(24), b.data() + 28);
    return b;
}

// Returns void because a fatal assertion needs that; it ends this helper but not the calling test.
// The file is closed on return, so it can be read straight afterwards.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A source that prints nothing.
struct NoPrinter : ReportJobSource {
    bool Print(QWidget*) override { return false; }
    bool PrinterSetup(QWidget*) override { return false; }
};

// The firm and the directory are made anew for each test, so backups of one test cannot be met by
// another, and the directory is removed with the fixture.
class PrintBackupTest : public ::testing::Test {
protected:
    vx::test::ReportFirm firm;
    QTemporaryDir dir;
};

TEST_F(PrintBackupTest, PagesComeBackItemForItem)
{
    firm.insertDocuments(120);
    vx::test::LayoutRun run(QStringLiteral("seznam"), firm);
    std::unique_ptr<ReportJob> job = run.Prepare();
    // Makes sure that the generated list really runs over several pages before the hand-made page
    // is added to it.
    ASSERT_GT(job->PageCount(), 2);
    job->AddPage(everyKindPage());
    const QString path = dir.filePath(QStringLiteral("seznam.tzv"));
    ASSERT_TRUE(SavePrintBackup(*job, path));

    const QByteArray bytes = vx::test::readFileBytes(path);
    // The magic and version take 7 bytes and the page count 4, so a file with content is longer
    // than 11. The length is passed to QByteArray because the expected bytes end in a zero, which
    // would otherwise end the string.
    ASSERT_GT(bytes.size(), 11);
    EXPECT_EQ(bytes.left(7), QByteArray("VXTZV\x01\x00", 7));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 7), quint32(job->PageCount()));

    ReportJob loaded(QStringLiteral("Jiná"));
    // The job starts with a page of its own, so equal page lists afterwards show that loading
    // replaces the pages and does not append to them.
    loaded.AddPage(ReportPage());
    int resets = 0, finishes = 0;
    QObject::connect(&loaded, &ReportJob::PagesReset, [&] { ++resets; });
    QObject::connect(&loaded, &ReportJob::Finished, [&] { ++finishes; });
    QString error;
    ASSERT_TRUE(LoadPrintBackup(loaded, path, &error)) << qPrintable(error);
    EXPECT_EQ(loaded.Pages(), job->Pages());
    EXPECT_TRUE(loaded.IsFinished());
    EXPECT_EQ(loaded.Source(), nullptr);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(finishes, 1);
    // Saving the loaded pages gives the same bytes.
    EXPECT_EQ(EncodePrintBackup(loaded.Pages()), bytes);
    // A picture within the cap; a job without pages.
    EXPECT_TRUE(DecodePrintBackup(EncodePrintBackup({everyKindPage(bmpHeader(5000, 5000))})).has_value());
    // The fallback holds one page, so a refused backup would give size 1 and fail; just a decoded,
    // empty list gives 0.
    EXPECT_EQ(DecodePrintBackup(EncodePrintBackup({})).value_or(std::vector<ReportPage>{ReportPage()}).size(),
              0u);
}

TEST_F(PrintBackupTest, AnIndependentWriterAndReaderAgree)
{
    const QString theirs = dir.filePath(QStringLiteral("python.tzv"));
    const vx::test::ProgramRun make = tzvfile(
        {QStringLiteral("make"), vx::test::testDataPath(QStringLiteral("report/zaloha.json")), theirs});
    ASSERT_EQ(make.code, 0) << qPrintable(make.err);
    ReportJob job;
    QString error;
    ASSERT_TRUE(LoadPrintBackup(job, theirs, &error)) << qPrintable(error);
    EXPECT_EQ(job.Pages(), fixturePages());

    ReportJob pages;
    // The temporary vector is kept alive by the loop itself, so the references to its pages hold
    // until the last round.
    for (ReportPage& page : fixturePages())
        pages.AddPage(page);
    const QString ours = dir.filePath(QStringLiteral("ours.tzv"));
    ASSERT_TRUE(SavePrintBackup(pages, ours));
    // Reading alone could hide differences that both readers tolerate; equal bytes show that the
    // two writers agree on the format itself.
    EXPECT_EQ(vx::test::readFileBytes(ours), vx::test::readFileBytes(theirs));
    const vx::test::ProgramRun dump = tzvfile({QStringLiteral("dump"), ours});
    ASSERT_EQ(dump.code, 0) << qPrintable(dump.err);
    EXPECT_TRUE(QString::fromUtf8(dump.out).contains(QStringLiteral("Žluťoučký kůň")));
    // Their reader refuses what ours refuses.
    const QString cut = dir.filePath(QStringLiteral("cut.tzv"));
    writeFile(cut, vx::test::readFileBytes(ours).chopped(3));
    EXPECT_EQ(tzvfile({QStringLiteral("dump"), cut}).code, 1);
}

TEST_F(PrintBackupTest, DamagedFilesLeaveTheJobAsItWas)
{
    const std::vector<ReportPage> pages{everyKindPage(), everyKindPage()};
    const QByteArray good = EncodePrintBackup(pages);
    // Works on a copy, so each case damages one number and leaves the rest of the backup intact.
    auto withU32 = [&](int offset, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    // The first item count follows the 7 bytes of magic and version, the 4 of the page count and
    // 16 of the page: offset 27. Behind its 4 bytes and one more lies the length of the first
    // record, at 32. A change of the format has to be followed here.
    const int firstItemCount = 7 + 4 + 16;
    const int firstRecordLength = firstItemCount + 4 + 1;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"one byte short", good.chopped(1)},
        {"pages past the end", withU32(7, 3)},
        {"a huge page count", withU32(7, 0xFFFFFFFFu)},
        {"items past the end", withU32(firstItemCount, 1000)},
        {"a record past the end", withU32(firstRecordLength, quint32(good.size()))},
        {"another magic", QByteArray("VXTZW") + good.mid(5)},
        {"a later version", QByteArray(good).replace(5, 1, "\x02")},
        {"bytes after the last page", good + QByteArray(1, '\0')},
        {"a layout file", QByteArray("TPF0\x08TSestava")},
        {"a picture of 10000 x 10000 pixels", EncodePrintBackup({everyKindPage(bmpHeader(10000, 10000))})},
    };
    ReportJob job(QStringLiteral("Seznam"));
    job.AddPage(everyKindPage());
    // The job is given pages, a finished state and a source beforehand, so a load that cleared one
    // of them before refusing the file would be noticed.
    job.Finish();
    NoPrinter printer;
    ReportJobSource* source = &printer;
    job.SetSource(source);
    const std::vector<ReportPage> before = job.Pages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as the file name, so a new case must not use characters that a
        // path cannot hold.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".tzv"));
        writeFile(path, c.bytes);
        QString error;
        EXPECT_FALSE(LoadPrintBackup(job, path, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Tiskovou zálohu nelze načíst: ") +
                                     QDir::toNativeSeparators(path)))
            << qPrintable(error);
        EXPECT_EQ(job.Pages(), before);
        EXPECT_TRUE(job.IsFinished());
        EXPECT_EQ(job.Source(), source);
    }
    QString error;
    EXPECT_FALSE(LoadPrintBackup(job, dir.filePath(QStringLiteral("chybi.tzv")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Tiskovou zálohu nelze načíst: "))) << qPrintable(error);
    EXPECT_EQ(job.Pages(), before);
}

TEST(PrintBackup, BackupsAreReadWithinTheirBound)
{
    QTemporaryDir dir;
    const std::vector<ReportPage> pages{everyKindPage()};
    const QString path = dir.filePath(QStringLiteral("mala.tzv"));
    // The callback starts from a new job each time and answers with a string: empty when the pages
    // came back equal, otherwise the error. If a refused load changed the number of pages, that is
    // appended, so the text no longer matches the expected message.
    vx::test::expectReadWithinBound(
        path, MaximumBackupFile, EncodePrintBackup(pages),
        QStringLiteral("Tiskovou zálohu nelze načíst: %1 (soubor je větší než 256 MiB)"), [&] {
            ReportJob job;
            job.AddPage(ReportPage());
            QString error;
            if (LoadPrintBackup(job, path, &error))
                return job.Pages() == pages ? QString() : QStringLiteral("jiné stránky");
            return job.Pages().size() == 1 ? error : error + QStringLiteral(" (stránky změněny)");
        });
}

TEST_F(PrintBackupTest, AFailedWriteKeepsTheOldFile)
{
    ReportJob small;
    small.AddPage(ReportPage());
    const QString path = dir.filePath(QStringLiteral("zaloha.tzv"));
    ASSERT_TRUE(SavePrintBackup(small, path));
    const QByteArray before = vx::test::readFileBytes(path);
    ReportJob large;
    for (int i = 0; i < 20; ++i)
        large.AddPage(everyKindPage());
    QString error;
    {
        // Twenty full pages do not fit in 1024 bytes, so the write fails partway. The limit ends
        // with the block and does not affect what follows.
        vx::test::ScopedFileSizeLimit limit(1024);
        EXPECT_FALSE(SavePrintBackup(large, path, &error));
    }
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << qPrintable(error);
    EXPECT_EQ(vx::test::readFileBytes(path), before);
    // The old backup is the sole file left, so the failed write leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("zaloha.tzv")});
    // Cleared so that the next check cannot pass on the message of the first failure.
    error.clear();
    EXPECT_FALSE(SavePrintBackup(large, dir.filePath(QStringLiteral("chybi/zaloha.tzv")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("chybi"))) << qPrintable(error);
}

TEST(PrintBackupMutations, MutatedBackupsReadWithoutCrash)
{
    ReportPage texts;
    for (int i = 0; i < 6; ++i) {
        PageItem item;
        item.Rect = QRectF(100, 100 + 50 * i, 900, 45);
        item.Clip = item.Rect;
        item.Text = QStringLiteral("Řádek %1").arg(i);
        item.Font.Family = QStringLiteral("Liberation Sans");
        texts.Items.push_back(item);
    }
    const QByteArray good = EncodePrintBackup({everyKindPage(), texts});
    // The fixed seed lets the same build repeat the same edits, so a failing round can be run
    // again.
    std::mt19937 random(97);
    // Gives a number from 0 to n - 1. With n of 0 or less it gives 0, which avoids a division by
    // zero when a cut has left no bytes.
    auto below = [&](int n) { return int(random() % unsigned(std::max(n, 1))); };
    int accepted = 0, refused = 0;
    QImage canvas(210, 297, QImage::Format_RGB32);
    for (int round = 0; round < 1000; ++round) {
        QByteArray bytes = good;
        const int edits = 1 + below(4);
        for (int e = 0; e < edits; ++e) {
            switch (below(5)) {
            case 0: // a flipped byte
                bytes[below(int(bytes.size()))] = char(random());
                break;
            case 1: { // a large number over four bytes
                // At least 8 bytes are present here, so the offset is at most size - 5 and the
                // four bytes written stay inside the array.
                const int at = below(int(bytes.size()) - 4);
                // The top bit is forced on, so the number is at least 2147483648, far beyond the
                // real counts and lengths.
                qToLittleEndian(quint32(random() | 0x80000000u), bytes.data() + at);
                break;
            }
            case 2: // cut short
                bytes.truncate(below(int(bytes.size())));
                break;
            case 3: // bytes put in
                bytes.insert(below(int(bytes.size())), QByteArray(1 + below(16), char(random())));
                break;
            default: // a piece repeated
                bytes.insert(below(int(bytes.size())), bytes.mid(below(int(bytes.size())), 1 + below(64)));
                break;
            }
            // Stops editing once the backup is too short for the four-byte edit; what is left is
            // still decoded.
            if (bytes.size() < 8)
                break;
        }
        QString reason;
        const std::optional<std::vector<ReportPage>> pages = DecodePrintBackup(bytes, &reason);
        if (!pages) {
            EXPECT_FALSE(reason.isEmpty());
            ++refused;
            continue;
        }
        ++accepted;
        // Decoding is half of the test: values that were accepted must also be paintable. The
        // canvas is reused and its pixels are not checked.
        QPainter painter(&canvas);
        for (const ReportPage& page : *pages)
            PaintPage(painter, page, QRectF(0, 0, 210, 297));
    }
    // Guards the test itself: if most edits were accepted, they would hardly reach the refusing
    // paths.
    EXPECT_GT(refused, 500);
    EXPECT_EQ(accepted + refused, 1000);
}

} // namespace
