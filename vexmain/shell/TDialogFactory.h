#pragma once
// The dialogs the application controller launches, each seen through a small interface with the
// values the launcher hands in and reads back. The program's factory makes the real dialogs; a
// dialog the factory cannot make (null) counts as cancelled and nothing is shown. Tests give the
// controller a factory of doubles.
//
// Dialogs whose entry method shows them return its result from that method; the others are
// prepared through their set-up methods and run by the launcher through Exec(), which returns
// the OK flag (or the dialog's modal result where the launcher passes it on).

#include "vexmain/shell/TUserRights.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <array>
#include <memory>
#include <variant>

class QWidget;
class TCarList;
class TNastaveniEngineItemList;
class TRoute;
class TRouteStop;
class TRouteStopList;
class IMailDialog; // vexmain/shell/maildialogs.h
class ISMSDlg;

// The service or cost record of the service dialog.
using TServiceTexts = std::array<QString, 6>;

// The arguments of the waybill dialog: three switches by value (km, engine hours, volume), then
// 29 texts and the day by reference, in the dialog's order.
struct TWaybillArgs {
    bool Km = false;
    bool EngineHours = false;
    bool Volume = false;
    std::array<QString, 29> Texts;
    QDateTime Day;
};

// The 25 arguments of the trip dialog, in its order.
struct TTripArgs {
    QString StartKm, EndKm, DifferenceKm, AcceptedKm, Plate, Driver;
    QDateTime Date, DateTo;
    QString FuelLitres, FuelAmount, RefuellingPlace, Route, Purpose;
    bool WithTrailer = false;
    bool PrivateTrip = false;
    bool TemplateMode = false; // by value
    QString TrailerPercentage, PricePerLitre, Nahrada, Compensation, Consumption, PriceSource;
    bool CompensationApplies = false; // by value
    int VehicleKind = 0;              // by value
    int FuelKind = 0;                 // by value
};

// The thirteen references of the log-book rebuild wizard.
struct TLogBookRebuildArgs {
    QString KmFrom, KmTo;
    QDate DateFrom, DateTo;
    std::array<bool, 7> Weekdays{}; // Monday to Sunday
    bool OccupiedDays = false;
    QString KmPerDay;
};

// The references of the log-book import dialog.
struct TLogBookImportArgs {
    QString Unused1, Unused2;
    int Mode = 0;
    bool KeepPlate = false;
    QString NewPlate;
    bool LogBook = false;
};

// The in/out values of the request dialog.
struct TRequestArgs {
    QString Firm, Street, Town, PostCode, X, Y, Weight, Volume, Number, Amount, Kind;
    QDateTime Date;
};

class IServisDlg {
public:
    virtual ~IServisDlg() = default;
    virtual void SetMode(int mode) = 0;
    virtual void SetValues(const TServiceTexts& values) = 0;
    virtual bool Exec() = 0;
    virtual TServiceTexts GetValues() = 0;
};

class IUsersDlg {
public:
    virtual ~IUsersDlg() = default;
    virtual bool Execute() = 0;
};

class IVypocetTrasDlg {
public:
    virtual ~IVypocetTrasDlg() = default;
    virtual void LoadSettings(TNastaveniEngineItemList* settings) = 0;
    virtual void LoadCars(TCarList* cars) = 0;
    virtual void ShowRequestStats(TRouteStopList* requests) = 0;
    virtual void SetMethod(int method) = 0;
    virtual void SetWeekday(int weekday) = 0;
    virtual void SetFavouriteRoute(const QString& name) = 0;
    virtual bool Exec() = 0;
    virtual int GetMethod() = 0;
    virtual int GetWeekday() = 0;
    virtual QString GetFavouriteRoute() = 0;
};

// Prepare stores a preset for the keys -1 to -5 and sets the dialog up for any other key.
class IInExSetingDlg {
public:
    virtual ~IInExSetingDlg() = default;
    virtual void Prepare(int key) = 0;
    virtual int Exec() = 0;
};

