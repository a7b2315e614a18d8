#pragma once
// What the main window uses of other parts of the program: the agenda windows, the dialogs its
// own commands run, the periodic transfer's exchange definitions and the help. Each is an
// interface; the window's defaults are the controller's launchers (TControllerDialogs) and the
// data API (TImexDefinitions). What no part offers yet tells the user that the function is not
// available and changes nothing.

#include "vexmain/shell/TInOutManager.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Shows "Tato funkce není v této verzi programu k dispozici." (Informace).
void ShowNotAvailable();

// Makes an agenda window under its caption and sets it up for its agenda (connection "Con",
// its list filled; the distribution window attaches the distribution of its caption). The
// frame puts the window into its MDI area. Null: the agenda is not available.
class TAgendaWindowFactory {
public:
    virtual ~TAgendaWindowFactory() = default;
    virtual QWidget* CreateAgendaWindow(TAgenda Agenda, const QString& Caption) = 0;
};

// The dialogs and pages that the frame's own commands reach through the controller. The base
// offers none of them.
class TMainFormDialogs {
public:
    virtual ~TMainFormDialogs() = default;
    virtual void ShowFirmSettings() { ShowNotAvailable(); }
    // The new firm's path (server firms: the database name), empty when the user gave up.
    virtual QString CreateFirmDatabase()
    {
        ShowNotAvailable();
        return {};
    }
    virtual void ShowNewFirmPage() {}
    virtual void ShowProgramSettings() { ShowNotAvailable(); }
    virtual void ShowWebUpdateDialog() { ShowNotAvailable(); }
    virtual void ShowUsersDialog() { ShowNotAvailable(); }
    virtual void ShowNumberSeriesDialog() { ShowNotAvailable(); }
    virtual void ImportAddressBookFromDatabase() { ShowNotAvailable(); }
    virtual void ImportCarsFromDatabase() { ShowNotAvailable(); }
    virtual void ImportPersonsFromDatabase() { ShowNotAvailable(); }
    virtual void ImportGoodsFromDatabase() { ShowNotAvailable(); }
    virtual void ImportRestrictionNamesFromDatabase() { ShowNotAvailable(); }
    virtual void ShowSmsDialog(const QString& Number, const QString& Text, bool ShowDialog)
    {
        ShowNotAvailable();
    }
    virtual void OpenMapWindow(const QString& First, const QString& Second, bool Modal)
    {
        ShowNotAvailable();
    }
    virtual void ShowDistributionColumnsDialog() { ShowNotAvailable(); }
    virtual void ShowTipOfTheDay() { ShowNotAvailable(); }
    virtual void WriteBugReportLetter() { ShowNotAvailable(); }
    virtual void ShowMailDialog(int Mode) { ShowNotAvailable(); }
    virtual void OpenSupportWebPage() { ShowNotAvailable(); }
    virtual void OpenProductWebPage() { ShowNotAvailable(); }
    virtual void OpenMakerWebPage() { ShowNotAvailable(); }
    virtual void ShowAboutBox(bool Modal) { ShowNotAvailable(); }
    // True when the program may close (the user did not go back).
    virtual bool ShowExitDialog() { return true; }
    // The help file at a context; 0 its contents.
    virtual void ShowHelp(int Context) { ShowNotAvailable(); }
};

// The controller's launchers; what the controller does not offer stays "not available".
class TControllerDialogs : public TMainFormDialogs {
public:
    explicit TControllerDialogs(TInOutManager& Controller) : Controller(Controller) {}
    void ShowFirmSettings() override { Controller.ShowFirmSettings(); }
    QString CreateFirmDatabase() override { return Controller.CreateFirmDatabase(); }
    void ShowNewFirmPage() override { Controller.ShowNewFirmPage(); }
    void ShowProgramSettings() override { Controller.ShowProgramSettings(); }
    void ShowWebUpdateDialog() override { Controller.ShowWebUpdateDialog(); }
    void ShowUsersDialog() override { Controller.ShowUsersDialog(); }
    void ShowNumberSeriesDialog() override { Controller.ShowNumberSeriesDialog(); }
    void ImportAddressBookFromDatabase() override { Controller.ImportAddressBookFromDatabase(); }
    void ImportCarsFromDatabase() override { Controller.ImportCarsFromDatabase(); }
    void ImportPersonsFromDatabase() override { Controller.ImportPersonsFromDatabase(); }
    void ImportGoodsFromDatabase() override { Controller.ImportGoodsFromDatabase(); }
    void ImportRestrictionNamesFromDatabase() override { Controller.ImportRestrictionNamesFromDatabase(); }
    void OpenMapWindow(const QString& First, const QString& Second, bool Modal) override
    {
        Controller.OpenMapWindow(First, Second, Modal);
    }
    void ShowDistributionColumnsDialog() override { Controller.ShowDistributionColumnsDialog(); }
    void ShowTipOfTheDay() override { Controller.ShowTipOfTheDay(); }
    void ShowSmsDialog(const QString& Number, const QString& Text, bool ShowDialog) override
    {
        Controller.ShowSmsDialog(Number, Text, ShowDialog);
    }
    void WriteBugReportLetter() override { Controller.WriteBugReportLetter(); }
    void ShowMailDialog(int Mode) override { Controller.ShowMailDialog(Mode); }
    void OpenSupportWebPage() override { Controller.OpenSupportWebPage(); }
    void OpenProductWebPage() override { Controller.OpenProductWebPage(); }
    void OpenMakerWebPage() override { Controller.OpenMakerWebPage(); }
    void ShowAboutBox(bool Modal) override { Controller.ShowAboutBox(Modal); }
    bool ShowExitDialog() override { return Controller.ShowExitDialog() == 1; }
    void ShowHelp(int Context) override { Controller.ShowHelp(Context); }

private:
    TInOutManager& Controller;
};

// The exchange definitions that the periodic transfer may run.
class TTransferDefinitions {
public:
    virtual ~TTransferDefinitions() = default;
    // Keys (klic of imex) of the open firm's exchange definitions in record order; empty when
    // they cannot be read.
    virtual QList<int> DefinitionKeys() = 0;
    // Runs one definition for the date (may raise; the frame reports it).
    virtual void RunExchangeDefinition(int Key, const QDate& Date) = 0;
};

// The definitions read through the data API ("select * from imex" on "Con", dataset "POpen");
// none while no firm is open. Running goes to Run (the main window sets it to the controller's
// RunExchangeDefinition); without it nothing runs.
class TImexDefinitions : public TTransferDefinitions {
public:
    QList<int> DefinitionKeys() override;
    void RunExchangeDefinition(int Key, const QDate& Date) override;

    std::function<void(int Key, const QDate& Date)> Run;
};
