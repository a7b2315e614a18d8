// The route calculation of the distribution window: the wizard and the engine run, the
// calculation settings, the vehicle list of every run, the search for good planning settings
// (one optimal-routes run per combination of values on copies of the lists) and the itinerary
// pass that measures routes on the map control and draws or hides them.

#include "vexmain/planning/TMDIChild.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TCar.h"
#include "vexmain/engine/TCarList.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TEngine.h"
#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteList.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/optimisationsweep.h"
#include "vexmain/engine/ui/TVypOptimalDlg.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/database/TKartoviControl.h"
#include "vexmain/shell/TMainWindowHost.h"
#include "vexmain/database/TNastaveniEngineItemList.h"
#include "vexmain/shell/TNastaveniVypoctu.h"

#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

// Turns the open requests of a distribution into routes and measures them. Each run pairs a
// settings guard with freshly loaded cars and lends both to a TEngine, which works either on the
// distribution's own request and route lists or, for a trial, on local lists. After a real run the
// route list must be refilled first, because the itinerary pass goes by the rows of ListView2 and
// finds each route by the row's id. Measuring stores a map handle, length, time and itinerary text
// on the route; a handle of 0 means it has no route on the map.
const QString CarsHandle = QStringLiteral("Data1");

// The calculation settings: defaults overlaid with the stored values; the items are freed
// with the list.
class TCalculationSettings {
public:
    TCalculationSettings()
    {
        TNastaveniVypoctu calculation;
        calculation.SetDefaults(&List);
        calculation.Load(&List);
    }
    ~TCalculationSettings()
    {
        for (TNastaveniEngineItem* item : List.Items())
            delete item;
    }
    // The destructor deletes the items through raw pointers, so a copy would delete them a second
    // time.
    TCalculationSettings(const TCalculationSettings&) = delete;
    TCalculationSettings& operator=(const TCalculationSettings&) = delete;

    // Only runs that should be remembered call this; a list that was changed but not stored is
    // dropped with the guard.
    void Store() { TNastaveniVypoctu().Save(&List); }
    // Compares the exact name. A name that is not in the list changes nothing and gives no error.
    void Set(const char* Name, int Value)
    {
        for (TNastaveniEngineItem* item : List.Items())
            if (item->name == QLatin1String(Name))
                item->value = QString::number(Value);
    }

    TNastaveniEngineItemList List;
};

// The vehicles of one engine run, freed with it.
struct TRunCars {
    // The list takes raw pointers to cars that the vector owns, so this struct has to outlive the
    // engine that is given the list.
    TCarList List;
    std::vector<std::unique_ptr<TCar>> Owned;
};

// The main window disabled and, with a message, the progress window shown for the guard's
// life, whichever way the work ends.
class TCalculationLock {
public:
    // With a null InOut both pointers stay null and the guard does nothing. An empty message
    // disables the main window without showing a progress window.
    TCalculationLock(TInOutManager* InOut, const QString& Message, const QString& Caption) : InOut(InOut)
    {
        if (!InOut)
            return;
        if (!Message.isEmpty()) {
            Progress = InOut->CreateProgressWindow(Message, Caption);
            InOut->ShowProgressWindow(Progress);
        }
        Window = InOut->MainForm ? InOut->MainForm->Window() : nullptr;
        if (Window)
            Window->setEnabled(false);
    }
    ~TCalculationLock() { Release(); }
    TCalculationLock(const TCalculationLock&) = delete;
    TCalculationLock& operator=(const TCalculationLock&) = delete;

    // May be called early; the pointers are nulled, so the destructor's second call has no effect.
    // The window is simply enabled, not put back to an earlier state, so guards must not be
    // nested: the inner one would enable it while the outer work still runs.
    void Release()
    {
        if (Progress)
            InOut->CloseProgressWindow(Progress);
        Progress = nullptr;
        if (Window)
            Window->setEnabled(true);
        Window = nullptr;
    }

private:
    TInOutManager* InOut;
    TPrubehDlg* Progress = nullptr;
    QWidget* Window = nullptr;
};

