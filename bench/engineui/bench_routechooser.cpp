// The route chooser's tree ("Výběr trasy": every stored plan with its routes) filled on a firm
// with one and with ten years of plans (two a working day, six routes each), against the same
// tree filled as it was before, with one query of the routes for each plan, in the same run.
// BM_RouteChooser/Y holds Y years: path_ms and reference_ms are medians of five, ratio is theirs.

#include "benchfirm.h"

#include "bench/common/MedianRatio.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/ui/TVyberTrasDlg.h"
#include "vexmain/masterdata/lookupdataset.h"

#include <QComboBox>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The benchmark checks the filled trees against the number of routes per plan, so the data and the
// check change together. A working week gives 10 plans and 60 routes.
constexpr int kPlansPerDay = 2;
constexpr int kRoutesPerPlan = 6;

struct Fixture : vx::bench::ProgramFirmFixture {
    explicit Fixture(int years)
    {
        CreateFirm();
        vx::bench::FillFirmFile(firm, [&](QSqlQuery& q) {
            // A second query on the connection named "fill", so both inserts stay prepared while
            // plans and their routes are written in turn. That connection must be open under this
            // name while the filling runs.
            QSqlQuery route(QSqlDatabase::database(QStringLiteral("fill")));
            q.prepare(
                QStringLiteral("insert into rozvoz (klic, nazev, datvyt, datzmen) values (?, ?, ?, ?)"));
            route.prepare(
                QStringLiteral("insert into roztrasy (idrozvoz, name, car, m) values (?, ?, ?, ?)"));
            // One year starts on 1 January of the current year, ten years start nine years
            // earlier. The loop runs to the end of the current year, so days still to come have
            // plans too.
            const QDate first(QDate::currentDate().year() - years + 1, 1, 1);
            int plan = 0;
            for (QDate day = first; day.year() <= QDate::currentDate().year(); day = day.addDays(1)) {
                if (day.dayOfWeek() > 5)
                    continue;
                const QString stamp = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                for (int p = 0; p < kPlansPerDay; ++p) {
                    // Keys are given by hand from 1, so the routes can name their plan without
                    // reading a generated key back.
                    ++plan;
                    for (const QVariant& v : {QVariant(plan), QVariant(QStringLiteral("Rozvoz %1").arg(plan)),
                                              QVariant(stamp), QVariant(stamp)})
                        q.addBindValue(v);
                    q.exec();
                    for (int r = 0; r < kRoutesPerPlan; ++r) {
                        // Values are bound by position and must follow the column order of the
                        // insert. For r = 2 they are the plan, "Trasa 3", "1B2 3456 Avia" and
                        // 14000.
                        for (const QVariant& v :
                             {QVariant(plan), QVariant(QStringLiteral("Trasa %1").arg(r + 1)),
                              QVariant(QStringLiteral("1B%1 3456 Avia").arg(r)), QVariant(12000 + r * 1000)})
                            route.addBindValue(v);
                        route.exec();
                    }
                }
            }
        });
        // The program is opened only once the rows are in the file; the benchmark takes a null
        // manager as a failure and reports the error text.
        manager = vx::bench::OpenProgram(firm);
    }
};

// The tree as it was filled before: the plans, then a query of its routes for each plan.
void FillPerPlan(QTreeWidget& tree)
{
    // The same tree is filled in every round, so without this the plans would add up and the
    // comparison at the end would fail.
    tree.clear();
    std::vector<std::pair<QTreeWidgetItem*, int>> plans;
    {
        // The plans are read to the end and this data set is gone before the first query of
        // routes; the vector carries each node with its key over to the second loop.
        TLookupDataSet rows(QStringLiteral("OpenT"), QStringLiteral("select * from rozvoz"));
        rows.ForEachRow([&] {
            auto* node = new QTreeWidgetItem(&tree, {rows.Text(QStringLiteral("nazev"))});
            node->setIcon(0, tree.style()->standardIcon(QStyle::SP_DirIcon));
            plans.emplace_back(node, rows.Integer(QStringLiteral("klic")));
        });
    }
    for (const auto& [node, key] : plans) {
        // One query for each plan is the cost being compared: about 261 working days with two
        // plans make some 522 queries for a year.
        TLookupDataSet rows(QStringLiteral("OpenTT"),
                            QStringLiteral("Select * from roztrasy where idrozvoz=:rozvoz"),
                            {{QStringLiteral("rozvoz"), key}});
        rows.ForEachRow([&] {
            auto* route =
                new QTreeWidgetItem(node, {TVyberTrasDlg::RouteText(rows.Text(QStringLiteral("name")),
                                                                    rows.Text(QStringLiteral("car")),
                                                                    rows.Integer(QStringLiteral("m")))});
            route->setIcon(0, tree.style()->standardIcon(QStyle::SP_FileIcon));
        });
    }
}

// Counts the children of top-level nodes only, which is where both ways of filling put the routes.
int Routes(const QTreeWidget& tree)
{
    int n = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        n += tree.topLevelItem(i)->childCount();
    return n;
}

void BM_RouteChooser(benchmark::State& state)
{
    Fixture& f = vx::bench::SizedFixture<Fixture>(int(state.range(0)));
    if (!f.manager) {
        state.SkipWithError(f.error.toStdString().c_str());
        return;
    }
    // The dialog and the second tree are built once, outside both measured functions.
    TVyberTrasDlg dialog(nullptr);
    QTreeWidget before;
    vx::bench::MedianRatio(
        state,
        [&] {
            // Setting an index that is already 0 emits no change signal, so the explicit call
            // makes sure that the tree is filled in every round.
            dialog.ComboBox1->setCurrentIndex(0);
            dialog.ComboBox1Change();
        },
        [&] { FillPerPlan(before); });
    const int plans = dialog.TreeView1->topLevelItemCount();
    // Two empty trees would agree with each other, so no plans at all is an error as well. The
    // last condition ties the count to the data: 522 plans must show 3,132 routes.
    if (plans == 0 || plans != before.topLevelItemCount() || Routes(*dialog.TreeView1) != Routes(before) ||
        Routes(before) != plans * kRoutesPerPlan)
        state.SkipWithError("the trees differ");
    state.counters["plans"] = plans;
}
// One iteration is enough, because MedianRatio repeats both functions itself.
BENCHMARK(BM_RouteChooser)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
