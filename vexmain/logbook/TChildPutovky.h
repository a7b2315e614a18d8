#pragma once
// The log-book window ("Jízdy"): the vehicle log book of the open firm, an MDI child of the main
// window. On the left the tree of vehicles and persons; on the right the pages "Jízdy",
// "Náklady", "Statistika", "Nastavení vozidla" and "Nastavení osob". The window decides for the
// selected node which page is loaded, which pages and commands are usable and which filter the
// trips list gets; it keeps the two flags of unsaved settings and asks before they are lost.
//
// The window has no menu bar of its own: the main window's "Záznam" menu (trips kind) forwards
// its commands here (TTripsCommands), and the window enables those items as its selection
// changes.
//
// One class over the files of vexmain/logbook. The frame builds the tree, the tool bar, the page
// control and the pages' tool bars and lists; the vehicle and person pages, the trips list, the
// cost records and the statistics figures each have a file of their own.

#include "vexmain/logbook/logbookrules.h"
#include "vexmain/mainform/agendacommands.h"
#include "vexmain/database/TRecordAsRead.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/shell/TMdiWindow.h"

#include "platform/ado/Recordset.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QChartView;
class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QTableView;
class QPoint;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TGuardedSelectionModel;
class TInOutManager;
class TKartoviControl;
class TTabChangeGuard;
class TTripsModel;
struct TStatistikaStruc;
namespace vx::logbook {
struct TTripValues;
}

class TChildPutovky : public TMdiWindow, public TTripsCommands {
    Q_OBJECT
public:
    explicit TChildPutovky(QWidget* Owner = nullptr);
    ~TChildPutovky() override;

    // The tree's width as designed, and the least it may have.
    static constexpr int DesignedTreeWidth = 185;
    static constexpr int MinTreeWidth = 140;
    // The node's icon index (into the window's images) in this role; its key in Qt::UserRole.
    static constexpr int IconRole = Qt::UserRole + 1;
    // The window's images: 0 person, 1 done record, 3 vehicle group, 5 vehicle (others unused).
    static QIcon Picture(int Index);

    // ---- Creation, activation, closing ----
    // The start: trips list, tree, tabs, municipalities (the factory calls it once the caption
    // is set).
    void FormCreate();
    void FormActivate();
    // False: the window stays open (the save questions were cancelled).
    bool FormCloseQuery();
    void FormClose();
    void FormResize();
    // The tree width from "TreeView1W" of "\PutovkyFormSeting" and back.
    void LoadLayout();
    void SaveLayout();
    int TreeWidth() const;
    void SetTreeWidth(int Width);

    // ---- The tree ----
    void FillVehicleTree();
    void FillPersonTree();
    // The selected node; null when none.
    QTreeWidgetItem* SelectedNode() const;
    vx::logbook::TNodeInfo NodeInfo(const QTreeWidgetItem* Node) const;
    vx::logbook::TNodeInfo SelectedInfo() const { return NodeInfo(SelectedNode()); }
    // The group node; null before the tree is built.
    QTreeWidgetItem* GroupNode(vx::logbook::TGroup Group) const;
    // A child node under the parent with the caption, icon and key (its data in Qt::UserRole).
    static QTreeWidgetItem* NewNode(const QString& Caption, int Icon, int Key);
    // Selects the node as the program does: no questions; the selection handling runs.
    void SelectNode(QTreeWidgetItem* Node);
    // After the selection moved to the node (null: no node is selected).
    void TreeView1Change(QTreeWidgetItem* Node);
    // Removes the nodes of new vehicles never saved (key 0) but the one kept: a new vehicle left
    // without saving is no vehicle.
    void DropUnsavedVehicles(const QTreeWidgetItem* Keep);
    // Before the selection moves: the save questions; false keeps the old node.
    bool TreeView1Changing();
    // The pop-up menu's items for the node.
    void UpdateTreeMenu(QTreeWidgetItem* Node);

