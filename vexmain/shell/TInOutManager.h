#pragma once
// The application controller: the open firm and the operations that find, open, version-test
// and upgrade a firm database, with the progress-window protocol. The main window and the firm
// list reach in through the hooks below; without them the opener works on a given path only.

#include "vexmain/shell/TDialogFactory.h"
#include "vexmain/shell/TUserRights.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QWidget;
class TBussinessRegistry;
class TObec;
class TObecList;
class TPrubehDlg;
class TDistribution;
class TRouteList;
class TRouteStop;
class TTownLoaderView;
class TMainWindowHost;
class TAboutBox1;
class QDate;

// The program's controller (the main manager's); nullptr before the main manager exists.
class TInOutManager;
TInOutManager* Controller();

// One run of a data-exchange definition: its files copied, the definition loaded for a date
// (which fills its date condition), then run.
class TExchangeRun {
public:
    virtual ~TExchangeRun() = default;
    virtual void CopyExchangeFiles(int key) = 0;
    virtual void LoadExchangeDefinition(int key, const QDate& date) = 0;
    virtual void RunExchange(int key) = 0;
    // After loading: how the definition's requests are marked (0 delivery, 1 collection).
    virtual int Rozvoz() const { return 0; }
};

// An exchange engine works on fixed connection and dataset handles ("Pr1", "Pr2", "Open", ...),
// so one engine at a time may live in the process: a run or a load of a definition holds this
// guard for the engine's whole life. Only the user-interface thread takes it.
class TExchangeGuard {
public:
    TExchangeGuard(); // takes the guard when it is free
    ~TExchangeGuard();
    TExchangeGuard(const TExchangeGuard&) = delete;
    TExchangeGuard& operator=(const TExchangeGuard&) = delete;
    bool Taken() const { return taken_; }
    // Someone holds the guard.
    static bool Busy();
    // "Přenos dat již probíhá." in an information box.
    static void ShowBusy();

private:
    bool taken_ = false;
};

// The agenda windows an opener can create.
enum class TAgenda { Distribution, Trips, AddressBook, Exchange, Units, Goods, FavouriteRoutes, Orders };

// What the openers need of the main window: its MDI children by caption, its window list and the
// agenda windows themselves. CreateAgendaWindow makes the window under the caption, owned by the
// application, and sets it up for its agenda (connection "Con", its list filled); the distribution
// window also attaches the distribution registered under the caption. Null: not available.
class TAgendaWindowHost {
public:
    virtual ~TAgendaWindowHost() = default;
    virtual bool HasChildWithCaption(const QString& caption) = 0;
    virtual void ActivateChildByCaption(const QString& caption) = 0;
    virtual QWidget* CreateAgendaWindow(TAgenda agenda, const QString& caption) = 0;
    virtual void UpdateWindowList(bool force) = 0;
};

// One row of the atlas table.
struct TAtlasRow {
    const char* Name;
    const char* Code;
    int MapVersion;
    const char* TownFile;
    int TownCount;
    bool Praha;
};

// The data folder of the firm databases: the setting "DataDir" of "\ProgramSeting" (local
// machine), else "Data" beside the program; it always ends with a separator.
QString GetDataDirectory();
// The program's folder: $VEXLOR_PROGRAM_DIR, else the folder of the executable.
QString GetProgramDirectory();

class TMainManager;

// Makes the manager's application controller and sets how the manager frees it.
void InstallInOutManager(TMainManager& manager);

class TInOutManager {
public:
    // The version of the schema this program builds.
    static constexpr const char* ProgramDatabaseVersion = "3.850";

    // Reads the atlas ("Atlas" of "\ProgramSeting", local machine; "Česká Republika 8" when
    // missing) and writes the map engine's registry defaults.
    TInOutManager();
    // Stops the municipality loader.
    ~TInOutManager();
    TInOutManager(const TInOutManager&) = delete;
    TInOutManager& operator=(const TInOutManager&) = delete;

