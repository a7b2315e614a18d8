#include "vexmain/mainform/TMainForm.h"

#include "vexmain/mainform/TStatusBar.h"
#include "vexmain/mainform/agendacommands.h"
#include "vexmain/mainform/listrowcolours.h"

#include "vexmain/database/TErrorClass.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TNastaveniMainForm.h"
#include "vexmain/shell/TSetingManager.h"

#include "platform/registry/Registry.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPainter>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace vx::win;

namespace {

const QString ProgramSection = QStringLiteral("\\ProgramSeting");
const QString TransferSection = QStringLiteral("\\RozvozFormSeting");
const QString NoAgendaTitle = QStringLiteral("Není otevřená žádná agenda");

// The pictures of the window list and the tool bar: one per agenda, in the order of the icon
// indexes (address book, distribution, exchange, trips, units, goods, orders, favourites).
QIcon AgendaIcon(int Index)
{
    static const struct {
        QColor colour;
        const char* letter;
    } pictures[] = {
        {QColor(0x2e, 0x6d, 0xb4), "A"}, {QColor(0xc0, 0x39, 0x2b), "R"}, {QColor(0x6c, 0x3d, 0x9e), "V"},
        {QColor(0x27, 0x8c, 0x4a), "J"}, {QColor(0xb9, 0x77, 0x0e), "M"}, {QColor(0x16, 0x8a, 0x8a), "Z"},
        {QColor(0x8e, 0x44, 0xad), "O"}, {QColor(0xd3, 0x54, 0x00), "T"},
    };
    const auto& p = pictures[Index % 8];
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(p.colour);
    painter.setPen(p.colour.darker(140));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromLatin1(p.letter));
    return QIcon(pixmap);
}

// The controller's hooks this window fills.
template <class F> void ClearHook(std::function<F>& Hook) { Hook = nullptr; }

} // namespace

void ShowNotAvailable()
{
    messageBox(QStringLiteral("Tato funkce není v této verzi programu k dispozici."), CaptionInformation,
               MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------------------------
// Creation

TMainForm::TMainForm(TInOutManager& InOutManager, QWidget* parent) : QMainWindow(parent), InOut(InOutManager)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vexlor 3"));
    resize(865, 613);

    BuildMenu();
    BuildToolBar();
    BuildClientArea();
    BuildForwarding();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    Timer4->setInterval(60000);
    connect(Timer4, &QTimer::timeout, this, &TMainForm::Timer4Timer);

    // Working date today, no progress, no transfer running.
    DateTimePicker1->setDate(vx::clock::now().date());
    StatusBar->SetPanelText(2, QStringLiteral("-1"));

    // The tips of the day and the trips window draw from the seeded generator.
    std::srand(static_cast<unsigned>(vx::clock::now().toMSecsSinceEpoch()));

    // The single-instance mark: a lock file in the settings folder, kept while the window
    // lives. A second copy of the program starts all the same.
    QDir().mkpath(vx::registry::storeDirectory());
    InstanceLock = std::make_unique<QLockFile>(QDir(vx::registry::storeDirectory())
                                                   .filePath(QStringLiteral("KorvanaSoftwareVexlorMutex.lock")));
    InstanceLock->setStaleLockTime(0);
    InstanceLock->tryLock(0);

    // The tool bar switch; shown when the value is missing.
    bool toolBar = true;
    {
        TSetingManager settings(ProgramSection, 0);
        if (settings.ValueExists(QStringLiteral("HlavniToolBar")))
            toolBar = settings.ReadInteger(QStringLiteral("HlavniToolBar")) != 0;
    }
    ToolBar2->setVisible(toolBar);
    Item(QStringLiteral("Nstrojovlitasagendami1"))->setChecked(toolBar);

    InputBox = [this](const QString& caption, const QString& prompt, const QString& value) {
        bool ok = false;
        const QString text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, value, &ok);
        return ok ? text : value;
    };
    TownListReady = [] { return !MainManager || MainManager->IsTownListReady(); };

    SetMenuForAgenda(QStringLiteral("Main"));
    HookController();
    Timer1->start();
    Timer2->start();
}