    // ---- The pages ----
    vx::logbook::TTab ActiveTab() const;
    // Makes the tab active as the program does: no questions, no tab handling.
    void ShowTab(vx::logbook::TTab Tab);
    // Before the user's tab change: the save questions, then the trips tab pinned for a node
    // that holds 0. False refuses the change.
    bool PageControl1Changing(int NewIndex);
    void PageControl1Change();
    void UpdatePages(bool Reset);
    // The statistics back to their prompt: list and chart emptied, list disabled, panel shown.
    void ResetStatistics();
    // The statistics chart's series removed.
    void ClearStatisticsChart();
    // Marks the page's edit controls (by name, under their page) as setting the page's flag;
    // controls already marked are left alone.
    void ConnectEditFlags();

    // ---- Commands ----
    void SpeedButton8Click();  // close
    void SpeedButton45Click(); // "Obnovit"
    // Asks the save questions for the flags that are set: Yes saves (a successful save clears
    // the flag), No clears, Cancel keeps the flag. False when a Cancel or a failed save keeps
    // the edits: the command that leaves the record is then not done. Every command that leaves
    // the record shown asks it first.
    bool AskToSaveChanges();

    // ---- What the main window calls ----
    void EnableAgendaMenus(bool Enable) override {}
    void SaveCurrentPage() override;
    // The vehicle register.
    void Vloitvozidlo1Click(QObject* Sender) override;
    void Uloit1Click(QObject* Sender) override;
    // The person register.
    void Vloitidie1Click(QObject* Sender) override;
    void Vloitzvoznka1Click(QObject* Sender) override;
    void Vloitmechanika1Click(QObject* Sender) override;
    void Vloitzkaznka1Click(QObject* Sender) override;
    void NewOtherPerson() override;
    void Uloit3Click(QObject* Sender) override;
    // The trip record: new, edit, delete; the route link.
    void Vlodek1Click(QObject* Sender) override;
    void Vloitdek1Click(QObject* Sender) override;
    void Smazat1Click(QObject* Sender) override;
    void Svzatsrozvozem2Click(QObject* Sender) override;
    void Tisk1Click(QObject* Sender) override;
    // The service and cost records ("Servis", "Požadavky na servis").
    void Vlo6it1Click(QObject* Sender) override;
    void Editovat1Click(QObject* Sender) override;
    void Smazat2Click(QObject* Sender) override;
    void Vloit1Click(QObject* Sender) override;
    void Editovat2Click(QObject* Sender) override;
    void Smazat3Click(QObject* Sender) override;
    void Vytvoitservisnzznam1Click(QObject* Sender) override;

    // ---- The helpers that the frame calls ----
    // The trips list: opened on the firm (the connection "Con" when it is open, else the
    // connection text), filtered to no row, sorted by startkm, datum, klic.
    virtual void OpenTripsList(const QString& ConnectionString);
    virtual void SetTripColumns(bool Km, bool EngineHours, bool Volume, bool LogBook);
    virtual void SetTripFilter(const QString& Filter);
    // The period condition of the month list or the filter dialog; empty: none.
    virtual QString PeriodFilterText();
    virtual void UpdateTripCommands();
    // The vehicle page.
    virtual void LoadCar(int Key, const QString& Caption);
    virtual void ClearVehiclePage();
    // The person page.
    virtual void LoadPerson(int Key, const QString& Caption);
    virtual void ClearPersonPage();
    // The cost lists: both filled with the owner's records, the total of the done ones.
    virtual void FillServiceLists(int Key, bool Vehicle);
    // The commands that need a selected record of the done / the pending list.
    virtual void EnableDoneListCommands(bool Enable);
    virtual void EnablePendingListCommands(bool Enable);