class ICiglerNastavDlg {
public:
    virtual ~ICiglerNastavDlg() = default;
    virtual int Execute(int& a, int& b, int c, int d, int e, int f) = 0;
};

class INastavPoleDlg {
public:
    virtual ~INastavPoleDlg() = default;
    virtual void Execute(int pairKey, int definitionKey, const QString& sourceConnection,
                         const QString& targetPath, const QString& sourceTable, const QString& targetTable,
                         int knownSource) = 0;
    virtual int Exec() = 0;
};

class IVlozeniPoliDlg {
public:
    virtual ~IVlozeniPoliDlg() = default;
    virtual bool Execute(const QString& sourceConnection, const QString& sourceTable,
                         const QString& targetPath, const QString& targetTable, QString& sourceField,
                         QString& targetField) = 0;
};

// A dialog that is only run modally.
class IModalDlg {
public:
    virtual ~IModalDlg() = default;
    virtual int Exec() = 0;
};

// The stored-distributions dialog; Result() is the chosen plan's key (0 = none).
class IReadRozvozDlg {
public:
    virtual ~IReadRozvozDlg() = default;
    virtual void SetOpenMode() = 0;
    virtual void SetSaveMode() = 0;
    // The day the name of a new plan suggests in save mode (an invalid day: today).
    virtual void SetSaveDay(const QDate&) {}
    virtual void SetMonth(int month) = 0; // its month list ComboBox1
    virtual void FillList(int month, int other) = 0;
    virtual int Exec() = 0;
    virtual int Result() = 0;
};

class INastaveniMapDlg {
public:
    virtual ~INastaveniMapDlg() = default;
    // The count of layers listed.
    virtual int FillLayers(bool load) = 0;
    virtual int Exec() = 0;
};

// Shows itself modally and stores the options on OK.
class INastvProgramDlg {
public:
    virtual ~INastvProgramDlg() = default;
    virtual void Execute() = 0;
};

// The order a list window shows its table in: the table's name and its fields as a table
// object's IndexFieldNames ("firma DESC"); no fields: the order the database gives.
struct TPrintListOrder {
    QString Table;
    QString Fields;
};

// False from Prepare: there is nothing to print and the dialog is not shown.
class IPrintNewDlg {
public:
    virtual ~IPrintNewDlg() = default;
    virtual bool Prepare(const QString& kind, const QString& t1, const QString& t2, const QString& t3,
                         const QString& t4) = 0;
    // The calling window's order, for the layouts that list its whole table; a dialog that
    // prints no such layouts keeps none.
    virtual void SetListOrder(const TPrintListOrder& order) { (void)order; }
    virtual int Exec() = 0;
};

class IVlastnostiTabulky {
public:
    virtual ~IVlastnostiTabulky() = default;
    virtual void Execute(const QString& sourceConnection, const QString& targetPath, int definitionKey,
                         int knownSource, const QString& parentSourceTable, int parentKey, int pairKey) = 0;
    virtual int Exec() = 0;
};

class IVyberTabulkyDlg {
public:
    virtual ~IVyberTabulkyDlg() = default;
    virtual QString Execute(const QString& text, std::array<QString, 6>& texts) = 0;
};

class IFilterGPSDlg {
public:
    virtual ~IFilterGPSDlg() = default;
    // The trip column's name in, the chosen trip out; dates and times from, to.
    virtual bool Execute(QString& trip, double& dateFrom, double& dateTo, double& timeFrom,
                         double& timeTo) = 0;
};

class INastaveniRozvozuDlg {
public:
    virtual ~INastaveniRozvozuDlg() = default;
    virtual bool Execute(TNastaveniEngineItemList* settings) = 0;
};

class IPutovkaDlg {
public:
    virtual ~IPutovkaDlg() = default;
    virtual bool Execute(TWaybillArgs& args) = 0;
};

