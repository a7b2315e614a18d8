// The main window's menus and tool bar, the forwarding of agenda commands, the openers, the
// frame's own commands and the menu state per agenda.

#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TInfoPanel.h"
#include "vexmain/mainform/agendacommands.h"

#include "vexmain/database/utilities.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/settingsections.h"

#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QListWidget>
#include <QToolBar>

#include <functional>
#include <span>
#include <type_traits>

using namespace vx::win;

namespace {
}

// Stores the action under its name in Items, which is how the rest of the frame finds it. The hash
// keeps one action per name, so a second registration under the same name would replace the first
// and leave the earlier item out of reach. Names in the tables must therefore be unique across all
// menus and the tool bar.
void TMainForm::Register(QAction* Action, const char* Name)
{
    Action->setObjectName(QString::fromLatin1(Name));
    Items.insert(QString::fromLatin1(Name), Action);
}

// The methods here use the result without a null test, so a name they ask for must stand in a menu
// table, the button table or a direct Register call, and the building must have run before.
QAction* TMainForm::Item(const QString& Name) const
{
    return Items.value(Name, nullptr);
}

// The action belongs to the menu it is added to. An empty shortcut or hint is simply not set, so a
// row that leaves them out gets a plain item.
QAction* TMainForm::AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                            const QKeySequence& Shortcut, const QString& Hint)
{
    QAction* a = Menu->addAction(Caption);
    Register(a, Name);
    if (!Shortcut.isEmpty())
        a->setShortcut(Shortcut);
    if (!Hint.isEmpty())
        a->setStatusTip(Hint);
    return a;
}

// Registers the menu's own action instead of the menu, so that Item(name)->setVisible(false) takes
// the whole menu off the bar and Item(name)->menu() leads back to its contents. The object name
// goes to the QMenu itself, which is why Register is not used here.
QMenu* TMainForm::AddMenu(QMenu* Parent, const char* Name, const QString& Caption)
{
    QMenu* m = Parent ? Parent->addMenu(Caption) : menuBar()->addMenu(Caption);
    m->setObjectName(QString::fromLatin1(Name));
    Items.insert(QString::fromLatin1(Name), m->menuAction());
    return m;
}

namespace {

// Alt pressed alone reaches the menu bar, whatever the desktop's style says.
class MenuKeyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // Answers this one hint itself and leaves the rest to the base style, so the look of the
        // menu bar stays that of the desktop.
        return hint == SH_MenuBar_AltKeyNavigation ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A menu item's shortcut; none by default.
class TShortcut {
public:
    constexpr TShortcut() = default;
    constexpr TShortcut(QKeyCombination Keys) : Combined(Keys.toCombined()) {}
    // Needed for rows that give a bare key such as Qt::Key_F11: going from the key to
    // QKeyCombination and on to TShortcut would take two user-defined conversions, and C++ applies
    // only one implicitly.
    constexpr TShortcut(Qt::Key Key) : Combined(QKeyCombination(Key).toCombined()) {}
    QKeySequence Sequence() const { return Combined ? QKeySequence(Combined) : QKeySequence(); }

private:
    // Key and modifiers packed into one number; 0 means no shortcut and gives an empty
    // QKeySequence.
    int Combined = 0;
};

// What an item does on the active agenda window: the frame's item comes as the sender.
using TAgendaCommand = void (*)(QWidget* Active, QObject* Item);

} // namespace

// One row of a menu: an item, a separator (no caption) or a submenu (rows of its own). An item
// with a command forwards it to the active agenda window; the frame's own commands are joined
// to the items by name.
struct TMenuRow {
    // Keeps the pointers and copies no text, so name, caption and hint have to be string literals
    // or live as long as the table. Rows stays empty here; Submenu fills it.
    constexpr TMenuRow(const char* Name, const char* Caption, TShortcut Key = {},
                       TAgendaCommand Command = nullptr, const char* Hint = nullptr)
        : Name(Name), Caption(Caption), Key(Key), Command(Command), Hint(Hint)
    {
    }

    const char* Name; // a separator's only where it is looked up
    // Null marks a separator. AddRows tests this before anything else, so a submenu must have a
    // caption too.
    const char* Caption;
    TShortcut Key;
    // Null for a row the frame handles itself; ForwardRows skips it and BuildForwarding connects
    // it by name.
    TAgendaCommand Command;
    const char* Hint;
    // A view of another table, not a copy. A non-empty span is what makes the row a submenu.
    std::span<const TMenuRow> Rows;
};