    // ---- "Jízdy": the trip record and the trips list ----
    // Creates (NewTripMode), copies (CopyTripMode) or edits the current row of the trips list.
    // The arguments but ShowDialog are read in new mode only: the trip's length in km, the
    // note, the driver, the route and the date ("d.m.yyyy"); empty texts leave the defaults.
    // ShowDialog 0 writes without a dialog; otherwise the vehicle's dialog runs and only its OK
    // writes. Only the columns changed since the row was read are written. A write the database
    // refuses is told; the dialog then opens again with the values (after another user's change
    // of a field the user changed too: the trip as stored now with the user's other changes over it).
    // A trip another user deleted meanwhile goes in as a new one when the user wants.
    // True when a row was written.
    bool WriteTrip(const QString& Km, const QString& Note, const QString& Driver, const QString& Route,
                   int ShowDialog, const QString& Date);
    // The texts, dates and switches of the current trip row (as an edit in progress shows it).
    void ReadTripValues(vx::logbook::TTripValues& Values) const;
    // A row inserted into the trips list: its vehicle is the selected node's key.
    void ADODataSet1NewRecord();
    // Inserts a row into the trips list (its defaults set); false (told) when it cannot.
    bool InsertTripRow();
    // The current row's column: as text (dates "dd.mm.yyyy"), as a flag; empty / false without
    // a current row. The setters need the row in edit or insert state.
    QString GetTripFieldText(const QString& Column) const;
    bool GetTripFlag(const QString& Column) const;
    void SetTripFieldText(const QString& Column, const QString& Value);
    void SetTripFlag(const QString& Column, bool Value);
    // Rows of the list and the current row's number (1-based, 0 when none).
    int TripCount() const;
    int TripRowNumber() const;
    // Moves the list's current row (1-based); the grid follows.
    void GoToTrip(int Number);
    // The grid shows the dataset's rows again and selects its current row.
    void RefreshTripsGrid();
    // The list's rows freed (the window closes): the grid shows none.
    void ReleaseTripsList();
    void ShowRowPosition();
    void SpeedButton36Click(); // "Kopie"
    void DBGrid1DblClick();
    void DBGrid1MouseDown();
    void ComboBox2Change();
    void SpeedButton41Click(); // "Filtr"
    void SpeedButton42Click(); // filter reset
    void SpeedButton29Click(); // "Odsouhlasit"
    void SpeedButton30Click(); // "Odsouhlasit vše"
    void SpeedButton31Click(); // "Nesouhlas"
    void SpeedButton32Click(); // "Smazat neodsouhlasené"
    // "Fakturace": the listed trips invoiced into an accounting agenda through the wizard.
    void SpeedButton43Click(QObject* Sender);
    // An invoice item's text: "Přeprava vozidlem ", the node's text, " ( ", the day, ")".
    static QString InvoiceItemText(const QString& NodeText, const QDate& Day);
    // The filter of the selected node with the period condition applied.
    void ApplyTripFilter();
    // The list's rows read again from the firm (after writes made past the list), its filter
    // and order kept; it stands on the row of the same key where that is still shown.
    void RequeryTrips();

    std::unique_ptr<vx::ado::Recordset> ADODataSet1;
    // The conditions the list's rows were read by ("idcar=12", "mesic=3"): every row that meets
    // them, and only those, is held.
    QStringList TripsRead;

    // ---- "Import GPS": trips of the selected vehicle from a GPS track ----
    void SpeedButton40Click();
    // "code x y" of the settlement nearest to the point, X and Y in degrees, minutes and seconds;
    // the hidden map control is made and given the program's atlas at the first question.
    QString FindNearestTown(const QString& X, const QString& Y);
    std::shared_ptr<TKartoviControl> KartoviControl1;
    // While set (an import runs), trips are written for this node whatever is selected, and the
    // tree keeps its node.
    std::optional<vx::logbook::TNodeInfo> PinnedNode;
    QTableView* DBGrid1 = nullptr;
    TTripsModel* TripsModel = nullptr;

    // ---- "Doplnění km", "Export", "Import" and trips from planned routes ----
    // The missing kilometres of the listed trips filled in by the wizard's rules.
    void SpeedButton28Click(QObject* Sender);
    // The listed trips into a log-book file, offered by mail; a log-book file's trips imported.
    void SpeedButton34Click(QObject* Sender);
    void SpeedButton35Click(QObject* Sender);
    // "Svázat s rozvozem...": the chooser of stored distributions, its choice kept nowhere.
    void Svzatsrozvozem1Click(QObject* Sender);
    // A drag from a distribution window's route list over / onto the tree (viewport point).
    bool TreeView1DragOver(QObject* Source, const QPoint& At) const;
    void TreeView1DragDrop(QObject* Source, const QPoint& At);
    // The completion's draw of a whole number from 0 to Count - 1; empty: the system's generator.
    std::function<int(int Count)> CompletionRandom;

