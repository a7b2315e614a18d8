// The agenda windows' frame on a small agenda of its own (records in memory) inside the real main
// window: "ChldrenMax", sorting, the record protocol and its questions, the status position, the
// menu bar and its keys, help, activation and the view styles.

#include "agendawindowsupport.h"

#include "vexmain/mainform/agendacommands.h"
#include "vexmain/masterdata/TAgendaForm.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/shellservices.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>

using vx::win::IDNO;
using vx::win::IDYES;

namespace {

// Compared letter for letter with the recorded boxes, so a test proves which question was asked
// and that no other came with it.
const QString SaveQuestion = QStringLiteral("Přejete si uložit změny v aktuálním záznamu?");
const QString DeleteQuestion = QStringLiteral("Opravdu si přejete smazat aktuální záznam?");

struct Record {
    QString Firma, Ulice, Obec, Psc;
};

// Records by key; kept by the test so that they outlive a window.
struct Store {
    // Ordered by key, so rows are listed in the order of insertion and the last element is the
    // newest record.
    std::map<int, Record> Records;
    // Keys start at 1 because 0 marks a row that is not stored yet.
    int NextKey = 1;
    // Makes SaveRecord fail before it touches a record, as a failed write would.
    bool FailSaves = false;
    int Prints = 0;
    void Add(const Record& r) { Records[NextKey++] = r; }
};

// An agenda over the store: list of four columns, fields for name and street; the main window
// reaches it as an address book.
class TestAgenda : public TAgendaForm, public TAddressBookCommands {
public:
    // The last argument names the main menu's item for this agenda; the window's own menu shows
    // that item disabled.
    explicit TestAgenda(Store& Data)
        : TAgendaForm({QStringLiteral("Adresar"), QString(), HelpAddressBook, "Adres1"}), Data(Data)
    {
        Name = new QLineEdit(ClientArea);
        Name->setObjectName(QStringLiteral("Edit1"));
        Street = new QLineEdit(ClientArea);
        Street->setObjectName(QStringLiteral("Edit4"));
        // textEdited reports typing but not setText, so loading a record into the fields doesn't
        // count as a change by the user.
        for (QLineEdit* field : {Name, Street})
            connect(field, &QLineEdit::textEdited, this, [this] { Changed = true; });
        ClientLayout->addWidget(Name);
        ClientLayout->addWidget(Street);
        ClientLayout->addWidget(ListView1, 1);
        ListView1->setHeaderLabels({QStringLiteral("Firma"), QStringLiteral("Ulice"), QStringLiteral("Obec"),
                                    QStringLiteral("PSČ")});
    }

    // Reloads and selects the row of the name shown before, else the first.
    void FillList() override
    {
        // Read before the fields are cleared below, since the name shown is the only thing that
        // finds the row again after the reload. If the name is gone the first row is selected, and
        // with equal names the last of them.
        const QString shown = Name->text();
        ClearRows();
        ClearFields();
        QTreeWidgetItem* chosen = nullptr;
        for (const auto& [key, r] : Data.Records) {
            auto* row = new TAgendaRow(key, {r.Firma, r.Ulice, r.Obec, r.Psc});
            ListView1->addTopLevelItem(row);
            if (r.Firma == shown)
                chosen = row;
        }
        // Lets a test prove how many reloads an action caused.
        ++Fills;
        if (ListView1->topLevelItemCount() > 0)
            SelectRow(chosen ? chosen : ListView1->topLevelItem(0));
    }
    // Shows a record, or empty fields for a key the store doesn't have, such as 0 for a new row.
    // Changed is cleared at the end, when the fields match the store.
    void LoadRecord(int Key) override
    {
        const auto it = Data.Records.find(Key);
        Name->setText(it == Data.Records.end() ? QString() : it->second.Firma);
        Street->setText(it == Data.Records.end() ? QString() : it->second.Ulice);
        Changed = false;
    }
    // Key 0 inserts under the next free key: with the ten records of the fixture the new one gets
    // 11. Other keys update in place. Only name and street have fields, so town and postal code
    // keep their values. A failure returns first, and neither the store nor NextKey moves.
    TSaveResult SaveRecord(int Key) override
    {
        if (Data.FailSaves)
            return TSaveResult::Failed;
        Record& r = Key == 0 ? Data.Records[Data.NextKey++] : Data.Records[Key];
        r.Firma = Name->text();
        r.Ulice = Street->text();
        return Key == 0 ? TSaveResult::Inserted : TSaveResult::Updated;
    }
    void DeleteRecord(int Key) override { Data.Records.erase(Key); }
    // Only the first column is brought up to date; an edited street shows in the list after the
    // next reload.
    void RefreshRow(int Key) override
    {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (ListView1->Row(i)->Key() == Key)
                ListView1->Row(i)->setText(0, Data.Records[Key].Firma);
    }
    void ClearFields() override
    {
        Name->clear();
        Street->clear();
        Changed = false;
    }
    void LockFields(bool Locked) override
    {
        Name->setEnabled(!Locked);
        Street->setEnabled(!Locked);
    }
    void Tisk1Click(QObject*) override { ++Data.Prints; }
    void EnableAgendaMenus(bool Enable) override { Royvoy1->setEnabled(Enable); }
    // This and the next two forward to the frame, where the work is done. They are public here, so
    // tests can call them directly with a null sender.
    void Vloit1Click(QObject* Sender) override { TAgendaForm::Vloit1Click(Sender); }
    void Uloit1Click(QObject* Sender) override { TAgendaForm::Uloit1Click(Sender); }
    void Smazat1Click(QObject* Sender) override { TAgendaForm::Smazat1Click(Sender); }
    void Uritpozicizmapy1Click(QObject*) override {}
    void UritpozicizPS1Click(QObject*) override {}