namespace {

// The name is needed only where the line is hidden and shown later: "N27" is switched by
// SetMenuForAgenda, while the unnamed lines are not registered at all.
constexpr TMenuRow Separator(const char* Name = nullptr)
{
    return {Name, nullptr};
}

// The sub-table has to be defined above the table that uses it and have static storage, as the row
// keeps only a view of it.
constexpr TMenuRow Submenu(const char* Name, const char* Caption, std::span<const TMenuRow> Rows)
{
    TMenuRow row(Name, Caption);
    row.Rows = Rows;
    return row;
}

// The operation of an agenda window of the kind; a window of another kind, or none, is left
// alone. The frame's item comes as the sender where the operation takes one.
template <class Kind, auto Operation> void On(QWidget* Active, QObject* Item)
{
    // The cast goes by the window's real type and gives null both for a window of another kind and
    // for a null Active, so the one test below covers a command chosen with no agenda window open.
    Kind* window = dynamic_cast<Kind*>(Active);
    if (!window)
        return;
    // Decided at compile time for each operation: one that accepts a QObject* gets the frame's
    // item, any other is called on the window alone. std::invoke treats member functions and free
    // functions such as ExportAllRoutesToWeb alike.
    if constexpr (std::is_invocable_v<decltype(Operation), Kind&, QObject*>)
        std::invoke(Operation, *window, Item);
    else
        std::invoke(Operation, *window);
}

// An item that serves several kinds: each command reaches only its own kind.
template <TAgendaCommand... Commands> void Each(QWidget* Active, QObject* Item)
{
    (Commands(Active, Item), ...);
}

using D = TDistributionCommands;
using T = TTripsCommands;
using A = TAddressBookCommands;
using E = TExchangeCommands;
using G = TGoodsCommands;

// On can pass the sender at most, so an operation with an argument of its own needs a small
// function like this one that fixes the value.
void ExportAllRoutesToWeb(D& Window)
{
    Window.ExportWeb(-1);
}

// The print items share the caption "Tisk..." but each belongs to one window kind;
// SetMenuForAgenda shows the one that fits and gives it Ctrl+T. "TiskTrans" and "Tisk1" have no
// command and are shown greyed. "Uloit3" serves two kinds: Each tries both commands, and the one
// whose cast fails does nothing.
constexpr TMenuRow FileMenu[] = {
    {"Nov2", "Nový", {}, On<D, &D::Nov1Click>},
    {"Otevt1", "Otevřít...", Qt::CTRL | Qt::Key_O, On<D, &D::NactizDB1Click>},
    {"Otevtnavigtorem1", "Otevřít navigátorem...", {}, On<D, &D::Otevtnavigtor1Click>},
    {"Uloit3", "Uložit...", Qt::CTRL | Qt::Key_S, Each<On<D, &D::Uloit1Click>, On<T, &T::SaveCurrentPage>>},
    {"Uloitjako1", "Uložit jako...", {}, On<D, &D::UlozdoDB1Click>},
    Separator("N27"),
    {"Importrozvozu1", "Import rozvozu...", {}, On<D, &D::ImportXml>},
    {"Exportrozvozu1", "Export rozvozu...", {}, On<D, &D::SpeedButton55Click>},
    {"ExportrozvozudoExcelu1", "Export rozvozu do Excelu...", {}, On<D, &D::ExportDistributionExcel>},
    {"ExportprografikydoExcelu1", "Export pro grafiky do Excelu...", {}, On<D, &D::ExportGraphicsExcel>},
    Separator(),
    {"Nastavenfirmy1", "Nastavení firmy...", {}, nullptr, "Nastavení základních informací o firmě"},
    {"Vytvoitnovoufirmu1", "Vytvořit novou firmu..."},
    {"Otevtagendu1", "Otevření firmy...", {}, nullptr, "Otevření firmy pro práci"},
    Separator(),
    {"TiskAdresar", "Tisk...", {}, On<A, &A::Tisk1Click>},
    {"TiskJizdy", "Tisk...", {}, On<T, &T::Tisk1Click>},
    {"TiskRozvoz", "Tisk...", {}, On<D, &D::Tisk1Click>},
    {"TiskImport", "Tisk...", {}, On<E, &E::Tisk1Click>},
    {"TiskTrans", "Tisk..."},
    {"TiskZbozi", "Tisk...", {}, On<G, &G::Tisk1Click>},
    {"Tisk1", "Tisk..."},
    {"Tisk2", "Tisk...", {}, On<TOrdersCommands, &TOrdersCommands::SpeedButton5Click>},
    Separator(),
    {"Zavtagendu1", "Zavřít agendu", Qt::CTRL | Qt::Key_F4},
    {"FileExitItem", "Konec", {}, nullptr, "Ukončí program"},
};

// No row has a command, because these items open windows instead of acting on the active one.
// BuildForwarding pairs most of them with a tool-bar button through RunOpener; "Rozvoz1" goes to
// OpenDistribution and "Statistika1" to a dialog.
constexpr TMenuRow AgendasMenu[] = {
    {"Adres1", "Adresář", Qt::CTRL | Qt::Key_A},
    // Ctrl+O is the distribution window's "Otevřít..."; the orders item does without it.
    {"Objednvky1", "Objednávky"},
    {"Puovky1", "Jízdy", Qt::CTRL | Qt::Key_J},
    {"Rozvoz1", "Rozvoz", Qt::CTRL | Qt::Key_R},
    Separator(),
    {"Oblbentrasyprorozvoz1", "Oblíbené trasy pro rozvoz"},
    {"Statistika1", "Statistika"},
};

constexpr TMenuRow ImportMenu[] = {
    {"Adresfirem1", "Adresář firem..."},
    {"Seznamvozidel1", "Seznam vozidel..."},
    {"Seznampersonlu1", "Seznam personálu..."},
    {"Seznamzbo1", "Seznam zboží..."},
    {"Omezen1", "Omezení..."},
};

// Two entries read "Import": the item "Inportexport1" opens the data exchange window, the submenu
// "Import1" holds the one-off imports of lists run by the dialogs.
constexpr TMenuRow SettingsMenu[] = {
    {"Inportexport1", "Import"},
    {"Transformace1", "Měrné jednotky"},
    {"Zbo1", "Zboží"},
    Separator(),
    {"Programu1", "Programu..."},
    {"Aktualizaceinformac1", "Aktualizace informací..."},
    {"Uivatel1", "Uživatelů..."},
    {"selnady1", "Číselné řady..."},
    Separator(),
    Submenu("Import1", "Import", ImportMenu),
};

// The keys are left out here on purpose of the tables: the goods, exchange and address menus use
// the same ones (Shift+Insert, Ctrl+Delete), so SetMenuForAgenda hands them to the menu of the
// active kind and takes them from the others.
constexpr TMenuRow GoodsMenu[] = {
    {"Vloit1", "Vložit", {}, On<G, &G::Vloit1Click>},
    {"Uloit1", "Uložit", {}, On<G, &G::Uloit1Click>},
    {"Smazat1", "Smazat", {}, On<G, &G::Smazat1Click>},
};

constexpr TMenuRow ExchangeMenu[] = {
    {"Vloit2", "Vložit", {}, On<E, &E::Vlozit1Click>},
    {"Smazat2", "Smazat", {}, On<E, &E::Smazat1Click>},
    {"Smustit1", "Spustit", {}, On<E, &E::Spustit1Click>},
    {"Vlastnosti1", "Vlastnosti", {}, On<E, &E::ListView1DblClick>},
};

constexpr TMenuRow AddressMenu[] = {
    {"Vloit3", "Vložit", {}, On<A, &A::Vloit1Click>},
    {"Uloit2", "Uložit", {}, On<A, &A::Uloit1Click>},
    {"Smazat3", "Smazat", {}, On<A, &A::Smazat1Click>},
    {"Uritpozicizmapy1", "Určit pozici z mapy", {}, On<A, &A::Uritpozicizmapy1Click>},
    {"UritpozicizPS1", "Určit pozici z PSČ", {}, On<A, &A::UritpozicizPS1Click>},
};

// Item names and window operations are numbered independently. Here the item "Vechny1" shows all
// routes through Vypocetvsech1Click, while the operation Vechny1Click belongs to "Vechny2" in the
// hide menu below. Go by the table when tracing a command, not by similar names.
constexpr TMenuRow RouteShowMenu[] = {
    {"Aktuln1", "Aktuální", {}, On<D, &D::Aktuln1Click>},
    {"Vechny1", "Všechny", {}, On<D, &D::Vypocetvsech1Click>},
};
constexpr TMenuRow RouteHideMenu[] = {
    {"Aktuln2", "Aktuální", {}, On<D, &D::Aktuln2Click>},
    {"Vechny2", "Všechny", {}, On<D, &D::Vechny1Click>},
};
constexpr TMenuRow RouteFitMenu[] = {
    {"Aktulntrasy3", "Aktuální trasy", {}, On<D, &D::FitRouteToTimeWindows>},
    {"Vechnytrasy1", "Všechny trasy", {}, On<D, &D::FitAllRoutesToTimeWindows>},
};
// The numbers cross over with the next table: "Aktulntrasy1" runs Aktulntrasu2Click here, and
// "Aktulntrasy2" runs Aktulntrasu1Click there.
constexpr TMenuRow RouteOptimiseMenu[] = {
    {"Aktulntrasy1", "Aktuální trasy", {}, On<D, &D::Aktulntrasu2Click>},
    {"Vechtras1", "Všech tras", {}, On<D, &D::Vechnytrasy2Click>},
};
constexpr TMenuRow RouteLengthMenu[] = {
    {"Aktulntrasy2", "Aktuální trasy", {}, On<D, &D::Aktulntrasu1Click>},
    {"Vechtras2", "Všech tras", {}, On<D, &D::Vechnytrasy1Click>},
};
constexpr TMenuRow RouteMailMenu[] = {
    {"Aktuln3", "Aktuální", {}, On<D, &D::Aktu8ln91Click>},
    {"Oznaen1", "Označené", {}, On<D, &D::Oznaen1Click>},
};

// Everything here acts on the active distribution window except "OdeslatSMS1", which has no
// command and opens a dialog of the frame.
constexpr TMenuRow RoutesMenu[] = {
    {"Vloit4", "Vložit", {}, On<D, &D::Vloit2Click>},
    {"Smazat4", "Smazat", {}, On<D, &D::Smazat2Click>},
    {"Obrtitsmrjzdy1", "Obrátit směr jízdy", {}, On<D, &D::Obrtitsmrjzdy1Click>},
    {"Kontrolaasovhoomezen1", "Kontrola časového omezení", {}, On<D, &D::SpeedButton19Click>},
    Submenu("Zobrazit2", "Zobrazit", RouteShowMenu),
    Submenu("Schovat1", "Schovat", RouteHideMenu),
    Submenu("Optimalizaceasovhoomezen1", "Optimalizace časového omezení", RouteFitMenu),
    Submenu("Optimalizacedlky1", "Optimalizace délky", RouteOptimiseMenu),
    Submenu("Vpoetdlky1", "Výpočet délky", RouteLengthMenu),
    Submenu("Odeslatemailem1", "Odeslat emailem", RouteMailMenu),
    {"OdeslatSMS1", "Odeslat SMS..."},
    {"Exportnawww1", "Export na www", {}, On<D, ExportAllRoutesToWeb>},
    {"Vpoet1", "Výpočet tras", Qt::Key_F11, On<D, &D::Vpoettras1Click>},
    {"Vpoetoptimlnhonastaven1", "Výpočet optimálního nastavení", {}, On<D, &D::ShowOptimisationDialog>},
    {"Nastaven2", "Nastavení", {}, On<D, &D::Nastaven4Click>},
};

// "Zmnadlchopomruobyvatel1" changes a program setting and not the window's data, so it carries no
// command and is joined to PopulationRatio.
constexpr TMenuRow RequestsMenu[] = {
    {"Vloit5", "Vložit", {}, On<D, &D::Vloit1Click>},
    {"Smazat5", "Smazat", {}, On<D, &D::Smazat1Click>},
    {"Pejmenovat1", "Přejmenovat", {}, On<D, &D::Pejmenovat1Click>},
    {"Zmnafirmy1", "Změna firmy", {}, On<D, &D::Zmnafirmy1Click>},
    {"Zmnaulice1", "Změna ulice", {}, On<D, &D::Zmnaulice1Click>},
    {"Zmnaobce1", "Změna obce", {}, On<D, &D::Zmnaobce1Click>},
    {"Zmnapolohynamap1", "Změna polohy na mapě", {}, On<D, &D::Zmnapolohynamap1Click>},
    {"Zmnakg1", "Změna kg", {}, On<D, &D::Zmnakg1Click>},
    {"Zmnaobjemu1", "Změna objemu", {}, On<D, &D::Zmnaobjemu1Click>},
    {"Pstupnost1", "Přístupnost", {}, On<D, &D::P59stupnost1Click>},
    {"Nast1", "Načíst", {}, On<D, &D::Nast1Click>},
    {"Zmnadlchopomruobyvatel1", "Změna dělícího poměru obyvatel"},
};

constexpr TMenuRow MapMenu[] = {
    {"Smazatvechnytrasy1", "Schovat všechny trasy", {}, On<D, &D::Smazatvechnytrasy1Click>},
    {"Uloitdosouboru1", "Uložit do souboru...", {}, On<D, &D::Uloitdosouboru1Click>},
    {"Uloitdoschrnky1", "Uložit do schránky", {}, On<D, &D::Uloitdoschnky1Click>},
    {"Dopravnomezen1", "Dopravní omezení...", {}, On<D, &D::Objky1Click>},
    {"Vyhledvn1", "Vyhledávání...", {}, On<D, &D::Vyhledn1Click>},
    {"PehrvaGPS1", "Přehrávač GPS...", {}, On<D, &D::PehrvaGPS1Click>},
    {"Zobrazitceloumalu1", "Zobrazit celou mapu", {}, On<D, &D::Zobrazitceloumapu1Click>},
    {"Zobrazitdetail1", "Zobrazit detail", {}, On<D, &D::Zobrazitdetail2Click>},
    {"Zvten1", "Zvětšení", {}, On<D, &D::P5ib96it1Click>},
    {"Zmenen1", "Zmenšení", {}, On<D, &D::Oddlit1Click>},
    {"Otevtmapuvnovmokn1", "Otevřít mapu v novém okně"},
    {"Nastaven3", "Nastavení...", {}, On<D, &D::Nastaven2Click>},
};

// This table and the next two hold the same three actions for trips, services and service
// requests. The captions repeat, so the items differ by name, and each must reach its own
// operation of the one trips window.
constexpr TMenuRow TripMenu[] = {
    {"Nov1", "Vložit", {}, On<T, &T::Vlodek1Click>},
    {"Editovat1", "Editovat", {}, On<T, &T::Vloitdek1Click>},
    {"Smazat6", "Smazat", {}, On<T, &T::Smazat1Click>},
    {"Svzatsrozvozem1", "Svázat s rozvozem...", {}, On<T, &T::Svzatsrozvozem2Click>},
};
constexpr TMenuRow ServiceMenu[] = {
    {"Vloitservis1", "Vložit", {}, On<T, &T::Vlo6it1Click>},
    {"Editovatservis1", "Editovat", {}, On<T, &T::Editovat1Click>},
    {"Smazatservis1", "Smazat", {}, On<T, &T::Smazat2Click>},
};
constexpr TMenuRow ServiceRequestsMenu[] = {
    {"Vloitpoadavek1", "Vložit", {}, On<T, &T::Vloit1Click>},
    {"Editovatpoadavek1", "Editovat", {}, On<T, &T::Editovat2Click>},
    {"Smazatpoadavek1", "Smazat", {}, On<T, &T::Smazat3Click>},
    {"Vytvoitservisnzznam1", "Vytvořit servisní záznam", {}, On<T, &T::Vytvoitservisnzznam1Click>},
};

constexpr TMenuRow TripsMenu[] = {
    {"Vloitvozidlo1", "Vložit vozidlo", {}, On<T, &T::Vloitvozidlo1Click>},
    {"Uloitvozidlo1", "Uložit vozidlo", {}, On<T, &T::Uloit1Click>},
    {"Vloitidie1", "Vložit řidiče", {}, On<T, &T::Vloitidie1Click>},
    {"Vloitzvoznka1", "Vložit závozníka", {}, On<T, &T::Vloitzvoznka1Click>},
    {"Vloitmechanika1", "Vložit mechanika", {}, On<T, &T::Vloitmechanika1Click>},
    {"Vloitzkaznka1", "Vložit zákazníka", {}, On<T, &T::Vloitzkaznka1Click>},
    {"Vloitostatn1", "Vložit ostatní osobu", {}, On<T, &T::NewOtherPerson>},
    {"Uloitosobu1", "Uložit osobu", {}, On<T, &T::Uloit3Click>},
    Submenu("Jzda1", "Jízda", TripMenu),
    Submenu("Servis1", "Servis", ServiceMenu),
    Submenu("Poadavkynaservis1", "Požadavky na servis", ServiceRequestsMenu),
};

// The first and last items are made checkable in BuildMenu, since a row has no field for that.
// "Nastavenzobrazen1" shows only with a distribution window.
constexpr TMenuRow ViewMenu[] = {
    {"Nstrojovlitasagendami1", "Nástrojová lišta s agendami"},
    Separator(),
    {"Nastavenzobrazen1", "Nastavení zobrazení..."},
    {"Internetovprohle1", "Aktivní infoplocha"},
};

constexpr TMenuRow SupportMenu[] = {
    {"Potou2", "Poštou"},
    {"emailem2", "Hotline e-mailem"},
    {"nawebu2", "na webu"},
};

constexpr TMenuRow HelpMenu[] = {
    {"Tmatanpovdy1", "Témata nápovědy"},
    {"N8pov2da1", "Nápověda", Qt::Key_F1},
    {"Tipdne1", "Tip dne..."},
    Separator(),
    Submenu("Technickpodpora1", "Technická podpora", SupportMenu),
    {"Vexlornawebu1", "Vexlor na webu"},
    {"KorvanaSoftwarenawebu1", "Korvana Software na webu"},
    Separator(),
    {"HelpAboutItem", "O programu..."},
};

// The menu bar; the agendas' own menus ("Záznam", "Trasy", "Požadavky", "Mapa") show only
// while a window of their agenda is active.
constexpr TMenuRow MenuBar[] = {
    Submenu("Soubor1", "Soubor", FileMenu),          Submenu("Agendy1", "Agendy", AgendasMenu),
    Submenu("Nastaven1", "Nastavení", SettingsMenu), Submenu("ZaznamZbozi", "Záznam", GoodsMenu),
    Submenu("ZaznamImport", "Záznam", ExchangeMenu), Submenu("ZaznamAdresar", "Záznam", AddressMenu),
    Submenu("TrasyRozvoz", "Trasy", RoutesMenu),     Submenu("PozadavkyRozvoz", "Požadavky", RequestsMenu),
    Submenu("MapaRozvoz", "Mapa", MapMenu),          Submenu("ZaznamJizdy", "Záznam", TripsMenu),
    Submenu("Zobrazit1", "Zobrazit", ViewMenu),      Submenu("Npovda1", "&Nápověda", HelpMenu),
};

// The popup of the agenda list.
constexpr TMenuRow AgendaListMenu[] = {
    {"Nastavenfirmy2", "Nastavení firmy...", {}, nullptr, "Nastavení základních informací o firmě"},
    {"Agenda11", "Otevření firmy...", {}, nullptr, "Otevření firmy pro práci"},
};

} // namespace

// Walks the table depth first. A null Menu is allowed only for rows that are all submenus, as in
// MenuBar: a separator or a plain item is added through the pointer itself, while AddMenu is what
// turns null into the menu bar.
void TMainForm::AddRows(QMenu* Menu, std::span<const TMenuRow> Rows)
{
    for (const TMenuRow& row : Rows) {
        if (!row.Caption) {
            QAction* line = Menu->addSeparator();
            if (row.Name)
                Register(line, row.Name);
        } else if (!row.Rows.empty()) {
            // The new menu is made first and becomes the target of the nested rows. Captions are
            // read as UTF-8 because of their Czech letters; names are plain ASCII, so Latin-1 is
            // enough for them.
            AddRows(AddMenu(Menu, row.Name, QString::fromUtf8(row.Caption)), row.Rows);
        } else {
            AddItem(Menu, row.Name, QString::fromUtf8(row.Caption), row.Key.Sequence(),
                    row.Hint ? QString::fromUtf8(row.Hint) : QString());
        }
    }
}

// A second pass over the same table, run after AddRows has registered the items, because it finds
// each one by name.
void TMainForm::ForwardRows(std::span<const TMenuRow> Rows)
{
    for (const TMenuRow& row : Rows) {
        // For a plain item or a separator the span is empty and the call returns at once, so no
        // separate test for submenus is needed.
        ForwardRows(row.Rows);
        if (!row.Command)
            continue;
        QAction* item = Item(QString::fromLatin1(row.Name));
        // The active window is looked up when the item is triggered, not when it is connected, so
        // the command reaches whatever window is in front at that moment. The item itself is
        // passed on as the sender.
        connect(item, &QAction::triggered, this,
                [this, item, command = row.Command] { command(ActiveAgendaWindow(), item); });
    }
}

