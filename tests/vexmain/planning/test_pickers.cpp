// The distribution window's route-place pick list and the address-book read of the request
// import, inside the real main window on the fixture firm.

#include "planningsupport.h"

#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Bautzen = QStringLiteral("Bautzen  (Bautzen) (02625)");

class Pickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(firm.path().isEmpty());
        program = std::make_unique<vx::test::PlanningProgram>(firm.path(), true);
        auto lists = std::make_unique<TTownLists>();
        auto town = std::make_unique<TObec>();
        town->id = 1;
        town->Nazev = QStringLiteral("Bautzen");
        town->Okres = QStringLiteral("Bautzen");
        town->PSC = QStringLiteral("02625");
        town->X = QStringLiteral("-700123");
        town->Y = QStringLiteral("-980456");
        lists->Add(std::move(town));
        program->Manager->GetBussinessManager()->Publish(std::move(lists));
        window = program->OpenWindow();
        ASSERT_NE(window, nullptr);
        d = window->Distribution;
        ASSERT_NE(d, nullptr);
        list = window->findChild<QListWidget*>(QStringLiteral("ObecList2"));
        routes = window->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
        ASSERT_TRUE(list && routes);
        // The main window's municipality list is read by the loader; the pick list gets its
        // entries here.
        list->addItems({Bautzen, QStringLiteral("Nikde  (Nikde) (99999)")});
    }
    void TearDown() override { program.reset(); }

    TRoute* route(const QString& name)
    {
        TRoute* r = d->CreateRoute();
        r->name = name;
        r->mistood = r->mistodo = QStringLiteral("Staré");
        r->pscod = r->pscdo = QStringLiteral("11111");
        r->idxod = r->idxdo = r->idyod = r->idydo = QStringLiteral("5");
        d->Routes.Append(r, QString::number(r->id));
        return r;
    }
    void choose(const QString& label, int key)
    {
        const auto found = list->findItems(label, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
        QTest::keyClick(list, Qt::Key(key));
    }

    vx::test::PlanningFirm firm;
    std::unique_ptr<vx::test::PlanningProgram> program;
    TMDIChild* window = nullptr;
    TDistribution* d = nullptr;
    QListWidget* list = nullptr;
    QTreeWidget* routes = nullptr;
};

TEST_F(Pickers, RoutePlaceTakesTheLabelPostcodeAndPositionOrEmptiesAnUnknownOne)
{
    TRoute* first = route(QStringLiteral("Trasa 1"));
    TRoute* second = route(QStringLiteral("Trasa 2"));
    window->FillRouteList(0, 0, 0);
    routes->topLevelItem(0)->setSelected(true);
    routes->topLevelItem(1)->setSelected(true);

    window->Objezd1Click(nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), 170);
    EXPECT_EQ(list->height(), 100);
    // A selection change before the choice does not move the target.
    routes->clearSelection();
    routes->topLevelItem(1)->setSelected(true);
    choose(Bautzen, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(first->mistood, Bautzen);
    EXPECT_EQ(first->pscod, "02625");
    EXPECT_EQ(first->idxod, "-700123");
    EXPECT_EQ(first->idyod, "-980456");
    EXPECT_EQ(first->mistodo, QStringLiteral("Staré"));
    EXPECT_EQ(second->mistood, QStringLiteral("Staré"));

    // Arrival of the second route: an unknown label empties its four fields.
    routes->clearSelection();
    routes->topLevelItem(1)->setSelected(true);
    window->findChild<QAction*>(QStringLiteral("Dojezd1"))->trigger();
    EXPECT_TRUE(list->isVisible());
    choose(QStringLiteral("Nikde  (Nikde) (99999)"), Qt::Key_Enter);
    EXPECT_EQ(second->mistodo, "");
    EXPECT_EQ(second->pscdo, "");
    EXPECT_EQ(second->idxdo, "");
    EXPECT_EQ(second->idydo, "");
    EXPECT_EQ(second->mistood, QStringLiteral("Staré"));
}