class IJizdaDlg {
public:
    virtual ~IJizdaDlg() = default;
    virtual bool Execute(TTripArgs& args) = 0;
};

class INastavMJ {
public:
    virtual ~INastavMJ() = default;
    virtual bool Execute(QString& t1, QString& t2, QString& t3, QString& t4) = 0;
};

class IKonecForm {
public:
    virtual ~IKonecForm() = default;
    virtual int Execute() = 0;
};

class IOmezeniEditDlg {
public:
    virtual ~IOmezeniEditDlg() = default;
    virtual bool Execute(std::array<QString, 5>& texts) = 0;
};

// The stored-distributions navigator; run modally here, non-modally as a tool window.
class IVyberTrasDlg {
public:
    virtual ~IVyberTrasDlg() = default;
    virtual bool Execute(int& first, int& second, bool value, bool modal, bool openCaptions) = 0;
};

class IImpKJDlg {
public:
    virtual ~IImpKJDlg() = default;
    virtual bool Execute(TLogBookImportArgs& args) = 0;
};

class IVyberVozidelDlg {
public:
    virtual ~IVyberVozidelDlg() = default;
    // The keys of the ticked vehicles joined by ",".
    virtual void Execute(QString& keys) = 0;
};

class IExportNETDlg {
public:
    virtual ~IExportNETDlg() = default;
    // The web export's options, read when the dialog opens and written back only on "Ok".
    virtual bool Execute(bool& preview, QString& target, QString& style, bool& allRoutes, bool& firma,
                         bool& ulice, bool& obec, bool& psc, bool& hmotnost) = 0;
};

class INastaveniRekDlg {
public:
    virtual ~INastaveniRekDlg() = default;
    virtual bool Execute(TLogBookRebuildArgs& args) = 0;
};

class IVypVzdalenostiDlg {
public:
    virtual ~IVypVzdalenostiDlg() = default;
    // The kilometres (-1 when cancelled); on "Ok" the trip's description.
    virtual int Execute(QString& description, const QString& from, const QString& to) = 0;
};

class IChDatumDlg {
public:
    virtual ~IChDatumDlg() = default;
    virtual bool Execute(const QString& caption, const QString& prompt, QDate& date) = 0;
};

class IFilterPutDlg {
public:
    virtual ~IFilterPutDlg() = default;
    virtual bool Execute(QString& t1, QString& t2, QString& t3) = 0;
};

// The invoicing wizard's values, by their place in the list: texts as QString, flags as bool,
// numbers as int.
namespace Invoicing {
enum Value {
    FirstName, // first address set (the log book's own firm), hidden
    FirstStreet,
    FirstPostcode,
    FirstMunicipality,
    FirstIco,
    FirstDic,
    SecondName, // second address set, hidden
    SecondStreet,
    SecondPostcode,
    SecondMunicipality,
    SecondIco,
    SecondDic,
    FurtherText1,        // hidden
    IssueDate,           // "Datum vystavení", text "d.m.yyyy"
    DueDate,             // "Datum splatnosti", text "d.m.yyyy"
    Description,         // "Popis"
    FurtherText2,        // hidden
    UserText,            // hidden ("UZIV")
    Account,             // "Účet"
    VatCode,             // "Typ"
    PreAccountCode,      // "Předkontace"
    VatPayer,            // flag "Plátce DPH", hidden
    ItemMode,            // 0 one item, 1 an item per trip, 2 each trip itemised; hidden
    DistanceVat,         // index into "0 %", "5 %", "22 %", hidden
    DistanceVatIncluded, // flag "Už obsahuje DPH", hidden
    VolumeVat,
    VolumeVatIncluded,
    EngineHoursVat,
    EngineHoursVatIncluded,
    HoursVat,
    HoursVatIncluded,
    AgendaFolder, // "Cesta k agendě"
    YearFolder,   // "Rok"
    NumberSeries, // "Číselná řada"
    CustomerIco,  // "IČO" of "Komu je faktura určena?"
    TotalText,    // the invoice's amounts, shown on the last page; not written back
    Count
};
} // namespace Invoicing