    // ---- "Náklady": service and cost records of the selected vehicle or person ----
    // Modes: 0 planned vehicle service, 1 done vehicle service, 2 planned person cost, 3 done
    // person cost.
    void NewServiceRecord(int Mode);
    void EditServiceRecord(int Mode);
    void DeleteServiceRecord(bool FromDoneList);
    // The selected planned record closed (stav 1) and a done record written, in one transaction.
    void CompletePlannedRecord();
    // Inserts a row (RecordKey 0) or updates the row with the key as AsRead holds it read (only
    // the fields changed since, while they still hold what was read); the owner kind is the
    // window's vehicle flag. A text that does not convert to its column is told and leaves the
    // column as it was.
    TRecordAsRead::TPost WriteServiceRecord(int OwnerKey, const QString& Date, const QString& Km,
                                            const QString& EngineHours, const QString& Description,
                                            const QString& Price, int RecordKey, bool Done, int State,
                                            const QString& CostKind, TRecordAsRead& AsRead);
    void DeleteServiceRow(int RecordKey, bool Vehicle);
    // The record's texts as the lists show them (the description in full), the row kept in
    // AsRead; false when there is no such record.
    bool ReadServiceRecord(int RecordKey, std::array<QString, 6>& Texts, TRecordAsRead& AsRead);
    // CR and LF each shown as "..", texts under two characters unchanged.
    static QString OneLineText(const QString& Text);
    // The handlers of the lists, their tool bars and menus and of the main window's items.
    void Vloitzznam1Click();    // done list: new record
    void Editovatzznam1Click(); // done list: edit
    void Smazatzznam1Click();   // done list: delete
    void Vloitzznam2Click();    // pending list: new record
    void Editovatzznam2Click(); // pending list: edit
    void Smazatzznam2Click();   // pending list: delete
    void Vytvoservisnzznam1Click();
    // A drag over the done list is accepted from the pending list of this window only; a drop
    // from it completes the selected planned record.
    bool ListView1DragOver(QObject* Source) const;
    void ListView1DragDrop(QObject* Source);

    // ---- "Statistika": monthly figures of a year from trips, service records and fees ----
    // The year of the main window's header date (today's without a main window).
    static int StatisticsYear();
    // Computes the twelve months of the vehicles (key and label) into the columns from 0 (up to
    // 100): the trips, the done service records and the vehicles' rows each read once.
    void ShowMonthSummaries(const QList<QPair<int, QString>>& Vehicles);
    // The selected node's vehicle into column 0, the list filled, the costs charted.
    void ComputeVehicleStatistics();
    void FillStatisticsList(int Column);
    // One quantity ("sumrozdil", "sumcelkem", ...) of the first Count columns.
    void ShowStatisticsChart(int Count, const QString& Key);
    void SpeedButton39Click(); // "Vypočet"
    void SpeedButton27Click(); // "Výběr vozidel"
    void SpeedButton37Click(); // "Export"

    // ---- State ----
    bool VehicleSelected = false;
    bool VehicleChanged = false;
    bool PersonChanged = false;
    bool NewTripMode = false;
    bool CopyTripMode = false;
    QString DialogFilterText;
    // The statistics table, made at the first computation, and its computed vehicle columns.
    std::unique_ptr<TStatistikaStruc> Statistics;
    int StatisticsColumns = 0;

    // ---- Components ----
    QToolBar* ToolBar1 = nullptr;
    QAction* SpeedButton8 = nullptr;
    QAction* SpeedButton33 = nullptr;
    QAction* SpeedButton5 = nullptr;
    QAction* SpeedButton6 = nullptr;
    QAction* SpeedButton7 = nullptr;
    QAction* SpeedButton9 = nullptr;
    QAction* SpeedButton25 = nullptr;
    QAction* SpeedButton45 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr; // the tree's
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // "Jízdy"
    QWidget* TabSheet2 = nullptr; // "Náklady"
    QWidget* TabSheet3 = nullptr; // "Statistika"
    QWidget* TabSheet4 = nullptr; // "Nastavení vozidla"
    QWidget* TabSheet5 = nullptr; // "Nastavení osob"