    // Shared by all windows of the class, so the order outlives a closed window; the fixture
    // resets it to keep tests independent.
    static TListSortState Sort;
    int Fills = 0;
    QLineEdit* Name;
    QLineEdit* Street;

protected:
    // Asks for a reload instead of filling the list at once. The question about saving can come up
    // while the list is changing its row, and clearing the rows at that moment would remove them
    // from under the list.
    void DropEdits() override { RequestFillList(); }
    QWidget* FirstField() override { return Name; }
    // A second click on the same column turns the direction round, while another column takes over
    // the direction in force. Column 1 twice and then column 2 therefore gives ascending,
    // descending, descending.
    void ListView1ColumnClick(int Column) override
    {
        if (Column == Sort.Column)
            Sort.Descending = !Sort.Descending;
        else
            Sort.Column = Column;
        ListView1->SortByColumn(Sort.Column, Sort.Descending);
    }

private:
    Store& Data;
};

TListSortState TestAgenda::Sort;

// Opens the test agenda inside the main window over ten records in memory. No firm file is needed:
// "Con" is just the name handed to the window. The helpers act with real mouse events, so that
// selection, questions and sorting run the way they do for a user.
class AgendaFrame : public vx::test::AgendaWindowTest {
protected:
    void SetUp() override
    {
        AgendaWindowTest::SetUp();
        TestAgenda::Sort = {};
        // The names are chosen for Czech sorting: c beside č, "ch" as a letter after h, ž at the
        // end, and small letters among capitals. "Hlavní" occurs twice to show that equal values
        // keep their order. The rows get the keys 1 to 10, so row i of an unsorted list has key i
        // + 1.
        const struct {
            const char *firma, *ulice, *obec;
        } rows[] = {
            {"Alfa", "Hlavní", "Brno"},    {"Beta", "čapkova", "Praha"},  {"Gama", "Chmelová", "Ostrava"},
            {"Delta", "Cihelná", "Zlín"},  {"Epsilon", "Žitná", "Cheb"},  {"Zeta", "zahradní", "Beroun"},
            {"Eta", "Hlavní", "Adamov"},   {"Théta", "Alšova", "Čáslav"}, {"Jota", "Bílá", "Hodonín"},
            {"Kapa", "Dlouhá", "Jihlava"},
        };
        for (const auto& r : rows)
            data.Add({QString::fromUtf8(r.firma), QString::fromUtf8(r.ulice), QString::fromUtf8(r.obec), {}});
    }

