// The goods catalogue and the address positions over large inputs, each beside its reference in
// the same run: the position from a postal code over the largest atlas (73,081 municipalities)
// against a walk of the landed digit list of the code's first digit with the same rule (timed in
// turn, medians of five rounds), and the goods list of 100,000 items (TZboziForm::FillList)
// against a plain Qt SQL fetch of the same columns.

#include "benchfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/masterdata/TZboziForm.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Times the postcode rule on an atlas built in memory and the goods list on rows stored in a firm
// file. One shared fixture prepares both: it publishes the towns through the business manager,
// then fills the file and opens the goods window on it. The postcode benchmark checks how many
// positions were found and the list benchmark checks its row count, so a fast but wrong result is
// reported as an error.
constexpr int kTowns = 73081;
constexpr int kGoods = 100000;
// Pairs of town name and code. Only the second and third codes exist in the atlas: its codes end
// in 00 to 06, which rules out 47111, and start at 100, which rules out 00000.
const char* const Codes[][2] = {
    {"Obec 4711", "47111"}, {"", "10001"}, {"obec 9", "999 01"}, {"Nikde", "00000"}};

struct Fixture : vx::bench::FirmFixture {
    Fixture()
    {
        auto lists = std::make_unique<TTownLists>();
        for (int i = kTowns - 1; i >= 0; --i) {
            auto town = std::make_unique<TObec>();
            town->id = i;
            town->Nazev = QStringLiteral("Obec %1").arg(i);
            // Town 4711 gets "311 00", from 100 + 211 and 4711 % 7 = 0. The pattern repeats after
            // 6300 towns, so 11 or 12 towns share a code and the rule has to choose between them.
            town->PSC = QStringLiteral("%1 %2").arg(100 + i % 900).arg(i % 7, 2, 10, QLatin1Char('0'));
            town->X = QString::number(-400000 - i);
            town->Y = QString::number(-1000000 - i);
            lists->Add(std::move(town));
        }
        TBussinessManager::Of(manager.GetBussinessManager())->Publish(std::move(lists));
        // No loader runs here, so the flags are set by hand once the lists are in place.
        manager.GetBussinessManager()->ListsRead = true;
        manager.GetBussinessManager()->Loaded = true;

        vx::bench::FillFirmFile(path, [](QSqlQuery& q) {
            q.prepare(QStringLiteral("insert into zbozi (nazev, kod, kod2, g, mj, objem, mjo, typo) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < kGoods; ++i) {
                // 7919 shares no factor with 100,000, so each name number occurs once, in
                // scattered order.
                q.addBindValue(QStringLiteral("Zboží %1").arg((i * 7919) % kGoods));
                q.addBindValue(QStringLiteral("K%1").arg(i));
                q.addBindValue(QStringLiteral("859%1").arg(i));
                q.addBindValue(0.25 * (i % 400));
                q.addBindValue(QStringLiteral("kg"));
                q.addBindValue(1.5 * (i % 30));
                q.addBindValue(QStringLiteral("dm3"));
                q.addBindValue(QStringLiteral("Objem"));
                q.exec();
            }
        });
        vx::bench::OpenFirmConnection(manager, path);
        goods = std::make_unique<TZboziForm>();
        goods->SetConnection(QStringLiteral("Con"));
    }

    vx::bench::PlainConnection plain{path};
    std::unique_ptr<TZboziForm> goods;
};

Fixture& fixture()
{
    return vx::bench::SharedFixture<Fixture>();
}

// The rule walked over every entry of a digit list, in list order.
const TObec* digitWalk(const TObecList& digit, const QString& Town, const QString& code)
{
    const TObecPlaces& places = digit.Places();
    const qint32 key = TObecList::PostcodeKey(code);
    const QString town = Town.toUpper();
    const TObec* taken = nullptr;
    // Runs from the last index down to 0. The test comes before the decrement, so the unsigned
    // index cannot wrap inside the body and an empty list is skipped.
    for (std::size_t i = places.Towns.size(); i-- > 0;) {
        if (places.Postcodes[i] != key)
            continue;
        const TObec* entry = places.Towns[i];
        // The first hit is taken whatever its name and serves as the fallback. Later hits replace
        // it only when the name agrees, so the last agreeing one wins; without a hit the result is
        // null.
        if (!taken) {
            taken = entry;
            continue;
        }
        const QString name = entry->Nazev.toUpper();
        // Names agree when they match over the shorter length. For "obec 9" and 999 01 the hits
        // include towns 3599, 9899 and 16199, and only "Obec 9899" agrees. An empty town name
        // agrees with any entry.
        const qsizetype n = std::min(name.size(), town.size());
        if (QStringView(name).left(n) == QStringView(town).left(n))
            taken = entry;
    }
    return taken;
}

// A thousand lookups of the four codes each way, timed in turn: medians of five rounds.
void BM_PostcodeRule(benchmark::State& state)
{
    Fixture& f = fixture();
    TObecList* all = f.manager.GetObecList();
    // Must stay a multiple of four: 250 rounds of the codes with two hits each give the 500
    // checked at the end.
    constexpr int Lookups = 1000;
    int found = 0;
    vx::bench::MedianRatio(
        state,
        [&] {
            // Reset on each run, so the final check sees the count of one run and not a sum.
            found = 0;
            for (int i = 0; i < Lookups; ++i) {
                const auto& c = Codes[i % 4];
                QString x, y;
                found += TADFrm::FindPositionByPostcode(all, QString::fromUtf8(c[0]), QString::fromUtf8(c[1]),
                                                        x, y);
            }
        },
        [&] {
            for (int i = 0; i < Lookups; ++i) {
                const auto& c = Codes[i % 4];
                QString code = QString::fromUtf8(c[1]);
                // The atlas writes codes with a blank after the third digit, so "10001" becomes
                // "100 01"; "999 01" has six characters and stays as it is.
                if (code.size() == 5)
                    code = code.left(3) + u' ' + code.right(2);
                // The first character picks the digit list, so the code must not be empty and must
                // begin with a digit.
                TObecList* digit = TBussinessManager::Of(f.manager.GetBussinessManager())
                                       ->GetDigitObecList(code[0].unicode() - '0');
                benchmark::DoNotOptimize(digitWalk(*digit, QString::fromUtf8(c[0]), code));
            }
        });
    if (found != Lookups / 2) // two of the four codes are in the list
        state.SkipWithError("wrong positions");
}
BENCHMARK(BM_PostcodeRule)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoodsFillList(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.goods->FillList();
    if (f.goods->ListView1->topLevelItemCount() != kGoods)
        state.SkipWithError("the list is not complete");
}
BENCHMARK(BM_GoodsFillList)->Unit(benchmark::kMillisecond);

void BM_PlainQtSqlFetch(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.plain);
        q.setForwardOnly(true);
        // The values are read by name, so the loop does not depend on the column order of the
        // table. The name lookup for each value is part of the timed work.
        q.exec(QStringLiteral("select * from zbozi"));
        std::vector<QStringList> rows;
        rows.reserve(kGoods);
        while (q.next())
            rows.push_back(
                {q.value(QStringLiteral("nazev")).toString(), q.value(QStringLiteral("kod")).toString(),
                 q.value(QStringLiteral("kod2")).toString(), q.value(QStringLiteral("g")).toString(),
                 q.value(QStringLiteral("mj")).toString(), q.value(QStringLiteral("objem")).toString(),
                 q.value(QStringLiteral("mjo")).toString(), q.value(QStringLiteral("typo")).toString(),
                 q.value(QStringLiteral("klic")).toString()});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainQtSqlFetch)->Unit(benchmark::kMillisecond);

} // namespace
