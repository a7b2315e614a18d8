// The controller's dialog launchers, the tool windows of the distribution window, the program
// settings with the atlas reload and the shell operations.

#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TBussinessRegistry.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/UsersFile.h"
#include "vexmain/shell/helptopics.h"
#include "vexmain/shell/atlasreload.h"
#include "vexmain/shell/shellservices.h"
#include "vexmain/shell/toolwindows.h"

#include "platform/text/Clock.h"

#include <QCoreApplication>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace {

// The help commands' addresses, set when the program is built.
#ifndef VEXLOR_MAKER_WEB
#define VEXLOR_MAKER_WEB ""
#endif
#ifndef VEXLOR_PRODUCT_WEB
#define VEXLOR_PRODUCT_WEB ""
#endif

TDialogFactory& ShellDialogs()
{
    // Built on the first call and shared from then on; the language guarantees a single
    // initialisation even with several threads.
    static TDialogFactory factory;
    return factory;
}

// The controller's side of the atlas reload.
class ReloadSteps : public vx::shell::AtlasReloadSteps {
public:
    explicit ReloadSteps(TInOutManager& inOut) : InOut(inOut) {}
    // Closes the progress window even if the reload is left early, for instance by an exception.
    // The exchange empties Progress before the call, so the same window is not handed over twice.
    ~ReloadSteps() override { InOut.CloseProgressWindow(std::exchange(Progress, nullptr)); }

