/*
 * Drives the program settings dialog against a settings store and a program folder, and checks
 * what it shows, what "Ok" writes and what leaving it otherwise keeps untouched. A test first puts
 * values or files in place, builds the dialog on the fixture's TInOutManager, then either goes
 * through run(), which executes the dialog and hands it to a lambda, or calls Load() and the
 * handlers directly without executing it. The outcome is read back past the dialog, through
 * TSetingManager, readers such as ReadVatRates, raw file bytes or the regtool program. Stored
 * values and installed maps have to be set before Load() or run(), because the dialog fills its
 * controls there.
 */
#include "vexmain/shell/TNastvProgramDlg.h"

#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/firmfiles.h"
#include "vexmain/shell/vatrates.h"

#include "common/TestSupport.h"
#include "platform/ado/RecordsetXml.h"
#include "platform/registry/Registry.h"
#include "platform/win/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace vx::registry;

namespace {

// The same path is used under both roots: most values sit under LocalMachine, while the password
// of the update endpoint sits under CurrentUser.
const QString kSection = QStringLiteral("software\\Korvana Software\\Vexlor\\ProgramSeting");
const QString kMainSection = QStringLiteral("software\\Korvana Software\\Vexlor\\MainSeting");

// The key as `regtool dump` shows it.
QString dump(const QString& key)
{
    // The store is read by a separate process, so the text shows what has really reached the store
    // and not what this process still holds in memory. VEXLOR_BIN_DIR has to name the folder with
    // regtool.
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"), {"dump", key});
    // The exit code counts only once the process has finished, hence the order of the two
    // conditions. A timeout after 30 seconds or a failed run gives an empty string, which cannot
    // match a non-empty expected dump.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every file of the settings folder with its bytes.
std::map<QString, QByteArray> storeFiles(const QString& folder)
{
    // Keyed and ordered by path, so comparing two snapshots with == notices an added, a removed
    // and a changed file alike.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = vx::test::readFileBytes(path);
    }
    return files;
}

// Googletest builds a new fixture for each test, so the store, the program folder, the recorded
// boxes and the map lists do not carry over from one test to the next.
class ProgramSettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists are read when the dialog asks, not when the handler is set, so a test may
        // change maps90 or maps80 between two loads. A version other than 90 is answered from
        // maps80.
        io.InstalledMaps = [this](short version) { return version == 90 ? maps90 : maps80; };
    }

    // Runs the dialog; the action works on it once it is shown.
    void run(TNastvProgramDlg& dialog, std::function<void(TNastvProgramDlg&)> action)
    {
        // Guards against an action that never ran: its expectations would then be skipped without
        // a failure.
        bool acted = false;
        // Has to be queued before Execute(), which returns only when the dialog ends; the timer
        // fires inside its event loop. The action must therefore close the dialog itself, by a
        // button, Escape or close(), or run() would not come back. The captured references stay
        // valid because run() is still on the stack.
        QTimer::singleShot(0, [&] {
            acted = true;
            action(dialog);
        });
        dialog.Execute();
        EXPECT_TRUE(acted);
        EXPECT_FALSE(dialog.isVisible());
    }
    // The fixture file copied into the program folder, writable; its bytes.
    QByteArray writableFixture(const char* name)
    {
        const QString path = program.filePath(name);
        EXPECT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("recordsetxml/") + name), path));
        // QFile::copy takes the permissions of the source along, so a read-only fixture would give
        // a copy that the dialog could not write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return vx::test::readFileBytes(path);
    }
    void storeMachine(const char* name, const QString& text)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on with the value
        // missing.
        ASSERT_TRUE(writeString(Root::LocalMachine, kSection, QString::fromLatin1(name), text));
    }

    // Members are built in this order and destroyed in reverse, so both scoped folders are there
    // before the manager is constructed and outlast it.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder program;
    vx::win::ScriptedAnswerer boxes;
    TInOutManager io;
    QStringList maps90, maps80;
};

} // namespace

