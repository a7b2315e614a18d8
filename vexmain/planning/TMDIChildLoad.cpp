// Loading a stored plan into the distribution window and starting a new, empty plan. The load
// reads the plan's routes (roztrasy), stops and unassigned requests (rozstop) and goods lines
// (fapol) with their restriction links; requests whose document has vanished are dropped when
// the planning settings ask for it. Objects the load or a new plan discards are freed.
//
// The three tables are read into objects before the plan is replaced: on a SQLite firm file
// straight from the statements, elsewhere through the data layer's datasets, each value as the
// data layer gives it. The stop and goods-line rows are grouped by route and by stop; the
// objects are then numbered in the plan's order: a route, each of its stops followed by that
// stop's goods lines, the next route, and the requests last.

#include "vexmain/planning/TMDIChild.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/win/MessageBox.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/requestreading.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/planning/eventpump.h"
#include "vexmain/planning/planreplace.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/firmconnection.h"

#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTabWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QString RoutesHandle = QStringLiteral("Trasy");
const QString LinesHandle = QStringLiteral("Polozky");
// The columns the readers below take, and the keys the rows are grouped by.
const QString RouteColumns = QStringLiteral(
    "klic, name, car, mistood, idxod, idyod, pscod, mistodo, idxdo, idydo, pscdo, driver, driver1, itinerar, "
    "m, "
    "skutm, g, carg, caro, idcar, iddriver, iddriver1, objem, time1, timeodjezdu, zdrzeni, idchecked");
const QString StopColumns = QStringLiteral(
    "klic, idtrasa, firma, name, namemap, idx, idy, psc, ulice, exadf, otpo, otut, otst, otct, otpa, otso, "
    "otne, "
    "cislo, pasmo, pozn, cisloobjednavky, cislosmlouvy, namemapod, idxod, idyod, g, objem, roz, idadf, "
    "iddoklad, "
    "zplatby, zdrzeni, time2, timeod, timedo, timevlozka, datporizeni, datrozvozu, datdokonceni, kccelkem");
const QString LineColumns =
    QStringLiteral("klic, idstop, idfa, text1, mn, mj, g, gjednotka, objem, mjo, idtypo");

TADODataSet* DataSet(const QString& Handle)
{
    return MainManager->DataVexlor->DataSetsList->GetDataSet(Handle);
}

// The columns a reader is asked for, each looked up once. They are asked for in the same order
// row after row: the one after the last found is tried first. A column found is used before the
// next one is asked for.
template <typename TColumn> class TColumnCursor {
public:
    template <typename Describe> const TColumn& Find(const char* Column, Describe&& Described)
    {
        if (Next < Columns.size() && Columns[Next].Name == Column)
            return Columns[Next++];
        size_t at = 0;
        while (at < Columns.size() && Columns[at].Name != Column)
            ++at;
        if (at == Columns.size())
            Columns.push_back(Described(Column));
        Next = at + 1;
        return Columns[at];
    }

private:
    std::vector<TColumn> Columns;
    size_t Next = 0;
};

// The readings every row reader offers, built on its Value and on Text.
template <typename Reader> class TRowReadings {
public:
    double Real(const char* Column) { return Self().Value(Column).toDouble(); }
    // A date-time column as a day count with the time as the fraction; whole days are kept.
    double Moment(const char* Column) { return MomentOf(Self().Value(Column)); }
    static double MomentOf(const QVariant& Value)
    {
        if (Value.typeId() == QMetaType::QDateTime)
            return vx::engine::dayCount(Value.toDateTime()).value_or(0.0);
        return Value.toDouble();
    }
    // No position on the map is written "0".
    QString Coordinate(const char* Column)
    {
        const QString text = Self().Text(Column);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }

private:
    Reader& Self() { return static_cast<Reader&>(*this); }
};

// Reads columns of the current row of one dataset as the data layer gives them.
class TRowReader : public TRowReadings<TRowReader> {
public:
    explicit TRowReader(const QString& Handle) : Handle(Handle), Rows(DataSet(Handle)) {}