// The invoicing wizard, with its Invoicing::Count values.
class IPruFakturaciDlg {
public:
    virtual ~IPruFakturaciDlg() = default;
    virtual bool Execute(QVariantList& values) = 0;
};

// The object whose restriction codes are edited in memory: a request (kind 0) or a route
// (kind 1); none for the kinds stored by key.
using TConstraintsObject = std::variant<std::monostate, TRouteStop*, TRoute*>;

class IDopOmezeniDlg {
public:
    virtual ~IDopOmezeniDlg() = default;
    virtual bool Execute(int sourceKind, int key, TConstraintsObject object) = 0;
};

class IPozadavekDlg {
public:
    virtual ~IPozadavekDlg() = default;
    virtual bool Execute(TRequestArgs& args) = 0;
};

class IZmenaZdrDlg {
public:
    virtual ~IZmenaZdrDlg() = default;
    virtual bool Execute(double& duration) = 0;
};

class IRozmeziDatumuDlg {
public:
    virtual ~IRozmeziDatumuDlg() = default;
    virtual bool Execute(const QString& caption, const QString& prompt, QDate& from, QDate& to) = 0;
};

class IStatistikaDlg {
public:
    virtual ~IStatistikaDlg() = default;
    virtual void Execute() = 0;
};

// True when a vehicle was chosen; chosen then holds it.
class IVyberCar {
public:
    virtual ~IVyberCar() = default;
    virtual bool Execute(const QString& text, const QDate& date, QString& chosen) = 0;
};

// On OK the quality holds the track bar's position.
class INastaveniKvalityDlg {
public:
    virtual ~INastaveniKvalityDlg() = default;
    virtual bool Execute(int& quality) = 0;
};

class IMDlg {
public:
    virtual ~IMDlg() = default;
    virtual void Open(const QString& atlas, const QString& dataVersion, bool modal) = 0;
};

// A dialog whose entry method shows it and gives its result.
class IExecuteDlg {
public:
    virtual ~IExecuteDlg() = default;
    virtual int Execute() = 0;
};

class IPolEditDlg {
public:
    virtual ~IPolEditDlg() = default;
    virtual int Execute(const QString& documentKey) = 0;
};

// Makes the dialogs. The base makes the dialogs the shell has and nothing else;
// the program's factory adds the others as their subsystems provide them.
class TDialogFactory {
public:
    virtual ~TDialogFactory() = default;

