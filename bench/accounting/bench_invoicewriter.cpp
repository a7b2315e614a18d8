// 1,000 invoices of 5 items each written by TCigFun into an agenda of 20,000 invoices and 1,000
// addresses, against appending the same records through BFTable (one transaction per invoice,
// no numbering and no lookup) in the same run; the ratio is printed at the end. The agenda is
// written once by tools/accfixture/accfixture.py; every run starts from a fresh copy of it.
#include "platform/accounting/BFTable.h"
#include "vexmain/exchange/TCigFun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Both benchmarks number on from this count: the number series prepared in agenda() stands at
// 20001 and the plain appends begin there too. With 1,000 invoices added the last number is 21000,
// which still fits the five digits of Doklad.
constexpr int ExistingInvoices = 20000;
constexpr int Addresses = 1000;
constexpr int Invoices = 1000;
constexpr int ItemsPerInvoice = 5;

// The agenda's addresses and the writer's invoices both take their ICO from here, so a customer
// asked for by ICO is one that exists. The step of 7 keeps the numbers distinct and eight digits
// long: address 1 gives 10000007, address 1000 gives 10007000.
QString icoOf(int address)
{
    return QString::number(10000000 + address * 7);
}

// pristine is the folder the copies are taken from and is not written to after it has been made.
// It lies inside dir, as the copies do, so dir must live as long as the benchmarks run.
struct Agenda {
    QTemporaryDir dir;
    QString pristine;
    bool ok = false;
};

// The static's initializer runs on the first call and builds the agenda; later calls return the
// same object, so both benchmarks copy from identical data.
Agenda& agenda()
{
    static Agenda* a = [] {
        auto* agenda = new Agenda;
        QJsonArray invoices;
        // Invoice 7 gets Doklad "10200007" and customer 8. The remainder spreads the customers
        // evenly and stays within the address keys: invoice 999 gives 1000, invoice 1000 gives 1
        // again.
        for (int i = 1; i <= ExistingInvoices; ++i)
            invoices.append(QJsonObject{{"Cislo", i},
                                        {"Doklad", QStringLiteral("102%1").arg(i, 5, 10, QLatin1Char('0'))},
                                        {"Rada", "102"},
                                        {"CisRada", i},
                                        {"Popis", QStringLiteral("Přeprava %1").arg(i)},
                                        {"Odberatel", 1 + i % Addresses},
                                        {"Vystaveno", "3.2.2003"},
                                        {"Zaklad_2", 1000.0}});
        QJsonArray addresses;
        for (int i = 1; i <= Addresses; ++i)
            addresses.append(QJsonObject{{"Cislo", i},
                                         {"ICO", icoOf(i)},
                                         {"Nazev", QStringLiteral("Odběratel %1").arg(i)},
                                         {"FaktNazev", QStringLiteral("Odběratel %1").arg(i)},
                                         {"Misto", "Žďár nad Sázavou"}});
        // CisRady has to agree with the invoices above: the series 102 continues at 20001, just
        // after the last one written. VolneCis and VFaktPol start without records.
        const QJsonObject layout{
            {"agenda", "Agenda"},
            {"year", "ROK.2003"},
            {"tables",
             QJsonArray{QJsonObject{{"layout", "CisRady"},
                                    {"records", QJsonArray{QJsonObject{{"Rada", "102"},
                                                                       {"Cislo", ExistingInvoices + 1},
                                                                       {"Nuly", true},
                                                                       {"PocetMist", "5"}}}}},
                        QJsonObject{{"layout", "VolneCis"}, {"records", QJsonArray{}}},
                        QJsonObject{{"layout", "VFaktury"}, {"records", invoices}},
                        QJsonObject{{"layout", "VFaktPol"}, {"records", QJsonArray{}}},
                        QJsonObject{{"layout", "AdresarF"}, {"records", addresses}}}}};
        const QString layoutPath = agenda->dir.filePath(QStringLiteral("layout.json"));
        QFile f(layoutPath);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(layout).toJson(QJsonDocument::Compact));
        // Closed before the script is started, so that the buffered text is in the file when the
        // script reads it.
        f.close();
        agenda->pristine = agenda->dir.filePath(QStringLiteral("pristine"));
        std::fprintf(stderr, "writing the agenda of %d invoices ...\n", ExistingInvoices);
        // execute() waits for the script and returns its exit code, or a negative number when it
        // could not be started or crashed. Any of these but 0 leaves ok false, and the benchmarks
        // then skip themselves.
        agenda->ok = QProcess::execute(QStringLiteral("python3"),
                                       {QStringLiteral(VEXLOR_SOURCE_DIR "/tools/accfixture/accfixture.py"),
                                        QStringLiteral("make"), layoutPath, agenda->pristine}) == 0;
        return agenda;
    }();
    return *a;
}

