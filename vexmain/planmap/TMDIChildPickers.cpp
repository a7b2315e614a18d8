// Pick lists of the distribution window: the route-place list over the route list, and the
// address-book reads behind the request import.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/database/TObec.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/database/utilities.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/planmap/postweight.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QDateTime>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The firm list does not use this width: it takes the width of the column it covers. The height
// below holds for all the pick lists.
constexpr int PickWidth = 170;
constexpr int PickHeight = 100;

// Enter and Escape as key presses, focus loss as the exit of a pick list.
class TPickListFilter : public QObject {
public:
    // The parent passed by WirePickList is the list itself, so Qt deletes the filter and the two
    // callbacks together with the list they refer to.
    TPickListFilter(QObject* parent, std::function<void(QChar&)> keyPress, std::function<void()> exit)
        : QObject(parent), KeyPress(std::move(keyPress)), Exit(std::move(exit))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Return, keypad Enter and Escape become a character, 13 or 27. For other keys c
        // stays null and the event goes on to the list, so arrow keys and type-ahead search keep
        // working there.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            QChar c;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                c = QChar(13);
            else if (key->key() == Qt::Key_Escape)
                c = QChar(27);
            if (!c.isNull()) {
                KeyPress(c);
                // Stops the key here, so the list does not handle the same Enter or Escape a
                // second time.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus loss is reported but not swallowed: the base call below still runs, so the
            // list does its own focus handling.
            Exit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QChar&)> KeyPress;
    std::function<void()> Exit;
};

} // namespace

// Ties a list to its three handlers. They come as member pointers, so the town lists and the firm
// list share this code while each keeps its own DblClick, Exit and KeyPress. The handlers get the
// list as their sender.
void TMDIChild::WirePickList(QListWidget* List, void (TMDIChild::*DblClick)(QObject*),
                             void (TMDIChild::*Exit)(QObject*), void (TMDIChild::*KeyPress)(QObject*, QChar&))
{
    // The picker methods call this at every opening. The property marks a list that is already
    // wired; without it a second opening would add another connection and filter, and one double
    // click would apply the choice twice.
    if (!List || List->property("vxWired").toBool())
        return;
    List->setProperty("vxWired", true);
    // FillFirmList finds sorting switched on here and pauses it during its bulk insert.
    List->setSortingEnabled(true);
    connect(List, &QListWidget::itemDoubleClicked, this, [this, List, DblClick] { (this->*DblClick)(List); });
    List->installEventFilter(new TPickListFilter(
        List, [this, List, KeyPress](QChar& c) { (this->*KeyPress)(List, c); },
        [this, List, Exit] { (this->*Exit)(List); }));
}

double TMDIChild::HouseholdRatio()
{
    // The setting is asked for on each call, so no copy has to be kept up to date. A missing value
    // is passed as nullopt, which lets HouseholdRatioOf tell it from a value that is stored but
    // empty.
    TSetingManager settings(QStringLiteral("\\ProgramSeting"), 0);
    const QString name = QStringLiteral("DeliciPomer");
    return vx::planning::HouseholdRatioOf(
        settings.ValueExists(name) ? std::optional(settings.ReadString(name)) : std::nullopt);
}

bool TMDIChild::PragueAtlas() const
{
    // Without an InOut manager the answer is false, so callers then take the path with the town
    // list.
    TInOutManager* io = InOut();
    return io && io->PrahaAtlas;
}

void TMDIChild::BuildPickerItems()
{
    // Puts a new item in front of an existing one; with a null before, Qt appends it at the end of
    // the menu. Two inserts before the same item keep their call order: Zmnafirmy1, then
    // Zmnaobce1, then Zmnaobce3.
    const auto insert = [this](QMenu* menu, QAction* before, const char* name, const char* caption,
                               void (TMDIChild::*handler)(QObject*)) {
        QAction* item = AddItem(nullptr, name, QString::fromUtf8(caption), handler);
        menu->insertAction(before, item);
    };
    insert(PopupMenu3, Zmnaobce3, "Zmnafirmy1", "Změna firmy", &TMDIChild::Zmnafirmy1Click);
    insert(PopupMenu3, Zmnaobce3, "Zmnaobce1", "Změna obce", &TMDIChild::Zmnaobce1Click);
    insert(PopupMenu3, nullptr, "Penstdoadrese1", "Přenést do adresáře", &TMDIChild::Penstdoadrese1Click);
    insert(PopupMenu4, Zmnaobce4, "Zmnaobce2", "Změna obce", &TMDIChild::Zmnaobce2Click);
    insert(PopupMenu1, nullptr, "Vyhledn2", "Vyhledání...", &TMDIChild::Vyhledn2Click);
}