    QVariant Value(const char* Column) { return ValueOf(Find(Column)); }
    QString Text(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Kind == vx::ado::ValueKind::Text)
            if (const std::optional<QVariant> v = Stored(c); v && v->typeId() == QMetaType::QString)
                return *static_cast<const QString*>(v->constData());
        return ValueOf(c).toString();
    }
    int Whole(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Kind == vx::ado::ValueKind::Integer)
            if (const std::optional<QVariant> v = Stored(c); v && v->typeId() == QMetaType::Int)
                return *static_cast<const int*>(v->constData());
        return ValueOf(c).toInt();
    }
    TADODataSet* Set() const { return Rows; }

private:
    struct TColumn {
        const char* Name = nullptr;
        // The column's number, or -1 where the data layer is to answer.
        int Index = -1;
        vx::ado::FieldType Type = vx::ado::FieldType::Unknown;
        vx::ado::ValueKind Kind = vx::ado::ValueKind::Other;
        // What the data layer gives for NULL.
        QVariant Empty;
    };

    QVariant ValueOf(const TColumn& c)
    {
        if (const std::optional<QVariant> v = Stored(c))
            return TADODataSetsList::FieldVariant(*v, c.Type);
        if (c.Index >= 0) {
            try {
                return TADODataSetsList::FieldVariant(*Rows, c.Index);
            } catch (const vx::ado::Error&) {
            }
        }
        // What the direct read does not serve, the data layer reads (and reports).
        return MainManager->DataVexlor->GetFieldValue(Handle, QString::fromLatin1(c.Name));
    }
    const TColumn& Find(const char* Column)
    {
        return Columns.Find(Column, [this](const char* Name) { return Describe(Name); });
    }
    TColumn Describe(const char* Column) const
    {
        TColumn c;
        c.Name = Column;
        const int index = Rows && Rows->active() ? Rows->fieldIndex(QString::fromLatin1(Column)) : -1;
        if (index < 0)
            return c;
        const vx::ado::FieldType type = Rows->field(index).type;
        if (TADODataSetsList::ReadableType(type)) {
            c.Index = index;
            c.Type = type;
            c.Kind = vx::ado::valueKindOf(type);
            c.Empty = vx::ado::emptyValue(type);
        }
        return c;
    }
    // The stored value of the column in the current row, its empty value for NULL; null when the
    // rows are not being browsed.
    std::optional<QVariant> Stored(const TColumn& c) const
    {
        if (c.Index < 0)
            return std::nullopt;
        std::optional<QVariant> v = Rows->storedValue(c.Index);
        if (v && (!v->isValid() || v->isNull()))
            return c.Empty;
        return v;
    }

    QString Handle;
    TADODataSet* Rows;
    TColumnCursor<TColumn> Columns;
};

// Reads columns of the current row of a SELECT on a SQLite firm file straight from its
// statement, each value as the data layer gives it for a dataset opened on the same command.
class TStatementReader : public TRowReadings<TStatementReader> {
public:
    explicit TStatementReader(vx::ado::SqliteRows& Rows) : Rows(Rows) {}

    // Whether the data layer reads every column of the command.
    bool Readable() const
    {
        for (const vx::ado::Field& f : Rows.fields())
            if (!TADODataSetsList::ReadableType(f.type))
                return false;
        return true;
    }
    bool Next() { return Rows.next(); }

