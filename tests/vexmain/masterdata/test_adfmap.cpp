// Positions of the address book on the map, with the fake map control made by the program's map
// factory: the postal-code rule, setting up the map and the symbol, pick mode and the one-shot
// "Mapa", the municipality picker over the row, the bubble text and "Zobrazit na mapě".

#include "agendawindowsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/townfile.h"
#include "vexmain/masterdata/TADFrm.h"

#include "common/FakeKartovi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using vx::win::IDYES;

namespace {

// One municipality with its texts as the town file carries them. The table mixes codes written
// with a space, shared by two or three towns, with a single four-character code, so that both the
// comparison of codes and the choice among towns of one code are exercised.
struct Town {
    const char *name, *psc, *x, *y;
};
// In list order.
const Town Towns[] = {
    {"Horní Ves", "123 45", "10", "11"}, {"Dolní Ves", "123 45", "20", "21"},
    {"Ábel", "555 55", "1", "1"},        {"Bábel", "555 55", "2", "2"},
    {"Cábel", "555 55", "3", "3"},       {"Šumná", "1234", "4000", "4000"},
};

// Shows the choice among the towns of one postal code. A typed name agrees with a town without
// regard to case, and also when it is shorter or longer: "DOL" and "Dolní Ves u Brna" both reach
// Dolní Ves.
TEST(PositionByPostcode, TheLastAgreeingCandidateElseTheFirst)
{
    TObecList list;
    // The list gets plain pointers, so this vector keeps the towns alive while the list is
    // searched.
    std::vector<std::unique_ptr<TObec>> owned;
    for (const Town& t : Towns) {
        auto town = std::make_unique<TObec>();
        town->Nazev = QString::fromUtf8(t.name);
        town->PSC = QString::fromUtf8(t.psc);
        town->X = QString::fromUtf8(t.x);
        town->Y = QString::fromUtf8(t.y);
        list.Append(town.get(), town->Nazev);
        owned.push_back(std::move(town));
    }
    // The expected x identifies the town, and nullptr stands for no match. With code 12345 an
    // empty name agrees with Horní Ves (10) and Dolní Ves (20), and the last one wins: 20. "Jiná"
    // agrees with neither, so the first is taken: 10.
    const struct {
        const char *town, *code, *x;
    } cases[] = {
        {"Horní Ves", "12345", "10"},
        {"Horní Ves", "123 45", "10"},
        {"", "1234", "4000"},
        {"Horní Ves", "1234 ", nullptr},
        {"dolní ves", "12345", "20"},
        {"DOL", "12345", "20"},
        {"Dolní Ves u Brna", "12345", "20"},
        {"Jiná", "12345", "10"},
        {"", "12345", "20"},
        {"", "55555", "3"},
        {"ábel", "55555", "1"},
        {"Ábel", "", nullptr},
        {"", "99999", nullptr},
    };
    for (const auto& c : cases) {
        // Both start as "old", so that a miss can be told from a result: x must then come back
        // untouched.
        QString x = QStringLiteral("old"), y = QStringLiteral("old");
        const bool found =
            TADFrm::FindPositionByPostcode(&list, QString::fromUtf8(c.town), QString::fromUtf8(c.code), x, y);
        EXPECT_EQ(found, c.x != nullptr) << c.town << "/" << c.code;
        EXPECT_EQ(x, c.x ? QString::fromLatin1(c.x) : QStringLiteral("old")) << c.town << "/" << c.code;
    }
    // "1234" is no five-character code: it is compared as it stands.
    QString x, y;
    EXPECT_FALSE(TADFrm::FindPositionByPostcode(&list, {}, QStringLiteral("123 4"), x, y));
}

// Runs the real address book with a fake map control and a town list read by the program's own
// loader. A test calls open() first; map() and the window are usable only after that.
class AddressMap : public vx::test::AgendaWindowTest {
protected:
    void SetUp() override
    {
        AgendaWindowTest::SetUp();
        // The sort state is static and survives a window. Without the reset an earlier test could
        // change which record stands in row 0.
        TADFrm::SortState = {};
        form->AgendaFactory = &agendas;
        io->AtlasCode = QStringLiteral("CzRep");
        io->MapVersion = 90;
        registry = TBussinessManager::Of(manager->GetBussinessManager());
        // The lines run from klic 6 (Šumná) down to klic 1 (Horní Ves), yet the tests expect
        // candidates in the order of Towns: an empty town with 12345 must give Dolní Ves, the
        // later of the two. The first arg fills both places of %1, so klic 3 also gets LXkod "L3";
        // the second fills %2 to %5 together.
        QStringList lines;
        for (int i = int(std::size(Towns)) - 1; i >= 0; --i)
            lines << QStringLiteral(
                         "<Obec klic=\"%1\" Nazev=\"%2\" X=\"%3\" Y=\"%4\" Okres=\"Okres\" PSC=\"%5\" "
                         "LXkod=\"L%1\" />")
                         .arg(i + 1)
                         .arg(QString::fromUtf8(Towns[i].name), QString::fromUtf8(Towns[i].x),
                              QString::fromUtf8(Towns[i].y), QString::fromUtf8(Towns[i].psc));
        ASSERT_TRUE(vx::test::writeTownFile(program.filePath("CR_obce.xml"), lines));
        registry->StartLoader(io->TownView, "CR_obce.xml", int(std::size(Towns)), program.path());
    }
    void TearDown() override
    {
        // The loader stops before the base class resets the manager, because the registry was
        // taken from that manager.
        registry->StopLoader();
        AgendaWindowTest::TearDown();
    }
    // Opens the address book through the main menu over two records. Record 1 has no position and
    // only the beginning of a town's name; record 2 has a position and a town that is not in the
    // list. Returns null if the active window is of another type, which the tests check before
    // going on.
    TADFrm* open()
    {
        openFirm({
            "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (1, 'Alfa', 'Hlavní 1', 'dolní', "
            "'12345', '', '')",
            "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (2, 'Beta', 'Dlouhá', 'Kolín', "
            "'1234', "
            "'7', '8')",
        });
        mainItem("Adres1")->trigger();
        settle();
        auto* window = qobject_cast<TADFrm*>(form->ActiveAgendaWindow());
        EXPECT_NE(window, nullptr);
        if (window) {
            // Exactly one control was made and the window holds it, so map() speaks of the control
            // the user would see.
            EXPECT_EQ(maps.Made.size(), 1u);
            EXPECT_EQ(window->KartoviControl1.get(), maps.Made.back());
        }
        return window;
    }
    // Borrowed from the window, and valid only after open(), since back() needs a control to have
    // been made.
    FakeKartovi* map() { return maps.Made.back(); }
    QString stored(int key)
    {
        // Joins x and y with a space: a stored position reads "2 2", and a record without one
        // reads as a single space.
        return value(QStringLiteral("SELECT x FROM adf WHERE klic=%1").arg(key)).toString() + u' ' +
               value(QStringLiteral("SELECT y FROM adf WHERE klic=%1").arg(key)).toString();
    }