// The sweep dialog's view of the window.
class TSweepOwner : public TOptimisationSweepWindow {
public:
    // Borrows the window and forwards the dialog's calls to it, so it must not outlive the window.
    explicit TSweepOwner(TMDIChild* Window) : Window(Window) {}
    void RunOptimisationSweep(TVypOptimalDlg* Dialog) override { Window->RunOptimisationSweep(Dialog); }
    void CalculateRoutes(int Mode) override { Window->CalculateRoutes(Mode); }

private:
    TMDIChild* Window;
};

} // namespace

void TMDIChild::Vpoettras1Click(QObject*)
{
    // 0 presets no mode, so the wizard asks for it.
    CalculateRoutes(0);
}

void TMDIChild::SpeedButton7Click(QObject*)
{
    CalculateItineraries(true, true);
}

// PresetMode 0 asks through the wizard, and without a TInOutManager counts as cancelled; any other
// value is taken as the mode itself. Mode 1 assigns by route key for a weekday and route text, 2
// assigns to the fixed routes, 3 builds optimal routes. Another mode runs no engine but still
// stores the settings and refreshes the lists and the map.
void TMDIChild::CalculateRoutes(int PresetMode)
{
    if (!Distribution)
        return;
    TInOutManager* io = InOut();
    int mode = 3;
    int weekday = 0;
    QString routeText;
    TCalculationSettings settings;
    TRunCars cars;
    // Loaded before the wizard opens, since the wizard is given the car list too.
    LoadCars(&cars.List, &cars.Owned);

    bool accepted = true;
    if (PresetMode == 0)
        accepted = io && io->ShowRouteCalculationWizard(&settings.List, &cars.List, &Distribution->Requests,
                                                        mode, weekday, routeText) != 0;
    else
        mode = PresetMode;

    if (accepted) {
        // Stored before the engine starts, so the settings are kept even when the run stops for
        // lack of vehicles or fails.
        settings.Store();
        // Counted before the run, because the engine works on this very list. With 50 requests
        // before and 4 afterwards, the closing message reads 4 of 50.
        const int openBefore = Distribution->Requests.Count();
        const bool runsEngine = mode >= 1 && mode <= 3;
        bool failed = false;
        TEngine engine;
        engine.CarList = &cars.List;
        engine.RequestList = &Distribution->Requests;
        engine.RouteList = &Distribution->Routes;
        engine.SettingItems = &settings.List;
        engine.Distribution = Distribution;
        // Optimal routes need vehicles; the other modes only when there is no route to put a
        // request into. Without one the calculation builds nothing and says why.
        const QString shortage = runsEngine && (mode == 3 || Distribution->Routes.Count() == 0)
                                     ? engine.VehicleShortage(PresetMode == 0)
                                     : QString();
        if (!shortage.isEmpty()) {
            vx::win::messageBox(this, shortage, vx::win::CaptionInformation,
                                vx::win::MB_OK | vx::win::MB_ICONWARNING);
        } else {
            {
                // The inner block ends this guard before the lists are refilled, as
                // CalculateItineraries takes a guard of its own.
                TCalculationLock lock(io, QStringLiteral("Výpočet tras..."),
                                      QStringLiteral("Průběh výpočtu"));
                try {
                    if (mode == 1) {
                        engine.Weekday = weekday;
                        engine.FavouriteSet = routeText;
                        engine.AssignByRouteKey();
                    } else if (mode == 2) {
                        engine.AssignToFixedRoutes();
                    } else if (mode == 3) {
                        engine.BuildOptimalRoutes();
                    }
                } catch (const std::exception& failure) {
                    // Released before the report, so that the error does not appear over a
                    // disabled main window with the progress window still open.
                    lock.Release();
                    failed = true;
                    // What the engine built until then stays and is listed.
                    Errors.ReportError(QStringLiteral("Výpočet tras se nezdařil: ") +
                                       QString::fromLocal8Bit(failure.what()));
                }
            }
            FillRouteList(0, 0, 0);
            FillRequestList(0);
            if (mode == 3)
                CalculateItineraries(true, true);
            else
                Vechnytrasy2Click(this);
            if (KartoviControl1)
                KartoviControl1->SetZoom(1000);
            ShowRequestsOnMap();
            ShowRoutesOnMap(false, true);
            const int left = Distribution->Requests.Count();
            // A failed run has already been reported, and a run that placed every request needs no
            // message.
            if (runsEngine && !failed && left > 0)
                vx::win::messageBox(
                    this,
                    QStringLiteral("Do tras nebylo zařazeno %1 z %2 požadavků.").arg(left).arg(openBefore),
                    vx::win::CaptionInformation, vx::win::MB_OK | vx::win::MB_ICONINFORMATION);
        }
    }
    // Also reached after a cancelled wizard or a vehicle shortage.
    if (PageControl3 && PageControl3->currentWidget() == TabSheet6)
        ShowStatistics();
}