    QVariant Value(const char* Column) { return ValueOf(Find(Column)); }
    QString Text(const char* Column)
    {
        const TColumn& c = Find(Column);
        const int stored = c.Index < 0 ? SQLITE_NULL : Rows.storedType(c.Index);
        if (c.Index >= 0 && stored == SQLITE_NULL)
            return c.NullText;
        if (stored != SQLITE_TEXT || Rows.kind(c.Index) != vx::ado::ValueKind::Text)
            return ValueOf(c).toString();
        // Texts repeat down a column (places, units, hours): an equal one shares the last text.
        const QByteArrayView bytes = Rows.bytes(c.Index);
        if (!Repeated(c, bytes))
            c.LastString = Rows.text(c.Index, bytes);
        return c.LastString;
    }
    int Whole(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Index >= 0) {
            const int stored = Rows.storedType(c.Index);
            if (stored == SQLITE_NULL)
                return c.NullWhole;
            if (stored == SQLITE_INTEGER && Rows.kind(c.Index) == vx::ado::ValueKind::Integer)
                return Rows.whole(c.Index);
        }
        return ValueOf(c).toInt();
    }
    double Real(const char* Column)
    {
        const TColumn& c = Find(Column);
        if (c.Index >= 0) {
            const int stored = Rows.storedType(c.Index);
            const vx::ado::ValueKind kind = Rows.kind(c.Index);
            if (stored == SQLITE_NULL)
                return c.NullReal;
            if (stored == SQLITE_FLOAT && kind == vx::ado::ValueKind::Double)
                return Rows.real(c.Index);
            if (stored == SQLITE_INTEGER && kind == vx::ado::ValueKind::Integer)
                return Rows.whole(c.Index);
        }
        return ValueOf(c).toDouble();
    }
    // Dates repeat down a column: the day count of the last date text is kept.
    double Moment(const char* Column)
    {
        const TColumn& c = Find(Column);
        const int stored = c.Index < 0 ? SQLITE_NULL : Rows.storedType(c.Index);
        if (c.Index >= 0 && stored == SQLITE_NULL)
            return c.NullMoment;
        if (stored != SQLITE_TEXT || Rows.kind(c.Index) != vx::ado::ValueKind::DateTime)
            return MomentOf(ValueOf(c));
        if (!Repeated(c, Rows.bytes(c.Index)))
            c.LastMoment = MomentOf(ValueOf(c));
        return c.LastMoment;
    }

private:
    struct TColumn {
        const char* Name = nullptr;
        int Index = -1;
        vx::ado::FieldType Type = vx::ado::FieldType::Unknown;
        // What the data layer gives for NULL, and its readings.
        QVariant Null;
        QString NullText;
        int NullWhole = 0;
        double NullReal = 0;
        double NullMoment = 0;
        // The last text read (its bytes), and the text or the day count it gave.
        mutable QByteArray LastText;
        mutable QString LastString;
        mutable double LastMoment = 0;
    };

    // Whether the column's text is the one read last; if not, it becomes the last one.
    static bool Repeated(const TColumn& c, QByteArrayView Bytes)
    {
        if (!c.LastText.isNull() && c.LastText == Bytes)
            return true;
        c.LastText.resize(Bytes.size());
        std::memcpy(c.LastText.data(), Bytes.data(), size_t(Bytes.size()));
        return false;
    }
    QVariant ValueOf(const TColumn& c)
    {
        if (c.Index < 0)
            return {};
        const QVariant v = Rows.value(c.Index);
        return !v.isValid() || v.isNull() ? c.Null : TADODataSetsList::FieldVariant(v, c.Type);
    }
    const TColumn& Find(const char* Column)
    {
        return Columns.Find(Column, [this](const char* Name) { return Describe(Name); });
    }
    TColumn Describe(const char* Column) const
    {
        TColumn c;
        c.Name = Column;
        const std::vector<vx::ado::Field>& fields = Rows.fields();
        for (size_t i = 0; i < fields.size() && c.Index < 0; ++i)
            if (fields[i].name.compare(QLatin1String(Column), Qt::CaseInsensitive) == 0) {
                c.Index = int(i);
                c.Type = fields[i].type;
                c.Null = TADODataSetsList::FieldVariant(vx::ado::emptyValue(c.Type), c.Type);
                c.NullText = c.Null.toString();
                c.NullWhole = c.Null.toInt();
                c.NullReal = c.Null.toDouble();
                c.NullMoment = MomentOf(c.Null);
            }
        return c;
    }

    vx::ado::SqliteRows& Rows;
    TColumnCursor<TColumn> Columns;
};

void ReopenDataSet(const QString& Handle, const QString& Sql)
{
    MainManager->DataVexlor->DeleteDataSet(Handle);
    MainManager->DataVexlor->CreateDataSet(Handle);
    MainManager->DataVexlor->SetDataSetConnection(Handle, FirmConnection, 1);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("CommandText"), Sql);
    MainManager->DataVexlor->SetDataSetProperty(Handle, QStringLiteral("Active"), QStringLiteral("1"));
}

