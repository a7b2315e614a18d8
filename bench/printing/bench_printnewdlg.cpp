// Preparing the print dialog over a catalogue of 2,000 entries of the distribution agenda, with
// a layout file in the folder for each of them (all in the catalogue, so the scan asks nothing),
// against reading the same catalogue file with the recordset reader alone; the counter
// reader_ratio is the dialog's time over the reader's, timed alternately in the same run. No firm
// is open, so the filter lists stay empty.

#include "vexmain/printing/TPrintNewDlg.h"

#include "platform/ado/RecordsetXml.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int Entries = 2000;

QString MakeCatalogue(const QTemporaryDir& program)
{
    const QString folder = program.filePath(QStringLiteral("Tisk"));
    QDir().mkpath(folder);
    using vx::ado::Field;
    using vx::ado::FieldType;
    const std::vector<Field> fields = {
        {"klic", FieldType::Integer, 0, true},    {"nazev", FieldType::String, 100, true},
        {"soubor", FieldType::String, 255, true}, {"agenda", FieldType::Integer, 0, true},
        {"idklic", FieldType::Integer, 0, true},  {"t1", FieldType::Integer, 0, true},
        {"t2", FieldType::Integer, 0, true},      {"t3", FieldType::Integer, 0, true},
        {"t4", FieldType::String, 255, true},     {"t5", FieldType::String, 50, true},
        {"t6", FieldType::Integer, 0, true},      {"t7", FieldType::Integer, 0, true},
    };
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= Entries; ++i) {
        const QString file = QStringLiteral("sestava%1.kpr").arg(i);
        rows.push_back({i, QStringLiteral("Sestava rozvozu č. %1").arg(i), file, 4, 0, i % 6, i % 8,
                        19 + i % 7, QStringLiteral("Popis %1").arg(i), QString(), QVariant(), i % 2});
        QFile layout(QDir(folder).filePath(file.toUpper()));
        layout.open(QIODevice::WriteOnly);
    }
    std::vector<const std::vector<QVariant>*> pointers;
    for (const auto& row : rows)
        pointers.push_back(&row);
    const QString path = QDir(folder).filePath(QStringLiteral("Tisk.xml"));
    vx::ado::writeRecordsetXml(path, fields, pointers);
    return path;
}

void BM_PrepareAgainstReader(benchmark::State& state)
{
    QTemporaryDir program, settings;
    qputenv("VEXLOR_PROGRAM_DIR", program.path().toLocal8Bit());
    qputenv("VEXLOR_REGISTRY_DIR", settings.path().toLocal8Bit());
    vx::win::ScriptedAnswerer answers;
    const QString path = MakeCatalogue(program);
    TPrintNewDlg dialog;
    double prepareSeconds = 0, readerSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!dialog.Prepare(QStringLiteral("Rozvoz"), QStringLiteral("klic=1"), QStringLiteral("0"),
                            QStringLiteral("-1"), QStringLiteral("-1")))
            state.SkipWithError("Prepare failed");
        prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const auto t1 = std::chrono::steady_clock::now();
        const vx::ado::RecordsetData data = vx::ado::readRecordsetXml(path);
        readerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        benchmark::DoNotOptimize(data.rows.size());
        state.ResumeTiming();
    }
    if (dialog.TreeView1->topLevelItem(0)->childCount() != Entries + 5 || !answers.calls().empty())
        state.SkipWithError("the tree is not the catalogue's");
    if (readerSeconds > 0)
        state.counters["reader_ratio"] = prepareSeconds / readerSeconds;
}
BENCHMARK(BM_PrepareAgainstReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
