// The controller's lifetime, the atlas choice, the municipality loader and the agenda openers.

#include "vexmain/shell/TInOutManager.h"

#include "vexmain/shell/shellservices.h"

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/routingdefaults.h"

#include "platform/text/CzechFormat.h"

#include <QTime>
#include <QWidget>

#include <exception>

// Keeps the controller's atlas choice, runs the town loader and opens agenda windows in the host.
// The constructor looks the stored atlas name up in this table, and the matching row fills the
// fields that StartTownLoader later hands to the registry. The agenda openers all pass through
// HostForNewWindow, which checks the right and brings an open window with the same caption forward
// instead of making a second one. Rows are told apart by name alone, because codes repeat: SR
// stands in two rows, with map versions 80 and 90.
const TAtlasRow TInOutManager::AtlasTable[8] = {
    {"Česká Republika 8", "CzRep", 80, "CR_obce.xml", 19947, false},
    {"Česká Republika 9", "Cz", 90, "CR_9_obce.xml", 20127, false},
    {"Česká Republika 10", "C1", 90, "CR_9_obce.xml", 20127, false},
    {"Evropa", "Europe", 90, "Europe.xml", 73081, false},
    {"Praha", "PH", 90, "Praha.xml", 8362, true},
    {"Brno", "BM", 90, "", 0, false},
    {"Slovenská Republika 8", "SR", 80, "SR_obce.xml", 2910, false},
    {"Slovenská Republika 9", "SR", 90, "SR_obce.xml", 2910, false},
};

void InstallInOutManager(TMainManager& manager)
{
    // A second call keeps the controller already installed, so pointers to it stay valid.
    if (manager.InOutManager)
        return;
    manager.InOutManager = new TInOutManager;
    // The deleter is stored beside the controller, so the manager can free it without naming this
    // function's file.
    manager.DeleteInOutManager = [](TInOutManager* controller) { delete controller; };
}

TInOutManager::TInOutManager()
{
    AtlasName = QString::fromUtf8(AtlasTable[0].Name);
    try {
        TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
        if (settings.ValueExists(QStringLiteral("Atlas")))
            AtlasName = settings.ReadString(QStringLiteral("Atlas"));
    } catch (const std::exception&) {
        // an unreadable setting leaves the default atlas
    }
    SelectAtlas(AtlasName, AtlasCode, MapVersion, TownFile, TownCount, PrahaAtlas);
    ApplyRoutingDefaults();
}

TInOutManager::~TInOutManager()
{
    // The loader works with TownView, so it is stopped before any window is freed.
    StopTownLoader();
    CloseAboutBox();
    // The main window goes with its controller; it unhooks itself as it is freed.
    if (MainForm)
        delete MainForm->Window();
    MainForm = nullptr;
    // Tool windows that went down with the main window have already cleared their members through
    // the handler set in OpenToolWindow; this closes the rest.
    CloseToolWindows();
    DeleteMapPrintFile();
}

void TInOutManager::SelectAtlas(const QString& name, QString& code, int& mapVersion, QString& townFile,
                                int& townCount, bool& praha)
{
    // The outputs are written together or not at all: a name that matches no row leaves the
    // caller's values as they were.
    for (const TAtlasRow& row : AtlasTable) {
        if (name == QString::fromUtf8(row.Name)) {
            code = QString::fromUtf8(row.Code);
            mapVersion = row.MapVersion;
            townFile = QString::fromUtf8(row.TownFile);
            townCount = row.TownCount;
            praha = row.Praha;
            return;
        }
    }
}

int TInOutManager::TransferInterval(const QString& text, int current)
{
    const QTime time = vx::text::parseTime(text.trimmed());
    if (!time.isValid())
        return current;
    // The result is in milliseconds: 5 minutes 30 seconds gives (0 + 300 + 30) * 1000 = 330000.
    // The largest time of day, 23:59:59, gives 86399000, which fits an int. Midnight is a valid
    // time and gives 0, not the current value.
    return (time.hour() * 3600 + time.minute() * 60 + time.second()) * 1000;
}

int TInOutManager::StoredTransferInterval(int current)
{
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 1);
    if (!settings.ValueExists(QStringLiteral("IntImp")))
        return current;
    return TransferInterval(settings.ReadString(QStringLiteral("IntImp")), current);
}

void TInOutManager::StartTownLoader(TBussinessRegistry* registry)
{
    if (!registry || !TownView)
        return;
    // The running loader may belong to another registry, and StopTownLoader reaches it only
    // through TownRegistry, so it must stop before that pointer is replaced.
    StopTownLoader();
    TownRegistry = registry;
    registry->StartLoader(TownView, TownFile, TownCount, GetProgramDirectory());
}

void TInOutManager::StopTownLoader()
{
    // TownRegistry stays set after a stop, so the registry has to outlive the last call, which
    // comes from the destructor.
    if (TownRegistry)
        TownRegistry->StopLoader();
}

TAgendaWindowHost* TInOutManager::HostForNewWindow(TRight right, const QString& caption)
{
    // A null result tells the opener to create nothing: there is no host, the right is missing, or
    // a window with this caption was found and activated.
    if (!AgendaHost || !CheckRight(Rights, right))
        return nullptr;
    if (AgendaHost->HasChildWithCaption(caption)) {
        AgendaHost->ActivateChildByCaption(caption);
        return nullptr;
    }
    return AgendaHost;
}

void TInOutManager::OpenAgendaWindow(TAgenda agenda, TRight right, const QString& caption)
{
    if (TAgendaWindowHost* host = HostForNewWindow(right, caption)) {
        host->CreateAgendaWindow(agenda, caption);
        host->UpdateWindowList(true);
    }
}

QWidget* TInOutManager::OpenDistributionWindow(const QString& caption)
{
    // Creating the window can lead back here before the first call has finished; the flag turns
    // such a nested call away with null.
    if (CreatingDistributionWindow)
        return nullptr;
    TAgendaWindowHost* host = HostForNewWindow(TRight::roz, caption);
    if (!host)
        return nullptr;
    CreatingDistributionWindow = true;
    // The destructor resets the flag on every way out, an exception included; a flag left set
    // would block this window for the rest of the run.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{CreatingDistributionWindow};
    // The distribution first: the window finds it by its caption.
    if (MainManager)
        MainManager->CreateDistribution(caption);
    QWidget* window = host->CreateAgendaWindow(TAgenda::Distribution, caption);
    host->UpdateWindowList(true);
    return window;
}

void TInOutManager::OpenTripsWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::Trips, TRight::jiz, caption);
}
void TInOutManager::OpenAddressBookWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::AddressBook, TRight::adf, caption);
}
void TInOutManager::OpenExchangeWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::Exchange, TRight::imp, caption);
}
void TInOutManager::OpenUnitsWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::Units, TRight::mer, caption);
}
void TInOutManager::OpenGoodsWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::Goods, TRight::zbo, caption);
}
void TInOutManager::OpenFavouriteRoutesWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::FavouriteRoutes, TRight::obl, caption);
}
void TInOutManager::OpenOrdersWindow(const QString& caption)
{
    OpenAgendaWindow(TAgenda::Orders, TRight::obj, caption);
}