template <typename Reader> void ReadRouteRow(Reader& H, TRoute* Route)
{
    Route->name = H.Text("name");
    Route->car = H.Text("car");
    Route->mistood = H.Text("mistood");
    Route->idxod = H.Text("idxod");
    Route->idyod = H.Text("idyod");
    Route->pscod = H.Text("pscod");
    Route->mistodo = H.Text("mistodo");
    Route->idxdo = H.Text("idxdo");
    Route->idydo = H.Text("idydo");
    Route->pscdo = H.Text("pscdo");
    Route->driver = H.Text("driver");
    Route->driver1 = H.Text("driver1");
    Route->itinerar = H.Text("itinerar");
    // The save stores a lone blank for no itinerary.
    if (Route->itinerar == QLatin1String(" "))
        Route->itinerar.clear();
    Route->m = H.Whole("m");
    Route->skutm = H.Whole("skutm");
    Route->g = H.Whole("g");
    Route->carg = H.Whole("carg");
    Route->caro = H.Whole("caro");
    Route->idcar = H.Whole("idcar");
    Route->iddriver = H.Whole("iddriver");
    Route->iddriver1 = H.Whole("iddriver1");
    Route->objem = float(H.Real("objem"));
    Route->time1 = H.Moment("time1");
    Route->timeodjezdu = H.Moment("timeodjezdu");
    Route->zdrzeni = H.Moment("zdrzeni");
    Route->idchecked = H.Value("idchecked").toBool();
    Route->klic = H.Whole("klic");
}

template <typename Reader> void ReadStopRow(Reader& H, TRouteStop* Stop)
{
    Stop->firma = H.Text("firma");
    Stop->name = H.Text("name");
    Stop->namemap = H.Text("namemap");
    Stop->idx = H.Coordinate("idx");
    Stop->idy = H.Coordinate("idy");
    Stop->psc = H.Text("psc");
    Stop->ulice = H.Text("ulice");
    Stop->exadf = H.Text("exadf");
    Stop->otpo = H.Text("otpo");
    Stop->otut = H.Text("otut");
    Stop->otst = H.Text("otst");
    Stop->otct = H.Text("otct");
    Stop->otpa = H.Text("otpa");
    Stop->otso = H.Text("otso");
    Stop->otne = H.Text("otne");
    Stop->cislo = H.Text("cislo");
    Stop->pasmo = H.Text("pasmo");
    Stop->pozn = H.Text("pozn");
    Stop->cisloobjednavky = H.Text("cisloobjednavky");
    Stop->cislosmlouvy = H.Text("cislosmlouvy");
    Stop->namemapod = H.Text("namemapod");
    Stop->idxod = H.Text("idxod");
    Stop->idyod = H.Text("idyod");
    Stop->g = H.Whole("g");
    Stop->objem = H.Whole("objem");
    Stop->roz = H.Whole("roz");
    Stop->idadf = H.Whole("idadf");
    Stop->iddoklad = H.Whole("iddoklad");
    Stop->zplatby = H.Whole("zplatby");
    Stop->zdrzeni = H.Moment("zdrzeni");
    Stop->time2 = H.Moment("time2");
    Stop->timeod = H.Moment("timeod");
    Stop->timedo = H.Moment("timedo");
    Stop->timevlozka = H.Moment("timevlozka");
    Stop->datporizeni = H.Moment("datporizeni");
    Stop->datrozvozu = H.Moment("datrozvozu");
    Stop->datdokonceni = H.Moment("datdokonceni");
    Stop->kccelkem = H.Real("kccelkem");
    Stop->klic = H.Whole("klic");
}

template <typename Reader> void ReadLineRow(Reader& H, TPolozkaDokladu* Line)
{
    Line->idfa = H.Whole("idfa");
    Line->idzbozi = 0;
    Line->text1 = H.Text("text1");
    Line->mn = float(H.Real("mn"));
    Line->mj = H.Text("mj");
    // Stored in grams as they are; held in the line's own unit.
    Line->g = float(H.Real("g") / vx::planning::WeightGramsFactor(Line->mj));
    Line->gjednotka = float(H.Real("gjednotka"));
    Line->objem = float(H.Real("objem"));
    Line->objemcelkem = Line->mn * Line->objem;
    Line->mjo = H.Text("mjo");
    Line->idtypo = H.Whole("idtypo");
    Line->klic = H.Whole("klic");
}

} // namespace

