// The planning settings dialog (its list settings in their shown and stored forms, the refused
// capacity, the road speeds and the city slow-down in the settings store, nothing written on
// "Storno") and the display settings dialog of the distribution window's hints.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TNastZobRozvoz.h"
#include "vexmain/engine/ui/TNastaveniRozvozuDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/routingdefaults.h"

#include "platform/registry/Registry.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

using namespace vx::win;
using vx::registry::Root;
using vx::test::SettingsList;
using vx::test::WhenShown;

namespace {

// Road speeds and the hint ticks are both read from this section under the current user, while the
// city slow-down is read from RoutingSettings. A test that looks for a value in the wrong one of
// the two gets nullopt.
const QString ProgramSection = QStringLiteral("\\software\\Korvana Software\\Vexlor\\ProgramSeting");
const QString RoutingSettings = QString::fromLatin1(vx::shell::RoutingSettingsKey);

// What `regtool dump` shows of both roots.
QString RegtoolDump()
{
    // regtool runs as a process of its own, so its dump shows what has reached the store rather
    // than what this process holds in memory. The checks do not stop the helper: after a failed
    // start or timeout it still returns the text it got, possibly none, with the test already
    // marked as failed.
    QProcess tool;
    tool.start(QDir(qEnvironmentVariable("VEXLOR_BIN_DIR")).filePath("regtool"), {"dump"});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// A missing value and one of another type both give nullopt, so comparing the result with a number
// also checks that the value was stored as a DWord.
std::optional<int> StoredInteger(const QString& key, const QString& name)
{
    const auto value = vx::registry::readValue(Root::CurrentUser, key, name);
    if (!value || value->type != vx::registry::ValueType::DWord)
        return std::nullopt;
    // The cast through a signed 32-bit type turns a stored 0xFFFFFFFF into -1.
    return int(std::int32_t(value->number));
}

// Looks the field up by object name and gives null when no line edit has it. Callers use the
// result at once, so the names they pass must match those in the dialog.
QLineEdit* Speed(TNastaveniRozvozuDlg& d, const char* name)
{
    return d.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Base of the planning dialog tests. A test first registers with WhenShown what to do in the
// dialog and then calls run(), which returns once the dialog has closed: true after "Ok", false
// after the other ways out. Locals captured by reference in the callback are therefore filled in
// by the time run() returns.
class PlanningSettings : public vx::test::EngineDialogsTest {
protected:
    bool run(TNastaveniEngineItemList* list) { return io().ShowDistributionSettingsDialog(list); }
};

// Each row feeds one stored text into the dialog, reads what its control shows, optionally edits
// it and checks the text written back by "Ok". Capacity and volume are shown divided by 1000:
// 3500000 appears as 3500, and a typed 3,5 returns as 3500. Rows without an edit still show
// normalising: a stored "x" ticks the box and comes back as "1", and 0:15:00 comes back as
// 00:15:00.
TEST_F(PlanningSettings, ListSettingsShownAndStoredBack)
{
    const struct {
        const char* name;
        const char* stored;
        std::function<QVariant(TNastaveniRozvozuDlg&)> shown;
        // QVariant lets one comparison serve texts, ticks, list positions and times.
        QVariant expectShown;
        std::function<void(TNastaveniRozvozuDlg&)> edit; // null: left as shown
        const char* storedBack;
    } rows[] = {
        {"VychoziNosnost", "3500000", [](auto& d) { return d.Edit1->text(); }, "3500", nullptr, "3500000"},
        {"VychoziObjem", "8000000", [](auto& d) { return d.Edit6->text(); }, "8000",
         [](auto& d) { d.Edit6->setText("3,5"); }, "3500"},
        {"VychoziNazev", "Trasa %%", [](auto& d) { return d.Edit3->text(); }, "Trasa %%",
         [](auto& d) { d.Edit3->setText("Okruh %"); }, "Okruh %"},
        {"MistoOdjezdu", "Brno  (Brno-město) (602 00)", [](auto& d) { return d.ComboBox1->currentText(); },
         "Brno  (Brno-město) (602 00)", nullptr, "Brno  (Brno-město) (602 00)"},
        {"VychoziVozidlo", "1B2 3456 Avia", [](auto& d) { return d.ComboBox3->currentText(); },
         "1B2 3456 Avia", nullptr, "1B2 3456 Avia"},
        {"UmoznitPrepisKm", "x", [](auto& d) { return d.CheckBox2->isChecked(); }, true, nullptr, "1"},
        {"SmazatNeexistujiciPozdavky", "0", [](auto& d) { return d.CheckBox1->isChecked(); }, false,
         [](auto& d) { d.CheckBox1->setChecked(true); }, "1"},
        {"VychoziGPozadavku", "12,5", [](auto& d) { return d.Edit2->text(); }, "12,5", nullptr, "12,5"},
        {"VychoziZdrzeni", "0:15:00", [](auto& d) { return d.DateTimePicker1->time(); }, QTime(0, 15),
         nullptr, "00:15:00"},
        {"VychoziZaokrouhleniCasu", "30.12.1899 0:05:00", [](auto& d) { return d.DateTimePicker2->time(); },
         QTime(0, 5), nullptr, "00:05:00"},
        {"VychoziZpusobOptimalizace", "1", [](auto& d) { return d.ComboBox4->currentIndex(); }, 1,
         [](auto& d) { d.ComboBox4->setCurrentIndex(0); }, "0"},
    };
    std::map<QString, QString> stored;
    for (const auto& r : rows)
        stored[QString::fromUtf8(r.name)] = QString::fromUtf8(r.stored);
    SettingsList list(stored);
    // The expectation starts from the complete list, and only the settings named in the rows are
    // replaced later. Any other setting must come back exactly as it went in.
    std::map<QString, QString> expected = list.values();

    std::vector<QVariant> shown;
    WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
        for (const auto& r : rows) {
            // The shown value has to be read before the row's own edit, or the test would see its
            // own input.
            shown.push_back(r.shown(d));
            if (r.edit)
                r.edit(d);
        }
        d.Button2->click();
    });
    ASSERT_TRUE(run(list.get()));
    // Stops here if the callback did not run for each row, because the loop below indexes shown by
    // row number.
    ASSERT_EQ(shown.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(shown[i], rows[i].expectShown) << rows[i].name;
        expected[QString::fromUtf8(rows[i].name)] = QString::fromUtf8(rows[i].storedBack);
    }
    EXPECT_EQ(list.values(), expected); // the wizard's settings pass through
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text,
              "Některé změny nastavení se projeví až při opětovném spuštění programu.");
    EXPECT_EQ(answers.calls()[0].caption, "Informace");
    // The mask leaves just the icon part of the flags, so the choice of buttons does not affect
    // the check.
    EXPECT_EQ(answers.calls()[0].flags & MB_ICONMASK, MB_ICONINFORMATION);
}

