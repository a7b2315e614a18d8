// The address book over a fixture firm, opened as the program opens it (the program's agenda
// factory inside the real main window): rows without a position and their filter, selection after
// a reload, the record's fields, saving, deleting, the weekday combos, locking, column widths,
// print, restriction codes, and the e-mail and web buttons.

#include "agendawindowsupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// Compared with the whole text of the box, so a change of wording in the window has to be made
// here too.
const QString SaveQuestion = QStringLiteral("Přejete si uložit změny v aktuálním záznamu?");
const QString NoPositionTip = QStringLiteral("Adresa nemá určenou polohu!");

// The tests rely on these keys. Rows 2 (0, 0), 4 (empty x) and 5 (no x and y at all) count as
// without a position, while row 3 at 0, 5 has one. Rows 1 and 6 share the name Alfa for the
// selection after a reload. In ot, the rows with idklic 1 are the choices under "Pondělí", and the
// last statement links record 7 to a restriction.
QStringList FirmRows()
{
    return {
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y, pouzivatot) VALUES (1, 'Alfa', 'Hlavní 1', "
        "'Brno', "
        "'60200', '-598000', '-1160000', -1)",
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (2, 'Nula', 'Dlouhá', 'Praha', "
        "'11000', '0', "
        "'0')",
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (3, 'Půl', 'Krátká', 'Cheb', '35002', "
        "'0', "
        "'5')",
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (4, 'Prázdná', 'Nová', 'Zlín', "
        "'76001', '', "
        "'10')",
        "INSERT INTO adf (klic, firma, ulice, obec, psc) VALUES (5, 'Bez', 'Polní', 'Kolín', '28002')",
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y, pouzivatot) VALUES (6, 'Alfa', 'Lesní 2', "
        "'Blansko', "
        "'67801', '1', '2', 0)",
        "INSERT INTO adf (klic, firma, ulice, obec, psc, x, y) VALUES (7, 'Beta', 'Polní 7', 'Opava', "
        "'74601', '3', "
        "'4')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (1, 0, 'Pondělí')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (2, 1, 'Trasa A')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (3, 1, 'Trasa B')",
        "INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (7, 3, 1)",
    };
}

// Opens the address book through the main window's own command and offers helpers that address
// rows by record key. Questions are answered from a queue, so a test pushes its answer before the
// action that asks.
class AddressBook : public vx::test::AgendaWindowTest {
protected:
    void SetUp() override
    {
        AgendaWindowTest::SetUp();
        // The sort state belongs to the class and outlives a window; without the reset, a test
        // could inherit the row order of the one before.
        TADFrm::SortState = {};
        form->AgendaFactory = &agendas;
    }

    // The extra statements run after the standard rows, so a test can add to them or, with a
    // DELETE, take them away again.
    TADFrm* open(const QStringList& extra = {})
    {
        QStringList rows = FirmRows();
        rows << extra;
        openFirm(rows);
        return reopen();
    }
    // The main window's command "Adresář".
    TADFrm* reopen()
    {
        mainItem("Adres1")->trigger();
        settle();
        // The cast gives nullptr when another kind of window is active. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        auto* window = qobject_cast<TADFrm*>(form->ActiveAgendaWindow());
        EXPECT_NE(window, nullptr);
        return window;
    }
    void closeWindow(TADFrm* window)
    {
        // The guarded pointer turns null when the window is really destroyed, which a plain
        // pointer could not show.
        QPointer<QMdiSubWindow> s = sub(window);
        s->close();
        settle();
        // Closing only schedules the deletion, so the pending delete events are delivered here
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull());
    }
    static QStringList names(TADFrm* window)
    {
        QStringList texts;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            texts << window->ListView1->topLevelItem(i)->text(0);
        return texts;
    }
    // Finds the row by its record key, not by its place, so sorting and filtering do not matter.
    // Gives nullptr when the list does not show the record, which is also how a deletion is
    // proved.
    static TAgendaRow* rowOf(TADFrm* window, int key)
    {
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            if (window->ListView1->Row(i)->Key() == key)
                return window->ListView1->Row(i);
        return nullptr;
    }
    // Selects a record with a real mouse click, so the window goes through its whole row change,
    // including the question about unsaved edits.
    void click(TADFrm* window, int key)
    {
        TAgendaRow* row = rowOf(window, key);
        ASSERT_NE(row, nullptr) << key;
        // The click goes to a point in the viewport, so the row has to be scrolled into view
        // first.
        window->ListView1->scrollToItem(row);
        QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {},
                          window->ListView1->visualItemRect(row).center());
        settle();
    }
    // Gives -1 without a selection, a value that no record of the fixture has as its key.
    static int selectedKey(TADFrm* window)
    {
        const TAgendaRow* row = window->ListView1->SelectedRow();
        return row ? row->Key() : -1;
    }
    // A locked field is recognised by its background: its base colour equals the button colour of
    // the style's standard palette.
    static bool grey(QWidget* field)
    {
        return field->palette().color(QPalette::Base) ==
               field->style()->standardPalette().color(QPalette::Button);
    }

    TProgramAgendaFactory agendas;
};

TEST(AddressBookRules, PositionAndAddressTexts)
{
    // A position is missing when either text is empty or when both are "0". A single zero, as in
    // 0, 5, is still a place.
    const struct {
        const char *x, *y;
        bool none;
    } positions[] = {
        {"0", "0", true},
        {"", "5", true},
        {"5", "", true},
        {"", "", true},
        {"0", "5", false},
        {"5", "0", false},
        {"-598000", "-1160000", false},
    };
    for (const auto& p : positions)
        EXPECT_EQ(TADFrm::HasNoPosition(QString::fromLatin1(p.x), QString::fromLatin1(p.y)), p.none)
            << p.x << "," << p.y;

    const struct {
        const char* text;
        const char* address;
    } web[] = {
        {"www.firma.cz", "http://www.firma.cz"},
        {"  https://firma.cz/obchod ", "https://firma.cz/obchod"},
        {"HTTP://Firma.cz", "HTTP://Firma.cz"},
        {"firma.cz:8080/x", "http://firma.cz:8080/x"},
        {"file:///etc/passwd", ""},
        {"/etc/passwd", ""},
        {"C:\\Windows\\win.ini", ""},
        {"javascript:alert(1)", ""},
        {"mailto:info@firma.cz", ""},
        {"ftp://firma.cz", ""},
        {"http://", ""},
        {"", ""},
    };
    for (const auto& w : web)
        EXPECT_EQ(TADFrm::WebAddress(QString::fromUtf8(w.text)), QString::fromUtf8(w.address)) << w.text;

    // Exactly one address is accepted: lists joined by a comma or semicolon, a blank inside, a
    // leading dash, a domain without a dot and an empty part before the @ are refused. Letters
    // with diacritics are allowed.
    const struct {
        const char* text;
        bool one;
    } mail[] = {
        {"info@firma.cz", true},       {"jan.novak+rozvoz@obchod.firma.cz", true},
        {"příjem@firma.cz", true},     {"a@b.cz, c@d.cz", false},
        {"a@b.cz;c@d.cz", false},      {"-x@b.cz", false},
        {"jan novak@firma.cz", false}, {"info@firma", false},
        {"@firma.cz", false},          {"", false},
    };
    for (const auto& m : mail)
        EXPECT_EQ(TADFrm::IsMailAddress(QString::fromUtf8(m.text)), m.one) << m.text;
}

TEST_F(AddressBook, RowsWithoutPositionShowTheWarningAndTheirFilterSurvivesReloads)
{
    TADFrm* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(names(window), (QStringList{"Alfa", "Nula", "Půl", "Prázdná", "Bez", "Alfa", "Beta"}));
    // Copies of one QIcon share their cache key, so equal keys mean that the row shows the very
    // icon RowIcon(1) hands out.
    const qint64 warning = TADFrm::RowIcon(1).cacheKey();
    for (int key = 1; key <= 7; ++key) {
        SCOPED_TRACE(key);
        // Row 3 with 0, 5 is the telling case: one zero coordinate must not bring the warning.
        const bool none = key == 2 || key == 4 || key == 5;
        TAgendaRow* row = rowOf(window, key);
        EXPECT_EQ(row->icon(0).cacheKey() == warning, none);
        EXPECT_EQ(row->toolTip(0), none ? NoPositionTip : QString());
    }

    window->Bezurenpolohy1->trigger();
    EXPECT_EQ(names(window), (QStringList{"Nula", "Prázdná", "Bez"}));
    window->SpeedButton10->trigger();
    EXPECT_EQ(names(window), (QStringList{"Nula", "Prázdná", "Bez"})) << "\"Obnovit\" keeps the filter";
    // The filter ends only by this command; the reload before it kept the three rows.
    window->Vechny1->trigger();
    EXPECT_EQ(names(window).size(), 7);
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(AddressBook, AfterAReloadTheLaterRowOfTheNameIsSelected)
{
    TADFrm* window = open();
    // On opening there is no earlier name to look for, so the first row is taken. The reload then
    // looks for "Alfa", which rows 1 and 6 bear, and the later one wins.
    EXPECT_EQ(selectedKey(window), 1) << "the first row when no name matches";
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("Alfa"));
    window->SpeedButton10->trigger();
    EXPECT_EQ(selectedKey(window), 6);
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("Lesní 2"));
    // The panel shows the place of the selected row and the number of rows, here the sixth of
    // seven.
    EXPECT_EQ(statusPanel(0), QStringLiteral("6/7"));
}

