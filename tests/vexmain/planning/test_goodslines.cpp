// Goods lines of requests: the unit arithmetic, and the goods list, the pick list, the quantity
// box and the goods pop-up of the distribution window on the fixture firm's goods.

#include "planningsupport.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TPolozkaDokladuList.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/TMDIChild.h"

#include "platform/text/CzechFormat.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using vx::win::ScriptedAnswerer;

namespace {

using vx::test::Texts;

// Reads column 0 of the top-level rows in their shown order, so one comparison with a string list
// checks the row count, the order and the texts together.
QStringList Captions(const QTreeWidget* list)
{
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

struct Lines {
    // Holds the lines that list only points to. Members are destroyed in reverse order, so list
    // goes first, while the lines still exist.
    std::vector<std::unique_ptr<TPolozkaDokladu>> owned;
    TPolozkaDokladuList list;
    // Ids run from 1 in the order of adding, and the id as text is the key in list. The returned
    // pointer stays good while more lines are added, because a growing vector moves the
    // unique_ptrs and not the lines themselves.
    TPolozkaDokladu* add(float weight, const char* unit, float volume = 0, const char* volumeUnit = "")
    {
        owned.push_back(std::make_unique<TPolozkaDokladu>());
        TPolozkaDokladu* line = owned.back().get();
        line->id = int(owned.size());
        line->g = weight;
        line->mj = QString::fromLatin1(unit);
        line->objemcelkem = volume;
        line->mjo = QString::fromLatin1(volumeUnit);
        list.Append(line, QString::number(line->id));
        return line;
    }
};

TEST(GoodsArithmetic, WeightSumsTakeTheWholeGramsAfterEachLine)
{
    // Units are matched exactly: 1.5 kg is 1500 g and with 250 g makes 1750, and 0.0004 t is 400
    // g. Anything else, such as "ks", counts as grams, so 2.7 becomes 2. The running total loses
    // its fraction after each line, so three lines of 0.6 g give 0, where cutting only the final
    // 1.8 would give 1.
    const struct {
        std::vector<std::pair<float, const char*>> lines;
        int grams;
    } cases[] = {
        {{{1.5f, "kg"}, {250, "g"}}, 1750},
        {{{0.0004f, "t"}}, 400},
        {{{1.5f, "KG"}}, 1}, // letter case counts: grams
        {{{0.6f, "g"}, {0.6f, "g"}, {0.6f, "g"}}, 0},
        {{{2.7f, "ks"}}, 2},
        {{}, 0},
    };
    for (const auto& c : cases) {
        Lines l;
        for (const auto& [weight, unit] : c.lines)
            l.add(weight, unit);
        EXPECT_EQ(vx::planning::SumLinesWeight(&l.list), c.grams) << c.lines.size() << " lines";
    }
    // A missing list sums to 0 just as an empty one does.
    EXPECT_EQ(vx::planning::SumLinesWeight(nullptr), 0);
}

TEST(GoodsArithmetic, VolumeUnitsInAnyCaseAndOthersThroughTheUnitsTable)
{
    QStringList asked;
    // Writes down each unit it is asked for, so the test can check which units reach the table and
    // how often. It knows only "bal", at 5000 cm3, and gives 1 for the rest.
    const vx::planning::TUnitVolumeLookup table = [&asked](const QString& unit) {
        asked << unit;
        return unit == QLatin1String("bal") ? 5000.0 : 1.0;
    };
    // Unlike the weight units, these match in any letter case, with factors 1, 1000 and 1000000.
    // "bal" takes its factor from the table, 2 * 5000 = 10000, and the empty unit goes there too
    // and gets 1.
    const struct {
        const char* unit;
        float volume;
        int cm3;
    } cases[] = {{"cm3", 7, 7},         {"CM3", 7, 7},      {"Dm3", 2, 2000},  {"dm3", 0.5f, 500},
                 {"m3", 1.5f, 1500000}, {"M3", 1, 1000000}, {"bal", 2, 10000}, {"", 3, 3}};
    for (const auto& c : cases) {
        Lines l;
        l.add(0, "g", c.volume, c.unit);
        EXPECT_EQ(vx::planning::SumLinesVolume(&l.list, table), c.cm3) << c.unit;
    }
    // Only the units of the table's own are looked up, as written.
    EXPECT_EQ(asked, QStringList({"bal", ""}));
    // Whole cm3 after each line.
    Lines l;
    // Each 0.6 is cut to 0 before the next is added; one cut at the end would give 1.
    for (int i = 0; i < 3; ++i)
        l.add(0, "g", 0.6f, "cm3");
    EXPECT_EQ(vx::planning::SumLinesVolume(&l.list, table), 0);
    // One look-up per unit and sum.
    asked.clear();
    // Three lines of "bal", one of "DM3" and one of "krabice", each with volume 1, make 3 * 5000 +
    // 1000 + 1 = 16001. The table is asked once for "bal" although it occurs three times, in the
    // order of first appearance, and not for "DM3".
    Lines mixed;
    for (const char* unit : {"bal", "DM3", "bal", "krabice", "bal"})
        mixed.add(0, "g", 1, unit);
    EXPECT_EQ(vx::planning::SumLinesVolume(&mixed.list, table), 16001);
    EXPECT_EQ(asked, QStringList({"bal", "krabice"}));
    // Without a lookup an unknown unit has to fall back to the factor 1 instead of calling an
    // empty function.
    EXPECT_DOUBLE_EQ(vx::planning::VolumeCm3Factor(QStringLiteral("xyz"), {}), 1.0);
}

TEST(GoodsArithmetic, SumsOfDecimalValuesAreNotCutByTheirBinaryFractions)
{
    const vx::planning::TUnitVolumeLookup table = [](const QString&) { return 1.0; };
    // A float 0.7 is stored slightly below 0.7, so a plain cut of 0.7 * 1000 would give 699. The
    // sums must absorb that error but not round to the nearest: 0.6 g and 0.6 cm3 still have to
    // give 0.
    const struct {
        float value;
        const char* unit;
        int whole;
    } weights[] = {{0.7f, "kg", 700},   {0.251f, "kg", 251},  {0.506f, "kg", 506},
                   {0.0004f, "t", 400}, {1.999f, "kg", 1999}, {0.6f, "g", 0}},
      volumes[] = {{0.7f, "DM3", 700}, {0.0004f, "M3", 400},    {0.005f, "dm3", 5},
                   {0.01f, "DM3", 10}, {2.345f, "m3", 2345000}, {0.6f, "CM3", 0}};
    for (const auto& c : weights) {
        Lines l;
        l.add(c.value, c.unit);
        EXPECT_EQ(vx::planning::SumLinesWeight(&l.list), c.whole) << c.value << " " << c.unit;
    }
    for (const auto& c : volumes) {
        Lines l;
        l.add(0, "g", c.value, c.unit);
        EXPECT_EQ(vx::planning::SumLinesVolume(&l.list, table), c.whole) << c.value << " " << c.unit;
    }
    // Ten lines of 0.1 kg and of 0.1 dm3: every line counts whole.
    Lines ten;
    // Errors must not build up along the list either: ten lines of 100 have to reach exactly 1000,
    // although the total is cut ten times on the way.
    for (int i = 0; i < 10; ++i)
        ten.add(0.1f, "kg", 0.1f, "dm3");
    EXPECT_EQ(vx::planning::SumLinesWeight(&ten.list), 1000);
    EXPECT_EQ(vx::planning::SumLinesVolume(&ten.list, table), 1000);
    // The conversions take the same whole grams.
    EXPECT_FLOAT_EQ(vx::planning::ConvertWeight(0.251f, QStringLiteral("kg"), QStringLiteral("g")), 251.0f);
}

TEST(GoodsArithmetic, WeightConversions)
{
    TPolozkaDokladu line;
    line.g = 2.5f;
    line.mj = QStringLiteral("kg");
    // The source unit is the line's own mj: 2.5 kg is 2500 g or 0.0025 t. An unknown target unit
    // counts as grams, so "ks" gives the same 2500.
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightIn(&line, QStringLiteral("g")), 2500.0f);
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightIn(&line, QStringLiteral("t")), 0.0025f);
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightIn(&line, QStringLiteral("ks")), 2500.0f);
    // A stored weight in grams turned into the line's own unit.
    line.g = 1234;
    // Here the source unit comes from the argument and not from the line, whose mj is still "kg":
    // 1234 is read first as grams, giving 1.234 kg, then as kilograms, giving 1.234 t.
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightConverted(&line, QStringLiteral("g"), QStringLiteral("kg")),
                    1.234f);
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightConverted(&line, QStringLiteral("kg"), QStringLiteral("t")),
                    1.234f);
    // The cut to whole grams applies even when both units are the same, so 1234.9 g comes back as
    // 1234.
    line.g = 1234.9f;
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightConverted(&line, QStringLiteral("g"), QStringLiteral("g")),
                    1234.0f);
    EXPECT_FLOAT_EQ(vx::planning::ItemWeightConverted(nullptr, QStringLiteral("g"), QStringLiteral("kg")),
                    0.0f);
}