void TMDIChild::PlacePickList(QListWidget* List, QTreeWidget* View, QTreeWidgetItem* Row, int Left, int Width)
{
    // The row rectangle is in viewport coordinates, but setGeometry needs those of the list's
    // parent, so the corner is mapped over. This requires that parent to be an ancestor of the
    // view.
    const QRect cell = View->visualItemRect(Row);
    const QPoint origin = View->viewport()->mapTo(List->parentWidget(), QPoint(Left, cell.top()));
    List->setGeometry(origin.x(), origin.y(), Width, PickHeight);
    List->show();
    List->raise();
    // The list needs the focus both to receive Enter and Escape and to lose it later, which is
    // what hides it when the user clicks elsewhere.
    List->setFocus();
}

void TMDIChild::ShowTownPicker()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    if (!row || !ObecList1)
        return;
    // The choice comes later, in ObecList1DblClick. The request is therefore remembered by id and
    // looked up again there, not held as a pointer that could go stale in between.
    TownTarget = RowId(row);
    WirePickList(ObecList1, &TMDIChild::ObecList1DblClick, &TMDIChild::ObecList1Exit,
                 &TMDIChild::ObecList1KeyPress);
    // The towns are filled in at the first opening and reused afterwards. If the list stayed
    // empty, for instance because there was no InOut manager, the next opening tries again.
    if (ObecList1->count() == 0)
        if (TInOutManager* io = InOut())
            io->FillMunicipalityList(ObecList1);
    // The list starts at the column to be changed. With columns of 80 and 120 pixels that is 200,
    // or 80 under PragueAtlas.
    int left = ListView1->columnWidth(0);
    if (!PragueAtlas())
        left += ListView1->columnWidth(1);
    PlacePickList(ObecList1, ListView1, row, left, PickWidth);
}

void TMDIChild::ShowStopTownPicker()
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView3);
    const QList<QTreeWidgetItem*> routes = SelectedRows(ListView2);
    if (!row || routes.isEmpty() || !ObecList3)
        return;
    // Two ids are kept because a stop is found only within its route: ObecList3DblClick first
    // looks up the route, then the stop in it. With several routes selected the last one counts.
    StopTownTarget = RowId(row);
    StopRouteTarget = RowId(routes.last());
    WirePickList(ObecList3, &TMDIChild::ObecList3DblClick, &TMDIChild::ObecList3Exit,
                 &TMDIChild::ObecList3KeyPress);
    if (ObecList3->count() == 0)
        if (TInOutManager* io = InOut())
            io->FillMunicipalityList(ObecList3);
    int left = std::max(0, ListView3->columnWidth(0));
    if (!PragueAtlas())
        left += ListView3->columnWidth(1);
    PlacePickList(ObecList3, ListView3, row, left, PickWidth);
}

void TMDIChild::Zmnafirmy1Click(QObject*)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView1);
    if (!row || !FiremList)
        return;
    // TownTarget serves the town list and the firm list alike. Each opening sets it for its own
    // row, so the double click handlers must read it before another picker is opened.
    TownTarget = RowId(row);
    WirePickList(FiremList, &TMDIChild::FiremListDblClick, &TMDIChild::FiremListExit,
                 &TMDIChild::FiremListKeyPress);
    // The address book is read only while the list is empty, with the wait cursor shown for the
    // length of the query.
    if (FiremList->count() == 0) {
        ListView1->setCursor(Qt::WaitCursor);
        FillFirmList(FiremList);
        ListView1->unsetCursor();
    }
    // A hidden column has width 0 in Qt, which would make the list invisible, so 150 pixels are
    // used instead.
    const int width = ListView1->columnWidth(0);
    PlacePickList(FiremList, ListView1, row, 1, width > 0 ? width : 150);
}