void TMDIChild::Nastaven4Click(QObject*)
{
    TInOutManager* io = InOut();
    TCalculationSettings settings;
    if (io && io->ShowDistributionSettingsDialog(&settings.List))
        settings.Store();
}

// With Owner the cars belong to that vector and live as long as the caller keeps it; without it
// they are created by the distribution, and with neither no car is loaded. Cars is added to, not
// cleared.
void TMDIChild::LoadCars(TCarList* Cars, std::vector<std::unique_ptr<TCar>>* Owner)
{
    if (!Cars || !MainManager)
        return;
    TInOutManager* io = InOut();
    MainManager->DataVexlor->CreateDataSet(CarsHandle);
    MainManager->DataVexlor->SetDataSetConnection(CarsHandle, QStringLiteral("Con"), 1);
    MainManager->DataVexlor->SetDataSetProperty(CarsHandle, QStringLiteral("CommandText"),
                                                QStringLiteral("select * from cars"));
    // Opens the query, so the connection and the command text have to be set before it.
    MainManager->DataVexlor->SetDataSetProperty(CarsHandle, QStringLiteral("Active"), QStringLiteral("1"));
    MainManager->DataVexlor->First(CarsHandle);
    // A query that failed counts -1 rows: no vehicles.
    const int rows = MainManager->DataVexlor->RecordCount(CarsHandle).toInt();
    auto field = [&](const char* Name) {
        return MainManager->DataVexlor->GetFieldValue(CarsHandle, QLatin1String(Name));
    };
    int id = 0;
    // Next stands in the loop header so that the continue for a skipped car still moves the cursor
    // on.
    for (int i = 0; i < rows; ++i, MainManager->DataVexlor->Next(CarsHandle)) {
        if (field("vyrazeno").toBool())
            continue;
        TCar* car = nullptr;
        if (Owner) {
            Owner->push_back(std::make_unique<TCar>());
            car = Owner->back().get();
        } else if (Distribution) {
            car = Distribution->CreateCar();
        } else {
            break;
        }
        // Counts only the cars taken: of three rows with the second marked vyrazeno, the others
        // get ids 0 and 1. The id is also the key in the list.
        car->id = id++;
        car->name = field("name").toString();
        car->spz = field("spz").toString();
        car->nosnost = field("nosnost").toFloat();
        car->prorozvoz = field("prorozvoz").toBool();
        car->externi = field("externi").toBool();
        car->klic = field("klic").toInt();
        car->nosobjem = field("nosobjem").toFloat();
        car->driver = field("driver").toString();
        car->obecod = field("obecod").toString();
        car->iddriver = io ? io->GetDriverKeyByAbbreviation(car->driver) : 0;
        LoadVehicleRestrictions(car);
        Cars->Add(car, QString::number(car->id));
    }
    MainManager->DataVexlor->DeleteDataSet(CarsHandle);
}

