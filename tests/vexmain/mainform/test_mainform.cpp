#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/periodicrun.h"

#include "agendadoubles.h"
#include "common/TestSupport.h"
#include "platform/ado/Connection.h"
#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QMenuBar>
#include <QStyle>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using vx::test::AgendaFactoryDouble;
using vx::win::ScriptedAnswerer;

namespace {

// Ties an agenda's enum value to the caption its window carries and to the name its double writes
// in the log.
struct Agenda {
    TAgenda agenda;
    const char* caption;
    const char* kind; // the double's log name
};

// Tests pick entries by position: 0 distribution, 1 trips, 2 address book, 5 goods. A new entry
// must go to the end, or those tests open other windows.
const Agenda Agendas[] = {
    {TAgenda::Distribution, "Rozvoz", "Distribution"},
    {TAgenda::Trips, "Jízdy", "Trips"},
    {TAgenda::AddressBook, "Adresář", "AddressBook"},
    {TAgenda::Exchange, "Výměna dat", "Exchange"},
    {TAgenda::Units, "Měrné jednotky", "Units"},
    {TAgenda::Goods, "Zboží", "Goods"},
    {TAgenda::Orders, "Objednávky", "Orders"},
    {TAgenda::FavouriteRoutes, "Oblíbené trasy pro rozvoz", "Favourites"},
};

// Records what the frame's own commands ask of the dialogs.
class DialogsDouble : public TMainFormDialogs {
public:
    void ShowHelp(int Context) override { Log.append(QStringLiteral("help %1").arg(Context)); }
    // The question is logged before it is answered, so tests can count how often the user was
    // asked, even where the answer is No.
    bool ShowExitDialog() override
    {
        Log.append(QStringLiteral("exit dialog"));
        return ExitAnswer;
    }
    void ShowProgramSettings() override { Log.append(QStringLiteral("program settings")); }
    // The empty name stands for a user who gave up: no database was made, and the frame must not
    // go on to choose a firm.
    QString CreateFirmDatabase() override
    {
        Log.append(QStringLiteral("create firm"));
        return {};
    }
    QStringList Log;
    bool ExitAnswer = true;
};

// A shown main window with its controller, the factory and dialog doubles and a fresh settings
// folder. The tests reach the window by item names and by its public members.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first: the window's constructor already reads settings, such as the one that
        // hides the toolbar.
        settings = std::make_unique<vx::test::ScopedSettingsFolder>();
        io = std::make_unique<TInOutManager>();
        form = std::make_unique<TMainForm>(*io);
        form->AgendaFactory = &factory;
        form->Dialogs = &dialogs;
        // Ticks would refresh the window list and reset the menus at moments a test does not
        // control.
        form->Timer1->stop();
        form->Timer2->stop();
        form->show();
    }
    void TearDown() override
    {
        // Explicit, because the members are declared in another order: the factory would be
        // destroyed before the window, while open agenda windows still refer to its log. The
        // window also unhooks itself from the controller, which must still exist.
        form.reset();
        io.reset();
        settings.reset();
    }
    // A helper that returns a value cannot use ASSERT, so an unknown name is reported here, with
    // its text, before the caller goes on with the null.
    QAction* item(const char* name)
    {
        QAction* a = form->Item(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Creates the window directly. The set-up calls that the menu and toolbar openers make for a
    // new distribution window do not happen here.
    QWidget* open(const Agenda& a)
    {
        return form->CreateAgendaWindow(a.agenda, QString::fromUtf8(a.caption));
    }
    // Gives -99 for a value that was not stored, so a test can tell "never written" from a stored
    // 0 or -1.
    int setting(const QString& section, const QString& name, int root = 0)
    {
        TSetingManager s(section, root);
        return s.ValueExists(name) ? s.ReadInteger(name) : -99;
    }

    std::unique_ptr<vx::test::ScopedSettingsFolder> settings;
    std::unique_ptr<TInOutManager> io;
    std::unique_ptr<TMainForm> form;
    AgendaFactoryDouble factory;
    DialogsDouble dialogs;
    ScriptedAnswerer answers;
};

// Each forwarded item with each kind of active window, and with none: only the item's own
// kind acts, with the frame's item as the sender where the operation is a menu handler.
TEST_F(MainFormTest, ForwardedCommandsReachOnlyTheirKind)
{
    // One row per pair of item and kind. An item may serve several kinds: Uloit3 has a row for the
    // distribution window and one for the trips window.
    const struct {
        const char* item;
        const char* kind;
        const char* call;
        bool sender;
    } rows[] = {
        {"Nov2", "Distribution", "Nov1Click", true},
        {"Otevt1", "Distribution", "NactizDB1Click", true},
        {"Otevtnavigtorem1", "Distribution", "Otevtnavigtor1Click", true},
        {"Uloit3", "Distribution", "Uloit1Click", true},
        {"Uloitjako1", "Distribution", "UlozdoDB1Click", true},
        {"Importrozvozu1", "Distribution", "ImportXml", false},
        {"Exportrozvozu1", "Distribution", "SpeedButton55Click", true},
        {"ExportrozvozudoExcelu1", "Distribution", "ExportDistributionExcel", false},
        {"ExportprografikydoExcelu1", "Distribution", "ExportGraphicsExcel", false},
        {"TiskRozvoz", "Distribution", "Tisk1Click", true},
        {"Vloit4", "Distribution", "Vloit2Click", true},
        {"Smazat4", "Distribution", "Smazat2Click", true},
        {"Obrtitsmrjzdy1", "Distribution", "Obrtitsmrjzdy1Click", true},
        {"Kontrolaasovhoomezen1", "Distribution", "SpeedButton19Click", true},
        {"Aktuln1", "Distribution", "Aktuln1Click", true},
        {"Vechny1", "Distribution", "Vypocetvsech1Click", true},
        {"Aktuln2", "Distribution", "Aktuln2Click", true},
        {"Vechny2", "Distribution", "Vechny1Click", true},
        {"Aktulntrasy3", "Distribution", "FitRouteToTimeWindows", false},
        {"Vechnytrasy1", "Distribution", "FitAllRoutesToTimeWindows", false},
        {"Aktulntrasy1", "Distribution", "Aktulntrasu2Click", true},
        {"Vechtras1", "Distribution", "Vechnytrasy2Click", true},
        {"Aktulntrasy2", "Distribution", "Aktulntrasu1Click", true},
        {"Vechtras2", "Distribution", "Vechnytrasy1Click", true},
        {"Aktuln3", "Distribution", "Aktu8ln91Click", true},
        {"Oznaen1", "Distribution", "Oznaen1Click", true},
        {"Exportnawww1", "Distribution", "ExportWeb(-1)", false},
        {"Vpoet1", "Distribution", "Vpoettras1Click", true},
        {"Vpoetoptimlnhonastaven1", "Distribution", "ShowOptimisationDialog", false},
        {"Nastaven2", "Distribution", "Nastaven4Click", true},
        {"Vloit5", "Distribution", "Vloit1Click", true},
        {"Smazat5", "Distribution", "Smazat1Click", true},
        {"Pejmenovat1", "Distribution", "Pejmenovat1Click", true},
        {"Zmnafirmy1", "Distribution", "Zmnafirmy1Click", true},
        {"Zmnaulice1", "Distribution", "Zmnaulice1Click", true},
        {"Zmnaobce1", "Distribution", "Zmnaobce1Click", true},
        {"Zmnapolohynamap1", "Distribution", "Zmnapolohynamap1Click", true},
        {"Zmnakg1", "Distribution", "Zmnakg1Click", true},
        {"Zmnaobjemu1", "Distribution", "Zmnaobjemu1Click", true},
        {"Pstupnost1", "Distribution", "P59stupnost1Click", true},
        {"Nast1", "Distribution", "Nast1Click", true},
        {"Smazatvechnytrasy1", "Distribution", "Smazatvechnytrasy1Click", true},
        {"Uloitdosouboru1", "Distribution", "Uloitdosouboru1Click", true},
        {"Uloitdoschrnky1", "Distribution", "Uloitdoschnky1Click", true},
        {"Dopravnomezen1", "Distribution", "Objky1Click", true},
        {"Vyhledvn1", "Distribution", "Vyhledn1Click", true},
        {"PehrvaGPS1", "Distribution", "PehrvaGPS1Click", true},
        {"Zobrazitceloumalu1", "Distribution", "Zobrazitceloumapu1Click", true},
        {"Zobrazitdetail1", "Distribution", "Zobrazitdetail2Click", true},
        {"Zvten1", "Distribution", "P5ib96it1Click", true},
        {"Zmenen1", "Distribution", "Oddlit1Click", true},
        {"Nastaven3", "Distribution", "Nastaven2Click", true},
        {"Vloitvozidlo1", "Trips", "Vloitvozidlo1Click", true},
        {"Uloitvozidlo1", "Trips", "Uloit1Click", true},
        {"Vloitidie1", "Trips", "Vloitidie1Click", true},
        {"Vloitzvoznka1", "Trips", "Vloitzvoznka1Click", true},
        {"Vloitmechanika1", "Trips", "Vloitmechanika1Click", true},
        {"Vloitzkaznka1", "Trips", "Vloitzkaznka1Click", true},
        {"Vloitostatn1", "Trips", "NewOtherPerson", false},
        {"Uloitosobu1", "Trips", "Uloit3Click", true},
        {"Nov1", "Trips", "Vlodek1Click", true},
        {"Editovat1", "Trips", "Vloitdek1Click", true},
        {"Smazat6", "Trips", "Smazat1Click", true},
        {"Svzatsrozvozem1", "Trips", "Svzatsrozvozem2Click", true},
        {"TiskJizdy", "Trips", "Tisk1Click", true},
        {"Vloitservis1", "Trips", "Vlo6it1Click", true},
        {"Editovatservis1", "Trips", "Editovat1Click", true},
        {"Smazatservis1", "Trips", "Smazat2Click", true},
        {"Vloitpoadavek1", "Trips", "Vloit1Click", true},
        {"Editovatpoadavek1", "Trips", "Editovat2Click", true},
        {"Smazatpoadavek1", "Trips", "Smazat3Click", true},
        {"Vytvoitservisnzznam1", "Trips", "Vytvoitservisnzznam1Click", true},
        {"Uloit3", "Trips", "SaveCurrentPage", false},
        {"Vloit3", "AddressBook", "Vloit1Click", true},
        {"Uloit2", "AddressBook", "Uloit1Click", true},
        {"Smazat3", "AddressBook", "Smazat1Click", true},
        {"Uritpozicizmapy1", "AddressBook", "Uritpozicizmapy1Click", true},
        {"UritpozicizPS1", "AddressBook", "UritpozicizPS1Click", true},
        {"TiskAdresar", "AddressBook", "Tisk1Click", true},
        {"Vloit2", "Exchange", "Vlozit1Click", true},
        {"Smazat2", "Exchange", "Smazat1Click", true},
        {"Smustit1", "Exchange", "Spustit1Click", true},
        {"Vlastnosti1", "Exchange", "ListView1DblClick", true},
        {"TiskImport", "Exchange", "Tisk1Click", true},
        {"Vloit1", "Goods", "Vloit1Click", true},
        {"Uloit1", "Goods", "Uloit1Click", true},
        {"Smazat1", "Goods", "Smazat1Click", true},
        {"TiskZbozi", "Goods", "Tisk1Click", true},
        {"Tisk2", "Orders", "SpeedButton5Click", true},
    };
    // Triggers the item of each row while one kind of window is active, or none for null, and
    // compares the whole log, so a call to a wrong window fails too.
    const auto sendAll = [&](const char* activeKind) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.item) + " with " + (activeKind ? activeKind : "none"));
            factory.Log.clear();
            QAction* a = item(row.item);
            // A disabled action ignores trigger(), and which items are enabled depends on the menu
            // state, which is not the subject here.
            a->setEnabled(true);
            a->trigger();
            // An item that serves several kinds reaches the active one's operation.
            QStringList expected;
            // Collects the expected entries from the table itself. Uloit3 with the trips window
            // active gives "Trips.SaveCurrentPage"; with the distribution window active it gives
            // "Distribution.Uloit1Click<Uloit3"; with goods active it gives nothing.
            for (const auto& own : rows) {
                if (qstrcmp(own.item, row.item) != 0 || !activeKind || qstrcmp(activeKind, own.kind) != 0)
                    continue;
                QString entry =
                    QString::fromLatin1(own.kind) + QLatin1Char('.') + QString::fromLatin1(own.call);
                if (own.sender)
                    entry += QLatin1Char('<') + QString::fromLatin1(own.item);
                expected << entry;
            }
            EXPECT_EQ(factory.Log, expected);
        }
    };
    sendAll(nullptr);
    // All kinds are open at the same time, so a command sent to an inactive window of the right
    // kind would show up.
    for (const Agenda& a : Agendas)
        ASSERT_NE(open(a), nullptr);
    for (const Agenda& a : Agendas) {
        form->ActivateChildByCaption(QString::fromUtf8(a.caption));
        // Makes sure the activation worked; otherwise the rows would be checked against the wrong
        // window.
        ASSERT_EQ(form->ChildOrder().first()->windowTitle(), QString::fromUtf8(a.caption));
        sendAll(a.kind);
    }
}

