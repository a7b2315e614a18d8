// Painting list rows with the stored alternating colours: every row reads "ColorList",
// "ColorList1" and "ColorList2" through the settings store (its in-memory copy), against rows
// given one fixed colour (timed alternately in the same run: plain_ratio).
#include "bench/common/AlternateRatio.h"
#include "vexmain/shell/listrowcolours.h"
#include "vexmain/shell/TSetingManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Compares two ways of setting the background of list rows on one shared tree of 10,000 rows. The
// fixture writes the colour settings and builds the tree on the first call of fixture(), so a
// QApplication must exist before the benchmarks run. paintFixed serves both as a benchmark of its
// own and as the plain side of the alternating comparison.
constexpr int kRows = 10000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<QTreeWidget> list;
    std::vector<QTreeWidgetItem*> rows;
    Fixture()
    {
        // Set before the settings object is built, so that the variable is in place from the
        // store's first use.
        qputenv("VEXLOR_REGISTRY_DIR", QFile::encodeName(dir.path()));
        TSetingManager settings(QStringLiteral("\\MainSeting"), 0);
        settings.WriteInteger(QStringLiteral("ColorList"), 1);
        settings.WriteString(QStringLiteral("ColorList1"), QStringLiteral("16777215"));
        settings.WriteString(QStringLiteral("ColorList2"), QStringLiteral("-2147483633"));
        list = std::make_unique<QTreeWidget>();
        list->setColumnCount(5);
        for (int i = 0; i < kRows; ++i)
            rows.push_back(new QTreeWidgetItem(
                list.get(), {QStringLiteral("Firma %1").arg(i), QStringLiteral("Brno"),
                             QStringLiteral("Hlavní 1"), QStringLiteral("602 00"), QString::number(i)}));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void paintFixed(Fixture& f)
{
    const QColor colour(0xe0, 0xe0, 0xff);
    for (QTreeWidgetItem* row : f.rows)
        for (int c = 0; c < row->columnCount(); ++c)
            row->setBackground(c, colour);
}

void BM_FixedColour(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        paintFixed(f);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FixedColour)->Unit(benchmark::kMillisecond);

void BM_StoredColours(benchmark::State& state)
{
    Fixture& f = fixture();
    vx::bench::AlternateRatio(
        state,
        [&] {
            // The index goes along with the row because the colours alternate by position.
            for (int i = 0; i < kRows; ++i)
                PaintListRow(f.rows[i], i);
        },
        [&] { paintFixed(f); }, kRows);
}
BENCHMARK(BM_StoredColours)->Unit(benchmark::kMillisecond);

} // namespace