    ScopedFakeKartoviFactory maps{QString()};
    TProgramAgendaFactory agendas;
    TBussinessManager* registry = nullptr;
};

TEST_F(AddressMap, SetUpOnFirstUseAndTheSymbol)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    // Opening the window is not enough to set up the map; the atlas arrives when the map page is
    // first shown.
    EXPECT_TRUE(map()->Atlas().isEmpty());
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(1));
    window->PageControl2->setCurrentWidget(window->MapArea);
    EXPECT_EQ(map()->Atlas(), QStringLiteral("CzRep"));
    EXPECT_EQ(map()->DataVersion(), 90);
    EXPECT_EQ(map()->Zoom(), 1000);
    // The symbol's number is 1 although the selected record has klic 2: it numbers the symbol on
    // the map, not the record.
    ASSERT_TRUE(map()->Markers.contains(1));
    EXPECT_EQ(map()->Markers[1].label, QStringLiteral("Beta"));
    EXPECT_EQ(map()->Markers[1].x, QStringLiteral("7"));
    EXPECT_TRUE(map()->Markers[1].iconFile.endsWith(QStringLiteral("/KVS.ICO")));
    vx::test::saveScreenshot(sub(window), QStringLiteral("addressbook-map"));

    // A map that has its atlas is left as it is.
    map()->SetZoom(300);
    // Leaving the page and coming back would bring the zoom to 1000 again if the set-up ran a
    // second time.
    window->PageControl2->setCurrentIndex(0);
    window->PageControl2->setCurrentWidget(window->MapArea);
    EXPECT_EQ(map()->Zoom(), 300);

    // "Zobrazit na mapě": zoom 200 and the centre; an address without position shows no symbol.
    window->Zobrazitnamap1->trigger();
    EXPECT_EQ(map()->Zoom(), 200);
    EXPECT_EQ(map()->XPos(), QStringLiteral("7"));
    // Goes back to the first page, so that the command itself has to bring the map forward.
    window->PageControl2->setCurrentIndex(0);
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(0));
    window->Zobrazitnamap1->trigger();
    // Record 1 has no position: the symbol of Beta is removed, while the centre stays at 7 from
    // the command before.
    EXPECT_FALSE(map()->Markers.contains(1));
    EXPECT_EQ(map()->XPos(), QStringLiteral("7"));
    EXPECT_EQ(window->PageControl2->currentWidget(), window->MapArea);
}