namespace {

// Reads the rows of one SELECT of the load, handing the reader of each row to Read: straight
// from the statement on a SQLite firm file, otherwise (or where the statement cannot serve)
// through a dataset of the handle, which reports what fails as the data layer does; Direct off
// takes the dataset everywhere. Restart forgets the rows read before a statement failed. Routes
// counts the rows as the route table is counted even where the dataset could not open.
template <typename Read, typename Forget>
void ReadRows(const QString& Handle, const QString& Sql, bool Routes, bool Direct, Read&& Row,
              Forget&& Restart)
{
    TADOConnection* connection =
        Direct ? MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection) : nullptr;
    if (connection && connection->isOpen() && connection->dialect() == vx::ado::Dialect::Sqlite) {
        try {
            vx::ado::SqliteRows rows(*connection, Sql);
            TStatementReader reader(rows);
            if (reader.Readable()) {
                // What an earlier load left under the handle goes as the dataset would.
                MainManager->DataVexlor->DeleteDataSet(Handle);
                while (reader.Next()) {
                    vx::planning::PumpEvents();
                    Row(reader);
                }
                return;
            }
        } catch (const vx::ado::Error&) {
            // The dataset below runs the command again and reports the failure.
            Restart();
        }
    }
    ReopenDataSet(Handle, Sql);
    TRowReader reader(Handle);
    TADODataSet* set = reader.Set();
    if (Routes)
        MainManager->DataVexlor->First(Handle);
    else if (!set || !set->active()) {
        MainManager->DataVexlor->DeleteDataSet(Handle);
        return;
    }
    const int n = MainManager->DataVexlor->RecordCount(Handle).toInt();
    if (!Routes)
        MainManager->DataVexlor->First(Handle);
    for (int i = 0; i < n; ++i) {
        vx::planning::PumpEvents();
        Row(reader);
        MainManager->DataVexlor->Next(Handle);
    }
    MainManager->DataVexlor->DeleteDataSet(Handle);
}

// The row numbers of a group; none for a key without rows.
const std::vector<int>& RowsOf(const QHash<int, std::vector<int>>& Groups, int Key)
{
    static const std::vector<int> none;
    const auto it = Groups.constFind(Key);
    return it == Groups.constEnd() ? none : *it;
}

} // namespace

struct TMDIChild::TLoadState {
    // The rows read, in the tables' order; an object leaves its place when the plan takes it.
    std::vector<std::unique_ptr<TRoute>> Routes;
    std::vector<std::unique_ptr<TRouteStop>> Stops;
    std::vector<std::unique_ptr<TPolozkaDokladu>> Lines;
    // The keys that more than one stop row has.
    QSet<int> SharedStopKeys;
    // Stop rows by idtrasa and goods-line rows by idstop, each in the table's order.
    QHash<int, std::vector<int>> StopsOf;
    QHash<int, std::vector<int>> LinesOf;
    // The idtrasa values in the order they first occur.
    std::vector<int> RouteKeys;
    // Stops the document check took out in the last ReadStops.
    std::vector<TRouteStop*> Dropped;
    // A document check could not run: the check is off for the rest of the load.
    bool Unverified = false;
};

// ---------------------------------------------------------------------------------------------
// Commands

// The question before the plan is replaced; false when the command is to end.
bool ConfirmPlanReplace(TMDIChild& Window)
{
    if (!Window.HasUnsavedChanges())
        return true;
    const int answer =
        vx::win::messageBox(QStringLiteral("Přejete si uložit změny v rozvozu?"), vx::win::CaptionQuestion,
                            vx::win::MB_YESNOCANCEL | vx::win::MB_ICONQUESTION);
    if (answer == vx::win::IDNO)
        return true;
    if (answer != vx::win::IDYES)
        return false;
    // A save that failed or stored nothing keeps the plan: nothing is lost.
    Window.SaveFailed = false;
    Window.Uloit1Click(&Window);
    return !Window.SaveFailed;
}

void TMDIChild::NactizDB1Click(QObject*)
{
    if (!ConfirmPlanReplace(*this))
        return;
    TInOutManager* io = InOut();
    const int key = io ? io->ShowOpenDistributionDialog() : 0;
    if (key == 0)
        return;
    OpenPlanId = key;
    LoadDistribution(key);
}