    // ".mdb" paths give the Jet text, ".udl" paths "FILE NAME=" and the path, others "".
    static QString BuildConnectionString(QString path);
    static bool IsMdbFile(QString path);
    // Versions read as numbers whatever the locale ("." or "," as the decimal sign); false
    // when either is no number.
    static bool IsNewerVersion(QString stored, QString program);

    void OpenFirmDatabase(bool clearWhenNone, QString path);
    // False when a window stays open (its user cancelled closing it).
    bool CloseAllAgendaWindows();
    bool CheckDatabaseVersion(QString path);
    QString ReadDatabaseVersion(QString path);
    void WriteDatabaseVersion(QString connectionText, QString version);
    // false when the copy failed; the new column is then dropped again, so that the next
    // upgrade adds it anew and copies once more.
    bool MigrateColumn(QString connectionText, QString table, QString older, QString newer);
    bool EnsureVolumeUnits(QString path);
    QString ReadFirmName(QString path);
    QString GetFirmField(QString column);
    void SetFirmNameText(QString text);
    QString GetFirmNameText();
    // Sets the text of a panel of the main window's status bar.
    void SetStatusText(int panel, const QString& text);
    void SetAgendaTitle(QString text);

    TPrubehDlg* CreateProgressWindow(QString message, QString caption);
    void ShowProgressWindow(TPrubehDlg* window);
    void CloseProgressWindow(TPrubehDlg* window);

    QString FirmDatabasePath;
    QString FirmFileName;

    // Start sequence.
    // Makes the main window through MainFormFactory, restores its placement, disables the agenda
    // commands and shows it.
    void CreateMainForm();
    // The splash (modal false: shown without waiting) or the about box (modal true); the box stays
    // in AboutBox until CloseAboutBox frees it.
    void ShowAboutBox(bool modal);
    void CloseAboutBox();
    // Transfer interval, login when users are recorded, the firm list, Timer4, then the message
    // loop; returns when the loop ends. After a failed start (the manager's StartFailed) the run
    // flag is cleared instead, and the main window closes itself.
    void Run();
    // Users are recorded in the data folder's users file.
    bool HasUsers();
    // The login over the users file: 1 (rights replaced by the user's) or -1.
    int ShowLoginDialog();
    // Runs one exchange definition through a run made by ExchangeRunFactory; nothing without one.
    // While another run or definition load holds the exchange guard, it says so and runs nothing.
    void RunExchangeDefinition(int key, const QDate& date);
    std::function<TExchangeRun*()> ExchangeRunFactory;
    // The message loop of Run; tests replace it.
    std::function<int()> MessageLoop;
    TAboutBox1* AboutBox = nullptr;

    // Hooks of the main window and the firm list.
    // The firm list: fills itself for the path (empty: the user chooses), sets the chosen path
    // and firm name; an empty chosen path means no choice.
    std::function<void(const QString& path, QString& chosenPath, QString& chosenName)> ChooseFirm;
    // Closes the agenda windows; false when one stays open (its unsaved edits kept).
    std::function<bool()> CloseAllChildren;
    std::function<void(bool)> EnableAgendaCommands;
    std::function<void(bool)> EnableChildAgendaLinks;
    // Status panel 1 (the firm's name).
    std::function<void(const QString&)> SetStatusPanel1;
    std::function<QString()> GetStatusPanel1;
    std::function<void(const QString&)> SetAgendaTitleText;
    // Called with the progress window of the upgrade once it is shown (for tools and tests).
    std::function<void(TPrubehDlg*)> ProgressShown;

    // The atlas table; a name not in it (compared exactly) leaves the outputs as they are.
    static const TAtlasRow AtlasTable[8];
    static void SelectAtlas(const QString& name, QString& code, int& mapVersion, QString& townFile,
                            int& townCount, bool& praha);

    // The periodic-transfer interval in milliseconds of an "IntImp" text ("H:mm:ss"): hours,
    // minutes and seconds all count, 0 means off; a text that is no time keeps current.
    static int TransferInterval(const QString& text, int current);
    // The interval from the setting "IntImp" of "\ProgramSeting" (local machine); current when unset.
    static int StoredTransferInterval(int current);

