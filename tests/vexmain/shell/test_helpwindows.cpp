// F1 in the program's windows as the program makes them (its agenda and dialog factories, the
// fixture firm open): every agenda window, tab of the log book and of the program settings, and
// dialog opens its own page; the window in use decides; and every control a page's part names in
// bold that the window has is shown there, not hidden.

#include "helppages.h"
#include "logbooksupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/engine/ui/TVypOptimalDlg.h"
#include "vexmain/engine/ui/TVypProDlg.h"
#include "vexmain/exchange/TPredIm.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/printing/TPreViewForm.h"
#include "vexmain/shell/TAboutBox1.h"
#include "vexmain/shell/TAgendyDlg.h"
#include "vexmain/shell/TAktualizaceWeb.h"
#include "vexmain/shell/TDataLinkDlg.h"
#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TKonecForm.h"
#include "vexmain/shell/TMDlg.h"
#include "vexmain/shell/TMailRecipientsDlg.h"
#include "vexmain/shell/TNastaveniFirmy.h"
#include "vexmain/shell/TNastaveniKvalityDlg.h"
#include "vexmain/shell/TNastvProgramDlg.h"
#include "vexmain/shell/TNewFirma.h"
#include "vexmain/shell/TNovyRokDlg.h"
#include "vexmain/shell/TSMSDlg.h"
#include "vexmain/shell/TTipDneDlg.h"
#include "vexmain/shell/TUsersDlg.h"
#include "vexmain/shell/UsersFile.h"
#include "vexmain/shell/helptopics.h"

#include "platform/win/HelpWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

namespace vx::test {
namespace {

// A control of a window with its caption, and whether the window shows it: it and its owners are
// not hidden, but for the pages of tab strips and wizards that are not the current one.
struct Control {
    // Caption as shownText gives it, so it can be compared with a page's bold captions by plain
    // equality.
    QString text;
    // For a tab or a tool bar action this also takes in the visibility of the tab or action
    // itself, not just that of the widget holding it.
    bool shown;
};

// Walks from the control up to the window and gives up at the first widget that is hidden itself.
// A label on the second tab still counts as shown: its page is hidden, but the page's parent is a
// QStackedWidget, so that step is passed over. The window's own state is not looked at, because
// the walk ends there.
bool shownInWindow(const QWidget* w, const QWidget* window)
{
    // isHidden is used instead of isVisible because isVisible is false for a child as soon as one
    // of its owners is not visible, which would count the controls on the other tabs as hidden.
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    // Reached at the window, or at the top of the parents when the window is no owner of w;
    // controlsOf sorts out the second case beforehand with partOfWindow.
    return true;
}

// A part of the window itself, not of a dialog or menu it owns (an agenda window inside the main
// window is no window of its own).
bool partOfWindow(const QWidget* w, const QWidget* window)
{
    // The comparison with the window comes before isWindow is asked, so a dialog that is itself a
    // top-level window passes. A dialog owned by it is met first on the way up and ends the walk
    // with false.
    for (; w && w != window; w = w->parentWidget())
        if (w->isWindow())
            return false;
    // A null w means the parents ran out without meeting the window.
    return w == window;
}

// Lists the captions of buttons, labels, group boxes, tabs and tool bar actions. Other widgets,
// such as edit fields and lists, give no entry, so namedButHidden cannot match a caption to them.
std::vector<Control> controlsOf(QWidget* window)
{
    std::vector<Control> controls;
    // findChildren goes down through all levels but leaves out the window itself, which is
    // therefore put in front. It also finds the children of owned dialogs, hence the partOfWindow
    // test in the loop.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!partOfWindow(w, window))
            continue;
        const bool shown = shownInWindow(w, window);
        // A widget is one of these three kinds at most, so they form one chain. Tab widgets and
        // tool bars are asked separately below, since their captions belong to tabs and actions,
        // not to the widget.
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            controls.push_back({shownText(button->text()), shown});
        else if (auto* label = qobject_cast<QLabel*>(w))
            controls.push_back({shownText(label->text()), shown});
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            controls.push_back({shownText(box->title()), shown});
        // A tab that is merely not the current one counts as shown; only a tab taken out of the
        // strip with setTabVisible(false) counts as hidden.
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                controls.push_back({shownText(tabs->tabText(i)), shown && tabs->isTabVisible(i)});
        // The tool button made for an action is a child widget too, so one caption may be listed
        // twice. That does no harm, as namedButHidden is content with one shown entry.
        if (auto* bar = qobject_cast<QToolBar*>(w))
            for (QAction* a : bar->actions())
                controls.push_back({shownText(a->text()), shown && a->isVisible()});
    }
    return controls;
}

// The captions of the page's part that name a control the window has but does not show.
QStringList namedButHidden(QWidget* window, const QString& page)
{
    // The controls are gathered once, then each bold caption is looked up among them. A caption is
    // reported when at least one control has it and none of those is shown: with two buttons of
    // the same caption, one hidden and one shown, nothing is reported. Bold words that match no
    // control are passed over.
    const std::vector<Control> controls = controlsOf(window);
    QStringList hidden;
    for (const QString& caption : boldCaptions(helpSection(page))) {
        bool named = false;
        bool shown = false;
        for (const Control& c : controls)
            if (c.text == caption) {
                // The search goes on after a match, because a later control of the same caption
                // may be the one that is shown.
                named = true;
                shown = shown || c.shown;
            }
        // The contains test keeps a caption that the page prints in bold several times from being
        // listed more than once.
        if (named && !shown && !hidden.contains(caption))
            hidden << caption;
    }
    // The tests compare this list with an empty one, so a failure prints the captions concerned.
    return hidden;
}

// Adds the help pages, the F1 key and the program's real factories to the log book fixture. The
// tests open a window, press F1 through pageOfF1 and compare the page with the one expected, then
// ask namedButHidden about the same page.
class HelpWindows : public LogBookTest {
protected:
    void SetUp() override
    {
        // Comes first because the lines below use io and form, which belong to the base fixture.
        LogBookTest::SetUp();
        vx::win::setApplicationHelpFile(helpPagesFolder());
        InstallHelpKey();
        // The controller and the main window get plain pointers to members of this fixture, which
        // keeps ownership of both factories.
        io->Dialogs = &dialogs;
        form->AgendaFactory = &agendas;
    }
    void TearDown() override
    {
        // Deleting null is allowed, so this also holds for a test in which no help window came up.
        delete vx::win::currentHelpWindow();
        LogBookTest::TearDown();
        // The help file is set for the whole application; the empty name keeps the next test from
        // finding this fixture's pages.
        vx::win::setApplicationHelpFile(QString());
    }