TEST_F(ProgramSettingsDialog, EmptyStoreGivesTheDefaultsAndOkWritesAllValues)
{
    TNastvProgramDlg dialog(&io);
    run(dialog, [](TNastvProgramDlg& d) {
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_FALSE(d.Edit3->isEnabled());
        EXPECT_FALSE(d.Edit4->isEnabled());
        EXPECT_EQ(d.Edit3->text(), "");
        EXPECT_TRUE(d.RadioButton1->isChecked());
        EXPECT_FALSE(d.Edit5->isEnabled());
        EXPECT_EQ(d.ComboBox2->currentText(), "COM1");
        EXPECT_EQ(d.Edit6->text(), "+42");
        EXPECT_EQ(d.ComboBox3->currentText(), "Česká Republika 8");
        EXPECT_FALSE(d.Image2->pixmap().isNull());
        EXPECT_EQ(d.DateTimePicker1->time(), QTime(0, 1, 0));
        EXPECT_TRUE(d.CheckBox2->isChecked());
        // The colours are held as signed decimal text, which is why the labels can show negative
        // numbers.
        EXPECT_EQ(d.Label15->text(), "-2147483643");
        EXPECT_EQ(d.Label16->text(), "-2147483633");
        EXPECT_FALSE(d.Label15->isVisibleTo(&d));
        EXPECT_FALSE(d.CheckBox3->isChecked());
        EXPECT_FALSE(d.CheckBox4->isChecked());
        EXPECT_FALSE(d.CheckBox5->isChecked());
        EXPECT_TRUE(d.Button2->isDefault());
        EXPECT_EQ(d.SpinEdit3->value(), 14); // the invoices' days to the due date
        d.Button2->click();
    });
    // Compares the complete keys, so a value that the dialog starts or stops writing fails here
    // too and the text has to be extended with it. The port is stored as a list index, COM1 giving
    // "0", and tick boxes as integers. The user key comes back spelled "Software" although it is
    // asked for as "software", so both spellings belong in the expected text.
    EXPECT_EQ(
        (dump("HKEY_LOCAL_MACHINE\\" + kSection) + dump("HKEY_CURRENT_USER\\" + kMainSection)).toStdString(),
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_LOCAL_MACHINE\\software\\Korvana Software\\Vexlor\\ProgramSeting]\n"
        "\"Atlas\"=\"Česká Republika 8\"\n"
        "\"DataDir\"=\"\"\n"
        "\"IntImp\"=\"00:01:00\"\n"
        "\"MobilKodZeme\"=\"+42\"\n"
        "\"MobilPortCom\"=\"0\"\n"
        "\"Proxy\"=dword:00000000\n"
        "\"ProxyAdresa\"=\"\"\n"
        "\"ProxyPort\"=\"\"\n"
        "\"SazbaDPH1\"=\"12\"\n"
        "\"SazbaDPH2\"=\"21\"\n"
        "\"SplatnostDni\"=\"14\"\n"
        "\"WebAktualizace\"=\"\"\n"
        "\"WebPodpora\"=\"\"\n"
        "\"WebProgram\"=\"\"\n"
        "\"WebUzavirky\"=\"\"\n"
        "\"WebVyrobce\"=\"\"\n\n"
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\Korvana Software\\Vexlor\\MainSeting]\n"
        "\"ColorList\"=dword:00000001\n"
        "\"ColorList1\"=\"-2147483643\"\n"
        "\"ColorList2\"=\"-2147483633\"\n"
        "\"HotTra\"=dword:00000000\n"
        "\"NeUmoznitPrepsatRozvoz\"=dword:00000000\n"
        "\"OpakovanyTisk\"=dword:00000000\n\n");
}

