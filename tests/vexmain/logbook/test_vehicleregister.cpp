// The vehicle register in the log-book window over the fixture firm: a new vehicle entered
// through the main window's menu and saved twice, the number fields, ownership, the volume list
// with its picker, the commands that retire, restore and delete, the templates node, and the
// saves that must write nothing.

#include "registersupport.h"

#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/ui/TVypocetTrasDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace vx::logbook;
using namespace vx::win;

namespace vx::test {
namespace {

const QString ConsumptionBox =
    QStringLiteral("Vozidlo nemá zadanou spotřebu paliva.\n\rNepůjdou vypočítat náhrady.");
const QString VehicleQuestion = QStringLiteral("Přejete si uložit změny v nastavení vozidla?");

using VehicleRegisterTest = RegisterTest;

TEST_F(VehicleRegisterTest, NewVehicleFromTheMenuSavedTwice)
{
    openTrips();
    const int before = value(QStringLiteral("select count(*) from cars")).toInt();
    mainItem("Vloitvozidlo1")->trigger();
    settle();
    QTreeWidgetItem* node = trips->SelectedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent(), trips->GroupNode(TGroup::Vehicles));
    EXPECT_EQ(node->text(0), QStringLiteral("SPZ 00 00"));
    EXPECT_EQ(node->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(trips->ActiveTab(), TTab::Vehicle);
    EXPECT_TRUE(trips->TabSheet4->isEnabled());
    EXPECT_EQ(trips->Edit1->text(), QStringLiteral("SPZ 00 00"));
    // "Kniha jízd", "Počítat km" and "Používat skutečnou cenu PHM" ticked, the rest cleared.
    for (QCheckBox* on : {trips->CheckBox9, trips->CheckBox5, trips->CheckBox10})
        EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
    for (QCheckBox* off : {trips->CheckBox8, trips->CheckBox6, trips->CheckBox7, trips->CheckBox12})
        EXPECT_FALSE(off->isChecked()) << off->objectName().toStdString();
    EXPECT_TRUE(trips->VehicleChanged);
    EXPECT_TRUE(mainItem("Uloitvozidlo1")->isEnabled());
    // No constraints before the vehicle is stored.
    EXPECT_FALSE(trips->SpeedButton44->isEnabled());

    trips->Edit2->setText(QStringLiteral("Avia"));
    trips->Edit1->setText(QStringLiteral("1A2 3456"));
    trips->Edit30->setText(QStringLiteral("1.5"));
    addVolume(QStringLiteral("m3"), QStringLiteral("2,5"));
    trips->Edit8->setText(QStringLiteral("0"));
    trips->SpeedButton7->trigger();
    settle();
    EXPECT_EQ(boxes(), QStringList{ConsumptionBox});
    EXPECT_EQ(
        value(QStringLiteral("select spz,name,nosnost,nosobjem,knihajizd,pocitatkm,skutecnacenaphm from "
                             "cars order by klic desc limit 1")),
        QStringLiteral("1A2 3456|Avia|1500.0|2500000.0|-1|-1|-1"));
    const int key = value(QStringLiteral("select max(klic) from cars")).toInt();
    // The node took the new key and the registration; the page shows what was stored.
    node = trips->SelectedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->data(0, Qt::UserRole).toInt(), key);
    EXPECT_EQ(node->text(0), QStringLiteral("1A2 3456"));
    EXPECT_EQ(trips->Edit30->text(), QStringLiteral("1,5"));
    EXPECT_EQ(trips->ListView4->topLevelItemCount(), 1);
    EXPECT_FALSE(trips->VehicleChanged);
    EXPECT_TRUE(trips->SpeedButton44->isEnabled());
    EXPECT_EQ(rows(QStringLiteral("select idcar,typo,objem from carobjem")),
              QStringList{QStringLiteral("%1|m3|2.5").arg(key)});
    EXPECT_EQ(form->StatusBar->PanelText(0), QStringLiteral("Vozidlo 1A2 3456 bylo uloženo."));

