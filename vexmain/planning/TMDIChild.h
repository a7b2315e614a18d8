#pragma once
// The distribution window ("Rozvoz"): the planner's workplace for one distribution, an MDI child
// of the main window. It shows the distribution's unassigned requests, its routes and the stops
// of the selected route, the route panel and the map control. The window owns nothing of the
// model: its TDistribution is registered under the window's name and found there; list rows hold
// the id of their object (Qt::UserRole) and every operation looks the object up again.
//
// The window shows no menu bar of its own: its commands come from the main window's menus
// "Trasy", "Požadavky" and "Mapa" (forwarded to the active window), its pop-up menus and its
// tool bars. Members of work not yet in the window are virtual: the commands among them tell
// the user that the function is not available; the helpers that other operations call do
// nothing and give their empty result.
//
// One class over two folders: vexmain/planning (the window, lists, storage) and vexmain/planmap
// (its map, exports, edits), built as one library.

#include "vexmain/mainform/agendacommands.h"

#include "vexmain/database/TErrorClass.h"
#include "vexmain/planning/markers.h"
#include "vexmain/planning/planmark.h"
#include "vexmain/shell/TDistributionWindowLink.h"
#include "vexmain/shell/TMdiWindow.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vx::masterdata {
class TGoodsTable;
}

class QAction;
class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QToolButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TCar;
class TCarList;
class TDistribution;
class TInOutManager;
class TKartoviControl;
class TPolozkaDokladu;
class TPolozkaDokladuList;
class TRoute;
class TRouteStop;
class TRouteStopList;
class TRouteOrderingThread;
class TVypOptimalDlg;
struct TRozvozFormLayout;

// Source types of restriction links (table propojeniomezeni).
enum TRestrictionSource {
    StoredStopSource = 0,
    StoredRouteSource = 1,
    VehicleSource = 2,
    FirmSource = 3,
    GoodsSource = 4,
};

class TMDIChild : public TMdiWindow, public TDistributionCommands, public TDistributionWindowLink {
    Q_OBJECT
public:
    // Builds the window and runs its construction and creation steps.
    explicit TMDIChild(QWidget* Owner = nullptr);
    ~TMDIChild() override;