TEST_F(AddressBook, EveryFieldIsSavedAndLoadedAndANewRecordTakesTheCheckBox)
{
    TADFrm* window = open();
    ASSERT_EQ(selectedKey(window), 1);
    EXPECT_TRUE(window->CheckBox1->isChecked());

    // The handler is called directly, without a sender, and starts a new record. The text fields
    // are emptied, but the check box keeps its state, and the saved value below depends on that.
    window->Vloit1Click(nullptr);
    EXPECT_EQ(window->Edit1->text(), QString());
    EXPECT_TRUE(window->CheckBox1->isChecked()) << "kept from the record before";
    // Focus can be checked only while the window is active, which a test run does not guarantee.
    EXPECT_TRUE(window->Edit1->hasFocus() || !window->isActiveWindow());
    // A record not stored yet can be neither deleted nor saved by Uloit1; SpeedButton5 is the
    // command that stores it.
    EXPECT_FALSE(window->Smazat1->isEnabled());
    EXPECT_FALSE(window->Uloit1->isEnabled());
    EXPECT_TRUE(window->SpeedButton5->isEnabled());

    // The same table types the values now and checks them after the record is loaded again, so a
    // field wired to the wrong column shows up.
    const std::pair<QLineEdit*, const char*> texts[] = {
        {window->Edit1, "Gama s.r.o."},   {window->Edit2, "sklad"},        {window->Edit3, "K-77"},
        {window->Edit4, "Nádražní 5"},    {window->Edit5, "602 00"},       {window->Edit6, "Brno"},
        {window->Edit12, "Dvorní 1"},     {window->Edit13, "61400"},       {window->Edit14, "Brno-sever"},
        {window->Edit9, "+420 541 000"},  {window->Edit10, "777 000 111"}, {window->Edit11, "541 000 001"},
        {window->Edit15, "info@gama.cz"}, {window->Edit16, "www.gama.cz"}, {window->Edit19, "tajné heslo"},
        {window->Edit17, "12345678"},     {window->Edit18, "CZ12345678"},
    };
    for (const auto& [field, text] : texts)
        field->setText(QString::fromUtf8(text));
    window->DateTimePicker1->setTime(QTime(0, 25, 0));
    // "Trasa A" is a choice from the table ot, while "Vlastní" stands in no row of it: the combo
    // boxes also take free text. Index 0 is saved in otpo and index 6 in otne.
    window->WeekdayCombos[0]->setEditText(QStringLiteral("Trasa A"));
    window->WeekdayCombos[6]->setEditText(QStringLiteral("Vlastní"));
    window->SpeedButton5->trigger();
    settle();
    EXPECT_TRUE(answers.calls().empty());

    // The key is given out on saving, so the test finds the record by its name.
    const QVariant key = value("select klic from adf where firma='Gama s.r.o.'");
    ASSERT_TRUE(key.isValid());
    EXPECT_EQ(selectedKey(window), key.toInt()) << "the reload selects the new record";
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 8);
    const QString where = QStringLiteral(" from adf where klic=") + key.toString();
    // The ticked box is stored as -1, not 1.
    EXPECT_EQ(value("select pouzivatot" + where).toInt(), -1);
    EXPECT_EQ(value("select heslo" + where).toString(), QStringLiteral("tajné heslo"));
    EXPECT_EQ(value("select psc" + where).toString(), QStringLiteral("602 00"));
    EXPECT_EQ(value("select otpo" + where).toString(), QStringLiteral("Trasa A"));
    EXPECT_EQ(value("select otne" + where).toString(), QStringLiteral("Vlastní"));
    // These two columns have to stay NULL in a new record, not become 0 or an empty text.
    EXPECT_TRUE(value("select idinex" + where).isNull());
    EXPECT_TRUE(value("select atlas" + where).isNull());

    // Loaded back after another record.
    click(window, 7);
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("Beta"));
    // Record 7 has no weekday text, so the value of the record before must be cleared and not left
    // standing.
    EXPECT_EQ(window->WeekdayCombos[0]->currentText(), QString());
    click(window, key.toInt());
    for (const auto& [field, text] : texts)
        EXPECT_EQ(field->text(), QString::fromUtf8(text)) << field->objectName().toStdString();
    EXPECT_EQ(window->DateTimePicker1->time(), QTime(0, 25, 0));
    EXPECT_EQ(window->WeekdayCombos[6]->currentText(), QStringLiteral("Vlastní"));
    EXPECT_TRUE(window->CheckBox1->isChecked());
    // Loading sets the fields from code, and that must not count as an edit; otherwise the next
    // row change would ask about saving.
    EXPECT_FALSE(window->Changed);
    // The password is masked and shown nowhere else.
    EXPECT_EQ(window->Edit19->echoMode(), QLineEdit::Password);
    EXPECT_EQ(
        window->Edit19->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, window->Edit19),
        '#');
    // The list must not give the password away either, so every column of the row is searched.
    for (int c = 0; c < window->ListView1->columnCount(); ++c)
        EXPECT_FALSE(rowOf(window, key.toInt())->text(c).contains(QStringLiteral("tajné")));
}