void TMDIChild::Zmnaobce1Click(QObject*)
{
    // The town is picked from a list or, under PragueAtlas, typed in as free text by the code
    // below.
    if (!PragueAtlas()) {
        ShowTownPicker();
        return;
    }
    const QList<QTreeWidgetItem*> rows = SelectedRows(ListView1);
    TRouteStop* request =
        rows.isEmpty() || !Distribution ? nullptr : Distribution->Requests.FindById(RowId(rows.last()));
    if (!request)
        return;
    // Without a form or an InputBox the old name counts as the answer, so nothing changes. An
    // empty answer also keeps the old name. A typed name replaces only the name; psc, idx and idy
    // stay.
    TMainForm* form = TMainForm::Application();
    const QString answer =
        form && form->InputBox
            ? form->InputBox(QStringLiteral("Změna"), QStringLiteral("Zadejte název obce:"), request->name)
            : request->name;
    if (!answer.isEmpty())
        request->name = answer;
    FillRequestList(0);
}

void TMDIChild::Zmnaobce2Click(QObject*)
{
    if (!PragueAtlas()) {
        ShowStopTownPicker();
        return;
    }
    const QList<QTreeWidgetItem*> routes = SelectedRows(ListView2);
    const QList<QTreeWidgetItem*> stops = SelectedRows(ListView3);
    TRoute* route =
        routes.isEmpty() || !Distribution ? nullptr : Distribution->Routes.FindById(RowId(routes.last()));
    // The null check of route comes first, so route->stops is not reached without a route. The
    // stop is searched only in the last selected route.
    TRouteStop* stop = route && !stops.isEmpty() ? route->stops->FindById(RowId(stops.last())) : nullptr;
    if (!stop)
        return;
    TMainForm* form = TMainForm::Application();
    const QString answer =
        form && form->InputBox
            ? form->InputBox(QStringLiteral("Změna"), QStringLiteral("Zadejte název obce:"), stop->name)
            : stop->name;
    if (!answer.isEmpty())
        stop->name = answer;
    // The selection list cannot be empty here, since the stop was found through its last entry.
    ShowRoute(routes.last(), 0);
}

// Copies a town, found by its label in the pick list, into a request or a route stop. An unknown
// label leaves the stop unchanged. Under PragueAtlas the chosen name goes into ulice, and name,
// psc and g stay; otherwise name and psc are replaced. The coordinates are taken over in both
// cases. Redrawing is left to the caller.
void TMDIChild::ApplyTownChoice(TRouteStop* Stop, const QString& Label)
{
    TInOutManager* io = InOut();
    const TObec* town = io ? io->FindMunicipalityByLabel(Label) : nullptr;
    if (!town)
        return;
    if (PragueAtlas()) {
        Stop->ulice = town->Nazev;
    } else {
        Stop->name = town->Nazev;
        Stop->psc = town->PSC;
        // In PostMode the weight is derived from the town's population, so it must follow a change
        // of town. Outside that mode g keeps its value.
        if (PostMode)
            Stop->g = vx::planning::PostWeight(town->Obyvatele, HouseholdRatio());
    }
    Stop->idx = town->X;
    Stop->idy = town->Y;
}

void TMDIChild::ObecList1DblClick(QObject*)
{
    QListWidgetItem* entry = ObecList1->currentItem();
    // A list can have a current entry that is not selected. Enter then applies nothing and the
    // list stays open for a real choice.
    if (!entry || !entry->isSelected())
        return;
    // The request may be gone by now. In that case nothing is applied, but the list is hidden all
    // the same.
    if (TRouteStop* request = Distribution ? Distribution->Requests.FindById(TownTarget) : nullptr) {
        ApplyTownChoice(request, entry->text());
        FillRequestList(0);
    }
    ObecList1->hide();
}

void TMDIChild::ObecList3DblClick(QObject*)
{
    QListWidgetItem* entry = ObecList3->currentItem();
    if (!entry || !entry->isSelected())
        return;
    TRoute* route = Distribution ? Distribution->Routes.FindById(StopRouteTarget) : nullptr;
    if (!route)
        return;
    if (TRouteStop* stop = route->stops->FindById(StopTownTarget)) {
        ApplyTownChoice(stop, entry->text());
        // The selection is read again, since the detail view shows what is selected now. With no
        // route selected ShowRoute gets a null row.
        const QList<QTreeWidgetItem*> routes = SelectedRows(ListView2);
        ShowRoute(routes.isEmpty() ? nullptr : routes.last(), 0);
        ShowRoutesOnMap(true, true);
    }
    ObecList3->hide();
}