    // ---- Life cycle ----
    void FormCreate(QObject* Sender);
    void SetConnectionName(const QString& Name) { ConnectionName = Name; }
    // Finds the distribution registered under DistributionName and gives it the map control.
    void AttachDistribution();
    // The map control's wrapper and the widget that shows it, placed in tab "Mapa"; none: the
    // tab shows no map.
    void PlaceMapControl(TKartoviControl* Control, QWidget* View);
    void FormActivate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);
    void FormResize(QObject* Sender);
    // Corrects a proposed outer size of the window (frame included).
    void FormCanResize(QObject* Sender, int& NewWidth, int& NewHeight, bool& Resize);
    void FormKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    void LoadColumnSettings();
    void SaveColumnSettings();
    void EnableAgendaMenus(bool Enable) override;
    // At least one route or one unassigned request.
    bool HasPlanData() const;
    // Plan data that differs from what was last saved, loaded or started afresh: what the save
    // question is asked for.
    bool HasUnsavedChanges() const;
    // The plan differs from the one last saved or opened (a plan never saved always does).
    bool DiffersFromSavedPlan() const;
    // The plan as it is now counts as saved.
    void MarkPlanSaved();

    // The command groups whose enabled state follows the selection; one call switches a group.
    enum TCommandGroup { CurrentRouteCommands, AllRoutesCommands, CurrentRequestCommands };
    void EnableCommandGroup(TCommandGroup Group, bool Enable);
    QList<QAction*> CommandGroup(TCommandGroup Group) const;

    // Post mode: "Posta" of "\ProgramSeting" (local machine) exists and does not read 0.
    static bool ReadPostMode();

    // ---- Stored rows ----
    // True when Table holds a row whose Field equals Value; a failed query counts as none.
    // Table and Field are the caller's own names; Value is bound as a parameter.
    bool RowExists(const QString& Table, const QString& Field, const QString& Value);
    // The same check telling a row that is gone from a query that failed.
    enum class TRowState { Exists, Gone, Unknown };
    TRowState StoredRowState(const QString& Table, const QString& Field, const QString& Value);

    // ---- Request import ----
    // Copies the goods record found by code (ByName false) or by name into the line; false when
    // none matched (the line is unchanged).
    bool LookUpGoods(TPolozkaDokladu* Line, bool ByName);
    // The lines' total weight in whole grams and total volume in whole cm3.
    int SumItemsWeight(TPolozkaDokladuList* Lines);
    int SumItemsVolume(TPolozkaDokladuList* Lines);

    // ---- Saving a distribution (TMDIChildSave.cpp) ----
    // Writes the distribution under the plan key in one transaction on "Con"; a failure rolls
    // everything back (keys and model unchanged) and is shown to the user. A plan whose change
    // mark no longer holds PlanMark (saved by another program meanwhile) or whose row is gone
    // is refused with a message.
    void SaveDistribution(int PlanKey);
    // One stop or unassigned request (RouteKey 0) with its goods lines and links, inside a save;
    // false when its document is known gone and the check is on (then counted).
    bool WriteStopRow(TRouteStop* Stop, int PlanKey, int RouteKey, int Position);
    void WriteGoodsLineRow(TPolozkaDokladu* Line, int PlanKey, int StopKey, int RouteKey);
    // The state of the save under way; null outside a save.
    struct TSaveState;
    TSaveState* Saving = nullptr;

    // ---- Restriction links ----
    // Each reader replaces the target's codes by the codes linked to one source.
    void LoadStopRestrictions(TRouteStop* Stop, int Key);
    void LoadItemRestrictions(TPolozkaDokladu* Line, int Key);
    void LoadRouteRestrictions(TRoute* Route, int Key);
    void LoadVehicleRestrictions(TCar* Vehicle);
    // Kind 0: a stored stop (rozstop.klic), 1: a stored route (roztrasy.klic).
    void LoadStoredRestrictions(TRouteStop* Stop, int RowKey, int Kind);
    void LoadStoredRestrictions(TRoute* Route, int RowKey, int Kind);
    // The save's writers; they open no transaction of their own.
    void DeleteRestrictionLinks(int SourceKey, int SourceType);
    void InsertRestrictionLink(int SourceKey, int SourceType, int Code);
    // Adds the codes of the request's goods lines that it does not hold yet.
    void CollectItemRestrictions(TRouteStop* Request);

    // ---- Request, route and stop lists ----
    // Mode 1 appends the row of the route with the id Key, any other mode rebuilds the list.
    // Select 0 selects the first row, 1 the row added last, 2 the rows of the route Key (rows
    // selected already stay selected), any other value nothing.
    void FillRouteList(int Mode, int Key, int Select);
    // Mode 0 rebuilds the list and selects its first row; mode 1 synchronises it with the
    // request list: rows of requests that are gone are deleted, rows of new requests put in
    // their places, other rows left as they are, nothing selected. Other modes do nothing.
    void FillRequestList(int Mode) override;
    // Writes the request's row and gives it the request's id.
    void FillRequestRow(TRouteStop* Request, QTreeWidgetItem* Row);
    // Rows hold their object's id; a detached row holds none.
    static bool RowHasData(const QTreeWidgetItem* Row);
    static int RowId(const QTreeWidgetItem* Row);
    static void DetachRow(QTreeWidgetItem* Row);
    // The first selected row in list order, or null.
    static QTreeWidgetItem* FirstSelectedRow(const QTreeWidget* List);

    // A route or request row became selected (Selected) or deselected.
    void ListView2SelectItem(QTreeWidgetItem* Item, bool Selected);
    void ListView1SelectItem(QTreeWidgetItem* Item, bool Selected);
    // Check boxes of the route rows into the routes' shown flags.
    void ListView2Click(QObject* Sender);
    // The in-place edit of a row's caption ends with the text S.
    void ListView1Edited(QTreeWidgetItem* Item, QString& S);
    void ListView2Edited(QTreeWidgetItem* Item, QString& S);
    void ListView1MouseDown(QObject* Sender);
    void ListView3MouseDown(QObject* Sender);
    // The list view in which a mouse button last went down, program-wide.
    static QString DragSource;

    // ---- Route panel ----
    // Shows the route of the row in the panel and its stops in the stop list: mode 1 appends
    // rows for the stops not listed yet, any other mode rebuilds. Without a row only the load
    // gauge is reset.
    void ShowRoute(QTreeWidgetItem* Row, int Mode);
    // The time (minutes of the day) lies outside the stop's time window.
    bool IsOutsideTimeWindow(const TRouteStop* Stop, double Time) const;
    // The goods of the route's stops summed by goods name; Flag not 0: new rows get no caption.
    void ShowRouteItems(TRoute* Route, int Flag);
    void RefreshRouteRow(int RouteId);
    void EnableRoutePanel(bool Enable);
    void EnableItemList(bool Enable);
    void SetControlText(QWidget* Control, const QString& Text);
    // Applies the panel to the selected route.
    void Button1Click(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton4Click(QObject* Sender);
    // Place lists: filled once with the municipality labels and "Zadáno z mapy".
    void ComboBox1DropDown(QObject* Sender) override;
    void ComboBox2DropDown(QObject* Sender) override;
    // A vehicle chosen: its capacity and its driver into the panel.
    void ComboBox3Change(QObject* Sender);
    // The line's total weight expressed in the unit.
    float ItemWeightIn(const TPolozkaDokladu* Line, const QString& ToUnit) const;

    // ---- Map view (vexmain/planmap) ----
    // First opening of the map with the stored layer visibility; with an atlas shown already
    // only the status-bar switch is applied again.
    void OpenMap(const QString& AtlasCode, int MapVersion) override;
    // (Re)places one marker: Kind chooses the icon, State 0 to 3 is set after placing (any
    // other leaves 0), CoordinateFlag 0 takes X and Y as internal coordinates, 1 as degrees,
    // minutes and seconds, any other value in the control's current type.
    void PlaceMapObject(const QString& X, const QString& Y, short Code, const QString& Label, int Kind,
                        int State, int CoordinateFlag);
    // "code x y" of the settlement nearest to the point, X and Y in degrees, minutes and seconds.
    QString FindNearestTown(const QString& X, const QString& Y);
    // Removes every marker and places one per unassigned request.
    virtual void ShowRequestsOnMap();
    // Places or removes the markers of the listed routes: a row takes part when selected or
    // when Ticked; its markers are placed when Show, or when Ticked and its box is checked;
    // stop markers of rows taking part are removed otherwise.
    virtual void ShowRoutesOnMap(bool Show, bool Ticked);
    // Deletes the router's map routes and opens the map again; Quiet shows no progress window.
    virtual void ClearMap(bool Quiet);
    void SwitchMapLayer(const QString& LayerId, int Visible, int Redraw);
    // Checks the layer menu's item of that layer id (exact comparison).
    void CheckLayerMenu(const QString& LayerId, int Visible);
    void PageControl2Change(QObject* Sender);
    // The collection flag of every selected request row.
    void SetRequestsCollection(int Flag);
    void Nastavitnasvoz1Click(QObject* Sender);
    void Nastavitnarozvoz1Click(QObject* Sender);
    void Zobrazitzastvky1Click(QObject* Sender);
    void Schovatzastvky1Click(QObject* Sender);
    // Orders the route's stops by road and highlights its map route; the router's result.
    int RouteAndHighlight(int RouteId);
    void CheckBox1Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    void CheckBox3Click(QObject* Sender);
    void CheckBox10Click(QObject* Sender);
    // Route rows' check marks changed since the last time: the checked routes' markers again.
    void ListView2Change(QObject* Sender);
    // The object a marker code of this window stands for (None for other codes).
    std::pair<vx::planning::TMarkerObject, int> MarkerObject(short Code) const
    {
        return MarkerCodes.Object(Code);
    }
    // Keeps the control for the window's life (the program's map control).
    void OwnMapControl(std::unique_ptr<TKartoviControl> Control);

    // ---- Members of later work, filled in where that work is done ----
    // 1 when the address book has a firm of the external key, else 0.
    virtual int ReadFirm(const QString& ExternalKey, QString& X, QString& Y, int& Key, double& ServiceTime,
                         std::array<QString, 7>& FavouriteRoutes, QString& Firm, QString& Street,
                         QString& PostalCode, QString& Town);
    // Place kind 0 departure, 1 arrival.
    virtual void ShowRoutePlacePicker(int PlaceKind);

    // ---- Commands of the main window's menus ----
    void Nov1Click(QObject* Sender) override;
    void NactizDB1Click(QObject* Sender) override;
    void Otevtnavigtor1Click(QObject* Sender) override;
    void Uloit1Click(QObject* Sender) override;
    void UlozdoDB1Click(QObject* Sender) override;
    void ImportXml() override;
    void SpeedButton55Click(QObject* Sender) override;
    // The name a save dialog suggests: the plan's date as "yyyy-MM-dd" (the open plan's date,
    // else the main window's date, else today).
    QString SuggestedFileName();
    void ExportDistributionExcel() override;
    void ExportGraphicsExcel() override;
    void Tisk1Click(QObject* Sender) override;
    void Vloit2Click(QObject* Sender) override;
    void Smazat2Click(QObject* Sender) override;
    void Obrtitsmrjzdy1Click(QObject* Sender) override;
    void SpeedButton19Click(QObject* Sender) override;
    void Aktuln1Click(QObject* Sender) override;
    void Vypocetvsech1Click(QObject* Sender) override;
    void Aktuln2Click(QObject* Sender) override;
    void Vechny1Click(QObject* Sender) override;
    void FitRouteToTimeWindows() override;
    void FitAllRoutesToTimeWindows() override;
    void Aktulntrasu2Click(QObject* Sender) override;
    void Vechnytrasy2Click(QObject* Sender) override;
    void Aktulntrasu1Click(QObject* Sender) override;
    void Vechnytrasy1Click(QObject* Sender) override;
    void Aktu8ln91Click(QObject* Sender) override;
    void Oznaen1Click(QObject* Sender) override;
    void ExportWeb(int RouteKey) override;
    void Vpoettras1Click(QObject* Sender) override;
    void ShowOptimisationDialog() override;
    void Nastaven4Click(QObject* Sender) override;
    void Vloit1Click(QObject* Sender) override;
    void Smazat1Click(QObject* Sender) override;
    void Pejmenovat1Click(QObject* Sender) override;
    void Zmnafirmy1Click(QObject* Sender) override;
    void Zmnaulice1Click(QObject* Sender) override;
    void Zmnaobce1Click(QObject* Sender) override;
    void Zmnapolohynamap1Click(QObject* Sender) override;
    void Zmnakg1Click(QObject* Sender) override;
    void Zmnaobjemu1Click(QObject* Sender) override;
    void P59stupnost1Click(QObject* Sender) override;
    void Nast1Click(QObject* Sender) override;
    void Smazatvechnytrasy1Click(QObject* Sender) override;
    void Uloitdosouboru1Click(QObject* Sender) override;
    void Uloitdoschnky1Click(QObject* Sender) override;
    void Objky1Click(QObject* Sender) override;
    void Vyhledn1Click(QObject* Sender) override;
    void PehrvaGPS1Click(QObject* Sender) override;
    void Zobrazitceloumapu1Click(QObject* Sender) override;
    void Zobrazitdetail2Click(QObject* Sender) override;
    void P5ib96it1Click(QObject* Sender) override;
    void Oddlit1Click(QObject* Sender) override;
    void Nastaven2Click(QObject* Sender) override;
    // Tool button "close agenda".
    void SpeedButton10Click(QObject* Sender);

    // ---- Request and route commands, drag and drop between the lists (TMDIChildCommands.cpp) ----
    // Creates a route from the calculation settings under the first free numbered name, appends
    // it and selects its row; a capacity setting that is no number is reported, no route added.
    void NewRoute();
    // A new request with the main window's date; a weight or volume text "-1" takes the default
    // setting. Target null: the distribution's request list. The id, or -1 when a weight or
    // volume is no number (reported).
    int AddRequest(const QString& Town, const QString& MapName, const QString& Street, const QString& Firm,
                   const QString& X, const QString& Y, const QString& PostalCode, const QString& WeightText,
                   const QString& VolumeText, TRouteStopList* Target);
    void DeleteSelectedRequests();
    // Returns the stops of every selected route to the requests and removes the routes.
    void DeleteSelectedRoutes();
    bool RouteNameExists(const QString& Name) const;
    // Puts the selected requests on the route, asking before overloads and accessibility gaps.
    void AssignRequestToRoute(int RouteId);
    // Returns the selected stops of the selected route to the requests after asking.
    void DeleteSelectedStops();
    // Returns every stop of the route to the end of the requests, in route order.
    void ReturnRouteStops(int RouteId);
    void Novatrasa1Click(QObject* Sender);
    void Novtrasa1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void Smayattrasu1Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void Vloitpoadavek1Click(QObject* Sender);
    void Smazatpoadavek1Click(QObject* Sender);
    void Objezd1Click(QObject* Sender);
    void ListView2MouseDown(QObject* Sender);
    // Drag handlers of the three lists; X and Y are the list's viewport coordinates, the row
    // there is the drop target.
    void ListView1DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept);
    void ListView2DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept);
    void ListView3DragOver(QObject* Sender, QObject* Source, int X, int Y, int State, bool& Accept);
    void ListView1DragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void ListView2DragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void ListView3DragDrop(QObject* Sender, QObject* Source, int X, int Y);