TEST_F(ProgramSettingsDialog, StoredValuesComeBackAndAreWrittenAsEdited)
{
    storeMachine("Proxy", "x"); // replaced below by an integer
    ASSERT_TRUE(writeDWord(Root::LocalMachine, kSection, "Proxy", 1));
    storeMachine("ProxyAdresa", "proxy.firma.cz");
    storeMachine("ProxyPort", "8080");
    storeMachine("DataDir", "/srv/vexlor/data");
    // A zero-based index into the port list, so "3" has to come back as COM4.
    storeMachine("MobilPortCom", "3");
    storeMachine("MobilKodZeme", "+421");
    storeMachine("IntImp", "00:05:00");
    storeMachine("AktualizaceServer", "ftp.example.cz");
    storeMachine("AktualizaceJmeno", "novak");
    // Stored under the user root, unlike the server and the name, so the check after "Ok" reads it
    // with a manager opened with 0.
    ASSERT_TRUE(writeString(Root::CurrentUser, kSection, "AktualizaceHeslo", "tajne"));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kMainSection, "ColorList", 0));
    ASSERT_TRUE(writeString(Root::CurrentUser, kMainSection, "ColorList1", "255"));
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kMainSection, "HotTra", 1));
    // Any value but 0 and 1 would do: 7 ticks the box, and "Ok" writes it back as 1.
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kMainSection, "OpakovanyTisk", 7));

    TNastvProgramDlg dialog(&io);
    run(dialog, [](TNastvProgramDlg& d) {
        EXPECT_EQ(d.ComboBox1->count(), 1);
        EXPECT_EQ(d.ComboBox1->currentText(), "ftp.example.cz");
        EXPECT_EQ(d.Edit1->text(), "novak");
        EXPECT_FALSE(d.Edit1->isEnabled());
        // The password is never shown.
        EXPECT_EQ(d.Edit2->text(), "");
        EXPECT_FALSE(d.Edit2->isEnabled());
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_TRUE(d.Edit3->isEnabled());
        EXPECT_EQ(d.Edit3->text(), "proxy.firma.cz");
        EXPECT_EQ(d.Edit4->text(), "8080");
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_TRUE(d.Edit5->isEnabled());
        EXPECT_EQ(d.Edit5->text(), "/srv/vexlor/data");
        EXPECT_EQ(d.ComboBox2->currentText(), "COM4");
        EXPECT_EQ(d.Edit6->text(), "+421");
        EXPECT_EQ(d.DateTimePicker1->time(), QTime(0, 5, 0));
        EXPECT_FALSE(d.CheckBox2->isChecked());
        EXPECT_EQ(d.Label15->text(), "255");
        EXPECT_TRUE(d.CheckBox3->isChecked());
        EXPECT_TRUE(d.CheckBox5->isChecked());

        // The proxy off keeps its texts; the default folder empties the stored folder.
        d.CheckBox1->click();
        EXPECT_FALSE(d.Edit3->isEnabled());
        d.RadioButton1->click();
        EXPECT_FALSE(d.Edit5->isEnabled());
        // Switching to the own folder and back shows that the radio button decides: the text typed
        // in between is dropped and DataDir ends up empty.
        d.RadioButton2->click();
        EXPECT_TRUE(d.Edit5->isEnabled());
        d.Edit5->setText("relative/dir"); // stored as typed
        d.RadioButton1->click();
        // Not a country code, yet it is stored unchanged, since the dialog does not check this
        // field.
        d.Edit6->setText("abc");
        d.DateTimePicker1->setTime(QTime(0, 2, 30));
        d.CheckBox4->click();
        d.Button2->click();
    });
    // The second argument picks the root: 1 reads the values stored under LocalMachine, 0 those
    // under CurrentUser.
    TSetingManager machine(QStringLiteral("\\ProgramSeting"), 1);
    EXPECT_EQ(machine.ReadInteger("Proxy"), 0);
    EXPECT_EQ(machine.ReadString("ProxyAdresa"), "proxy.firma.cz");
    EXPECT_EQ(machine.ReadString("ProxyPort"), "8080");
    EXPECT_EQ(machine.ReadString("DataDir"), "");
    EXPECT_EQ(machine.ReadString("MobilPortCom"), "3");
    EXPECT_EQ(machine.ReadString("MobilKodZeme"), "abc");
    EXPECT_EQ(machine.ReadString("IntImp"), "00:02:30");
    // 00:02:30 is 150 seconds, so 150000 milliseconds. The result differs from the 60000 passed
    // in, which shows that it comes from the stored text.
    EXPECT_EQ(TInOutManager::StoredTransferInterval(60000), 150000);
    // The update endpoint is shown only, never written.
    EXPECT_EQ(machine.ReadString("AktualizaceServer"), "ftp.example.cz");
    EXPECT_EQ(TSetingManager(QStringLiteral("\\ProgramSeting"), 0).ReadString("AktualizaceHeslo"), "tajne");
    TSetingManager user(QStringLiteral("\\MainSeting"), 0);
    EXPECT_EQ(user.ReadInteger("ColorList"), 0);
    EXPECT_EQ(user.ReadString("ColorList1"), "255");
    // Nothing was stored under this name before; "Ok" writes the default shown in the label as
    // well, not just values that were there or were edited.
    EXPECT_EQ(user.ReadString("ColorList2"), "-2147483633");
    EXPECT_EQ(user.ReadInteger("HotTra"), 1);
    EXPECT_EQ(user.ReadInteger("NeUmoznitPrepsatRozvoz"), 1);
    EXPECT_EQ(user.ReadInteger("OpakovanyTisk"), 1);

    // An own folder is stored as typed; the readers add the separator.
    TNastvProgramDlg again(&io);
    run(again, [](TNastvProgramDlg& d) {
        d.RadioButton2->click();
        d.Edit5->setText("/srv/jinde");
        d.Button2->click();
    });
    // The manager was made before the second dialog ran and still returns the new folder, so it
    // reads the store at each call and keeps no copy from its construction.
    EXPECT_EQ(machine.ReadString("DataDir"), "/srv/jinde");
    EXPECT_EQ(GetDataDirectory(), "/srv/jinde/");
}

