// A list report of 20,000 documents (number, date and amount under masks, a title and a page
// footer) generated into page items, against reading the same rows through the recordset
// alone, in the same run; both open their query on a read-only connection. Then a composite of
// three such lists of 5,000 rows against the three generated one by one. The ratios are printed
// at the end.
#include "bench/common/RatioReporter.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/report/Bands.h"
#include "platform/report/DataObjects.h"
#include "platform/report/Elements.h"
#include "platform/report/LayoutForm.h"
#include "platform/report/TQuickRep.h"
#include "platform/report/engine/CompositeReport.h"
#include "platform/report/engine/ReportData.h"
#include "platform/report/engine/ReportRunner.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vx::report;

namespace {

// Fills a temporary database with documents, builds list layouts over it in code and times
// generating their pages. Two pairs are compared: one list against a bare read of its rows, and a
// composite of three lists against the same three run separately. In each pair both sides open
// their data inside the timed loop, so that cost weighs on both. The pages are generated but not
// painted. The main function runs the benchmarks, then takes the times by name and prints the two
// ratios.
constexpr int Rows = 20000;
const QString Query = QStringLiteral("select cislo, datum, kccelkem from fa order by klic");

// Owns the temporary folder, the database in it and the connection text pointing there. The file
// goes away with the object, so it has to outlive every connection made from the text.
struct Firm {
    QTemporaryDir dir;
    QString text;
    Firm()
    {
        const QString path = dir.filePath(QStringLiteral("Firma1_2026.mdb"));
        vx::ado::Connection::createSqliteDatabase(path);
        text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path;
        vx::ado::Connection c;
        c.setConnectionString(text);
        c.open();
        c.execute(
            QStringLiteral("CREATE TABLE fa (klic integer IDENTITY(1, 1), cislo TEXT (50), datum datetime, "
                           "kccelkem money)"));
        // One transaction around all the inserts; without it SQLite would commit each of the
        // 20,000 rows separately, which is far slower.
        c.beginTransaction();
        const QDateTime first(QDate(2003, 3, 5), QTime(0, 0));
        // Counting from 1 keeps i equal to the identity column klic, on which the three part lists
        // rely for their ranges. Row 1 is F00001, dated 6 March 2003, with the amount 1000.25 +
        // 500.25 = 1500.50.
        for (int i = 1; i <= Rows; ++i)
            c.execute(QStringLiteral("INSERT INTO fa (cislo, datum, kccelkem) VALUES (:c, :d, :k)"),
                      {{QStringLiteral("c"), QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0'))},
                       {QStringLiteral("d"), first.addDays(i % 1000)},
                       {QStringLiteral("k"), i * 1000.25 + 500.25}});
        c.commitTransaction();
    }
};

// Built on the first call and shared by the benchmarks, which only read from it.
const Firm& firm()
{
    static const Firm f;
    return f;
}

// The list layout, as the layout editor makes one.
struct ListLayout {
    LayoutForm form{"TSestava", QStringLiteral("Mereni")};
    TQuickRep* report;
    // Creates the components inside the form and keeps a plain pointer to the report, which is
    // usable only while this object and its form live. The query text is a parameter so that the
    // same layout can list a part of the rows.
    explicit ListLayout(const QString& query_ = Query)
    {
        report = form.Create<TQuickRep>(&form, QStringLiteral("Seznam"));
        report->SetReportTitle(QStringLiteral("Seznam dokladů"));
        auto* query = form.Create<TADODataSet>(nullptr, QStringLiteral("Doklady"));
        query->SetCommandText(query_);
        report->SetDataSet(query);
        auto* title = form.Create<TQRBand>(report, QStringLiteral("Titulek"));
        title->SetBandType(rbTitle);
        // The bands are stacked without gaps: the title from 38 to 76, the detail from 76 to 95,
        // the footer from 95.
        title->SetPixelBounds(QRect(38, 38, 718, 38));
        auto* caption = form.Create<TQRLabel>(title, QStringLiteral("Nadpis"));
        caption->SetCaption(QStringLiteral("Seznam dokladů"));
        caption->SetPixelBounds(QRect(0, 0, 300, 24));
        auto* detail = form.Create<TQRBand>(report, QStringLiteral("Radek"));
        detail->SetBandType(rbDetail);
        detail->SetPixelBounds(QRect(38, 76, 718, 19));
        // Pairs of data field and display mask, in the order of the columns.
        const char* fields[][2] = {{"cislo", ""}, {"datum", "d.m.yyyy"}, {"kccelkem", "#,##0.00"}};
        for (int i = 0; i < 3; ++i) {
            auto* text = form.Create<TQRDBText>(detail, QStringLiteral("Pole%1").arg(i));
            text->SetDataSet(query);
            text->SetDataField(QString::fromLatin1(fields[i][0]));
            text->SetMask(QString::fromLatin1(fields[i][1]));
            text->SetAutoSize(false);
            text->SetAlignment(i == 2 ? taRightJustify : taLeftJustify);
            // Columns start at 10, 160 and 310 and are 140 wide, so the right-aligned amounts end
            // at 450.
            text->SetPixelBounds(QRect(10 + 150 * i, 2, 140, 17));
        }
        auto* footer = form.Create<TQRBand>(report, QStringLiteral("Pata"));
        footer->SetBandType(rbPageFooter);
        footer->SetPixelBounds(QRect(38, 95, 718, 23));
        auto* text = form.Create<TQRLabel>(footer, QStringLiteral("PataText"));
        text->SetCaption(QStringLiteral("Vytištěno programem Vexlor"));
        text->SetPixelBounds(QRect(0, 4, 300, 17));
    }
};

void BM_RecordsetRead(benchmark::State& state)
{
    const Firm& f = firm();
    for (auto _ : state) {
        // Connected anew in each pass, because the report it is compared with also opens its data
        // in each pass.
        auto connection = std::make_shared<vx::ado::Connection>();
        connection->setConnectionString(ReadOnlyConnectionText(f.text));
        connection->open();
        vx::ado::Recordset rs;
        rs.setConnection(connection);
        rs.setCommandText(Query);
        rs.open();
        qint64 length = 0;
        // Each value is turned into text and its length summed, so the reading cannot be skipped
        // as unused work and includes a conversion to text, as a printed list needs.
        for (rs.first(); !rs.eof(); rs.next())
            for (int i = 0; i < 3; ++i)
                length += rs.value(i).toString().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(qint64(state.iterations()) * Rows);
}
BENCHMARK(BM_RecordsetRead)->Unit(benchmark::kMillisecond);

void BM_RenderList(benchmark::State& state)
{
    ListLayout layout;
    qint64 pages = 0;
    for (auto _ : state) {
        // A new data object for each pass, so every pass opens the query and starts from the first
        // row; the layout itself is built once and reused.
        ReportData data(layout.form, QStringLiteral("mereni.kpr"));
        data.SetConnectionText(firm().text);
        if (!data.OpenAll()) {
            state.SkipWithError("the query does not open");
            return;
        }
        const auto job = ReportRunner(*layout.report, &data).Prepare();
        // Overwritten in each pass; the counter shows the last pass's page count, not a sum.
        pages = job->PageCount();
        benchmark::DoNotOptimize(job.get());
    }
    state.counters["pages"] = double(pages);
    state.SetItemsProcessed(qint64(state.iterations()) * Rows);
}
BENCHMARK(BM_RenderList)->Unit(benchmark::kMillisecond);

// Three lists of 5,000 documents each.
constexpr int PartRows = 5000;
// Holds three layouts and the data object of each, paired by index. The pointers in the vectors
// keep the layouts at fixed addresses while the vectors grow, since the data objects are made from
// the forms inside them. The data is declared after the layouts and so destroyed before them.
struct ThreeLists {
    std::vector<std::unique_ptr<ListLayout>> layouts;
    std::vector<std::unique_ptr<ReportData>> data;
    ThreeLists()
    {
        for (int i = 0; i < 3; ++i) {
            // Neighbouring ranges without overlap: klic 1 to 5000, 5001 to 10000 and 10001 to
            // 15000. The remaining 5,000 rows of the table are not listed.
            layouts.push_back(std::make_unique<ListLayout>(
                QStringLiteral(
                    "select cislo, datum, kccelkem from fa where klic > %1 and klic <= %2 order by klic")
                    .arg(i * PartRows)
                    .arg((i + 1) * PartRows)));
            data.push_back(std::make_unique<ReportData>(layouts.back()->form, QStringLiteral("mereni.kpr")));
            data.back()->SetConnectionText(firm().text);
        }
    }
    // Stops at the first query that does not open and returns false; those before it stay open.
    bool Open()
    {
        for (const auto& d : data)
            if (!d->OpenAll())
                return false;
        return true;
    }
};

void BM_ThreeOneByOne(benchmark::State& state)
{
    ThreeLists lists;
    for (auto _ : state) {
        // Opened again in each pass on the same data objects, to match the composite, which does
        // so too.
        if (!lists.Open()) {
            state.SkipWithError("the query does not open");
            return;
        }
        for (int i = 0; i < 3; ++i)
            benchmark::DoNotOptimize(ReportRunner(*lists.layouts[i]->report, lists.data[i].get()).Prepare());
    }
    state.SetItemsProcessed(qint64(state.iterations()) * 3 * PartRows);
}
BENCHMARK(BM_ThreeOneByOne)->Unit(benchmark::kMillisecond);

void BM_CompositeOfThree(benchmark::State& state)
{
    ThreeLists lists;
    CompositeReport composite(QStringLiteral("Tři seznamy"));
    bool opened = true;
    // The callback opens the data and adds the reports, so this work falls inside the timed
    // Prepare. It holds references to local variables and must not run after this function has
    // returned.
    composite.SetAddReports([&](CompositeReport& c) {
        opened = lists.Open();
        for (int i = 0; i < 3; ++i)
            c.Add(*lists.layouts[i]->report, lists.data[i].get());
    });
    qint64 pages = 0;
    for (auto _ : state) {
        const auto job = composite.Prepare();
        // The callback has no return value, so a failure to open is passed out through this flag,
        // which can be checked only after Prepare. The job is not touched before that.
        if (!opened) {
            state.SkipWithError("the query does not open");
            return;
        }
        pages = job->PageCount();
        benchmark::DoNotOptimize(job.get());
    }
    state.counters["pages"] = double(pages);
    state.SetItemsProcessed(qint64(state.iterations()) * 3 * PartRows);
}
BENCHMARK(BM_CompositeOfThree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, since Qt chooses the platform plugin
    // there. It lets the program run without a display, and a caller's own choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double render = reporter.Time("BM_RenderList"), read = reporter.Time("BM_RecordsetRead");
    // Both times must be positive, so a pair lacking one of them prints no line and nothing is
    // divided by zero.
    if (render > 0 && read > 0)
        std::printf(
            "a list report of %d rows: %.1f ms against %.1f ms for reading the rows alone, ratio %.1f\n",
            Rows, render, read, render / read);
    // A ratio near 1 means that composing costs little beyond the three reports themselves; 330 ms
    // against 300 ms would print 1.10.
    const double composite = reporter.Time("BM_CompositeOfThree"), apart = reporter.Time("BM_ThreeOneByOne");
    if (composite > 0 && apart > 0)
        std::printf(
            "a composite of three reports of %d rows: %.1f ms against %.1f ms one by one, ratio %.2f\n",
            PartRows, composite, apart, composite / apart);
    benchmark::Shutdown();
    return 0;
}