void TMDIChild::ShowOptimisationDialog()
{
    // Declared before the dialog and so destroyed after it; exec returns only once the dialog is
    // closed, so the pointer stays valid throughout.
    TSweepOwner owner(this);
    TVypOptimalDlg dialog(this);
    dialog.SetOwnerWindow(&owner);
    dialog.exec();
}

// Runs one engine pass per trial and reports it as a result row. Cars and lists are set up anew
// each time, so what one trial adds to or takes from the lists does not reach the next or the
// distribution's own lists.
void TMDIChild::RunOptimisationSweep(TVypOptimalDlg* Dialog)
{
    if (!Dialog || !Distribution)
        return;
    TCalculationSettings settings;
    const int iterations = Dialog->Iterations();
    // The loop indexes this by trial number, so it needs at least as many entries as there are
    // iterations.
    const std::vector<SweepValues> trials = SweepTrialValues(Dialog->Ranges(), iterations);
    for (int n = 0; n < iterations; ++n) {
        Dialog->ShowTrial(n + 1);
        Dialog->repaint();
        const SweepValues& values = trials[n];
        // The settings object is shared by all trials, so all three values are set every time.
        // They are not stored, and the saved settings stay as they were.
        settings.Set("MaxZastavek", values.stops);
        settings.Set("VychoziVzdalenostOdZastavek", values.distance);
        settings.Set("VychoziVelikostUhlu", values.angle);

        TRunCars cars;
        LoadCars(&cars.List, &cars.Owned);
        TRouteStopList requests;
        for (TRouteStop* request : Distribution->Requests.Items())
            requests.Append(request, QString::number(request->id));
        TRouteList routes;
        for (TRoute* route : Distribution->Routes.Items())
            routes.Append(route, QString::number(route->id));
        // Taken before the engine runs, to tell the distribution's existing routes from those the
        // trial makes.
        const std::vector<TRoute*> kept = routes.Items();

        ClearMap(true);
        {
            TEngine engine;
            engine.CarList = &cars.List;
            engine.RequestList = &requests;
            engine.RouteList = &routes;
            engine.SettingItems = &settings.List;
            engine.Distribution = Distribution;
            engine.BuildOptimalRoutes();
        }

        int count = 0;
        qint64 total = 0;
        // -1 means no route yet and is passed on as it is when the trial ends without routes.
        // Lengths of 1200, 800 and 1500 give a total of 3500, shortest 800 and longest 1500.
        // Routes that existed before the trial are counted as well.
        qint64 shortest = -1;
        qint64 longest = -1;
        std::vector<TRoute*> made;
        for (TRoute* route : routes.Items()) {
            ++count;
            total += route->m;
            if (shortest < 0 || route->m < shortest)
                shortest = route->m;
            if (longest < 0 || route->m > longest)
                longest = route->m;
            if (std::find(kept.begin(), kept.end(), route) == kept.end())
                made.push_back(route);
        }
        Dialog->AddResultRow(n + 1, values, count, total, shortest, longest);
        // The trial's own routes are of no further use; their map routes stay until the next
        // clearing of the map.
        routes.DeleteAll();
        // Only routes missing from the snapshot are destroyed; the others still stand in the
        // distribution's own list.
        for (TRoute* route : made)
            Distribution->DestroyRoute(route);

        Dialog->repaint();
        // Lets a click on the dialog's stop control arrive before the flag is read. A stop
        // therefore takes effect between trials, with the finished trial's row already added.
        QCoreApplication::processEvents();
        if (Dialog->StopFlag)
            break;
    }
}