TEST(GoodsArithmetic, ServiceTimeOfARoute)
{
    TRoute route;
    std::vector<std::unique_ptr<TRouteStop>> stops;
    for (int i = 0; i < 3; ++i) {
        stops.push_back(std::make_unique<TRouteStop>());
        stops.back()->id = i + 1;
        stops.back()->zdrzeni = vx::engine::timeOfDay(0, 15);
        route.stops->Append(stops.back().get(), QString::number(i + 1));
    }
    // Times are fractions of a day, and 15 minutes, 1/96, has no exact binary form. Rounding to
    // the nearest millisecond keeps three such stops at 0:45:00, where a plain cut could show a
    // second less.
    const auto text = [](double t) {
        return vx::text::formatTime(QTime::fromMSecsSinceStartOfDay(int(std::llround(t * 86400000.0))));
    };
    EXPECT_EQ(text(vx::planning::SumServiceTime(&route)), "0:45:00");
    // No route and a route without stops both give exactly 0, so the comparison needs no
    // tolerance.
    EXPECT_EQ(vx::planning::SumServiceTime(nullptr), 0.0);
    TRoute empty;
    EXPECT_EQ(vx::planning::SumServiceTime(&empty), 0.0);
}

// ---------------------------------------------------------------------------------------------
// The window

class GoodsLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        // The goods are put into the firm before the program opens it. A fatal failure anywhere in
        // SetUp makes the test framework skip the test body, so the tests may use window, d and
        // request without checking them again.
        firm.executeScript(QStringLiteral("planning/goods.sql"));
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        model = vx::test::PutFixtureModel(*d);
        // The tests treat this request and row 0 of ListView1 as the same thing, reading the
        // fields through request and the shown texts through requestRow().
        request = d->Requests.FindById(model.Requests[0]);
        window->FillRequestList(0);
        // The goods commands work on the selected request, so a test may trigger them straight
        // away only because this row is already selected.
        ASSERT_TRUE(window->ListView1->topLevelItem(0)->isSelected());
    }
    // After this, window, d and request must not be used.
    void TearDown() override { program.reset(); }

    // Searches by object name, not by caption; findChild returns null for a name that does not
    // exist.
    QAction* item(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Looked up anew on each call, because deleting a goods line rebuilds the request list and an
    // item kept from before could be gone.
    QTreeWidgetItem* requestRow() const { return window->ListView1->topLevelItem(0); }
    QTreeWidget* goods() const { return window->ListView4; }
    QTreeWidget* pick() const { return window->ListView6; }
    // A new line is put at the head of the list, so front() is the one added last.
    std::vector<TPolozkaDokladu*> lines() const { return request->lines->Items(); }
    // The pick list's row of the goods key.
    QTreeWidgetItem* pickRow(int key) const
    {
        // Searches by key and not by position, since the order of the rows depends on the column
        // the list was sorted by.
        for (int i = 0; i < pick()->topLevelItemCount(); ++i)
            if (TMDIChild::RowId(pick()->topLevelItem(i)) == key)
                return pick()->topLevelItem(i);
        return nullptr;
    }
    void choose(int key)
    {
        // Filling the pick list preselects its first row, so that selection has to go before
        // another row is chosen.
        pick()->clearSelection();
        QTreeWidgetItem* row = pickRow(key);
        // The assertion leaves only this helper; the calling test runs on with nothing selected.
        ASSERT_NE(row, nullptr) << key;
        row->setSelected(true);
    }
    // A line of the goods record: a new line from the store, the goods taken by Enter.
    TPolozkaDokladu* lineOf(int key)
    {
        // The command inserts a blank line on top and opens the pick list over it. Enter then
        // copies the chosen goods into that line, which is why the front line is the one to
        // return. A request must be selected.
        item("Vloitpolokuzeskladu1")->trigger();
        choose(key);
        QTest::keyClick(pick(), Qt::Key_Return);
        return lines().front();
    }

    // Members are built from top to bottom and destroyed in reverse, so the settings folder, the
    // scripted answers and the firm are there before the program starts and outlast it.
    vx::test::ScopedSettingsFolder settings;
    ScriptedAnswerer answers;
    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    TRouteStop* request = nullptr;
    vx::test::FixtureModel model{};
};

