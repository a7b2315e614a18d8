// The address book's shipped report "Adresář firem" (data/Tisk/adresar.kpr) written as a PDF
// file over 2,000 and 20,000 addresses (one name in twenty and one e-mail address in ten longer
// than their columns, so cut at the column's edge): the layout's data object opened on the firm,
// the pages generated and painted by the report engine, against a plain QPdfWriter program that
// reads the same rows with a forward-only QSqlQuery and draws the same texts (whole) and lines
// at the same places, each text with drawText at its baseline, the font and the pen set where
// they change (texts and places taken from the engine's pages before the timing), its file saved
// as the engine saves its PDF files, whole or not at all (written beside, synced, renamed: the
// sync's time on a busy disk is no part of the drawing compared). Medians of
// five rounds of each in turn; growth (a counter of the second) is the path's time at 20,000
// over its time at 2,000.
#include "bench/common/MedianRatio.h"
#include "platform/ado/Connection.h"
#include "platform/file/SaveFile.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportPainter.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/engine/ReportText.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace vx::report;

namespace {

const char* const Towns[] = {"Praha",   "Brno",           "Ostrava",        "Plzeň",     "Liberec",
                             "Olomouc", "Ústí nad Labem", "Hradec Králové", "Pardubice", "Zlín"};
const char* const Streets[] = {"Nádražní", "Husova", "Palackého", "Masarykova", "Šumavská", "Žižkova"};

struct Firm {
    QTemporaryDir dir;
    QString path, text;
    explicit Firm(int rows)
    {
        path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::ado::Connection::createSqliteDatabase(path);
        text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
        vx::ado::Connection c;
        c.setConnectionString(text);
        c.open();
        c.execute(QStringLiteral(
            "CREATE TABLE adf (klic integer IDENTITY(1, 1), firma TEXT (100), ulice TEXT (100), "
            "obec TEXT (100), psc TEXT (10), tel TEXT (50), email TEXT (100))"));
        c.beginTransaction();
        for (int i = 1; i <= rows; ++i)
            c.execute(
                QStringLiteral(
                    "INSERT INTO adf (firma, ulice, obec, psc, tel, email) VALUES (:f, :u, :o, :p, :t, :e)"),
                {{QStringLiteral("f"),
                  (i % 20 ? QStringLiteral("Odběratel %1 s.r.o.")
                          : QStringLiteral("Velkoobchod potravinami a drogistickým zbožím %1 a.s."))
                      .arg((i * 7919) % rows, 5, 10, QLatin1Char('0'))},
                 {QStringLiteral("u"),
                  QStringLiteral("%1 %2").arg(QString::fromUtf8(Streets[i % 6])).arg(1 + i % 180)},
                 {QStringLiteral("o"), QString::fromUtf8(Towns[i % 10])},
                 {QStringLiteral("p"),
                  QStringLiteral("%1 %2").arg(100 + i % 700).arg(i % 90, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("t"), QStringLiteral("+420 %1").arg(600000000 + i)},
                 {QStringLiteral("e"), (i % 10 ? QStringLiteral("info%1@firma.cz")
                                               : QStringLiteral("objednavky.odberatele%1@seznam.cz"))
                                           .arg(i)}});
        c.commitTransaction();
    }
};

// What the plain program draws: per page, its texts at their baselines and its lines, in
// points of the PDF writer's resolution.
struct PlainText {
    QFont Font;
    QColor Color;
    QPointF Baseline;
    QString Text;
};
struct PlainPage {
    QSizeF Size;
    std::vector<PlainText> Texts;
    std::vector<QLineF> Lines;
};

constexpr int Resolution = 1200;

std::vector<PlainPage> plainPages(const ReportJob& job)
{
    std::vector<PlainPage> pages;
    QPdfWriter measure(QStringLiteral("/dev/null"));
    measure.setResolution(Resolution);
    const double scale = Resolution / 254.0;
    for (const ReportPage& page : job.Pages()) {
        PlainPage plain{page.Size, {}, {}};
        for (const PageItem& item : page.Items) {
            if (item.Kind == PageItemKind::Line) {
                plain.Lines.emplace_back(item.Line.p1() * scale, item.Line.p2() * scale);
                continue;
            }
            if (item.Kind != PageItemKind::Text)
                continue;
            const QFont font =
                ToQFont(item.Font, item.Font.PointSize * 254.0 / 72.0 * scale * 72.0 / Resolution);
            const QFontMetricsF m(font, &measure);
            const QRectF box(item.Rect.topLeft() * scale, item.Rect.size() * scale);
            const double width = m.horizontalAdvance(item.Text);
            const double left = item.Alignment == taRightJustify ? box.right() - width
                                : item.Alignment == taCenter     ? box.center().x() - width / 2
                                                                 : box.left();
            plain.Texts.push_back({font, item.Color, QPointF(left, box.top() + m.ascent()), item.Text});
        }
        pages.push_back(std::move(plain));
    }
    return pages;
}

struct Fixture {
    explicit Fixture(int rows) : firm(rows)
    {
        const QString layout =
            QDir(QStringLiteral(VEXLOR_SOURCE_DIR)).filePath(QStringLiteral("data/Tisk/adresar.kpr"));
        form = ReadLayoutFile(layout);
        if (!form)
            return;
        const std::vector<TQuickRep*> reports = form->ComponentsOfType<TQuickRep>();
        report = reports.empty() ? nullptr : reports.front();
        out = firm.dir.filePath(QStringLiteral("adresar.pdf"));
        plainOut = firm.dir.filePath(QStringLiteral("plain.pdf"));
    }
    // The layout's data opened and its pages generated, as the print dialog does.
    std::unique_ptr<ReportJob> Generate()
    {
        ReportData data(*form, QStringLiteral("adresar.kpr"));
        data.SetConnectionText(firm.text);
        if (!data.OpenAll())
            return nullptr;
        ReportRunner runner(*report, &data);
        return runner.Prepare();
    }