    // The window as the program opens one: caption, connection, list, placed by the main window.
    TestAgenda* open()
    {
        auto* window = new TestAgenda(data);
        window->setWindowTitle(QStringLiteral("Adresář"));
        window->SetConnection(QStringLiteral("Con"));
        window->FillList();
        form->AddAgendaWindow(window, QStringLiteral("Adresář"));
        settle();
        return window;
    }
    // Closes the window and insists that it is destroyed. The deletion is deferred and
    // processEvents doesn't carry it out here, so it is sent explicitly; the QPointer then turns
    // null. An answer to the save question must be pushed beforehand if the record is changed.
    void closeWindow(TestAgenda* window)
    {
        QPointer<QMdiSubWindow> s = sub(window);
        s->close();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(s.isNull());
    }
    QStringList column(TestAgenda* window, int c)
    {
        QStringList texts;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            texts << window->ListView1->topLevelItem(i)->text(c);
        return texts;
    }
    void clickHeader(TestAgenda* window, int c)
    {
        QHeaderView* header = window->ListView1->header();
        // The middle of the section, in viewport coordinates, stays clear of the borders where a
        // press would resize the column.
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // The index is the row's place in the list, not its key. With unsaved changes the question
    // comes up while the click is handled, so its answer has to be pushed before the call.
    void clickRow(TestAgenda* window, int index)
    {
        TAgendaListView* list = window->ListView1;
        const QRect r = list->visualItemRect(list->topLevelItem(index));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    // An empty result means the value was never written, which the frame treats differently from
    // 0: missing opens windows maximised, 0 does not.
    std::optional<int> storedMaximized()
    {
        TSetingManager s(QStringLiteral("\\ProgramSeting"), 0);
        if (!s.ValueExists(QStringLiteral("ChldrenMax")))
            return std::nullopt;
        return s.ReadInteger(QStringLiteral("ChldrenMax"));
    }

    Store data;
};

// Follows the stored value through one window and into the next: absent at first, 0 after
// restoring, 1 after maximising.
TEST_F(AgendaFrame, ChildrenMaximizedFollowsMaximiseRestoreAndClose)
{
    ASSERT_FALSE(storedMaximized());
    TestAgenda* first = open();
    EXPECT_TRUE(sub(first)->isMaximized()) << "missing means maximised";
    sub(first)->showNormal();
    settle();
    EXPECT_EQ(storedMaximized(), 0);
    sub(first)->showMaximized();
    settle();
    EXPECT_EQ(storedMaximized(), 1);
    // Restored once more before closing, so the value left behind is 0 and the next window must
    // open unmaximised.
    sub(first)->showNormal();
    settle();
    closeWindow(first);
    EXPECT_EQ(storedMaximized(), 0);
    TestAgenda* next = open();
    EXPECT_FALSE(sub(next)->isMaximized());
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(AgendaFrame, ColumnClicksSortInCzechOrderAndTheStateOutlivesTheWindow)
{
    TestAgenda* window = open();
    // Row 3 is Delta. The pointer is compared after sorting, which works because sorting moves the
    // rows and doesn't make new ones.
    TAgendaRow* selected = window->ListView1->Row(3);
    window->ListView1->setCurrentItem(selected);
    settle();

    clickHeader(window, 1);
    // In Czech order č follows c as a letter of its own, so Cihelná precedes čapkova, and Chmelová
    // comes after both Hlavní. Case plays no part.
    EXPECT_EQ(column(window, 1), (QStringList{"Alšova", "Bílá", "Cihelná", "čapkova", "Dlouhá", "Hlavní",
                                              "Hlavní", "Chmelová", "zahradní", "Žitná"}));
    // Equal streets keep their order.
    EXPECT_EQ(column(window, 0).mid(5, 2), (QStringList{"Alfa", "Eta"}));
    EXPECT_EQ(window->ListView1->SelectedRow(), selected) << "the selection stays on its row";
    clickHeader(window, 1);
    EXPECT_EQ(column(window, 1).first(), QStringLiteral("Žitná"));
    EXPECT_EQ(column(window, 1).last(), QStringLiteral("Alšova"));
    // The click before left the direction descending, and a different column keeps it.
    clickHeader(window, 2);
    EXPECT_EQ(column(window, 2), (QStringList{"Zlín", "Praha", "Ostrava", "Jihlava", "Cheb", "Hodonín",
                                              "Čáslav", "Brno", "Beroun", "Adamov"}))
        << "another column keeps the direction; ch comes after h";

    // The static state still holds column 2, descending. A new window lists the records in store
    // order until a header is clicked; that click hits the same column and turns the direction to
    // ascending.
    closeWindow(window);
    window = open();
    EXPECT_EQ(column(window, 0).first(), QStringLiteral("Alfa")) << "a new window is not sorted";
    clickHeader(window, 2);
    EXPECT_EQ(column(window, 2).first(), QStringLiteral("Adamov")) << "the same column flips to ascending";
    EXPECT_EQ(TestAgenda::Sort.Column, 2);
    EXPECT_FALSE(TestAgenda::Sort.Descending);
}

TEST_F(AgendaFrame, NewRowThenAnotherRowAsksAndNoDropsTheRow)
{
    TestAgenda* window = open();
    // Adds a row that exists only in the list, with key 0. The store still has ten records while
    // the list shows eleven rows.
    window->Vloit1Click(nullptr);
    ASSERT_EQ(window->ListView1->topLevelItemCount(), 11);
    EXPECT_TRUE(window->Changed) << "a new row counts as changed";
    EXPECT_FALSE(window->SpeedButton4->isEnabled());
    EXPECT_TRUE(window->Name->isEnabled());
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 0);

    // Scripted before the click, since the question is asked while the row changes.
    answers.push(IDNO);
    clickRow(window, 4);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 10) << "No reloads the list without the new row";
    EXPECT_EQ(data.Records.size(), 10u);
    EXPECT_FALSE(window->Changed);
    // The clicked record was loaded before the reload ran, so FillList finds "Epsilon" in the name
    // field and selects its row again.
    EXPECT_EQ(window->Name->text(), QStringLiteral("Epsilon")) << "the clicked record is shown";
}

TEST_F(AgendaFrame, YesInsertsTheNewRecordAndTheReloadRunsAfterTheChange)
{
    TestAgenda* window = open();
    window->Vloit1Click(nullptr);
    QTest::keyClicks(window->Name, QStringLiteral("Omega"));
    // Taken before the click, so that the reloads counted below belong to the save alone.
    const int fills = window->Fills;

    answers.push(IDYES);
    clickRow(window, 2);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    ASSERT_EQ(data.Records.size(), 11u);
    // The highest key is the newest record, here 11.
    EXPECT_EQ(data.Records.rbegin()->second.Firma, QStringLiteral("Omega"));
    EXPECT_EQ(window->Fills, fills + 1) << "one reload, after the list's notification";
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 11);
    // Row 2 is Gama with key 3. The reload finds it by the name shown, although the new record has
    // joined the list.
    EXPECT_EQ(window->ListView1->SelectedRow()->Key(), 3) << "the clicked record stays selected";
    EXPECT_FALSE(window->Changed);
}

// A save that fails must not lose what was typed: neither another row nor closing may take the
// user away from the record. Once saving works again, the same edits are stored.
TEST_F(AgendaFrame, FailedSaveKeepsTheEditsAndCancelsTheRowChangeAndTheClose)
{
    TestAgenda* window = open();
    clickRow(window, 1);
    // Typed at the end of the loaded street, which turns "čapkova" into "čapkova 5".
    QTest::keyClicks(window->Street, QStringLiteral(" 5"));
    ASSERT_TRUE(window->Changed);
    data.FailSaves = true;

    answers.push(IDYES);
    clickRow(window, 6);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    EXPECT_EQ(window->ListView1->SelectedRow(), window->ListView1->Row(1)) << "the change is cancelled";
    EXPECT_EQ(window->Street->text(), QStringLiteral("čapkova 5"));
    // Still changed, which is why the close below asks again and needs an answer of its own.
    EXPECT_TRUE(window->Changed);

    answers.push(IDYES);
    // The QPointer tells a window that stayed open from one that was destroyed, without touching
    // freed memory.
    QPointer<QMdiSubWindow> s = sub(window);
    s->close();
    settle();
    EXPECT_FALSE(s.isNull()) << "the window stays open";
    EXPECT_TRUE(s->isVisible());

    data.FailSaves = false;
    answers.push(IDYES);
    s->close();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
    // Row 1 has key 2, so this is the record edited at the start.
    EXPECT_EQ(data.Records[2].Ulice, QStringLiteral("čapkova 5"));
}

// Tells a row that was never stored from a stored record: the first leaves the list without
// changing the store, the second is erased after Yes.
TEST_F(AgendaFrame, DeletingANewRowTouchesNoRecord)
{
    TestAgenda* window = open();
    window->Vloit1Click(nullptr);
    answers.push(IDYES);
    window->Smazat1Click(nullptr);
    EXPECT_EQ(boxes(), QStringList{DeleteQuestion}) << "no question about saving the row that goes";
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 10);
    EXPECT_EQ(data.Records.size(), 10u);
    // Afterwards no row is selected, and without a record the fields are locked.
    EXPECT_EQ(window->ListView1->SelectedRow(), nullptr);
    EXPECT_FALSE(window->Name->isEnabled());
    EXPECT_FALSE(window->SpeedButton5->isEnabled());