// A fresh copy of the agenda; its agenda folder.
QString freshCopy(const QString& name)
{
    const QString target = agenda().dir.filePath(name);
    // What an earlier iteration wrote must go first: QFile::copy does not overwrite an existing
    // file, so the old tables would stay, with their added invoices.
    QDir(target).removeRecursively();
    QDirIterator it(agenda().pristine, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString to = QDir(target).filePath(QDir(agenda().pristine).relativeFilePath(path));
        // QFile::copy creates no folders, so the path below the target is made before the file is
        // copied.
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(path, to);
    }
    // The trailing slash is needed, because the callers append the year folder and file name
    // directly.
    return target + QStringLiteral("/Agenda/");
}

// Both benchmarks write the same item texts. Invoice 3, item 0 gives "Přeprava vozidlem 1A2 3 (
// 1.1.2003)".
QString itemText(int invoice, int item)
{
    return QStringLiteral("Přeprava vozidlem 1A2 %1 ( %2.1.2003)").arg(invoice).arg(1 + item);
}

void BM_WriterInvoices(benchmark::State& state)
{
    // Asking for the agenda before the loop also builds it on first use, which keeps that long
    // step out of the measured time.
    if (!agenda().ok) {
        state.SkipWithError("agenda not written");
        return;
    }
    for (auto _ : state) {
        // The copying is not timed. It is repeated for each iteration so that the second one also
        // starts from 20,000 invoices and not from 21,000.
        state.PauseTiming();
        const QString folder = freshCopy(QStringLiteral("writer"));
        state.ResumeTiming();
        for (int i = 0; i < Invoices; ++i) {
            // A new writer for each invoice, so its construction and destruction are part of the
            // measured cost.
            TCigFun writer;
            // The amounts agree with the items below: five items of 200 make 1000, and 22 percent
            // on top makes 1220. Over one iteration i runs through all 1,000 addresses once.
            writer.WriteInvoice(folder, QStringLiteral("ROK.2003\\"), QStringLiteral("102"),
                                icoOf(1 + i % Addresses), QStringLiteral("Přeprava"),
                                QStringLiteral("19Ř01,02"), QStringLiteral("311000"), QStringLiteral("3FV"),
                                0, 0, 1000, 5, 22, 1220, QStringLiteral("31.1.2003"),
                                QStringLiteral("14.2.2003"));
            for (int item = 0; item < ItemsPerInvoice; ++item)
                writer.WriteInvoiceItem(itemText(i, item), 1, 22, 200, 1, 0);
            // SkipWithError marks the run as failed but does not leave the function, hence the
            // return. A failed run is also kept out of the ratio.
            if (writer.Finish().status != TCigFunStatus::Written) {
                state.SkipWithError("invoice not written");
                return;
            }
        }
    }
    // Counts invoices, not their items: two iterations make 2,000.
    state.SetItemsProcessed(state.iterations() * Invoices);
}