    // F1 as the user presses it, in the window's focused control; the page the help shows then
    // (the help window is closed again).
    static QString pageOfF1(QWidget* window)
    {
        // A help window left by an earlier call would still show its old page and could be taken
        // for the answer to this key press. The window opened by this call stays until the next
        // call or TearDown deletes it.
        delete vx::win::currentHelpWindow();
        window->activateWindow();
        // Problems are returned as texts in brackets, which equal no expected page. The caller's
        // comparison then fails and prints the reason.
        if (!QTest::qWaitForWindowActive(window, 1000))
            return QStringLiteral("(the window is not active)");
        // focusWidget is null when no child of the window has taken the focus; the key then goes
        // to the window itself.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key_F1);
        // Lets events posted while the key was handled run before the help window is looked for.
        QApplication::processEvents();
        vx::win::HelpWindow* help = vx::win::currentHelpWindow();
        if (!help || !help->isVisible())
            return QStringLiteral("(no help window)");
        return help->currentPage();
    }

    // The agenda window of the caption, opened through the main window's command.
    QWidget* openAgenda(const char* opener)
    {
        // Triggers the command's action as a click in the menu would, then lets the main window
        // settle before its list of children is read.
        mainItem(opener)->trigger();
        settle();
        // The window just opened is taken to be the first in ChildOrder, so a command must bring
        // its window to the front. An empty order gives null, which the callers check.
        const auto children = form->ChildOrder();
        return children.isEmpty() ? nullptr : children.first()->widget();
    }