    // A stored record: No keeps it, Yes deletes it.
    clickRow(window, 0);
    answers.push(IDNO);
    window->Smazat1Click(nullptr);
    EXPECT_EQ(data.Records.size(), 10u);
    answers.push(IDYES);
    window->Smazat1Click(nullptr);
    EXPECT_EQ(data.Records.count(1), 0u);
    EXPECT_EQ(window->ListView1->topLevelItemCount(), 9);
}

// The typed record has to reach the store before the window goes. The store belongs to the
// fixture, so it can still be read after the window is destroyed.
TEST_F(AgendaFrame, YesToTheCloseQuestionInsertsFirst)
{
    TestAgenda* window = open();
    window->Vloit1Click(nullptr);
    QTest::keyClicks(window->Name, QStringLiteral("Nova"));
    answers.push(IDYES);
    closeWindow(window);
    EXPECT_EQ(boxes(), QStringList{SaveQuestion});
    ASSERT_EQ(data.Records.size(), 11u);
    EXPECT_EQ(data.Records.rbegin()->second.Firma, QStringLiteral("Nova"));
}

TEST_F(AgendaFrame, SelectionShowsItsPlaceAndActivationSetsTheMainWindow)
{
    TestAgenda* window = open();
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Adresář"));
    EXPECT_TRUE(mainItem("ZaznamAdresar")->isVisible());
    EXPECT_EQ(statusPanel(2), QStringLiteral("-1"));
    clickRow(window, 2);
    // The place is counted from 1: row index 2 of ten rows reads "3/10".
    EXPECT_EQ(statusPanel(0), QStringLiteral("3/10"));
    EXPECT_EQ(window->Name->text(), QStringLiteral("Gama"));
    EXPECT_FALSE(window->Changed);
}