    virtual std::unique_ptr<IServisDlg> CreateServisDlg() { return nullptr; }
    virtual std::unique_ptr<IUsersDlg> CreateUsersDlg(const QString& usersFile);
    virtual std::unique_ptr<IVypocetTrasDlg> CreateVypocetTrasDlg() { return nullptr; }
    virtual std::unique_ptr<IInExSetingDlg> CreateInExSetingDlg() { return nullptr; }
    virtual std::unique_ptr<ICiglerNastavDlg> CreateCiglerNastavDlg() { return nullptr; }
    virtual std::unique_ptr<INastavPoleDlg> CreateNastavPoleDlg() { return nullptr; }
    virtual std::unique_ptr<IVlozeniPoliDlg> CreateVlozeniPoliDlg() { return nullptr; }
    virtual std::unique_ptr<IModalDlg> CreateAktualizaceWeb();
    virtual std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() { return nullptr; }
    virtual std::unique_ptr<INastaveniMapDlg> CreateNastaveniMapDlg() { return nullptr; }
    virtual std::unique_ptr<INastvProgramDlg> CreateNastvProgramDlg();
    virtual std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() { return nullptr; }
    virtual std::unique_ptr<IVlastnostiTabulky> CreateVlastnostiTabulky() { return nullptr; }
    virtual std::unique_ptr<IVyberTabulkyDlg> CreateVyberTabulkyDlg() { return nullptr; }
    virtual std::unique_ptr<IFilterGPSDlg> CreateFilterGPSDlg() { return nullptr; }
    virtual std::unique_ptr<INastaveniRozvozuDlg> CreateNastaveniRozvozuDlg() { return nullptr; }
    virtual std::unique_ptr<IPutovkaDlg> CreatePutovkaDlg() { return nullptr; }
    virtual std::unique_ptr<IJizdaDlg> CreateJizdaDlg() { return nullptr; }
    virtual std::unique_ptr<INastavMJ> CreateNastavMJ() { return nullptr; }
    virtual std::unique_ptr<IKonecForm> CreateKonecForm();
    virtual std::unique_ptr<IOmezeniEditDlg> CreateOmezeniEditDlg() { return nullptr; }
    virtual std::unique_ptr<IVyberTrasDlg> CreateVyberTrasDlg() { return nullptr; }
    virtual std::unique_ptr<IImpKJDlg> CreateImpKJDlg() { return nullptr; }
    virtual std::unique_ptr<IVyberVozidelDlg> CreateVyberVozidelDlg() { return nullptr; }
    virtual std::unique_ptr<IExportNETDlg> CreateExportNETDlg() { return nullptr; }
    virtual std::unique_ptr<INastaveniRekDlg> CreateNastaveniRekDlg() { return nullptr; }
    virtual std::unique_ptr<IVypVzdalenostiDlg> CreateVypVzdalenostiDlg() { return nullptr; }
    virtual std::unique_ptr<IChDatumDlg> CreateChDatumDlg() { return nullptr; }
    virtual std::unique_ptr<IModalDlg> CreateTipDneDlg();
    virtual std::unique_ptr<IFilterPutDlg> CreateFilterPutDlg() { return nullptr; }
    virtual std::unique_ptr<IPruFakturaciDlg> CreatePruFakturaciDlg() { return nullptr; }
    virtual std::unique_ptr<IDopOmezeniDlg> CreateDopOmezeniDlg() { return nullptr; }
    virtual std::unique_ptr<IPozadavekDlg> CreatePozadavekDlg() { return nullptr; }
    virtual std::unique_ptr<IZmenaZdrDlg> CreateZmenaZdrDlg() { return nullptr; }
    virtual std::unique_ptr<IRozmeziDatumuDlg> CreateRozmeziDatumuDlg() { return nullptr; }
    virtual std::unique_ptr<IStatistikaDlg> CreateStatistikaDlg() { return nullptr; }
    virtual std::unique_ptr<IVyberCar> CreateVyberCar() { return nullptr; }
    virtual std::unique_ptr<INastaveniKvalityDlg> CreateNastaveniKvalityDlg();
    virtual std::unique_ptr<IMDlg> CreateMDlg() { return nullptr; }
    virtual std::unique_ptr<IExecuteDlg> CreateNastZobRozvoz() { return nullptr; }
    virtual std::unique_ptr<IPolEditDlg> CreatePolEditDlg() { return nullptr; }
    virtual std::unique_ptr<IExecuteDlg> CreateCisRadyDlg() { return nullptr; }
    virtual std::unique_ptr<IMailDialog> CreateMailDialog();
    virtual std::unique_ptr<ISMSDlg> CreateSMSDlg();

    // The tool windows of the distribution window: made with their owner, placed and shown
    // beside the distribution window. Null: not available.
    virtual QWidget* CreateSearchWindow(QWidget* distributionWindow);
    virtual QWidget* CreateRestrictionsWindow(QWidget* /*distributionWindow*/) { return nullptr; }
    // Made owned by the distribution window and run non-modally with value 1 and the
    // "Otevřít rozvoz" captions.
    virtual QWidget* CreateRouteChoiceWindow(QWidget* /*distributionWindow*/) { return nullptr; }
    virtual QWidget* CreateGpsPlayer(QWidget* /*distributionWindow*/) { return nullptr; }
};