    TProgramDialogFactory dialogs;
    TProgramAgendaFactory agendas;
};

// Each agenda window, opened by its command and in use, and each tab of the log book.
TEST_F(HelpWindows, EveryAgendaWindowAndLogBookTabOpensItsPage)
{
    // Pairs each command with its page, where a part after "#" is a section of that page.
    // "Rozvoz1" and the favourite routes share one file and differ only in the section.
    const struct {
        const char* opener;
        const char* page;
    } agendaPages[] = {
        {"Adres1", "adresar.html"},
        {"Objednvky1", "objednavky.html"},
        {"Rozvoz1", "rozvoz.html"},
        {"Oblbentrasyprorozvoz1", "rozvoz.html#oblibene-trasy"},
        {"Inportexport1", "vymena-dat.html"},
        {"Transformace1", "zbozi.html#merne-jednotky"},
        {"Zbo1", "zbozi.html"},
    };
    for (const auto& a : agendaPages) {
        // Puts the command's name into the message of a failure inside the loop.
        SCOPED_TRACE(a.opener);
        QWidget* window = openAgenda(a.opener);
        ASSERT_NE(window, nullptr);
        // The agenda window lies inside the main window, so the focus is set here while F1 is
        // pressed through the form, whose focused control is then this window or a part of it.
        window->setFocus();
        EXPECT_EQ(pageOfF1(form), QString::fromLatin1(a.page));
        // Given the agenda window rather than the form, so that the main window's own buttons do
        // not count as controls of the page.
        EXPECT_EQ(namedButHidden(window, QString::fromLatin1(a.page)), QStringList());
    }

    // Handled apart from the table because the page of the log book depends on the tab shown.
    auto* logBook = qobject_cast<TChildPutovky*>(openAgenda("Puovky1"));
    ASSERT_NE(logBook, nullptr);
    // The four tabs below are checked with a vehicle selected, so the fixture's firm must have at
    // least one vehicle for child(0).
    logBook->SelectNode(logBook->GroupNode(vx::logbook::TGroup::Vehicles)->child(0));
    settle();
    const struct {
        vx::logbook::TTab tab;
        const char* page;
    } tabPages[] = {
        {vx::logbook::TTab::Trips, "jizdy.html#jizdy"},
        {vx::logbook::TTab::Costs, "jizdy.html#naklady"},
        {vx::logbook::TTab::Statistics, "jizdy.html#statistika"},
        {vx::logbook::TTab::Vehicle, "jizdy.html#vozidla"},
    };
    for (const auto& t : tabPages) {
        SCOPED_TRACE(t.page);
        logBook->ShowTab(t.tab);
        settle();
        // The focus in the tab's page, and on the tab strip.
        logBook->PageControl1->currentWidget()->setFocus();
        EXPECT_EQ(pageOfF1(form), QString::fromLatin1(t.page));
        // The tab strip lies outside the tab's page, so from here the help can be found only
        // through the tab that is current.
        logBook->PageControl1->tabBar()->setFocus();
        EXPECT_EQ(pageOfF1(form), QString::fromLatin1(t.page));
        // Only the current page is searched. With the whole log book, the captions of other tabs
        // would count too, since shownInWindow passes over pages that are merely not current.
        EXPECT_EQ(namedButHidden(logBook->PageControl1->currentWidget(), QString::fromLatin1(t.page)),
                  QStringList());
    }
    // The persons tab is checked under a driver's node, which is why it is not in the table above.
    logBook->SelectNode(logBook->GroupNode(vx::logbook::TGroup::Drivers)->child(0));
    settle();
    logBook->ShowTab(vx::logbook::TTab::Persons);
    settle();
    logBook->PageControl1->currentWidget()->setFocus();
    EXPECT_EQ(pageOfF1(form), QStringLiteral("jizdy.html#osoby"));
}

// The window in use decides, not the first of the window list; with the focus out of the window
// (in the window list) its tab shown still does.
TEST_F(HelpWindows, TheWindowInUseDecides)
{
    // The opening order matters: the log book comes second and so heads the window list, while the
    // address book is then made the active window.
    QWidget* addresses = openAgenda("Adres1");
    auto* logBook = qobject_cast<TChildPutovky*>(openAgenda("Puovky1"));
    ASSERT_TRUE(addresses && logBook);
    form->UpdateWindowList(true);
    // A precondition of the test: if the address book headed the list, both ways of deciding would
    // give the same page.
    ASSERT_EQ(form->ListView1->item(0)->text(), QStringLiteral("Jízdy"));
    // A click into the address book makes it the window in use; the list stays as it was.
    for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
        if (sub->widget() == addresses)
            form->MdiArea->setActiveSubWindow(sub);
    addresses->setFocus();
    // Checked again after the activation, so that the first entry of the list and the window in
    // use are known to differ when F1 is pressed.
    EXPECT_EQ(form->ListView1->item(0)->text(), QStringLiteral("Jízdy"));
    EXPECT_EQ(pageOfF1(form), QStringLiteral("adresar.html"));

    for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
        if (sub->widget() == logBook)
            form->MdiArea->setActiveSubWindow(sub);
    // A tab with its own section is chosen, so the answer shows that the tab was taken into
    // account and not just the window.
    logBook->ShowTab(vx::logbook::TTab::Statistics);
    settle();
    // The window list belongs to the main window and lies in no agenda window, so the focus alone
    // leads to no agenda.
    form->ListView1->setFocus();
    EXPECT_EQ(pageOfF1(form), QStringLiteral("jizdy.html#statistika"));
    // The context number must agree with the page that F1 has just opened.
    EXPECT_EQ(form->ActiveHelpContext(), HelpLogBookStatistics);
}

// Every dialog and tool window of the program, made as the program makes it.
TEST_F(HelpWindows, EveryDialogOpensItsPageAndShowsWhatThePageNames)
{
    // Opened once before the table, as the owner handed to the tool windows the factory makes.
    QWidget* distribution = openAgenda("Rozvoz1");
    ASSERT_NE(distribution, nullptr);
    // The factory returns interface pointers, and dynamic_cast crosses from the interface to the
    // QWidget of the same object. A dialog that is no widget comes out as null and is caught by
    // the check in the loop.
    const auto own = [](auto made) {
        return std::unique_ptr<QWidget>(dynamic_cast<QWidget*>(made.release()));
    };
    // A reference to the base class, so the makers below go through the virtual interface of
    // TDialogFactory.
    TDialogFactory& f = dialogs;
    const QString users = UsersFilePath(program.path());
    // The table holds makers, not windows: each window is made in its turn of the loop and
    // destroyed at the end of it, so no two of them are open together. Several dialogs may share a
    // section, as the four that open "rozvoz.html#trasy" do, and each answers only for the
    // captions it has itself.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        const char* page;
    } windows[] = {
        {"Otevření firmy", [this] { return std::make_unique<TAgendyDlg>(io); }, "firmy.html#seznam-firem"},
        {"Založení nové firmy", [this] { return std::make_unique<TNewFirma>(io); }, "firmy.html#nova-firma"},
        {"Nastavení firmy", [this] { return std::make_unique<TNastaveniFirmy>(io); },
         "firmy.html#nastaveni-firmy"},
        {"Vlastnosti datového propojení", [] { return std::make_unique<TDataLinkDlg>(); },
         "firmy.html#datove-propojeni"},
        {"Nový rok", [] { return std::make_unique<TNovyRokDlg>(); }, "novy-rok.html"},
        {"Přihlášení", [users] { return std::make_unique<THesloDlg>(users); }, "uzivatele.html#prihlaseni"},
        {"Přístupová práva", [&] { return std::make_unique<TUsersDlg>(users); }, "uzivatele.html"},
        {"Aktualizace", [&] { return std::make_unique<TAktualizaceWeb>(); }, "nastaveni.html#aktualizace"},
        {"Číselne řady", [&] { return own(f.CreateCisRadyDlg()); }, "nastaveni.html#ciselne-rady"},
        {"Nastavení zobrazení", [&] { return own(f.CreateNastZobRozvoz()); }, "nastaveni.html#zobrazeni"},
        {"Zálohování databáze", [&] { return std::make_unique<TKonecForm>([] { return QString(); }); },
         "hlavni-okno.html#konec"},
        {"Tip dne", [&] { return std::make_unique<TTipDneDlg>(); }, "hlavni-okno.html#napoveda"},
        {"O programu", [] { return std::make_unique<TAboutBox1>(); }, "hlavni-okno.html#napoveda"},
        {"Poslat SMS", [&] { return std::make_unique<TSMSDlg>(); }, "sms-posta.html#sms"},
        {"Výběr adresátů", [] { return std::make_unique<TMailRecipientsDlg>(); }, "sms-posta.html#posta"},
        {"Načti požadavky", [] { return std::make_unique<TReadNeedsDlg>(); },
         "rozvoz.html#nacteni-pozadavku"},
        {"Požadavek", [&] { return own(f.CreatePozadavekDlg()); }, "rozvoz.html#pozadavky"},
        {"Omezení", [&] { return own(f.CreateDopOmezeniDlg()); }, "rozvoz.html#pristupnost"},
        {"Výběr vozidla", [&] { return own(f.CreateVyberCar()); }, "rozvoz.html#trasy"},
        {"Změna délky zdržení", [&] { return own(f.CreateZmenaZdrDlg()); }, "rozvoz.html#trasy"},
        {"Výpočet", [] { return std::make_unique<TVypProDlg>(); }, "rozvoz.html#trasy"},
        {"Export na Internet", [&] { return own(f.CreateExportNETDlg()); }, "rozvoz.html#trasy"},
        {"Načtení rozvozu", [&] { return own(f.CreateReadRozvozDlg()); }, "rozvoz.html#soubor"},
        {"Výběr trasy", [&] { return own(f.CreateVyberTrasDlg()); }, "rozvoz.html#soubor"},
        {"Otevřít rozvoz", [&] { return std::unique_ptr<QWidget>(f.CreateRouteChoiceWindow(distribution)); },
         "rozvoz.html#soubor"},
        {"Datum", [&] { return own(f.CreateChDatumDlg()); }, "rozvoz.html#soubor"},
        {"Rozmezí dat", [&] { return own(f.CreateRozmeziDatumuDlg()); }, "rozvoz.html#soubor"},
        {"Statistika", [&] { return own(f.CreateStatistikaDlg()); }, "rozvoz.html#statistika-rozvozu"},
        {"Výpočet tras", [&] { return own(f.CreateVypocetTrasDlg()); }, "vypocet-tras.html#pruvodce"},
        {"Výpočet optimálního nastavení", [] { return std::make_unique<TVypOptimalDlg>(); },
         "vypocet-tras.html#optimalni-nastaveni"},
        {"Globální nastavení rozvozu", [&] { return own(f.CreateNastaveniRozvozuDlg()); },
         "vypocet-tras.html#globalni-nastaveni"},
        {"Zobrazit", [&] { return own(f.CreateNastaveniMapDlg()); }, "mapa-rozvozu.html#nastaveni-mapy"},
        {"Mapa", [&] { return std::make_unique<TMDlg>(); }, "mapa-rozvozu.html#nabidka"},
        {"Nastavení kvality", [&] { return std::make_unique<TNastaveniKvalityDlg>(); },
         "mapa-rozvozu.html#nabidka"},
        {"Vyhledání", [&] { return std::unique_ptr<QWidget>(f.CreateSearchWindow(distribution)); },
         "mapa-rozvozu.html#nabidka"},
        {"Dopravní omezení",
         [&] { return std::unique_ptr<QWidget>(f.CreateRestrictionsWindow(distribution)); },
         "mapa-rozvozu.html#dopravni-omezeni"},
        {"Dopravní omezení – záznam", [&] { return own(f.CreateOmezeniEditDlg()); },
         "mapa-rozvozu.html#dopravni-omezeni"},
        {"Polozky dokladu", [&] { return own(f.CreatePolEditDlg()); }, "objednavky.html"},
        {"Nastavení měrné jednotky", [&] { return own(f.CreateNastavMJ()); }, "zbozi.html#merne-jednotky"},
        {"Nastavení výměny dat", [&] { return own(f.CreateInExSetingDlg()); }, "vymena-dat.html#pruvodce"},
        {"Nastavení polí", [&] { return own(f.CreateNastavPoleDlg()); }, "vymena-dat.html#navaznost"},
        {"Výběr polí", [&] { return own(f.CreateVlozeniPoliDlg()); }, "vymena-dat.html#navaznost"},
        {"Vlastnosti tabulky", [&] { return own(f.CreateVlastnostiTabulky()); }, "vymena-dat.html#navaznost"},
        {"Před importem", [] { return std::make_unique<TPredIm>(); }, "vymena-dat.html#slozky"},
        {"Nastavení připojení", [&] { return own(f.CreateCiglerNastavDlg()); }, "vymena-dat.html#prikazy"},
        {"Puťovka", [&] { return own(f.CreatePutovkaDlg()); }, "jizdy.html#jizda"},
        {"Jízda", [&] { return own(f.CreateJizdaDlg()); }, "jizdy.html#jizda"},
        {"Výpočet vzdálenosti", [&] { return own(f.CreateVypVzdalenostiDlg()); }, "jizdy.html#jizda"},
        {"Filtr", [&] { return own(f.CreateFilterPutDlg()); }, "jizdy.html#filtr"},
        {"Import jízd", [&] { return own(f.CreateImpKJDlg()); }, "jizdy.html#jizdy"},
        {"Náklad", [&] { return own(f.CreateServisDlg()); }, "jizdy.html#naklady"},
        {"Výběr vozidel", [&] { return own(f.CreateVyberVozidelDlg()); }, "jizdy.html#statistika"},
        {"Nastavení GPS", [&] { return own(f.CreateVyberTabulkyDlg()); }, "jizdy.html#gps"},
        {"Filtrování jízd", [&] { return own(f.CreateFilterGPSDlg()); }, "jizdy.html#gps"},
        {"Přehráveč GPS", [&] { return std::unique_ptr<QWidget>(f.CreateGpsPlayer(distribution)); },
         "jizdy.html#gps"},
        {"Nastavení rekonstrukce knihy jízd", [&] { return own(f.CreateNastaveniRekDlg()); },
         "dokonceni-fakturace.html#doplneni-km"},
        {"Průvodce fakturací", [&] { return own(f.CreatePruFakturaciDlg()); },
         "dokonceni-fakturace.html#fakturace"},
        {"Tisk", [&] { return own(f.CreatePrintNewDlg()); }, "tisk.html#tisk"},
        {"Náhled", [] { return std::make_unique<TPreViewForm>(); }, "tisk.html#nahled"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        std::unique_ptr<QWidget> window = w.make();
        // Fatal, because the lines below use the window; the rest of the table is then not run.
        ASSERT_NE(window, nullptr);
        // As the program shows it: the preview fills the screen (its tool bar has room).
        if (dynamic_cast<TPreViewForm*>(window.get()))
            window->showMaximized();
        else
            window->show();
        // The window must be laid out and shown before F1, since pageOfF1 waits for it to become
        // active.
        settle();
        EXPECT_EQ(pageOfF1(window.get()), QString::fromLatin1(w.page));
        EXPECT_EQ(namedButHidden(window.get(), QString::fromLatin1(w.page)), QStringList());
        window->hide();
    }
}

// "Nastavení programu": each tab opens its part of the settings page.
TEST_F(HelpWindows, EachTabOfTheProgramSettingsOpensItsPart)
{
    auto window = std::make_unique<TNastvProgramDlg>(io);
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(tabs, nullptr);
    // One part per tab, in the order of the tabs. The second and third tab share the section
    // "sazby", so that name stands twice.
    const char* const parts[] = {"pripojeni",  "sazby",        "sazby", "zdroj-dat",
                                 "sql-server", "gsm",          "mapy",  "zobrazeni-programu",
                                 "fakturace",  "webove-adresy"};
    // Fatal on purpose: with more tabs than parts the loop would read past the end of the array.
    ASSERT_EQ(tabs->count(), int(std::size(parts)));
    window->show();
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        tabs->setCurrentIndex(i);
        settle();
        const QString page = QStringLiteral("nastaveni.html#") + QString::fromLatin1(parts[i]);
        // The focus stays on the strip, so the part of the page has to follow from the current tab
        // alone.
        tabs->tabBar()->setFocus();
        EXPECT_EQ(pageOfF1(window.get()), page);
        // Only the current tab's page is searched, so captions of other tabs cannot be mistaken
        // for controls of this part.
        EXPECT_EQ(namedButHidden(tabs->currentWidget(), page), QStringList());
    }
}

} // namespace
} // namespace vx::test