    // "Jízdy": the trips tool bars; the trips grid goes below them (TripsLayout).
    QVBoxLayout* TripsLayout = nullptr;
    QAction* SpeedButton2 = nullptr;  // "Vložit"
    QAction* SpeedButton3 = nullptr;  // "Smazat"
    QAction* SpeedButton4 = nullptr;  // "Editovat"
    QAction* SpeedButton36 = nullptr; // "Kopie"
    QAction* SpeedButton40 = nullptr; // "Import GPS"
    QAction* SpeedButton34 = nullptr; // "Export"
    QAction* SpeedButton35 = nullptr; // "Import"
    QAction* SpeedButton28 = nullptr; // "Doplnění km"
    QAction* SpeedButton29 = nullptr; // "Odsouhlasit"
    QAction* SpeedButton30 = nullptr; // "Odsouhlasit vše"
    QAction* SpeedButton31 = nullptr; // "Nesouhlas"
    QAction* SpeedButton32 = nullptr; // "Smazat neodsouhlasené"
    QAction* SpeedButton41 = nullptr; // "Filtr"
    QAction* SpeedButton42 = nullptr; // filter reset
    QAction* SpeedButton43 = nullptr; // "Fakturace"
    QComboBox* ComboBox2 = nullptr;   // the month list
    // The trips grid's pop-up menu: new, edit, delete, copy, route link.
    QMenu* PopupMenu2 = nullptr;
    QAction* Vlodek1 = nullptr;
    QAction* Vloitdek1 = nullptr;
    QAction* Smazat1 = nullptr;
    QAction* Kopie1 = nullptr;
    QAction* Svzatsrozvozem2 = nullptr;

    // "Náklady": done records (left) and planned ones (right).
    QAction* SpeedButton19 = nullptr; // "Vložit"
    QAction* SpeedButton20 = nullptr; // "Smazat"
    QAction* SpeedButton23 = nullptr; // "Editovat"
    QAction* SpeedButton21 = nullptr; // "Vložit"
    QAction* SpeedButton22 = nullptr; // "Smazat"
    QAction* SpeedButton24 = nullptr; // "Editovat"
    QLabel* Label43 = nullptr;        // the done records' total
    QTreeWidget* ListView1 = nullptr; // "Vyřízeno"
    QTreeWidget* ListView2 = nullptr; // "Nevyřízení"
    QSplitter* Splitter2 = nullptr;
    QMenu* PopupMenu3 = nullptr; // the done list's
    QAction* Vloitzznam1 = nullptr;
    QAction* Editovatzznam1 = nullptr;
    QAction* Smazatzznam1 = nullptr;
    QMenu* PopupMenu4 = nullptr; // the pending list's
    QAction* Vloitzznam2 = nullptr;
    QAction* Editovatzznam2 = nullptr;
    QAction* Smazatzznam2 = nullptr;
    QAction* Vytvoservisnzznam1 = nullptr;

    // "Statistika": its tool bar, the monthly list with its prompt, the chart buttons, the chart.
    QToolBar* ToolBar5 = nullptr;
    QAction* SpeedButton39 = nullptr; // "Vypočet"
    QAction* SpeedButton27 = nullptr; // "Výběr vozidel"
    QAction* SpeedButton37 = nullptr; // "Export"
    QTreeWidget* ListView3 = nullptr; // the monthly list
    QLabel* Panel4 = nullptr;         // "Stiskněte tlačítko Výpočet..."
    QToolBar* ToolBar6 = nullptr;     // the chart buttons
    QAction* SpeedButton10 = nullptr; // "Ujetá vzdálenost"
    QAction* SpeedButton11 = nullptr; // "Uznaná vzdálenost"
    QAction* SpeedButton12 = nullptr; // "PHM l"
    QAction* SpeedButton13 = nullptr; // "PHM Kč"
    QAction* SpeedButton14 = nullptr; // "Průměrná spotřeba"
    QAction* SpeedButton15 = nullptr; // "Servis"
    QAction* SpeedButton16 = nullptr; // "Spotřeba / 100km"
    QAction* SpeedButton26 = nullptr; // "Náklady / měsíc"
    QChartView* Chart1 = nullptr;
    QSplitter* Splitter3 = nullptr;