TEST_F(AddressBook, FieldsTakeTheLengthOfTheirColumns)
{
    TADFrm* window = open();
    const std::pair<QLineEdit*, int> lengths[] = {
        {window->Edit1, 50},  {window->Edit5, 6},   {window->Edit13, 6},  {window->Edit9, 20},
        {window->Edit10, 20}, {window->Edit11, 20}, {window->Edit19, 50}, {window->Edit16, 50},
    };
    for (const auto& [field, length] : lengths)
        EXPECT_EQ(field->maxLength(), length) << field->objectName().toStdString();
    for (QComboBox* combo : window->WeekdayCombos)
        EXPECT_EQ(combo->lineEdit()->maxLength(), 25);
    // The field already holds "60200" of the first record and takes six characters, so of the nine
    // typed digits only the first fits.
    QTest::keyClicks(window->Edit5, QStringLiteral("123456789"));
    EXPECT_EQ(window->Edit5->text(), QStringLiteral("602001"));
}

TEST_F(AddressBook, WeekdayCombosAndTheCheckBoxAreEdits)
{
    TADFrm* window = open();
    click(window, 7);
    QComboBox* monday = window->WeekdayCombos[0];
    // Filled on the first drop-down; the typed text stays and counts as no edit.
    monday->setEditText(QStringLiteral("Ručně"));
    // Setting the text counts as an edit, so the mark is cleared to see whether the drop-down
    // alone sets it again.
    window->Changed = false;
    monday->showPopup();
    settle();
    monday->hidePopup();
    QStringList items;
    for (int i = 0; i < monday->count(); ++i)
        items << monday->itemText(i);
    // Only the rows filed under "Pondělí" are offered, not "Pondělí" itself.
    EXPECT_EQ(items, (QStringList{"Trasa A", "Trasa B"}));
    EXPECT_EQ(monday->currentText(), QStringLiteral("Ručně"));
    EXPECT_FALSE(window->Changed);
    EXPECT_EQ(window->WeekdayCombos[1]->count(), 0) << "each combo fills itself";

    // Picking an item is an edit, unlike the filling before it.
    monday->setCurrentIndex(1);
    EXPECT_TRUE(window->Changed);
    // Pushed before the click, because the question is asked and answered while the click is
    // handled.
    answers.push(IDYES);
    click(window, 3);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(value("select otpo from adf where klic=7").toString(), QStringLiteral("Trasa B"));

    // From here on the other answer is tried: the toggled box is thrown away, and the stored
    // column still reads as 0.
    window->CheckBox1->toggle();
    EXPECT_TRUE(window->Changed);
    answers.push(IDNO);
    click(window, 7);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(value("select pouzivatot from adf where klic=3").toInt(), 0);
    EXPECT_EQ(selectedKey(window), 7) << "No reloads and keeps the clicked record";
}

