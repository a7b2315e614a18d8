// Reading requests into the distribution and completing them: positions and customer data from
// the address book or the municipality lists, goods data from the goods catalogue, loads from the
// goods lines; requests of vanished documents and, on request, of no load are dropped.

#include "vexmain/planning/TMDIChild.h"

#include "platform/win/MessageBox.h"
#include "vexmain/database/TADODataSetsList.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TPolozkaDokladu.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/masterdata/collatedlookup.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/planning/goodsunits.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/settingsections.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVariant>

#include <cmath>

namespace {

// The first two names serve both the reading before the dialog and the writing after it, so both
// places must use the same spelling for a choice to be remembered.
const QString SimplifiedName = QStringLiteral("ZjednodusenyImport");
const QString DropZeroName = QStringLiteral("SmazatSNulovouHmotnosti");
const QString GoodsHandle = QStringLiteral("ZB");

// An option read only when it exists; a value that reads as an error counts as yes.
bool ReadOption(TSetingManager& Settings, const QString& Name, bool Current)
{
    // A missing value leaves the caller's default, so an option never stored stays false in
    // Nast1Click.
    if (!Settings.ValueExists(Name))
        return Current;
    return Settings.ReadBool(Name) != 0;
}

// Disables the main window for its lifetime.
class TMainWindowLock {
public:
    // Without a manager or a main form the window is null, and both constructor and destructor do
    // nothing.
    explicit TMainWindowLock(TInOutManager* InOut)
        : Window(InOut && InOut->MainForm ? InOut->MainForm->Window() : nullptr)
    {
        if (Window)
            Window->setEnabled(false);
    }
    ~TMainWindowLock()
    {
        // The earlier state is not kept: the window ends up enabled whatever it was before, so
        // with two nested locks the inner one would already release it.
        if (Window)
            Window->setEnabled(true);
    }
    // A copy would enable the window as soon as it ended, while the first lock still counts on it
    // being disabled.
    TMainWindowLock(const TMainWindowLock&) = delete;
    TMainWindowLock& operator=(const TMainWindowLock&) = delete;

private:
    QWidget* Window;
};

// The progress window of the completion, closed when the guard ends.
class TImportProgress {
public:
    explicit TImportProgress(TInOutManager* InOut) : InOut(InOut)
    {
        // With no manager Window stays null, and the methods below turn into no-ops, so callers
        // need no checks of their own.
        if (!InOut)
            return;
        Window = InOut->CreateProgressWindow(QStringLiteral("Probíhá přiřazení polohy na mapě..."),
                                             QStringLiteral("Průběh..."));
        InOut->ShowProgressWindow(Window);
    }
    ~TImportProgress()
    {
        if (InOut)
            InOut->CloseProgressWindow(Window);
    }
    TImportProgress(const TImportProgress&) = delete;
    TImportProgress& operator=(const TImportProgress&) = delete;

    void Start(int Total)
    {
        if (!Window)
            return;
        // With a total of 0 the range is 0 to 0, which Qt shows as a busy bar instead of a share
        // done.
        Window->ProgressBar1->setRange(0, Total);
        Window->ProgressBar1->setValue(0);
        Window->ProgressBar1->setVisible(true);
    }
    // Done counts from 1, so the third of twelve requests shows as 3/12.
    void Step(int Done, int Total)
    {
        if (!Window)
            return;
        Window->ProgressBar1->setValue(Done);
        Window->Label3->setText(QString::number(Done) + QLatin1Char('/') + QString::number(Total));
    }
    void Message(const QString& Text)
    {
        if (Window)
            Window->Label1->setText(Text);
    }
    void HideBar()
    {
        if (Window)
            Window->ProgressBar1->setVisible(false);
    }

private:
    TInOutManager* InOut;
    TPrubehDlg* Window = nullptr;
};

// Takes one stop's share out of the route sums without walking the other stops. A simplified
// import relies on this, because it skips the later step that adds the sums up again.
void LowerRouteSums(TRoute* Route, const TRouteStop* Stop)
{
    Route->g -= Stop->g;
    Route->objem -= float(Stop->objem);
    Route->zdrzeni -= Stop->zdrzeni;
}

} // namespace