    // The municipality loader over the current atlas's file; one at a time (a running one is
    // stopped first). StopTownLoader cancels it and waits for its end.
    void StartTownLoader(TBussinessRegistry* registry);
    void StopTownLoader();

    // Agenda openers: one window per caption, activated when already open; nothing opens
    // without the agenda's right. The distribution window's opener returns the new window, or
    // null when one was activated, refused, or a creation is under way.
    QWidget* OpenDistributionWindow(const QString& caption);
    void OpenTripsWindow(const QString& caption);
    void OpenAddressBookWindow(const QString& caption);
    void OpenExchangeWindow(const QString& caption);
    void OpenUnitsWindow(const QString& caption);
    void OpenGoodsWindow(const QString& caption);
    void OpenFavouriteRoutesWindow(const QString& caption);
    void OpenOrdersWindow(const QString& caption);

    QString AtlasName;
    QString AtlasCode = QStringLiteral("CzRep");
    int MapVersion = 80;
    bool PrahaAtlas = false;
    QString TownFile = QStringLiteral("CR_obce.xml");
    int TownCount = 19947;
    // The atlases installed for the map control at a data version (80 or 90), each entry
    // "name [short name]" as its GetInstalledMapsCombo lists them; unset: none is installed.
    std::function<QStringList(short dataVersion)> InstalledMaps;
    // The logged-in user's rights (all granted while no user is defined) and the run flag.
    TUserRights Rights;
    bool RunFlag = true;
    bool CreatingDistributionWindow = false;
    bool PrintDone = false;

    TAgendaWindowHost* AgendaHost = nullptr;
    // The main window, once CreateMainForm made it through MainFormFactory (the program sets the
    // factory; the window hooks itself in: AgendaHost, TownView and the hooks above).
    TMainWindowHost* MainForm = nullptr;
    std::function<TMainWindowHost*(TInOutManager&)> MainFormFactory;
    // The main window's ready labels, percent label and municipality combo box.
    TTownLoaderView* TownView = nullptr;
    // The menu state of a window kind, set by the main window; agenda windows call
    // SetMenuForAgenda when they are activated.
    std::function<void(const QString& kind)> MenuForAgenda;
    void SetMenuForAgenda(const QString& kind)
    {
        if (MenuForAgenda)
            MenuForAgenda(kind);
    }

private:
    // The host when the right is granted and no window of the caption is open (that one is
    // activated); null otherwise.
    TAgendaWindowHost* HostForNewWindow(TRight right, const QString& caption);
    void OpenAgendaWindow(TAgenda agenda, TRight right, const QString& caption);

    TBussinessRegistry* TownRegistry = nullptr; // where the running loader was started
    QString StatusText;                         // status panel 1 while no main window is hooked
    bool NewerDatabase = false;                 // the last version test found a newer database

public:
    // ---- Dialog launchers, tool windows, shell operations (TInOutManagerDialogs.cpp) ----
    // Each launcher makes its dialog through Dialogs (unset: the shell's own dialogs only), runs
    // it and frees it before it returns; a dialog that cannot be made counts as cancelled. The
    // login (ShowLoginDialog above) runs the shell's own dialog.
    TDialogFactory* Dialogs = nullptr;
    TDialogFactory& DialogFactory();