TEST_F(AddressBook, AnEmptyTableLocksTheFieldsAndVlozitStillWorks)
{
    TADFrm* window = open({"DELETE FROM adf"});
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 0);
    // One field of each kind stands for the rest: line edit, password, time and weekday combo box.
    for (QWidget* field : std::initializer_list<QWidget*>{
             window->Edit1, window->Edit19, window->DateTimePicker1, window->WeekdayCombos[3]}) {
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_TRUE(grey(field)) << field->objectName().toStdString();
    }
    for (QAction* command : {window->SpeedButton4, window->SpeedButton5, window->Smazat1, window->Uloit1})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
    // The main window's record menu has to follow the state of the address book's record.
    for (const char* name : {"Uloit2", "Smazat3", "Uritpozicizmapy1", "UritpozicizPS1"})
        EXPECT_FALSE(mainItem(name)->isEnabled()) << name;
    EXPECT_TRUE(window->SpeedButton3->isEnabled());

    window->Tisk1Click(nullptr);
    EXPECT_EQ(dialogs.Log, QStringList{"Print Adresar||||"}) << "no selection: an empty filter";

    // Starting a new record unlocks the fields even though the table is still empty.
    window->SpeedButton3->trigger();
    EXPECT_TRUE(window->Edit1->isEnabled());
    EXPECT_FALSE(grey(window->Edit1));
    EXPECT_FALSE(window->Edit7->isEnabled()) << "X and Y are never typed";
    window->Tisk1Click(nullptr);
    // A record not saved yet has the key 0, so the print is filtered to klic=0 instead of running
    // without a filter. After the save below, the real key takes its place.
    EXPECT_EQ(dialogs.Log.last(), QStringLiteral("Print Adresar|klic=0|||"));
    window->Edit1->setText(QStringLiteral("První"));
    window->SpeedButton5->trigger();
    settle();
    EXPECT_EQ(value("select count(*) from adf").toInt(), 1);
    EXPECT_EQ(names(window), QStringList{"První"});
    // Saving makes the record an existing one, so the main menu's commands for it come back.
    EXPECT_TRUE(mainItem("Uloit2")->isEnabled());
    window->Tisk1Click(nullptr);
    EXPECT_EQ(dialogs.Log.last(), QStringLiteral("Print Adresar|klic=%1|||").arg(selectedKey(window)));
}