// The typed number is multiplied by 1000 for storing: 2.25 becomes 2250 and 3500 becomes 3500000.
// Comma and point both work as the decimal separator, and surrounding spaces are ignored.
TEST_F(PlanningSettings, CapacityTypedInKilograms)
{
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"3,5", "3500"}, {"3500", "3500000"}, {"2.25", "2250"}, {" 7 ", "7000"}};
    for (const auto& c : cases) {
        // A new list for each case keeps the result of the previous one from satisfying the check.
        SettingsList list;
        WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
            d.Edit1->setText(QString::fromUtf8(c.typed));
            d.Button2->click();
        });
        ASSERT_TRUE(run(list.get())) << c.typed;
        EXPECT_EQ(list.value("VychoziNosnost"), c.stored) << c.typed;
    }
}

TEST_F(PlanningSettings, ACapacityOrVolumeThatIsNoNumberIsRefusedAndTheDialogStays)
{
    for (const char* control : {"Edit1", "Edit6"}) {
        for (const char* typed : {"", "tři", "3,5,0"}) {
            SCOPED_TRACE(std::string(control) + " '" + typed + "'");
            // The recorded messages must be emptied for each combination, since exactly one is
            // expected below.
            answers.clear();
            SettingsList list;
            const auto before = list.values();
            bool stayed = false;
            int page = -1;
            WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
                // Starting from the last page makes the later check for page 0 meaningful: the
                // refusal itself has to bring the first page to the front.
                d.PageControl1->setCurrentIndex(3);
                d.findChild<QLineEdit*>(control)->setText(QString::fromUtf8(typed));
                d.Button2->click();
                // Visibility and page are read before Esc, which closes the dialog. Without that
                // key press the refused dialog would stay open and run() would not return.
                stayed = d.isVisible();
                page = d.PageControl1->currentIndex();
                QTest::keyClick(&d, Qt::Key_Escape);
            });
            EXPECT_FALSE(run(list.get()));
            EXPECT_TRUE(stayed);
            EXPECT_EQ(page, 0);
            ASSERT_EQ(answers.calls().size(), 1u);
            EXPECT_EQ(answers.calls()[0].caption, "Chyba");
            EXPECT_EQ(answers.calls()[0].text, QString(control) == "Edit1" ? "Výchozí nosnost musí být číslo!"
                                                                           : "Výchozí objem musí být číslo!");
            // A refused value must leave the whole list as it was, including the settings whose
            // fields were valid.
            EXPECT_EQ(list.values(), before);
        }
    }
    // Without the setting in the list its field is not checked.
    SettingsList none({{"VychoziNazev", "Okruh"}}, false);
    WhenShown<TNastaveniRozvozuDlg>([](TNastaveniRozvozuDlg& d) { d.Button2->click(); });
    EXPECT_TRUE(run(none.get()));
}