    void CloseAllChildren() override { InOut.CloseAllAgendaWindows(); }
    void SetMainWindowEnabled(bool enabled) override
    {
        // Both the form and its window can be null, and then the step does nothing.
        if (InOut.MainForm && InOut.MainForm->Window())
            InOut.MainForm->Window()->setEnabled(enabled);
    }
    void ShowProgress(const QString& message, const QString& caption) override
    {
        // A message that follows another replaces its window, so at most one progress window is
        // held at a time.
        CloseProgress();
        Progress = InOut.CreateProgressWindow(message, caption);
        InOut.ShowProgressWindow(Progress);
    }
    void CloseProgress() override { InOut.CloseProgressWindow(std::exchange(Progress, nullptr)); }
    void ProcessMessages() override
    {
        // A running loader posts an event after its last step, so the wait always wakes. Events
        // already queued are delivered first: nested in a posted event's handler, the glib
        // dispatcher would sleep on them.
        TBussinessRegistry* towns = Towns();
        // With no loader running nothing is sure to post an event, so this branch handles what is
        // queued and returns without waiting.
        if (!towns || !towns->LoaderRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        QCoreApplication::sendPostedEvents();
        // Asked again because the events just delivered may have seen the loader end. Waiting
        // after that could block, with no closing event left to come.
        if (towns->LoaderRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void SelectAtlas(const QString& name) override
    {
        // The row's fields and the name change in the same step, so that the loader start that
        // follows takes TownFile and TownCount of the new atlas.
        TInOutManager::SelectAtlas(name, InOut.AtlasCode, InOut.MapVersion, InOut.TownFile, InOut.TownCount,
                                   InOut.PrahaAtlas);
        InOut.AtlasName = name;
    }
    void RestartTownLoader() override
    {
        // The loader clears both ready flags when it starts.
        InOut.StartTownLoader(Towns());
    }
    bool TownsLoaded() override
    {
        // A loader that ended without both flags (a missing file) is not waited for.
        TBussinessRegistry* towns = Towns();
        // The wait ends in three cases: there is no registry, the loader is not running, or both
        // flags are set while the loader is still finishing. One flag alone keeps it waiting.
        return !towns || !towns->LoaderRunning() || (towns->ListsRead && towns->Loaded);
    }

private:
    // Looked up on each call instead of being kept, and null when there is no main manager;
    // callers have to test the result.
    static TBussinessRegistry* Towns() { return MainManager ? MainManager->GetBussinessManager() : nullptr; }

    TInOutManager& InOut;
    // Null whenever no progress window is held.
    TPrubehDlg* Progress = nullptr;
};

} // namespace

TDialogFactory& TInOutManager::DialogFactory()
{
    // A factory set in Dialogs replaces the shared one for every launcher here, since they all
    // fetch their dialogs through this method.
    return Dialogs ? *Dialogs : ShellDialogs();
}

bool TInOutManager::ShowServiceDialog(TServiceTexts& values, int mode)
{
    auto dialog = DialogFactory().CreateServisDlg();
    if (!dialog)
        return false;
    dialog->SetMode(mode);
    dialog->SetValues(values);
    const bool ok = dialog->Exec();
    // The texts are copied back even when the dialog was cancelled, so the caller must look at the
    // result before using them.
    values = dialog->GetValues();
    return ok;
}

void TInOutManager::ShowUsersDialog()
{
    // Without the right the call ends silently, before a dialog is created.
    if (!CheckRight(Rights, TRight::gr))
        return;
    if (auto dialog = DialogFactory().CreateUsersDlg(UsersFilePath(GetDataDirectory())))
        dialog->Execute();
}

int TInOutManager::ShowRouteCalculationWizard(TNastaveniEngineItemList* settings, TCarList* cars,
                                              TRouteStopList* requests, int& method, int& weekday,
                                              QString& favouriteRoute)
{
    auto dialog = DialogFactory().CreateVypocetTrasDlg();
    if (!dialog)
        return 0;
    // Settings, cars and requests are loaded before the three choices are set, and all of it
    // before the dialog runs.
    dialog->LoadSettings(settings);
    dialog->LoadCars(cars);
    dialog->ShowRequestStats(requests);
    dialog->SetMethod(method);
    dialog->SetWeekday(weekday);
    dialog->SetFavouriteRoute(favouriteRoute);
    if (!dialog->Exec())
        return 0;
    // Reached only after acceptance. On cancel, or with no dialog, the result is 0 and method,
    // weekday and favouriteRoute keep the caller's values.
    method = dialog->GetMethod();
    weekday = dialog->GetWeekday();
    favouriteRoute = dialog->GetFavouriteRoute();
    return 1;
}

void TInOutManager::ShowExchangeDefinitionDialog(int key)
{
    auto dialog = DialogFactory().CreateInExSetingDlg();
    if (!dialog)
        return;
    // Prepare runs for every key, but only keys outside -5 to -1 go on to Exec: -3 ends after
    // Prepare, while -6, 0 or 4 shows the dialog.
    dialog->Prepare(key);
    // The ready presets are stored by Prepare; there is nothing to show.
    if (key < -5 || key > -1)
        dialog->Exec();
}

int TInOutManager::ShowAccountingLinkSettings(int& a, int& b, int c, int d, int e, int f)
{
    auto dialog = DialogFactory().CreateCiglerNastavDlg();
    // 0 is returned when no dialog can be made, and a and b are then left untouched.
    return dialog ? dialog->Execute(a, b, c, d, e, f) : 0;
}

void TInOutManager::ShowFieldMappingDialog(int a, int b, const QString& t1, const QString& t2,
                                           const QString& t3, const QString& t4, int c)
{
    if (auto dialog = DialogFactory().CreateNastavPoleDlg()) {
        dialog->Execute(a, b, t1, t2, t3, t4, c);
        dialog->Exec();
    }
}

bool TInOutManager::ShowInsertFieldsDialog(const QString& t1, const QString& t2, const QString& t3,
                                           const QString& t4, QString& r1, QString& r2)
{
    auto dialog = DialogFactory().CreateVlozeniPoliDlg();
    // Many launchers below share this form: the null test comes first, so a missing dialog reads
    // as a refusal and the reference arguments stay unchanged. No message appears, unlike in the
    // launchers that call ShowNotAvailable.
    return dialog && dialog->Execute(t1, t2, t3, t4, r1, r2);
}

void TInOutManager::ShowWebUpdateDialog()
{
    if (auto dialog = DialogFactory().CreateAktualizaceWeb())
        dialog->Exec();
    else
        vx::shell::ShowNotAvailable();
}

int TInOutManager::ShowOpenDistributionDialog()
{
    auto dialog = DialogFactory().CreateReadRozvozDlg();
    if (!dialog)
        return 0;
    // Read once, so that the month shown and the list filled for it agree even if the month turns
    // between the two calls.
    const int month = vx::clock::now().date().month();
    dialog->SetOpenMode();
    dialog->SetMonth(month);
    dialog->FillList(month, 0);
    dialog->Exec();
    // Taken from the dialog itself, not from what Exec returns. A missing dialog gives 0.
    return dialog->Result();
}

int TInOutManager::ShowSaveDistributionDialog(const QDate& day)
{
    auto dialog = DialogFactory().CreateReadRozvozDlg();
    if (!dialog)
        return 0;
    dialog->SetSaveMode();
    dialog->SetSaveDay(day);
    // Saving passes 0 as the month, where opening passes the current one; the mode and the day are
    // set before the list is filled.
    dialog->FillList(0, 0);
    dialog->Exec();
    return dialog->Result();
}

void TInOutManager::ShowMapLayerSettings()
{
    if (auto dialog = DialogFactory().CreateNastaveniMapDlg()) {
        dialog->FillLayers(true);
        dialog->Exec();
    }
}

void TInOutManager::ShowProgramSettings()
{
    auto dialog = DialogFactory().CreateNastvProgramDlg();
    if (!dialog) {
        vx::shell::ShowNotAvailable();
        return;
    }
    // The dialog's outcome is not consulted here. ReloadAtlasIfChanged is called after it in any
    // case and is given the atlas name held by the controller.
    dialog->Execute();
    // Acts on this controller for the length of the reload. Being local, it closes a progress
    // window still held when the method ends.
    ReloadSteps steps(*this);
    vx::shell::ReloadAtlasIfChanged(AtlasName, steps);
}

void TInOutManager::ShowPrintDialog(const QString& kind, const QString& t1, const QString& t2,
                                    const QString& t3, const QString& t4,
                                    const std::optional<TPrintListOrder>& listOrder)
{
    auto dialog = DialogFactory().CreatePrintNewDlg();
    if (!dialog) {
        vx::shell::ShowNotAvailable();
        return;
    }
    // An order is passed on only if the caller gave one, and before Prepare, so that the dialog
    // has it while preparing.
    if (listOrder)
        dialog->SetListOrder(*listOrder);
    // When Prepare returns false the dialog is not run, and the caller is not told.
    if (dialog->Prepare(kind, t1, t2, t3, t4))
        dialog->Exec();
}

bool TInOutManager::IsPrintDialogAvailable()
{
    // The test asks the factory for a real dialog and only looks at whether one came back. Nothing
    // is shown, but each call costs a creation, so it is not meant for tight loops.
    return DialogFactory().CreatePrintNewDlg() != nullptr;
}

void TInOutManager::ShowTablePropertiesDialog(int a, const QString& t1, const QString& t2, int b,
                                              const QString& t3, int c, int d)
{
    if (auto dialog = DialogFactory().CreateVlastnostiTabulky()) {
        // The order differs from this method's own parameters: t1 and t2 go before a. Since a, b,
        // c and d are all int, the compiler would not notice two of them swapped.
        dialog->Execute(t1, t2, a, b, t3, c, d);
        dialog->Exec();
    }
}

QString TInOutManager::ShowTableChoiceDialog(const QString& text, std::array<QString, 6>& texts)
{
    auto dialog = DialogFactory().CreateVyberTabulkyDlg();
    // An empty string is returned when there is no dialog.
    return dialog ? dialog->Execute(text, texts) : QString();
}

void TInOutManager::ShowCalculationSettings() {}

bool TInOutManager::ShowGpsFilterDialog(QString& trip, double& dateFrom, double& dateTo, double& timeFrom,
                                        double& timeTo)
{
    auto dialog = DialogFactory().CreateFilterGPSDlg();
    return dialog && dialog->Execute(trip, dateFrom, dateTo, timeFrom, timeTo);
}

bool TInOutManager::ShowDistributionSettingsDialog(TNastaveniEngineItemList* settings)
{
    auto dialog = DialogFactory().CreateNastaveniRozvozuDlg();
    return dialog && dialog->Execute(settings);
}

bool TInOutManager::ShowWaybillDialog(TWaybillArgs& args)
{
    auto dialog = DialogFactory().CreatePutovkaDlg();
    return dialog && dialog->Execute(args);
}

bool TInOutManager::ShowTripDialog(TTripArgs& args)
{
    auto dialog = DialogFactory().CreateJizdaDlg();
    return dialog && dialog->Execute(args);
}

bool TInOutManager::ShowUnitDialog(QString& t1, QString& t2, QString& t3, QString& t4)
{
    auto dialog = DialogFactory().CreateNastavMJ();
    return dialog && dialog->Execute(t1, t2, t3, t4);
}

int TInOutManager::ShowExitDialog()
{
    auto dialog = DialogFactory().CreateKonecForm();
    // A missing dialog counts as the answer 0.
    return dialog ? dialog->Execute() : 0;
}

bool TInOutManager::ShowRestrictionEditDialog(std::array<QString, 5>& texts)
{
    auto dialog = DialogFactory().CreateOmezeniEditDlg();
    return dialog && dialog->Execute(texts);
}

bool TInOutManager::ShowRouteChoiceDialog(int& first, int& second, bool value, bool modal, bool openCaptions)
{
    auto dialog = DialogFactory().CreateVyberTrasDlg();
    return dialog && dialog->Execute(first, second, value, modal, openCaptions);
}

bool TInOutManager::ShowLogBookImportDialog(TLogBookImportArgs& args)
{
    auto dialog = DialogFactory().CreateImpKJDlg();
    return dialog && dialog->Execute(args);
}

void TInOutManager::ShowVehicleChoiceDialog(QString& keys)
{
    if (auto dialog = DialogFactory().CreateVyberVozidelDlg())
        dialog->Execute(keys);
}

bool TInOutManager::ShowWebExportDialog(bool& preview, QString& target, QString& style, bool& allRoutes,
                                        bool& firma, bool& ulice, bool& obec, bool& psc, bool& hmotnost)
{
    auto dialog = DialogFactory().CreateExportNETDlg();
    // The missing dialog is reported here, so false may mean either that message or a refusal in
    // the dialog.
    if (!dialog) {
        vx::shell::ShowNotAvailable();
        return false;
    }
    return dialog->Execute(preview, target, style, allRoutes, firma, ulice, obec, psc, hmotnost);
}

bool TInOutManager::ShowLogBookRebuildDialog(TLogBookRebuildArgs& args)
{
    auto dialog = DialogFactory().CreateNastaveniRekDlg();
    return dialog && dialog->Execute(args);
}

int TInOutManager::ShowDistanceCalculationDialog(QString& description, const QString& from, const QString& to)
{
    auto dialog = DialogFactory().CreateVypVzdalenostiDlg();
    // A missing dialog gives -1, which keeps it apart from an answer of 0.
    return dialog ? dialog->Execute(description, from, to) : -1;
}

bool TInOutManager::ShowDateChangeDialog(const QString& caption, const QString& prompt, QDate& date)
{
    auto dialog = DialogFactory().CreateChDatumDlg();
    return dialog && dialog->Execute(caption, prompt, date);
}

void TInOutManager::ShowTipOfTheDay()
{
    if (auto dialog = DialogFactory().CreateTipDneDlg())
        dialog->Exec();
    else
        vx::shell::ShowNotAvailable();
}

void TInOutManager::ShowGettingStarted() {}

void TInOutManager::ShowHelp(int context)
{
    ShowHelpTopic(context);
}

bool TInOutManager::ShowWaybillFilterDialog(QString& t1, QString& t2, QString& t3)
{
    auto dialog = DialogFactory().CreateFilterPutDlg();
    return dialog && dialog->Execute(t1, t2, t3);
}

bool TInOutManager::ShowInvoicingWizard(QVariantList& values)
{
    auto dialog = DialogFactory().CreatePruFakturaciDlg();
    return dialog && dialog->Execute(values);
}

bool TInOutManager::ShowExtraConstraintsDialog(int sourceKind, int key, TConstraintsObject object)
{
    auto dialog = DialogFactory().CreateDopOmezeniDlg();
    if (!dialog) {
        vx::shell::ShowNotAvailable();
        return false;
    }
    return dialog->Execute(sourceKind, key, object);
}

bool TInOutManager::ShowRequestDialog(TRequestArgs& args)
{
    auto dialog = DialogFactory().CreatePozadavekDlg();
    return dialog && dialog->Execute(args);
}

bool TInOutManager::ShowDelayChangeDialog(double& duration)
{
    auto dialog = DialogFactory().CreateZmenaZdrDlg();
    return dialog && dialog->Execute(duration);
}

bool TInOutManager::ShowDateRangeDialog(const QString& caption, const QString& prompt, QDate& from, QDate& to)
{
    auto dialog = DialogFactory().CreateRozmeziDatumuDlg();
    return dialog && dialog->Execute(caption, prompt, from, to);
}

void TInOutManager::ShowStatisticsDialog()
{
    if (auto dialog = DialogFactory().CreateStatistikaDlg())
        dialog->Execute();
}

QString TInOutManager::ShowVehicleFromListDialog(const QString& text, const QDate& date)
{
    auto dialog = DialogFactory().CreateVyberCar();
    QString chosen;
    // The choice is returned only after acceptance; text the dialog may have put into chosen
    // before a cancel is dropped, and the caller gets an empty string.
    if (dialog && dialog->Execute(text, date, chosen))
        return chosen;
    return {};
}

int TInOutManager::ShowPictureQualityDialog(int quality)
{
    auto dialog = DialogFactory().CreateNastaveniKvalityDlg();
    // quality is this method's own copy, so the caller learns the new value only from the result.
    // -1 stands for both a cancel and a missing dialog.
    if (!dialog || !dialog->Execute(quality))
        return -1;
    return quality;
}

int TInOutManager::OpenMapWindow(const QString& atlas, const QString& dataVersion, bool modal)
{
    // The window is always run to its end here, whatever the flag asks.
    if (auto dialog = DialogFactory().CreateMDlg())
        dialog->Open(atlas, dataVersion, modal);
    // The result is 1 whether or not a dialog could be made, so callers cannot read an outcome
    // from it.
    return 1;
}

bool TInOutManager::ShowDistributionColumnsDialog()
{
    auto dialog = DialogFactory().CreateNastZobRozvoz();
    // The dialog answers with a number, and any value other than 0 counts as acceptance.
    return dialog && dialog->Execute() != 0;
}

bool TInOutManager::ShowDocumentItemsDialog(const QString& documentKey)
{
    auto dialog = DialogFactory().CreatePolEditDlg();
    if (!dialog)
        vx::shell::ShowNotAvailable();
    // The method goes on after the message, so the null test here is what keeps a missing dialog
    // from being used and turns it into false.
    return dialog && dialog->Execute(documentKey) != 0;
}

bool TInOutManager::ShowNumberSeriesDialog()
{
    auto dialog = DialogFactory().CreateCisRadyDlg();
    if (!dialog)
        vx::shell::ShowNotAvailable();
    // As with the document items, a missing dialog is reported first and then ends as false.
    return dialog && dialog->Execute() != 0;
}

// Tool windows.

void TInOutManager::OpenToolWindow(QWidget*& member, QWidget* (TDialogFactory::*create)(QWidget*),
                                   QWidget* distributionWindow)
{
    // One helper serves all the tool windows: member is the controller's field for the window and
    // create the factory method that builds it. The lambda leaves the moment of creation to
    // ReplaceToolWindow, which also has the field with the previous window in hand.
    QWidget* window =
        vx::shell::ReplaceToolWindow(member, [&] { return (DialogFactory().*create)(distributionWindow); });
    // A window destroyed by its owner (the route choice by the distribution window) leaves no
    // dangling member behind.
    if (window)
        QObject::connect(window, &QObject::destroyed, window, [&member, window] {
            // The field may already hold a newer window when an older one is finally destroyed.
            // Without the comparison, the late signal of the old window would wipe the pointer to
            // its replacement.
            if (member == window)
                member = nullptr;
        });
}

void TInOutManager::OpenSearchWindow(QWidget* distributionWindow)
{
    // The distribution window is passed through to the factory method, here and in the three
    // openers below.
    OpenToolWindow(SearchWindow, &TDialogFactory::CreateSearchWindow, distributionWindow);
}

void TInOutManager::OpenRestrictionsWindow(QWidget* distributionWindow)
{
    OpenToolWindow(RestrictionsWindow, &TDialogFactory::CreateRestrictionsWindow, distributionWindow);
}

void TInOutManager::OpenRouteChoiceWindow(QWidget* distributionWindow)
{
    OpenToolWindow(RouteChoiceWindow, &TDialogFactory::CreateRouteChoiceWindow, distributionWindow);
}

void TInOutManager::OpenGpsPlayer(QWidget* distributionWindow)
{
    OpenToolWindow(GpsPlayer, &TDialogFactory::CreateGpsPlayer, distributionWindow);
}

void TInOutManager::ShowSearchWindow(bool show)
{
    // Showing and hiding work on the stored window only. No factory is involved, so a window that
    // was never opened is not created by this call.
    vx::shell::ShowToolWindow(SearchWindow, show);
}
void TInOutManager::ShowRestrictionsWindow(bool show)
{
    vx::shell::ShowToolWindow(RestrictionsWindow, show);
}
void TInOutManager::ShowRouteChoiceWindow(bool show)
{
    vx::shell::ShowToolWindow(RouteChoiceWindow, show);
}
void TInOutManager::ShowGpsPlayer(bool show)
{
    vx::shell::ShowToolWindow(GpsPlayer, show);
}
void TInOutManager::ActivateGpsPlayer()
{
    // Has the same effect as ShowGpsPlayer(true).
    vx::shell::ShowToolWindow(GpsPlayer, true);
}

void TInOutManager::CloseSearchWindow()
{
    // The closer passes the field on without testing it, so CloseToolWindow is also called when no
    // window is open.
    vx::shell::CloseToolWindow(SearchWindow);
}
void TInOutManager::CloseRestrictionsWindow()
{
    vx::shell::CloseToolWindow(RestrictionsWindow);
}
void TInOutManager::CloseRouteChoiceWindow()
{
    vx::shell::CloseToolWindow(RouteChoiceWindow);
}
void TInOutManager::CloseGpsPlayer()
{
    vx::shell::CloseToolWindow(GpsPlayer);
}

void TInOutManager::CloseToolWindows()
{
    // Each window goes through its own closer. The destructor relies on this list, so a new tool
    // window has to be added here to be closed with the controller.
    CloseSearchWindow();
    CloseRestrictionsWindow();
    CloseRouteChoiceWindow();
    CloseGpsPlayer();
}

// Shell and program.

void TInOutManager::ShellOpen(const QString& text)
{
    vx::shell::ShellOpen(text);
}
void TInOutManager::ShellOpenDocument(const QString& text)
{
    // Does the same as ShellOpen; the two names make no difference to how the text is handled.
    vx::shell::ShellOpen(text);
}

void TInOutManager::OpenMakerWebPage()
{
    // The page is picked by its enumerator and the address comes from ProgramWebAddress, so the
    // three web commands differ in that one value.
    vx::shell::OpenProgramWebPage(vx::shell::ProgramWebAddress(vx::shell::ProgramWebPage::Maker));
}

void TInOutManager::OpenProductWebPage()
{
    vx::shell::OpenProgramWebPage(vx::shell::ProgramWebAddress(vx::shell::ProgramWebPage::Product));
}

void TInOutManager::OpenSupportWebPage()
{
    vx::shell::OpenProgramWebPage(vx::shell::ProgramWebAddress(vx::shell::ProgramWebPage::Support));
}

void TInOutManager::ExitProgram()
{
    // QWidget::close sends a close event that the window may refuse, so the program can still be
    // running when this returns. Without a main window the call does nothing.
    if (MainForm && MainForm->Window())
        MainForm->Window()->close();
}

void TInOutManager::DeleteMapPrintFile()
{
    // The file is looked for from the program directory, not the data directory. The controller's
    // destructor calls this as its last step.
    vx::shell::DeleteMapPrintFile(GetProgramDirectory());
}