TEST_F(AddressBook, SavingAndDeletingExistingRecords)
{
    TADFrm* window = open();
    click(window, 2);
    window->Edit4->setText(QStringLiteral("Dlouhá 9"));
    // The position fields are closed to typing, so the test fills them from code to give the
    // record a position.
    window->Edit7->setText(QStringLiteral("100"));
    window->Edit8->setText(QStringLiteral("200"));
    window->Uloit1->trigger();
    EXPECT_EQ(value("select ulice from adf where klic=2").toString(), QStringLiteral("Dlouhá 9"));
    // Saving renews the row's texts but not its icon, so the list keeps the warning until a reload
    // although the position is already stored.
    EXPECT_EQ(rowOf(window, 2)->text(1), QStringLiteral("Dlouhá 9")) << "the row is read anew";
    EXPECT_EQ(rowOf(window, 2)->icon(0).cacheKey(), TADFrm::RowIcon(1).cacheKey())
        << "the warning stays until the next reload";
    window->SpeedButton10->trigger();
    EXPECT_EQ(rowOf(window, 2)->icon(0).cacheKey(), TADFrm::RowIcon(0).cacheKey());

    click(window, 7);
    // Confirms the question about deleting, which comes up while the command runs.
    answers.push(IDYES);
    window->Smazat1->trigger();
    EXPECT_EQ(value("select count(*) from adf where klic=7").toInt(), 0);
    // The link to the restriction stays behind although its record is gone.
    EXPECT_EQ(value("select count(*) from propojeniomezeni where idkliczdroj=7").toInt(), 1)
        << "no other table is touched";
    EXPECT_EQ(rowOf(window, 7), nullptr);
    // After a deletion no record is current: the menu commands are off and the print filter below
    // is empty.
    for (const char* name : {"Uloit2", "Smazat3", "Uritpozicizmapy1", "UritpozicizPS1"})
        EXPECT_FALSE(mainItem(name)->isEnabled()) << name;
    window->Tisk1Click(nullptr);
    EXPECT_EQ(dialogs.Log.last(), QStringLiteral("Print Adresar||||"));
}

TEST_F(AddressBook, ARecordDeletedMeanwhileIsOfferedAsANewOne)
{
    TADFrm* window = open();
    click(window, 7);
    window->Edit4->setText(QStringLiteral("Polní 8"));
    // Deletes the record directly in the database, so the window still holds it with an unsaved
    // edit.
    execute({"DELETE FROM adf WHERE klic=7"});

    // With "No" the record is not stored anew, and the window keeps the edit so that the user can
    // still decide.
    answers.push(IDNO);
    window->SpeedButton5->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith(QStringLiteral("Záznam již neexistuje")));
    answers.clear();
    EXPECT_TRUE(window->Changed) << "the edits stay";
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("Polní 8"));

    // The answers are used in the order they were pushed: yes to saving the changes, then no to
    // storing the vanished record as a new one. The second answer stops the move to record 1.
    answers.push(IDYES);
    answers.push(IDNO);
    click(window, 1);
    EXPECT_EQ(boxes().size(), 2u) << "the changing question, then the one of the vanished record";
    EXPECT_EQ(selectedKey(window), 7) << "the row change is cancelled";

    // This time the record is stored as a new one, so it gets another key and the selection leaves
    // 7.
    answers.push(IDYES);
    window->SpeedButton5->trigger();
    settle();
    EXPECT_EQ(value("select count(*) from adf where firma='Beta' and ulice='Polní 8'").toInt(), 1);
    EXPECT_FALSE(window->Changed);
    EXPECT_EQ(window->Edit1->text(), QStringLiteral("Beta"));
    EXPECT_NE(selectedKey(window), 7);
}