TEST_F(GoodsLines, TheGoodsPopUpsItems)
{
    QStringList captions;
    // QAction::isVisible tells the action's own flag, so the hidden item can be checked without
    // opening the pop-up.
    for (QAction* a : window->PopupMenu5->actions())
        captions << a->text() + (a->isVisible() ? "" : " (hidden)");
    EXPECT_EQ(captions, QStringList({"Vložit položku (hidden)", "Vložit položku ze skladu",
                                     "Vložit pomocí čárového kódu", "Změna položky", "Změna množství",
                                     "Smazat položku"}));
    EXPECT_EQ(item("Vloitpolokuzeskladu1")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_EQ(item("Smazatpoloku1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The action has to belong to the list itself as well, so that its shortcut works there while
    // the pop-up is closed.
    EXPECT_TRUE(goods()->actions().contains(item("Smazatpoloku1")));
    EXPECT_TRUE(pick()->isHeaderHidden());
}

TEST_F(GoodsLines, ANewLineOnTopSelected)
{
    TPolozkaDokladu* old = d->CreateLine();
    old->text1 = QStringLiteral("Chléb");
    old->mn = 2;
    old->g = 1.5f;
    old->mj = QStringLiteral("kg");
    request->lines->Append(old, QString::number(old->id));
    // The line was added behind the window's back, and selecting the request again makes the goods
    // list show it. Selecting a row that is already selected would signal no change, so the
    // selection is cleared first.
    window->ListView1->clearSelection();
    requestRow()->setSelected(true);
    ASSERT_EQ(goods()->topLevelItemCount(), 1);
    EXPECT_EQ(Texts(goods()->topLevelItem(0)), QStringList({"Chléb", "2", "1,5"}));

    // The new line takes the counter's present value as its id and the counter moves on by one: at
    // 10 the line gets 10 and the counter becomes 11.
    const int counter = d->NumberCounter;
    item("Vloitpolku1")->trigger();
    ASSERT_EQ(lines().size(), 2u);
    TPolozkaDokladu* added = lines().front();
    EXPECT_EQ(added->id, counter);
    EXPECT_EQ(d->NumberCounter, counter + 1);
    EXPECT_EQ(added->text1, "zbozi");
    EXPECT_FLOAT_EQ(added->mn, 1.0f);
    ASSERT_EQ(goods()->topLevelItemCount(), 2);
    EXPECT_EQ(Texts(goods()->topLevelItem(0)), QStringList({"zbozi", "1", "0"}));
    EXPECT_EQ(TMDIChild::RowId(goods()->topLevelItem(0)), added->id);
    EXPECT_EQ(goods()->selectedItems(), QList<QTreeWidgetItem*>({goods()->topLevelItem(0)}));
    EXPECT_EQ(window->SelectedGoodsLine(), added);

    // Rows without captions; a renamed row renames its line.
    goods()->clear();
    window->ShowRequestItems(requestRow(), true);
    EXPECT_EQ(Captions(goods()), QStringList({"", ""}));
    QString name = QStringLiteral("Mouka");
    // Row 1 is the older line, since the new one stands above it. The row finds its line without
    // the help of its caption, which is empty here.
    window->ListView4Edited(goods()->topLevelItem(1), name);
    EXPECT_EQ(old->text1, "Mouka");

    // No request selected: nothing.
    window->ListView1->clearSelection();
    item("Vloitpolku1")->trigger();
    EXPECT_EQ(lines().size(), 2u);
}

TEST_F(GoodsLines, PickListsSortedByNameAndByBarCode)
{
    window->FillGoodsPickList(QStringLiteral("nazev"));
    // This is Czech alphabetical order: "Č" is a letter after "C", and "Ch" is a letter of its own
    // after "H", so "Chmel" follows "Hrách žlutý". A comparison by character codes would put
    // "Chmel" first.
    EXPECT_EQ(Captions(pick()),
              QStringList({"Cukr krystal", "Čaj černý", "Hrách žlutý", "Chmel", "Mražené pečivo"}));
    EXPECT_EQ(Texts(pickRow(42)), QStringList({"Hrách žlutý", "4 kg", "5 DM3"}));
    EXPECT_EQ(Texts(pickRow(43)), QStringList({"Chmel", "0,5 kg", "2 bal"}));
    EXPECT_EQ(pick()->selectedItems(), QList<QTreeWidgetItem*>({pick()->topLevelItem(0)}));

    window->FillGoodsPickList(QStringLiteral("kod2"));
    // Now the captions are the bar codes, and goods without one come first. The names are not
    // shown, so the next checks identify rows by their keys.
    EXPECT_EQ(Captions(pick()),
              QStringList({"", "8594000000007", "8594000000106", "8594000000205", "8594000000403"}));
    EXPECT_EQ(TMDIChild::RowId(pick()->topLevelItem(1)), 43);
    EXPECT_EQ(TMDIChild::RowId(pick()->topLevelItem(4)), 40);
}

TEST_F(GoodsLines, EnterAndDoubleClickTakeThePickedGoods)
{
    // Each pass pairs one way of opening the list with one way of taking goods: the store list
    // with Enter, the bar code list with a double click.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "double-click");
        // Starts each pass without lines, so the new one is the only line and sits in row 0.
        request->lines->DeleteAll();
        item(enter ? "Vloitpolokuzeskladu1" : "Vloitpomocrkovhokdu1")->trigger();
        ASSERT_TRUE(pick()->isVisible());
        // Over the new line's row: left 1, 220 x 100.
        const QRect rect = pick()->geometry();
        EXPECT_EQ(rect.left(), 1);
        EXPECT_EQ(rect.size(), QSize(220, 100));
        // The row's rectangle is in the coordinates of the goods list's viewport, while the pick
        // list's geometry is in those of its parent. The corner is therefore mapped to TabSheet7
        // before the two are compared.
        EXPECT_EQ(rect.top(),
                  goods()
                      ->viewport()
                      ->mapTo(window->TabSheet7, goods()->visualItemRect(goods()->topLevelItem(0)).topLeft())
                      .y());
        ASSERT_EQ(lines().size(), 1u);
        TPolozkaDokladu* line = lines().front();
        // The request's load follows the blank line at once.
        EXPECT_EQ(request->g, 0);

        choose(enter ? 42 : 20);
        if (enter) {
            QTest::keyClick(pick(), Qt::Key_Return);
        } else {
            // Lets pending layout work finish, so the rectangle taken next is where the row really
            // is.
            QApplication::processEvents();
            const QPoint at = pick()->visualItemRect(pickRow(20)).center();
            // Qt's item views report a double click only for the item that was pressed before it,
            // so a single click goes first.
            QTest::mouseClick(pick()->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(pick()->viewport(), Qt::LeftButton, {}, at);
        }
        EXPECT_FALSE(pick()->isVisible());
        if (enter) {
            EXPECT_EQ(line->text1, QStringLiteral("Hrách žlutý"));
            EXPECT_EQ(line->idzbozi, 42);
            EXPECT_FLOAT_EQ(line->gjednotka, 4.0f);
            EXPECT_EQ(line->mj, "kg");
            EXPECT_FLOAT_EQ(line->g, 4.0f);
            EXPECT_FLOAT_EQ(line->objemcelkem, 5.0f);
            EXPECT_EQ(line->mjo, "DM3");
            EXPECT_EQ(line->idtypo, 3);
            // The line keeps the goods' own units, 4 kg and 5 DM3, while the request holds whole
            // grams and cm3: 4000 and 5000. Its row shows the weight in kilograms and the volume
            // in cm3.
            EXPECT_EQ(request->g, 4000);
            EXPECT_EQ(request->objem, 5000);
            EXPECT_EQ(requestRow()->text(4), "4");
            EXPECT_EQ(requestRow()->text(5), "5000");
            EXPECT_EQ(Texts(goods()->topLevelItem(0)), QStringList({"Hrách žlutý", "1", "4"}));
        } else {
            EXPECT_EQ(line->text1, QStringLiteral("Mražené pečivo"));
            EXPECT_EQ(line->idzbozi, 20);
            // The goods' codes, collected into the request.
            ASSERT_EQ(line->codecount, 2);
            EXPECT_EQ(line->codes[0], 7);
            EXPECT_EQ(line->codes[1], 8);
            // Only the first codecount entries are compared; the array may be longer than that.
            EXPECT_EQ(std::vector<int>(request->codes.begin(), request->codes.begin() + request->codecount),
                      std::vector<int>({7, 8}));
        }
    }
}

TEST_F(GoodsLines, EscapeAndAMissingGoodsRecordKeepTheBlankLine)
{
    item("Vloitpolokuzeskladu1")->trigger();
    ASSERT_TRUE(pick()->isVisible());
    // Escape closes only the pick list. The blank line was inserted before the list opened and is
    // not taken back.
    QTest::keyClick(pick(), Qt::Key_Escape);
    EXPECT_FALSE(pick()->isVisible());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines().front()->text1, "zbozi");
    EXPECT_EQ(goods()->topLevelItemCount(), 1);

    // A key without a goods row leaves the line as it is.
    window->SetItemGoods(999, lines().front());
    EXPECT_EQ(lines().front()->text1, "zbozi");
    EXPECT_EQ(lines().front()->idzbozi, 0);
}

TEST_F(GoodsLines, TypedQuantitiesRecomputeTheTotals)
{
    TPolozkaDokladu* line = lineOf(42);
    ASSERT_EQ(line->idzbozi, 42);
    // Comma and point are both accepted as the decimal sign. "abc" is no number and leaves the
    // quantity alone, so its expected 3 comes from the case before it and the order of the cases
    // matters.
    const struct {
        const char* typed;
        float quantity;
        const char* kilograms;
    } cases[] = {{"2,5", 2.5f, "10"}, {"2.5", 2.5f, "10"}, {"3", 3, "12"}, {"abc", 3, "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        goods()->clearSelection();
        goods()->topLevelItem(0)->setSelected(true);
        item("Zmnamnostv1")->trigger();
        ASSERT_TRUE(window->Edit10->isVisible());
        // Over the "ks" cell.
        EXPECT_EQ(window->Edit10->width(), goods()->columnWidth(1));
        EXPECT_EQ(window->Edit10->text(), goods()->topLevelItem(0)->text(1));
        window->Edit10->setText(QString::fromLatin1(c.typed));
        QTest::keyClick(window->Edit10, Qt::Key_Return);
        EXPECT_FALSE(window->Edit10->isVisible());
        EXPECT_FLOAT_EQ(line->mn, c.quantity);
        // Totals are the quantity times the values of one unit of goods 42, 4 kg and 5 dm3: 2.5
        // gives 10 kg and 12.5 dm3, and the request 10000 g.
        EXPECT_FLOAT_EQ(line->g, c.quantity * 4);
        EXPECT_FLOAT_EQ(line->objemcelkem, c.quantity * 5);
        EXPECT_EQ(goods()->topLevelItem(0)->text(2), c.kilograms);
        EXPECT_EQ(request->g, int(c.quantity * 4000));
        EXPECT_EQ(requestRow()->text(4), c.kilograms);
    }
    // Escape keeps the quantity.
    item("Zmnamnostv1")->trigger();
    window->Edit10->setText(QStringLiteral("7"));
    QTest::keyClick(window->Edit10, Qt::Key_Escape);
    EXPECT_FALSE(window->Edit10->isVisible());
    EXPECT_FLOAT_EQ(line->mn, 3.0f);
}

TEST_F(GoodsLines, VolumesThroughTheFirmsUnitsChain)
{
    TPolozkaDokladu* line = lineOf(43);
    ASSERT_EQ(line->mjo, "bal");
    // 2 bal of 5 dm3 each.
    line->objemcelkem = 2;
    // The firm's units lead from "bal" through dm3 to cm3: 2 * 5 * 1000 = 10000. This call only
    // returns the sum; RecalcRequestLoad stores it in the request and shows it in the row.
    EXPECT_EQ(window->SumItemsVolume(request->lines.get()), 10000);
    window->RecalcRequestLoad();
    EXPECT_EQ(request->objem, 10000);
    EXPECT_EQ(requestRow()->text(5), "10000");
}

TEST_F(GoodsLines, DeletingTheOnlyLineAfterTheQuestion)
{
    lineOf(42);
    ASSERT_EQ(request->g, 4000);
    goods()->topLevelItem(0)->setSelected(true);

    // The reply has to be queued before the trigger, because the question is asked and answered
    // while trigger() runs. With No the line stays.
    answers.push(vx::win::IDNO);
    item("Smazatpoloku1")->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Opravdu si přejete smazat položku zboží?"));
    EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[0].flags, vx::win::MB_YESNO | vx::win::MB_ICONQUESTION);
    EXPECT_EQ(lines().size(), 1u);

    answers.push(vx::win::IDYES);
    item("Smazatpoloku1")->trigger();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(request->g, 0);
    EXPECT_EQ(request->objem, 0);
    // The request list rebuilt with the first row selected.
    EXPECT_EQ(window->ListView1->topLevelItem(0)->text(4), "0");
    EXPECT_TRUE(window->ListView1->topLevelItem(0)->isSelected());
    EXPECT_EQ(goods()->topLevelItemCount(), 0);

    // No line selected: no question.
    answers.clear();
    item("Smazatpoloku1")->trigger();
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(GoodsLines, Screenshot)
{
    // The first line is filled with goods, and the second insertion leaves the pick list open over
    // a blank line, so the picture shows both states.
    lineOf(42);
    window->PageControl4->setCurrentWidget(window->TabSheet7);
    item("Vloitpolokuzeskladu1")->trigger();
    ASSERT_TRUE(pick()->isVisible());
    vx::test::saveScreenshot(program->Form, QStringLiteral("planmap-goods"));
}

} // namespace