// A stored value matching no item leaves the box without a selection, index -1. "Ok" then has no
// choice to write, so even "abc" survives unchanged.
TEST_F(PlanningSettings, AnOptimisationValueOfNoItemIsKeptUnlessOneIsChosen)
{
    for (const char* value : {"5", "-1", "abc"}) {
        SettingsList list({{"VychoziZpusobOptimalizace", QString::fromUtf8(value)}});
        // Starts at 0 so that the expected -1 can only come from the dialog.
        int shown = 0;
        WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
            shown = d.ComboBox4->currentIndex();
            d.Button2->click();
        });
        ASSERT_TRUE(run(list.get()));
        EXPECT_EQ(shown, -1) << value;
        EXPECT_EQ(list.value("VychoziZpusobOptimalizace"), value);
    }
}

TEST_F(PlanningSettings, RoadSpeedsAndTheCitySlowDown)
{
    // Nothing stored: the defaults are shown, the slider stands at 50 and "Ok" does not create the
    // slow-down; the six speeds are written (they are whole numbers).
    SettingsList list;
    QStringList speeds;
    int slider = 0;
    WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
        // The fields are read in the order of the expected speeds, which is not the order of their
        // numbers: Edit11 comes third.
        for (const char* name : {"Edit5", "Edit7", "Edit11", "Edit8", "Edit9", "Edit10"})
            speeds << Speed(d, name)->text();
        slider = d.TrackBar1->value();
        // Moving the slider makes the check stricter: even a changed position must not create a
        // slow-down that was not stored before.
        d.TrackBar1->setValue(80);
        d.Button2->click();
    });
    ASSERT_TRUE(run(list.get()));
    EXPECT_EQ(speeds, QStringList({"90", "90", "90", "70", "50", "50"}));
    EXPECT_EQ(slider, 50);
    EXPECT_FALSE(vx::registry::valueExists(Root::CurrentUser, RoutingSettings, "SlowDownInCityTo"));
    EXPECT_EQ(StoredInteger(ProgramSection, "Silnice 1.třídy"), 70);

    // A stored slow-down outside 10 to 100 shows 50 and is written as shown; an emptied or
    // unreadable speed keeps its value, a whole number replaces it.
    vx::registry::writeDWord(Root::CurrentUser, RoutingSettings, "SlowDownInCityTo", 5);
    // 110 differs from the default of 90, so the field must show the stored value.
    vx::registry::writeDWord(Root::CurrentUser, ProgramSection, "Dálnice", 110);
    WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
        slider = d.TrackBar1->value();
        speeds = {Speed(d, "Edit5")->text()};
        // Three cases in one round: the emptied Edit5 leaves 110, the unreadable text in Edit7
        // leaves the 90 written by the first "Ok", and 45 in Edit10 replaces its value.
        Speed(d, "Edit5")->clear();
        Speed(d, "Edit7")->setText("rychle");
        Speed(d, "Edit10")->setText("45");
        d.Button2->click();
    });
    ASSERT_TRUE(run(list.get()));
    EXPECT_EQ(slider, 50);
    EXPECT_EQ(speeds, QStringList({"110"}));
    // The slider was not touched in this round, so the stored 5 is replaced by the 50 that was
    // shown in its place.
    EXPECT_EQ(StoredInteger(RoutingSettings, "SlowDownInCityTo"), 50);
    EXPECT_EQ(StoredInteger(ProgramSection, "Dálnice"), 110);
    EXPECT_EQ(StoredInteger(ProgramSection, "Rychlostní silnice"), 90);
    EXPECT_EQ(StoredInteger(ProgramSection, "Ostatní"), 45);

    // 70 lies within the range and is shown as it is, and the 30 set afterwards is stored because
    // the value already exists.
    vx::registry::writeDWord(Root::CurrentUser, RoutingSettings, "SlowDownInCityTo", 70);
    WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
        slider = d.TrackBar1->value();
        d.TrackBar1->setValue(30);
        d.Button2->click();
    });
    ASSERT_TRUE(run(list.get()));
    EXPECT_EQ(slider, 70);
    EXPECT_EQ(StoredInteger(RoutingSettings, "SlowDownInCityTo"), 30);

    // The next start copies the speeds into the routing module's first car type.
    ApplyRoutingDefaults();
    const QString car = QString::fromLatin1(vx::shell::CarType1Key);
    // 45 and 110 are the speeds left by the second round, found here under the same value names.
    EXPECT_EQ(StoredInteger(car, "Ostatní"), 45);
    EXPECT_EQ(StoredInteger(car, "Dálnice"), 110);
}