    // "Nastavení vozidla": the controls the frame reads, made with that page (null until then).
    QCheckBox* CheckBox5 = nullptr; // "Počítat km"
    QCheckBox* CheckBox6 = nullptr; // "Počítat motohodiny"
    QCheckBox* CheckBox7 = nullptr; // "Počítat objem"
    QCheckBox* CheckBox9 = nullptr; // "Kniha jízd"
    QComboBox* ComboBox6 = nullptr; // departure places

    // ---- The vehicle register ("Nastavení vozidla") ----
    // The page filled from the vehicle's row of cars (an empty page when there is none).
    // Writes the page into the vehicle's row (a new row for key 0) and its volume rows in one
    // transaction: the new row's key; 0 when an existing row was edited or the row is gone
    // (nothing written then); -1 when nothing was written (a text too long, a failed write).
    int SaveCar(int Key, const QString& Caption);
    void Smazatvozidlo1Click(QObject* Sender); // "Vyřadit vozidlo"
    void Obnovitvozidlo1Click(QObject* Sender);
    void Smazatvozidlo2Click(QObject* Sender); // "Smazat vozidlo"
    void SetCarVyrazeno(int Key, bool Retired);
    void DeleteCar(int Key);
    // The drivers (ridic = -1, not retired) and every person not retired; the typed text stays.
    void FillDriverCombo(QComboBox* Combo);
    void FillDopravceCombo(QComboBox* Combo);
    // Selects the first item whose text equals the text exactly; none: the selection stays.
    static void SelectComboItem(QComboBox* Combo, const QString& Text);
    // The planning constraints of the selected vehicle.
    void SpeedButton44Click();
    // The departure places are there: the shown vehicle's place is selected among them.
    void DeparturePlacesFilled();
    // Selects the loaded vehicle's departure place (none: the first); a stored place that the
    // list lacks is shown as an extra item (marked by StoredPlaceRole), removed again with the
    // next vehicle.
    void ShowDeparturePlace();
    static constexpr int StoredPlaceRole = Qt::UserRole;
    // The volume list: the vehicle's rows of carobjem appended (each item with its row's key in
    // VolumeKeyRole of column 0) and kept as read. The list's edits written back: rows the user
    // deleted go, rows changed since they were read are written while the other user has not
    // changed them, new rows are added; the rows of another user stay. Refused: another user
    // changed a row the user changed too, whose item then shows the row as stored with the
    // user's changes of the other fields (the refusal's text in Refusal).
    void LoadCarVolumes(int Key);
    enum class TVolumeSave { Saved, Refused, Failed };
    TVolumeSave SaveCarVolumes(int Key, QString& Refusal);
    static constexpr int VolumeKeyRole = Qt::UserRole;
    void FillUnitPicker();
    void Vloit2Click();       // "Vložit"
    void Zmnaobjemu1Click();  // "Změna objemu"
    void Smazat4Click();      // "Smazat"
    void ListView5DblClick(); // the unit picker: a unit chosen
    void ListView5KeyPress(int Key);
    void ListView5Exit();