private:
    // The lists' drag events into the drag handlers.
    void ConnectListDrops();
    bool IsOwnList(const QObject* Source) const;
    // The route's drawn road route is deleted and its handle cleared: its stops changed.
    void ForgetMapRoute(TRoute* Route);
    // The selected stops of the selected route back into the requests, at the front or the end;
    // false when no route is selected.
    bool ReturnSelectedStops(bool ToFront);
    // After the route list was rebuilt: the groups and panels follow whether rows are left.
    void RouteListRebuilt();
    void RedrawMarkers();
    // The selected rows of the list in list order.
    static QList<QTreeWidgetItem*> SelectedRows(const QTreeWidget* List);

public:
    // ---- Window fields ----
    QString DistributionName;
    QString ConnectionName;
    TDistribution* Distribution = nullptr; // not owned
    int OpenPlanId = 0;
    // The change mark of the open plan as read when it was opened or last saved; a save under
    // another key than its Plan takes the mark stored then (the user chose that plan).
    vx::planning::TPlanMark PlanMark;
    bool CloseConfirmed = false;
    // Set by a save that ended with an error; the close query then keeps the window open.
    bool SaveFailed = false;
    // The digest of the plan as last saved, loaded or started afresh.
    QByteArray SavedPlan;
    bool RouteChecksChanged = false;
    bool RedrawPending = false;
    bool RestrictionPoint = false;
    int DroppedRequests = 0;
    bool DocumentCheck = false;
    QString RequestSortColumn;
    bool RequestSortDescending = false;
    // Post mode as read at construction (labels and items follow it).
    bool PostMode = false;

    // ---- Components ----
    QWidget* CoolBar1 = nullptr;
    QToolBar* PageScroller4 = nullptr;
    QToolBar* PageScroller5 = nullptr;
    QToolBar* PageScroller1 = nullptr;
    QToolBar* PageScroller2 = nullptr;
    QToolBar* PageScroller3 = nullptr;
    QAction* SpeedButton10 = nullptr;
    QAction* SpeedButton15 = nullptr;
    QAction* SpeedButton11 = nullptr;
    QAction* SpeedButton13 = nullptr;
    QAction* SpeedButton12 = nullptr;
    QAction* SpeedButton2 = nullptr;
    QAction* SpeedButton3 = nullptr;
    QAction* SpeedButton4 = nullptr;
    QAction* SpeedButton7 = nullptr;
    QAction* SpeedButton5 = nullptr;
    QAction* SpeedButton6 = nullptr;
    QAction* SpeedButton14 = nullptr;
    QAction* SpeedButton18 = nullptr;
    QAction* SpeedButton17 = nullptr;

    QSplitter* Splitter1 = nullptr;
    QTabWidget* PageControl3 = nullptr;
    QWidget* Trasy = nullptr;
    QWidget* TabSheet6 = nullptr;
    QSplitter* Splitter4 = nullptr;
    QWidget* Panel6 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QListWidget* ObecList2 = nullptr;
    QWidget* Panel7 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QTreeWidget* ListView3 = nullptr;
    QListWidget* ObecList3 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    // The route panel in ScrollBox1.
    QLineEdit* Edit1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QLineEdit* Edit11 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Polo6kz = nullptr;
    QTreeWidget* ListView5 = nullptr;

    QWidget* Panel2 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QSplitter* Splitter2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QTabWidget* PageControl4 = nullptr;
    QWidget* TabSheet7 = nullptr;
    QTreeWidget* ListView4 = nullptr;
    QTreeWidget* ListView6 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QListWidget* ObecList1 = nullptr;
    QListWidget* FiremList = nullptr;
    QWidget* TabSheet5 = nullptr;
    QWidget* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label18 = nullptr;
    QLabel* Label46 = nullptr;
    // The client area of tab "Mapa" where the map control's view is placed.
    QWidget* MapArea = nullptr;
    TKartoviControl* KartoviControl1 = nullptr; // not owned
    // Codes of the markers this window placed; emptied with the map's markers.
    vx::planning::TMarkerCodes MarkerCodes;

    QMenu* PopupMenu1 = nullptr; // map
    QMenu* PopupMenu2 = nullptr; // route list
    QMenu* PopupMenu3 = nullptr; // request list
    QMenu* PopupMenu4 = nullptr; // stop list
    QMenu* PopupMenu5 = nullptr; // goods lists
    QMenu* MeritkoMenu = nullptr;
    QMenu* Zobrazit2 = nullptr; // layer submenu of the map pop-up
    // Row icons: 0 route, 3 goods line, 4/5 request for delivery/collection, 6/7 stop for
    // delivery/collection, 8 warning.
    QList<QIcon> ImageList1;
    QTimer* Timer1 = nullptr;

    // Pop-up and window items the window's own code addresses.
    QAction* Novatrasa1 = nullptr;
    QAction* Smayattrasu1 = nullptr;
    QAction* Obrtitsmrjzdy1 = nullptr;
    QAction* Pstupnost1 = nullptr;
    QAction* Vloitpoadavek1 = nullptr;
    QAction* Smazatpoadavek1 = nullptr;
    QAction* Koprovat1 = nullptr;
    QAction* Pejmenovat1 = nullptr;
    QAction* Zobrazitnamap21 = nullptr;
    QAction* Zmnakg1 = nullptr;
    QAction* Piazendodacpoty1 = nullptr;
    QAction* Poadovslo1 = nullptr;
    QAction* Zmnaobce3 = nullptr;
    QAction* ZmnaPS1 = nullptr;
    QAction* Piazendodacpoty2 = nullptr;
    QAction* Poadovslo2 = nullptr;
    QAction* Zmnaobce4 = nullptr;
    QAction* ZmnaPS2 = nullptr;
    QAction* Vloitpolokuzeskladu1 = nullptr;
    QAction* Smazatpoloku1 = nullptr;
    QAction* Vpoettras1 = nullptr;
    QAction* Adres851 = nullptr;
    QAction* Puovky1 = nullptr;

    // Statistics labels (tab "Statistika").
    QLabel* Label20 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label25 = nullptr;
    QLabel* Label26 = nullptr;
    QLabel* Label27 = nullptr;
    QLabel* Label28 = nullptr;
    QLabel* Label29 = nullptr;
    QLabel* Label30 = nullptr;
    QLabel* Label31 = nullptr;
    QLabel* Label34 = nullptr;
    QLabel* Label35 = nullptr;
    QLabel* Label36 = nullptr;
    QLabel* Label38 = nullptr;
    QLabel* Label41 = nullptr;
    QLabel* Label51 = nullptr;
    QLabel* Label52 = nullptr;

    // ---- Goods lines of requests (vexmain/planmap/TMDIChildGoods.cpp) ----
    // The line's total weight read as being in the from unit, expressed in the to unit.
    float ItemWeightConverted(const TPolozkaDokladu* Line, const QString& FromUnit,
                              const QString& ToUnit) const;
    // 0:00:00 plus the service time of every stop of the route.
    double SumRouteServiceTime(const TRoute* Route) const;
    // Appends one goods-list row per line of the row's request; NoCaption: rows without caption.
    void ShowRequestItems(QTreeWidgetItem* RequestRow, bool NoCaption);
    void InsertBlankItem();
    // The pick list from table zbozi, captions from the column ("nazev" or "kod2").
    void FillGoodsPickList(const QString& CaptionColumn);
    // Copies the goods record of the key into the line; no record: the line is unchanged.
    void SetItemGoods(int GoodsKey, TPolozkaDokladu* Line);
    void ApplyItemQuantity();
    // Weight, volume and codes of the selected request from its lines, shown in its row.
    void RecalcRequestLoad();
    void DeleteSelectedGoodsLine();
    // The request of the first selected request row and the line of the first selected goods row.
    TRouteStop* SelectedRequest() const;
    TPolozkaDokladu* SelectedGoodsLine() const;
    void Vloitpolku1Click(QObject* Sender);
    void Vloitpolokuzeskladu1Click(QObject* Sender);
    void Vloitpomocrkovhokdu1Click(QObject* Sender);
    void Zeskladu1Click(QObject* Sender);
    void Zmnamnostv1Click(QObject* Sender);
    void Smazatpoloku1Click(QObject* Sender);
    void ListView4Edited(QTreeWidgetItem* Item, QString& S);
    void ListView6DblClick(QObject* Sender);
    // Key is the typed character: '\r' Enter, 27 Escape.
    void ListView6KeyPress(QObject* Sender, char& Key);
    void ListView6Exit(QObject* Sender);
    void Edit10KeyPress(QObject* Sender, char& Key);
    void Edit10Exit(QObject* Sender);
    // The goods pop-up's items and the pick list's and quantity box's events.
    void BuildGoodsMenu();
    QAction* Vloitpolku1 = nullptr;
    QAction* Vloitpomocrkovhokdu1 = nullptr;
    QAction* Zeskladu1 = nullptr;
    QAction* Zmnamnostv1 = nullptr;

    // ---- Route messages by e-mail (vexmain/planmap/TMDIChildMail.cpp) ----
    // "mail/Default.mail" of the program folder.
    static QString MailTemplatePath();
    // The message of the row's route to the mail system; nothing unless the row is selected and
    // its route exists.
    void ComposeRouteMessage(QTreeWidgetItem* Row);

    // ---- Route calculation run, parameter sweep and itinerary pass (TMDIChildCalc.cpp) ----
    // Preset 0 asks the route-calculation wizard for the mode; any other value is the mode:
    // 1 favourite routes, 2 fixed routes, 3 optimal routes (others run no engine).
    void CalculateRoutes(int PresetMode);
    // Adds the vehicles of table cars that are not retired, numbered 0, 1, 2 ... in reading
    // order, each at the head of the list. Owner null: the distribution keeps the vehicles.
    void LoadCars(TCarList* Cars, std::vector<std::unique_ptr<TCar>>* Owner = nullptr);
    // One optimal-routes run per combination of the dialog's ranges, on copies of the lists.
    void RunOptimisationSweep(TVypOptimalDlg* Dialog);
    // All: every route, after its map route and the map's routes are deleted; otherwise the
    // selected rows. Draw highlights the routes on the map, otherwise they leave it. Routes
    // that could not be measured are named in one box after the pass.
    void CalculateItineraries(bool All, bool Draw);
    // Routes the route on the map and takes its length, driving time, itinerary and arrival
    // times; a route that cannot be routed gets no map route, length 0 and time 0:00:00 and
    // gives false. A route whose points lie on one place measures 0 m without the router.
    bool MeasureRoute(TRoute* Route);
    // Tool button "Zobrazit trasy": every route measured and drawn.
    void SpeedButton7Click(QObject* Sender);

    // ---- Loading a distribution and a new plan (TMDIChildLoad.cpp) ----
    // Replaces the routes and requests by the stored plan of the key.
    void LoadDistribution(int PlanId);
    // PlanMark := the open plan's change mark as stored now; a mark that cannot be read is
    // held as empty, so that a save does not go over a plan it cannot tell unchanged.
    void ReadOpenPlanMark();
    // Another program saved the open plan since this window opened or saved it: its stored mark
    // is not the one held (a mark that cannot be read counts as changed). False without a firm.
    bool StoredPlanChangedMeanwhile() const;
    // Appends the stops of the open stop dataset whose idtrasa is RouteKey (0: the unassigned
    // requests) with their goods lines and codes; the document check may take them out again.
    // Label, when given, counts the rows.
    void ReadStops(TRouteStopList* List, const QString& Handle, int RouteKey, QLabel* Label);
    // A new goods line at the head of the list for each row of the open "Polozky" whose idstop
    // is StopKey, so they come in the reverse order of the rows.
    void ReadRequestItems(TPolozkaDokladuList* List, int StopKey);
    // The grouped rows of the load under way; null outside a load.
    struct TLoadState;
    TLoadState* Loading = nullptr;
    // The load reads the tables of a SQLite firm file straight from their statements; off, it
    // reads them through the data layer's datasets as on other databases.
    bool DirectPlanReading = true;

    // ---- Route measuring (vexmain/planmap/TMDIChildRoutes.cpp) ----
    // Tidies the memo's itinerary lines in place; returns the empty text.
    virtual QString CleanItineraryText(QPlainTextEdit* Memo);
    // Every stop of the route with the id waits 0:00:00; nothing for an unknown id.
    void ClearWaitingTimes(int RouteId);
    // Measuring steps 3 to 6 of one route: waits cleared, routed, length, time, itinerary,
    // highlight and arrivals; an unroutable route gets its leg-by-leg length and 0:00:00.
    // False when the route has road legs but could not be routed as a whole: its length is then
    // the sum of the legs that could, its driving time 0 and its itinerary, which was of other
    // stops, empty.
    bool MeasureAndHighlightRoute(TRoute* Route);
    // "Délku a čas těchto tras se nepodařilo vypočítat:" with the names; nothing without names.
    void ReportUnmeasuredRoutes(const QStringList& Names);
    // The routes whose stops a drop or a map click changed, measured again as "Výpočet délky"
    // measures them (a route left without stops gets 0 m, 0:00:00 and no itinerary), their
    // rows refreshed: no length, time or itinerary outlives the stops it was measured for. The
    // routes that could not be routed whole are named in a box.
    void MeasureChangedRoutes(const QList<int>& RouteIds);
    // The route of the first selected route row; null when there is none.
    TRoute* CurrentRoute() const;
    // ---- Stop-order optimisation (vexmain/planmap/TMDIChildOptimise.cpp) ----
    // Orders the route's stops by the stored method on a worker while the progress dialog
    // waits: its drawn route deleted, waits cleared, the order applied after the dialog. False
    // when the worker could not start (reported; the route keeps its order).
    bool OptimiseRouteStops(TRoute* Route);
    // Starts the ordering worker; throws std::system_error when no thread can be made.
    virtual void StartOrderingWorker(TRouteOrderingThread& Worker);
    // Panel 0 of the main window's status bar, painted at once.
    void ShowProgressStatus(const QString& Text);

    // ---- Map picture, printing and web export (vexmain/planmap/TMDIChildPicture.cpp, TMDIChildWeb.cpp) ----
    // The map control's picture less its right and bottom 17-pixel strips, taken with the tool
    // windows hidden and the page "Mapa" shown: to the clipboard; else a JPEG of the name at the
    // quality; else a bitmap of the name, or "TiskMapy.bmp" in the program folder for no name.
    void SaveMapPicture(const QString& Name, bool Clipboard, bool Jpeg, int Quality);
    // The print arguments of the selection: the route's stored key or "0", the request's and the
    // stop's or "-1".
    std::array<QString, 3> PrintSelectionKeys();

protected:
    // Reads requests into the distribution through the request dialog: the next id counter.
    virtual int ReadRequests(bool& Simplified, bool& Cancelled, bool& DropZeroLoads);

    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void AgendaActivated() override { FormActivate(this); }
    void SubWindowBound(QMdiSubWindow* Sub) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The goods that LookUpGoods reads during a completion of the request import; null: the
    // database.
    const vx::masterdata::TGoodsTable* CompletionGoods = nullptr;
    // The map view's handlers (vexmain/planmap).
    void ConnectMapView();
    // The owned control leaves the distribution before it goes.
    void ReleaseMapControl();
    // Deletes the goods edit keys filter before the children go.
    void ReleaseGoodsEditKeys();
    // OpenMap's own page switch, which is no page change of the user.
    bool MapPagesQuiet = false;
    std::unique_ptr<TKartoviControl> OwnedMapControl;

    // Construction (TMDIChildForm.cpp).
    void BuildForm();
    void BuildCoolBar();
    void BuildLeftSide();
    void BuildRightSide();
    void BuildStatistics();
    void BuildRoutePanel();
    // Calls the handler for each row that the list's selection change deselects, then for each
    // row it selects.
    void ConnectSelectItem(QTreeWidget* List, void (TMDIChild::*Handler)(QTreeWidgetItem*, bool));
    // The in-place edit of the list's captions ends in the handler.
    void ConnectEdited(QTreeWidget* List, void (TMDIChild::*Handler)(QTreeWidgetItem*, QString&));
    void FillRouteRow(TRoute* Route, QTreeWidgetItem* Row);
    // Rebuilds or appends to the stop list from the route's stops.
    void FillStopRows(TRoute* Route, bool Append);
    void SetLoadGauge(const TRoute* Route);
    // Clears the stop list and the route's goods list and resets the load gauge.
    void ClearRouteLists();
    void FillPlaceList(QComboBox* Places);
    void BuildPopupMenus();
    QAction* AddItem(QMenu* Menu, const char* Name, const QString& Caption,
                     void (TMDIChild::*Handler)(QObject*));
    QAction* AddPending(QMenu* Menu, const char* Name, const QString& Caption,
                        const QKeySequence& Shortcut = {});
    void ApplyPostMode();
    void FillLayout(TRozvozFormLayout& Layout) const;
    void ApplyLayout(const TRozvozFormLayout& Layout);
    // The first pane of a splitter; a size given before the splitter is laid out waits for it.
    void SetFirstPane(QSplitter* Splitter, int Size);
    int FirstPane(const QSplitter* Splitter) const;

    // The links of one source, into a code list of the target.
    void ReadRestrictionCodes(int SourceKey, int SourceType, int* Codes, int& Count);
    // The codes of the links of a stored plan's stops and routes, read in one query, by source
    // (RestrictionLinkKey), each in the table's order; false when the query fails.
    bool ReadPlanRestrictionCodes(int PlanId, QHash<qint64, std::vector<int>>& Codes);
    static qint64 RestrictionLinkKey(int SourceKey, int SourceType)
    {
        return (qint64(SourceType) << 32) | quint32(SourceKey);
    }
    // While a plan loads: the codes of its stops and routes, read beforehand; null otherwise.
    const QHash<qint64, std::vector<int>>* PlanCodes = nullptr;
    void OpenLinkDataSet(const QString& Handle, int SourceKey, int SourceType);
    void ReportCodeLimit();

    TInOutManager* InOut() const;
    QAction* MainItem(const char* Name) const;

    bool LastMaximized = false;
    int PendingLeftPanel = -1;  // Splitter1
    int PendingRoutePanel = -1; // Splitter4
    TErrorClass Errors;

public:
    // Firm and town pick lists
    // Persons per household: "DeliciPomer" of the current user's "\ProgramSeting", 3 when it
    // is missing, no decimal number or not above 0.
    static double HouseholdRatio();
    // The town list over "Obec" (Prague atlas: "Ulice") of the first selected request or stop.
    void ShowTownPicker();
    void ShowStopTownPicker();
    // The firm names of the address book into the list, in the order read.
    void FillFirmList(QListWidget* List);
    // The first address-book row of exactly that firm name: 1, else 0 (outputs untouched).
    int ReadFirmByName(const QString& Name, QString& Firm, QString& Town, QString& PostalCode, QString& X,
                       QString& Y, QString& Street, int& Key, double& ServiceTime,
                       std::array<QString, 7>& FavouriteRoutes);
    // Writes the request's address into the address book (by external key, else by its address
    // key, else a new row); a request without a live address key takes the written row's key.
    // 0 when the row could not be written (the request's keys are unchanged).
    int StoreRequestAddress(const QString& ExternalKey, TRouteStop* Request);
    void Zmnaobce2Click(QObject* Sender);
    void Penstdoadrese1Click(QObject* Sender);
    void Vyhledn2Click(QObject* Sender);

    // ---- What the search window uses of the window (vexmain/planmap/TMDIChildPickers.cpp) ----
    // The window's frame on the screen (the MDI frame when it has one).
    int WindowLeft() const override;
    int WindowTop() const override;
    int WindowWidth() const override;
    void PlaceMapObject(const QString& X, const QString& Y, int Code, const QString& Label, int Kind,
                        int State, int CoordinateMode) override;
    void ObjectDelete(short Code) override;
    int AddRequest(const QString& Town, const QString& MapName, const QString& Street, const QString& Firm,
                   const QString& X, const QString& Y, const QString& PostalCode, const QString& WeightText,
                   const QString& VolumeText) override;
    void SetMapRefresh(bool Refresh) override;
    void StartRefreshTimer() override;

    void Dojezd1Click(QObject* Sender);
    void ObecList1DblClick(QObject* Sender);
    void ObecList1Exit(QObject* Sender);
    void ObecList1KeyPress(QObject* Sender, QChar& Key);
    void ObecList2DblClick(QObject* Sender);
    void ObecList2Exit(QObject* Sender);
    void ObecList2KeyPress(QObject* Sender, QChar& Key);
    void ObecList3DblClick(QObject* Sender);
    void ObecList3Exit(QObject* Sender);
    void ObecList3KeyPress(QObject* Sender, QChar& Key);
    void FiremListDblClick(QObject* Sender);
    void FiremListExit(QObject* Sender);
    void FiremListKeyPress(QObject* Sender, QChar& Key);

private:
    // Enter, Escape and focus loss of a pick list into its handlers (wired once per list).
    void WirePickList(QListWidget* List, void (TMDIChild::*DblClick)(QObject*),
                      void (TMDIChild::*Exit)(QObject*), void (TMDIChild::*KeyPress)(QObject*, QChar&));
    // Shows the list at Left of the row's top in the view, focused.
    void PlacePickList(QListWidget* List, QTreeWidget* View, QTreeWidgetItem* Row, int Left, int Width);
    void BuildPickerItems();
    bool PragueAtlas() const;
    // A town of the list into a request or stop: Prague atlas street and position, else town,
    // postcode, position and in post mode the weight.
    void ApplyTownChoice(TRouteStop* Stop, const QString& Label);
    int RoutePlaceKind = 0;   // 0 departure, 1 arrival
    int RoutePlaceTarget = 0; // route id of the open route-place list
    int TownTarget = 0;       // request id of the open town or firm list
    int StopTownTarget = 0;   // stop id of the open stop town list
    int StopRouteTarget = 0;  // and its route id

public:
    // ---- Zoom, scale and layer menus (vexmain/planmap/TMDIChildZoom.cpp) ----
    // The view changed: the scale label and the map pop-up's zoom items follow the zoom.
    void KartoviControl1PosChanged(QObject* Sender);
    void Minzoom1Click(QObject* Sender);
    void Zobrazitdetail1Click(QObject* Sender);
    // The scale menu: each item sets its fixed zoom.
    void N1320001Click(QObject* Sender);
    void N1470001Click(QObject* Sender);
    void N1690001Click(QObject* Sender);
    void N11000001Click(QObject* Sender);
    void N11500001Click(QObject* Sender);
    void N12200001Click(QObject* Sender);
    void N13300001Click(QObject* Sender);
    void N14800001Click(QObject* Sender);
    void N17000001Click(QObject* Sender);
    void N110000001Click(QObject* Sender);
    void N115000001Click(QObject* Sender);
    // The layer menu: each item toggles its check mark and switches its layer; nothing is stored.
    void Sdla1Click(QObject* Sender);
    void Komunikace1Click(QObject* Sender);
    void Sidla1Click(QObject* Sender);
    void eleznice1Click(QObject* Sender);
    void Crekolo1Click(QObject* Sender);
    void Vodstvo1Click(QObject* Sender);
    void Hranice1Click(QObject* Sender);
    void zemnlenn1Click(QObject* Sender);
    void Lesy1Click(QObject* Sender);
    // Centres the map on the selected request and shows the map page.
    void Zobrazitnamap21Click(QObject* Sender);
    void Nastaven3Click(QObject* Sender);
    // The atlas's stored layer visibility onto the map (redrawn once) and the layer menu.
    void ApplyStoredLayers(const QString& AtlasCode);
    QAction* Minzoom1 = nullptr;
    QAction* Zobrazitdetail1 = nullptr;