// Compares the two ways of taking a position from the map: pick mode lasts until it is switched
// off, the button serves a single click.
TEST_F(AddressMap, PickModeAndTheOneShotButton)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->ListView1->SelectedRow()->Key(), 1);
    window->Item(QStringLiteral("Uritpozicizmapy1"))->trigger();
    EXPECT_TRUE(window->PickMode);
    EXPECT_TRUE(window->SpeedButton1->isChecked());
    // Three clicks in a row all move the symbol. The last one leaves 300 and -300, the values
    // expected in the file after saving.
    for (int i = 1; i <= 3; ++i) {
        map()->FireMapLButtonDown(QString::number(100 * i), QString::number(-100 * i));
        EXPECT_EQ(map()->Markers.value(1).x, QString::number(100 * i));
    }
    // Clicks change only the fields. The file still holds empty x and y until the record is saved.
    EXPECT_TRUE(window->Changed);
    EXPECT_EQ(stored(1), QStringLiteral(" "));
    window->Uloit1->trigger();
    EXPECT_EQ(stored(1), QStringLiteral("300 -300"));
    window->Item(QStringLiteral("Uritpozicizmapy1"))->trigger();
    EXPECT_FALSE(window->PickMode);

    // "Mapa": one click sets the position and raises the button.
    window->SpeedButton1->setChecked(false);
    window->SpeedButton1->click();
    EXPECT_TRUE(window->SpeedButton1->isChecked());
    map()->FireMapLButtonDown(QStringLiteral("5"), QStringLiteral("6"));
    EXPECT_FALSE(window->SpeedButton1->isChecked());
    // The button is up again, so this click is ignored and the fields keep 5 and 6.
    map()->FireMapLButtonDown(QStringLiteral("9"), QStringLiteral("9"));
    EXPECT_EQ(window->Edit7->text() + u' ' + window->Edit8->text(), QStringLiteral("5 6"));
    // The map popup arms the button as well.
    window->Zadatrouadnice1->trigger();
    EXPECT_TRUE(window->SpeedButton1->isChecked());
}

TEST_F(AddressMap, PositionFromThePostcodeAndTheBubble)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    // Record 1 holds the town "dolní" and the code 12345. The town agrees with Dolní Ves, hence 20
    // and 21.
    window->SpeedButton2->click();
    EXPECT_EQ(window->Edit7->text() + u' ' + window->Edit8->text(), QStringLiteral("20 21"));
    EXPECT_EQ(map()->Markers.value(1).x, QStringLiteral("20"));
    // An unknown code leaves the position as it was and shows no message.
    window->Edit5->setText(QStringLiteral("99999"));
    window->UritpozicizPS2->trigger();
    EXPECT_EQ(window->Edit7->text(), QStringLiteral("20"));
    EXPECT_TRUE(boxes().isEmpty());

    // The text names the town nearest to the point: 3990, 4001 lies beside Šumná at 4000, 4000,
    // and 0, 0 is closer to Ábel at 1, 1 than to Bábel at 2, 2.
    EXPECT_EQ(map()->FireGetBubbleHelpText(QStringLiteral("3990"), QStringLiteral("4001"), QString(), 0),
              QStringLiteral("Obec: Šumná, PSČ: 1234"));
    EXPECT_EQ(map()->FireGetBubbleHelpText(QStringLiteral("0"), QStringLiteral("0"), QString(), 0),
              QStringLiteral("Obec: Ábel, PSČ: 555 55"));
}

