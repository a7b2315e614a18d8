// The person register in the log-book window over the fixture firm: new persons of each kind
// from the menus, the page loaded by key and saved, retire, restore and delete with their
// questions and groups; and the two registers as the program shows them.

#include "registersupport.h"

#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/TStatusBar.h"

#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

using namespace vx::logbook;
using namespace vx::win;

namespace vx::test {
namespace {

class PersonRegisterTest : public RegisterTest {
protected:
    void SetUp() override
    {
        RegisterTest::SetUp();
        vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
    }
    void TearDown() override
    {
        RegisterTest::TearDown();
        vx::clock::setFixedNow({});
    }
    // Every node of the person, as "group/caption".
    QStringList nodesOf(int Key) const
    {
        QStringList out;
        for (TGroup g : TreeGroups()) {
            QTreeWidgetItem* group = trips->GroupNode(g);
            for (int i = 0; i < group->childCount(); ++i)
                if (IsPersonGroup(g) || g == TGroup::RetiredPersons)
                    if (group->child(i)->data(0, Qt::UserRole).toInt() == Key)
                        out << group->text(0) + QLatin1Char('/') + group->child(i)->text(0);
        }
        return out;
    }
};

TEST_F(PersonRegisterTest, NewPersonsOfEachKind)
{
    openTrips();
    const QString columns =
        QStringLiteral("select zkratka,jmeno,prijmeni,smazan,date(datlekpo),date(datlekpr),date(datprepo),"
                       "date(datprepr),ridic,zavoznik,mechanik,zakaznik,ostatni from drivers where klic=%1");
    const struct {
        const char* item; // the main window's
        TGroup group;
        const char* flags;
    } kinds[] = {
        {"Vloitidie1", TGroup::Drivers, "-1||||"},        {"Vloitzvoznka1", TGroup::Crew, "|-1|||"},
        {"Vloitmechanika1", TGroup::Mechanics, "||-1||"}, {"Vloitzkaznka1", TGroup::Customers, "|||-1|"},
        {"Vloitostatn1", TGroup::Others, "||||-1"},
    };
    QList<int> keys;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.item);
        mainItem(k.item)->trigger();
        settle();
        QTreeWidgetItem* node = trips->SelectedNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->parent(), trips->GroupNode(k.group));
        EXPECT_EQ(node->text(0), QStringLiteral("Přezdívka"));
        const int key = node->data(0, Qt::UserRole).toInt();
        EXPECT_EQ(value(QStringLiteral("select max(klic) from drivers")).toInt(), key);
        EXPECT_EQ(value(columns.arg(key)),
                  QStringLiteral("Přezdívka|||0|2026-03-09|2026-03-09|2026-03-09|2026-03-09|") +
                      QString::fromLatin1(k.flags));
        EXPECT_FALSE(keys.contains(key));
        keys << key;
        // The new person on its page, ready to be saved.
        EXPECT_EQ(trips->ActiveTab(), TTab::Persons);
        EXPECT_TRUE(trips->TabSheet5->isEnabled());
        EXPECT_TRUE(mainItem("Uloitosobu1")->isEnabled());
        EXPECT_EQ(trips->Edit13->text(), QStringLiteral("Přezdívka"));
        EXPECT_EQ(trips->DateTimePicker2->date(), QDate(2026, 3, 9));
    }
    // The tree menu's "Vložit osobu" and the tool bar's "Vložit řidiče" add the same way.
    treeItem("Vloitosobu1")->trigger();
    EXPECT_EQ(trips->SelectedNode()->parent(), trips->GroupNode(TGroup::Others));
    trips->SpeedButton9->trigger();
    EXPECT_EQ(trips->SelectedNode()->parent(), trips->GroupNode(TGroup::Drivers));
    EXPECT_EQ(value(QStringLiteral("select count(distinct klic) from drivers where zkratka='Přezdívka'")),
              QStringLiteral("7"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PersonRegisterTest, LoadAndSave)
{
    exec(QStringLiteral("UPDATE drivers SET tel='555', datlekpr='2027-02-03 00:00:00' WHERE klic=6"));
    openTrips();
    click(item(TGroup::Crew, QStringLiteral("Mach")));
    clickTab(TTab::Persons);
    EXPECT_EQ(trips->Edit11->text(), QStringLiteral("Karel"));
    EXPECT_EQ(trips->Edit17->text(), QStringLiteral("555"));
    EXPECT_EQ(trips->DateTimePicker2->date(), QDate(2027, 2, 3));
    EXPECT_FALSE(trips->CheckBox1->isChecked());
    EXPECT_TRUE(trips->CheckBox2->isChecked());
    EXPECT_TRUE(trips->CheckBox3->isChecked());
    EXPECT_FALSE(trips->PersonChanged);

    trips->Edit13->setText(QStringLiteral("Mach K."));
    trips->Edit21->setText(QStringLiteral("B, C"));
    trips->DateTimePicker4->setDate(QDate(2028, 4, 5));
    trips->CheckBox4->setChecked(true);
    EXPECT_TRUE(trips->PersonChanged);
    trips->SpeedButton25->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(trips->PersonChanged);
    EXPECT_EQ(form->StatusBar->PanelText(0), QStringLiteral("Osoba Mach K. byla uložena."));
    // Renamed at once, this node only; the groups follow at the next rebuild.
    EXPECT_EQ(trips->SelectedNode()->text(0), QStringLiteral("Mach K."));
    EXPECT_NE(item(TGroup::Mechanics, QStringLiteral("Mach")), nullptr);
    EXPECT_EQ(value(QStringLiteral("select zkratka,jmeno,skupiny,tel,date(datprepr),ridic,zavoznik,mechanik,"
                                   "zakaznik,ostatni from drivers where klic=6")),
              QStringLiteral("Mach K.|Karel|B, C|555|2028-04-05|0|-1|-1|-1|"));
    trips->SpeedButton45->trigger();
    EXPECT_EQ(nodesOf(6), (QStringList{"Závozníci/Mach K.", "Mechanici/Mach K.", "Zákazníci/Mach K."}));

    // A text longer than its column writes nothing.
    click(item(TGroup::Drivers, QStringLiteral("Novák")));
    clickTab(TTab::Persons);
    trips->Edit19->setText(QString(51, QLatin1Char('e')));
    form->SetStatusPanelText(0, QString());
    mainItem("Uloitosobu1")->trigger();
    EXPECT_EQ(form->StatusBar->PanelText(0), QString());
    EXPECT_EQ(boxes(),
              QStringList{"Text v poli „email“ je delší než 50 znaků (má jich 51). Záznam nebyl uložen."});
    EXPECT_EQ(value(QStringLiteral("select email from drivers where klic=1")), QString());
    trips->PersonChanged = false;

    // Loaded by the key alone; a row that is gone leaves an empty, disabled page with no roles
    // of the person shown before, and nothing to save.
    exec(QStringLiteral("UPDATE drivers SET zkratka='Jiný' WHERE klic=4"));
    click(item(TGroup::Drivers, QStringLiteral("O'Brien")));
    EXPECT_EQ(trips->Edit13->text(), QStringLiteral("Jiný"));
    EXPECT_TRUE(trips->CheckBox1->isChecked());
    exec(QStringLiteral("DELETE FROM drivers WHERE klic=1"));
    click(item(TGroup::Drivers, QStringLiteral("Novák")));
    EXPECT_TRUE(trips->Edit13->text().isEmpty());
    EXPECT_FALSE(trips->CheckBox1->isChecked());
    EXPECT_FALSE(trips->TabSheet5->isEnabled());
    EXPECT_FALSE(mainItem("Uloitosobu1")->isEnabled());
    EXPECT_FALSE(trips->SpeedButton25->isEnabled());
    trips->Uloit3Click(nullptr);
    EXPECT_EQ(value(QStringLiteral("select count(*) from drivers where klic=1")), QStringLiteral("0"));
    EXPECT_EQ(trips->SelectedNode()->text(0), QStringLiteral("Novák"));
    // The next person shown has its page again.
    click(item(TGroup::Drivers, QStringLiteral("O'Brien")));
    EXPECT_TRUE(trips->TabSheet5->isEnabled());
    EXPECT_TRUE(trips->SpeedButton25->isEnabled());

    // "Uložit..." on the person page while a vehicle (key 7) is selected writes nothing.
    const QStringList stored = rows(QStringLiteral("select * from drivers order by klic"));
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    trips->ShowTab(TTab::Persons);
    trips->SaveCurrentPage();
    EXPECT_EQ(rows(QStringLiteral("select * from drivers order by klic")), stored);
}

TEST_F(PersonRegisterTest, RetireRestoreDelete)
{
    exec(QStringLiteral("INSERT INTO carservis (idklic, car, servis, text1) VALUES (5, 0, -1, 'prohlídka')"));
    openTrips();
    // "Vyřadit řidiče" on a mechanic asks, then does nothing.
    click(item(TGroup::Mechanics, QStringLiteral("Mach")));
    answers.push(IDYES);
    treeItem("Smazatidie1")->trigger();
    EXPECT_EQ(boxes(), QStringList{"Opravdu si přejete smazat řidiče?"});
    EXPECT_EQ(value(QStringLiteral("select smazan from drivers where klic=6")), QStringLiteral("0"));

    // From "Mechanici": the person leaves every group and is listed once as retired.
    answers.push(IDNO);
    treeItem("Smazatmechanika1")->trigger();
    EXPECT_EQ(nodesOf(6).size(), 2);
    click(item(TGroup::Mechanics, QStringLiteral("Mach")));
    answers.push(IDYES);
    treeItem("Smazatmechanika1")->trigger();
    EXPECT_EQ(boxes(),
              (QStringList{"Opravdu si přejete smazat mechanika?", "Opravdu si přejete smazat mechanika?"}));
    EXPECT_EQ(nodesOf(6), QStringList{"Vyřazený personál/Mach"});
    EXPECT_EQ(value(QStringLiteral("select smazan from drivers where klic=6")), QStringLiteral("-1"));

    // The other retire commands ask their own questions.
    const struct {
        const char* item;
        TGroup group;
        const char* caption;
        const char* question;
    } commands[] = {
        {"Smazatzvoznka1", TGroup::Drivers, "O'Brien", "Opravdu si přejete smazat závozníka?"},
        {"Smazatzkaznka1", TGroup::Customers, "Novák", "Opravdu si přejete smazat zákazníka?"},
        {"Vyaditosobu1", TGroup::Others, "Jen ostatní", "Opravdu si přejete smazat osobu?"},
    };
    for (const auto& c : commands) {
        trips->SelectNode(item(c.group, c.caption ? QString::fromUtf8(c.caption) : QString()));
        answers.push(IDNO);
        treeItem(c.item)->trigger();
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.question)}) << c.item;
    }
    answers.push(IDYES);
    treeItem("Vyaditosobu1")->trigger();
    boxes();
    EXPECT_EQ(nodesOf(3), QStringList{"Vyřazený personál/Jen ostatní"});

    // "Smazat osobu" on an active person asks and does nothing; restored without a question.
    trips->SelectNode(item(TGroup::Drivers, QStringLiteral("Novák")));
    answers.push(IDYES);
    treeItem("Smazatosobu1")->trigger();
    EXPECT_EQ(boxes(), QStringList{"Opravdu si přejete smazat osobu?\r\nTouto akcí budou nenávratně ztracena "
                                   "všechna data o této osobě."});
    EXPECT_EQ(value(QStringLiteral("select count(*) from drivers where klic=1")), QStringLiteral("1"));
    trips->SelectNode(item(TGroup::RetiredPersons, QStringLiteral("Mach")));
    treeItem("Obnovitosobu1")->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(nodesOf(6), (QStringList{"Závozníci/Mach", "Mechanici/Mach"}));

    // A retired person goes; its cost records stay.
    trips->SelectNode(item(TGroup::RetiredPersons, QStringLiteral("Starý")));
    answers.push(IDYES);
    treeItem("Smazatosobu1")->trigger();
    boxes();
    EXPECT_TRUE(nodesOf(5).isEmpty());
    EXPECT_EQ(value(QStringLiteral("select count(*) from drivers where klic=5")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from carservis where idklic=5")), QStringLiteral("1"));
}

// The two registers as the program shows them, for the pictures.
TEST_F(PersonRegisterTest, ThePagesInTheProgram)
{
    exec(QStringLiteral("UPDATE cars SET prorozvoz=-1, nosnost=3500000, druhvozidla='Nákladní', "
                        "druhpaliva='Nafta motorová', prumers=9.5, driver='Novák' WHERE klic=7"));
    exec(QStringLiteral("INSERT INTO carobjem (idcar, typo, objem) VALUES (7, 'm3', 12)"));
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    clickTab(TTab::Vehicle);
    trips->PageControl2->setCurrentIndex(3);
    settle();
    EXPECT_EQ(trips->PageControl2->tabText(3), QStringLiteral("Rozvoz"));
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-vehicle")).isEmpty());
    click(item(TGroup::Crew, QStringLiteral("Mach")));
    clickTab(TTab::Persons);
    EXPECT_FALSE(saveScreenshot(form, QStringLiteral("logbook-person")).isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
} // namespace vx::test