// Runs the three ways of leaving without "Ok" against a dialog in which nearly everything was
// changed, then compares the list, the bytes of both store files and the regtool dump with their
// state beforehand.
TEST_F(PlanningSettings, StornoAfterEditingEverythingChangesNothing)
{
    // The slow-down must exist beforehand, because "Ok" does not write a missing one. With 60
    // stored, a wrongly saved slider position of 90 would be noticed.
    vx::registry::writeDWord(Root::CurrentUser, RoutingSettings, "SlowDownInCityTo", 60);
    vx::registry::writeDWord(Root::CurrentUser, ProgramSection, "Dálnice", 100);
    SettingsList list;
    const auto before = list.values();
    const QString dump = RegtoolDump();
    const QByteArray user = vx::test::readFileBytes(vx::registry::storeFile(Root::CurrentUser));
    const QByteArray machine = vx::test::readFileBytes(vx::registry::storeFile(Root::LocalMachine));
    // If the store file were empty or unreadable, the comparison of bytes at the end would prove
    // nothing.
    ASSERT_FALSE(user.isEmpty());

    const std::function<void(TNastaveniRozvozuDlg&)> close[] = {
        [](TNastaveniRozvozuDlg& d) { d.Button1->click(); },
        [](TNastaveniRozvozuDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TNastaveniRozvozuDlg& d) { d.close(); },
    };
    for (const auto& how : close) {
        WhenShown<TNastaveniRozvozuDlg>([&](TNastaveniRozvozuDlg& d) {
            // findChildren also returns the line edits that Qt puts inside time fields and
            // editable combo boxes. The name prefix leaves those out; they are changed through
            // their own controls below.
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                if (e->objectName().startsWith("Edit"))
                    e->setText("77");
            for (QCheckBox* c : d.findChildren<QCheckBox*>())
                c->toggle();
            d.ComboBox1->setEditText("Jinde");
            d.ComboBox4->setCurrentIndex(0);
            d.DateTimePicker1->setTime(QTime(1, 2, 3));
            d.DateTimePicker2->setTime(QTime(0, 10));
            d.TrackBar1->setValue(90);
            for (int page = 0; page < 4; ++page) {
                d.PageControl1->setCurrentIndex(page);
                vx::test::saveScreenshot(&d, QStringLiteral("settings-page%1").arg(page + 1));
            }
            how(d);
        });
        EXPECT_FALSE(run(list.get()));
    }
    EXPECT_EQ(list.values(), before);
    EXPECT_EQ(vx::test::readFileBytes(vx::registry::storeFile(Root::CurrentUser)), user);
    EXPECT_EQ(vx::test::readFileBytes(vx::registry::storeFile(Root::LocalMachine)), machine);
    EXPECT_EQ(RegtoolDump(), dump);
    // Leaving without saving must not bring up a question or the notice about restarting.
    EXPECT_TRUE(answers.calls().empty());
}