    // A second save edits the same row.
    trips->Edit8->setText(QStringLiteral("6.5"));
    trips->SaveCurrentPage();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from cars")).toInt(), before + 1);
    EXPECT_EQ(value(QStringLiteral("select prumers from cars where klic=%1").arg(key)),
              QStringLiteral("6.5"));
    EXPECT_EQ(trips->Edit8->text(), QStringLiteral("6,5"));
    EXPECT_EQ(rows(QStringLiteral("select idcar,typo,objem from carobjem")),
              QStringList{QStringLiteral("%1|m3|2.5").arg(key)});

    // The constraints of the stored vehicle: kind 2 with its key.
    trips->SpeedButton44->click();
    EXPECT_EQ(dialogs.Calls, (std::vector<std::pair<int, int>>{{2, key}}));
}

// The vehicle entered here is the one that distribution planning reads and its route wizard
// offers: capacity in grams, "Pro rozvoz" ticked; once retired it is offered no more.
TEST_F(VehicleRegisterTest, AVehicleSavedHereIsTheOnePlanningOffers)
{
    openTrips();
    mainItem("Vloitvozidlo1")->trigger();
    settle();
    trips->Edit1->setText(QStringLiteral("1A2 3456"));
    trips->Edit2->setText(QStringLiteral("Avia"));
    trips->Edit30->setText(QStringLiteral("1000"));
    trips->Edit8->setText(QStringLiteral("8"));
    trips->CheckBox8->click();
    EXPECT_TRUE(trips->CheckBox8->isChecked());
    mainItem("Uloitvozidlo1")->trigger();
    settle();
    EXPECT_TRUE(boxes().isEmpty());
    const int key = trips->SelectedNode()->data(0, Qt::UserRole).toInt();
    ASSERT_GT(key, 0);

    TMDIChild planning;
    const auto offered = [&](std::vector<std::unique_ptr<TCar>>& owned, TCarList& cars) -> const TCar* {
        planning.LoadCars(&cars, &owned);
        for (const TCar* car : cars.Items())
            if (car->klic == key)
                return car;
        return nullptr;
    };
    {
        TCarList cars;
        std::vector<std::unique_ptr<TCar>> owned;
        const TCar* car = offered(owned, cars);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->spz, QStringLiteral("1A2 3456"));
        EXPECT_FLOAT_EQ(car->nosnost, 1000000);
        EXPECT_TRUE(car->prorozvoz);
        EXPECT_FALSE(car->externi);
        TVypocetTrasDlg wizard;
        wizard.LoadCars(&cars);
        const QList<QTreeWidgetItem*> rows =
            wizard.ListView3->findItems(QStringLiteral("1A2 3456"), Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0]->text(1), QStringLiteral("Avia"));
        EXPECT_EQ(rows[0]->text(2), QStringLiteral("1000"));
        EXPECT_EQ(rows[0]->checkState(0), Qt::Checked);
    }

    answers.push(IDYES);
    trips->SpeedButton6->trigger();
    boxes();
    TCarList cars;
    std::vector<std::unique_ptr<TCar>> owned;
    EXPECT_EQ(offered(owned, cars), nullptr);
}