    QLineEdit* Edit1 = nullptr;      // "SPZ"
    QLineEdit* Edit2 = nullptr;      // "Tov. značka"
    QComboBox* ComboBox7 = nullptr;  // "Řidič"
    QComboBox* ComboBox1 = nullptr;  // "Typ vlastnictví"
    QComboBox* ComboBox5 = nullptr;  // "Druh vozidla"
    QCheckBox* CheckBox8 = nullptr;  // "Pro rozvoz"
    QCheckBox* CheckBox12 = nullptr; // "Externí dopravce"
    QComboBox* ComboBox8 = nullptr;  // the haulier
    QLineEdit* Edit28 = nullptr;     // start km
    QLineEdit* Edit29 = nullptr;     // start engine hours
    QTabWidget* PageControl2 = nullptr;
    QLineEdit* Edit8 = nullptr; // "Průměr"
    QLineEdit* Edit5 = nullptr; // "Spotřeba S1"
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit9 = nullptr;       // "Obsah nádrže"
    QComboBox* ComboBox4 = nullptr;   // "Palivo"
    QCheckBox* CheckBox10 = nullptr;  // "Používat skutečnou cenu PHM"
    QLineEdit* Edit4 = nullptr;       // "Silniční daň"
    QLineEdit* Edit10 = nullptr;      // "Dálniční známka"
    QLineEdit* Edit26 = nullptr;      // "Zákonné pojištění"
    QLineEdit* Edit27 = nullptr;      // "Havarijní pojištění"
    QLineEdit* Edit22 = nullptr;      // "Zdvih. objem [cm3]"
    QLineEdit* Edit23 = nullptr;      // "Celková hmotnost v kg"
    QLineEdit* Edit24 = nullptr;      // "Počet náprav"
    QLineEdit* Edit25 = nullptr;      // "Pov. zatížení náprav k kg"
    QLineEdit* Edit30 = nullptr;      // "Nosnost" in kg
    QTreeWidget* ListView4 = nullptr; // volumes: "Typ", "Objem"
    QTreeWidget* ListView5 = nullptr; // the unit picker
    QMenu* VozidloObjem = nullptr;    // the volume list's pop-up menu
    QAction* Vloit2 = nullptr;
    QAction* Smazat4 = nullptr;
    QAction* Zmnaobjemu1 = nullptr;
    QToolButton* SpeedButton44 = nullptr; // "..." beside "Přístupnost"
    QLineEdit* Edit3 = nullptr;           // "Náklady na jeden km"
    QLineEdit* Edit31 = nullptr;          // "Cena za jeden km"
    QDateEdit* DateTimePicker5 = nullptr; // "STK platné do"
    QDateEdit* DateTimePicker6 = nullptr; // "Emise platné do"

    // ---- The person register ("Nastavení osob") ----
    // Inserts a person of the kind (0 driver, 1 crew member, 2 mechanic, 3 customer, 4 other)
    // and selects its new node under the kind's group.
    void AddPerson(const QString& Nickname, int Kind);
    // Writes the page into the person's row (a new row for key 0); false when nothing was
    // written (a text too long, a failed write, no row of the key).
    bool SavePerson(int Key, const QString& Caption);
    void SetPersonRetired(int Key, bool Retired);
    void DeletePerson(int Key);
    void Vloitosobu1Click(QObject* Sender);
    void Smazatidie1Click(QObject* Sender);
    void Smazatzvoznka1Click(QObject* Sender);
    void Smazatmechanika1Click(QObject* Sender);
    void Smazatzkaznka1Click(QObject* Sender);
    void Vyaditosobu1Click(QObject* Sender);
    void Obnovitosobu1Click(QObject* Sender);
    void Smazatosobu1Click(QObject* Sender);
    void SpeedButton25Click(QObject* Sender);