    bool ShowServiceDialog(TServiceTexts& values, int mode);
    void ShowUsersDialog();
    int ShowRouteCalculationWizard(TNastaveniEngineItemList* settings, TCarList* cars,
                                   TRouteStopList* requests, int& method, int& weekday,
                                   QString& favouriteRoute);
    void ShowExchangeDefinitionDialog(int key);
    int ShowAccountingLinkSettings(int& a, int& b, int c, int d, int e, int f);
    void ShowFieldMappingDialog(int a, int b, const QString& t1, const QString& t2, const QString& t3,
                                const QString& t4, int c);
    bool ShowInsertFieldsDialog(const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                                QString& r1, QString& r2);
    void ShowWebUpdateDialog();
    int ShowOpenDistributionDialog();
    // Day: the plan's delivery day, which the name of a new plan suggests (invalid: today).
    int ShowSaveDistributionDialog(const QDate& day = QDate());
    void ShowMapLayerSettings();
    void ShowProgramSettings();
    // A list window passes the order it shows its table in (TDialogFactory.h).
    void ShowPrintDialog(const QString& kind, const QString& t1, const QString& t2, const QString& t3,
                         const QString& t4, const std::optional<TPrintListOrder>& listOrder = std::nullopt);
    // The program has a print dialog (its factory makes one).
    bool IsPrintDialogAvailable();
    void ShowTablePropertiesDialog(int a, const QString& t1, const QString& t2, int b, const QString& t3,
                                   int c, int d);
    QString ShowTableChoiceDialog(const QString& text, std::array<QString, 6>& texts);
    void ShowCalculationSettings();
    // The trip column's name in, the chosen trip out; dates and times from, to.
    bool ShowGpsFilterDialog(QString& trip, double& dateFrom, double& dateTo, double& timeFrom,
                             double& timeTo);
    bool ShowDistributionSettingsDialog(TNastaveniEngineItemList* settings);
    bool ShowWaybillDialog(TWaybillArgs& args);
    bool ShowTripDialog(TTripArgs& args);
    bool ShowUnitDialog(QString& t1, QString& t2, QString& t3, QString& t4);
    int ShowExitDialog();
    bool ShowRestrictionEditDialog(std::array<QString, 5>& texts);
    bool ShowRouteChoiceDialog(int& first, int& second, bool value, bool modal, bool openCaptions);
    bool ShowLogBookImportDialog(TLogBookImportArgs& args);
    void ShowVehicleChoiceDialog(QString& keys);
    bool ShowWebExportDialog(bool& preview, QString& target, QString& style, bool& allRoutes, bool& firma,
                             bool& ulice, bool& obec, bool& psc, bool& hmotnost);
    bool ShowLogBookRebuildDialog(TLogBookRebuildArgs& args);
    int ShowDistanceCalculationDialog(QString& description, const QString& from, const QString& to);
    bool ShowDateChangeDialog(const QString& caption, const QString& prompt, QDate& date);
    void ShowTipOfTheDay();
    // The help window at the page of a help context (0: the contents).
    void ShowHelp(int context);
    void ShowGettingStarted();
    bool ShowWaybillFilterDialog(QString& t1, QString& t2, QString& t3);
    bool ShowInvoicingWizard(QVariantList& values);
    bool ShowExtraConstraintsDialog(int sourceKind, int key, TConstraintsObject object);
    bool ShowRequestDialog(TRequestArgs& args);
    bool ShowDelayChangeDialog(double& duration);
    bool ShowDateRangeDialog(const QString& caption, const QString& prompt, QDate& from, QDate& to);
    void ShowStatisticsDialog();
    QString ShowVehicleFromListDialog(const QString& text, const QDate& date);
    int ShowPictureQualityDialog(int quality);
    int OpenMapWindow(const QString& atlas, const QString& dataVersion, bool modal);
    bool ShowDistributionColumnsDialog();
    bool ShowDocumentItemsDialog(const QString& documentKey);
    bool ShowNumberSeriesDialog();

    // The tool windows of the distribution window, each null or the one of its kind; a window
    // destroyed by its owner leaves its member null.
    QWidget* SearchWindow = nullptr;
    QWidget* RestrictionsWindow = nullptr;
    QWidget* RouteChoiceWindow = nullptr;
    QWidget* GpsPlayer = nullptr;
    void OpenSearchWindow(QWidget* distributionWindow);
    void OpenRestrictionsWindow(QWidget* distributionWindow);
    void OpenRouteChoiceWindow(QWidget* distributionWindow);
    void OpenGpsPlayer(QWidget* distributionWindow);
    void ShowSearchWindow(bool show);
    void ShowRestrictionsWindow(bool show);
    void ShowRouteChoiceWindow(bool show);
    void ShowGpsPlayer(bool show);
    void ActivateGpsPlayer();
    void CloseSearchWindow();
    void CloseRestrictionsWindow();
    void CloseRouteChoiceWindow();
    void CloseGpsPlayer();
    bool IsSearchWindowOpen() const { return SearchWindow != nullptr; }
    bool IsRestrictionsWindowOpen() const { return RestrictionsWindow != nullptr; }
    bool IsRouteChoiceWindowOpen() const { return RouteChoiceWindow != nullptr; }
    bool IsGpsPlayerOpen() const { return GpsPlayer != nullptr; }