TEST_F(VehicleRegisterTest, NumberFieldsAndOwnership)
{
    exec(QStringLiteral(
        "UPDATE cars SET nosnost=2500000, vlastnik=1, zdvihobjem=1200, startkm=5 WHERE klic=7"));
    openTrips();
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    EXPECT_EQ(trips->Edit30->text(), QStringLiteral("2500"));
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Soukromé"));
    EXPECT_EQ(trips->Edit22->text(), QStringLiteral("1200"));

    const auto save = [&] {
        trips->Uloit1Click(nullptr);
        return boxes();
    };
    // "abc" stores 0 and shows "0" after the reload; a fraction goes into an integer column.
    trips->Edit22->setText(QStringLiteral("abc"));
    trips->Edit28->setText(QStringLiteral("12.4"));
    trips->Edit8->setText(QStringLiteral("7"));
    trips->ComboBox1->setCurrentText(QStringLiteral("Firemní"));
    EXPECT_TRUE(save().isEmpty());
    EXPECT_EQ(value(QStringLiteral("select zdvihobjem,startkm,vlastnik,nosnost from cars where klic=7")),
              QStringLiteral("0|12|0|2500000.0"));
    EXPECT_EQ(trips->Edit22->text(), QStringLiteral("0"));
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Firemní"));

    // The consumption warning after every save without an average above 0.
    const struct {
        const char* average;
        bool warned;
    } averages[] = {{"", true}, {"0", true}, {"-3", true}, {"6.5", false}, {"6,5", false}};
    for (const auto& a : averages) {
        trips->Edit8->setText(QString::fromUtf8(a.average));
        EXPECT_EQ(save(), a.warned ? QStringList{ConsumptionBox} : QStringList{}) << a.average;
    }

    // A stored 2 shows "Firemní"; no ownership chosen stores 1.
    exec(QStringLiteral("UPDATE cars SET vlastnik=2 WHERE klic=7"));
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Firemní"));
    trips->ComboBox1->setCurrentIndex(-1);
    save();
    EXPECT_EQ(value(QStringLiteral("select vlastnik from cars where klic=7")), QStringLiteral("1"));

    // The ownership choice keeps its value on an empty page.
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->SelectNode(item(TGroup::Drivers, QStringLiteral("Novák")));
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Soukromé"));
    EXPECT_EQ(trips->Edit30->text(), QStringLiteral("0"));
    EXPECT_TRUE(trips->Edit1->text().isEmpty());
}

TEST_F(VehicleRegisterTest, TheVolumeListAndItsPicker)
{
    exec(QStringLiteral("INSERT INTO carobjem (idcar, typo, objem) VALUES (12, 'dm3', 40)"));
    openTrips();
    QTreeWidgetItem* iveco = item(TGroup::Vehicles, QStringLiteral("3C3 0012"));
    trips->SelectNode(iveco);
    trips->ShowTab(TTab::Vehicle);
    trips->PageControl2->setCurrentWidget(trips->ListView4->parentWidget());
    const auto listed = [&] {
        QStringList out;
        for (int i = 0; i < trips->ListView4->topLevelItemCount(); ++i)
            out << trips->ListView4->topLevelItem(i)->text(0) + QLatin1Char('/') +
                       trips->ListView4->topLevelItem(i)->text(1);
        return out;
    };
    EXPECT_EQ(listed(), QStringList{"dm3/40"});
    EXPECT_FALSE(trips->VehicleChanged);

    // Escape in the picker leaves the list as it was.
    trips->Vloit2->trigger();
    settle();
    ASSERT_TRUE(trips->ListView5->isVisible());
    EXPECT_EQ(trips->ListView5->topLevelItemCount(), 3);
    EXPECT_EQ(trips->ListView5->currentItem()->text(0), QStringLiteral("cm3"));
    QTest::keyClick(trips->ListView5, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(trips->ListView5->isVisible());
    EXPECT_EQ(listed(), QStringList{"dm3/40"});
    EXPECT_FALSE(trips->VehicleChanged);

    // m3 with Enter, then "2.5": the row reads "m3" and "2,5"; an answer that is no number is
    // ignored.
    addVolume(QStringLiteral("m3"), QStringLiteral("2.5"));
    EXPECT_EQ(prompts.last(), QStringLiteral("Změna objemu|Zadejte hodnotu|"));
    inputs.push_back(QStringLiteral("x"));
    trips->Zmnaobjemu1->trigger();
    EXPECT_EQ(listed(), (QStringList{"dm3/40", "m3/2,5"}));
    EXPECT_TRUE(trips->VehicleChanged);

    // Leaving the picker keeps a row with no unit.
    trips->Vloit2->trigger();
    settle();
    trips->Edit30->setFocus();
    settle();
    EXPECT_FALSE(trips->ListView5->isVisible());
    EXPECT_EQ(listed(), (QStringList{"dm3/40", "m3/2,5", "/"}));

    // The first row gives the capacity; the rows are written anew in the list's order.
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(rows(QStringLiteral("select typo,objem from carobjem where idcar=12 order by klic")),
              (QStringList{"dm3|40.0", "m3|2.5", "|0.0"}));
    EXPECT_EQ(value(QStringLiteral("select nosobjem from cars where klic=12")), QStringLiteral("40000.0"));

    // Volume edits are unsaved edits: leaving asks.
    trips->ListView4->setCurrentItem(trips->ListView4->topLevelItem(0));
    trips->Smazat4->trigger();
    EXPECT_TRUE(trips->VehicleChanged);
    answers.push(IDNO);
    click(item(TGroup::Vehicles, QStringLiteral("4D4 0015")));
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    trips->SelectNode(iveco);
    EXPECT_EQ(listed(), (QStringList{"dm3/40", "m3/2,5", "/0"}));

    // A write that fails leaves the old rows and the vehicle's row as they were.
    exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON carobjem BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END"));
    trips->ListView4->setCurrentItem(trips->ListView4->topLevelItem(0));
    trips->Smazat4->trigger();
    trips->Edit2->setText(QStringLiteral("Jiné"));
    trips->Uloit1Click(nullptr);
    EXPECT_EQ(boxes().size(), 1); // the data layer's report, no consumption warning
    EXPECT_EQ(rows(QStringLiteral("select typo from carobjem where idcar=12 order by klic")),
              (QStringList{"dm3", "m3", ""}));
    EXPECT_EQ(value(QStringLiteral("select name from cars where klic=12")), QStringLiteral("Iveco"));
    EXPECT_TRUE(trips->VehicleChanged);
    exec(QStringLiteral("DROP TRIGGER refuse"));

    // An emptied list stores no rows.
    trips->SelectNode(iveco);
    while (trips->ListView4->topLevelItemCount() > 0) {
        trips->ListView4->setCurrentItem(trips->ListView4->topLevelItem(0));
        trips->Smazat4->trigger();
    }
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select count(*) from carobjem where idcar=12")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select nosobjem from cars where klic=12")), QStringLiteral("0.0"));
}