// Returns the new value of the request counter. Without a manager or distribution the reference
// arguments stay as they were and the old counter (or 0) comes back, so the caller's initial value
// of Cancelled decides what follows.
int TMDIChild::ReadRequests(bool& Simplified, bool& Cancelled, bool& DropZeroLoads)
{
    TInOutManager* io = InOut();
    if (!io || !Distribution)
        return Distribution ? Distribution->NumberCounter : 0;
    return io->ImportRequests(&Distribution->Requests, Distribution->NumberCounter, Simplified, Cancelled,
                              &Distribution->Routes, DropZeroLoads, Distribution);
}

int TMDIChild::SumItemsWeight(TPolozkaDokladuList* Lines)
{
    return vx::planning::SumLinesWeight(Lines);
}

int TMDIChild::SumItemsVolume(TPolozkaDokladuList* Lines)
{
    TInOutManager* io = InOut();
    // Without a manager every unit gets the factor 1.0.
    return vx::planning::SumLinesVolume(
        Lines, [io](const QString& Unit) { return io ? io->GetUnitVolumeCm3(Unit) : 1.0; });
}

// Finds the goods of one line and copies their unit data, totals and key into it. The column
// searched and the column compared are chosen separately, so a row that the search returns is
// still refused when its compared column differs. Returns false, with the line unchanged, when
// nothing fits.
bool TMDIChild::LookUpGoods(TPolozkaDokladu* Line, bool ByName)
{
    if (!Line || !MainManager)
        return false;
    QString column;
    QString value;
    if (!ByName) {
        column = QStringLiteral("kod");
        // With idkod empty and nazev "A12", this pass searches kod for "A12" and accepts a row
        // with that code.
        value = !Line->idkod.isEmpty() ? Line->idkod : Line->nazev;
    } else if (!Line->nazev.isEmpty()) {
        // Here the row is still fetched by code, but accepted by its name: nazev "A12" and text1
        // "Screw" take the goods coded A12 only if they are called "Screw", in any letter case.
        column = QStringLiteral("kod");
        value = Line->nazev;
    } else {
        column = QStringLiteral("nazev");
        value = Line->text1;
    }
    if (value.isEmpty())
        return false;
    // A by-name search compares the name column with the line's name.
    const QString compared = ByName ? QStringLiteral("nazev") : QStringLiteral("kod");
    // Upper case on both sides makes the comparison ignore letter case. The value is fixed before
    // a row can overwrite text1.
    const QString wanted = (ByName ? Line->text1 : value).toUpper();

    // Only the column name, one of two literals, is put into the text; the value is bound as a
    // parameter, so quotes in a code cannot break the statement.
    const QString sql = QStringLiteral("select * from zbozi where %1=:hodnota").arg(column);
    const QVariantMap parameters{{QStringLiteral("hodnota"), value}};
    bool found = false;
    int goodsKey = 0;
    // A row of the goods: the line takes its data when it is the goods wanted.
    const auto take = [&](const auto& field) {
        const QString own = field(compared == QLatin1String("nazev") ? "nazev" : "kod").toString().toUpper();
        // An empty code or name never matches, so a by-name search for a line with an empty text1
        // finds nothing.
        if (own.isEmpty() || own != wanted)
            return;
        found = true;
        Line->gjednotka = field("g").toFloat();
        Line->mj = field("mj").toString();
        // Uses the unit weight just assigned, so the order matters: a quantity of 4 at 2.5 each
        // gives 10.
        Line->g = Line->mn * Line->gjednotka;
        Line->objem = field("objem").toFloat();
        Line->mjo = field("mjo").toString();
        Line->idtypo = field("idtypo").toInt();
        Line->objemcelkem = Line->mn * Line->objem;
        // The key is also kept outside the lambda, so the restrictions can be loaded after the
        // walk over the rows has ended.
        Line->idzbozi = goodsKey = field("klic").toInt();
        const QString name = field("nazev").toString();
        if (name != Line->text1)
            Line->text1 = name;
    };
    // The table in memory is set only while Nast1Click completes an import. When it is there its
    // answer is final: a miss returns false without a query.
    if (CompletionGoods) {
        for (const vx::masterdata::TGoodsTable::Row* row :
             CompletionGoods->Equal(column == QLatin1String("kod") ? "kod" : "nazev", value)) {
            take([row](const char* Name) {
                const std::pair<const char*, const QVariant*> columns[] = {
                    {"kod", &row->kod},     {"nazev", &row->nazev}, {"g", &row->g},          {"mj", &row->mj},
                    {"objem", &row->objem}, {"mjo", &row->mjo},     {"idtypo", &row->idtypo}};
                for (const auto& [name, value] : columns)
                    if (qstrcmp(name, Name) == 0)
                        return *value;
                // Any name not listed above ends here and yields the key, so a further field read
                // in take must also be added to columns.
                return QVariant(row->key); // klic
            });
            if (found)
                break;
        }
        if (found)
            LoadItemRestrictions(Line, goodsKey);
        return found;
    }
    // The callback returns false once a row has been taken. When the call itself returns false,
    // the search is made through a data set instead.
    const bool kept = ForEachKeptRow(GoodsHandle, sql, parameters, [&](const QSqlQuery& row) {
        take([&row](const char* Name) { return row.value(QString::fromLatin1(Name)); });
        return !found;
    });
    if (!kept) {
        MainManager->DataVexlor->CreateDataSet(GoodsHandle);
        MainManager->DataVexlor->SetDataSetConnection(GoodsHandle, QStringLiteral("Con"), 1);
        MainManager->DataVexlor->SetDataSetProperty(GoodsHandle, QStringLiteral("CommandText"), sql);
        // The parameter is set before Active, so that the query opens with its value in place.
        if (TADODataSet* rows = MainManager->DataVexlor->DataSetsList->GetDataSet(GoodsHandle))
            rows->setParameters(parameters);
        MainManager->DataVexlor->SetDataSetProperty(GoodsHandle, QStringLiteral("Active"),
                                                    QStringLiteral("1"));
        MainManager->DataVexlor->First(GoodsHandle);
        // A failed query counts -1 rows: nothing is found.
        const int n = MainManager->DataVexlor->RecordCount(GoodsHandle).toInt();
        for (int i = 0; i < n && !found; ++i, MainManager->DataVexlor->Next(GoodsHandle))
            take([](const char* Name) {
                return MainManager->DataVexlor->GetFieldValue(GoodsHandle, QString::fromLatin1(Name));
            });
        // The handle is shared by all lookups, so the data set is removed before the next line
        // creates it again.
        MainManager->DataVexlor->DeleteDataSet(GoodsHandle);
    }
    if (found)
        LoadItemRestrictions(Line, goodsKey);
    return found;
}