// Deleting a customer that orders or stored plans still name says how many before it asks; the
// orders and plans stay as they are.
TEST_F(AddressBook, DeletingACustomerNamedByOrdersAndPlansSaysHowMany)
{
    // The question names only what there is. Record 7 stands in orders and plans, record 3 in
    // plans alone, and record 2 in neither, so it gets the plain question.
    struct Case {
        int key;
        const char* question;
    } cases[] = {
        {7, "Záznam uvádějí objednávky: 2, uložené rozvozy: 1. Ty zůstanou beze změny.\n"
            "Opravdu si přejete smazat aktuální záznam?"},
        {3, "Záznam uvádějí uložené rozvozy: 2. Ty zůstanou beze změny.\n"
            "Opravdu si přejete smazat aktuální záznam?"},
        {2, "Opravdu si přejete smazat aktuální záznam?"},
    };
    // Plans are counted by idrozvoz and not by stop: record 7 has two stops in plan 1, which makes
    // 1, while record 3 has one stop each in plans 1 and 2, which makes 2.
    TADFrm* window = open({"INSERT INTO fa (firma, idadf) VALUES ('a', 7)",
                           "INSERT INTO fa (firma, idadf) VALUES ('b', 7)",
                           "INSERT INTO rozstop (idrozvoz, idadf) VALUES (1, 7)",
                           "INSERT INTO rozstop (idrozvoz, idadf) VALUES (1, 7)",
                           "INSERT INTO rozstop (idrozvoz, idadf) VALUES (1, 3)",
                           "INSERT INTO rozstop (idrozvoz, idadf) VALUES (2, 3)"});
    // Each record goes through both answers: "No" leaves it in the table, and the second try asks
    // the same question and deletes it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        click(window, c.key);
        answers.push(IDNO);
        window->Smazat1->trigger();
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(value(QStringLiteral("select count(*) from adf where klic=%1").arg(c.key)).toInt(), 1);
        answers.push(IDYES);
        window->Smazat1->trigger();
        EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(c.question)});
        EXPECT_EQ(value(QStringLiteral("select count(*) from adf where klic=%1").arg(c.key)).toInt(), 0);
    }
    // The two orders and all four stops are still there, though two of the customers they name are
    // gone.
    EXPECT_EQ(value("select count(*) from fa where idadf=7").toInt(), 2);
    EXPECT_EQ(value("select count(*) from rozstop").toInt(), 4);
}

// Closing with an unsaved edit asks in a real box: Escape and the box's close button leave the
// question, the edit and the window as they are; "Ano" then saves and the window closes.
TEST_F(AddressBook, EscapeAtTheCloseQuestionKeepsTheEditAndTheWindow)
{
    TADFrm* window = open();
    click(window, 7);
    window->Edit4->setText(QStringLiteral("Polní 8"));
    QPointer<QMdiSubWindow> s = sub(window);
    // Without the answerer a real message box opens. The old one is kept and put back later, so
    // that the harness answers again afterwards.
    const vx::win::Answerer saved = vx::win::setAnswerer(nullptr);
    QString asked;
    bool stayed = false, changed = false;
    // close() below does not return until the box is answered, so the checks run from a timer that
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        asked = box->text();
        // Both ways of dismissing a box are tried, and events are processed before looking whether
        // it is still there.
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QCoreApplication::processEvents();
        stayed = box->isVisible();
        // Recorded while the box is open, since after the save the edit no longer counts as a
        // change.
        changed = window->Changed && window->Edit4->text() == QStringLiteral("Polní 8");
        // The button is found by its Czech label. This click ends the box and lets close() go on.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Ano"))
                b->click();
    });
    s->close();
    vx::win::setAnswerer(saved);
    settle();
    // The window is destroyed by a deferred deletion, which has to be delivered before the guarded
    // pointer can be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(asked, SaveQuestion);
    EXPECT_TRUE(stayed) << "Escape and the close button do not answer";
    EXPECT_TRUE(changed) << "the edit stays meanwhile";
    EXPECT_TRUE(s.isNull()) << "Ano saves and closes";
    EXPECT_EQ(value("select ulice from adf where klic=7").toString(), QStringLiteral("Polní 8"));
}

// Another planner's change of another field is no conflict and stays; a change of the same
// field is told, the window shows the stored record (that field too) with the user's other
// changes over it, and a second save writes only those.
TEST_F(AddressBook, ARecordChangedMeanwhileIsNotWrittenOver)
{
    TADFrm* window = open();
    click(window, 7);
    // The user edits the telephone while the database gets a new mobile number, so the save may
    // write only the column edited here.
    window->Edit9->setText(QStringLiteral("111 222 333"));
    execute({"UPDATE adf SET mob='777 888 999' WHERE klic=7"});
    window->SpeedButton5->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value("select tel || '|' || mob from adf where klic=7").toString(),
              QStringLiteral("111 222 333|777 888 999"));

    window->Edit4->setText(QStringLiteral("Polní 8"));
    window->Edit9->setText(QStringLiteral("111 000 000"));
    // Of the two columns changed from outside, only ulice collides with an edit; www was not
    // touched in the window and has to be taken over silently.
    execute({"UPDATE adf SET ulice='Lesní 1', www='beta.cz' WHERE klic=7"});
    window->SpeedButton5->trigger();
    EXPECT_EQ(boxes(), QStringList{QString::fromUtf8(
                           "Záznam mezitím změnil jiný uživatel. Pole „ulice“ nyní obsahuje „Lesní 1“.\n"
                           "Okno ukazuje záznam, jak je uložen nyní, s vašimi ostatními změnami; uložením je "
                           "zapíšete.")});
    // The telephone typed last, 111 000 000, is not stored yet: a conflict in one field holds back
    // the whole save.
    EXPECT_EQ(value("select ulice || '|' || tel from adf where klic=7").toString(),
              QStringLiteral("Lesní 1|111 222 333"));
    EXPECT_TRUE(window->Changed) << "the edits stay";
    EXPECT_EQ(window->Edit4->text(), QStringLiteral("Lesní 1")) << "the value stored";
    EXPECT_EQ(window->Edit9->text(), QStringLiteral("111 000 000")) << "the user's other change";
    EXPECT_EQ(window->Edit10->text(), QStringLiteral("777 888 999")) << "the stored record";
    EXPECT_EQ(window->Edit16->text(), QStringLiteral("beta.cz"));
    EXPECT_EQ(rowOf(window, 7)->text(1), QStringLiteral("Lesní 1")) << "the list shows the stored record";
    // Told, the user saves again: the other change goes in, the other user's stay.
    execute({"UPDATE adf SET fax='5' WHERE klic=7"});
    window->SpeedButton5->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    // Joins five columns into one text to check them together. In SQL a NULL part would make the
    // whole result NULL, so this also shows that each column has a value.
    EXPECT_EQ(
        value("select ulice || '|' || tel || '|' || mob || '|' || www || '|' || fax from adf where klic=7")
            .toString(),
        QStringLiteral("Lesní 1|111 000 000|777 888 999|beta.cz|5"));
    // The saved values are the ones read for the next save: the field typed again goes in.
    window->Edit4->setText(QStringLiteral("Polní 9"));
    // If the window still compared with the values from before its last save, its own earlier
    // write would look like a stranger's change and bring up the message.
    window->SpeedButton5->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(value("select ulice from adf where klic=7").toString(), QStringLiteral("Polní 9"));
}