    // Only web addresses and documents of the expected kinds are opened (vx::shell::ShellOpen).
    void ShellOpen(const QString& text);
    void ShellOpenDocument(const QString& text);
    void OpenMakerWebPage();
    void OpenProductWebPage();
    void OpenSupportWebPage();
    void ExitProgram();
    void DeleteMapPrintFile();

private:
    void OpenToolWindow(QWidget*& member, QWidget* (TDialogFactory::*create)(QWidget*),
                        QWidget* distributionWindow);
    void CloseToolWindows();

    // ---- Firm databases: new firm, server template, own firm, new year (firmcreate.cpp) ----
public:
    // Runs the new-firm wizard and makes the database with its schema and version record: the
    // new file's path, for a server database the path of its new data link "<name>.udl" in
    // the data folder; "" when nothing was made (failures are told in a message box).
    QString CreateFirmDatabase();
    QString DefaultMdbFileName();
    bool ShowNewFirmDialog(QString& path, QString& database, bool& server);
    // Makes "SQL/DefaultSQL.udl" of the data folder when missing and edits it in the program's
    // data-link dialog; a folder that cannot be made is told in a message box.
    void EditDefaultSqlLink();
    // "Pages/novafirma.htm" beside the program in the main window's browser, else its home page.
    void ShowNewFirmPage();
    int BackupDatabase(QString path);
    int PrepareNewYearDatabase(QString path);
    // The own-firm dialog over the open firm ("Con").
    void ShowFirmSettings();
    bool ShowNewYearDialog(QString& path, QString& year);
    // The main window's browser: shows a page (a file path), or its home page for "".
    std::function<void(const QString& page)> NavigateBrowser;

    // ---- Lookups and combo fillers over the open firm ("Con"), defined in vexmain/masterdata ----
    // Each reads the database afresh through a dataset of its own handle, created and deleted within
    // the call; keys are bound as parameters. A vehicle label is `spz`, one blank, `name`. Label and
    // text lookups keep the last matching row; nothing found gives the value after "else".
public:
    void FillCarsCombo(QComboBox* combo);             // cleared; vehicles for distribution, not retired
    void FillDriversCombo(QComboBox* combo);          // cleared; drivers not deleted
    void FillCrewCombo(QComboBox* combo);             // appended; crew members not deleted
    void FillCustomersCombo(QComboBox* combo);        // cleared; customers not deleted
    void FillNumberSeriesCombo(QComboBox* combo);     // appended; every series
    int GetNumberSeriesKey(const QString& text);      // exact `popis`, else 0
    void FillRestrictionNamesCombo(QComboBox* combo); // cleared, one empty item, then every name
    QString GetRestrictionName(int key);
    float GetCarCapacity(const QString& vehicleLabel); // else -1
    int GetCarKeyByName(const QString& vehicleLabel);  // else 0
    QString GetCarDriver(const QString& vehicleLabel);
    double GetCarVolume(int key);
    QString GetCarPlate(int key);
    int GetDriverKeyByAbbreviation(const QString& text); // any role, deleted ones too; else 0
    void FillUnitsCombo(QComboBox* combo);
    int GetUnitKeyByName(const QString& name); // any letter case; else -1
    QString GetUnitNameByKey(int key);
    // The unit's base unit name and coefficient (name in any letter case); false, outputs untouched.
    bool GetUnitBase(const QString& name, QString& baseName, double& coefficient);
    void FillFirmsCombo(QComboBox* combo);                // text and items cleared; every firm name
    void FillFavouriteRoutesCombo(QComboBox* combo);      // appended; routes the combo lacks
    void FillFavouriteRouteGroupsCombo(QComboBox* combo); // appended; groups the combo lacks
    // The field of the first row of `select * from <table> where <condition>` as text, else "".
    // Table and condition come from the program's code; values go in parameters (":name").
    QString LookupField(const QString& table, const QString& condition, const QString& field,
                        const QVariantMap& parameters = {});
    // The highest end reading of the vehicle's trips; without one above 0 its `startkm`; else 0.
    int GetLastOdometer(int vehicleKey);
    // Cubic centimetres in one unit: the coefficients along its chain to cm3 (at most 50 links);
    // 1 when the chain breaks, loops, runs longer or the product leaves the 64-bit range.
    double GetUnitVolumeCm3(const QString& unitName);
    static bool ComboLacksItem(const QComboBox* combo, const QString& text);
    // The combo's text equals one of its items exactly.
    static bool ComboHasOwnText(const QComboBox* combo);