TEST_F(Pickers, EscapeAndAVanishedRouteOnlyHideTheList)
{
    TRoute* r = route(QStringLiteral("Trasa 1"));
    window->FillRouteList(0, 0, 0);
    routes->topLevelItem(0)->setSelected(true);

    window->ShowRoutePlacePicker(0);
    choose(Bautzen, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(r->mistood, QStringLiteral("Staré"));

    window->ShowRoutePlacePicker(0);
    d->Routes.Remove(r->id);
    choose(Bautzen, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());

    // No selected route row: nothing opens.
    routes->clearSelection();
    window->ShowRoutePlacePicker(0);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(Pickers, ReadFirmTakesTheExactKeyAndFillsOnlyEmptyAddressFields)
{
    firm.execute(QStringLiteral(
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y, exklic, zdrzeni, otpo, otut, otst, otct, "
        "otpa, "
        "otso, otne) VALUES (40, 'Mlékárna', 'Polní 3', 'Jihlava', '58601', '12.5', '-300', 'E-7', "
        "'1899-12-30 00:15:00', 'Po', 'Út', 'St', 'Čt', 'Pá', 'So', 'Ne')"));
    QString x, y, name, street = QStringLiteral("Vlastní"), postcode, town;
    int key = 0;
    double service = 0;
    std::array<QString, 7> favourites;
    ASSERT_EQ(
        window->ReadFirm(QStringLiteral("E-7"), x, y, key, service, favourites, name, street, postcode, town),
        1);
    EXPECT_EQ(name, QStringLiteral("Mlékárna"));
    EXPECT_EQ(street, QStringLiteral("Vlastní"));
    EXPECT_EQ(town, "Jihlava");
    EXPECT_EQ(postcode, "58601");
    EXPECT_EQ(x, "12.5");
    EXPECT_EQ(y, "-300");
    EXPECT_EQ(key, 40);
    EXPECT_NEAR(service, 15.0 / 1440, 1e-9);
    EXPECT_EQ(favourites, (std::array<QString, 7>{"Po", QStringLiteral("Út"), "St", QStringLiteral("Čt"),
                                                  QStringLiteral("Pá"), "So", "Ne"}));

    key = 5;
    EXPECT_EQ(
        window->ReadFirm(QStringLiteral("e-7"), x, y, key, service, favourites, name, street, postcode, town),
        0);
    EXPECT_EQ(key, 5);
    EXPECT_EQ(window->ReadFirm(QStringLiteral("E-7' or '1'='1"), x, y, key, service, favourites, name, street,
                               postcode, town),
              0);
}

TEST(PostWeight, HouseholdsRoundedPastTheNextStep)
{
    struct Case {
        int population;
        double ratio;
        int weight;
    };
    for (const Case& c : {Case{0, 3, 50000}, Case{1234, 3, 450000}, Case{1500, 3, 550000},
                          Case{1500, 2.5, 650000}, Case{1000000, 3, 333350000}})
        EXPECT_EQ(vx::planning::PostWeight(c.population, c.ratio), c.weight)
            << c.population << " " << c.ratio;
}

TEST(PostWeight, HouseholdRatioFromTheCurrentUsersSetting)
{
    vx::test::ScopedSettingsFolder folder;
    const QString name = QStringLiteral("DeliciPomer");
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    EXPECT_EQ(TMDIChild::HouseholdRatio(), 3.0);
    for (const auto& [text, ratio] : std::initializer_list<std::pair<const char*, double>>{
             {"2,5", 2.5}, {"2.5", 2.5}, {"4", 4.0}, {"x", 3.0}, {"", 3.0}, {"0", 3.0}, {"-2", 3.0}}) {
        settings.WriteString(name, QString::fromLatin1(text));
        EXPECT_EQ(TMDIChild::HouseholdRatio(), ratio) << text;
    }
}

} // namespace