void TMDIChild::FiremListDblClick(QObject*)
{
    QListWidgetItem* entry = FiremList->currentItem();
    if (!entry || !entry->isSelected())
        return;
    QString firm, town, postcode, x, y, street;
    int key = 0;
    double service = 0;
    std::array<QString, 7> favourites;
    // The request is touched only when the firm was found, so a name no longer in the table
    // changes nothing. The refill and the hiding below happen either way.
    if (ReadFirmByName(entry->text(), firm, town, postcode, x, y, street, key, service, favourites) == 1)
        if (TRouteStop* request = Distribution ? Distribution->Requests.FindById(TownTarget) : nullptr) {
            request->firma = firm;
            request->name = town;
            request->psc = postcode;
            request->ulice = street;
            // Links the request to its address row. StoreRequestAddress later uses this value to
            // find the row to update.
            request->idadf = key;
            request->zdrzeni = service;
            // Pointers to the seven fields, indexed like the array that ReadFavourites fills;
            // index 2 is otst in both. A change of order here needs the same change in
            // FavouriteColumns.
            QString* days[7] = {&request->otpo, &request->otut, &request->otst, &request->otct,
                                &request->otpa, &request->otso, &request->otne};
            for (int i = 0; i < 7; ++i)
                *days[i] = favourites[i];
            // A coordinate text that IsIntegerText refuses is stored as "0", so idx and idy do not
            // take over arbitrary text from the address book.
            request->idx = IsIntegerText(x) ? x : QStringLiteral("0");
            request->idy = IsIntegerText(y) ? y : QStringLiteral("0");
            LoadStopRestrictions(request, key);
        }
    FillRequestList(0);
    FiremList->hide();
}

void TMDIChild::Penstdoadrese1Click(QObject*)
{
    if (!Distribution)
        return;
    // A request already tied to an address row passes an empty key, which makes
    // StoreRequestAddress search by idadf. Otherwise exadf is the key, and if that is empty too, a
    // new row is added.
    for (QTreeWidgetItem* row : SelectedRows(ListView1))
        if (TRouteStop* request = Distribution->Requests.FindById(RowId(row)))
            StoreRequestAddress(request->idadf != 0 ? QString() : request->exadf, request);
}

void TMDIChild::Vyhledn1Click(QObject*)
{
    TInOutManager* io = InOut();
    if (!io)
        return;
    // An open search window is shown again; only when there is none is one opened, with this
    // window as its argument.
    if (io->IsSearchWindowOpen())
        io->ShowSearchWindow(true);
    else
        io->OpenSearchWindow(this);
}

void TMDIChild::Vyhledn2Click(QObject* Sender)
{
    Vyhledn1Click(Sender);
}

// The frame the user sees: the MDI frame around the window, else the window itself.
static const QWidget* WindowFrame(const QWidget* Window)
{
    // The cast gives null both for a missing parent and for a parent of another kind, so both
    // cases fall back to the window itself.
    const QWidget* parent = Window->parentWidget();
    return qobject_cast<const QMdiSubWindow*>(parent) ? parent : Window;
}

int TMDIChild::WindowLeft() const
{
    const QWidget* frame = WindowFrame(this);
    // Geometry is in screen coordinates only for a top-level window. An MDI frame is a child whose
    // geometry is relative to its parent, so its corner is mapped to the screen instead.
    return frame->isWindow() ? frame->frameGeometry().left() : frame->mapToGlobal(QPoint(0, 0)).x();
}

int TMDIChild::WindowTop() const
{
    const QWidget* frame = WindowFrame(this);
    return frame->isWindow() ? frame->frameGeometry().top() : frame->mapToGlobal(QPoint(0, 0)).y();
}

int TMDIChild::WindowWidth() const
{
    // A width is the same in parent and screen coordinates, so no distinction is needed here.
    return WindowFrame(this)->frameGeometry().width();
}

void TMDIChild::PlaceMapObject(const QString& X, const QString& Y, int Code, const QString& Label, int Kind,
                               int State, int CoordinateMode)
{
    // The cast selects the overload that takes a short; without it this method would call itself
    // without end. Code must fit a 16-bit short: 40000 would arrive as -25536.
    PlaceMapObject(X, Y, short(Code), Label, Kind, State, CoordinateMode);
}

void TMDIChild::ObjectDelete(short Code)
{
    if (KartoviControl1)
        KartoviControl1->ObjectDelete(Code);
}