TEST_F(MainFormTest, CloseAgendaClosesTheActiveWindowOnly)
{
    // Enabled by hand, as the item may be switched off while no agenda is open.
    item("Zavtagendu1")->setEnabled(true);
    item("Zavtagendu1")->trigger(); // nothing open: nothing happens
    open(Agendas[0]);
    open(Agendas[5]);
    item("Zavtagendu1")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ChildOrder().size(), 1);
    // Goods was opened last and so was the active one; the distribution window has to remain.
    EXPECT_EQ(form->ChildOrder().first()->windowTitle(), QStringLiteral("Rozvoz"));
}

TEST_F(MainFormTest, WindowListIconsAndHelpContexts)
{
    // Unknown captions get icon 0, the same as "Adresář". "Ob" is the start of two known captions
    // and still counts as unknown, so the whole text is compared.
    const std::pair<const char*, int> icons[] = {
        {"Adresář", 0},        {"Rozvoz", 1}, {"Výměna dat", 2}, {"Jízdy", 3},
        {"Měrné jednotky", 4}, {"Zboží", 5},  {"Objednávky", 6}, {"Oblíbené trasy pro rozvoz", 7},
        {"Mapa", 0},           {"Ob", 0},     {"", 0},
    };
    for (const auto& [caption, icon] : icons)
        EXPECT_EQ(TMainForm::WindowListIcon(QString::fromUtf8(caption)), icon) << caption;
    // Other captions give context 1, the one used with no window open. "rozvoz" falls there too,
    // because the comparison respects letter case.
    const std::pair<const char*, int> contexts[] = {
        {"Adresář", 4},
        {"Jízdy", 5},
        {"Rozvoz", 6},
        {"Výměna dat", 7},
        {"Měrné jednotky", 8},
        {"Zboží", 9},
        {"Objednávky", 10},
        {"Oblíbené trasy pro rozvoz", 11},
        {"", 1},
        {"rozvoz", 1},
    };
    for (const auto& [caption, context] : contexts)
        EXPECT_EQ(TMainForm::HelpContext(QString::fromUtf8(caption)), context) << caption;

    // F1 takes the active window: none, then the trips window as the last activated.
    item("N8pov2da1")->trigger();
    open(Agendas[0]);
    open(Agendas[1]);
    // Called by hand since Timer1 is stopped. The list has the last activated window first, so
    // "Jízdy" stands before "Rozvoz".
    form->UpdateWindowList(false);
    ASSERT_EQ(form->ListView1->count(), 2);
    EXPECT_EQ(form->ListView1->item(0)->text(), QStringLiteral("Jízdy"));
    EXPECT_EQ(form->ListView1->item(0)->data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(form->ListView1->item(1)->data(Qt::UserRole).toInt(), 1);
    item("N8pov2da1")->trigger();
    // The first request came with no window open and gives 1; the second finds the trips window
    // and gives 5.
    EXPECT_EQ(dialogs.Log, (QStringList{"help 1", "help 5"}));

    // A click in the list activates that window.
    form->ListView1->item(1)->setSelected(true);
    // Selecting a row from code sends no click, so the signal is emitted as a real click would do
    // it.
    emit form->ListView1->itemClicked(form->ListView1->item(1));
    EXPECT_EQ(form->ListView1->item(0)->text(), QStringLiteral("Rozvoz"));

    // Activated otherwise (a click into it), the window list stays as it was and F1 follows the
    // window in use.
    dialogs.Log.clear();
    // Goes past the frame and activates the child in the MDI area, which is what a mouse click
    // into the window amounts to.
    for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
        if (sub->windowTitle() == QStringLiteral("Jízdy"))
            form->MdiArea->setActiveSubWindow(sub);
    EXPECT_EQ(form->ListView1->item(0)->text(), QStringLiteral("Rozvoz"));
    item("N8pov2da1")->trigger();
    // Help follows the active child and not the first row of the list, which still says "Rozvoz".
    EXPECT_EQ(dialogs.Log, (QStringList{"help 5"}));
}

TEST_F(MainFormTest, EmptyFrameLookAndTitle)
{
    io->SetAgendaTitle(QStringLiteral("Rozvoz"));
    open(Agendas[0]);
    form->UpdateWindowList(true);
    // While a window is open the label shows the title the controller was given.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Rozvoz"));
    form->CloseAllChildren();
    QCoreApplication::processEvents();
    form->UpdateWindowList(false);
    EXPECT_EQ(form->ListView1->count(), 0);
    // With no window left the text changes to the notice, although the controller's title was
    // never cleared.
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Není otevřená žádná agenda"));
    EXPECT_EQ(form->MdiArea->background().color(), QColor(Qt::white));
    // The fixture stopped Timer2, so the emptied frame has started it again.
    EXPECT_TRUE(form->Timer2->isActive());
}

TEST_F(MainFormTest, RightsHideCommands)
{
    form->UpdateWindowList(true);
    // Shown first, so that its absence below is the effect of the rights and not of the start
    // state.
    EXPECT_TRUE(item("ToolButton4")->isVisible());
    io->Rights.Set(TRight::adf, false);
    io->Rights.Set(TRight::gr, false);
    io->Rights.Set(TRight::obj, false);
    // Changing the rights does not touch the menus by itself; this refresh applies them.
    form->UpdateWindowList(true);
    EXPECT_FALSE(item("ToolButton4")->isVisible());
    EXPECT_FALSE(item("Adres1")->isVisible());
    EXPECT_FALSE(item("Uivatel1")->isVisible());
    EXPECT_FALSE(item("ToolButton13")->isVisible());
    EXPECT_FALSE(item("Objednvky1")->isVisible());
    // Not governed by the rights taken away, so it must stay.
    EXPECT_TRUE(item("ToolButton2")->isVisible());
    // Granted again: the users and orders commands come back, the address book stays hidden.
    io->Rights.GrantAll();
    form->UpdateWindowList(true);
    EXPECT_FALSE(item("ToolButton4")->isVisible());
    EXPECT_FALSE(item("Adres1")->isVisible());
    EXPECT_TRUE(item("Uivatel1")->isVisible());
    EXPECT_TRUE(item("ToolButton13")->isVisible());
}

TEST_F(MainFormTest, OpenersAndDistributionSetUp)
{
    item("ToolButton9")->trigger();
    // A new distribution window is set up in this order: creation, both drop-down lists, then the
    // map. The map call carries "CzRep" and 80.
    EXPECT_EQ(factory.Log, (QStringList{"create Rozvoz", "Distribution.ComboBox1DropDown",
                                        "Distribution.ComboBox2DropDown", "Distribution.OpenMap(CzRep,80)"}));
    factory.Log.clear();
    item("Rozvoz1")->trigger(); // open already: activated, no set-up
    EXPECT_TRUE(factory.Log.isEmpty());
    item("Zbo1")->trigger();
    item("ToolButton7")->trigger();
    // The menu item and the toolbar button open the same agenda, and the second one only activates
    // the window, so there is a single creation.
    EXPECT_EQ(factory.Log, QStringList{"create Zboží"});
    EXPECT_TRUE(item("Zbo1")->isEnabled());
    // Timer2 serves the empty frame and must rest while windows are open.
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(form->ChildOrder().size(), 2);

    // Nothing made for an agenda that is not available: a message, no window.
    form->AgendaFactory = nullptr;
    // Without a factory no window can be made. This item belongs to the trips agenda, hence its
    // caption in the message.
    item("Puovky1")->trigger();
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_TRUE(answers.calls()[0].text.contains(QStringLiteral("Jízdy")));
    EXPECT_EQ(form->ChildOrder().size(), 2);
}

TEST_F(MainFormTest, PopulationRatio)
{
    const QString section = QStringLiteral("\\ProgramSeting");
    // Gathers the value each box was opened with; compared as a whole at the end.
    QStringList offered;
    QString answer;
    // Replaces the modal input box, which would otherwise wait for a user. It returns whatever
    // "answer" holds at the time of the call.
    form->InputBox = [&](const QString& caption, const QString& prompt, const QString& value) {
        EXPECT_EQ(caption, QStringLiteral("Dělící poměr pro výpočet domáctností z počtu obyvatel"));
        EXPECT_EQ(prompt, QStringLiteral("Dělící poměr"));
        offered << value;
        return answer;
    };
    // "-" marks a missing setting, so that a refused answer can be told from a stored one.
    const auto stored = [&] {
        TSetingManager s(section, 0);
        return s.ValueExists(QStringLiteral("DeliciPomer")) ? s.ReadString(QStringLiteral("DeliciPomer"))
                                                            : QStringLiteral("-");
    };
    // Not a number, so nothing is stored.
    answer = QStringLiteral("abc");
    form->PopulationRatio();
    EXPECT_EQ(stored(), QStringLiteral("-"));
    answer = QStringLiteral("2.5");
    item("Zmnadlchopomruobyvatel1")->trigger();
    EXPECT_EQ(stored(), QStringLiteral("2.5"));
    // A decimal comma is accepted as well as a point, and the text is stored as typed, not
    // converted.
    answer = QStringLiteral("3,75");
    form->PopulationRatio();
    EXPECT_EQ(stored(), QStringLiteral("3,75"));
    // "3" is offered while nothing is stored. It comes twice because "abc" was refused; the third
    // box offers the stored "2.5".
    EXPECT_EQ(offered, (QStringList{"3", "3", "2.5"}));
}

// The menu state of each window kind.
TEST_F(MainFormTest, MenuForAgenda)
{
    const auto visible = [&](const char* name) { return item(name)->isVisible(); };
    const auto enabled = [&](const char* name) { return item(name)->isEnabled(); };
    const auto shortcut = [&](const char* name) { return item(name)->shortcut(); };
    const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
    // Items that belong to particular kinds of window. For each kind in the table below, those
    // that are not its own must be hidden.
    static const char* const allMenus[] = {
        "ZaznamZbozi",     "ZaznamImport", "ZaznamAdresar",         "ZaznamJizdy", "TrasyRozvoz",
        "PozadavkyRozvoz", "MapaRozvoz",   "Nastavenzobrazen1",     "Nov2",        "Otevt1",
        "Uloit3",          "N27",          "ExportrozvozudoExcelu1"};
    static const char* const prints[] = {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport",
                                         "TiskTrans",   "TiskZbozi", "Tisk1",      "Tisk2"};
    // Describes the visible print items in one string: the name, "+" or "-" for enabled, and "T"
    // if it has Ctrl+T. "TiskTrans-T" is visible, greyed and holds the shortcut; two visible items
    // would give a longer string and fail.
    const auto shownPrint = [&]() -> QString {
        QString shown;
        for (const char* p : prints)
            if (visible(p))
                shown +=
                    QString::fromLatin1(p) + (enabled(p) ? "+" : "-") + (shortcut(p) == ctrlT ? "T" : "");
        return shown;
    };

    // Goods after the distribution window (through the controller, as windows call it).
    io->SetMenuForAgenda(QStringLiteral("Rozvoz"));
    EXPECT_TRUE(visible("TrasyRozvoz"));
    EXPECT_TRUE(visible("Otevt1"));
    EXPECT_EQ(shortcut("Nast1"), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(shownPrint(), QStringLiteral("TiskRozvoz+T"));
    // Goes from the richest menu to a small one, so items left over from the distribution window
    // would be noticed.
    io->SetMenuForAgenda(QStringLiteral("Zbozi"));
    for (const char* m :
         {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz", "Nastavenzobrazen1", "Nov2", "Otevt1", "N27"})
        EXPECT_FALSE(visible(m)) << m;
    EXPECT_TRUE(visible("ZaznamZbozi"));
    EXPECT_EQ(shownPrint(), QStringLiteral("TiskZbozi+T"));
    EXPECT_EQ(shortcut("Vloit1"), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    EXPECT_EQ(shortcut("Uloit1"), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(shortcut("Smazat1"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // F3 must be taken away together with the menu, or the key would still belong to an item of
    // another window.
    EXPECT_TRUE(shortcut("Nast1").isEmpty());
    EXPECT_TRUE(visible("Zavtagendu1") && enabled("Zavtagendu1"));

    // Kinds are matched by exact text: "zbozi" in lower case is unknown and leaves no print item
    // and no close command.
    const struct {
        const char* kind;
        const char* print;
        // Whether the close command is visible and enabled; for "Main", the state of the empty
        // frame, it is neither.
        bool close;
    } kinds[] = {
        {"Trans", "TiskTrans-T", true},
        {"Main", "Tisk1-T", false},
        {"Import", "TiskImport+T", true},
        {"Adresar", "TiskAdresar+T", true},
        {"Jizdy", "TiskJizdy+T", true},
        {"Objednávky", "Tisk2+T", true},
        {"Oblíbené", "", true},
        {"zbozi", "", false},
        {"", "", false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        form->SetMenuForAgenda(QString::fromUtf8(k.kind));
        EXPECT_EQ(shownPrint(), QString::fromLatin1(k.print));
        EXPECT_EQ(visible("Zavtagendu1"), k.close);
        EXPECT_EQ(enabled("Zavtagendu1"), k.close);
        for (const char* m : allMenus) {
            // Decides whether the item belongs to this kind. Uloit3 is shared, so it also counts
            // as the trips window's own; for kinds not named here the listed items must all be
            // hidden.
            const bool own = (qstrcmp(k.kind, "Import") == 0 && qstrcmp(m, "ZaznamImport") == 0) ||
                             (qstrcmp(k.kind, "Adresar") == 0 && qstrcmp(m, "ZaznamAdresar") == 0) ||
                             (qstrcmp(k.kind, "Jizdy") == 0 &&
                              (qstrcmp(m, "ZaznamJizdy") == 0 || qstrcmp(m, "Uloit3") == 0));
            EXPECT_EQ(visible(m), own) << m;
        }
    }
    form->SetMenuForAgenda(QStringLiteral("Import"));
    EXPECT_EQ(shortcut("Smustit1"), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(shortcut("Vlastnosti1"), QKeySequence(Qt::Key_Return));

    // "Posta" of the local machine shows the spreadsheet exports with the distribution window.
    const std::pair<int, bool> posta[] = {{-1, false}, {1, true}, {0, false}};
    // -1 means that nothing is written, so the first round tests a missing setting; 1 then shows
    // the exports and 0 hides them again.
    for (const auto& [value, shown] : posta) {
        if (value >= 0)
            TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteInteger(QStringLiteral("Posta"), value);
        form->SetMenuForAgenda(QStringLiteral("Rozvoz"));
        EXPECT_EQ(visible("ExportrozvozudoExcelu1"), shown) << value;
        EXPECT_EQ(visible("ExportprografikydoExcelu1"), shown) << value;
        // Back to the empty frame's menu, so the next round has to show the items anew and cannot
        // pass on what was left visible.
        form->SetMenuForAgenda(QStringLiteral("Main"));
        EXPECT_FALSE(visible("ExportrozvozudoExcelu1"));
    }
}

// Ctrl+T reaches the goods window's print while goods are active; with the units window's
// greyed item it does nothing.
TEST_F(MainFormTest, PrintShortcutFollowsTheMenuState)
{
    open(Agendas[5]);
    // Shortcuts work only in the active window, and the window system may not activate it in time,
    // so the application is told directly as well.
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    form->SetMenuForAgenda(QStringLiteral("Zbozi"));
    // Drops the creation entry, so that only the effect of the key is compared.
    factory.Log.clear();
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(factory.Log, QStringList{"Goods.Tisk1Click<TiskZbozi"});
    factory.Log.clear();
    // For the units window the print item keeps Ctrl+T but is disabled, so the key must not fall
    // through to the goods window, which is still open.
    form->SetMenuForAgenda(QStringLiteral("Trans"));
    QTest::keyClick(form.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(factory.Log.isEmpty());
}

// Ctrl+O opens a stored plan in the distribution window; with goods active, or nothing, nothing.
TEST_F(MainFormTest, CtrlOReachesOnlyTheDistributionWindow)
{
    QApplication::setActiveWindow(form.get());
    // First try with no agenda open; the log is checked only after the second try with goods.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    open(Agendas[5]);
    form->SetMenuForAgenda(QStringLiteral("Zbozi"));
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    open(Agendas[0]);
    form->SetMenuForAgenda(QStringLiteral("Rozvoz"));
    // The two creation entries are expected; anything that remains was caused by one of the two
    // key presses.
    factory.Log.removeAll(QStringLiteral("create Zboží"));
    factory.Log.removeAll(QStringLiteral("create Rozvoz"));
    EXPECT_TRUE(factory.Log.isEmpty());
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(factory.Log, QStringList{"Distribution.NactizDB1Click<Otevt1"});
}

TEST_F(MainFormTest, ControllerHooks)
{
    // The window's constructor puts itself into the controller, which reaches it only through
    // these members.
    EXPECT_EQ(io->AgendaHost, form.get());
    EXPECT_EQ(io->MainForm, form.get());
    ASSERT_NE(io->TownView, nullptr);
    io->SetFirmNameText(QStringLiteral("Pekárna Novák"));
    EXPECT_EQ(form->StatusBar->PanelText(1), QStringLiteral("Pekárna Novák"));
    EXPECT_EQ(io->GetFirmNameText(), QStringLiteral("Pekárna Novák"));
    // The controller's town loader reports through this view. The same label tells the timers
    // whether the load has finished, "Ok" meaning that it has.
    io->TownView->SetFilledLabel(QStringLiteral("Ok"));
    EXPECT_EQ(form->Label30->text(), QStringLiteral("Ok"));
    io->TownView->AddComboItem(QStringLiteral("Chrudim"));
    io->TownView->AddComboItem(QStringLiteral("Hradec"));
    // Items are put at the top and not sorted: "Hradec" was added last and stands before
    // "Chrudim".
    EXPECT_EQ(form->ComboBox1->itemText(0), QStringLiteral("Hradec"));
    io->OpenGoodsWindow(QStringLiteral("Zboží"));
    EXPECT_TRUE(form->HasChildWithCaption(QStringLiteral("Zboží")));
    // The list is filled by the opening itself, without a tick of Timer1.
    EXPECT_EQ(form->ListView1->count(), 1);
    EXPECT_EQ(form->DateTimePicker1->date(), vx::clock::now().date());
    form.reset();
    // The controller lives on after the window, so no hook may still point to it once it is gone.
    EXPECT_EQ(io->AgendaHost, nullptr);
    EXPECT_EQ(io->MainForm, nullptr);
    EXPECT_EQ(io->TownView, nullptr);
    EXPECT_FALSE(io->SetStatusPanel1);
    io->SetMenuForAgenda(QStringLiteral("Zbozi")); // no window: nothing
}

TEST_F(MainFormTest, Timer1WatchesTheLoadAndTheFirm)
{
    io->EnableAgendaCommands(false); // no firm yet
    open(Agendas[0]);
    factory.Log.clear();
    // Called directly; the timer itself is stopped.
    form->Timer1Timer();
    // While the towns are loading, the tick comes every millisecond; once the load is done it
    // slows to 100.
    EXPECT_EQ(form->Timer1->interval(), 1);
    // Only the distribution window is open, so it alone is told that its menus are off.
    EXPECT_EQ(factory.Log, QStringList{"Distribution.EnableAgendaMenus(0)"});
    // Load finished, no firm: the slow tick, the commands stay off.
    io->TownView->SetFilledLabel(QStringLiteral("Ok"));
    factory.Log.clear();
    form->Timer1Timer();
    EXPECT_EQ(form->Timer1->interval(), 100);
    // The windows were already told "off", so the unchanged state sends nothing again.
    EXPECT_TRUE(factory.Log.isEmpty());
    EXPECT_FALSE(item("ToolButton9")->isEnabled());
    // A firm opened: everything on.
    io->EnableAgendaCommands(true);
    io->TownView->SetFilledLabel(QStringLiteral("NE"));
    form->Timer1Timer();
    // With a firm open but the towns not loaded, these commands stay off, while goods, checked
    // below, need no towns and are available.
    for (const char* name : {"ToolButton9", "ToolButton2", "ToolButton4", "Rozvoz1", "Puovky1", "Adres1"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_TRUE(item("Zbo1")->isEnabled());
    io->TownView->SetFilledLabel(QStringLiteral("Ok"));
    factory.Log.clear();
    form->Timer1Timer();
    for (const char* name : {"ToolButton9", "ToolButton2", "ToolButton4", "Rozvoz1", "Puovky1", "Adres1"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    // Told once, at the change from off to on.
    EXPECT_EQ(factory.Log, QStringList{"Distribution.EnableAgendaMenus(1)"});
    // The window list follows within one tick.
    EXPECT_EQ(form->ListView1->count(), 1);
}

TEST_F(MainFormTest, FailedStartClosesWithoutQuestionOrPlacement)
{
    // Stands for a start that failed; the next tick has to close the window without asking.
    io->RunFlag = false;
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.Log.isEmpty());
    // The placement was not written, while the toolbar state below is stored even on this path.
    EXPECT_EQ(setting(QStringLiteral("\\MainSeting"), QStringLiteral("MainFormW")), -99);
    EXPECT_EQ(setting(QStringLiteral("\\ProgramSeting"), QStringLiteral("HlavniToolBar")), 1);
}

TEST_F(MainFormTest, CloseSequence)
{
    open(Agendas[0]);
    open(Agendas[1]);
    dialogs.ExitAnswer = false;
    form->close();
    // The children are deleted through posted events, which have to run before the list of
    // children is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->ChildOrder().isEmpty()); // closed in any case
    // The exit was refused, so the placement must not have been stored yet.
    EXPECT_EQ(setting(QStringLiteral("\\MainSeting"), QStringLiteral("MainFormW")), -99);

    // Toolbar hidden, closed: the next start shows none.
    item("Nstrojovlitasagendami1")->trigger();
    EXPECT_FALSE(form->ToolBar2->isVisible());
    dialogs.ExitAnswer = true;
    form->close();
    EXPECT_FALSE(form->isVisible());
    // One question for each attempt to close.
    EXPECT_EQ(dialogs.Log, (QStringList{"exit dialog", "exit dialog"}));
    EXPECT_NE(setting(QStringLiteral("\\MainSeting"), QStringLiteral("MainFormW")), -99);
    EXPECT_EQ(setting(QStringLiteral("\\ProgramSeting"), QStringLiteral("HlavniToolBar")), 0);
    form.reset();
    // A second window on the same settings plays the next start. The item must be unticked as soon
    // as it is constructed, before it is shown.
    TMainForm next(*io);
    EXPECT_FALSE(next.Item(QStringLiteral("Nstrojovlitasagendami1"))->isChecked());
    next.show();
    EXPECT_FALSE(next.ToolBar2->isVisible());
}

// A child that keeps its unsaved edits (its user answered Cancel) keeps the program, the firm
// and itself as they were: no exit question, no firm choice, no new firm.
TEST_F(MainFormTest, AChildAnsweringCancelStopsTheExitAndTheFirmChange)
{
    // Plays a window whose user answers Cancel: the close event is swallowed by the filter and
    // marked as ignored, and close() then reports that the window stayed.
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            // Needed besides returning true: a close event starts out as accepted, and close()
            // looks at that mark.
            event->ignore();
            return true;
        }
    } refuse;
    open(Agendas[0]);
    QWidget* refusing = open(Agendas[1]);
    refusing->installEventFilter(&refuse);
    // Counts how often the list of firms would have opened; the hook leaves its arguments
    // unchanged, so no firm is chosen.
    int chosen = 0;
    io->ChooseFirm = [&](const QString&, QString&, QString&) { ++chosen; };
    // Compares pointers only, so it may also be asked when the window should be gone.
    const auto stillOpen = [&] {
        for (QMdiSubWindow* sub : form->ChildOrder())
            if (sub->widget() == refusing)
                return true;
        return false;
    };

    form->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(stillOpen());
    // Three more ways that must close all children first: choosing a firm, making a new one, and
    // opening a firm from the controller. None may go on while one child refuses.
    item("Otevtagendu1")->trigger();
    item("Vytvoitnovoufirmu1")->trigger();
    io->OpenFirmDatabase(false, QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(stillOpen());
    // Neither the exit question nor the new firm dialog came up, so the children are asked before
    // the user is.
    EXPECT_TRUE(dialogs.Log.isEmpty()) << dialogs.Log.join(QLatin1Char(',')).toStdString();

    // Once the child lets go, the program closes.
    refusing->removeEventFilter(&refuse);
    form->close();
    EXPECT_FALSE(form->isVisible());
    // The whole test ends with a single question, the one from this last attempt.
    EXPECT_EQ(dialogs.Log, QStringList{"exit dialog"});
}

TEST_F(MainFormTest, CloseWaitsForADistributionWindowBeingSetUp)
{
    io->CreatingDistributionWindow = true;
    int asked = 0;
    // Says no twice and yes the third time, so close() has to keep asking before it goes on.
    form->TownListReady = [&] { return ++asked >= 3; };
    form->close();
    // Exactly three: it waited until the list was ready and did not ask again afterwards.
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainFormTest, SingleInstanceMarkDoesNotStopASecondCopy)
{
    EXPECT_TRUE(
        QFile::exists(vx::registry::storeDirectory() + QStringLiteral("/KorvanaSoftwareVexlorMutex.lock")));
    {
        // The later window takes over the controller and the application pointer although the lock
        // file exists.
        TMainForm second(*io);
        EXPECT_EQ(io->MainForm, &second);
        EXPECT_EQ(TMainForm::Application(), &second);
    }
    // When the second window goes, the application pointer returns to the first and is not left
    // empty.
    EXPECT_EQ(TMainForm::Application(), form.get());
    form.reset();
    EXPECT_EQ(TMainForm::Application(), nullptr);
}

TEST_F(MainFormTest, ChildrenMaximisedSetting)
{
    open(Agendas[0]);
    // Children open maximised when nothing is stored.
    EXPECT_TRUE(form->ChildOrder().first()->isMaximized());
    form->ChildOrder().first()->showNormal();
    form->ChildOrder().first()->close();
    QCoreApplication::processEvents();
    // Closing a child that is not maximised stores 0, and the next child opened follows that.
    EXPECT_EQ(setting(QStringLiteral("\\ProgramSeting"), QStringLiteral("ChldrenMax")), 0);
    open(Agendas[1]);
    EXPECT_FALSE(form->ChildOrder().first()->isMaximized());
}

// ---------------------------------------------------------------------------------------------
// The periodic transfer

class DefinitionsDouble : public TTransferDefinitions {
public:
    // The "keys" entry marks the start of a round, so counting it tells how many ticks really
    // began one.
    QList<int> DefinitionKeys() override
    {
        Log.append(QStringLiteral("keys"));
        return Keys;
    }
    void RunExchangeDefinition(int Key, const QDate& Date) override
    {
        Log.append(QStringLiteral("run %1 %2").arg(Key).arg(Date.toString(Qt::ISODate)));
        // Lets a test act in the middle of a run: trigger menus, close the window or throw.
        if (During)
            During(Key);
        // Thrown after the run was logged, so a failing definition still shows that it was
        // started.
        if (Key == Failing)
            throw std::runtime_error("Soubor výměny nelze otevřít");
    }
    QList<int> Keys;
    QStringList Log;
    std::function<void(int)> During;
    // No key in these tests is -1, so by default nothing fails.
    int Failing = -1;
};

// Adds a fixed clock, an open firm and the definitions double to the main window. Status texts and
// calls share one log, so their order can be checked together.
class TransferTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // The date appears in the log entries as 2026-03-09, so it must not depend on the day the
        // test runs.
        vx::clock::setFixedNow(QDateTime(QDate(2026, 3, 9), QTime(7, 0)));
        form->TransferDefinitions = &definitions;
        // The switch names contain the firm's file name, so this must be set before setSwitch is
        // used.
        io->FirmFileName = QStringLiteral("Firma2003.mdb");
        QObject::connect(form->StatusBar, &TStatusBar::PanelTextChanged,
                         [this](int panel, const QString& text) {
                             // Panel 0 carries the progress messages; the other panels would only
                             // disturb the comparison.
                             if (panel == 0)
                                 definitions.Log.append(text);
                         });
    }
    void TearDown() override
    {
        // An invalid time ends the fixed clock, which is shared by the process and would otherwise
        // stay set for later tests.
        vx::clock::setFixedNow(QDateTime());
        MainFormTest::TearDown();
    }
    void setSwitch(int key, int value)
    {
        TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
            .WriteInteger(TMainForm::TransferSwitchName(io->FirmFileName, key), value);
    }
    DefinitionsDouble definitions;
};

TEST_F(TransferTest, SwitchedOnDefinitionsRunInRecordOrder)
{
    EXPECT_EQ(TMainForm::TransferSwitchName(QStringLiteral("Firma2003.mdb"), 7),
              QStringLiteral("Prenos_Firma2003.mdb_7"));
    // Neither ascending nor descending, so running in sorted order would fail.
    definitions.Keys = {7, 3, 12, 9};
    setSwitch(7, 1);
    setSwitch(3, 0);
    // Any value other than 0 switches a definition on, as -1 shows. Key 3 is off with 0, and key
    // 12 is on only for another firm, so 7 and 9 run.
    setSwitch(9, -1);
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
        .WriteInteger(QStringLiteral("Prenos_Jina.mdb_12"), 1);
    form->Timer4Timer();
    // The keys are read once, and each run stands between its own start and end message.
    EXPECT_EQ(definitions.Log, (QStringList{"keys", "Import požadavků....", "run 7 2026-03-09",
                                            "Import požadavků dokončen....", "Import požadavků....",
                                            "run 9 2026-03-09", "Import požadavků dokončen...."}));
    EXPECT_FALSE(form->TransferBusy());
}

TEST_F(TransferTest, TickDuringARunReturnsAndNoFirmOpens)
{
    definitions.Keys = {7};
    setSwitch(7, 1);
    int chosen = 0;
    io->ChooseFirm = [&](const QString&, QString&, QString&) { ++chosen; };
    // Everything inside happens while definition 7 runs: another tick, the firm list and a new
    // firm.
    definitions.During = [&](int) {
        EXPECT_TRUE(form->TransferBusy());
        // Must return at once; a nested round would write a second "keys" entry.
        form->Timer4Timer();
        item("Otevtagendu1")->setEnabled(true);
        item("Otevtagendu1")->trigger();
        form->NewFirm();
    };
    form->Timer4Timer();
    EXPECT_EQ(definitions.Log.count(QStringLiteral("keys")), 1);
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(dialogs.Log.isEmpty());
    // One message from the menu item and one from NewFirm; the refused tick shows none.
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_TRUE(answers.calls()[0].text.startsWith(QStringLiteral("Probíhá automatický přenos dat.")));
    // Afterwards the firm list opens again.
    definitions.During = nullptr;
    // A different item from the one tried during the run; it opens the list now that the run is
    // over.
    item("Agenda11")->trigger();
    EXPECT_EQ(chosen, 1);
}

TEST_F(TransferTest, FailedRunIsLoggedAndTheNextTickRunsAgain)
{
    definitions.Keys = {7, 9};
    setSwitch(7, 1);
    setSwitch(9, 1);
    definitions.Failing = 7;
    // The log is appended to and may hold text from earlier tests, which would make the checks
    // below pass wrongly.
    QFile::remove(QStringLiteral("error.log"));
    form->Timer4Timer();
    EXPECT_FALSE(form->TransferBusy());
    // The failure of 7 does not keep 9 from running in the same round.
    EXPECT_TRUE(definitions.Log.contains(QStringLiteral("run 9 2026-03-09")));
    QFile log(QStringLiteral("error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The file is written in code page 1250, so the Czech text has to be converted before it is
    // compared.
    const QString text = vx::text::fromCp1250(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Soubor výměny nelze otevřít"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("definice 7")));
    // The entry right after the failed run must be the error text in the status bar.
    const int failed = definitions.Log.indexOf(QStringLiteral("run 7 2026-03-09"));
    EXPECT_TRUE(definitions.Log.value(failed + 1).contains(QStringLiteral("Soubor výměny nelze otevřít")));
    definitions.Log.clear();
    definitions.Failing = -1;
    form->Timer4Timer();
    // A failure does not switch the definition off; the next tick tries it again.
    EXPECT_TRUE(definitions.Log.contains(QStringLiteral("run 7 2026-03-09")));
}

// "Konec" during a periodic run: the exit is asked once, the run is asked to stop and the window
// waits (asked again, it asks nothing); the stop is noted, no further definition runs, and the
// window closes once the run has ended.
TEST_F(TransferTest, ExitDuringARunStopsItAndThenCloses)
{
    definitions.Keys = {7, 9};
    setSwitch(7, 1);
    setSwitch(9, 1);
    // Switched on only to see below that the exit stops it.
    form->EnableTransferTimer(true);
    QFile::remove(QStringLiteral("error.log"));
    const QString stopped =
        QStringLiteral("Přenos dat byl přerušen ukončením programu, žádné změny nebyly uloženy.");
    definitions.During = [&](int) {
        // The first attempt asks the exit question and gets Yes, but the window may not go while
        // the run still uses it.
        form->close();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(PeriodicRunStopRequested());
        EXPECT_EQ(definitions.Log.last(), QStringLiteral("Ukončuji automatický přenos dat..."));
        // The second attempt must not ask again; the log below holds a single question.
        form->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
        // Plays a run that notices the request and gives up its work; the frame has to take this
        // as a stop, not as a failure after which 9 would follow.
        throw TPeriodicRunStopped(stopped.toStdString());
    };
    form->Timer4Timer();
    EXPECT_FALSE(form->TransferBusy());
    EXPECT_FALSE(form->Timer4->isActive());
    // Still visible here: the closing is posted and takes place in the event processing below,
    // after the handler has returned.
    EXPECT_TRUE(form->isVisible());
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(dialogs.Log, QStringList{"exit dialog"});
    EXPECT_FALSE(definitions.Log.contains(QStringLiteral("run 9 2026-03-09")));
    // The same sentence is expected in the status bar and in the log file, with the key of the
    // definition that was stopped.
    const QString told = QStringLiteral("Automatický přenos dat (definice 7): ") + stopped;
    EXPECT_TRUE(definitions.Log.contains(told)) << definitions.Log.join(QLatin1Char('\n')).toStdString();
    QFile log(QStringLiteral("error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(vx::text::fromCp1250(log.readAll()).contains(told));
    // The request is shared by the process and must be cleared, or the next run would stop at
    // once.
    EXPECT_FALSE(PeriodicRunStopRequested());
}

// Where the exit question is answered No, the run goes on.
TEST_F(TransferTest, AnExitNotConfirmedLetsTheRunGoOn)
{
    definitions.Keys = {7, 9};
    setSwitch(7, 1);
    setSwitch(9, 1);
    dialogs.ExitAnswer = false;
    definitions.During = [&](int key) {
        // Only the first definition tries to leave; 9 then shows that the round went on.
        if (key != 7)
            return;
        form->close();
        // The answer No must leave no stop request behind, or the run would end anyway.
        EXPECT_FALSE(PeriodicRunStopRequested());
    };
    form->Timer4Timer();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(definitions.Log.contains(QStringLiteral("run 9 2026-03-09")));
    EXPECT_EQ(dialogs.Log, QStringList{"exit dialog"});
}

TEST_F(TransferTest, IntervalAndStart)
{
    // One minute unless set otherwise.
    EXPECT_EQ(form->TransferTimerInterval(), 60000);
    EXPECT_FALSE(form->Timer4->isActive());
    form->EnableTransferTimer(true);
    EXPECT_TRUE(form->Timer4->isActive());
    form->SetTransferTimerInterval(0); // 0 never fires
    EXPECT_FALSE(form->Timer4->isActive());
    // Switching on must not start a timer with interval 0, which in Qt would fire without pause.
    form->EnableTransferTimer(true);
    EXPECT_FALSE(form->Timer4->isActive());
}

// ---------------------------------------------------------------------------------------------
// Screenshots

TEST_F(MainFormTest, Screenshots)
{
    form->resize(865, 613);
    io->SetFirmNameText(QStringLiteral("Pekárna Novák s.r.o."));
    form->SetStatusPanelText(2, QStringLiteral("45"));
    form->UpdateWindowList(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(vx::test::saveScreenshot(form.get(), QStringLiteral("mainform_empty")).isEmpty());
    // Written before the windows open, since maximised children could not be placed side by side.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 0).WriteInteger(QStringLiteral("ChldrenMax"), 0);
    open(Agendas[2]);
    open(Agendas[0]);
    // The distribution window was opened last, so it is children[0] and the address book is
    // children[1].
    const auto children = form->ChildOrder();
    children[0]->setGeometry(20, 20, 420, 300);
    children[1]->setGeometry(200, 140, 420, 300);
    io->SetAgendaTitle(QStringLiteral("Rozvoz"));
    form->SetMenuForAgenda(QStringLiteral("Rozvoz"));
    form->UpdateWindowList(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(vx::test::saveScreenshot(form.get(), QStringLiteral("mainform_two_agendas")).isEmpty());
}

TEST_F(MainFormTest, PlacementRoundTrip)
{
    TSetingManager s(QStringLiteral("\\MainSeting"), 0);
    s.WriteInteger(QStringLiteral("MainFormW"), 700);
    s.WriteInteger(QStringLiteral("MainFormH"), 500);
    // The width of the left panel, stored apart from the size of the window.
    s.WriteInteger(QStringLiteral("LeftPanel"), 120);
    form->RestorePlacement();
    EXPECT_EQ(form->width(), 700);
    EXPECT_EQ(form->height(), 500);
    EXPECT_TRUE(item("Internetovprohle1")->isChecked());
    // The splitter gets its sizes only when the layout has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Panel3->width(), 120);
    form->resize(640, 480);
    // 150 + 490 fill the new width of 640.
    form->Splitter1->setSizes({150, 490});
    // setSizes does not send splitterMoved, so the signal a dragging user would cause is sent by
    // hand; the width to be stored is taken over from it.
    emit form->Splitter1->splitterMoved(150, 1);
    form->SavePlacement();
    EXPECT_EQ(setting(QStringLiteral("\\MainSeting"), QStringLiteral("MainFormW")), 640);
    EXPECT_EQ(setting(QStringLiteral("\\MainSeting"), QStringLiteral("LeftPanel")), 150);

    // A window never shown keeps the width it was given.
    TMainForm hidden(*io);
    // The splitter of a window never shown has no real sizes, so saving must use the restored 150.
    hidden.RestorePlacement();
    hidden.SavePlacement();
    EXPECT_EQ(setting(QStringLiteral("\\MainSeting"), QStringLiteral("LeftPanel")), 150);
}

// The keys come from the open firm's imex in record order, through the dataset "POpen".
TEST(ImexDefinitions, KeysInRecordOrder)
{
    vx::test::ScopedSettingsFolder folder;
    ScriptedAnswerer answers;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Firma2003.mdb"));
    // The file is an SQLite database in spite of its ending.
    vx::ado::Connection::createSqliteDatabase(path);
    {
        vx::ado::Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(path));
        c.open();
        c.execute(QStringLiteral("CREATE TABLE imex (klic integer, nazev text(50))"));
        // The order 7, 3, 9 is the order of insertion and not of the keys, so a sorted result
        // would be noticed.
        for (int key : {7, 3, 9})
            c.execute(QStringLiteral("INSERT INTO imex (klic, nazev) VALUES (%1, 'def')").arg(key));
    }
    TMainManager manager;
    // The definitions find the open firm through this global. It points to a local object here and
    // is cleared at the end of the test.
    MainManager = &manager;
    TImexDefinitions definitions;
    // No firm open: nothing to read and no error boxes at every tick.
    EXPECT_TRUE(definitions.DefinitionKeys().isEmpty());
    // A missing firm is normal at a periodic tick, so it must not raise a box each time.
    EXPECT_TRUE(answers.calls().empty());
    manager.DataVexlor->CreateConnection(QStringLiteral("Con"));
    manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("ConnectionString"),
                                              TInOutManager::BuildConnectionString(path));
    // Asserted, as without an open connection the empty list would look like an error in reading
    // the keys.
    ASSERT_EQ(manager.DataVexlor->SetConnectionProperty(QStringLiteral("Con"), QStringLiteral("Connected"),
                                                        QStringLiteral("1")),
              1);
    EXPECT_EQ(definitions.DefinitionKeys(), (QList<int>{7, 3, 9}));
    // The dataset used for reading is removed again, so the next tick can create it under the same
    // name.
    EXPECT_EQ(manager.DataVexlor->DataSetExists(QStringLiteral("POpen")), 0);

    // The main window's own definitions run through the controller's exchange run.
    struct RunDouble : TExchangeRun {
        QStringList& log;
        // Keeps a reference to the list outside, because the object itself may be gone before the
        // list is compared.
        explicit RunDouble(QStringList& log) : log(log) {}
        void CopyExchangeFiles(int key) override { log << QStringLiteral("copy %1").arg(key); }
        void LoadExchangeDefinition(int key, const QDate& date) override
        {
            log << QStringLiteral("load %1 %2").arg(key).arg(date.toString(Qt::ISODate));
        }
        void RunExchange(int key) override { log << QStringLiteral("run %1").arg(key); }
    };
    QStringList log;
    TInOutManager io;
    io.FirmFileName = QStringLiteral("Firma2003.mdb");
    // Makes a new object for each run; whoever asked for it has to delete it.
    io.ExchangeRunFactory = [&]() -> TExchangeRun* { return new RunDouble(log); };
    // Of the three definitions in the table only 3 is switched on, so the log must show nothing of
    // 7 and 9.
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
        .WriteInteger(QStringLiteral("Prenos_Firma2003.mdb_3"), 1);
    vx::clock::setFixedNow(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    {
        // No definitions are given to this window, so it uses its own, which read the keys from
        // the database above.
        TMainForm form(io);
        form.Timer4Timer();
    }
    vx::clock::setFixedNow(QDateTime());
    // Files are copied first, then the definition is loaded with the date, then the exchange runs.
    EXPECT_EQ(log, (QStringList{"copy 3", "load 3 2026-01-05", "run 3"}));
    MainManager = nullptr;
}

// Without dialogs of its own the frame asks the controller's exit dialog.
TEST_F(MainFormTest, ExitThroughTheControllersDialog)
{
    struct ExitDouble : IKonecForm {
        int answer;
        explicit ExitDouble(int answer) : answer(answer) {}
        int Execute() override { return answer; }
    };
    struct Factory : TDialogFactory {
        // Answers used up from the front, one per dialog made; a dialog too many would find the
        // list empty.
        std::vector<int> answers;
        std::unique_ptr<IKonecForm> CreateKonecForm() override
        {
            const int a = answers.front();
            answers.erase(answers.begin());
            return std::make_unique<ExitDouble>(a);
        }
    } shellDialogs;
    // 0 keeps the program open and 1 lets it close, in this order.
    shellDialogs.answers = {0, 1};
    io->Dialogs = &shellDialogs;
    // The fixture's double would be asked first, so it has to be taken away.
    form->Dialogs = nullptr;
    item("FileExitItem")->trigger();
    EXPECT_TRUE(form->isVisible());
    item("FileExitItem")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(shellDialogs.answers.empty());
    // The factory is local to this test while the controller is destroyed later, in TearDown.
    io->Dialogs = nullptr;
}

TEST_F(MainFormTest, Timer2KeepsTheEmptyFrameAndShowsTheLoad)
{
    // Sets a wrong menu on purpose: with no window open the tick must go back to the empty frame's
    // menu.
    form->SetMenuForAgenda(QStringLiteral("Zbozi"));
    form->Label5->setText(QStringLiteral("37"));
    form->Timer2Timer();
    EXPECT_TRUE(item("Tisk1")->isVisible());
    EXPECT_FALSE(item("ZaznamZbozi")->isVisible());
    // The progress is the number read from Label5.
    EXPECT_EQ(form->StatusBar->Progress(), 37);
    form->Label5->setText(QStringLiteral("x"));
    form->Timer2Timer();
    // Text that is no number means that no progress is shown, which is -1.
    EXPECT_EQ(form->StatusBar->Progress(), -1);
    // Load finished: -1 only while no agenda window is open.
    form->Label30->setText(QStringLiteral("Ok"));
    open(Agendas[5]);
    form->SetMenuForAgenda(QStringLiteral("Zbozi"));
    form->SetStatusPanelText(2, QStringLiteral("80"));
    form->Timer2Timer();
    // With a window open the tick leaves both the 80 and the goods menu alone.
    EXPECT_EQ(form->StatusBar->Progress(), 80);
    EXPECT_TRUE(item("ZaznamZbozi")->isVisible());
}

TEST_F(MainFormTest, HintsAndInformationPanel)
{
    QStatusTipEvent tip(QStringLiteral("Otevře agendu pro tvorbu rozvozu"));
    // Qt sends such an event for a menu item under the mouse; its text belongs in the first panel.
    QCoreApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->StatusBar->PanelText(0), QStringLiteral("Otevře agendu pro tvorbu rozvozu"));

    // Any widget will do as the panel; the window takes it over, so it is not deleted here.
    auto* panel = new QLabel(QStringLiteral("Vexlor"));
    form->SetInfoPanel(panel);
    form->RestorePlacement(); // ticks "Aktivní infoplocha" and shows the panel
    EXPECT_TRUE(panel->isVisible());
    item("Zbo1")->trigger();
    EXPECT_FALSE(panel->isVisible());
    // Timer2 belongs to the empty frame: it stops when the panel is hidden by an agenda and starts
    // when the last one is closed.
    EXPECT_FALSE(form->Timer2->isActive());
    form->CloseAllChildren();
    QCoreApplication::processEvents();
    form->UpdateWindowList(false);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(form->Timer2->isActive());
}

// Timer1 refreshes the window list on every tick; that must not hold Timer2 back.
TEST_F(MainFormTest, Timer2TicksWhileTimer1Runs)
{
    // The fixture stopped it, and here the two timers have to run together for real.
    form->Timer1->start();
    form->ShowInfoPanel(true);
    // Only a tick of Timer2 carries this number to the status bar, so its arrival proves that the
    // tick came.
    form->Label5->setText(QStringLiteral("12"));
    QElapsedTimer waited;
    waited.start();
    // Ends as soon as the value arrives; the 30 seconds only bound a failing test on a slow
    // machine.
    while (form->StatusBar->Progress() != 12 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(form->StatusBar->Progress(), 12);
}

TEST_F(MainFormTest, ProgramSettingsAndNewFirmGivenUp)
{
    open(Agendas[0]);
    open(Agendas[5]);
    factory.Log.clear();
    item("Programu1")->trigger();
    // After the settings dialog the distribution window alone takes over the changed look; the
    // open goods window gets no call.
    EXPECT_EQ(factory.Log, QStringList{"Distribution.ApplyHotTrack"});
    int chosen = 0;
    io->ChooseFirm = [&](const QString&, QString&, QString&) { ++chosen; };
    item("Vytvoitnovoufirmu1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Log, (QStringList{"program settings", "create firm"}));
    // The children are closed before the new firm dialog, so they are gone even though it was
    // given up.
    EXPECT_TRUE(form->ChildOrder().isEmpty());
    // Without a new database there is no firm to choose.
    EXPECT_EQ(chosen, 0);
}

// The program's own launchers: a command whose dialog or web page is not in this version says
// so, never does nothing.
TEST_F(MainFormTest, CommandsWithoutTheirDialogOrPageSaySo)
{
    // The controller has no dialog factory either, so there is nothing to fall back on.
    form->Dialogs = nullptr;
    const QString notHere = QString::fromUtf8("Tato funkce není v této verzi programu k dispozici.");
    const QString noAddress = QString::fromUtf8("Webová adresa není v této verzi programu k dispozici.");
    const struct {
        const char* item;
        const QString& text;
    } rows[] = {
        {"selnady1", notHere},
        {"Vexlornawebu1", noAddress},
        {"KorvanaSoftwarenawebu1", noAddress},
        {"nawebu2", noAddress},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        answers.clear();
        QAction* a = item(row.item);
        // Some of these may be disabled at the start, and a disabled action would show no message
        // at all.
        a->setEnabled(true);
        a->trigger();
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_EQ(answers.calls()[0].text, row.text);
        EXPECT_EQ(answers.calls()[0].caption, "Informace");
    }
}

TEST_F(MainFormTest, KeyboardReachesTheMenuBarAndTheCalendarIsCzech)
{
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    QMenuBar* bar = form->menuBar();
    QTest::keyClick(form.get(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), bar->actions().first());
    // F10 may have opened a menu; an open popup would take the keys of the next part.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    bar->setActiveAction(nullptr);
    QApplication::processEvents();
    // Alt alone, pressed and released: the menu bar takes the keyboard.
    QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
    // Menu bars react to Alt at its release, and only if no other key came between, so both halves
    // are sent.
    QTest::keyRelease(form.get(), Qt::Key_Alt);
    EXPECT_NE(bar->activeAction(), nullptr);
    EXPECT_TRUE(bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar));

    QCalendarWidget* calendar = form->DateTimePicker1->calendarWidget();
    // The calendar carries its own Czech locale, so the names do not depend on the language of the
    // machine.
    EXPECT_EQ(calendar->locale().standaloneMonthName(1), QString::fromUtf8("leden"));
    EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), QString::fromUtf8("po"));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
}

TEST_F(MainFormTest, CtrlF4ClosesTheActiveAgenda)
{
    QApplication::setActiveWindow(form.get());
    open(Agendas[0]);
    open(Agendas[5]);
    form->SetMenuForAgenda(QStringLiteral("Zbozi"));
    // The key goes to the agenda window and not to the frame, as it would for a user working in
    // it.
    QWidget* target = form->ChildOrder().first()->widget();
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ChildOrder().size(), 1);
    EXPECT_EQ(form->ChildOrder().first()->windowTitle(), QStringLiteral("Rozvoz"));
}

// The program's main window frees itself once it has closed and leaves the controller unhooked.
TEST(MakeMainForm, FreesItselfAfterClosing)
{
    vx::test::ScopedSettingsFolder folder;
    TInOutManager io;
    io.RunFlag = false; // closes without the exit dialog
    TMainWindowHost* host = MakeMainForm(io);
    ASSERT_EQ(io.MainForm, host);
    // Becomes null when the widget is destroyed, so it can be asked after the deletion where a
    // plain pointer could not.
    QPointer<QWidget> window = host->Window();
    window->show();
    window->close();
    // The window deletes itself with deleteLater. No event loop runs here, so the pending deletion
    // has to be delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Destroying the window also clears the controller's pointers to it.
    EXPECT_EQ(io.MainForm, nullptr);
    EXPECT_EQ(io.AgendaHost, nullptr);
}

} // namespace