TEST_F(AddressBook, AFailedPostKeepsTheEditsAndSaysSo)
{
    TADFrm* window = open();
    {
        // A second connection to the firm's file, under its own name, plants the trigger without
        // touching the program's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("refuse"));
        db.setDatabaseName(firmPath);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The trigger aborts each update of adf, so the save fails in the database after the
        // window has accepted the input.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON adf BEGIN "
                                          "SELECT RAISE(ABORT, 'zamítnuto'); END")))
            << q.lastError().text().toStdString();
    }
    // The connection may be removed only after the database and query objects using it are gone,
    // which the block above ensures.
    QSqlDatabase::removeDatabase(QStringLiteral("refuse"));
    click(window, 3);
    window->Edit2->setText(QStringLiteral("pobočka"));
    answers.push(IDYES);
    click(window, 4);
    const QStringList shown = boxes();
    // Only the first and the last box are pinned down: the question about saving and the report of
    // the failure.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.first(), SaveQuestion);
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("Záznam se nepodařilo uložit.")));
    // The failed save cancels the move to record 4, so the edit stays with the record it belongs
    // to.
    EXPECT_EQ(selectedKey(window), 3);
    EXPECT_TRUE(window->Changed);
    EXPECT_EQ(window->Edit2->text(), QStringLiteral("pobočka"));
}

TEST_F(AddressBook, ColumnWidthsComeBackFromTheSettings)
{
    {
        // Columns 1 and 3 get a stored width and column 2 gets none, so it shows the default of
        // 120. The block ends the settings object before the window reads the values.
        TSetingManager stored(QStringLiteral("\\ADFFormSeting"), 0);
        stored.WriteInteger(QStringLiteral("ADFListW1"), 200);
        stored.WriteInteger(QStringLiteral("ADFListW3"), 55);
    }
    TADFrm* window = open();
    EXPECT_EQ(window->ListView1->columnWidth(1), 200);
    EXPECT_EQ(window->ListView1->columnWidth(2), 120);
    EXPECT_EQ(window->ListView1->columnWidth(3), 55);
    window->ListView1->setColumnWidth(2, 90);
    // The widths are stored when the window closes, so the new one can be read only after this.
    closeWindow(window);
    TSetingManager stored(QStringLiteral("\\ADFFormSeting"), 0);
    EXPECT_EQ(stored.ReadInteger(QStringLiteral("ADFListW2")), 90);
    // Column 0 was neither stored before nor resized here, yet its width is written as well.
    EXPECT_TRUE(stored.ValueExists(QStringLiteral("ADFListW0")));
}