int TMDIChild::AddRequest(const QString& Town, const QString& MapName, const QString& Street,
                          const QString& Firm, const QString& X, const QString& Y, const QString& PostalCode,
                          const QString& WeightText, const QString& VolumeText)
{
    // The trailing nullptr selects the ten-argument overload, which does the work.
    return AddRequest(Town, MapName, Street, Firm, X, Y, PostalCode, WeightText, VolumeText, nullptr);
}

void TMDIChild::SetMapRefresh(bool Refresh)
{
    // Only the flag changes here and nothing is drawn. Passing false takes back a pending redraw.
    RedrawPending = Refresh;
}

void TMDIChild::StartRefreshTimer()
{
    // Starting a running timer begins its interval anew, so calls in quick succession put off the
    // timeout until they stop.
    if (Timer1)
        Timer1->start();
}

void TMDIChild::Dojezd1Click(QObject*)
{
    RoutePlaceKind = 1;
    ShowRoutePlacePicker(1);
}

void TMDIChild::ShowRoutePlacePicker(int PlaceKind)
{
    QTreeWidgetItem* row = FirstSelectedRow(ListView2);
    if (!row || !ObecList2)
        return;
    // The route id and the kind wait here for ObecList2DblClick. Kind 1 writes to the fields
    // mistodo, pscdo, idxdo and idydo; other values write to mistood, pscod, idxod and idyod.
    RoutePlaceTarget = RowId(row);
    RoutePlaceKind = PlaceKind;
    WirePickList(ObecList2, &TMDIChild::ObecList2DblClick, &TMDIChild::ObecList2Exit,
                 &TMDIChild::ObecList2KeyPress);
    if (ObecList2->count() == 0)
        if (TInOutManager* io = InOut())
            io->FillMunicipalityList(ObecList2);
    // Columns of 40, 60 and 90 pixels put the list at 100, and for kind 1 one column further, at
    // 190.
    int left = ListView2->columnWidth(0) + ListView2->columnWidth(1);
    if (PlaceKind == 1)
        left += ListView2->columnWidth(2);
    PlacePickList(ObecList2, ListView2, row, left, PickWidth);
}

void TMDIChild::ObecList2DblClick(QObject*)
{
    QListWidgetItem* entry = ObecList2->currentItem();
    if (!entry || !entry->isSelected())
        return;
    TRoute* route = Distribution ? Distribution->Routes.FindById(RoutePlaceTarget) : nullptr;
    if (route) {
        TInOutManager* io = InOut();
        const TObec* town = io ? io->FindMunicipalityByLabel(entry->text()) : nullptr;
        // The kind is resolved into four references before anything is written. All four must test
        // the same condition, or one route place would get the postcode or coordinates of the
        // other.
        QString& label = RoutePlaceKind == 1 ? route->mistodo : route->mistood;
        QString& postcode = RoutePlaceKind == 1 ? route->pscdo : route->pscod;
        QString& x = RoutePlaceKind == 1 ? route->idxdo : route->idxod;
        QString& y = RoutePlaceKind == 1 ? route->idydo : route->idyod;
        // An unknown label clears all four fields, unlike ApplyTownChoice, which leaves the stop
        // alone. The route keeps the full label from the list, not the bare town name.
        label = town ? entry->text() : QString();
        postcode = town ? town->PSC : QString();
        x = town ? town->X : QString();
        y = town ? town->Y : QString();
        FillRouteList(0, 0, 0);
    }
    ObecList2->hide();
}

// Enter applies the choice as a double click does, Escape and focus loss only hide the list.
#define VX_PICK_LIST_KEYS(List)                                                                              \
    void TMDIChild::List##Exit(QObject*)                                                                     \
    {                                                                                                        \
        List->hide();                                                                                        \
    }                                                                                                        \
    void TMDIChild::List##KeyPress(QObject* Sender, QChar& Key)                                              \
    {                                                                                                        \
        if (Key == QChar(13))                                                                                \
            List##DblClick(Sender);                                                                          \
        else if (Key == QChar(27))                                                                           \
            List->hide();                                                                                    \
    }

// Each use defines the Exit and KeyPress methods of one list. Token pasting builds their names,
// such as ObecList1KeyPress, so the class must declare them under exactly the list's name;
// DblClick is written by hand. Hiding a focused list also triggers its Exit, but hiding it again
// has no effect.
VX_PICK_LIST_KEYS(ObecList1)
VX_PICK_LIST_KEYS(ObecList2)
VX_PICK_LIST_KEYS(ObecList3)
VX_PICK_LIST_KEYS(FiremList)

#undef VX_PICK_LIST_KEYS

namespace {

// ReadFavourites fills its array in this order, and the readers of that array rely on the position
// alone.
const char* const FavouriteColumns[7] = {"otpo", "otut", "otst", "otct", "otpa", "otso", "otne"};

double ServiceTimeOf(const TLookupDataSet& Ds)
{
    // The column holds a date-time value, which dayCount turns into a number. A null column and a
    // value without a day count both give 0.
    const QVariant service = Ds.Field(QStringLiteral("zdrzeni"));
    return service.isNull() ? 0.0 : vx::engine::dayCount(service.toDateTime()).value_or(0.0);
}

void ReadFavourites(const TLookupDataSet& Ds, std::array<QString, 7>& FavouriteRoutes)
{
    for (int i = 0; i < 7; ++i)
        FavouriteRoutes[i] = Ds.Text(QString::fromLatin1(FavouriteColumns[i]));
}

} // namespace

void TMDIChild::FillFirmList(QListWidget* List)
{
    // Fills the list with the firm names of the address book. A name that occurs in two rows is
    // listed twice, and ReadFirmByName takes the first matching row for either entry.
    if (!List)
        return;
    List->clear();
    QStringList names;
    TLookupDataSet ds(QStringLiteral("DataADF"), QStringLiteral("select firma from adf"));
    ds.ForEachRow([&] { names << ds.Text(QStringLiteral("firma")); });
    // One sort after the whole list is in, not one per entry.
    const bool sorted = List->isSortingEnabled();
    List->setSortingEnabled(false);
    List->addItems(names);
    List->setSortingEnabled(sorted);
    if (sorted)
        List->sortItems();
}

// Returns 1 and fills the output arguments from the first row with this name, or returns 0 and
// leaves them as they were. Callers must therefore check the result before using them.
int TMDIChild::ReadFirmByName(const QString& Name, QString& Firm, QString& Town, QString& PostalCode,
                              QString& X, QString& Y, QString& Street, int& Key, double& ServiceTime,
                              std::array<QString, 7>& FavouriteRoutes)
{
    int found = 0;
    TLookupDataSet ds(QStringLiteral("DataADF"), QStringLiteral("select * from adf where firma = :firma"),
                      {{QStringLiteral("firma"), Name}});
    ds.ForEachRow([&] {
        // A database may compare text more loosely than QString does, for example without regard
        // to letter case, so the name is checked again here. The return leaves only the lambda;
        // found makes it skip the remaining rows.
        if (found || ds.Text(QStringLiteral("firma")) != Name)
            return;
        found = 1;
        Firm = ds.Text(QStringLiteral("firma"));
        Town = ds.Text(QStringLiteral("obec"));
        PostalCode = ds.Text(QStringLiteral("psc"));
        X = ds.Text(QStringLiteral("x"));
        Y = ds.Text(QStringLiteral("y"));
        Street = ds.Text(QStringLiteral("ulice"));
        Key = ds.Integer(QStringLiteral("klic"));
        ServiceTime = ServiceTimeOf(ds);
        ReadFavourites(ds, FavouriteRoutes);
    });
    return found;
}

// Reads a firm by its external key. Firm, Street, PostalCode and Town work in both directions:
// text the caller already has is kept, and only empty ones are filled. Coordinates, key, service
// time and favourites are overwritten whenever a row is found. The result is 1 or 0, as in
// ReadFirmByName.
int TMDIChild::ReadFirm(const QString& ExternalKey, QString& X, QString& Y, int& Key, double& ServiceTime,
                        std::array<QString, 7>& FavouriteRoutes, QString& Firm, QString& Street,
                        QString& PostalCode, QString& Town)
{
    int found = 0;
    TLookupDataSet ds(QStringLiteral("DataADF"), QStringLiteral("select * from adf where exklic = :exklic"),
                      {{QStringLiteral("exklic"), ExternalKey}});
    ds.ForEachRow([&] {
        if (found || ds.Text(QStringLiteral("exklic")) != ExternalKey)
            return;
        found = 1;
        // A caller that brings the town "Brno" but no street keeps "Brno" and gets the street from
        // the address book.
        const auto fill = [&](QString& target, const char* column) {
            if (target.isEmpty())
                target = ds.Text(QString::fromLatin1(column));
        };
        fill(Firm, "firma");
        fill(Street, "ulice");
        fill(PostalCode, "psc");
        fill(Town, "obec");
        X = ds.Text(QStringLiteral("x"));
        Y = ds.Text(QStringLiteral("y"));
        Key = ds.Integer(QStringLiteral("klic"));
        ServiceTime = ServiceTimeOf(ds);
        ReadFavourites(ds, FavouriteRoutes);
    });
    return found;
}

// Writes a request into the address book and returns 1, or 0 when nothing was stored. An external
// key selects the row with that exklic; without one, a nonzero idadf selects the row with that
// klic; with neither, a new row is added. A search that finds no row also ends in a new one.
int TMDIChild::StoreRequestAddress(const QString& ExternalKey, TRouteStop* Request)
{
    if (!Request || !MainManager)
        return 0;
    const bool byKey = ExternalKey.isEmpty() && Request->idadf != 0;
    const bool alwaysNew = ExternalKey.isEmpty() && Request->idadf == 0;
    // With alwaysNew the query still runs, because Insert needs the name of an open data set, but
    // its rows are not examined. Otherwise any address without an external key would match and be
    // overwritten.
    TLookupDataSet ds(QStringLiteral("DataADF"),
                      byKey ? QStringLiteral("select * from adf where klic = :klic")
                            : QStringLiteral("select * from adf where exklic = :exklic"),
                      byKey ? QVariantMap{{QStringLiteral("klic"), Request->idadf}}
                            : QVariantMap{{QStringLiteral("exklic"), ExternalKey}});
    if (!ds.Opened())
        return 0;
    int rowKey = 0;
    if (!alwaysNew)
        ds.ForEachRow([&] {
            // The first matching row is kept; 0 stands for none found, which later decides between
            // Insert and Edit.
            if (rowKey != 0)
                return;
            if (byKey ? ds.Integer(QStringLiteral("klic")) == Request->idadf
                      : ds.Text(QStringLiteral("exklic")) == ExternalKey)
                rowKey = ds.Integer(QStringLiteral("klic"));
        });
    // The data layer reports its own failures; the first one ends the store with nothing taken.
    TADODataSetsList* sets = MainManager->DataVexlor ? MainManager->DataVexlor->DataSetsList : nullptr;
    if (!sets)
        return 0;
    // Cleared first, so that a failure left over from an earlier operation is not taken for one of
    // this store.
    sets->ErrorFlag = false;
    const QString& handle = ds.Name();
    const bool appended = rowKey == 0;
    // Edit addresses the row by klic even when the search went by exklic; a rowKey of 17 gives
    // "klic=17".
    if (appended)
        MainManager->DataVexlor->Insert(handle);
    else
        MainManager->DataVexlor->Edit(handle, QStringLiteral("klic=") + QString::number(rowKey));
    // Only these columns are written, so the service time and favourites of an existing row stay.
    // The exklic written is the request's exadf, not the ExternalKey argument.
    const std::pair<const char*, const QString*> fields[] = {
        {"exklic", &Request->exadf}, {"firma", &Request->firma}, {"ulice", &Request->ulice},
        {"psc", &Request->psc},      {"obec", &Request->name},   {"x", &Request->idx},
        {"y", &Request->idy},
    };
    for (const auto& [column, value] : fields) {
        if (sets->ErrorFlag)
            break;
        // A null QString is replaced by an empty one, so the column is given text in either case.
        MainManager->DataVexlor->SetFieldValue(handle, QString::fromLatin1(column),
                                               value->isNull() ? QStringLiteral("") : *value);
    }
    if (!sets->ErrorFlag)
        MainManager->DataVexlor->Post(handle);
    // The key of an appended row is read back from the data set after Post; an edited row keeps
    // the one it was found by.
    const int written = sets->ErrorFlag ? 0
                        : appended
                            ? MainManager->DataVexlor->GetFieldValue(handle, QStringLiteral("klic")).toInt()
                            : rowKey;
    // A written row without a key counts as a failure too. The flag is lowered again so that later
    // operations do not inherit the error, and idadf stays unchanged.
    if (sets->ErrorFlag || written == 0) {
        sets->ErrorFlag = false;
        return 0;
    }
    // No key yet, or a key whose row is gone: the written row's.
    if (Request->idadf == 0 || (byKey && appended))
        Request->idadf = written;
    return 1;
}