TEST_F(VehicleRegisterTest, RetireRestoreDelete)
{
    exec(QStringLiteral("INSERT INTO carobjem (idcar, typo, objem) VALUES (15, 'm3', 3)"));
    openTrips();
    // Retired: moved under "Vyřazená vozidla".
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("4D4 0015")));
    answers.push(IDYES);
    trips->SpeedButton6->trigger();
    EXPECT_EQ(boxes(), QStringList{"Opravdu si přejete vyřadit vozidlo?"});
    EXPECT_EQ(item(TGroup::Vehicles, QStringLiteral("4D4 0015")), nullptr);
    ASSERT_NE(item(TGroup::RetiredVehicles, QStringLiteral("4D4 0015")), nullptr);
    EXPECT_EQ(value(QStringLiteral("select vyrazeno from cars where klic=15")), QStringLiteral("-1"));

    // "Smazat vozidlo" under "Vozidla" does nothing after Yes.
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    answers.push(IDYES);
    treeItem("Smazatvozidlo2")->trigger();
    EXPECT_EQ(boxes(),
              QStringList{"Opravdu si přejete smazat vozidlo?\r\nTouto akcí budou nenávratně ztracena "
                          "všechna data o tomto vozidle."});
    EXPECT_EQ(value(QStringLiteral("select count(*) from cars where klic=7")), QStringLiteral("1"));

    // Restored without a question.
    trips->SelectNode(item(TGroup::RetiredVehicles, QStringLiteral("4D4 0015")));
    treeItem("Obnovitvozidlo1")->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_NE(item(TGroup::Vehicles, QStringLiteral("4D4 0015")), nullptr);
    EXPECT_EQ(value(QStringLiteral("select vyrazeno from cars where klic=15")), QStringLiteral("0"));

    // No means no; a retired vehicle goes, its volume rows stay.
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("4D4 0015")));
    answers.push(IDNO);
    treeItem("Smazatvozidlo1")->trigger();
    EXPECT_NE(item(TGroup::Vehicles, QStringLiteral("4D4 0015")), nullptr);
    answers.push(IDYES);
    treeItem("Smazatvozidlo1")->trigger();
    trips->SelectNode(item(TGroup::RetiredVehicles, QStringLiteral("4D4 0015")));
    answers.push(IDYES);
    treeItem("Smazatvozidlo2")->trigger();
    boxes();
    EXPECT_EQ(item(TGroup::RetiredVehicles, QStringLiteral("4D4 0015")), nullptr);
    EXPECT_EQ(value(QStringLiteral("select count(*) from cars where klic=15")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from carobjem where idcar=15")), QStringLiteral("1"));
}

// Saves that must write nothing: the templates, a person's key, a row that is gone, a text too
// long.
TEST_F(VehicleRegisterTest, SavesThatWriteNothing)
{
    openTrips();
    const QString all = QStringLiteral("select * from cars order by klic");
    const QStringList stored = rows(all);

    // The templates: no save, no retire, no constraints.
    click(item(TGroup::Vehicles, RegularTripsCaption));
    EXPECT_FALSE(mainItem("Uloitvozidlo1")->isEnabled());
    EXPECT_FALSE(trips->SpeedButton7->isEnabled());
    EXPECT_FALSE(trips->SpeedButton6->isEnabled());
    EXPECT_FALSE(trips->SpeedButton44->isEnabled());
    trips->UpdateTreeMenu(trips->SelectedNode());
    EXPECT_FALSE(treeItem("Smazatvozidlo1")->isEnabled());
    trips->Uloit1Click(nullptr);
    trips->SpeedButton44Click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(dialogs.Calls.empty());
    EXPECT_EQ(trips->SelectedNode()->data(0, Qt::UserRole).toInt(), 0);

    // "Uložit..." on the vehicle page while a person (key 1) is selected.
    trips->SelectNode(item(TGroup::Customers, QStringLiteral("Novák")));
    trips->ShowTab(TTab::Vehicle);
    trips->SaveCurrentPage();
    EXPECT_TRUE(boxes().isEmpty());

    // A text longer than its column.
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->Edit2->setText(QString(51, QLatin1Char('A')));
    form->SetStatusPanelText(0, QString());
    trips->Uloit1Click(nullptr);
    EXPECT_EQ(form->StatusBar->PanelText(0), QString()); // nothing saved, nothing said there
    EXPECT_EQ(boxes(),
              QStringList{"Text v poli „Tov. značka“ je delší než 50 znaků (má jich 51). Záznam nebyl "
                          "uložen."});
    EXPECT_EQ(rows(all), stored);
    EXPECT_TRUE(trips->VehicleChanged);

    // A vehicle whose row is gone: neither the row nor its volumes are written.
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    exec(QStringLiteral("DELETE FROM cars WHERE klic=12"));
    addVolume(QStringLiteral("m3"), QStringLiteral("1"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select count(*) from cars where klic=12")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from carobjem")), QStringLiteral("0"));
}