// "PSČ" gives the position, and an empty "Obec" the code's municipality; a town typed stays.
TEST_F(AddressMap, ThePostcodeFillsAnEmptyTown)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    // The cases run in order on one window, so the last expects the position left by the third. An
    // empty town agrees with both towns of 12345 and takes the last, Dolní Ves; two blanks agree
    // with none of the towns of 55555 and take the first, Ábel, but still count as empty when the
    // name is filled in.
    const struct {
        const char *town, *code, *shownTown, *position;
    } cases[] = {
        {"", "12345", "Dolní Ves", "20 21"},
        {"  ", "55555", "Ábel", "1 1"},
        {"Horní", "12345", "Horní", "10 11"},
        {"", "99999", "", "10 11"}, // no such code: nothing changes
    };
    for (const auto& c : cases) {
        window->Edit6->setText(QString::fromUtf8(c.town));
        window->Edit5->setText(QString::fromUtf8(c.code));
        window->SpeedButton2->click();
        EXPECT_EQ(window->Edit6->text().trimmed(), QString::fromUtf8(c.shownTown)) << c.code;
        EXPECT_EQ(window->Edit7->text() + u' ' + window->Edit8->text(), QString::fromUtf8(c.position))
            << c.code;
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(AddressMap, MunicipalityPickerOverTheRow)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    // A street edited but not saved goes along, to show what the picker does with pending changes.
    window->Edit4->setText(QStringLiteral("Nová ulice"));
    window->Zmnapolohy1->trigger();
    ASSERT_TRUE(window->ComboBox8->isVisible());
    EXPECT_GE(window->ComboBox8->findText(QStringLiteral("Bábel  (Okres) (555 55)")), 0);
    EXPECT_EQ(window->ComboBox8->currentText(), QStringLiteral("dolní"));
    // The box covers the third column of the row: it starts where the first two columns end and
    // has that column's width.
    EXPECT_EQ(window->ComboBox8->x(), window->ListView1->columnWidth(0) + window->ListView1->columnWidth(1));
    EXPECT_EQ(window->ComboBox8->width(), window->ListView1->columnWidth(2));
    QTest::keyClick(window->ComboBox8->lineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(window->ComboBox8->isVisible());
    // Escape closes the picker without storing anything.
    EXPECT_EQ(stored(1), QStringLiteral(" "));

    window->Zmnapolohy1->trigger();
    window->ComboBox8->hidePopup();
    window->ComboBox8->setEditText(QStringLiteral("Bábel  (Okres) (555 55)"));
    QTest::keyClick(window->ComboBox8->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(window->ComboBox8->isVisible());
    // Return stores the position of the chosen town together with the pending street, and nothing
    // remains changed. The record's own town stays "dolní": the picker supplies a position, not a
    // name.
    EXPECT_EQ(stored(1), QStringLiteral("2 2"));
    EXPECT_EQ(value("SELECT ulice FROM adf WHERE klic=1").toString(), QStringLiteral("Nová ulice"));
    EXPECT_EQ(value("SELECT obec FROM adf WHERE klic=1").toString(), QStringLiteral("dolní"));
    EXPECT_FALSE(window->Changed);
}

// With PrahaAtlas set, the command that otherwise opens the picker shows none; the selection stays
// on record 1 and no message appears.
TEST_F(AddressMap, PragueAtlasOnlyReloads)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    io->PrahaAtlas = true;
    window->Zmnapolohy1->trigger();
    EXPECT_FALSE(window->ComboBox8->isVisible());
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 1);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace
