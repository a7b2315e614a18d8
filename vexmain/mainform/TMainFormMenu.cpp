// The main window's menus and tool bar, the forwarding of agenda commands, the openers, the
// frame's own commands and the menu state per agenda.

#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TInfoPanel.h"
#include "vexmain/mainform/agendacommands.h"

#include "vexmain/database/utilities.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/shellservices.h"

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

using namespace vx::win;

namespace {
const QString ProgramSection = QStringLiteral("\\ProgramSeting");
}

void TMainForm::Register(QAction* Action, const char* Name)
{
    Action->setObjectName(QString::fromLatin1(Name));
    Items.insert(QString::fromLatin1(Name), Action);
}

QAction* TMainForm::Item(const QString& Name) const
{
    return Items.value(Name, nullptr);
}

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
        return hint == SH_MenuBar_AltKeyNavigation ? 1 : QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

void TMainForm::BuildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    auto* keys = new MenuKeyStyle;
    keys->setParent(menuBar());
    menuBar()->setStyle(keys);
    // F10 opens the first menu, as on the desktop the program comes from.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().first());
    });
    const auto sep = [this](QMenu* m, const char* name = nullptr) {
        QAction* s = m->addSeparator();
        if (name)
            Register(s, name);
    };
    const auto S = [](const QString& text) { return QString(text); };

    QMenu* file = AddMenu(nullptr, "Soubor1", S("Soubor"));
    AddItem(file, "Nov2", S("Nový"));
    AddItem(file, "Otevt1", S("Otevřít..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(file, "Otevtnavigtorem1", S("Otevřít navigátorem..."));
    AddItem(file, "Uloit3", S("Uložit..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, "Uloitjako1", S("Uložit jako..."));
    sep(file, "N27");
    AddItem(file, "Importrozvozu1", S("Import rozvozu..."));
    AddItem(file, "Exportrozvozu1", S("Export rozvozu..."));
    AddItem(file, "ExportrozvozudoExcelu1", S("Export rozvozu do Excelu..."));
    AddItem(file, "ExportprografikydoExcelu1", S("Export pro grafiky do Excelu..."));
    sep(file);
    AddItem(file, "Nastavenfirmy1", S("Nastavení firmy..."), {}, S("Nastavení základních informací o firmě"));
    AddItem(file, "Vytvoitnovoufirmu1", S("Vytvořit novou firmu..."));
    AddItem(file, "Otevtagendu1", S("Otevření firmy..."), {}, S("Otevření firmy pro práci"));
    sep(file);
    for (const char* name :
         {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport", "TiskTrans", "TiskZbozi", "Tisk1", "Tisk2"})
        AddItem(file, name, S("Tisk..."));
    sep(file);
    AddItem(file, "Zavtagendu1", S("Zavřít agendu"), QKeySequence(Qt::CTRL | Qt::Key_F4));
    QAction* exit = AddItem(file, "FileExitItem", S("Konec"), {}, S("Ukončí program"));
    exit->setMenuRole(QAction::QuitRole);

    QMenu* agendas = AddMenu(nullptr, "Agendy1", S("Agendy"));
    AddItem(agendas, "Adres1", S("Adresář"), QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+O is the distribution window's "Otevřít..."; the orders item does without it.
    AddItem(agendas, "Objednvky1", S("Objednávky"));
    AddItem(agendas, "Puovky1", S("Jízdy"), QKeySequence(Qt::CTRL | Qt::Key_J));
    AddItem(agendas, "Rozvoz1", S("Rozvoz"), QKeySequence(Qt::CTRL | Qt::Key_R));
    sep(agendas);
    AddItem(agendas, "Oblbentrasyprorozvoz1", S("Oblíbené trasy pro rozvoz"));
    AddItem(agendas, "Statistika1", S("Statistika"));

    QMenu* settings = AddMenu(nullptr, "Nastaven1", S("Nastavení"));
    AddItem(settings, "Inportexport1", S("Import"));
    AddItem(settings, "Transformace1", S("Měrné jednotky"));
    AddItem(settings, "Zbo1", S("Zboží"));
    sep(settings);
    AddItem(settings, "Programu1", S("Programu..."));
    AddItem(settings, "Aktualizaceinformac1", S("Aktualizace informací..."));
    AddItem(settings, "Uivatel1", S("Uživatelů..."));
    AddItem(settings, "selnady1", S("Číselné řady..."));
    sep(settings);
    QMenu* import = AddMenu(settings, "Import1", S("Import"));
    AddItem(import, "Adresfirem1", S("Adresář firem..."));
    AddItem(import, "Seznamvozidel1", S("Seznam vozidel..."));
    AddItem(import, "Seznampersonlu1", S("Seznam personálu..."));
    AddItem(import, "Seznamzbo1", S("Seznam zboží..."));
    AddItem(import, "Omezen1", S("Omezení..."));

    QMenu* goods = AddMenu(nullptr, "ZaznamZbozi", S("Záznam"));
    AddItem(goods, "Vloit1", S("Vložit"));
    AddItem(goods, "Uloit1", S("Uložit"));
    AddItem(goods, "Smazat1", S("Smazat"));

    QMenu* exchange = AddMenu(nullptr, "ZaznamImport", S("Záznam"));
    AddItem(exchange, "Vloit2", S("Vložit"));
    AddItem(exchange, "Smazat2", S("Smazat"));
    AddItem(exchange, "Smustit1", S("Spustit"));
    AddItem(exchange, "Vlastnosti1", S("Vlastnosti"));

    QMenu* address = AddMenu(nullptr, "ZaznamAdresar", S("Záznam"));
    AddItem(address, "Vloit3", S("Vložit"));
    AddItem(address, "Uloit2", S("Uložit"));
    AddItem(address, "Smazat3", S("Smazat"));
    AddItem(address, "Uritpozicizmapy1", S("Určit pozici z mapy"));
    AddItem(address, "UritpozicizPS1", S("Určit pozici z PSČ"));

    QMenu* routes = AddMenu(nullptr, "TrasyRozvoz", S("Trasy"));
    AddItem(routes, "Vloit4", S("Vložit"));
    AddItem(routes, "Smazat4", S("Smazat"));
    AddItem(routes, "Obrtitsmrjzdy1", S("Obrátit směr jízdy"));
    AddItem(routes, "Kontrolaasovhoomezen1", S("Kontrola časového omezení"));
    QMenu* show = AddMenu(routes, "Zobrazit2", S("Zobrazit"));
    AddItem(show, "Aktuln1", S("Aktuální"));
    AddItem(show, "Vechny1", S("Všechny"));
    QMenu* hide = AddMenu(routes, "Schovat1", S("Schovat"));
    AddItem(hide, "Aktuln2", S("Aktuální"));
    AddItem(hide, "Vechny2", S("Všechny"));
    QMenu* fit = AddMenu(routes, "Optimalizaceasovhoomezen1", S("Optimalizace časového omezení"));
    AddItem(fit, "Aktulntrasy3", S("Aktuální trasy"));
    AddItem(fit, "Vechnytrasy1", S("Všechny trasy"));
    QMenu* optimise = AddMenu(routes, "Optimalizacedlky1", S("Optimalizace délky"));
    AddItem(optimise, "Aktulntrasy1", S("Aktuální trasy"));
    AddItem(optimise, "Vechtras1", S("Všech tras"));
    QMenu* length = AddMenu(routes, "Vpoetdlky1", S("Výpočet délky"));
    AddItem(length, "Aktulntrasy2", S("Aktuální trasy"));
    AddItem(length, "Vechtras2", S("Všech tras"));
    QMenu* mail = AddMenu(routes, "Odeslatemailem1", S("Odeslat emailem"));
    AddItem(mail, "Aktuln3", S("Aktuální"));
    AddItem(mail, "Oznaen1", S("Označené"));
    AddItem(routes, "OdeslatSMS1", S("Odeslat SMS..."));
    AddItem(routes, "Exportnawww1", S("Export na www"));
    AddItem(routes, "Vpoet1", S("Výpočet tras"), QKeySequence(Qt::Key_F11));
    AddItem(routes, "Vpoetoptimlnhonastaven1", S("Výpočet optimálního nastavení"));
    AddItem(routes, "Nastaven2", S("Nastavení"));

    QMenu* requests = AddMenu(nullptr, "PozadavkyRozvoz", S("Požadavky"));
    AddItem(requests, "Vloit5", S("Vložit"));
    AddItem(requests, "Smazat5", S("Smazat"));
    AddItem(requests, "Pejmenovat1", S("Přejmenovat"));
    AddItem(requests, "Zmnafirmy1", S("Změna firmy"));
    AddItem(requests, "Zmnaulice1", S("Změna ulice"));
    AddItem(requests, "Zmnaobce1", S("Změna obce"));
    AddItem(requests, "Zmnapolohynamap1", S("Změna polohy na mapě"));
    AddItem(requests, "Zmnakg1", S("Změna kg"));
    AddItem(requests, "Zmnaobjemu1", S("Změna objemu"));
    AddItem(requests, "Pstupnost1", S("Přístupnost"));
    AddItem(requests, "Nast1", S("Načíst"));
    AddItem(requests, "Zmnadlchopomruobyvatel1", S("Změna dělícího poměru obyvatel"));

    QMenu* map = AddMenu(nullptr, "MapaRozvoz", S("Mapa"));
    AddItem(map, "Smazatvechnytrasy1", S("Schovat všechny trasy"));
    AddItem(map, "Uloitdosouboru1", S("Uložit do souboru..."));
    AddItem(map, "Uloitdoschrnky1", S("Uložit do schránky"));
    AddItem(map, "Dopravnomezen1", S("Dopravní omezení..."));
    AddItem(map, "Vyhledvn1", S("Vyhledávání..."));
    AddItem(map, "PehrvaGPS1", S("Přehrávač GPS..."));
    AddItem(map, "Zobrazitceloumalu1", S("Zobrazit celou mapu"));
    AddItem(map, "Zobrazitdetail1", S("Zobrazit detail"));
    AddItem(map, "Zvten1", S("Zvětšení"));
    AddItem(map, "Zmenen1", S("Zmenšení"));
    AddItem(map, "Otevtmapuvnovmokn1", S("Otevřít mapu v novém okně"));
    AddItem(map, "Nastaven3", S("Nastavení..."));

    QMenu* trips = AddMenu(nullptr, "ZaznamJizdy", S("Záznam"));
    AddItem(trips, "Vloitvozidlo1", S("Vložit vozidlo"));
    AddItem(trips, "Uloitvozidlo1", S("Uložit vozidlo"));
    AddItem(trips, "Vloitidie1", S("Vložit řidiče"));
    AddItem(trips, "Vloitzvoznka1", S("Vložit závozníka"));
    AddItem(trips, "Vloitmechanika1", S("Vložit mechanika"));
    AddItem(trips, "Vloitzkaznka1", S("Vložit zákazníka"));
    AddItem(trips, "Vloitostatn1", S("Vložit ostatní osobu"));
    AddItem(trips, "Uloitosobu1", S("Uložit osobu"));
    QMenu* trip = AddMenu(trips, "Jzda1", S("Jízda"));
    AddItem(trip, "Nov1", S("Vložit"));
    AddItem(trip, "Editovat1", S("Editovat"));
    AddItem(trip, "Smazat6", S("Smazat"));
    AddItem(trip, "Svzatsrozvozem1", S("Svázat s rozvozem..."));
    QMenu* service = AddMenu(trips, "Servis1", S("Servis"));
    AddItem(service, "Vloitservis1", S("Vložit"));
    AddItem(service, "Editovatservis1", S("Editovat"));
    AddItem(service, "Smazatservis1", S("Smazat"));
    QMenu* requests2 = AddMenu(trips, "Poadavkynaservis1", S("Požadavky na servis"));
    AddItem(requests2, "Vloitpoadavek1", S("Vložit"));
    AddItem(requests2, "Editovatpoadavek1", S("Editovat"));
    AddItem(requests2, "Smazatpoadavek1", S("Smazat"));
    AddItem(requests2, "Vytvoitservisnzznam1", S("Vytvořit servisní záznam"));

    for (const char* group : {"ZaznamZbozi", "ZaznamImport", "ZaznamAdresar", "TrasyRozvoz",
                              "PozadavkyRozvoz", "MapaRozvoz", "ZaznamJizdy"})
        Item(QString::fromLatin1(group))->setVisible(false);

    QMenu* view = AddMenu(nullptr, "Zobrazit1", S("Zobrazit"));
    QAction* toolBar = AddItem(view, "Nstrojovlitasagendami1", S("Nástrojová lišta s agendami"));
    toolBar->setCheckable(true);
    toolBar->setChecked(true);
    sep(view);
    AddItem(view, "Nastavenzobrazen1", S("Nastavení zobrazení..."));
    QAction* info = AddItem(view, "Internetovprohle1", S("Aktivní infoplocha"));
    info->setCheckable(true);
    info->setVisible(false);

    QMenu* help = AddMenu(nullptr, "Npovda1", S("&Nápověda"));
    AddItem(help, "Tmatanpovdy1", S("Témata nápovědy"));
    AddItem(help, "N8pov2da1", S("Nápověda"), QKeySequence(Qt::Key_F1));
    AddItem(help, "Tipdne1", S("Tip dne..."));
    sep(help);
    QMenu* support = AddMenu(help, "Technickpodpora1", S("Technická podpora"));
    AddItem(support, "Potou2", S("Poštou"));
    AddItem(support, "emailem2", S("Hotline e-mailem"));
    AddItem(support, "nawebu2", S("na webu"));
    AddItem(help, "Vexlornawebu1", S("Vexlor na webu"));
    AddItem(help, "KorvanaSoftwarenawebu1", S("Korvana Software na webu"));
    sep(help);
    AddItem(help, "HelpAboutItem", S("O programu..."));
    using vx::shell::ProgramWebPage;
    vx::shell::KeepWebDoorsCurrent(support, {{Item(QStringLiteral("nawebu2")), ProgramWebPage::Support}});
    vx::shell::KeepWebDoorsCurrent(help,
                                   {{Item(QStringLiteral("Vexlornawebu1")), ProgramWebPage::Product},
                                    {Item(QStringLiteral("KorvanaSoftwarenawebu1")), ProgramWebPage::Maker}});

    AgendyMenu = new QMenu(this);
    AgendyMenu->setObjectName(QStringLiteral("AgendyMenu"));
    AddItem(AgendyMenu, "Nastavenfirmy2", S("Nastavení firmy..."), {},
            S("Nastavení základních informací o firmě"));
    AddItem(AgendyMenu, "Agenda11", S("Otevření firmy..."), {}, S("Otevření firmy pro práci"));

    // Ctrl+N opens the distribution window.
    auto* fileNew = new QAction(this);
    Register(fileNew, "FileNew1");
    fileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(fileNew);
}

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

template <class Kind> Kind* TMainForm::ActiveAs() const
{
    return dynamic_cast<Kind*>(ActiveAgendaWindow());
}

template <class Kind> void TMainForm::Forward(const char* ItemName, void (*Call)(Kind&, QObject*))
{
    QAction* item = Item(QString::fromLatin1(ItemName));
    connect(item, &QAction::triggered, this, [this, item, Call] {
        if (Kind* window = ActiveAs<Kind>())
            Call(*window, item);
    });
}

void TMainForm::BuildForwarding()
{
    using D = TDistributionCommands;
    const struct {
        const char* item;
        void (*call)(D&, QObject*);
    } distribution[] = {
        {"Nov2", [](D& w, QObject* s) { w.Nov1Click(s); }},
        {"Otevt1", [](D& w, QObject* s) { w.NactizDB1Click(s); }},
        {"Otevtnavigtorem1", [](D& w, QObject* s) { w.Otevtnavigtor1Click(s); }},
        {"Uloit3", [](D& w, QObject* s) { w.Uloit1Click(s); }},
        {"Uloitjako1", [](D& w, QObject* s) { w.UlozdoDB1Click(s); }},
        {"Importrozvozu1", [](D& w, QObject*) { w.ImportXml(); }},
        {"Exportrozvozu1", [](D& w, QObject* s) { w.SpeedButton55Click(s); }},
        {"ExportrozvozudoExcelu1", [](D& w, QObject*) { w.ExportDistributionExcel(); }},
        {"ExportprografikydoExcelu1", [](D& w, QObject*) { w.ExportGraphicsExcel(); }},
        {"TiskRozvoz", [](D& w, QObject* s) { w.Tisk1Click(s); }},
        {"Vloit4", [](D& w, QObject* s) { w.Vloit2Click(s); }},
        {"Smazat4", [](D& w, QObject* s) { w.Smazat2Click(s); }},
        {"Obrtitsmrjzdy1", [](D& w, QObject* s) { w.Obrtitsmrjzdy1Click(s); }},
        {"Kontrolaasovhoomezen1", [](D& w, QObject* s) { w.SpeedButton19Click(s); }},
        {"Aktuln1", [](D& w, QObject* s) { w.Aktuln1Click(s); }},
        {"Vechny1", [](D& w, QObject* s) { w.Vypocetvsech1Click(s); }},
        {"Aktuln2", [](D& w, QObject* s) { w.Aktuln2Click(s); }},
        {"Vechny2", [](D& w, QObject* s) { w.Vechny1Click(s); }},
        {"Aktulntrasy3", [](D& w, QObject*) { w.FitRouteToTimeWindows(); }},
        {"Vechnytrasy1", [](D& w, QObject*) { w.FitAllRoutesToTimeWindows(); }},
        {"Aktulntrasy1", [](D& w, QObject* s) { w.Aktulntrasu2Click(s); }},
        {"Vechtras1", [](D& w, QObject* s) { w.Vechnytrasy2Click(s); }},
        {"Aktulntrasy2", [](D& w, QObject* s) { w.Aktulntrasu1Click(s); }},
        {"Vechtras2", [](D& w, QObject* s) { w.Vechnytrasy1Click(s); }},
        {"Aktuln3", [](D& w, QObject* s) { w.Aktu8ln91Click(s); }},
        {"Oznaen1", [](D& w, QObject* s) { w.Oznaen1Click(s); }},
        {"Exportnawww1", [](D& w, QObject*) { w.ExportWeb(-1); }},
        {"Vpoet1", [](D& w, QObject* s) { w.Vpoettras1Click(s); }},
        {"Vpoetoptimlnhonastaven1", [](D& w, QObject*) { w.ShowOptimisationDialog(); }},
        {"Nastaven2", [](D& w, QObject* s) { w.Nastaven4Click(s); }},
        {"Vloit5", [](D& w, QObject* s) { w.Vloit1Click(s); }},
        {"Smazat5", [](D& w, QObject* s) { w.Smazat1Click(s); }},
        {"Pejmenovat1", [](D& w, QObject* s) { w.Pejmenovat1Click(s); }},
        {"Zmnafirmy1", [](D& w, QObject* s) { w.Zmnafirmy1Click(s); }},
        {"Zmnaulice1", [](D& w, QObject* s) { w.Zmnaulice1Click(s); }},
        {"Zmnaobce1", [](D& w, QObject* s) { w.Zmnaobce1Click(s); }},
        {"Zmnapolohynamap1", [](D& w, QObject* s) { w.Zmnapolohynamap1Click(s); }},
        {"Zmnakg1", [](D& w, QObject* s) { w.Zmnakg1Click(s); }},
        {"Zmnaobjemu1", [](D& w, QObject* s) { w.Zmnaobjemu1Click(s); }},
        {"Pstupnost1", [](D& w, QObject* s) { w.P59stupnost1Click(s); }},
        {"Nast1", [](D& w, QObject* s) { w.Nast1Click(s); }},
        {"Smazatvechnytrasy1", [](D& w, QObject* s) { w.Smazatvechnytrasy1Click(s); }},
        {"Uloitdosouboru1", [](D& w, QObject* s) { w.Uloitdosouboru1Click(s); }},
        {"Uloitdoschrnky1", [](D& w, QObject* s) { w.Uloitdoschnky1Click(s); }},
        {"Dopravnomezen1", [](D& w, QObject* s) { w.Objky1Click(s); }},
        {"Vyhledvn1", [](D& w, QObject* s) { w.Vyhledn1Click(s); }},
        {"PehrvaGPS1", [](D& w, QObject* s) { w.PehrvaGPS1Click(s); }},
        {"Zobrazitceloumalu1", [](D& w, QObject* s) { w.Zobrazitceloumapu1Click(s); }},
        {"Zobrazitdetail1", [](D& w, QObject* s) { w.Zobrazitdetail2Click(s); }},
        {"Zvten1", [](D& w, QObject* s) { w.P5ib96it1Click(s); }},
        {"Zmenen1", [](D& w, QObject* s) { w.Oddlit1Click(s); }},
        {"Nastaven3", [](D& w, QObject* s) { w.Nastaven2Click(s); }},
    };
    for (const auto& f : distribution)
        Forward<D>(f.item, f.call);

    using T = TTripsCommands;
    const struct {
        const char* item;
        void (*call)(T&, QObject*);
    } trips[] = {
        {"Vloitvozidlo1", [](T& w, QObject* s) { w.Vloitvozidlo1Click(s); }},
        {"Uloitvozidlo1", [](T& w, QObject* s) { w.Uloit1Click(s); }},
        {"Vloitidie1", [](T& w, QObject* s) { w.Vloitidie1Click(s); }},
        {"Vloitzvoznka1", [](T& w, QObject* s) { w.Vloitzvoznka1Click(s); }},
        {"Vloitmechanika1", [](T& w, QObject* s) { w.Vloitmechanika1Click(s); }},
        {"Vloitzkaznka1", [](T& w, QObject* s) { w.Vloitzkaznka1Click(s); }},
        {"Vloitostatn1", [](T& w, QObject*) { w.NewOtherPerson(); }},
        {"Uloitosobu1", [](T& w, QObject* s) { w.Uloit3Click(s); }},
        {"Nov1", [](T& w, QObject* s) { w.Vlodek1Click(s); }},
        {"Editovat1", [](T& w, QObject* s) { w.Vloitdek1Click(s); }},
        {"Smazat6", [](T& w, QObject* s) { w.Smazat1Click(s); }},
        {"Svzatsrozvozem1", [](T& w, QObject* s) { w.Svzatsrozvozem2Click(s); }},
        {"TiskJizdy", [](T& w, QObject* s) { w.Tisk1Click(s); }},
        {"Vloitservis1", [](T& w, QObject* s) { w.Vlo6it1Click(s); }},
        {"Editovatservis1", [](T& w, QObject* s) { w.Editovat1Click(s); }},
        {"Smazatservis1", [](T& w, QObject* s) { w.Smazat2Click(s); }},
        {"Vloitpoadavek1", [](T& w, QObject* s) { w.Vloit1Click(s); }},
        {"Editovatpoadavek1", [](T& w, QObject* s) { w.Editovat2Click(s); }},
        {"Smazatpoadavek1", [](T& w, QObject* s) { w.Smazat3Click(s); }},
        {"Vytvoitservisnzznam1", [](T& w, QObject* s) { w.Vytvoitservisnzznam1Click(s); }},
        {"Uloit3", [](T& w, QObject*) { w.SaveCurrentPage(); }},
    };
    for (const auto& f : trips)
        Forward<T>(f.item, f.call);

    using A = TAddressBookCommands;
    Forward<A>("Vloit3", [](A& w, QObject* s) { w.Vloit1Click(s); });
    Forward<A>("Uloit2", [](A& w, QObject* s) { w.Uloit1Click(s); });
    Forward<A>("Smazat3", [](A& w, QObject* s) { w.Smazat1Click(s); });
    Forward<A>("Uritpozicizmapy1", [](A& w, QObject* s) { w.Uritpozicizmapy1Click(s); });
    Forward<A>("UritpozicizPS1", [](A& w, QObject* s) { w.UritpozicizPS1Click(s); });
    Forward<A>("TiskAdresar", [](A& w, QObject* s) { w.Tisk1Click(s); });

    using E = TExchangeCommands;
    Forward<E>("Vloit2", [](E& w, QObject* s) { w.Vlozit1Click(s); });
    Forward<E>("Smazat2", [](E& w, QObject* s) { w.Smazat1Click(s); });
    Forward<E>("Smustit1", [](E& w, QObject* s) { w.Spustit1Click(s); });
    Forward<E>("Vlastnosti1", [](E& w, QObject* s) { w.ListView1DblClick(s); });
    Forward<E>("TiskImport", [](E& w, QObject* s) { w.Tisk1Click(s); });

    using G = TGoodsCommands;
    Forward<G>("Vloit1", [](G& w, QObject* s) { w.Vloit1Click(s); });
    Forward<G>("Uloit1", [](G& w, QObject* s) { w.Uloit1Click(s); });
    Forward<G>("Smazat1", [](G& w, QObject* s) { w.Smazat1Click(s); });
    Forward<G>("TiskZbozi", [](G& w, QObject* s) { w.Tisk1Click(s); });

    Forward<TOrdersCommands>("Tisk2", [](TOrdersCommands& w, QObject* s) { w.SpeedButton5Click(s); });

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
    RunOpener(
        "Puovky1", "ToolButton2", [this] { InOut.OpenTripsWindow(QStringLiteral("Jízdy")); }, true);
    RunOpener(
        "Oblbentrasyprorozvoz1", "ToolButton14",
        [this] { InOut.OpenFavouriteRoutesWindow(QStringLiteral("Oblíbené trasy pro rozvoz")); }, false);
    RunOpener(
        "Inportexport1", "ToolButton5", [this] { InOut.OpenExchangeWindow(QStringLiteral("Výměna dat")); },
        false);
    RunOpener(
        "Transformace1", "ToolButton6", [this] { InOut.OpenUnitsWindow(QStringLiteral("Měrné jednotky")); },
        false);
    RunOpener(
        "Zbo1", "ToolButton7", [this] { InOut.OpenGoodsWindow(QStringLiteral("Zboží")); }, false);
    for (const char* name : {"Rozvoz1", "ToolButton9", "FileNew1"})
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this, &TMainForm::OpenDistribution);

    // Own commands.
    const auto on = [this](const char* name, auto&& slot) {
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

TMainFormDialogs& TMainForm::CurrentDialogs()
{
    return Dialogs ? *Dialogs : DefaultDialogs;
}

void TMainForm::RunOpener(const char* ItemName, const char* ButtonName, const std::function<void()>& Open,
                          bool Hourglass)
{
    QAction* item = Item(QString::fromLatin1(ItemName));
    QAction* button = Item(QString::fromLatin1(ButtonName));
    const auto run = [this, item, button, Open, Hourglass] {
        if (Hourglass) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents();
        }
        item->setEnabled(false);
        button->setEnabled(false);
        repaint();
        Open();
        ShowInfoPanel(false);
        item->setEnabled(true);
        button->setEnabled(true);
        if (Hourglass)
            QApplication::restoreOverrideCursor();
    };
    connect(item, &QAction::triggered, this, run);
    connect(button, &QAction::triggered, this, run);
}

void TMainForm::OpenDistribution()
{
    QAction* item = Item(QStringLiteral("Rozvoz1"));
    QAction* button = Item(QStringLiteral("ToolButton9"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    item->setEnabled(false);
    button->setEnabled(false);
    repaint();
    if (QWidget* window = InOut.OpenDistributionWindow(QStringLiteral("Rozvoz"))) {
        ShowInfoPanel(false);
        window->repaint();
        if (auto* d = dynamic_cast<TDistributionCommands*>(window)) {
            d->ComboBox1DropDown(nullptr);
            d->ComboBox2DropDown(nullptr);
            d->OpenMap(InOut.AtlasCode, InOut.MapVersion);
        }
    }
    item->setEnabled(true);
    button->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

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

void TMainForm::OpenFirm()
{
    if (RefusedWhileTransferRuns())
        return;
    InOut.OpenFirmDatabase(false, QString());
}

void TMainForm::NewFirm()
{
    if (RefusedWhileTransferRuns())
        return;
    if (!CloseAllChildren())
        return;
    const QString path = CurrentDialogs().CreateFirmDatabase();
    if (path.isEmpty())
        return;
    InOut.OpenFirmDatabase(false, path);
    CurrentDialogs().ShowFirmSettings();
    CurrentDialogs().ShowNewFirmPage();
}

void TMainForm::PopulationRatio()
{
    TSetingManager settings(ProgramSection, 0);
    const QString name = QStringLiteral("DeliciPomer");
    const QString offered = settings.ValueExists(name) ? settings.ReadString(name) : QStringLiteral("3");
    const QString text = InputBox(QStringLiteral("Dělící poměr pro výpočet domáctností z počtu obyvatel"),
                                  QStringLiteral("Dělící poměr"), offered);
    if (IsDecimalText(text))
        settings.WriteString(name, text);
}

int TMainForm::HelpContext(const QString& FirstCaption)
{
    static const std::pair<const char*, int> contexts[] = {
        {"Adresář", 4}, {"Jízdy", 5}, {"Rozvoz", 6}, {"Výměna dat", 7}, {"Měrné jednotky", 8}, {"Zboží", 9},
    };
    for (const auto& [caption, context] : contexts)
        if (FirstCaption == QString::fromUtf8(caption))
            return context;
    return 1;
}

void TMainForm::ShowHelp(int Context)
{
    CurrentDialogs().ShowHelp(Context);
}

void TMainForm::ContextHelp()
{
    const QString first = ListView1->count() > 0 ? ListView1->item(0)->text() : QString();
    CurrentDialogs().ShowHelp(HelpContext(first));
}
// ---------------------------------------------------------------------------------------------
// Menu state per agenda

void TMainForm::SetMenuForAgenda(const QString& Kind)
{
    const auto item = [this](const char* name) { return Item(QString::fromLatin1(name)); };
    static const char* const prints[] = {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport",
                                         "TiskTrans",   "TiskZbozi", "Tisk1",      "Tisk2"};
    static const char* const distributionMenus[] = {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz",
                                                    "Nastavenzobrazen1"};
    static const char* const distributionFile[] = {"Nov2",           "Otevt1",     "Otevtnavigtorem1",
                                                   "Uloit3",         "Uloitjako1", "Importrozvozu1",
                                                   "Exportrozvozu1", "N27"};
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
        item(name)->setShortcut(QKeySequence());
    }
    item("Zavtagendu1")->setVisible(false);
    item("Zavtagendu1")->setEnabled(false);
    for (const char* name : {"Vloit1", "Uloit1", "Smazat1", "Vloit2", "Smustit1", "Vlastnosti1", "Smazat2",
                             "Vloit3", "Uloit2", "Smazat3", "Nast1"})
        item(name)->setShortcut(QKeySequence());

    const QKeySequence ctrlT(Qt::CTRL | Qt::Key_T);
    const QKeySequence shiftIns(Qt::SHIFT | Qt::Key_Insert);
    const QKeySequence ctrlEnter(Qt::CTRL | Qt::Key_Return);
    const QKeySequence ctrlDel(Qt::CTRL | Qt::Key_Delete);
    const auto print = [&](const char* name, bool enable) {
        item(name)->setVisible(true);
        item(name)->setEnabled(enable);
        item(name)->setShortcut(ctrlT);
    };
    const auto closing = [&] {
        item("Zavtagendu1")->setVisible(true);
        item("Zavtagendu1")->setEnabled(true);
    };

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
        item("Vlastnosti1")->setShortcut(QKeySequence(Qt::Key_Return));
        item("Smazat2")->setShortcut(ctrlDel);
        closing();
    }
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
    if (Kind == QStringLiteral("Objednávky")) {
        print("Tisk2", true);
        closing();
    }
    if (Kind == QStringLiteral("Oblíbené"))
        closing();
}