// Another planner's change of another field of the vehicle is kept; a change of the same field is
// told, the page shows the vehicle as stored (that field too) with the user's other changes over
// it, and a second save writes only those. The same for a volume row.
TEST_F(VehicleRegisterTest, AVehicleChangedMeanwhileIsNotWrittenOver)
{
    exec(QStringLiteral("INSERT INTO carobjem (idcar, typo, objem) VALUES (7, 'm3', 2)"));
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->Edit2->setText(QStringLiteral("Tatra"));
    exec(QStringLiteral("UPDATE cars SET prumers=9.5 WHERE klic=7"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select name || '|' || prumers from cars where klic=7")),
              QStringLiteral("Tatra|9.5"));
    EXPECT_EQ(trips->Edit8->text(), QStringLiteral("9,5")) << "read again after the save";

    trips->Edit2->setText(QStringLiteral("Tatra 2"));
    trips->Edit9->setText(QStringLiteral("120"));
    exec(QStringLiteral("UPDATE cars SET name='Liaz', ss1=7 WHERE klic=7"));
    trips->Uloit1Click(nullptr);
    EXPECT_EQ(boxes(), QStringList{"Záznam mezitím změnil jiný uživatel. Pole „name“ nyní obsahuje „Liaz“.\n"
                                   "Okno ukazuje záznam, jak je uložen nyní, s vašimi ostatními změnami; "
                                   "uložením je zapíšete."});
    EXPECT_EQ(value(QStringLiteral("select name || '|' || ifnull(objemphm, '') from cars where klic=7")),
              QStringLiteral("Liaz|"));
    EXPECT_TRUE(trips->VehicleChanged);
    EXPECT_EQ(trips->Edit2->text(), QStringLiteral("Liaz")) << "the value stored";
    EXPECT_EQ(trips->Edit9->text(), QStringLiteral("120")) << "the user's other change";
    EXPECT_EQ(trips->Edit5->text(), QStringLiteral("7")) << "the stored vehicle";
    // Told, the user saves again: the other change goes in, the other user's stay.
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select name || '|' || objemphm || '|' || ss1 from cars where klic=7")),
              QStringLiteral("Liaz|120.0|7.0"));

    // A volume row changed by both: told, the row shows what is stored; typed again, the count
    // goes in.
    trips->ListView4->setCurrentItem(trips->ListView4->topLevelItem(0));
    inputs.push_back(QStringLiteral("3"));
    trips->Zmnaobjemu1->trigger();
    exec(QStringLiteral("UPDATE carobjem SET typo='dm3', objem=5 WHERE idcar=7"));
    trips->Uloit1Click(nullptr);
    EXPECT_EQ(boxes(), QStringList{"Záznam mezitím změnil jiný uživatel. Pole „objem“ nyní obsahuje „5“."});
    EXPECT_EQ(trips->ListView4->topLevelItem(0)->text(0), QStringLiteral("dm3"));
    EXPECT_EQ(trips->ListView4->topLevelItem(0)->text(1), QStringLiteral("5"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(rows(QStringLiteral("select typo, objem from carobjem where idcar=7")), QStringList{"dm3|5.0"});
    trips->ListView4->setCurrentItem(trips->ListView4->topLevelItem(0));
    inputs.push_back(QStringLiteral("3"));
    trips->Zmnaobjemu1->trigger();
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(rows(QStringLiteral("select typo, objem from carobjem where idcar=7")), QStringList{"dm3|3.0"});
    // Rows another user added stay.
    exec(QStringLiteral("INSERT INTO carobjem (idcar, typo, objem) VALUES (7, 'm3', 8)"));
    trips->Edit2->setText(QStringLiteral("Tatra 3"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(rows(QStringLiteral("select typo, objem from carobjem where idcar=7 order by klic")),
              (QStringList{"dm3|3.0", "m3|8.0"}));
}

// Leaving a vehicle with a Yes whose save fails (a text too long) keeps the vehicle and its edits.
TEST_F(VehicleRegisterTest, AFailedSaveOnLeavingKeepsTheVehicle)
{
    openTrips();
    QTreeWidgetItem* avia = item(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    click(avia);
    trips->Edit2->setText(QString(51, QLatin1Char('A')));
    answers.push(IDYES);
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_EQ(boxes(),
              (QStringList{VehicleQuestion, "Text v poli „Tov. značka“ je delší než 50 znaků (má jich "
                                            "51). Záznam nebyl uložen."}));
    EXPECT_EQ(trips->SelectedNode(), avia);
    EXPECT_TRUE(trips->VehicleChanged);
    EXPECT_EQ(trips->Edit2->text(), QString(51, QLatin1Char('A')));
}

// After a private car a new vehicle is the firm's; a new vehicle left with "Ne" leaves the tree,
// with "Storno" it stays, and one saved stays with its key.
TEST_F(VehicleRegisterTest, ANewVehicleIsTheFirmsAndGoesWhenNotSaved)
{
    exec(QStringLiteral("UPDATE cars SET vlastnik=1 WHERE klic=7"));
    openTrips();
    QTreeWidgetItem* avia = item(TGroup::Vehicles, QStringLiteral("1A1 0007"));
    click(avia);
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Soukromé"));
    const auto unsaved = [&] {
        QStringList captions;
        QTreeWidgetItem* group = trips->GroupNode(TGroup::Vehicles);
        for (int i = 0; i < group->childCount(); ++i)
            if (group->child(i)->data(0, Qt::UserRole).toInt() == 0 &&
                group->child(i)->text(0) != RegularTripsCaption)
                captions << group->child(i)->text(0);
        return captions;
    };
    mainItem("Vloitvozidlo1")->trigger();
    settle();
    EXPECT_EQ(trips->ComboBox1->currentText(), QStringLiteral("Firemní"));
    EXPECT_EQ(unsaved(), QStringList{QStringLiteral("SPZ 00 00")});

    // "Storno" keeps the new vehicle and its node.
    answers.push(IDCANCEL);
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_EQ(unsaved(), QStringList{QStringLiteral("SPZ 00 00")});
    EXPECT_EQ(trips->SelectedNode()->data(0, Qt::UserRole).toInt(), 0);

    // "Ne" drops it: the node goes and nothing is stored.
    const QString before = value(QStringLiteral("select count(*) from cars"));
    answers.push(IDNO);
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_TRUE(unsaved().isEmpty());
    EXPECT_EQ(trips->SelectedNode()->text(0), QStringLiteral("3C3 0012"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from cars")), before);

    // Saved on leaving, it stays as the vehicle it became.
    mainItem("Vloitvozidlo1")->trigger();
    settle();
    trips->Edit1->setText(QStringLiteral("9Z9 9999"));
    trips->Edit8->setText(QStringLiteral("6"));
    answers.push(IDYES);
    click(avia);
    EXPECT_EQ(boxes(), QStringList{VehicleQuestion});
    EXPECT_TRUE(unsaved().isEmpty());
    EXPECT_NE(item(TGroup::Vehicles, QStringLiteral("9Z9 9999")), nullptr);
    EXPECT_EQ(value(QStringLiteral("select vlastnik from cars where spz='9Z9 9999'")), QStringLiteral("0"));
}

// A stored departure place that the list lacks is shown as an extra item and survives saves
// and a new filling of the list, until the user picks another; another vehicle does not show it.
TEST_F(VehicleRegisterTest, AStoredDeparturePlaceOutsideTheListSurvivesASave)
{
    exec(QStringLiteral("UPDATE cars SET obecod='Neznámá' WHERE klic=7"));
    exec(QStringLiteral("UPDATE cars SET obecod='Praha' WHERE klic=12"));
    openTrips();
    // As the window fills the list: no edit of the page.
    const auto fill = [this](const QStringList& places) {
        const bool changed = trips->VehicleChanged;
        trips->ComboBox6->clear();
        trips->ComboBox6->addItems(places);
        trips->DeparturePlacesFilled();
        trips->VehicleChanged = changed;
    };
    fill({QStringLiteral("Brno"), QStringLiteral("Praha")});
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    EXPECT_EQ(trips->ComboBox6->currentText(), QStringLiteral("Neznámá"));
    trips->Edit2->setText(QStringLiteral("Tatra"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select name, obecod from cars where klic=7")),
              QStringLiteral("Tatra|Neznámá"));

    fill({QStringLiteral("Brno"), QStringLiteral("Praha"), QStringLiteral("Zlín")});
    EXPECT_EQ(trips->ComboBox6->currentText(), QStringLiteral("Neznámá"));
    EXPECT_EQ(trips->ComboBox6->count(), 4);

    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_EQ(trips->ComboBox6->currentText(), QStringLiteral("Praha"));
    EXPECT_EQ(trips->ComboBox6->count(), 3);

    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->ComboBox6->setCurrentIndex(trips->ComboBox6->findText(QStringLiteral("Zlín")));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select obecod from cars where klic=7")), QStringLiteral("Zlín"));
}

TEST_F(VehicleRegisterTest, PersonListsAndDates)
{
    exec(QStringLiteral("UPDATE cars SET driver='Nikdo', stk='2026-05-31 00:00:00', obecod='Neznámá' WHERE "
                        "klic=7"));
    openTrips();
    trips->ComboBox6->clear();
    trips->ComboBox6->addItems({QStringLiteral("Brno"), QStringLiteral("Praha")});
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    // A stored name shows before the list is opened; a place not in the list is kept as an
    // extra item.
    EXPECT_EQ(trips->ComboBox7->currentText(), QStringLiteral("Nikdo"));
    EXPECT_EQ(trips->ComboBox6->currentText(), QStringLiteral("Neznámá"));
    EXPECT_EQ(trips->DateTimePicker5->date(), QDate(2026, 5, 31));

    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    trips->ComboBox7->showPopup();
    trips->ComboBox7->hidePopup();
    EXPECT_EQ(items(trips->ComboBox7), (QStringList{"Novák", "O'Brien"}));
    EXPECT_EQ(trips->ComboBox7->currentText(), QStringLiteral("Nikdo"));
    // Filling the list is no edit of the page.
    EXPECT_FALSE(trips->VehicleChanged);
    trips->ComboBox8->setEditText(QStringLiteral("Vlastní"));
    trips->ComboBox8->showPopup();
    trips->ComboBox8->hidePopup();
    EXPECT_EQ(items(trips->ComboBox8), (QStringList{"Novák", "Bez role", "Jen ostatní", "O'Brien", "Mach"}));
    EXPECT_EQ(trips->ComboBox8->currentText(), QStringLiteral("Vlastní"));

    trips->DateTimePicker6->setDate(QDate(2027, 1, 2));
    trips->ComboBox6->setCurrentText(QStringLiteral("Praha"));
    trips->Uloit1Click(nullptr);
    boxes();
    EXPECT_EQ(value(QStringLiteral("select driver,dopravce,obecod,date(stk),emise from cars where klic=7")),
              QStringLiteral("Nikdo|Vlastní|Praha|2026-05-31|2027-01-02 00:00:00"));
}

// Leaving a text field of a list (which picks the list's item of the text) is no edit: no
// question after a save; a text typed in another letter case stays as typed.
TEST_F(VehicleRegisterTest, LeavingAListFieldIsNoEdit)
{
    exec(QStringLiteral("UPDATE cars SET druhvozidla='Osobní', druhpaliva='Bionafta' WHERE klic=7"));
    openTrips();
    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    const auto leave = [](QComboBox* Combo) { emit Combo->lineEdit()->editingFinished(); };
    for (QComboBox* c : {trips->ComboBox5, trips->ComboBox4, trips->ComboBox7, trips->ComboBox8})
        leave(c);
    EXPECT_FALSE(trips->VehicleChanged);

    // A driver picked from the list and saved.
    trips->ComboBox7->showPopup();
    trips->ComboBox7->hidePopup();
    trips->ComboBox7->setCurrentIndex(trips->ComboBox7->findText(QStringLiteral("Novák")));
    EXPECT_TRUE(trips->VehicleChanged);
    trips->Edit8->setText(QStringLiteral("7"));
    trips->Uloit1Click(nullptr);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(trips->ComboBox7->currentText(), QStringLiteral("Novák"));
    EXPECT_FALSE(trips->VehicleChanged);
    leave(trips->ComboBox7);
    leave(trips->ComboBox5);
    EXPECT_FALSE(trips->VehicleChanged);
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));
    EXPECT_TRUE(boxes().isEmpty());

    trips->SelectNode(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->ComboBox7->setEditText(QStringLiteral("novák"));
    leave(trips->ComboBox7);
    EXPECT_EQ(trips->ComboBox7->currentText(), QStringLiteral("novák"));
    trips->Uloit1Click(nullptr);
    EXPECT_EQ(value(QStringLiteral("select driver,druhvozidla from cars where klic=7")),
              QStringLiteral("novák|Osobní"));
}

} // namespace
} // namespace vx::test