private:
    // The map pop-up's zoom items, the layer items and the scale menu with its label.
    void BuildViewMenus();
    void ConnectPosChanged();
    void SetMapZoom(short Zoom);
    void ToggleLayerItem(const char* Name);

public:
    // Map interaction: clicks, entry modes, marker assignment, drops (TMDIChildMapClicks.cpp)
    // Handlers of KartoviControl1's events; positions are texts in the control's coordinates.
    void KartoviControl1MapLButtonDown(const QString& X, const QString& Y);
    void KartoviControl1UserObjectClick(short Code, short Order);
    void KartoviControl1ObjectDoubleClick(int Code, const QString& LayerId);
    void KartoviControl1GetBubbleHelpText(const QString& X, const QString& Y, const QString& LayerId,
                                          int Code);
    void KartoviControl1DragOver(QObject* Source, int X, int Y, bool& Accept);
    void KartoviControl1DragDrop(QObject* Source, int X, int Y);
    // The one-shot redraw after a click that acted.
    void Timer1Timer(QObject* Sender);
    // 0 none, 1 requests, 2 departure places, 3 arrival places.
    void SetEntryMode(int Mode);
    // Each changes the object of the selected row(s); nothing selected: nothing changes.
    void SetRoutePlaceFromMap(const QString& Place, const QString& X, const QString& Y, bool Departure);
    void SetRequestPositionFromMap(const QString& Place, const QString& X, const QString& Y);
    void SetStopPositionFromMap(const QString& Place, const QString& X, const QString& Y);
    // A request entered on the map at the point; its id, or -1.
    int AddRequestFromMap(const QString& X, const QString& Y);
    // The entry-mode items of the map pop-up (their check toggled by the trigger).
    void Zadvatpoadavky1Click(QObject* Sender);
    void Zadnmstaodjezdu1Click(QObject* Sender);
    void Zadnmstadojezdu1Click(QObject* Sender);
    void Zmnapolohynamap2Click(QObject* Sender);
    void Zobrazittrasy1Click(QObject* Sender);
    void Vytvoitpoadavek1Click(QObject* Sender);
    QAction* Zadvatpoadavky1 = nullptr;
    QAction* Zadnmstaodjezdu1 = nullptr;
    QAction* Zadnmstadojezdu1 = nullptr;
    QAction* Zobrazittrasy1 = nullptr;
    QAction* Vytvoitpoadavek1 = nullptr;
    QAction* Zmnapolohynamap3 = nullptr; // request pop-up
    QAction* Zmnapolohynamap2 = nullptr; // stop pop-up

private:
    // The pop-up items and the timer (at construction); the control's events and the drops on
    // its view (when a control is placed).
    void ConnectMapInteraction();
    void ConnectMapEvents(QWidget* View);
    // A click acted: redraw due, request list refilled, Timer1 started.
    void ArmRedraw();
    // The entry-mode item's check (toggled by its trigger) into the mode; the other items off.
    void ChooseEntryItem(QAction* Item, int Mode, const QString& Caption);
    // A position mode off, or on with the map page shown.
    void TogglePositionMode(QCheckBox* Mode);
    // The last press on the map acted; its release on a marker is no marker click.
    bool PressActed = false;

public:
    // ---- Detours (vexmain/planmap/TMDIChildDetours.cpp) ----
    // Replaces the detour list of the set (0 the first, 1 the second) by the set's files beside
    // the program; a missing file leaves it empty, so does an unreadable one (reported).
    void LoadDetours(int Set);
    // Appends the points of the detour key in the set's point file to the stop list.
    void LoadDetourPoints(TRouteStopList* Stops, int Key, int Set);
    // Map pop-up "Dopravní omezení...": as Objky1Click.
    void Dopravnomezen1Click(QObject* Sender);
    // Follow-up edits of routes and stops, time windows (vexmain/planmap/TMDIChildEdits.cpp,
    // TMDIChildTimeWindows.cpp)
    // Offers, stop by stop, to move the route's start to meet a missed window; the first yes
    // sets it and refreshes the route panel.
    void CheckTimeWindows(TRoute* Route);
    // "čas příjezdu" shows the departure picker's time plus "čas celkem".
    void DateTimePicker1Change(QObject* Sender);
    // Prompts "Změna" of a request's (last selected row) or stop's (first selected) texts.
    void Zmnaobce3Click(QObject* Sender);
    void ZmnaPS1Click(QObject* Sender);
    void Poadovslo1Click(QObject* Sender);
    void Zmnaobce4Click(QObject* Sender);
    void ZmnaPS2Click(QObject* Sender);
    void Poadovslo2Click(QObject* Sender);
    // The request of the last selected request row; the stop of the first (Last: last) selected
    // stop row of the current route.
    TRouteStop* LastSelectedRequest();
    TRouteStop* FirstSelectedStop(bool Last);
    // Copies the attributes the request constructor does not take: codes, zone, note, service
    // time, arrival offset and time window.
    void CopyStopAttributes(const TRouteStop* Source, TRouteStop* Target);
    // A new request (Target null: unassigned) made from the source as "Kopírovat" makes it.
    TRouteStop* CopyRequest(const TRouteStop* Source, TRouteStopList* Target);
    void Koprovat1Click(QObject* Sender);
    // Copies every selected route with its stops as "kopie - " and its name.
    void Kop9rovat1Click(QObject* Sender);
    // An empty stop "nová firma" at the end of the current route, its sums grown.
    void Vloit3Click(QObject* Sender);
    void Zmnaulice2Click(QObject* Sender);
    // The service-time dialog for the first selected request or stop.
    void Zdren1Click(QObject* Sender);
    void Zdren2Click(QObject* Sender);
    // The constraints dialog for the current route (codes only) or the first selected stop.
    void Pstupnost1Click(QObject* Sender);
    void Pstupnost2Click(QObject* Sender);
    // One delivery date for every selected request.
    void Datumroyvoyu1Click(QObject* Sender);
    // The post office of the request's row postcode or of the stop's postcode.
    void Piazendodacpoty1Click(QObject* Sender);
    void Piazendodacpoty2Click(QObject* Sender);
    // The request dialog for the first selected request or stop; a stop's route sums follow it.
    void ListView1DblClick(QObject* Sender);
    void ListView3DblClick(QObject* Sender);
    // The request dialog over the request or stop; false when cancelled (nothing changed).
    bool EditRequestInDialog(TRouteStop* Request);

private:
    void WireEditItems();
    // The post-office assignment of the request or stop by the postcode; false: nothing changed.
    bool AssignStopPostOffice(TRouteStop* Stop, const QString& PostCode);
    // A non-empty answer replaces the last selected request's text; the list is rebuilt.
    void ChangeRequestText(QString TRouteStop::*Field, const QString& Prompt);

public:
    // Spreadsheet exports (vexmain/planmap/TMDIChildExcel.cpp)
    // The itinerary of the route panel's memo as a new workbook.
    void SpeedButton17Click(QObject* Sender);
    // FileName empty: a new workbook; otherwise that workbook read and a sheet added to it (its
    // extended copy is written, never the file). Both ask for their dates first.
    void ExportLeafletDelivery(const QString& FileName);
    void ExportTripSheet(const QString& FileName);
    // "Vytvořit nový soubor?": Yes gives an empty name, No the existing file chosen in
    // OpenDialog2; false when none was chosen.
    bool ChooseExportWorkbook(QString& FileName);

    // ---- Info tips, statistics, pop-up enabling, row colours, sorting, hand-overs (TMDIChildViews.cpp) ----
    // Hover tracking of the five lists from "HotTra" of "\MainSeting" (off when missing).
    void ApplyHotTrack() override;
    virtual void ComboBox3DropDown(QObject* Sender);
    virtual void ComboBox4DropDown(QObject* Sender);
    // The tab "Statistika" from the distribution.
    virtual void ShowStatistics();
    void PageControl3Change(QObject* Sender);
    // The tip of the row; empty: no tip.
    QString ListView1InfoTip(QTreeWidgetItem* Item);
    QString ListView2InfoTip(QTreeWidgetItem* Item);
    QString ListView3InfoTip(QTreeWidgetItem* Item);
    QString RequestInfoTipText(const TRouteStop* Request) const;
    // Pop-up items enabled by the selection of their list, when the pop-up opens.
    void ListView1ContextPopup(QObject* Sender);
    void ListView2ContextPopup(QObject* Sender);
    void PopupMenu2Popup(QObject* Sender);
    void ListView3ContextPopup(QObject* Sender);
    void PopupMenu4Popup(QObject* Sender);
    void ListView4ContextPopup(QObject* Sender);
    // A new column sorts ascending, the same column again flips the order; the list is rebuilt.
    void ListView1ColumnClick(int Column);
    void P5ejmenovat1Click(QObject* Sender);
    void Spotioptimlntrasu1Click(QObject* Sender);
    void Zobrazittrasu1Click(QObject* Sender);
    void Zobrazvechnytrasy1Click(QObject* Sender);
    void Na49st1Click(QObject* Sender);
    void Vyadit1Click(QObject* Sender);
    void Pejmenovat2Click(QObject* Sender);
    void ListView3Edited(QTreeWidgetItem* Item, QString& S);
    // Leaving a place box for another control of the window with a text not among its items.
    void ComboBox1Exit(QObject* Sender);
    void ComboBox2Exit(QObject* Sender);
    QAction* P5ejmenovat1 = nullptr;
    QAction* Spotioptimlntrasu1 = nullptr;
    QAction* Zobrazittrasu1 = nullptr;
    QAction* Zobrazvechnytrasy1 = nullptr;
    QAction* Na49st1 = nullptr;
    QAction* Vyadit1 = nullptr;
    QAction* Pejmenovat2 = nullptr;

private:
    // The items, tips, colours, header and place boxes wired once at construction.
    void WireViewItems();
    void PlaceBoxExit(QComboBox* Box);
    bool PlaceBoxChecking = false;
};