    Firm firm;
    std::unique_ptr<LayoutForm> form;
    TQuickRep* report = nullptr;
    QString out, plainOut;
};

std::map<int, double>& pathTimes()
{
    static std::map<int, double> times;
    return times;
}

void BM_AddressBookPdf(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Fixture f(rows);
    if (!f.report) {
        state.SkipWithError("the layout cannot be read");
        return;
    }
    const std::unique_ptr<ReportJob> model = f.Generate();
    if (!model || model->PageCount() == 0) {
        state.SkipWithError("the report has no pages");
        return;
    }
    const std::vector<PlainPage> pages = plainPages(*model);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    db.setDatabaseName(f.firm.path);
    db.open();
    int pageCount = 0;
    qint64 plainRows = 0;
    vx::bench::MedianRatio(
        state,
        [&] {
            const std::unique_ptr<ReportJob> job = f.Generate();
            QString error;
            if (!job || !WritePdf(*job, f.out, &error))
                state.SkipWithError("the PDF file is not written");
            pageCount = job ? job->PageCount() : 0;
        },
        [&] {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select * from adf")))
                state.SkipWithError(q.lastError().text().toStdString().c_str());
            plainRows = 0;
            while (q.next()) {
                for (int c = 0; c < 7; ++c)
                    benchmark::DoNotOptimize(q.value(c));
                ++plainRows;
            }
            vx::file::SaveFile file(f.plainOut);
            file.open(QIODevice::WriteOnly);
            {
                QPdfWriter writer(&file);
                writer.setResolution(Resolution);
                writer.setPageLayout(PaperLayout(pages.front().Size));
                QPainter painter(&writer);
                for (size_t i = 0; i < pages.size(); ++i) {
                    if (i > 0)
                        writer.newPage();
                    const PlainText* last = nullptr;
                    for (const PlainText& t : pages[i].Texts) {
                        if (!last || t.Font != last->Font)
                            painter.setFont(t.Font);
                        if (!last || t.Color != last->Color)
                            painter.setPen(t.Color);
                        painter.drawText(t.Baseline, t.Text);
                        last = &t;
                    }
                    painter.setPen(QPen(Qt::black, 0));
                    for (const QLineF& line : pages[i].Lines)
                        painter.drawLine(line);
                }
            }
            if (!file.commit())
                state.SkipWithError("the plain PDF file is not written");
        });
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    if (pageCount != model->PageCount() || plainRows != rows)
        state.SkipWithError(QStringLiteral("pages %1 of %2, rows %3")
                                .arg(pageCount)
                                .arg(model->PageCount())
                                .arg(plainRows)
                                .toStdString()
                                .c_str());
    state.counters["pages"] = pageCount;
    pathTimes()[rows] = state.counters["path_ms"];
    if (rows == 20000 && pathTimes()[2000] > 0)
        state.counters["growth"] = pathTimes()[20000] / pathTimes()[2000];
}
BENCHMARK(BM_AddressBookPdf)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