TMainForm::~TMainForm()
{
    UnhookController();
}

void TMainForm::HookController()
{
    InOut.AgendaHost = this;
    InOut.MainForm = this;
    InOut.TownView = TownWidgets.get();
    InOut.CloseAllChildren = [this] { CloseAllChildren(); };
    InOut.EnableAgendaCommands = [this](bool enable) { EnableAgendaCommands(enable); };
    InOut.EnableChildAgendaLinks = [this](bool enable) { EnableChildAgendaLinks(enable); };
    InOut.SetStatusText = [this](const QString& text) { SetStatusText(text); };
    InOut.GetStatusText = [this] { return GetStatusText(); };
    InOut.SetAgendaTitleText = [this](const QString& text) { Label1->setText(text); };
    InOut.MenuForAgenda = [this](const QString& kind) { SetMenuForAgenda(kind); };
}

void TMainForm::UnhookController()
{
    if (InOut.AgendaHost == this)
        InOut.AgendaHost = nullptr;
    if (InOut.MainForm == this)
        InOut.MainForm = nullptr;
    if (InOut.TownView == TownWidgets.get())
        InOut.TownView = nullptr;
    ClearHook(InOut.CloseAllChildren);
    ClearHook(InOut.EnableAgendaCommands);
    ClearHook(InOut.EnableChildAgendaLinks);
    ClearHook(InOut.SetStatusText);
    ClearHook(InOut.GetStatusText);
    ClearHook(InOut.SetAgendaTitleText);
    ClearHook(InOut.MenuForAgenda);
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

QAction* TMainForm::AddItem(QMenu* Menu, const char* Name, const QString& Caption, const QKeySequence& Shortcut,
                            const QString& Hint)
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

void TMainForm::BuildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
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
    for (const char* name : {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport", "TiskTrans", "TiskZbozi", "Tisk1", "Tisk2"})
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

    for (const char* group : {"ZaznamZbozi", "ZaznamImport", "ZaznamAdresar", "TrasyRozvoz", "PozadavkyRozvoz",
                              "MapaRozvoz", "ZaznamJizdy"})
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

    AgendyMenu = new QMenu(this);
    AgendyMenu->setObjectName(QStringLiteral("AgendyMenu"));
    AddItem(AgendyMenu, "Nastavenfirmy2", S("Nastavení firmy..."), {}, S("Nastavení základních informací o firmě"));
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
            w->setFixedSize(80, 36 + 10);
        }
    }
}