// Has to run before BuildForwarding, which connects the items made here and looks them up by name.
void TMainForm::BuildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    auto* keys = new MenuKeyStyle;
    // QWidget::setStyle does not take ownership of the style; the menu bar as its parent frees it.
    keys->setParent(menuBar());
    menuBar()->setStyle(keys);
    // F10 opens the first menu, as on the desktop the program comes from.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
    });

    // Null puts the top-level rows on the menu bar.
    AddRows(nullptr, MenuBar);
    // On a Mac this role moves the item to the application menu; Qt could not tell it from the
    // Czech caption.
    Item(QStringLiteral("FileExitItem"))->setMenuRole(QAction::QuitRole);
    // No agenda window is open yet, so the menus that belong to one start hidden; SetMenuForAgenda
    // shows them by kind.
    for (const char* group : {"ZaznamZbozi", "ZaznamImport", "ZaznamAdresar", "TrasyRozvoz",
                              "PozadavkyRozvoz", "MapaRozvoz", "ZaznamJizdy"})
        Item(QString::fromLatin1(group))->setVisible(false);
    // Checkable and checked from the start, to match a tool bar that starts visible. A click flips
    // the check before triggered is sent, so the handler can copy isChecked() straight to the
    // bar's visibility.
    QAction* toolBar = Item(QStringLiteral("Nstrojovlitasagendami1"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    QAction* info = Item(QStringLiteral("Internetovprohle1"));
    info->setCheckable(true);
    info->setVisible(false);

    using vx::shell::ProgramWebPage;
    // Each call gets the menu that directly holds its items: "nawebu2" lies in the support
    // submenu, the two other web items in the help menu itself.
    vx::shell::KeepWebDoorsCurrent(Item(QStringLiteral("Technickpodpora1"))->menu(),
                                   {{Item(QStringLiteral("nawebu2")), ProgramWebPage::Support}});
    vx::shell::KeepWebDoorsCurrent(Item(QStringLiteral("Npovda1"))->menu(),
                                   {{Item(QStringLiteral("Vexlornawebu1")), ProgramWebPage::Product},
                                    {Item(QStringLiteral("KorvanaSoftwarenawebu1")), ProgramWebPage::Maker}});

    // A popup of its own, outside the menu bar. Its two items repeat commands of the file menu and
    // so need names of their own ("Nastavenfirmy2", "Agenda11"), or they would push the originals
    // out of Items.
    AgendyMenu = new QMenu(this);
    AgendyMenu->setObjectName(QStringLiteral("AgendyMenu"));
    AddRows(AgendyMenu, AgendaListMenu);

    // Ctrl+N opens the distribution window.
    auto* fileNew = new QAction(this);
    // This action stands in no menu. Adding it to the window below is what makes its shortcut
    // work.
    Register(fileNew, "FileNew1");
    fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(fileNew);
}

// Also needed before BuildForwarding: RunOpener looks up these buttons together with their menu
// items.
void TMainForm::BuildToolBar()
{
    ToolBar2 = addToolBar(QStringLiteral("Agendy"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar2->setIconSize(QSize(20, 20));
    // Captions in the small face of the design, so that they fit the 80-pixel buttons.
    QFont small = ToolBar2->font();
    small.setPixelSize(11);
    ToolBar2->setFont(small);
    static const struct {
        const char* name;
        const char* caption;
        const char* hint;
        // The index AgendaIcon takes, not the place in the bar: "Objednávky" is the second button
        // but uses picture 6.
        int icon;
    } buttons[] = {
        {"ToolButton4", "Adresář", "Otevře agendu firem", 0},
        {"ToolButton13", "Objednávky", "Otevře agendu pro ruční zadávání objednávek", 6},
        {"ToolButton2", "Jízdy", "Otevře agendu pro správu vozidel a personálu", 3},
        {"ToolButton9", "Rozvoz", "Otevře agendu pro tvorbu rozvozu", 1},
        {"ToolButton14", "Oblíbené trasy", "Otevře agendu pro úpravu oblíbených tras", 7},
        {"ToolButton5", "Import", "Otevře agendu pro nastavení výměny dat", 2},
        {"ToolButton6", "Měrné jednotky", "Otevře agendu pro nastavení objemových jednotek", 4},
        {"ToolButton7", "Zboží", "Otevře agendu pro nastavení zboží", 5},
    };
    for (const auto& b : buttons) {
        QAction* a = ToolBar2->addAction(AgendaIcon(b.icon), QString::fromUtf8(b.caption));
        // Items holds the action, and it is the action that the openers disable and enable. The
        // button widget gets the same object name below but is not registered.
        Register(a, b.name);
        a->setToolTip(QString::fromUtf8(b.hint));
        a->setStatusTip(QString::fromUtf8(b.hint));
        if (QWidget* w = ToolBar2->widgetForAction(a)) {
            w->setObjectName(QString::fromLatin1(b.name));
            w->setMinimumSize(80, 36);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Forwarding and commands

void TMainForm::BuildForwarding()
{
    // Joins only the rows with a command; the rest of this method connects the frame's own items
    // by name. The popup of the agenda list is not passed, as neither of its rows has a command.
    ForwardRows(MenuBar);

    // value(0) gives null for an empty list, so the command does nothing when no window is open.
    // close() only asks the window, which may refuse and stay.
    connect(Item(QStringLiteral("Zavtagendu1")), &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = ChildOrder().value(0))
            sub->close();
    });

    // Agenda openers.
    RunOpener(
        "Adres1", "ToolButton4", [this] { InOut.OpenAddressBookWindow(QStringLiteral("Adresář")); }, false);
    RunOpener(
        "Objednvky1", "ToolButton13", [this] { InOut.OpenOrdersWindow(QStringLiteral("Objednávky")); },
        false);
    // The one opener run through RunOpener that shows the wait cursor.
    RunOpener(
        "Puovky1", "ToolButton2", [this] { InOut.OpenTripsWindow(QStringLiteral("Jízdy")); }, true);
    RunOpener(
        "Oblbentrasyprorozvoz1", "ToolButton14",
        [this] { InOut.OpenFavouriteRoutesWindow(QStringLiteral("Oblíbené trasy pro rozvoz")); }, false);
    // The window's caption "Výměna dat" differs from the item's caption "Import". HelpContext
    // compares the captions passed in these calls letter by letter, so a caption changed here has
    // to be changed there as well.
    RunOpener(
        "Inportexport1", "ToolButton5", [this] { InOut.OpenExchangeWindow(QStringLiteral("Výměna dat")); },
        false);
    RunOpener(
        "Transformace1", "ToolButton6", [this] { InOut.OpenUnitsWindow(QStringLiteral("Měrné jednotky")); },
        false);
    RunOpener(
        "Zbo1", "ToolButton7", [this] { InOut.OpenGoodsWindow(QStringLiteral("Zboží")); }, false);
    // The menu item, the button and Ctrl+N share one method of their own, because opening a
    // distribution continues with work on the returned window, which RunOpener cannot do.
    for (const char* name : {"Rozvoz1", "ToolButton9", "FileNew1"})
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this, &TMainForm::OpenDistribution);

    // Own commands.
    const auto on = [this](const char* name, auto&& slot) {
        // The name is looked up once, now, so the item must already be registered. With the frame
        // as the context, the connection ends when the frame is destroyed.
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this,
                std::forward<decltype(slot)>(slot));
    };
    on("Statistika1", [this] { InOut.ShowStatisticsDialog(); });
    on("Nastavenfirmy1", [this] { CurrentDialogs().ShowFirmSettings(); });
    on("Nastavenfirmy2", [this] { CurrentDialogs().ShowFirmSettings(); });
    on("Vytvoitnovoufirmu1", [this] { NewFirm(); });
    on("Otevtagendu1", [this] { OpenFirm(); });
    on("Agenda11", [this] { OpenFirm(); });
    on("FileExitItem", [this] { InOut.ExitProgram(); });
    // The changed settings are applied to what is already open: the information panel, when there
    // is one of that kind, and every distribution window, not just the active one. Other windows
    // fail the cast and are passed over.
    on("Programu1", [this] {
        CurrentDialogs().ShowProgramSettings();
        // The web addresses may have changed.
        if (auto* panel = qobject_cast<TInfoPanel*>(WWWProhlizec))
            panel->ReadAddresses();
        for (QMdiSubWindow* sub : ChildOrder())
            if (auto* d = dynamic_cast<TDistributionCommands*>(sub->widget()))
                d->ApplyHotTrack();
    });
    on("Aktualizaceinformac1", [this] { CurrentDialogs().ShowWebUpdateDialog(); });
    on("Uivatel1", [this] { CurrentDialogs().ShowUsersDialog(); });
    on("selnady1", [this] { CurrentDialogs().ShowNumberSeriesDialog(); });
    on("Adresfirem1", [this] { CurrentDialogs().ImportAddressBookFromDatabase(); });
    on("Seznamvozidel1", [this] { CurrentDialogs().ImportCarsFromDatabase(); });
    on("Seznampersonlu1", [this] { CurrentDialogs().ImportPersonsFromDatabase(); });
    on("Seznamzbo1", [this] { CurrentDialogs().ImportGoodsFromDatabase(); });
    on("Omezen1", [this] { CurrentDialogs().ImportRestrictionNamesFromDatabase(); });
    on("OdeslatSMS1", [this] { CurrentDialogs().ShowSmsDialog(QString(), QString(), true); });
    on("Zmnadlchopomruobyvatel1", [this] { PopulationRatio(); });
    on("Otevtmapuvnovmokn1", [this] { CurrentDialogs().OpenMapWindow(QString(), QString(), true); });
    on("Nstrojovlitasagendami1",
       [this] { ToolBar2->setVisible(Item(QStringLiteral("Nstrojovlitasagendami1"))->isChecked()); });
    on("Nastavenzobrazen1", [this] { CurrentDialogs().ShowDistributionColumnsDialog(); });
    on("Tmatanpovdy1", [this] { CurrentDialogs().ShowHelp(0); });
    on("N8pov2da1", [this] { ContextHelp(); });
    on("Tipdne1", [this] { CurrentDialogs().ShowTipOfTheDay(); });
    on("Potou2", [this] { CurrentDialogs().WriteBugReportLetter(); });
    on("emailem2", [this] { CurrentDialogs().ShowMailDialog(2); });
    on("nawebu2", [this] { CurrentDialogs().OpenSupportWebPage(); });
    on("Vexlornawebu1", [this] { CurrentDialogs().OpenProductWebPage(); });
    on("KorvanaSoftwarenawebu1", [this] { CurrentDialogs().OpenMakerWebPage(); });
    on("HelpAboutItem", [this] { CurrentDialogs().ShowAboutBox(true); });
}

// Chosen anew at each command, so Dialogs may be set or replaced after the menus are built, and
// setting it back to null returns to the controller's launchers.
TMainFormDialogs& TMainForm::CurrentDialogs()
{
    return Dialogs ? *Dialogs : DefaultDialogs;
}

// Ties a menu item and a tool-bar button to one action. Both are disabled while the window opens,
// so neither can start a second opening if events are handled in the meantime.
void TMainForm::RunOpener(const char* ItemName, const char* ButtonName, const std::function<void()>& Open,
                          bool Hourglass)
{
    QAction* item = Item(QString::fromLatin1(ItemName));
    QAction* button = Item(QString::fromLatin1(ButtonName));
    // Open is captured by copy: the parameter is a reference to a temporary that is gone long
    // before the first click.
    const auto run = [this, item, button, Open, Hourglass] {
        if (Hourglass) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents();
        }
        item->setEnabled(false);
        button->setEnabled(false);
        // Draws the disabled state at once; an ordinary update would wait for the event loop,
        // which does not run again until the work is done or handles events itself.
        repaint();
        Open();
        // Open returns nothing, so the information panel is hidden whether or not a window came
        // up. OpenDistribution differs: it hides the panel only when it got a window.
        ShowInfoPanel(false);
        item->setEnabled(true);
        button->setEnabled(true);
        // Override cursors form a stack, so each one set needs exactly one restore, under the same
        // condition.
        if (Hourglass)
            QApplication::restoreOverrideCursor();
    };
    connect(item, &QAction::triggered, this, run);
    connect(button, &QAction::triggered, this, run);
}

// Follows the steps of RunOpener but keeps the opened window, in order to prepare its lists and
// load the map into it.
void TMainForm::OpenDistribution()
{
    QAction* item = Item(QStringLiteral("Rozvoz1"));
    QAction* button = Item(QStringLiteral("ToolButton9"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    item->setEnabled(false);
    button->setEnabled(false);
    repaint();
    // Null means no window was opened. The panel then stays as it is and no map is loaded, but the
    // item, the button and the cursor are still restored below.
    if (QWidget* window = InOut.OpenDistributionWindow(QStringLiteral("Rozvoz"))) {
        ShowInfoPanel(false);
        // Paints the new window before the work that follows, so that the user does not look at an
        // empty frame while the map opens.
        window->repaint();
        if (auto* d = dynamic_cast<TDistributionCommands*>(window)) {
            // Runs the drop-down handlers of both boxes without a sender, since no one opened
            // them, and does so before the map is opened.
            d->ComboBox1DropDown(nullptr);
            d->ComboBox2DropDown(nullptr);
            d->OpenMap(InOut.AtlasCode, InOut.MapVersion);
        }
    }
    item->setEnabled(true);
    button->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

// Tells the user and returns true when a transfer is running; the caller must then leave without
// touching the firm. With no transfer it returns false and shows nothing.
bool TMainForm::RefusedWhileTransferRuns()
{
    // The transfer works on the open firm's connection; no other firm replaces it meanwhile.
    if (!TransferRunning)
        return false;
    messageBox(
        QStringLiteral("Probíhá automatický přenos dat. Jinou firmu lze otevřít až po jeho dokončení."),
        CaptionInformation, MB_OK | MB_ICONINFORMATION);
    return true;
}

// Passes an empty path, while NewFirm passes the path of the database it has just made to the same
// call.
void TMainForm::OpenFirm()
{
    if (RefusedWhileTransferRuns())
        return;
    InOut.OpenFirmDatabase(false, QString());
}

// The order matters: refuse during a transfer, close the windows of the present firm, make the
// database, open it, and only then show the settings and the page of the new firm.
void TMainForm::NewFirm()
{
    if (RefusedWhileTransferRuns())
        return;
    // One window that stays open stops the command before any database is made.
    if (!CloseAllChildren())
        return;
    const QString path = CurrentDialogs().CreateFirmDatabase();
    // An empty path means no database was made. The present firm stays open, but its windows have
    // already been closed by then.
    if (path.isEmpty())
        return;
    InOut.OpenFirmDatabase(false, path);
    CurrentDialogs().ShowFirmSettings();
    CurrentDialogs().ShowNewFirmPage();
}

void TMainForm::PopulationRatio()
{
    TSetingManager settings(ProgramSection, 0);
    // Offers the stored ratio, or "3" when none is stored yet.
    const QString name = QStringLiteral("DeliciPomer");
    const QString offered = settings.ValueExists(name) ? settings.ReadString(name) : QStringLiteral("3");
    const QString text = InputBox(QStringLiteral("Dělící poměr pro výpočet domáctností z počtu obyvatel"),
                                  QStringLiteral("Dělící poměr"), offered);
    // Text that is not a decimal number is dropped without a message and the old value stays. A
    // cancelled box returns the offered text, so cancelling writes the same value again, or "3" if
    // nothing was stored before.
    if (IsDecimalText(text))
        settings.WriteString(name, text);
}

// Compares the whole caption exactly, including case and accents, with the captions used by the
// openers. Thus "Zboží" gives HelpGoods, while "zboží" or a caption with something added falls
// through to the main window's topic.
int TMainForm::HelpContext(const QString& Caption)
{
    static const std::pair<const char*, int> contexts[] = {
        {"Adresář", HelpAddressBook},  {"Jízdy", HelpLogBook},
        {"Rozvoz", HelpDistribution},  {"Výměna dat", HelpExchange},
        {"Měrné jednotky", HelpUnits}, {"Zboží", HelpGoods},
        {"Objednávky", HelpOrders},    {"Oblíbené trasy pro rozvoz", HelpFavouriteRoutes},
    };
    for (const auto& [caption, context] : contexts)
        if (Caption == QString::fromUtf8(caption))
            return context;
    return HelpMainWindow;
}

// Tries the most specific source first. A tool window counts only if it has a context above 0;
// otherwise the search goes on to the agenda window as if the tool window were not there.
int TMainForm::ActiveHelpContext() const
{
    // A tool window of the main window in use (its keys are the main window's).
    if (const QWidget* active = QApplication::activeWindow(); active && active != this)
        if (const int context = vx::win::helpContextOf(active); context > 0)
            return context;
    // The window in use, with the part of it shown (a tab of the log book).
    const QList<QMdiSubWindow*> order = ChildOrder();
    // Must come before first(), which may not be called on an empty list.
    if (order.isEmpty())
        return HelpMainWindow;
    const int context = vx::win::helpContextOf(order.first()->widget());
    // A window without a context of its own is judged by the title of its MDI frame. For example,
    // context 0 with the title "Jízdy" gives HelpLogBook.
    return context > 0 ? context : HelpContext(order.first()->windowTitle());
}

void TMainForm::ShowHelp(int Context)
{
    CurrentDialogs().ShowHelp(Context);
}

void TMainForm::ContextHelp()
{
    CurrentDialogs().ShowHelp(ActiveHelpContext());
}
// ---------------------------------------------------------------------------------------------
// Menu state per agenda

void TMainForm::SetMenuForAgenda(const QString& Kind)
{
    // The method first hides and disarms whatever depends on a window kind, then switches on the
    // parts of the given kind. It therefore needs no knowledge of the previous kind and may be
    // called repeatedly. An unknown kind leaves just the reset state.
    const auto item = [this](const char* name) { return Item(QString::fromLatin1(name)); };
    static const char* const prints[] = {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport",
                                         "TiskTrans",   "TiskZbozi", "Tisk1",      "Tisk2"};
    // Three whole menus and one single item of the view menu; setVisible works the same for both,
    // as a menu is registered by its action.
    static const char* const distributionMenus[] = {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz",
                                                    "Nastavenzobrazen1"};
    // Includes the separator "N27", which would otherwise be left standing alone above the import
    // and export items. "Uloit3" is also shown for "Jizdy".
    static const char* const distributionFile[] = {"Nov2",           "Otevt1",     "Otevtnavigtorem1",
                                                   "Uloit3",         "Uloitjako1", "Importrozvozu1",
                                                   "Exportrozvozu1", "N27"};
    // Kept apart from the file items because their visibility also depends on a setting.
    static const char* const exports[] = {"ExportrozvozudoExcelu1", "ExportprografikydoExcelu1"};

    // Reset.
    for (const char* name : {"ZaznamZbozi", "ZaznamImport", "ZaznamAdresar", "ZaznamJizdy"})
        item(name)->setVisible(false);
    for (const char* name : distributionMenus)
        item(name)->setVisible(false);
    for (const char* name : distributionFile)
        item(name)->setVisible(false);
    for (const char* name : exports)
        item(name)->setVisible(false);
    for (const char* name : prints) {
        item(name)->setVisible(false);
        item(name)->setEnabled(false);
        // Ctrl+T moves between the print items; clearing it on each keeps it on one at a time. Qt
        // treats a key held by two live actions as ambiguous and runs neither.
        item(name)->setShortcut(QKeySequence());
    }
    item("Zavtagendu1")->setVisible(false);
    item("Zavtagendu1")->setEnabled(false);
    // Items that get a key further down. A new setShortcut in one of the branches needs its item
    // added here, or the key would stay with it after the kind changes.
    for (const char* name : {"Vloit1", "Uloit1", "Smazat1", "Vloit2", "Smustit1", "Vlastnosti1", "Smazat2",
                             "Vloit3", "Uloit2", "Smazat3", "Nast1"})
        item(name)->setShortcut(QKeySequence());

    const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
    const QKeySequence shiftIns(Qt::SHIFT | Qt::Key_Insert);
    // Key_Return is the main Enter key; Qt has a separate Key_Enter for the one on the numeric
    // keypad.
    const QKeySequence ctrlEnter(Qt::CTRL | Qt::Key_Return);
    const QKeySequence ctrlDel(Qt::CTRL | Qt::Key_Delete);
    // With enable false the item is visible but greyed, for the kinds whose print item has no
    // command.
    const auto print = [&](const char* name, bool enable) {
        item(name)->setVisible(true);
        item(name)->setEnabled(enable);
        item(name)->setShortcut(ctrlT);
    };
    // Brings back the close command for kinds that are agenda windows. Its Ctrl+F4 stays set
    // throughout and is dead while the item is disabled.
    const auto closing = [&] {
        item("Zavtagendu1")->setVisible(true);
        item("Zavtagendu1")->setEnabled(true);
    };

    // The tests are not chained with else, but the names differ, so at most one branch runs.
    if (Kind == QLatin1String("Zbozi")) {
        item("ZaznamZbozi")->setVisible(true);
        print("TiskZbozi", true);
        item("Vloit1")->setShortcut(shiftIns);
        item("Uloit1")->setShortcut(ctrlEnter);
        item("Smazat1")->setShortcut(ctrlDel);
        closing();
    }
    if (Kind == QLatin1String("Trans")) {
        print("TiskTrans", false);
        closing();
    }
    // The state without an agenda window: a greyed print item and no closing(), as there is
    // nothing to close.
    if (Kind == QLatin1String("Main")) {
        print("Tisk1", false);
        for (const char* name : exports)
            item(name)->setVisible(false);
    }
    if (Kind == QLatin1String("Import")) {
        item("ZaznamImport")->setVisible(true);
        print("TiskImport", true);
        item("Vloit2")->setShortcut(shiftIns);
        item("Smustit1")->setShortcut(QKeySequence(Qt::Key_F5));
        // A bare Enter as a menu key would compete with typing in other windows, so the item holds
        // it only while this kind is active; the reset takes it away.
        item("Vlastnosti1")->setShortcut(QKeySequence(Qt::Key_Return));
        item("Smazat2")->setShortcut(ctrlDel);
        closing();
    }
    // The same keys as for goods, but the numbers in the names do not run in step: saving is
    // "Uloit1" there and "Uloit2" here.
    if (Kind == QLatin1String("Adresar")) {
        item("ZaznamAdresar")->setVisible(true);
        print("TiskAdresar", true);
        item("Vloit3")->setShortcut(shiftIns);
        item("Uloit2")->setShortcut(ctrlEnter);
        item("Smazat3")->setShortcut(ctrlDel);
        closing();
    }
    if (Kind == QLatin1String("Rozvoz")) {
        for (const char* name : distributionMenus)
            item(name)->setVisible(true);
        for (const char* name : distributionFile)
            item(name)->setVisible(true);
        bool posta = false;
        {
            TSetingManager settings(ProgramSection, 1);
            // The value is read only if it exists, and a missing one counts as off. With the
            // setting absent or 0 the two Excel exports stay hidden; with any other value both
            // appear. The block ends the settings object before the menu is changed further.
            posta = settings.ValueExists(QStringLiteral("Posta")) &&
                    settings.ReadBool(QStringLiteral("Posta")) != 0;
        }
        for (const char* name : exports)
            item(name)->setVisible(posta);
        print("TiskRozvoz", true);
        item("Nast1")->setShortcut(QKeySequence(Qt::Key_F3));
        closing();
    }
    if (Kind == QLatin1String("Jizdy")) {
        item("ZaznamJizdy")->setVisible(true);
        // Saves the settings page shown (the frame has no tool-bar "Uložit").
        item("Uloit3")->setVisible(true);
        print("TiskJizdy", true);
        closing();
    }
    // The letter á rules out QLatin1String, which would read its two UTF-8 bytes as two separate
    // letters and never match. The kinds above are plain ASCII.
    if (Kind == QStringLiteral("Objednávky")) {
        print("Tisk2", true);
        closing();
    }
    // Favourite routes have no print item and no menu of their own, so the close command is all
    // that is switched on.
    if (Kind == QStringLiteral("Oblíbené"))
        closing();
}