void TMDIChild::Nov1Click(QObject*)
{
    if (!ConfirmPlanReplace(*this) || !Distribution)
        return;
    if (TInOutManager* io = InOut())
        io->CloseRestrictionsWindow();
    Distribution->ClearPlan();
    Distribution->ImportDate.clear();
    Distribution->ImportOperator.clear();
    Distribution->ImportField.clear();
    Distribution->NumberCounter = 0;
    MarkPlanSaved();
    ShowReplacedPlan(*this);
}

void ShowReplacedPlan(TMDIChild& Window)
{
    Window.OpenPlanId = 0;
    Window.PlanMark = vx::planning::TPlanMark();
    Window.FillRequestList(0);
    Window.FillRouteList(0, 0, 0);
    if (Window.KartoviControl1)
        Window.KartoviControl1->ObjectDeleteAll();
    Window.MarkerCodes.Clear();
    Window.ClearMap(false);
}

// ---------------------------------------------------------------------------------------------
// The load

void TMDIChild::ReadOpenPlanMark()
{
    PlanMark = vx::planning::TPlanMark();
    PlanMark.Plan = OpenPlanId;
    TADOConnection* connection =
        MainManager ? MainManager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Con"))
                    : nullptr;
    if (!connection || OpenPlanId == 0)
        return;
    try {
        if (const auto stored = vx::planning::ReadPlanMark(*connection, OpenPlanId))
            PlanMark = *stored;
    } catch (const vx::ado::Error&) {
        // Held empty: the next save finds a mark that differs and refuses.
    }
}

bool TMDIChild::StoredPlanChangedMeanwhile() const
{
    TADOConnection* connection =
        MainManager ? MainManager->DataVexlor->ConnectionsList->GetConnection(FirmConnection) : nullptr;
    if (!connection || OpenPlanId == 0 || PlanMark.Plan != OpenPlanId)
        return false;
    try {
        const auto stored = vx::planning::ReadPlanMark(*connection, OpenPlanId);
        return !stored || !(*stored == PlanMark);
    } catch (const vx::ado::Error&) {
        return true;
    }
}