TEST_F(AgendaFrame, MenuBarItemsShortcutsAndHelp)
{
    TestAgenda* window = open();
    QMenuBar* bar = window->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (QAction* a : bar->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Soubor", "Agendy", "Nastavení", "Záznam", "Nápověda"}));
    // The items a user must find under these names. An empty key means that the caption stands
    // without a shortcut.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence key;
    } items[] = {
        {"Nastavenfirmy1", "Nastavení firmy...", {}},
        {"Otevtagendu1", "Otevření firmy...", {}},
        {"Tisk1", "Tisk...", QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"Zavtagendu1", "Zavřít agendu", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"Konec1", "Konec", {}},
        {"Adres1", "Adresář", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"Puovky1", "Jízdy", QKeySequence(Qt::CTRL | Qt::Key_J)},
        {"Royvoy1", "Rozvoz", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"Importexport1", "Import", {}},
        {"Transformace1", "Měrné jednotky", {}},
        {"Zbo1", "Zboží", {}},
        {"Vloit1", "Vložit", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"Uloit1", "Uložit", QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {"Smazat1", "Smazat", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Tmatanpovdy1", "Témata nápovědy", {}},
        {"Npovda2", "Nápověda", QKeySequence(Qt::Key_F1)},
        {"Potou2", "Poštou", {}},
        {"Hotlineemailem1", "Hotline e-mailem", {}},
        {"nawebu2", "na webu", {}},
        {"Vexlornawebu1", "Vexlor na webu", {}},
        {"KorvanaSoftwarenawebu1", "Korvana Software na webu", {}},
        {"Oprogramu1", "O programu...", {}},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        QAction* item = window->Item(QString::fromLatin1(i.name));
        ASSERT_NE(item, nullptr);
        // The key shows in the menu; the main window's item owns it.
        EXPECT_EQ(item->text(), i.key.isEmpty() ? QString::fromUtf8(i.caption)
                                                : QString::fromUtf8(i.caption) + QLatin1Char('\t') +
                                                      i.key.toString(QKeySequence::NativeText));
        // The key is only text after a tab, for example "Tisk..." with Ctrl+T beside it. If this
        // item carried the shortcut as well, Qt would find it ambiguous with the main window's
        // item and trigger neither.
        EXPECT_TRUE(item->shortcut().isEmpty());
        // The web items are enabled only with an address; without one the tooltip says where to set it.
        using vx::shell::ProgramWebPage;
        const std::map<QByteArray, ProgramWebPage> web = {{"nawebu2", ProgramWebPage::Support},
                                                          {"Vexlornawebu1", ProgramWebPage::Product},
                                                          {"KorvanaSoftwarenawebu1", ProgramWebPage::Maker}};
        if (const auto door = web.find(QByteArray(i.name)); door != web.end()) {
            // The expectation is taken from the program's own address, so the test holds whether
            // or not one is set.
            const bool set = !vx::shell::ProgramWebAddress(door->second).isEmpty();
            EXPECT_EQ(item->isEnabled(), set);
            EXPECT_EQ(item->toolTip() == vx::shell::MissingWebAddressTip(), !set);
            continue;
        }
        EXPECT_EQ(item->isEnabled(), QByteArray(i.name) != "Adres1") << "only the own agenda is disabled";
    }

    // Ctrl+T in the window reaches the window's print once, through the main window's item.
    window->Name->setFocus();
    QTest::keyClick(window->Name, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(data.Prints, 1);
    // The menu item and the button each print once more, which takes the count from 1 to 3; a
    // command reaching the window twice would show here.
    window->Item(QStringLiteral("Tisk1"))->trigger();
    window->SpeedButton7->trigger();
    EXPECT_EQ(data.Prints, 3);

    window->Item(QStringLiteral("Npovda2"))->trigger();
    window->Item(QStringLiteral("Tmatanpovdy1"))->trigger();
    // Npovda2 asks for the window's own help context, Tmatanpovdy1 for context 0.
    EXPECT_EQ(dialogs.Log, (QStringList{"Help 4", "Help 0"}));

    // With the window's own menu bar in focus (a menu opened and closed with Escape), Ctrl+T
    // still prints once: the key has one owner, the main window's item.
    window->findChild<QMenuBar*>(QStringLiteral("MainMenu1"))->setFocus();
    QTest::keyClick(window->findChild<QMenuBar*>(QStringLiteral("MainMenu1")), Qt::Key_T,
                    Qt::ControlModifier);
    EXPECT_EQ(data.Prints, 4);

    // Ctrl+F4 closes the window through the main window's item.
    QPointer<QMdiSubWindow> s = sub(window);
    QTest::keyClick(window->Name, Qt::Key_F4, Qt::ControlModifier);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(s.isNull());
}

// The icon view is a second view of the same list: it has the same number of rows, and a click in
// it selects the row there and loads the record. The test goes through the four styles and ends
// with the details, where it started.
TEST_F(AgendaFrame, ViewStylesShowTheSameRowsAndSelection)
{
    TestAgenda* window = open();
    TAgendaListView* list = window->ListView1;
    QListView* icons = list->IconView();
    EXPECT_FALSE(icons->isVisible());
    EXPECT_TRUE(window->Item(QStringLiteral("Podrobnosti1"))->isChecked());

    window->Item(QStringLiteral("Velkikony1"))->trigger();
    EXPECT_EQ(list->ViewStyle(), TViewStyle::LargeIcons);
    EXPECT_TRUE(icons->isVisible());
    EXPECT_EQ(icons->viewMode(), QListView::IconMode);
    EXPECT_EQ(icons->iconSize(), QSize(32, 32));
    EXPECT_EQ(icons->model()->rowCount(), 10);
    // Row 5 is Zeta. Its rectangle is taken from the icon view, where the row lies at another
    // place than in the columns.
    const QRect r = icons->visualRect(icons->model()->index(5, 0));
    QTest::mouseClick(icons->viewport(), Qt::LeftButton, {}, r.center());
    settle();
    EXPECT_EQ(list->SelectedRow(), list->Row(5)) << "a click among the icons selects the row";
    EXPECT_EQ(window->Name->text(), QStringLiteral("Zeta"));

    // Seznam1 fills from top to bottom, and Malikony1 runs from left to right with icons of 16
    // pixels instead of 32.
    window->Item(QStringLiteral("Seznam1"))->trigger();
    EXPECT_EQ(icons->viewMode(), QListView::ListMode);
    EXPECT_EQ(icons->flow(), QListView::TopToBottom);
    window->Item(QStringLiteral("Malikony1"))->trigger();
    EXPECT_EQ(icons->flow(), QListView::LeftToRight);
    EXPECT_EQ(icons->iconSize(), QSize(16, 16));
    window->Item(QStringLiteral("Podrobnosti1"))->trigger();
    EXPECT_FALSE(icons->isVisible());
}

} // namespace