    // ---- Municipalities of the current atlas (vexmain/masterdata) ----
    // The fillers wait until the loader has put every label into the main window's combo box and
    // copy its items at once; the finders wait until the file has been read. Waits let the user
    // interface run and may be entered again from it. Results point into the shared list.
    void FillMunicipalityCombo(QComboBox* combo);
    void FillMunicipalityList(QListWidget* list);
    TObec* FindMunicipalityByLabel(const QString& label);               // first exact label in list order
    TObec* FindNearestMunicipality(const QString& x, const QString& y); // null for an empty list
    TObec* FindMunicipalityByMapCode(const QString& code);              // first exact `LXkod`
    TObecList* GetMunicipalityList();
    // The combo filler and the label finder above as the shell's windows reach them (the shell
    // does not call this library); unset, there are no municipalities.
    std::function<void(QComboBox*)> MunicipalityComboFiller;
    std::function<TObec*(const QString& label)> MunicipalityFinder;
    // Points the two at FillMunicipalityCombo and FindMunicipalityByLabel.
    void InstallMunicipalityLookups();

    // ---- Bus stops, post offices and postal zones: "db/bus.mdb", "db/PSC.mdb", "db/posta.mdb" ----
    // Beside the program, opened read-only for one call; a missing file finds nothing silently.
    // The nearest stop strictly within 100 map units on both axes; outputs untouched when none.
    void FindNearestBusStop(const QString& x, const QString& y, QString& municipality, QString& street);
    QString GetPostOffice(const QString& code); // the code as given
    QString GetPostalZone(QString code);        // a six-character code loses its fourth character

    // ---- Rates "Sazby.xml" and fuel prices "PHM.xml" beside the program ----
    // The value of the kind's column in the row with the latest `datum` on or before the day
    // ("d.m.yyyy"; dates compared as days) and after the base date (1.1.1990, 1.1.1900); the
    // first such row in the file among equal dates. None when no row applies, the row leaves the
    // kind's cell empty or the kind has no column. An unreadable file or a day that is no date is
    // reported once through the data layer and gives none.
    std::optional<double> FindMileageRate(const QString& day, int vehicleKind);
    std::optional<double> FindFuelPrice(const QString& day, int fuelKind);
    // The same, 0 for none.
    double GetMileageRate(const QString& day, int vehicleKind);
    double GetFuelPrice(const QString& day, int fuelKind);

    // ---- Reading requests into a distribution (vexmain/engine/ui) ----
    // The route-calculation setting of the name: its default overlaid with the stored value of
    // "\RozvozFormSeting" (local machine); "" when there is no such setting.
    QString GetCalcSetting(const QString& name);

    // ---- Mail, the support letter and SMS (TInOutManagerMail.cpp) ----
public:
    // The mail dialog in a mode: 2 the support mail.
    void ShowMailDialog(int mode);
    // A mail with the values in the compose window; callers put the recipients' addresses,
    // joined by ",", into the name and leave the address empty.
    void ShowPrefilledMailDialog(const QString& recipientName, const QString& recipientAddress,
                                 const QString& subject, const QString& body, const QString& attachment,
                                 unsigned char showDialog);
    // The ticked recipients' addresses joined by ","; "" when none.
    QString PickMailRecipients();
    // Writes "TechHelp.txt" (Windows-1250, CR LF) into the current folder and opens it.
    void WriteBugReportLetter();
    void ShowSmsDialog(const QString& number, const QString& text, bool showDialog);