void TMDIChild::LoadDistribution(int PlanId)
{
    TInOutManager* io = InOut();
    if (!MainManager || !io || !Distribution || Loading || Saving)
        return;
    // 1.
    DroppedRequests = 0;
    DocumentCheck = io->GetCalcSetting(QStringLiteral("SmazatNeexistujiciPozdavky")) != QLatin1String("0");

    // 2.
    TPrubehDlg* progress =
        io->CreateProgressWindow(QStringLiteral("Probíhá načtení rozvozu..."), QStringLiteral("Průběh..."));
    io->ShowProgressWindow(progress);
    vx::planning::PumpEvents(true);
    QWidget* mainWindow = io->MainForm ? io->MainForm->Window() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    QLabel* counter = progress ? progress->Label3 : nullptr;

    // 3. and 4.
    Distribution->ImportDate = io->GetImportDate(PlanId);
    Distribution->ImportOperator = io->GetImportOperator(PlanId);
    Distribution->ImportField = io->GetImportField(PlanId);
    OpenPlanId = PlanId;
    ReadOpenPlanMark();
    io->CloseRestrictionsWindow();

    // 5. to 7. The plan shown is freed first: its memory serves the objects read.
    Distribution->ClearPlan();
    Distribution->NumberCounter = 0;
    const QString plan = QString::number(PlanId);
    const QString stopsHandle = DistributionName;
    TLoadState state;
    ReadRows(
        RoutesHandle, QStringLiteral("select %1 from roztrasy where idrozvoz=%2").arg(RouteColumns, plan),
        true, DirectPlanReading,
        [&state](auto& row) {
            state.Routes.push_back(std::make_unique<TRoute>());
            ReadRouteRow(row, state.Routes.back().get());
        },
        [&state] { state.Routes.clear(); });
    ReadRows(
        stopsHandle,
        QStringLiteral("select %1 from rozstop where idrozvoz=%2 order by poradi").arg(StopColumns, plan),
        false, DirectPlanReading,
        [&state](auto& row) {
            const int route = row.Whole("idtrasa");
            auto it = state.StopsOf.find(route);
            if (it == state.StopsOf.end()) {
                it = state.StopsOf.insert(route, {});
                state.RouteKeys.push_back(route);
            }
            it->push_back(int(state.Stops.size()));
            state.Stops.push_back(std::make_unique<TRouteStop>());
            ReadStopRow(row, state.Stops.back().get());
        },
        [&state] {
            state.Stops.clear();
            state.StopsOf.clear();
            state.RouteKeys.clear();
        });
    ReadRows(
        LinesHandle, QStringLiteral("select %1 from fapol where idrozvoz=%2").arg(LineColumns, plan), false,
        DirectPlanReading,
        [&state](auto& row) {
            state.LinesOf[row.Whole("idstop")].push_back(int(state.Lines.size()));
            state.Lines.push_back(std::make_unique<TPolozkaDokladu>());
            ReadLineRow(row, state.Lines.back().get());
        },
        [&state] {
            state.Lines.clear();
            state.LinesOf.clear();
        });
    std::vector<int> stopKeys;
    stopKeys.reserve(state.Stops.size());
    for (const auto& stop : state.Stops)
        stopKeys.push_back(stop->klic);
    std::sort(stopKeys.begin(), stopKeys.end());
    for (size_t i = 1; i < stopKeys.size(); ++i)
        if (stopKeys[i] == stopKeys[i - 1])
            state.SharedStopKeys.insert(stopKeys[i]);
    QHash<qint64, std::vector<int>> codes;
    if (ReadPlanRestrictionCodes(PlanId, codes))
        PlanCodes = &codes;
    Loading = &state;

    const int n = int(state.Routes.size());

    // 8.
    QSet<int> routeKeys;
    for (int i = 1; i <= n; ++i) {
        if (vx::planning::PumpEvents() && counter)
            counter->setText(QStringLiteral("%1/%2").arg(i).arg(n));
        TRoute* route = Distribution->AdoptRoute(std::move(state.Routes[size_t(i - 1)]));
        Distribution->Routes.Append(route, QString::number(route->id));
        if (route->klic != 0 && !routeKeys.contains(route->klic)) {
            routeKeys.insert(route->klic);
            state.Dropped.clear();
            ReadStops(route->stops.get(), stopsHandle, route->klic, nullptr);
            for (TRouteStop* stop : state.Dropped) {
                TDistribution::SubtractSums(route, stop);
                Distribution->FreeStop(stop);
            }
        }
        LoadStoredRestrictions(route, route->klic, StoredRouteSource);
    }

    // 9. The requests, then the rows of routes that are not in the plan, as requests too.
    state.Dropped.clear();
    ReadStops(&Distribution->Requests, stopsHandle, 0, counter);
    const int requests = Distribution->Requests.Count();
    for (int key : state.RouteKeys)
        if (key != 0 && !routeKeys.contains(key))
            ReadStops(&Distribution->Requests, stopsHandle, key, counter);
    const int orphans = Distribution->Requests.Count() - requests;
    for (TRouteStop* stop : state.Dropped)
        Distribution->FreeStop(stop);
    const bool unverified = state.Unverified;
    Loading = nullptr;
    PlanCodes = nullptr;
    MarkPlanSaved();

    // 10.
    FillRequestList(0);
    FillRouteList(0, 0, 0);

    // 11.
    io->CloseProgressWindow(progress);
    if (mainWindow)
        mainWindow->setEnabled(true);

    // 12.
    if (KartoviControl1)
        KartoviControl1->ObjectDeleteAll();
    MarkerCodes.Clear();
    ClearMap(false);

    // 13.
    if (PageControl2 && PageControl2->currentWidget() == TabSheet5)
        ShowRequestsOnMap();
    if (PageControl3 && PageControl3->currentWidget() == TabSheet6)
        ShowStatistics();
    ShowRoutesOnMap(false, true);

    // 14.
    if (DroppedRequests > 0 && DocumentCheck)
        vx::win::messageBox(QStringLiteral("Pro neexistenci byly smazány některé požadavky. (") +
                                QString::number(DroppedRequests) + QLatin1Char(')'),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    if (unverified)
        vx::win::messageBox(QStringLiteral("Existenci dokladů se nepodařilo ověřit, požadavky s neověřenými "
                                           "doklady zůstaly zachovány."),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONWARNING);
    if (orphans > 0)
        vx::win::messageBox(
            QStringLiteral("Některé zastávky rozvozu nepatřily k žádné jeho trase, byly načteny "
                           "mezi nepřiřazené požadavky. (") +
                QString::number(orphans) + QLatin1Char(')'),
            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
}

void TMDIChild::ReadStops(TRouteStopList* List, const QString& Handle, int RouteKey, QLabel* Label)
{
    if (!MainManager || !Distribution || !List)
        return;
    // Inside a load the stops of the route come from the rows read; otherwise the whole dataset
    // is walked.
    const std::vector<int>* rows = Loading ? &RowsOf(Loading->StopsOf, RouteKey) : nullptr;
    std::optional<TRowReader> reader;
    if (!Loading)
        reader.emplace(Handle);
    const int n = Loading ? int(rows->size()) : MainManager->DataVexlor->RecordCount(Handle).toInt();
    if (!Loading)
        MainManager->DataVexlor->First(Handle);
    for (int i = 0; i < n; ++i) {
        if (vx::planning::PumpEvents() && Label)
            Label->setText(QStringLiteral("%1/%2").arg(i + 1).arg(n));
        TRouteStop* stop = nullptr;
        if (Loading) {
            // Each route's rows are taken once.
            std::unique_ptr<TRouteStop>& made = Loading->Stops[size_t((*rows)[size_t(i)])];
            if (!made)
                continue;
            stop = Distribution->AdoptStop(std::move(made));
        } else if (reader->Whole("idtrasa") != RouteKey) {
            MainManager->DataVexlor->Next(Handle);
            continue;
        } else {
            stop = Distribution->CreateStop();
            ReadStopRow(*reader, stop);
        }
        List->Append(stop, QString::number(stop->id));
        ReadRequestItems(stop->lines.get(), stop->klic);
        LoadStoredRestrictions(stop, stop->klic, StoredStopSource);
        // A document known gone drops the stop; a check that cannot run keeps it.
        if (DocumentCheck && stop->iddoklad != 0 && !(Loading && Loading->Unverified)) {
            const TRowState document =
                StoredRowState(QStringLiteral("fa"), QStringLiteral("klic"), QString::number(stop->iddoklad));
            if (document == TRowState::Gone) {
                List->Delete(stop->id);
                ++DroppedRequests;
                if (Loading)
                    Loading->Dropped.push_back(stop);
            } else if (document == TRowState::Unknown && Loading) {
                Loading->Unverified = true;
            }
        }
        if (!Loading)
            MainManager->DataVexlor->Next(Handle);
    }
}

void TMDIChild::ReadRequestItems(TPolozkaDokladuList* List, int StopKey)
{
    if (!MainManager || !Distribution || !List)
        return;
    const std::vector<int>* rows = Loading ? &RowsOf(Loading->LinesOf, StopKey) : nullptr;
    std::optional<TRowReader> reader;
    int n = rows ? int(rows->size()) : 0;
    if (!Loading) {
        reader.emplace(LinesHandle);
        MainManager->DataVexlor->SetDataSetProperty(LinesHandle, QStringLiteral("Filter"),
                                                    QStringLiteral("idstop=") + QString::number(StopKey));
        MainManager->DataVexlor->SetDataSetProperty(LinesHandle, QStringLiteral("Filtered"),
                                                    QStringLiteral("1"));
        MainManager->DataVexlor->First(LinesHandle);
        n = MainManager->DataVexlor->RecordCount(LinesHandle).toInt();
    }
    for (int i = 0; i < n; ++i) {
        TPolozkaDokladu* line = nullptr;
        if (Loading) {
            // The lines of a stop key that more than one stop row has are copied to each.
            std::unique_ptr<TPolozkaDokladu>& made = Loading->Lines[size_t((*rows)[size_t(i)])];
            line = Distribution->AdoptLine(Loading->SharedStopKeys.contains(StopKey)
                                               ? std::make_unique<TPolozkaDokladu>(*made)
                                               : std::move(made));
        } else {
            line = Distribution->CreateLine();
            ReadLineRow(*reader, line);
        }
        List->Add(line, QString::number(line->id));
        if (!Loading)
            MainManager->DataVexlor->Next(LinesHandle);
    }
}