void TMainForm::BuildClientArea()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QWidget(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    Panel2->setPalette(grey);
    auto* title = new QHBoxLayout(Panel2);
    title->setContentsMargins(6, 3, 6, 3);
    DateTimePicker1 = new QDateEdit(Panel2);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("d.M.yyyy"));
    Label1 = new QLabel(QStringLiteral("Není otevřena žádná agenda"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(19);
    Label1->setFont(titleFont);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    title->addWidget(DateTimePicker1);
    title->addSpacing(12);
    title->addWidget(Label1, 1);
    panel1Layout->addWidget(Panel2);
    column->addWidget(Panel1);

    Splitter1 = new QSplitter(Qt::Horizontal, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Panel3 = new QWidget(Splitter1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* listLayout = new QVBoxLayout(Panel3);
    listLayout->setContentsMargins(0, 0, 0, 0);
    ListView1 = new QListWidget(Panel3);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setViewMode(QListView::IconMode);
    ListView1->setIconSize(QSize(32, 32));
    ListView1->setResizeMode(QListView::Adjust);
    ListView1->setMovement(QListView::Static);
    ListView1->setWordWrap(true);
    ListView1->setGridSize(QSize(80, 64));
    listLayout->addWidget(ListView1);
    MdiArea = new QMdiArea(Splitter1);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->installEventFilter(this);
    Splitter1->addWidget(Panel3);
    Splitter1->addWidget(MdiArea);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({89, 776});
    column->addWidget(Splitter1, 1);

    // Hidden holders written by the municipality loader and read by other windows.
    Label30 = new QLabel(QStringLiteral("NE"), central);
    Label30->setObjectName(QStringLiteral("Label30"));
    Label31 = new QLabel(QStringLiteral("NE"), central);
    Label31->setObjectName(QStringLiteral("Label31"));
    Label5 = new QLabel(QStringLiteral("0"), central);
    Label5->setObjectName(QStringLiteral("Label5"));
    ComboBox1 = new QComboBox(central);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Image2 = new QLabel(central);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image3 = new QLabel(central);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image4 = new QLabel(central);
    Image4->setObjectName(QStringLiteral("Image4"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label30, Label31, Label5, ComboBox1, Image2, Image3, Image4})
        w->hide();
    TownWidgets = std::make_unique<TTownLoaderWidgets>(Label30, Label31, Label5, ComboBox1);

    setCentralWidget(central);

    StatusBar = new TStatusBar(this);
    StatusBar->Popup = AgendyMenu;
    setStatusBar(StatusBar);

    connect(ListView1, &QListWidget::itemClicked, this, [this] {
        const auto selected = ListView1->selectedItems();
        if (selected.isEmpty())
            return;
        ActivateChildByCaption(selected.first()->text());
        UpdateWindowList(true);
    });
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
    RunOpener("Adres1", "ToolButton4", [this] { InOut.OpenAddressBookWindow(QStringLiteral("Adresář")); }, false);
    RunOpener("Objednvky1", "ToolButton13", [this] { InOut.OpenOrdersWindow(QStringLiteral("Objednávky")); }, false);
    RunOpener("Puovky1", "ToolButton2", [this] { InOut.OpenTripsWindow(QStringLiteral("Jízdy")); }, true);
    RunOpener("Oblbentrasyprorozvoz1", "ToolButton14",
              [this] { InOut.OpenFavouriteRoutesWindow(QStringLiteral("Oblíbené trasy pro rozvoz")); }, false);
    RunOpener("Inportexport1", "ToolButton5", [this] { InOut.OpenExchangeWindow(QStringLiteral("Výměna dat")); }, false);
    RunOpener("Transformace1", "ToolButton6", [this] { InOut.OpenUnitsWindow(QStringLiteral("Měrné jednotky")); }, false);
    RunOpener("Zbo1", "ToolButton7", [this] { InOut.OpenGoodsWindow(QStringLiteral("Zboží")); }, false);
    for (const char* name : {"Rozvoz1", "ToolButton9", "FileNew1"})
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this, &TMainForm::OpenDistribution);

    // Own commands.
    const auto on = [this](const char* name, auto&& slot) {
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this, std::forward<decltype(slot)>(slot));
    };
    on("Nastavenfirmy1", [this] { CurrentDialogs().ShowFirmSettings(); });
    on("Nastavenfirmy2", [this] { CurrentDialogs().ShowFirmSettings(); });
    on("Vytvoitnovoufirmu1", [this] { NewFirm(); });
    on("Otevtagendu1", [this] { OpenFirm(); });
    on("Agenda11", [this] { OpenFirm(); });
    on("FileExitItem", [this] { close(); });
    on("Programu1", [this] {
        CurrentDialogs().ShowProgramSettings();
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
    on("Nstrojovlitasagendami1", [this] { ToolBar2->setVisible(Item(QStringLiteral("Nstrojovlitasagendami1"))->isChecked()); });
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
    messageBox(QStringLiteral("Probíhá automatický přenos dat. Jinou firmu lze otevřít až po jeho dokončení."),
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
    CloseAllChildren();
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

void TMainForm::ContextHelp()
{
    const QString first = ListView1->count() > 0 ? ListView1->item(0)->text() : QString();
    CurrentDialogs().ShowHelp(HelpContext(first));
}

// ---------------------------------------------------------------------------------------------
// Agenda windows and the window list

QList<QMdiSubWindow*> TMainForm::ChildOrder() const
{
    QList<QMdiSubWindow*> order;
    const auto history = MdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it)
        if (!(*it)->isHidden())
            order.append(*it);
    return order;
}

QWidget* TMainForm::ActiveAgendaWindow() const
{
    const auto order = ChildOrder();
    return order.isEmpty() ? nullptr : order.first()->widget();
}

bool TMainForm::HasChildWithCaption(const QString& Caption)
{
    for (QMdiSubWindow* sub : ChildOrder())
        if (sub->windowTitle() == Caption)
            return true;
    return false;
}

void TMainForm::ActivateChildByCaption(const QString& Caption)
{
    for (QMdiSubWindow* sub : ChildOrder())
        if (sub->windowTitle() == Caption) {
            MdiArea->setActiveSubWindow(sub);
            return;
        }
}

QWidget* TMainForm::CreateAgendaWindow(TAgenda Agenda, const QString& Caption)
{
    QWidget* window = AgendaFactory ? AgendaFactory->CreateAgendaWindow(Agenda, Caption) : nullptr;
    if (!window) {
        messageBox(QStringLiteral("Agenda „%1“ není v této verzi programu k dispozici.").arg(Caption),
                   CaptionInformation, MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    return AddAgendaWindow(window, Caption);
}

QWidget* TMainForm::AddAgendaWindow(QWidget* Window, const QString& Caption)
{
    Window->setWindowTitle(Caption);
    QMdiSubWindow* sub = MdiArea->addSubWindow(Window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(Caption);
    sub->installEventFilter(this);
    if (GetChildrenMaximized())
        sub->showMaximized();
    else
        sub->show();
    MdiArea->setActiveSubWindow(sub);
    return Window;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched))
            QTimer::singleShot(0, this, [this, maximized = sub->isMaximized(), sub = QPointer<QMdiSubWindow>(sub)] {
                // Only a window that really went stores its state.
                if (!sub || sub->isHidden())
                    SetChildrenMaximized(maximized);
            });
    }
    return QMainWindow::eventFilter(watched, event);
}

int TMainForm::WindowListIcon(const QString& Caption)
{
    static const std::pair<const char*, int> icons[] = {
        {"Adr", 0}, {"Roz", 1}, {"Vým", 2}, {"Jíz", 3}, {"Měr", 4}, {"Zbo", 5}, {"Obj", 6}, {"Obl", 7},
    };
    const QString start = Caption.left(3);
    for (const auto& [prefix, icon] : icons)
        if (start == QString::fromUtf8(prefix))
            return icon;
    return 0;
}

void TMainForm::UpdateWindowList(bool Force)
{
    const QList<QMdiSubWindow*> children = ChildOrder();
    if (children.size() != ListView1->count() || Force) {
        ListView1->clear();
        for (QMdiSubWindow* sub : children) {
            const QString caption = sub->windowTitle();
            const int icon = WindowListIcon(caption);
            auto* entry = new QListWidgetItem(AgendaIcon(icon), caption, ListView1);
            entry->setData(Qt::UserRole, icon);
        }
    }

    const TUserRights& rights = InOut.Rights;
    Item(QStringLiteral("Uivatel1"))->setVisible(CheckRight(rights, TRight::gr));
    for (const auto& [a, b, right] : {std::tuple{"ToolButton14", "Oblbentrasyprorozvoz1", TRight::obl},
                                      std::tuple{"ToolButton13", "Objednvky1", TRight::obj},
                                      std::tuple{"ToolButton6", "Transformace1", TRight::mer}}) {
        Item(QString::fromLatin1(a))->setVisible(CheckRight(rights, right));
        Item(QString::fromLatin1(b))->setVisible(CheckRight(rights, right));
    }

    const QBrush background = children.isEmpty() ? QBrush(Qt::white) : palette().brush(QPalette::Dark);
    if (MdiArea->background() != background)
        MdiArea->setBackground(background);
    if (children.isEmpty()) {
        ShowInfoPanel(true);
        InOut.SetAgendaTitle(NoAgendaTitle);
    }

    // Once hidden for a missing right, these stay hidden.
    for (const auto& [a, b, right] : {std::tuple{"ToolButton4", "Adres1", TRight::adf},
                                      std::tuple{"ToolButton2", "Puovky1", TRight::jiz},
                                      std::tuple{"ToolButton9", "Rozvoz1", TRight::roz},
                                      std::tuple{"ToolButton5", "Inportexport1", TRight::imp},
                                      std::tuple{"ToolButton7", "Zbo1", TRight::zbo}}) {
        for (const char* name : {a, b}) {
            QAction* item = Item(QString::fromLatin1(name));
            if (item->isVisible())
                item->setVisible(CheckRight(rights, right));
        }
    }
}

bool TMainForm::CloseAllChildren()
{
    const auto children = ChildOrder();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
    return true;
}

void TMainForm::EnableChildAgendaLinks(bool Enable)
{
    static const char* const linked[] = {"Rozvoz", "Jízdy", "Adresář", "Měrné jednotky", "Zboží", "Výměna dat"};
    for (QMdiSubWindow* sub : ChildOrder()) {
        const QString caption = sub->windowTitle();
        for (const char* c : linked)
            if (caption == QString::fromUtf8(c))
                if (auto* links = dynamic_cast<TAgendaLinks*>(sub->widget()))
                    links->EnableAgendaMenus(Enable);
    }
}

void TMainForm::EnableAgendaCommands(bool Enable)
{
    for (const char* name : {"Nastavenfirmy1", "Nastavenfirmy2", "Adres1", "Puovky1", "Rozvoz1", "Inportexport1",
                             "Transformace1", "Zbo1", "Objednvky1", "Oblbentrasyprorozvoz1", "Import1", "Uivatel1",
                             "ToolButton13", "ToolButton14", "ToolButton4", "ToolButton2", "ToolButton9",
                             "ToolButton5", "ToolButton6", "ToolButton7"})
        Item(QString::fromLatin1(name))->setEnabled(Enable);
}

// ---------------------------------------------------------------------------------------------
// Menu state per agenda

void TMainForm::SetMenuForAgenda(const QString& Kind)
{
    const auto item = [this](const char* name) { return Item(QString::fromLatin1(name)); };
    static const char* const prints[] = {"TiskAdresar", "TiskJizdy", "TiskRozvoz", "TiskImport",
                                         "TiskTrans",   "TiskZbozi", "Tisk1",      "Tisk2"};
    static const char* const distributionMenus[] = {"TrasyRozvoz", "PozadavkyRozvoz", "MapaRozvoz", "Nastavenzobrazen1"};
    static const char* const distributionFile[] = {"Nov2",     "Otevt1",         "Otevtnavigtorem1", "Uloit3",
                                                   "Uloitjako1", "Importrozvozu1", "Exportrozvozu1",   "N27"};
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
    for (const char* name : {"Vloit1", "Uloit1", "Smazat1", "Vloit2", "Smustit1", "Vlastnosti1", "Smazat2", "Vloit3",
                             "Uloit2", "Smazat3", "Nast1"})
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
            posta = settings.ValueExists(QStringLiteral("Posta")) && settings.ReadBool(QStringLiteral("Posta")) != 0;
        }
        for (const char* name : exports)
            item(name)->setVisible(posta);
        print("TiskRozvoz", true);
        item("Nast1")->setShortcut(QKeySequence(Qt::Key_F3));
        closing();
    }
    if (Kind == QLatin1String("Jizdy")) {
        item("ZaznamJizdy")->setVisible(true);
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

// ---------------------------------------------------------------------------------------------
// Status bar, information panel, placement

void TMainForm::SetStatusPanelText(int Panel, const QString& Text)
{
    if (Panel >= 0 && Panel < StatusBar->PanelCount())
        StatusBar->SetPanelText(Panel, Text);
}

void TMainForm::SetStatusText(const QString& Text)
{
    StatusBar->SetPanelText(1, Text);
}

QString TMainForm::GetStatusText() const
{
    return StatusBar->PanelText(1);
}

void TMainForm::SetInfoPanel(QWidget* Panel)
{
    delete WWWProhlizec;
    WWWProhlizec = Panel;
    if (Panel) {
        Panel->setParent(MdiArea->viewport());
        Panel->setObjectName(QStringLiteral("WWWProhlizec"));
        Panel->hide();
    }
}

void TMainForm::ShowInfoPanel(bool Show)
{
    if (WWWProhlizec && Item(QStringLiteral("Internetovprohle1"))->isChecked() && WWWProhlizec->isVisible() != Show)
        WWWProhlizec->setVisible(Show);
    // Started only when it is stopped: the window list calls this on every tick of Timer1.
    if (Show && !Timer2->isActive())
        Timer2->start();
    else if (!Show)
        Timer2->stop();
}

void TMainForm::ShowInfoPanelWindow(bool Show)
{
    if (!WWWProhlizec)
        return;
    if (Show)
        WWWProhlizec->setGeometry(MdiArea->viewport()->rect());
    WWWProhlizec->setVisible(Show);
}

TMainFormPlacement TMainForm::CurrentPlacement() const
{
    TMainFormPlacement placement;
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.Top = g.top();
    placement.Left = g.left();
    placement.Width = g.width();
    placement.Height = g.height();
    placement.LeftPanel = Splitter1->sizes().value(0, Panel3->width());
    placement.Maximized = isMaximized();
    placement.InfoPanel = Item(QStringLiteral("Internetovprohle1"))->isChecked();
    placement.AddressBar = AddressBarVisible;
    return placement;
}

void TMainForm::RestorePlacement()
{
    TMainFormPlacement placement = CurrentPlacement();
    TNastaveniMainForm().Load(placement);
    setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    Splitter1->setSizes({placement.LeftPanel, std::max(1, placement.Width - placement.LeftPanel)});
    if (placement.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    AddressBarVisible = placement.AddressBar;
    ShowInfoPanelWindow(true);
    Item(QStringLiteral("Internetovprohle1"))->setChecked(true);
}

void TMainForm::SavePlacement()
{
    TNastaveniMainForm().Save(CurrentPlacement());
}

bool TMainForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        StatusBar->SetPanelText(0, static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        if (ChildOrder().isEmpty())
            SetMenuForAgenda(QStringLiteral("Main"));
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

// ---------------------------------------------------------------------------------------------
// Timers

int TMainForm::TransferTimerInterval() const { return Timer4->interval(); }
void TMainForm::SetTransferTimerInterval(int Milliseconds) { Timer4->setInterval(Milliseconds); }

void TMainForm::EnableTransferTimer(bool Enable)
{
    // An interval of 0 never fires: no periodic transfer.
    if (Enable && Timer4->interval() > 0)
        Timer4->start();
    else
        Timer4->stop();
}

void TMainForm::Timer1Timer()
{
    if (!InOut.RunFlag)
        close();
    UpdateWindowList(false);
    static const char* const held[] = {"ToolButton9", "ToolButton2", "ToolButton4", "Rozvoz1", "Puovky1", "Adres1"};
    if (Label30->text() == QLatin1String("Ok")) {
        Timer1->setInterval(100);
        if (Item(QStringLiteral("Nastavenfirmy1"))->isEnabled()) {
            EnableChildAgendaLinks(true);
            for (const char* name : held)
                Item(QString::fromLatin1(name))->setEnabled(true);
        }
    } else {
        EnableChildAgendaLinks(false);
        for (const char* name : held)
            Item(QString::fromLatin1(name))->setEnabled(false);
    }
}

void TMainForm::Timer2Timer()
{
    const bool empty = ChildOrder().isEmpty();
    if (empty && !Item(QStringLiteral("Tisk1"))->isVisible())
        SetMenuForAgenda(QStringLiteral("Main"));
    if (Label30->text() != QLatin1String("Ok"))
        SetStatusPanelText(2, IsIntegerText(Label5->text()) ? Label5->text() : QStringLiteral("-1"));
    else if (empty)
        SetStatusPanelText(2, QStringLiteral("-1"));
}

QString TMainForm::TransferSwitchName(const QString& FirmFileName, int Key)
{
    return QStringLiteral("Prenos_") + FirmFileName + QLatin1Char('_') + QString::number(Key);
}

void TMainForm::Timer4Timer()
{
    if (TransferRunning)
        return;
    // Cleared on every way out, also when a run raises.
    TransferRunning = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{TransferRunning};
    QCoreApplication::processEvents();
    if (!TransferDefinitions)
        return;
    QList<int> keys;
    try {
        keys = TransferDefinitions->DefinitionKeys();
    } catch (const std::exception& e) {
        ReportTransferError(-1, QString::fromUtf8(e.what()));
        return;
    }
    QCoreApplication::processEvents();
    for (int key : keys) {
        QCoreApplication::processEvents();
        RunTransferDefinition(key);
    }
    QCoreApplication::processEvents();
}

void TMainForm::RunTransferDefinition(int Key)
{
    const QString name = TransferSwitchName(InOut.FirmFileName, Key);
    {
        TSetingManager settings(TransferSection, 0);
        if (!settings.ValueExists(name) || settings.ReadInteger(name) == 0)
            return;
    }
    SetStatusPanelText(0, QStringLiteral("Import požadavků...."));
    StatusBar->repaint();
    try {
        TransferDefinitions->RunExchangeDefinition(Key, vx::clock::now().date());
    } catch (const std::exception& e) {
        ReportTransferError(Key, QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        ReportTransferError(Key, QStringLiteral("neznámá chyba"));
        return;
    }
    SetStatusPanelText(0, QStringLiteral("Import požadavků dokončen...."));
}

void TMainForm::ReportTransferError(int Key, const QString& Message)
{
    const QString text = Key >= 0 ? QStringLiteral("Automatický přenos dat (definice %1) selhal: %2").arg(Key).arg(Message)
                                  : QStringLiteral("Automatický přenos dat selhal: %1").arg(Message);
    TErrorClass log;
    log.AppendErrorLog(QStringLiteral("TMainForm: ") + text);
    SetStatusPanelText(0, text);
}

// ---------------------------------------------------------------------------------------------
// Closing

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (InOut.CreatingDistributionWindow)
        while (!TownListReady())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    CloseAllChildren();
    if (InOut.RunFlag) {
        if (!CurrentDialogs().ShowExitDialog()) {
            event->ignore();
            return;
        }
        SavePlacement();
    }
    FinishClosing();
    event->accept();
}

void TMainForm::FinishClosing()
{
    Timer1->stop();
    Timer2->stop();
    Timer4->stop();
    InOut.StopTownLoader();
    TSetingManager(ProgramSection, 0).WriteInteger(QStringLiteral("HlavniToolBar"), ToolBar2->isVisible() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Exchange definitions through the data API

QList<int> TImexDefinitions::DefinitionKeys()
{
    QList<int> keys;
    // Without an open firm there is nothing to run; asking the data layer would report its
    // failures at every tick.
    if (!MainManager || !MainManager->ConnectionExists(QStringLiteral("Con")))
        return keys;
    const QString ds = QStringLiteral("POpen");
    const auto pump = [] { QCoreApplication::processEvents(); };
    MainManager->CreateDataSet(ds);
    MainManager->SetDataSetConnection(ds, QStringLiteral("Con"), 1);
    MainManager->SetDataSetProperty(ds, QStringLiteral("CommandText"), QStringLiteral("select * from imex"));
    pump();
    MainManager->SetDataSetProperty(ds, QStringLiteral("Active"), QStringLiteral("1"));
    pump();
    MainManager->First(ds);
    bool ok = false;
    const int count = MainManager->RecordCount(ds).toInt(&ok);
    pump();
    for (int i = 0; ok && i < count; ++i) {
        bool keyOk = false;
        const int key = MainManager->GetFieldValue(ds, QStringLiteral("klic")).toInt(&keyOk);
        if (keyOk)
            keys.append(key);
        MainManager->Next(ds);
    }
    pump();
    MainManager->DeleteDataSet(ds);
    pump();
    return keys;
}

void TImexDefinitions::RunExchangeDefinition(int Key, const QDate& Date)
{
    if (Run)
        Run(Key, Date);
}
