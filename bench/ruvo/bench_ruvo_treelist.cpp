// Showing the 5,000 rows of a long route description in the description page's tree list against
// a plain QTreeWidget given the same texts, in the same run.

#include <benchmark/benchmark.h>

#include "mapengine/lxapp/CTreeListCtrl.h"
#include "mapengine/ruvo/CDescriptionTree.h"
#include "mapengine/ruvo/CRouteDescriptionPropertyPage.h"

#include <QTreeWidget>

#include <chrono>

namespace {

// Fills one description tree with generated rows and shows it repeatedly in the tree list, then
// copies the same rows into a QTreeWidget. The source tree is made once and only read by the
// benchmark, and the columns of both widgets are set up before the loop. What is timed is
// therefore the handling of rows, including removal of the old ones on the reference side.
constexpr int Rows = 5000;
constexpr int ChildrenEvery = 10; // a road group: one row with its roads as children

// The rows of a long description: clock, distance so far, the manoeuvre or road, its length.
const CDescriptionTree& LongDescription()
{
    static CDescriptionTree tree;
    // The tree is static, so only the first call fills it and later calls return the same rows.
    if (tree.GetItemCount() == 0) {
        CDescriptionTree::Row* group = nullptr;
        for (int i = 0; i < Rows; ++i) {
            // Row 0 has no group yet and becomes one. After that every tenth row opens a new
            // group, giving 500 groups with nine children each.
            const bool child = group && i % ChildrenEvery != 0;
            CDescriptionTree::Row* row = tree.InsertItem(child ? group : nullptr);
            if (!child)
                group = row;
            // A minute passes every ten rows, starting at 7:00: row 1234 shows 7 + 2 = 9 hours and
            // 123 % 60 = 3 minutes, \"9:03\".
            CDescriptionTree::SetItemText(row, 0, QString::asprintf("%d:%02d", 7 + i / 600, i / 10 % 60));
            CDescriptionTree::SetItemText(row, 1, QString::asprintf("%d.%02d km", i / 10, i % 100));
            CDescriptionTree::SetItemText(row, 2,
                                          QStringLiteral("odbočit vpravo na Silnice č. %1 směr Brno").arg(i));
            // Lengths run from 100 to 999 m and then repeat; row 1234 gets 434 m.
            CDescriptionTree::SetItemText(row, 3, QString::asprintf("%d m", 100 + i % 900));
            CDescriptionTree::SetItemBold(row, !child);
            CDescriptionTree::SetItemItalic(row, i % 7 == 0);
        }
    }
    return tree;
}

void BM_TreeListAgainstPlainTree(benchmark::State& state)
{
    const CDescriptionTree& description = LongDescription();
    QWidget dialog;
    auto* frame = new CTreeListFrame(&dialog);
    frame->SubclassDlgItem(2002, &dialog, false);
    // Added once, outside the timed spans, with the same column count as the plain tree.
    for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
        frame->Tree().InsertColumn(c, CDescriptionTree::ColumnText(c), 0, 120);
    QTreeWidget plain;
    plain.setColumnCount(CDescriptionTree::ColumnsCount);
    double treeList = 0, reference = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ShowDescriptionTree(description, &frame->Tree());
        auto t1 = std::chrono::steady_clock::now();
        // Deletes the items of the previous iteration within the timed span; in the first
        // iteration there is nothing to delete.
        plain.clear();
        // Copies exactly two levels, which is as deep as the generated tree goes. A deeper tree
        // would need recursion here to stay a fair reference.
        for (const auto& row : description.Rows()) {
            // Constructing an item with the widget as parent appends it and gives the widget
            // ownership, so nothing is deleted by hand.
            auto* item = new QTreeWidgetItem(&plain);
            for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
                item->setText(c, row->m_Texts[std::size_t(c)]);
            for (const auto& child : row->m_Children) {
                auto* sub = new QTreeWidgetItem(item);
                for (int c = 0; c < CDescriptionTree::ColumnsCount; ++c)
                    sub->setText(c, child->m_Texts[std::size_t(c)]);
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        treeList += std::chrono::duration<double>(t1 - t0).count();
        reference += std::chrono::duration<double>(t2 - t1).count();
        // Read after the last clock reading, so it adds to neither side.
        benchmark::DoNotOptimize(frame->Tree().GetItemCount());
    }
    const double n = double(state.iterations());
    state.counters["treelist_ms"] = treeList * 1000 / n;
    state.counters["qtreewidget_ms"] = reference * 1000 / n;
    state.counters["ratio"] = reference > 0 ? treeList / reference : 0;
    state.counters["rows"] = double(frame->Tree().GetItemCount());
}
BENCHMARK(BM_TreeListAgainstPlainTree)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