    QLineEdit* Edit11 = nullptr;          // "Jméno"
    QLineEdit* Edit12 = nullptr;          // "Příjmení"
    QLineEdit* Edit13 = nullptr;          // "Přezdívka"
    QLineEdit* Edit14 = nullptr;          // "Bydliště"
    QLineEdit* Edit15 = nullptr;          // "Obec"
    QLineEdit* Edit16 = nullptr;          // "Rodné číslo"
    QLineEdit* Edit17 = nullptr;          // "telefon"
    QLineEdit* Edit18 = nullptr;          // "mobil"
    QLineEdit* Edit19 = nullptr;          // "email"
    QLineEdit* Edit20 = nullptr;          // "č. řidického průkazu"
    QLineEdit* Edit21 = nullptr;          // "Oprávněn k řízení vozidel skupiny"
    QDateEdit* DateTimePicker1 = nullptr; // medical check, last
    QDateEdit* DateTimePicker2 = nullptr; // medical check, next
    QDateEdit* DateTimePicker3 = nullptr; // driver examination, last
    QDateEdit* DateTimePicker4 = nullptr; // driver examination, next
    QCheckBox* CheckBox1 = nullptr;       // "Řidič"
    QCheckBox* CheckBox2 = nullptr;       // "Závozník"
    QCheckBox* CheckBox3 = nullptr;       // "Mechanik"
    QCheckBox* CheckBox4 = nullptr;       // "Zákazník"
    QCheckBox* CheckBox11 = nullptr;      // "Ostatní"
    // The shown person's row is gone: the page and its save are off.
    bool PersonRowMissing = false;

protected:
    void AgendaActivated() override { FormActivate(); }
    void SubWindowBound(QMdiSubWindow* Sub) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildToolBar();
    void BuildTree();
    void BuildPages();
    void BuildTripsPage();
    void BuildTripsGrid();
    // Sets the current row's approval and posts it; false (told) when the write failed.
    bool WriteApproval(bool Approved);
    void BuildCostsPage();
    void BuildStatisticsPage();
    // The commands of the cost and statistics pages, joined to their controls.
    void ConnectCostCommands();
    void ConnectStatisticsCommands();
    // The owner of new records: the selected vehicle of "Vozidla" or active person with a key;
    // false (told) when there is none.
    bool ServiceOwner(int& Key) const;
    // The mode of the done (Done) or the pending list for the selected owner kind.
    int ServiceMode(bool Done) const { return (VehicleSelected ? 0 : 2) + (Done ? 1 : 0); }
    // The pages of later work, built by it.
    void BuildVehiclePage();
    void BuildPersonPage();
    // The registers' steps: the volume list with its picker and menu, the tree rebuilt after a
    // retire, restore or delete, and such a command on the selected node: asked (when there is
    // a question), then run with the node's key only when the node lies in the group.
    QWidget* BuildVolumeList(QWidget* Parent);
    void RebuildTree();
    void RegisterStep(vx::logbook::TGroup Group, const QString& Question, void (TChildPutovky::*Step)(int));
    void RetireCar(int Key);
    void RestoreCar(int Key);
    void RetirePerson(int Key);
    void RestorePerson(int Key);
    // The vehicle page's switches ("Počítat km", ...); false where the page has none.
    static bool Ticked(const QCheckBox* Box);
    void ApplyPageState(const vx::logbook::TPageState& State);
    // Sets the main window's item of the name (no main window: nothing).
    static void EnableMainItem(const char* Name, bool Enable);
    // Fills the departure places once the municipality loader is done.
    void FillDeparturePlaces();
    bool ConfirmSave(bool& Flag, const QString& Question, void (TChildPutovky::*Save)(QObject*));
    QTreeWidgetItem* AddGroup(vx::logbook::TGroup Group, int Icon);
    TInOutManager* InOut() const;

    TGuardedSelectionModel* TreeSelection = nullptr;
    TTabChangeGuard* TabGuard = nullptr;
    QTreeWidgetItem* VehiclesNode = nullptr;
    QTreeWidgetItem* DriversNode = nullptr;
    QTreeWidgetItem* CrewNode = nullptr;
    QTreeWidgetItem* MechanicsNode = nullptr;
    QTreeWidgetItem* CustomersNode = nullptr;
    QTreeWidgetItem* OthersNode = nullptr;
    QTreeWidgetItem* RetiredVehiclesNode = nullptr;
    QTreeWidgetItem* RetiredPersonsNode = nullptr;
    QTimer* TownWait = nullptr;
    // Tab changes made by the program: no questions, no tab handling.
    bool ProgramTabChange = false;
    bool Closing = false;
    bool LastMaximized = false;
    // The tree width waiting for the splitter's first layout; -1: applied.
    int PendingTreeWidth = DesignedTreeWidth;
    // The departure place of the vehicle last loaded, selected again once the places are there.
    QString LoadedDeparturePlace;
    // The vehicle's row as it was read, and its volume rows by key.
    TRecordAsRead CarAsRead;
    // The person's row as it was read.
    TRecordAsRead PersonAsRead;
    std::map<int, vx::ado::RowValues> VolumesAsRead;
};