// The baseline opens the tables anew for each invoice, inside the timed part, and writes one
// invoice record and five item records without asking for a number or an address.
void BM_PlainAppends(benchmark::State& state)
{
    using namespace vx::accounting;
    if (!agenda().ok) {
        state.SkipWithError("agenda not written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshCopy(QStringLiteral("plain"));
        state.ResumeTiming();
        for (int i = 0; i < Invoices; ++i) {
            // Declared before the tables that hold its address, so it is destroyed after them.
            BFTableGroup group;
            BFTable invoices(&group);
            BFTable items(&group);
            if (invoices.Open(folder + QStringLiteral("ROK.2003\\VFaktury.DAT")) != OpenDone ||
                items.Open(folder + QStringLiteral("ROK.2003\\VFaktPol.DAT")) != OpenDone) {
                state.SkipWithError("tables not opened");
                return;
            }
            // Computed from the loop instead of being read from CisRady: the first is 20001, the
            // last 21000.
            const int number = ExistingInvoices + 1 + i;
            // From here to Commit the invoice and its five items form one transaction.
            group.Begin();
            invoices.Append();
            invoices.SetValue(QStringLiteral("Cislo"), number);
            invoices.SetValue(QStringLiteral("Doklad"),
                              QStringLiteral("102%1").arg(number, 5, 10, QLatin1Char('0')));
            invoices.SetValue(QStringLiteral("Rada"), QStringLiteral("102"));
            invoices.SetValue(QStringLiteral("CisRada"), number);
            invoices.SetValue(QStringLiteral("Popis"), QStringLiteral("Přeprava"));
            // These three loops fill fields with one constant per type. The values have no meaning
            // of their own; they give the record a realistic number of written fields.
            for (const char* field : {"O_Nazev", "O_NazevOb", "K_Nazev", "KodDPH", "VarSymbol", "Ucet",
                                      "Druh", "ZpDopravy", "Uhrada", "PredKontac", "O_ICO", "K_Mesto"})
                invoices.SetValue(QString::fromLatin1(field), QStringLiteral("Odběratel"));
            for (const char* field : {"Vystaveno", "DatUcPr", "PlnenoDPH", "Splatno", "DatSkPoh"})
                invoices.SetValue(QString::fromLatin1(field), QDate(2003, 1, 31));
            for (const char* field :
                 {"SazbaDPH1", "SazbaDPH2", "KUhradeSDP", "Proplatit", "Zaklad_2", "DPH_2", "PriUhrZbyv"})
                invoices.SetValue(QString::fromLatin1(field), 1220.0);
            invoices.Update();
            for (int item = 0; item < ItemsPerInvoice; ++item) {
                items.Append();
                // The invoice's number ties the item to the record appended above.
                items.SetValue(QStringLiteral("Cislo"), number);
                items.SetValue(QStringLiteral("Popis"), itemText(i, item));
                items.SetValue(QStringLiteral("PocetMJ"), 1.0);
                items.SetValue(QStringLiteral("SazbaDPH"), 22);
                items.SetValue(QStringLiteral("Cena"), 200.0);
                items.SetValue(QStringLiteral("Poradi"), 1);
                items.SetValue(QStringLiteral("CenaTyp"), 0);
                items.Update();
            }
            group.Commit();
        }
    }
    state.SetItemsProcessed(state.iterations() * Invoices);
}

// The fixed iteration count becomes part of the reported name, as in
// "BM_WriterInvoices/iterations:2". main looks the times up by that name, so a changed count must
// be changed there as well.
BENCHMARK(BM_WriterInvoices)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainAppends)->Unit(benchmark::kMillisecond)->Iterations(2);

std::map<std::string, double>& times()
{
    static std::map<std::string, double> t;
    return t;
}

// Passes the results on to the console as usual and keeps the times for main, which has no other
// access to them after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // A failed run leaves no entry, so main prints no ratio from it. The time kept is per
        // iteration and in the benchmark's own unit, here milliseconds.
        for (const Run& run : runs)
            if (!run.error_occurred)
                times()[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto writer = times().find("BM_WriterInvoices/iterations:2");
    const auto plain = times().find("BM_PlainAppends/iterations:2");
    // Either entry can be absent, for instance when a filter on the command line chose one
    // benchmark. The ratio is writer time over plain time: 2400 ms against 600 ms gives 4.00, so
    // lower is better for the writer.
    if (writer != times().end() && plain != times().end() && plain->second > 0)
        std::printf("%d invoices x %d items: writer %.0f ms, plain appends %.0f ms, ratio %.2f\n", Invoices,
                    ItemsPerInvoice, writer->second, plain->second, writer->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