    // ---- Reading requests from documents (vexmain/engine/ui) ----
public:
    // The read-requests dialog, then the reading into the distribution's lists: the next counter
    // value. The cancelled flag stays set (and nothing is read or written) unless "Ok" was chosen.
    int ImportRequests(TRouteStopList* requests, int counter, bool& simplifiedImport, bool& cancelled,
                       TRouteList* routes, bool& dropZeroWeight, TDistribution* distribution);
    // A row of `adf` with the outside key, else with the firm name (any case); street, town and
    // postal code take no part.
    bool AddressExists(const QString& firm, const QString& street, const QString& town,
                       const QString& postcode, const QString& outsideKey);
    void InsertAddress(const QString& firm, const QString& street, const QString& town,
                       const QString& postcode, const QString& outsideKey, const QString& companyNumber,
                       const QString& taxNumber, const QString& x, const QString& y);
    // The document's rows of the reading's open "fapol" dataset, each at the head of the request's
    // lines; the distribution owns the new lines.
    void ReadDocumentLines(TRouteStop* request, int documentKey, bool matchGoods,
                           TDistribution* distribution);
    int FindGoods(const QString& name, const QString& code); // by code, else by name (any case); else 0
    bool IsGoodsExcluded(int goodsKey);
    void InsertGoods(const QString& name, const QString& code);
    // The last reading's texts of a stored distribution (`rozvoz`): setters 1 when written, 0 when
    // the key names not exactly one row; getters "" then.
    int SetImportDate(int key, const QString& text);
    int SetImportOperator(int key, const QString& text);
    int SetImportField(int key, const QString& text);
    QString GetImportDate(int key);
    QString GetImportOperator(int key);
    QString GetImportField(int key);
    // The municipality of the postal code whose name agrees with the town, from the distribution's
    // lists; false, request or texts untouched, when none.
    bool LocateMunicipality(const QString& town, const QString& postcode, TRouteStop* request,
                            TDistribution* distribution);
    bool LocateMunicipalityPosition(const QString& town, const QString& postcode, QString& x, QString& y,
                                    TDistribution* distribution);
    // The delivery-or-collection mark (`rozvoz`) of an exchange definition loaded for a day; unset:
    // its `imex` row is read. 0 when the key names no definition.
    std::function<int(int key, const QDate& day)> LoadDeliveryMark;

    // ---- Master-data import from another database (TInOutManagerImport.cpp) ----
public:
    // What one table copy did. Connected false: a database could not be opened (Failure says
    // why) and nothing was copied; otherwise Copied rows were appended and Failed rows had a
    // value or the row itself refused (Failure holds the first reason).
    struct TTableCopyResult {
        bool Connected = false;
        QString Failure;
        int Copied = 0;
        int Failed = 0;
    };
    // Each picks a database file and appends every row of its table to the open firm's table.
    void ImportAddressBookFromDatabase();
    void ImportGoodsFromDatabase();
    void ImportPersonsFromDatabase();
    void ImportCarsFromDatabase();
    void ImportRestrictionNamesFromDatabase();
    // The columns each import copies, in order.
    static QStringList AddressBookImportFields();
    static QStringList GoodsImportFields();
    static QStringList PersonImportFields();
    static QStringList CarImportFields();
    static QStringList RestrictionNameImportFields();
    // Appends every row of the source query to the target query's table over the connections
    // "ODC" and "DOC" and the datasets "ODD" and "DOD", copying the listed columns by name, all
    // rows in one transaction on the target. Vehicle driver keys that name no person of the
    // target are stored as 0. The progress window (may be null) shows the bar and "i/n".
    TTableCopyResult CopyTableBetweenDatabases(const QString& sourceText, const QString& targetText,
                                               const QString& sourceQuery, const QString& targetQuery,
                                               const QStringList& fields, TPrubehDlg* progress);
    // The database file of an import; unset: the open-file dialog. Empty: the user gave up.
    std::function<QString()> ChooseImportFile;

private:
    void ImportTableFromDatabase(const QString& table, const QStringList& fields);
};