TEST_F(ProgramSettingsDialog, OddStoredValues)
{
    struct Case {
        const char* port;
        const char* interval;
        int index;         // of the port list
        QString savedPort; // on "Ok"
        QTime time;
    };
    // A number beyond the list, such as 9, selects nothing and is saved as "-1", which again
    // selects nothing when it is loaded. Text that is no number counts as 0, the first port. An
    // interval that is empty or unreadable becomes one minute, independently of the port.
    const Case cases[] = {
        {"9", "bad", -1, "-1", QTime(0, 1, 0)},
        {"abc", "01:00:05", 0, "0", QTime(1, 0, 5)},
        {"7", "", 7, "7", QTime(0, 1, 0)},
        {"-1", "23:59:59", -1, "-1", QTime(23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        // Both values are written anew for each case, because "Ok" in the previous round has
        // overwritten them.
        storeMachine("MobilPortCom", c.port);
        storeMachine("IntImp", c.interval);
        TNastvProgramDlg dialog(&io);
        run(dialog, [&](TNastvProgramDlg& d) {
            EXPECT_EQ(d.ComboBox2->currentIndex(), c.index);
            EXPECT_EQ(d.DateTimePicker1->time(), c.time);
            d.Button2->click();
        });
        EXPECT_EQ(TSetingManager(QStringLiteral("\\ProgramSeting"), 1).ReadString("MobilPortCom"),
                  c.savedPort);
    }
}

TEST_F(ProgramSettingsDialog, EveryOtherWayOutStoresNothing)
{
    storeMachine("Atlas", "Praha");
    ASSERT_TRUE(writeDWord(Root::CurrentUser, kMainSection, "HotTra", 0));
    // Taken after the preparation above, so the only thing that can make a later snapshot differ
    // is the dialog.
    const std::map<QString, QByteArray> before = storeFiles(settings.path());
    // Two empty snapshots would be equal and prove nothing, so the store must have at least one
    // file here.
    ASSERT_FALSE(before.empty());
    const std::function<void(TNastvProgramDlg&)> ways[] = {
        [](TNastvProgramDlg& d) { d.Button1->click(); },
        [](TNastvProgramDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TNastvProgramDlg& d) { d.close(); },
    };
    for (const auto& way : ways) {
        TNastvProgramDlg dialog(&io);
        run(dialog, [&](TNastvProgramDlg& d) {
            // Each of these edits differs from what was loaded, so a save on the way out would
            // change the bytes of the store.
            d.CheckBox1->click();
            d.CheckBox3->click();
            d.Edit6->setText("+1");
            way(d);
        });
        EXPECT_EQ(storeFiles(settings.path()), before);
    }
}

TEST_F(ProgramSettingsDialog, AtlasListOfTheInstalledAtlases)
{
    TNastvProgramDlg dialog(&io);
    // Loads the same dialog again on each call, so the expected lists also show that Load()
    // replaces the entries and does not append to them.
    const auto entries = [&] {
        dialog.Load();
        QStringList out;
        for (int i = 0; i < dialog.ComboBox3->count(); ++i)
            out << dialog.ComboBox3->itemText(i);
        return out;
    };
    EXPECT_EQ(entries(), QStringList{"Česká Republika 8"});
    EXPECT_EQ(dialog.ComboBox3->currentText(), "Česká Republika 8");

    // [C1] gives "Česká Republika 10". [SR] gives "Slovenská Republika 9" from the 90 list and
    // "Slovenská Republika 8" from the 80 list, so there the version counts. Praha is in both
    // lists but appears once, and the unknown [XX] is left out. "Česká Republika 8" is offered
    // even when neither list names it. The order is that of text, which puts "10" before "8".
    maps90 =
        QStringList{"Praha [PH]", "Meridan České republiky [C1]", "Slovenská republika [SR]", "Neznámá [XX]"};
    maps80 = QStringList{"Slovenská republika [SR]", "Praha [PH]"};
    EXPECT_EQ(entries(), (QStringList{"Česká Republika 10", "Česká Republika 8", "Praha",
                                      "Slovenská Republika 8", "Slovenská Republika 9"}));
    // The entries do not keep the letter case of the installed names: "BRNO" becomes "Brno" and
    // "evropa" becomes "Evropa". [CZ] in the 90 list gives "Česká Republika 9", where [C1] gave
    // 10.
    maps90 = QStringList{"evropa [europe]", "BRNO [BM]", "Česká republika [CZ]"};
    maps80.clear();
    EXPECT_EQ(entries(), (QStringList{"Brno", "Česká Republika 8", "Česká Republika 9", "Evropa"}));

    // Each entry has its picture, countries share one.
    EXPECT_EQ(TNastvProgramDlg::AtlasPreviewIndex("Česká Republika 9"),
              TNastvProgramDlg::AtlasPreviewIndex("Česká Republika 10"));
    // The exception to the sharing: version 8 has a picture of its own, while 9 and 10 have one in
    // common. A name outside the known entries gives -1.
    EXPECT_NE(TNastvProgramDlg::AtlasPreviewIndex("Česká Republika 8"),
              TNastvProgramDlg::AtlasPreviewIndex("Česká Republika 9"));
    EXPECT_EQ(TNastvProgramDlg::AtlasPreviewIndex("Slovenská Republika 8"),
              TNastvProgramDlg::AtlasPreviewIndex("Slovenská Republika 9"));
    EXPECT_EQ(TNastvProgramDlg::AtlasPreviewIndex("Jiná"), -1);

    // A stored atlas that is not installed: no selection, no picture, an empty "Atlas" on "Ok".
    storeMachine("Atlas", "Praha");
    // Praha counts as not installed here because maps90 was replaced above by a list without it
    // and maps80 was cleared.
    TNastvProgramDlg other(&io);
    run(other, [](TNastvProgramDlg& d) {
        EXPECT_EQ(d.ComboBox3->currentIndex(), -1);
        EXPECT_TRUE(d.Image2->pixmap().isNull());
        d.Button2->click();
    });
    EXPECT_EQ(TSetingManager(QStringLiteral("\\ProgramSeting"), 1).ReadString("Atlas"), "");

    // An installed one is chosen and stored.
    maps90 = QStringList{"Praha [PH]"};
    // Has to be stored again, since "Ok" in the dialog before has just emptied the value.
    storeMachine("Atlas", "Praha");
    TNastvProgramDlg third(&io);
    run(third, [](TNastvProgramDlg& d) {
        EXPECT_EQ(d.ComboBox3->currentText(), "Praha");
        d.ComboBox3->setCurrentText("Česká Republika 8");
        d.Button2->click();
    });
    EXPECT_EQ(TSetingManager(QStringLiteral("\\ProgramSeting"), 1).ReadString("Atlas"), "Česká Republika 8");
}

TEST_F(ProgramSettingsDialog, RateAndFuelGridsOfTheProgramFolder)
{
    {
        TNastvProgramDlg dialog(&io);
        dialog.Load();
        // Without the files the grids are simply empty. The check for no boxes at the end of the
        // test covers this load too, so a missing file is not reported, unlike one that cannot be
        // read.
        EXPECT_EQ(dialog.DBGrid1->rowCount(), 0);
        EXPECT_EQ(dialog.DBGrid2->rowCount(), 0);
    }
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("recordsetxml/Sazby.xml"), program.filePath("Sazby.xml")));
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("recordsetxml/PHM.xml"), program.filePath("PHM.xml")));
    TNastvProgramDlg dialog(&io);
    dialog.Load();
    // Collects the visible columns only, so hidden ones such as the key can be checked separately
    // by their index.
    const auto titles = [](QTableWidget* grid) {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out << grid->horizontalHeaderItem(c)->text();
        return out;
    };
    EXPECT_EQ(titles(dialog.DBGrid1),
              (QStringList{"Datum", "Motocykl", "Auto", "Nakladní", "Ostatní", "Přívěs"}));
    EXPECT_EQ(titles(dialog.DBGrid2), (QStringList{"Datum", "Na91", "Na95", "Sp91", "Su96", "Na98", "Naf",
                                                   "NafPlus", "NafBio", "jine"}));
    EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
    EXPECT_EQ(dialog.DBGrid1->horizontalHeaderItem(0)->text(), "klic");
    EXPECT_GT(dialog.DBGrid1->rowCount(), 2);
    EXPECT_GT(dialog.DBGrid2->rowCount(), 2);
    // Lower-case field names fill the columns.
    bool filled = false;
    // Column indexes count the hidden key at 0, so 3 is "Auto", the third visible column. One
    // filled cell is enough, as a row may leave a rate blank.
    for (int r = 0; r < dialog.DBGrid1->rowCount(); ++r)
        filled = filled || !dialog.DBGrid1->item(r, 3)->text().isEmpty();
    EXPECT_TRUE(filled);
    EXPECT_TRUE(dialog.DBGrid1->editTriggers() & QAbstractItemView::DoubleClicked);
    for (const char* name : {"Button8", "Button9", "Button10", "Button11", "Button12", "Button13"}) {
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
    // Both pages say that new rates are typed here, not downloaded.
    for (const char* name : {"TabSheet2Note", "TabSheet3Note"}) {
        auto* note = dialog.findChild<QLabel*>(name);
        ASSERT_NE(note, nullptr) << name;
        EXPECT_TRUE(note->text().contains("nové sazby náhrad a ceny PHM zadejte zde")) << name;
        EXPECT_FALSE(note->text().contains("Internet")) << name;
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(ProgramSettingsDialog, RateGridsAreWrittenOnlyByOk)
{
    const QString fuel = program.filePath("PHM.xml");
    const QByteArray original = writableFixture("PHM.xml");
    {
        // "Storno" keeps the file.
        TNastvProgramDlg dialog(&io);
        run(dialog, [](TNastvProgramDlg& d) {
            // Index 0 is the key column, which puts "Na95" at 3, the same position the field has
            // in the file.
            d.DBGrid2->item(0, 3)->setText("40");
            d.Button1->click();
        });
        EXPECT_EQ(vx::test::readFileBytes(fuel), original);
    }
    {
        TNastvProgramDlg dialog(&io);
        run(dialog, [](TNastvProgramDlg& d) {
            // Typed with a decimal comma; the file has to give back the number 40.5.
            d.DBGrid2->item(0, 3)->setText("40,5");
            d.Button2->click();
        });
    }
    // Read from the disk and compared with the bytes from before the edit: same fields, same
    // number of rows, same key and an untouched second row show that only the edited cell has
    // changed.
    const vx::ado::RecordsetData saved = vx::ado::readRecordsetXml(fuel);
    const vx::ado::RecordsetData before = vx::ado::parseRecordsetXml(original);
    ASSERT_EQ(saved.fields.size(), before.fields.size());
    ASSERT_EQ(saved.rows.size(), before.rows.size());
    EXPECT_EQ(saved.rows[0][0].toInt(), before.rows[0][0].toInt()); // the key kept
    EXPECT_DOUBLE_EQ(saved.rows[0][3].toDouble(), 40.5);            // na95
    EXPECT_EQ(saved.rows[1], before.rows[1]);

    // A file that cannot be read is told, cannot be edited and is never written over.
    const QString rates = program.filePath("Sazby.xml");
    {
        // The elements are never closed, so the parser has to reject the file although it exists
        // and is not empty.
        QFile f(rates);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xml><rs:data>");
    }
    TNastvProgramDlg dialog(&io);
    dialog.Load();
    ASSERT_EQ(boxes.calls().size(), 1u);
    // The lock applies per file: the button for the unreadable Sazby.xml is off while the one for
    // the intact PHM.xml stays on.
    EXPECT_FALSE(dialog.findChild<QPushButton*>("Button8")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("Button11")->isEnabled());
    // The unreadable file is skipped and does not count as a failed save, so the result is still
    // true.
    EXPECT_TRUE(dialog.SaveRateFiles());
    EXPECT_EQ(vx::test::readFileBytes(rates), QByteArray("<xml><rs:data>"));
}

TEST_F(ProgramSettingsDialog, ARefusedAccountingLinkWritesNoRateFile)
{
    const QString fuel = program.filePath("PHM.xml");
    const QByteArray original = writableFixture("PHM.xml");
    TNastvProgramDlg dialog(&io);
    dialog.Load();
    // Gives "Ok" something to write; without a pending edit the unchanged file at the end would
    // prove nothing.
    dialog.DBGrid2->item(0, 3)->setText("40,5");
    // This folder does not exist. It has to be checked before the rate files are written,
    // otherwise a refused "Ok" would leave part of the settings saved.
    dialog.Edit7->setText(program.filePath("chybí"));
    dialog.Button2Click();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "Adresář " + program.filePath("chybí") + " neexistuje.");
    // Besides the box, the refusal brings up the page that holds the wrong entry.
    EXPECT_EQ(dialog.PageControl1->currentWidget()->objectName(), "TabSheet9");
    EXPECT_EQ(vx::test::readFileBytes(fuel), original);
}

TEST_F(ProgramSettingsDialog, VatRatesAndDueDaysByDefaultAndStoredByOk)
{
    {
        TNastvProgramDlg dialog(&io);
        run(dialog, [](TNastvProgramDlg& d) {
            EXPECT_EQ(d.SpinEdit1->value(), 12);
            EXPECT_EQ(d.SpinEdit2->value(), 21);
            d.SpinEdit1->setValue(10);
            d.SpinEdit2->setValue(23);
            d.Button1->click();
        });
    }
    EXPECT_EQ(ReadVatRates().Reduced, 12); // "Storno" stores nothing
    {
        TNastvProgramDlg dialog(&io);
        run(dialog, [](TNastvProgramDlg& d) {
            d.SpinEdit1->setValue(10);
            d.SpinEdit2->setValue(23);
            d.SpinEdit3->setValue(30);
            d.Button2->click();
        });
    }
    EXPECT_EQ(ReadVatRates().Reduced, 10);
    EXPECT_EQ(ReadVatRates().Standard, 23);
    EXPECT_EQ(ReadDueDays(), 30);
    {
        TNastvProgramDlg dialog(&io);
        dialog.Load();
        EXPECT_EQ(dialog.SpinEdit3->value(), 30);
    }
    // Out of range, and the reader falls back to the default of 14 instead of cutting the number
    // down to a limit.
    storeMachine("SplatnostDni", "366");
    EXPECT_EQ(ReadDueDays(), 14);
    // A stored value that is no rate gives the default.
    storeMachine("SazbaDPH2", "dvacet");
    EXPECT_EQ(ReadVatRates().Standard, 21);
    // A proper number this time, but still refused as a rate, so the reader gives 21 just as it
    // does for text.
    storeMachine("SazbaDPH2", "100");
    EXPECT_EQ(ReadVatRates().Standard, 21);
}

TEST_F(ProgramSettingsDialog, DisplayPageColoursAndSqlLink)
{
    // Red is in the lowest byte, then green, then blue: 255 is pure red and 65280, which is 255 *
    // 256, pure green.
    ASSERT_TRUE(writeString(Root::CurrentUser, kMainSection, "ColorList1", "255"));
    ASSERT_TRUE(writeString(Root::CurrentUser, kMainSection, "ColorList2", "65280"));
    TNastvProgramDlg dialog(&io);
    dialog.Load();
    ASSERT_EQ(dialog.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->text(0), "Záznam 1");
    EXPECT_EQ(dialog.ListView1->topLevelItem(3)->text(0), "Záznam 4");
    // The two colours alternate by row: rows 0 and 2 take ColorList1, row 1 takes ColorList2.
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->background(0).color(), QColor(255, 0, 0));
    EXPECT_EQ(dialog.ListView1->topLevelItem(1)->background(0).color(), QColor(0, 255, 0));
    EXPECT_EQ(dialog.ListView1->topLevelItem(2)->background(0).color(), QColor(255, 0, 0));
    EXPECT_FALSE(dialog.Button6->isEnabled());
    EXPECT_FALSE(dialog.Button7->isEnabled());

    // The colour handlers: preset from the label, the choice as signed decimal text.
    QColor offered;
    // Stands in for the colour picker and records the colour it was opened with. The blue it
    // returns is 255 * 65536 = 16711680 in the stored byte order.
    dialog.ChooseColour = [&](const QColor& initial) {
        offered = initial;
        return QColor(0, 0, 255);
    };
    // Called directly because the button is disabled here, and a click on a disabled button does
    // nothing.
    dialog.Button6Click();
    EXPECT_EQ(offered, QColor(255, 0, 0));
    EXPECT_EQ(dialog.Label15->text(), "16711680");
    dialog.Label16->setText("neni");
    dialog.ChooseColour = [&](const QColor& initial) {
        offered = initial;
        // An invalid QColor means that the choice was cancelled. The label must then keep its
        // text, even one that is no number.
        return QColor();
    };
    dialog.Button7Click();
    EXPECT_EQ(dialog.Label16->text(), "neni"); // cancelled
    // The rows keep the colours stored when the dialog opened.
    EXPECT_EQ(dialog.ListView1->topLevelItem(0)->background(0).color(), QColor(255, 0, 0));

    // "Konfigurovat..." opens the data-link editor on the default link of the SQL folder.
    QString editor;
    // Queued before the click, because the click does not return while the modal editor is open.
    // The timer notes which window came up and closes it; if none did, the name stays empty and
    // the comparison below fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            editor = w->objectName();
            w->close();
        }
    });
    dialog.Button4->click();
    EXPECT_EQ(editor, "TDataLinkDlg");
    // The link file is there even though the editor was closed without any entry.
    EXPECT_TRUE(QFile::exists(DefaultSqlLinkPath()));
}