// Works on the dialog directly instead of through run(), as the lists are examined while it is
// still open. Opening a list fills it, and the filling must not disturb the current text.
TEST_F(PlanningSettings, PlaceAndVehicleListsFillOnTheirFirstDropDown)
{
    SettingsList list({{"VychoziVozidlo", QStringLiteral("Jiné auto")}});
    TNastaveniRozvozuDlg d;
    d.LoadSettings(list.get());
    d.show();
    d.PageControl1->setCurrentIndex(0);
    d.ComboBox3->showPopup();
    d.ComboBox3->hidePopup();
    QStringList vehicles;
    for (int i = 0; i < d.ComboBox3->count(); ++i)
        vehicles << d.ComboBox3->itemText(i);
    EXPECT_EQ(vehicles, QStringList({"1B2 3456 Avia", "2C3 4567 Iveco"}));
    // The stored vehicle is not among the two offered, yet it stays as the text of the box.
    EXPECT_EQ(d.ComboBox3->currentText(), "Jiné auto");
    d.ComboBox2->showPopup();
    d.ComboBox2->hidePopup();
    EXPECT_EQ(d.ComboBox2->count(), 3);
    // Three items were added, but none of them may become selected by the filling.
    EXPECT_EQ(d.ComboBox2->currentText(), "");
}

// ---- Display settings ----

class DisplaySettings : public vx::test::EngineDialogsTest {};

// The first part relies on nothing being stored: ten boxes start ticked, the eleventh does not,
// and "Ok" writes each as 1 or 0. The second part changes two stored values and leaves the dialog
// in three ways without saving.
TEST_F(DisplaySettings, FirstRunOkWritesAllElevenStornoWritesNothing)
{
    std::vector<bool> ticks;
    WhenShown<TNastZobRozvoz>([&](TNastZobRozvoz& d) {
        for (QCheckBox* box : d.CheckBoxes)
            ticks.push_back(box->isChecked());
        vx::test::saveScreenshot(&d, "display-settings-routes");
        d.PageControl1->setCurrentIndex(1);
        vx::test::saveScreenshot(&d, "display-settings-requests");
        d.Button2->click();
    });
    EXPECT_TRUE(io().ShowDistributionColumnsDialog());
    std::vector<bool> expected(11, true);
    expected[10] = false;
    EXPECT_EQ(ticks, expected);
    // The names stand in the order of CheckBoxes, so one index serves the ticks, the expectation
    // and the stored values.
    const char* const names[] = {"NazTr", "NazRi", "NazVo", "PocZas", "KmTr", "NosTr",
                                 "OmeTr", "CisRS", "KcRS",  "XYRS",   "PolRS"};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(StoredInteger(ProgramSection, names[i]), i == 10 ? 0 : 1) << names[i];

    // Stored values decide; "Storno", Esc and the close box write nothing.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteBool("KmTr", 0);
    // KmTr (index 4) and PolRS (index 10) are set to the opposite of what the first "Ok" wrote, so
    // a dialog showing its defaults would fail the checks below.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteBool("PolRS", 1);
    const QByteArray user = vx::test::readFileBytes(vx::registry::storeFile(Root::CurrentUser));
    const std::function<void(TNastZobRozvoz&)> close[] = {
        [](TNastZobRozvoz& d) { d.Button1->click(); },
        [](TNastZobRozvoz& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TNastZobRozvoz& d) { d.close(); },
    };
    for (const auto& how : close) {
        // Without clearing, indexes 4, 10 and 0 would still refer to the ticks of an earlier
        // round.
        ticks.clear();
        WhenShown<TNastZobRozvoz>([&](TNastZobRozvoz& d) {
            for (QCheckBox* box : d.CheckBoxes) {
                ticks.push_back(box->isChecked());
                // Each box is flipped after it is read, so saving by mistake would change the
                // store file and fail the last comparison.
                box->toggle();
            }
            how(d);
        });
        EXPECT_FALSE(io().ShowDistributionColumnsDialog());
        EXPECT_FALSE(ticks[4]);
        EXPECT_TRUE(ticks[10]);
        EXPECT_TRUE(ticks[0]);
    }
    EXPECT_EQ(vx::test::readFileBytes(vx::registry::storeFile(Root::CurrentUser)), user);
}

} // namespace