// All takes every listed route and measures it afresh; otherwise only the selected rows are worked
// on, and an existing map route is reused. Draw highlights the routes on the map, while without it
// the map routes are removed after measuring.
void TMDIChild::CalculateItineraries(bool All, bool Draw)
{
    if (!Distribution)
        return;
    TInOutManager* io = InOut();
    if (All) {
        // Setting every handle to 0 is what makes the loop below measure each route again.
        for (TRoute* route : Distribution->Routes.Items()) {
            if (KartoviControl1)
                KartoviControl1->RoutingDeleteRoute(route->maproute);
            route->maproute = 0;
        }
        ClearMap(false);
    }
    QStringList unmeasured;
    // Collects each name once. A route whose first measuring fails can be measured again in the
    // drawing branch, and would otherwise be listed twice.
    const auto measure = [&](TRoute* Route) {
        if (!MeasureRoute(Route) && !unmeasured.contains(Route->name))
            unmeasured << Route->name;
    };
    {
        // Without a message only the main window is disabled; progress goes to the status text
        // instead. The block ends before the unmeasured routes are reported.
        TCalculationLock lock(io, QString(), QString());
        const int rows = ListView2->topLevelItemCount();
        for (int i = 0; i < rows; ++i) {
            if (io)
                io->SetStatusText(0, QStringLiteral("Výpočet itineráře: ") + QString::number(i + 1) +
                                         QLatin1Char('/') + QString::number(rows));
            QCoreApplication::processEvents();
            // The rows stay: nothing in the loop rebuilds the route list.
            QTreeWidgetItem* row = ListView2->topLevelItem(i);
            if (!row || (!All && !row->isSelected()) || !RowHasData(row))
                continue;
            TRoute* route = Distribution->Routes.FindById(RowId(row));
            if (!route)
                continue;
            if (route->maproute == 0) {
                measure(route);
                ShowRoute(FirstSelectedRow(ListView2), 1);
            }
            if (Draw) {
                // A handle that the map control can no longer highlight is treated as lost, and
                // the route is measured again to get a new one.
                const bool shown = route->maproute > 0 && KartoviControl1 &&
                                   KartoviControl1->RoutingHighlightRoute(route->maproute) != 0;
                // A route on one place was measured above and has nothing to draw.
                if (!shown && (route->maproute != 0 || Distribution->HasRoadLegs(route))) {
                    measure(route);
                    if (route->maproute > 0 && KartoviControl1)
                        KartoviControl1->RoutingHighlightRoute(route->maproute);
                    ShowRoute(FirstSelectedRow(ListView2), 1);
                }
            } else {
                // The map route was needed only for measuring; length, time and itinerary text
                // stay on the route. The zero handle makes a later call measure it again.
                if (KartoviControl1)
                    KartoviControl1->RoutingDeleteRoute(route->maproute);
                route->maproute = 0;
            }
        }
    }
    if (KartoviControl1)
        KartoviControl1->SetZoom(1000);
    ReportUnmeasuredRoutes(unmeasured);
}

// Returns false only when the route has road legs and the map control exists but gave no usable
// handle. A missing route, distribution or map control is not reported as a failure.
bool TMDIChild::MeasureRoute(TRoute* Route)
{
    if (!Route || !Distribution)
        return true;
    int handle = 0;
    // An exception from routing is treated like a missing handle, so one bad route does not end
    // the pass over the others.
    try {
        handle = Distribution->RouteOnMap(Route->id, true);
    } catch (...) {
        handle = 0;
    }
    // Length and time are cleared too, so that figures from an earlier measuring do not remain on
    // a route without a map route.
    if (handle < 1 || !KartoviControl1) {
        Route->maproute = 0;
        Route->m = 0;
        Route->time1 = 0;
        // Nothing to route (no places, or all on one place) is no failure.
        return !KartoviControl1 || !Distribution->HasRoadLegs(Route);
    }
    Route->maproute = handle;
    Route->m = KartoviControl1->RoutingGetLength(handle);
    // Whole days stay in the driving time, as in the engine's own measuring.
    Route->time1 = vx::engine::durationFromSeconds(KartoviControl1->RoutingGetTime(handle));
    // Memo2 serves as the work area: the raw description goes in, is cleaned in place and is read
    // back as the itinerary, so these three steps must keep their order.
    Memo2->setPlainText(KartoviControl1->RoutingGetDescription(handle));
    CleanItineraryText(Memo2);
    Route->itinerar = Memo2->toPlainText();
    Distribution->ComputeStopArrivalTimes(Route);
    return true;
}