// Runs the whole import: options, reading, completion, removal of requests, route sums, redraw and
// messages. Completion comes before the removal of empty loads because it can still give a request
// its weight or volume. The sums come last because they need the remaining stops with their final
// loads.
void TMDIChild::Nast1Click(QObject*)
{
    if (!Distribution)
        return;
    TInOutManager* io = InOut();

    // 1-2. The options and the reading.
    bool simplified = false;
    bool dropZero = false;
    {
        // The settings object lives only in this block and is gone before the reading starts; a
        // new one is opened for the writing.
        TSetingManager settings(ProgramSection, 0);
        simplified = ReadOption(settings, SimplifiedName, simplified);
        dropZero = ReadOption(settings, DropZeroName, dropZero);
    }
    // Starts as true so that a reading which returns early, without touching it, counts as
    // cancelled and skips the completion.
    bool cancelled = true;
    Distribution->NumberCounter = ReadRequests(simplified, cancelled, dropZero);

    // Counts only requests and stops whose document is gone. Those removed for having no load are
    // not included, so the closing message does not mention them.
    int dropped = 0;
    bool unverified = false;
    if (!cancelled) {
        {
            TSetingManager settings(ProgramSection, 0);
            // The reading may have changed both options, and they are stored only when it was not
            // cancelled.
            settings.WriteBool(SimplifiedName, simplified);
            settings.WriteBool(DropZeroName, dropZero);
        }
        // Declared before the lock and therefore destroyed after it: the main window is enabled
        // again before the progress window closes.
        TImportProgress progress(io);
        QCoreApplication::processEvents();
        // The loops below process pending events, so without the lock the user could change the
        // distribution while its lists are being walked.
        TMainWindowLock lock(io);

        // Goods lookups by code, then by name, and the loads of the lines when they weigh anything;
        // in a firm file the goods are read once for all of them.
        const std::unique_ptr<vx::masterdata::TGoodsTable> goods =
            simplified ? nullptr : vx::masterdata::TGoodsTable::Read();
        // Borrowed from the local table. A null pointer, as in a simplified import, makes
        // LookUpGoods use its queries.
        CompletionGoods = goods.get();
        // Declared after the table, so it runs first at the end of the block and the member never
        // points to a freed table.
        const auto forgetGoods = qScopeGuard([this] { CompletionGoods = nullptr; });
        const auto completeLoads = [this](TRouteStop* Stop) {
            for (TPolozkaDokladu* line : Stop->lines->Items())
                if (line && !LookUpGoods(line, false))
                    LookUpGoods(line, true);
            // A sum of 0 does not overwrite: a request read with a weight of 120 keeps it when its
            // lines weigh nothing. The volume follows the same rule.
            if (const int weight = SumItemsWeight(Stop->lines.get()))
                Stop->g = weight;
            if (const int volume = SumItemsVolume(Stop->lines.get()))
                Stop->objem = volume;
            // Must follow the lookups, which load the restrictions of each line found.
            CollectItemRestrictions(Stop);
        };

        // 5. Completion of the unassigned requests.
        const std::vector<TRouteStop*> requests = Distribution->Requests.Items();
        const int total = int(requests.size());
        progress.Start(total);
        int i = 0;
        for (TRouteStop* request : requests) {
            QCoreApplication::processEvents();
            progress.Step(++i, total);
            if (!request)
                continue;
            if (!request->exadf.isEmpty()) {
                QString x, y, firm, street, postcode, town;
                int key = 0;
                double service = 0;
                std::array<QString, 7> favourites;
                if (ReadFirm(request->exadf, x, y, key, service, favourites, firm, street, postcode, town)) {
                    request->idx = x;
                    request->idy = y;
                    request->idadf = key;
                    request->zdrzeni = service;
                    // The order must match that of favourites: index 0 goes to otpo, index 6 to
                    // otne.
                    QString* days[] = {&request->otpo, &request->otut, &request->otst, &request->otct,
                                       &request->otpa, &request->otso, &request->otne};
                    for (size_t d = 0; d < favourites.size(); ++d)
                        *days[d] = favourites[d];
                    request->firma = firm;
                    request->ulice = street;
                    request->psc = postcode;
                    request->name = town;
                    LoadStopRestrictions(request, key);
                }
            }
            // Reached when no firm was found and also when the firm has no full position. In the
            // latter case the town and postcode are already those of the firm.
            if ((request->idx.isEmpty() || request->idy.isEmpty()) && io)
                io->LocateMunicipality(request->name, request->psc, request, Distribution);
            // A request that could not be placed gets "0", so neither coordinate is left empty.
            if (request->idx.isEmpty())
                request->idx = QStringLiteral("0");
            if (request->idy.isEmpty())
                request->idy = QStringLiteral("0");
            if (!simplified)
                completeLoads(request);
        }

        // 6. Requests and stops whose document is gone, in one pass over each list. A check
        // that cannot be made keeps the request; the checks stop at the first such failure.
        DocumentCheck =
            io && io->GetCalcSetting(QStringLiteral("SmazatNeexistujiciPozdavky")) != QLatin1String("0");
        // Only the value "0" switches the check off; without a manager it is off too.
        if (DocumentCheck) {
            progress.Message(QStringLiteral("Vyhledání stornovaných dokladů"));
            const auto gone = [&](const TRouteStop* Stop) {
                // A stop with document key 0 has no document to look for and is kept.
                if (unverified || !Stop || Stop->iddoklad == 0)
                    return false;
                const TRowState state = StoredRowState(QStringLiteral("fa"), QStringLiteral("klic"),
                                                       QString::number(Stop->iddoklad));
                QCoreApplication::processEvents();
                // Once set, it makes every later call return false at once. If the third of ten
                // checks fails, the first two may still lead to a removal, while the other eight
                // are kept.
                unverified = state == TRowState::Unknown;
                return state == TRowState::Gone;
            };
            for (TRouteStop* request : Distribution->Requests.Items())
                if (gone(request)) {
                    Distribution->Requests.Delete(request->id);
                    ++dropped;
                }
            for (TRoute* route : Distribution->Routes.Items()) {
                if (!route)
                    continue;
                for (TRouteStop* stop : route->stops->Items())
                    if (gone(stop)) {
                        route->stops->Delete(stop->id);
                        LowerRouteSums(route, stop);
                        route->maproute = 0;
                        ++dropped;
                    }
            }
        }

        // 7. Unassigned requests of no load.
        if (dropZero)
            for (TRouteStop* request : Distribution->Requests.Items())
                if (request && request->g == 0 && request->objem == 0)
                    Distribution->Requests.Delete(request->id);

        // 8. Stops in routes, and the route sums over all their stops.
        if (!simplified)
            for (TRoute* route : Distribution->Routes.Items()) {
                if (!route)
                    continue;
                // The sums start from zero and replace what the route held: stops of 120 and 80
                // give 200, whatever was there before.
                int weight = 0;
                double volume = 0;
                double service = 0;
                for (TRouteStop* stop : route->stops->Items()) {
                    if (!stop)
                        continue;
                    // The stop is completed before it is added, so the sums contain the loads from
                    // its lines.
                    completeLoads(stop);
                    weight += stop->g;
                    volume += stop->objem;
                    service += stop->zdrzeni;
                }
                route->g = weight;
                route->objem = float(volume);
                route->zdrzeni = service;
            }

        // 9.
        progress.HideBar();
    }

    // 10. The redraw, also after a cancelled dialog.
    QTreeWidgetItem* routeRow = FirstSelectedRow(ListView2);
    const int routeId = routeRow && RowHasData(routeRow) ? RowId(routeRow) : 0;
    // The selected route is shown again only if it still exists; otherwise the list is filled
    // without a selection.
    if (routeId && Distribution->Routes.FindById(routeId))
        FillRouteList(0, routeId, 1);
    else
        FillRouteList(0, 0, 0);
    FillRequestList(0);
    if (PageControl2 && PageControl2->currentWidget() == TabSheet5)
        ShowRequestsOnMap();
    ShowRoutesOnMap(false, true);

    // 11.
    if (dropped > 0)
        vx::win::messageBox(this,
                            QStringLiteral("Pro neexistenci byly smazány některé požadavky. (") +
                                QString::number(dropped) + QLatin1Char(')'),
                            vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
    // Both messages can appear after one import, when some documents were found gone before a
    // check failed. They come after the block above, so the main window is enabled again by then.
    if (unverified)
        vx::win::messageBox(this,
                            QStringLiteral("Existenci dokladů se nepodařilo ověřit, požadavky s neověřenými "
                                           "doklady zůstaly zachovány."),
                            vx::win::CaptionError, vx::win::MB_OK | vx::win::MB_ICONWARNING);
}