TEST_F(AddressBook, RestrictionCodesMailAndWebButtons)
{
    TADFrm* window = open();
    click(window, 7);
    window->SpeedButton11->click();
    // The call gets 3 and the record's key, the same pair under which the fixture links record 7
    // in propojeniomezeni.
    EXPECT_EQ(dialogs.Log, QStringList{"Constraints 3 7"});

    window->Edit15->setText(QStringLiteral(" info@beta.cz "));
    window->SpeedButton8->click();
    // Skips the restriction entry logged before. The blanks around the address are gone from the
    // second entry.
    EXPECT_EQ(dialogs.Log.mid(1), (QStringList{"Mail mode 4", "Mail info@beta.cz|||||1"}));
    window->Edit15->setText(QStringLiteral("info@beta.cz, jiny@utok.cz"));
    window->SpeedButton8->click();
    EXPECT_EQ(boxes(), QStringList{"„info@beta.cz, jiny@utok.cz“ není platná e-mailová adresa."});
    // The refused text must not reach the mail dialog, so the log keeps its three entries.
    EXPECT_EQ(dialogs.Log.size(), 3);

    window->Edit16->setText(QStringLiteral("www.beta.cz"));
    window->SpeedButton9->click();
    EXPECT_EQ(opened, QStringList{"http://www.beta.cz"});
    // Texts that would open a local file are answered with a message and not passed on; the list
    // of opened addresses stays at one.
    for (const char* refused : {"file:///etc/passwd", "/etc/passwd"}) {
        window->Edit16->setText(QString::fromLatin1(refused));
        window->SpeedButton9->click();
        EXPECT_EQ(boxes(),
                  QStringList{QStringLiteral("„%1“ není webová adresa (http, https).").arg(refused)});
    }
    EXPECT_EQ(opened.size(), 1);

    // A record not saved yet has no links (the typed e-mail and web texts are dropped first).
    answers.push(IDNO);
    // The typed texts count as edits, so starting a new record first asks about saving; "No" drops
    // them.
    window->Vloit1Click(nullptr);
    window->SpeedButton11->click();
    EXPECT_EQ(boxes(), (QStringList{SaveQuestion, "Omezující podmínky lze zadat až po uložení záznamu."}));
    EXPECT_EQ(dialogs.Log.size(), 3);
}

} // namespace

namespace {

TEST_F(AddressBook, TheMainWindowOpensOneWindowAndDrivesItsRecordMenu)
{
    // Only the firm is opened here, because the test opens the window itself through the tool
    // button instead of the menu command.
    openFirm(FirmRows());
    mainItem("ToolButton4")->trigger();
    settle();
    EXPECT_TRUE(answers.calls().empty()) << "no \"není v této verzi\" box";
    auto* window = qobject_cast<TADFrm*>(form->ActiveAgendaWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Adresář"));
    EXPECT_EQ(window->ConnectionName, QStringLiteral("Con"));
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 7);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Adresář"));

    // Another choice activates it.
    auto* other = new QWidget;
    // A second window takes over the active place, so the menu command has something to switch
    // back from.
    form->AddAgendaWindow(other, QStringLiteral("Jiná"));
    settle();
    mainItem("Adres1")->trigger();
    settle();
    EXPECT_EQ(form->ActiveAgendaWindow(), window);
    // Still two windows: the command brought the existing address book forward and did not open
    // another.
    EXPECT_EQ(form->MdiArea->subWindowList().size(), 2);
    EXPECT_TRUE(mainItem("ZaznamAdresar")->isVisible());

    mainItem("Vloit3")->trigger();
    // The new record has its row in the list before it is saved.
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 8);
    window->Edit1->setText(QStringLiteral("Hlavní menu"));
    mainItem("Uloit2")->trigger();
    settle();
    const int key = value("select klic from adf where firma='Hlavní menu'").toInt();
    // The highest key of the fixture is 7, so a smaller number would mean that the query found
    // nothing or an old record.
    ASSERT_GT(key, 7);
    EXPECT_EQ(selectedKey(window), key);
    mainItem("TiskAdresar")->trigger();
    EXPECT_EQ(dialogs.Log, QStringList{QStringLiteral("Print Adresar|klic=%1|||").arg(key)});
    answers.push(IDYES);
    mainItem("Smazat3")->trigger();
    EXPECT_EQ(value("select count(*) from adf where klic=" + QString::number(key)).toInt(), 0);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 7);
    // The deletion has just left no current record, which switches this command off, so it is
    // enabled by hand to reach its message.
    mainItem("Uritpozicizmapy1")->setEnabled(true);
    mainItem("Uritpozicizmapy1")->trigger();
    EXPECT_EQ(boxes().last(), QStringLiteral("Tato funkce není v této verzi programu k dispozici."));

    // The loader's state reaches the window's "Rozvoz".
    form->EnableChildAgendaLinks(false);
    EXPECT_FALSE(window->Royvoy1->isEnabled());
    form->EnableChildAgendaLinks(true);
    EXPECT_TRUE(window->Royvoy1->isEnabled());
    // Inside the address book, the menu item that opens the address book is disabled.
    EXPECT_FALSE(window->Item(QStringLiteral("Adres1"))->isEnabled());
}

// Saves pictures of the report view and the large icon view. Apart from opening the window, the
// only thing checked is that the icon view becomes visible.
TEST_F(AddressBook, Screenshots)
{
    TADFrm* window = open();
    sub(window)->showMaximized();
    click(window, 2);
    window->PageControl2->setCurrentIndex(0);
    settle();
    vx::test::saveScreenshot(form, QStringLiteral("addressbook-report"));
    window->Item(QStringLiteral("Velkikony1"))->trigger();
    settle();
    EXPECT_TRUE(window->ListView1->IconView()->isVisible());
    vx::test::saveScreenshot(form, QStringLiteral("addressbook-large-icons"));
}

} // namespace