// The web pages' addresses: the stored ones come back, "Ok" stores them as edited (an empty one
// too), and an address that is not a web address keeps the dialog open with a box.
TEST_F(ProgramSettingsDialog, WebAddressesPage)
{
    storeMachine("WebProgram", "https://vexlor.example.cz/");
    storeMachine("WebPodpora", "https://vexlor.example.cz/podpora.asp");
    TNastvProgramDlg dialog(&io);
    run(dialog, [this](TNastvProgramDlg& d) {
        ASSERT_EQ(d.WebEdits.size(), d.WebPages.size());
        EXPECT_EQ(d.WebEdits[0]->text(), "https://vexlor.example.cz/");
        EXPECT_EQ(d.WebEdits[1]->text(), "https://vexlor.example.cz/podpora.asp");
        // No address is stored for this page, so the field shows what BuildWebAddress gives for
        // it.
        EXPECT_EQ(d.WebEdits[2]->text(), vx::shell::BuildWebAddress(vx::shell::ProgramWebPage::Download));
        d.WebEdits[1]->clear();
        d.WebEdits[3]->setText("korvana.example.cz");
        // This "Ok" is refused, so the dialog goes on running and the rest of the lambda can look
        // at it, correct the address and click again. Only the second click ends run().
        d.Button2->click();
        ASSERT_EQ(boxes.calls().size(), 1u);
        EXPECT_TRUE(boxes.calls()[0].text.contains("„korvana.example.cz“ není webová adresa"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.PageControl1->tabText(d.PageControl1->currentIndex()), "Webové adresy");
        d.WebEdits[3]->setText("http://korvana.example.cz/");
        d.Button2->click();
    });
    using vx::shell::ProgramWebAddress;
    using vx::shell::ProgramWebPage;
    EXPECT_EQ(ProgramWebAddress(ProgramWebPage::Product), "https://vexlor.example.cz/");
    // An address stored as empty stays empty when read.
    EXPECT_EQ(ProgramWebAddress(ProgramWebPage::Support), "");
    EXPECT_EQ(ProgramWebAddress(ProgramWebPage::Maker), "http://korvana.example.cz/");
}

TEST_F(ProgramSettingsDialog, Screenshots)
{
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("recordsetxml/Sazby.xml"), program.filePath("Sazby.xml")));
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("recordsetxml/PHM.xml"), program.filePath("PHM.xml")));
    storeMachine("AktualizaceServer", "ftp.example.cz");
    storeMachine("AktualizaceJmeno", "novak");
    maps90 = QStringList{"Praha [PH]", "Meridan České republiky [C1]"};
    TNastvProgramDlg dialog(&io);
    run(dialog, [](TNastvProgramDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Nastavení programu");
        ASSERT_EQ(d.PageControl1->count(), 10);
        const QStringList captions{"Nastavení připojení", "Sazby náhrad", "PHM",  "Zdroj dat",
                                   "SQL Server",          "GSM",          "Mapy", "Zobrazení",
                                   "Fakturace",           "Webové adresy"};
        // Every tab is in view without scrolling, on a 1280-pixel screen.
        EXPECT_LE(d.frameGeometry().width(), 1280);
        const QTabBar* bar = d.PageControl1->tabBar();
        for (int page = 0; page < 10; ++page) {
            // Two checks are needed: a tab may lie inside the bar while the bar itself reaches
            // beyond the tab widget.
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(page))) << captions[page].toStdString();
            EXPECT_TRUE(d.PageControl1->rect().contains(bar->geometry())) << captions[page].toStdString();
            EXPECT_EQ(d.PageControl1->tabText(page), captions[page]);
            d.PageControl1->setCurrentIndex(page);
            // Lets the newly chosen page be laid out and painted before its picture is taken.
            QApplication::processEvents();
            EXPECT_FALSE(
                vx::test::saveScreenshot(&d, QStringLiteral("TNastvProgramDlg-%1").arg(page + 1)).isEmpty());
        }
        EXPECT_EQ(d.Panel1->palette().color(d.Panel1->backgroundRole()), QColor(19, 41, 85));
        auto* note = d.findChild<QLabel*>("Label12");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), "Případná změna mapy se projeví pří následujícím spuštění programu.");
        d.Button1->click();
    });
}
