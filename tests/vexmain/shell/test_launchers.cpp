/*
 * Checks how TInOutManager opens the program's dialogs and tool windows: what each is given, in
 * which order it is run, and what returns to the caller. The factory's doubles write their steps
 * into one shared log and answer from the factory's fields, so a test sets the fields, calls a
 * launcher and compares the log. The log grows until a test clears it. One fixture holds the
 * controller alone; the other builds a main manager with a small municipality file, to follow a
 * change of atlas through to the reloaded towns. Where the shell's own modal dialogs run, a timer
 * set beforehand presses the button.
 */
#include "vexmain/shell/TInOutManager.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/database/TownLoaderView.h"
#include "vexmain/shell/TPrubehDlg.h"
#include "vexmain/shell/THesloDlg.h"
#include "vexmain/shell/TNastvProgramDlg.h"
#include "vexmain/shell/TUsersDlg.h"
#include "vexmain/shell/TSetingManager.h"

#include "common/MainWindowDouble.h"
#include "common/TestSupport.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"
#include "tests/vexmain/engine/townfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Dialog doubles: each records what it was given into the factory's log, from its making to its
// freeing, and answers as the factory scripts it.
class Factory : public TDialogFactory {
public:
    // Shared by all doubles of a test, so the order of steps is kept across dialogs as well.
    QStringList log;
    bool ok = false;            // the OK flag the dialogs return
    int quality = 60;           // the track bar on OK
    int chosenKey = 17;         // the stored-distributions dialog's result member
    bool prepared = true;       // the print dialog's Prepare
    QString written = "dialog"; // what a dialog writes into references
    bool tools = true;          // tool windows available

    // Base of every double. Its constructor and destructor log the making and the freeing, so a
    // test sees from the place of "freed" in the log whether a launcher let go of the dialog. It
    // refers to the factory, which must therefore outlive its dialogs.
    struct Recorded {
        Recorded(Factory& factory, const QString& name) : f(factory), n(name) { f.log << n + " made"; }
        virtual ~Recorded() { f.log << n + " freed"; }
        // Puts the double's name before the step: note("exec") in Servis logs "Servis exec".
        void note(const QString& what) { f.log << n + " " + what; }
        Factory& f;
        QString n;
    };

    // Each double gets this factory, both to log into and to read its answers from.
    template <class D> std::unique_ptr<D> make() { return std::make_unique<D>(*this); }

// Opens a struct and leaves it open, so the overrides written after it become its members until
// END_DOUBLE closes it. The struct's name, turned into text, is also its name in the log.
#define DOUBLE(Name, Interface)                                                                              \
    struct Name : Recorded, Interface {                                                                      \
        explicit Name(Factory& factory) : Recorded(factory, #Name) {}
// Closes the struct that DOUBLE opened; each DOUBLE needs one.
#define END_DOUBLE                                                                                           \
    }                                                                                                        \
    ;

    DOUBLE(InExSeting, IInExSetingDlg)
    void Prepare(int key) override
    {
        note(QString("prepare %1").arg(key));
    }
    int Exec() override
    {
        note("exec");
        return 1;
    }
    END_DOUBLE

    DOUBLE(VypocetTras, IVypocetTrasDlg)
    void LoadSettings(TNastaveniEngineItemList* s) override
    {
        // Logs only whether settings were handed over, so null may be passed.
        note(s ? "settings" : "no settings");
    }
    void LoadCars(TCarList*) override
    {
        note("cars");
    }
    void ShowRequestStats(TRouteStopList*) override
    {
        note("requests");
    }
    void SetMethod(int m) override
    {
        note(QString("method %1").arg(m));
    }
    void SetWeekday(int d) override
    {
        note(QString("weekday %1").arg(d));
    }
    void SetFavouriteRoute(const QString& r) override
    {
        note("route " + r);
    }
    bool Exec() override
    {
        // The answer comes from the factory's flag, so one double serves both the OK and the
        // cancel case.
        note("exec");
        return f.ok;
    }
    // The getters do not log, so reading them leaves no trace in the expected steps. Their 3 and 5
    // differ from the 1 and 2 the test passes in, which makes writing back visible.
    int GetMethod() override
    {
        return 3;
    }
    int GetWeekday() override
    {
        return 5;
    }
    QString GetFavouriteRoute() override
    {
        return f.written;
    }
    END_DOUBLE

    DOUBLE(Kvalita, INastaveniKvalityDlg)
    bool Execute(int& q) override
    {
        note(QString("execute %1").arg(q));
        // Leaves the caller's value alone on cancel, so the -1 the test then expects must come
        // from the launcher.
        if (f.ok)
            q = f.quality;
        return f.ok;
    }
    END_DOUBLE

    DOUBLE(Servis, IServisDlg)
    void SetMode(int m) override
    {
        note(QString("mode %1").arg(m));
    }
    void SetValues(const TServiceTexts& v) override
    {
        // Joins the texts with commas, so one entry in the log shows their values and their order.
        note("values " + QStringList(v.begin(), v.end()).join(","));
    }
    bool Exec() override
    {
        note("exec");
        return f.ok;
    }
    TServiceTexts GetValues() override
    {
        // Answers the same whether OK or cancel is scripted, so the test can see whether the
        // launcher reads the values after a cancel.
        return {f.written, "b", "c", "d", "e", "f"};
    }
    END_DOUBLE

    DOUBLE(ReadRozvoz, IReadRozvozDlg)
    void SetOpenMode() override
    {
        note("open mode");
    }
    void SetSaveMode() override
    {
        note("save mode");
    }
    void SetMonth(int m) override
    {
        note(QString("month %1").arg(m));
    }
    void FillList(int a, int b) override
    {
        note(QString("fill %1 %2").arg(a).arg(b));
    }
    int Exec() override
    {
        note("exec");
        // Exec reports 0 every time, while Result still gives the chosen key; the launcher's
        // return value shows which of the two it uses.
        return 0;
    }
    int Result() override
    {
        return f.chosenKey;
    }
    END_DOUBLE

    DOUBLE(PrintNew, IPrintNewDlg)
    bool Prepare(const QString& k, const QString& a, const QString& b, const QString& c,
                 const QString& d) override
    {
        // Empty texts still get their separating space: with the kind "Jízdy" and four empty texts
        // the entry ends in four spaces.
        note(QStringList{"prepare", k, a, b, c, d}.join(" "));
        return f.prepared;
    }
    int Exec() override
    {
        note("exec");
        return 1;
    }
    END_DOUBLE

    DOUBLE(Vlastnosti, IVlastnostiTabulky)
    void Execute(const QString& t1, const QString& t2, int a, int b, const QString& t3, int c, int d) override
    {
        // The texts come before the numbers here, unlike the launcher's own argument order, which
        // begins with a number.
        note(QString("execute %1 %2 %3 %4 %5 %6 %7").arg(t1, t2).arg(a).arg(b).arg(t3).arg(c).arg(d));
    }
    int Exec() override
    {
        note("exec");
        return 1;
    }
    END_DOUBLE

    DOUBLE(NastavPole, INastavPoleDlg)
    void Execute(int a, int b, const QString& t1, const QString& t2, const QString& t3, const QString& t4,
                 int c) override
    {
        note(QString("execute %1 %2 %3 %4 %5 %6 %7").arg(a).arg(b).arg(t1, t2, t3, t4).arg(c));
    }
    int Exec() override
    {
        note("exec");
        return 1;
    }
    END_DOUBLE

    DOUBLE(NastaveniMap, INastaveniMapDlg)
    int FillLayers(bool all) override
    {
        // Tells the two ways of filling apart; the launcher is expected to ask for all layers.
        note(all ? "fill all" : "fill");
        return 0;
    }
    int Exec() override
    {
        note("exec");
        return 1;
    }
    END_DOUBLE

    DOUBLE(VyberCar, IVyberCar)
    bool Execute(const QString& t, const QDate& date, QString& chosen) override
    {
        note(QString("execute %1 %2").arg(t, date.toString(Qt::ISODate)));
        // Written on cancel as well, so an empty result in the cancelled case must be the
        // launcher's doing and not the dialog's.
        chosen = f.written;
        return f.ok;
    }
    END_DOUBLE

    DOUBLE(ChDatum, IChDatumDlg)
    bool Execute(const QString& caption, const QString& prompt, QDate& date) override
    {
        note("execute " + caption + " " + prompt);
        // The date changes only on OK, to a day far from the one the test passes in.
        if (f.ok)
            date = QDate(2020, 2, 29);
        return f.ok;
    }
    END_DOUBLE

    DOUBLE(VypVzdalenosti, IVypVzdalenostiDlg)
    int Execute(QString& result, const QString& from, const QString& to) override
    {
        note("execute " + from + " " + to);
        // Built from both places in order, so exchanged arguments would give "Praha-Brno" and
        // fail.
        result = from + "-" + to;
        return 42;
    }
    END_DOUBLE

    DOUBLE(NastZob, IExecuteDlg)
    int Execute() override
    {
        note("execute");
        return f.ok ? 1 : 0;
    }
    END_DOUBLE

    DOUBLE(Konec, IKonecForm)
    int Execute() override
    {
        note("execute");
        return f.ok ? 1 : 0;
    }
    END_DOUBLE

    DOUBLE(Users, IUsersDlg)
    bool Execute() override
    {
        note("execute");
        return true;
    }
    END_DOUBLE

    DOUBLE(NastvProgram, INastvProgramDlg)
    void Execute() override
    {
        note("execute");
        // Runs while the dialog is "open", as when the user stores settings in it. The test is
        // needed because calling an empty std::function throws. The member is declared further
        // down, which is allowed inside a member function's body.
        if (f.onExecute)
            f.onExecute();
    }
    END_DOUBLE

#undef DOUBLE
#undef END_DOUBLE

    std::function<void()> onExecute; // what the program settings store when closed

    // From here on each override hands out the matching double. Creators that are not overridden
    // keep the base factory's behaviour.
    std::unique_ptr<IInExSetingDlg> CreateInExSetingDlg() override
    {
        return make<InExSeting>();
    }
    std::unique_ptr<IVypocetTrasDlg> CreateVypocetTrasDlg() override
    {
        return make<VypocetTras>();
    }
    std::unique_ptr<INastaveniKvalityDlg> CreateNastaveniKvalityDlg() override
    {
        return make<Kvalita>();
    }
    std::unique_ptr<IServisDlg> CreateServisDlg() override
    {
        return make<Servis>();
    }
    std::unique_ptr<IReadRozvozDlg> CreateReadRozvozDlg() override
    {
        return make<ReadRozvoz>();
    }
    std::unique_ptr<IPrintNewDlg> CreatePrintNewDlg() override
    {
        return make<PrintNew>();
    }
    std::unique_ptr<IVlastnostiTabulky> CreateVlastnostiTabulky() override
    {
        return make<Vlastnosti>();
    }
    std::unique_ptr<INastavPoleDlg> CreateNastavPoleDlg() override
    {
        return make<NastavPole>();
    }
    std::unique_ptr<INastaveniMapDlg> CreateNastaveniMapDlg() override
    {
        return make<NastaveniMap>();
    }
    std::unique_ptr<IVyberCar> CreateVyberCar() override
    {
        return make<VyberCar>();
    }
    std::unique_ptr<IChDatumDlg> CreateChDatumDlg() override
    {
        return make<ChDatum>();
    }
    std::unique_ptr<IVypVzdalenostiDlg> CreateVypVzdalenostiDlg() override
    {
        return make<VypVzdalenosti>();
    }
    std::unique_ptr<IExecuteDlg> CreateNastZobRozvoz() override
    {
        return make<NastZob>();
    }
    std::unique_ptr<IKonecForm> CreateKonecForm() override
    {
        return make<Konec>();
    }
    // The argument is not recorded, so the tests say nothing about the path handed to the users
    // dialog.
    std::unique_ptr<IUsersDlg> CreateUsersDlg(const QString&) override
    {
        return make<Users>();
    }
    std::unique_ptr<INastvProgramDlg> CreateNastvProgramDlg() override
    {
        return make<NastvProgram>();
    }

    // Tool windows: plain widgets owned as the real ones are, named after their kind.
    QWidget* tool(const char* name, QWidget* owner)
    {
        // Null plays the part of a window that could not be made.
        if (!tools)
            return nullptr;
        // With an owner, Qt deletes the window together with that owner; without one, it lives
        // until the controller frees it.
        auto* w = new QWidget(owner);
        w->setObjectName(name);
        w->show();
        log << QString(name) + " shown";
        return w;
    }
    QWidget* CreateSearchWindow(QWidget*) override
    {
        // The owner passed in is dropped, so the window is top-level and no parent would delete
        // it. The same goes for the restrictions and the player.
        return tool("search", nullptr);
    }
    QWidget* CreateRestrictionsWindow(QWidget*) override
    {
        return tool("restrictions", nullptr);
    }
    QWidget* CreateRouteChoiceWindow(QWidget* owner) override
    {
        // The one tool window that keeps its owner, and so ends with it.
        return tool("route choice", owner);
    }
    QWidget* CreateGpsPlayer(QWidget*) override
    {
        return tool("player", nullptr);
    }
};

using Host = vx::test::MainWindowDouble;

// Fixture with a controller alone: no main manager and no main window, just the factory of
// doubles.
class Launchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        io = std::make_unique<TInOutManager>();
        // A plain pointer: the factory stays the fixture's.
        io->Dialogs = &dialogs;
    }

    vx::test::ScopedSettingsFolder settings;
    // Declared before the controller and so destroyed after it, which keeps the factory there for
    // as long as the controller may use it.
    Factory dialogs;
    std::unique_ptr<TInOutManager> io;
};

TEST_F(Launchers, ExchangePresetsArePreparedAndFreedWithoutShowing)
{
    // Keys on both sides of each limit: -5 is the last one that is only prepared, -6 and 0 are the
    // nearest ones that open the dialog.
    for (int key : {-1, -3, -5, -6, 0, 1, 42}) {
        SCOPED_TRACE(key);
        dialogs.log.clear();
        io->ShowExchangeDefinitionDialog(key);
        QStringList expected{"InExSeting made", QString("InExSeting prepare %1").arg(key)};
        // Keys from -5 to -1 run Prepare alone. For -3 the log is made, prepare -3, freed; for 42
        // an exec stands before the freeing.
        if (key < -5 || key >= 0)
            expected << "InExSeting exec";
        expected << "InExSeting freed";
        EXPECT_EQ(dialogs.log, expected);
    }
}

TEST_F(Launchers, RouteCalculationWizardWritesBackOnlyOnOk)
{
    int method = 1, weekday = 2;
    QString route = "Sever";
    dialogs.written = "Jih";
    dialogs.ok = false;
    // The three null pointers are passed on as they are, which the entry "no settings" confirms
    // for the first.
    EXPECT_EQ(io->ShowRouteCalculationWizard(nullptr, nullptr, nullptr, method, weekday, route), 0);
    EXPECT_EQ(method, 1);
    EXPECT_EQ(weekday, 2);
    EXPECT_EQ(route, "Sever");
    // Pins the order as well: all settings are handed over before exec, and the dialog is freed at
    // the end even when cancelled.
    EXPECT_EQ(dialogs.log,
              (QStringList{"VypocetTras made", "VypocetTras no settings", "VypocetTras cars",
                           "VypocetTras requests", "VypocetTras method 1", "VypocetTras weekday 2",
                           "VypocetTras route Sever", "VypocetTras exec", "VypocetTras freed"}));

    // The second run looks at the values only. Method 1, weekday 2 and "Sever" become 3, 5 and
    // "Jih", the double's answers.
    dialogs.ok = true;
    EXPECT_EQ(io->ShowRouteCalculationWizard(nullptr, nullptr, nullptr, method, weekday, route), 1);
    EXPECT_EQ(method, 3);
    EXPECT_EQ(weekday, 5);
    EXPECT_EQ(route, "Jih");
}

TEST_F(Launchers, PictureQualityGivesTheNewValueOrMinusOne)
{
    dialogs.ok = false;
    // -1 stands for a cancelled dialog, so the caller can tell it from a chosen quality and must
    // not use it as one.
    EXPECT_EQ(io->ShowPictureQualityDialog(75), -1);
    EXPECT_EQ(dialogs.log, (QStringList{"Kvalita made", "Kvalita execute 75", "Kvalita freed"}));
    dialogs.ok = true;
    dialogs.quality = 60;
    EXPECT_EQ(io->ShowPictureQualityDialog(75), 60);
}

// Each launcher's hand-over: what the dialog was given, in which order it was run, what the
// caller gets back. Every dialog is freed before the launcher returns.
TEST_F(Launchers, CopyBackRules)
{
    // Stops the clock in March 2024, so the month handed to the open dialog is known to be 3.
    vx::clock::setFixedNow(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    struct Case {
        const char* name;
        bool ok;
        std::function<QString(TInOutManager&)> run; // the result and what the caller holds after
        QString result;
        QStringList steps; // between making and freeing
        QString dialog;
    };
    // Each row scripts the OK flag, runs one launcher and names the expected result and steps. The
    // "made" and "freed" entries are the same for every row, so the loop adds them.
    const Case cases[] = {
        {"service, written back on cancel too",
         false,
         [](TInOutManager& m) {
             TServiceTexts v{"1", "2", "3", "4", "5", "6"};
             // With OK off the launcher returns false, printed as 0, yet the six texts are the
             // dialog's: "0 dialog,b,c,d,e,f".
             const bool r = m.ShowServiceDialog(v, 2);
             return QString("%1 %2").arg(r).arg(QStringList(v.begin(), v.end()).join(","));
         },
         "0 dialog,b,c,d,e,f",
         {"mode 2", "values 1,2,3,4,5,6", "exec"},
         "Servis"},
        {"open distribution: this month, the result member even on cancel",
         false,
         [](TInOutManager& m) { return QString::number(m.ShowOpenDistributionDialog()); },
         "17",
         {"open mode", "month 3", "fill 3 0", "exec"},
         "ReadRozvoz"},
        {"save distribution: no month filter",
         false,
         [](TInOutManager& m) { return QString::number(m.ShowSaveDistributionDialog()); },
         "17",
         {"save mode", "fill 0 0", "exec"},
         "ReadRozvoz"},
        {"print: run when prepared",
         true,
         [](TInOutManager& m) {
             m.ShowPrintDialog("Rozvoz", "a", "b", "c", "d");
             return QString();
         },
         "",
         {"prepare Rozvoz a b c d", "exec"},
         "PrintNew"},
        {"table properties: texts first",
         true,
         [](TInOutManager& m) {
             // Numbers and texts are mixed in the call but reach the dialog reordered: 1, t1, t2,
             // 2 arrives as t1, t2, 1, 2.
             m.ShowTablePropertiesDialog(1, "t1", "t2", 2, "t3", 3, 4);
             return QString();
         },
         "",
         {"execute t1 t2 1 2 t3 3 4", "exec"},
         "Vlastnosti"},
        {"field mapping: passed through, then run",
         true,
         [](TInOutManager& m) {
             m.ShowFieldMappingDialog(1, 2, "a", "b", "c", "d", 3);
             return QString();
         },
         "",
         {"execute 1 2 a b c d 3", "exec"},
         "NastavPole"},
        {"map layers: all layers, then run",
         true,
         [](TInOutManager& m) {
             m.ShowMapLayerSettings();
             return QString();
         },
         "",
         {"fill all", "exec"},
         "NastaveniMap"},
        {"vehicle from list: the choice",
         true,
         [](TInOutManager& m) { return m.ShowVehicleFromListDialog("auta", QDate(2026, 3, 2)); },
         "dialog",
         {"execute auta 2026-03-02"},
         "VyberCar"},
        {"vehicle from list: empty when cancelled",
         false,
         [](TInOutManager& m) { return m.ShowVehicleFromListDialog("auta", QDate(2026, 3, 2)); },
         "",
         {"execute auta 2026-03-02"},
         "VyberCar"},
        {"date change: the reference",
         true,
         [](TInOutManager& m) {
             // Starts from another date, so that 2020-02-29 in the result can only have come
             // through the reference.
             QDate d(2024, 1, 1);
             const bool r = m.ShowDateChangeDialog("Datum", "Nové", d);
             return QString("%1 %2").arg(r).arg(d.toString(Qt::ISODate));
         },
         "1 2020-02-29",
         {"execute Datum Nové"},
         "ChDatum"},
        {"distance: the kilometres and the description",
         true,
         [](TInOutManager& m) {
             QString r;
             // The kilometres are the return value and the description comes through the
             // reference; the row joins both with a bar to compare them in one text.
             const int km = m.ShowDistanceCalculationDialog(r, "Brno", "Praha");
             return QString::number(km) + "|" + r;
         },
         "42|Brno-Praha",
         {"execute Brno Praha"},
         "VypVzdalenosti"},
        {"distribution columns: the result as a flag",
         true,
         [](TInOutManager& m) { return QString::number(m.ShowDistributionColumnsDialog()); },
         "1",
         {"execute"},
         "NastZob"},
        {"exit: 1 when the program may close",
         true,
         [](TInOutManager& m) { return QString::number(m.ShowExitDialog()); },
         "1",
         {"execute"},
         "Konec"},
    };
    // The factory is shared by all rows, so log and flag are set anew for each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.log.clear();
        dialogs.ok = c.ok;
        EXPECT_EQ(c.run(*io), c.result);
        QStringList expected{c.dialog + " made"};
        for (const QString& s : c.steps)
            expected << c.dialog + " " + s;
        expected << c.dialog + " freed";
        // Compares the complete log, so an extra step, a changed order or a dialog not yet freed
        // after the launcher's return fails.
        EXPECT_EQ(dialogs.log, expected);
    }
    // Nothing to print: the dialog is freed unseen.
    dialogs.log.clear();
    // Prepare now answers false, so no exec may follow. The factory belongs to this test's fixture
    // object, so the flag need not be set back.
    dialogs.prepared = false;
    io->ShowPrintDialog("Jízdy", "", "", "", "");
    EXPECT_EQ(dialogs.log, (QStringList{"PrintNew made", "PrintNew prepare Jízdy    ", "PrintNew freed"}));
    // The fixed time holds beyond this test, so an empty one is set in its place before leaving.
    vx::clock::setFixedNow(QDateTime());
}

TEST_F(Launchers, WithoutADialogEveryLauncherIsCancelled)
{
    TDialogFactory none; // the shell's own dialogs only
    io->Dialogs = &none;
    // Each variable starts with a value that can be recognised afterwards, as the end of the test
    // checks that some of those passed by reference are untouched.
    int method = 1, weekday = 2, a = 5, b = 6, q = 0;
    QString route = "Sever", t = "x", r1 = "r1", r2 = "r2";
    QDate date(2024, 1, 1), to(2024, 2, 2);
    double duration = 0.5, g = 1.0;
    TServiceTexts service{"1", "2", "3", "4", "5", "6"};
    TTripArgs trip;
    trip.Driver = "Novák";
    EXPECT_EQ(io->ShowRouteCalculationWizard(nullptr, nullptr, nullptr, method, weekday, route), 0);
    EXPECT_FALSE(io->ShowServiceDialog(service, 1));
    EXPECT_EQ(io->ShowOpenDistributionDialog(), 0);
    EXPECT_EQ(io->ShowSaveDistributionDialog(), 0);
    EXPECT_EQ(io->ShowAccountingLinkSettings(a, b, 1, 2, 3, 4), 0);
    EXPECT_EQ(io->ShowVehicleFromListDialog("x", QDate(2026, 3, 2)), "");
    // Not every launcher answers 0 or false without a dialog: the map window gives 1 and the
    // distance below gives -1.
    EXPECT_EQ(io->OpenMapWindow("", "", true), 1);
    EXPECT_FALSE(io->ShowTripDialog(trip));
    EXPECT_FALSE(io->ShowDateRangeDialog("a", "b", date, to));
    EXPECT_FALSE(io->ShowDelayChangeDialog(duration));
    EXPECT_FALSE(io->ShowGpsFilterDialog(t, g, g, g, g));
    EXPECT_FALSE(io->ShowInsertFieldsDialog("a", "b", "c", "d", r1, r2));
    EXPECT_FALSE(io->ShowRouteChoiceDialog(q, q, true, true, true));
    EXPECT_FALSE(io->ShowNumberSeriesDialog());
    EXPECT_EQ(io->ShowDistanceCalculationDialog(t, "a", "b"), -1);
    // A key that would open the dialog, as -6 lies outside the range that is only prepared. This
    // launcher and the next two return nothing; they just have to come back.
    io->ShowExchangeDefinitionDialog(-6);
    io->ShowPrintDialog("Rozvoz", "", "", "", "");
    io->ShowVehicleChoiceDialog(t);
    // the caller's variables as they were
    EXPECT_EQ(method, 1);
    EXPECT_EQ(weekday, 2);
    EXPECT_EQ(route, "Sever");
    EXPECT_EQ(a, 5);
    EXPECT_EQ(t, "x");
    EXPECT_EQ(date, QDate(2024, 1, 1));
    EXPECT_EQ(duration, 0.5);
    EXPECT_EQ(service[0], "1");
    EXPECT_EQ(trip.Driver, "Novák");
    // No launcher may have left a window behind.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(Launchers, TheUsersDialogNeedsItsRight)
{
    // First with the rights as a new controller has them, which must include this one.
    io->ShowUsersDialog();
    EXPECT_EQ(dialogs.log, (QStringList{"Users made", "Users execute", "Users freed"}));
    dialogs.log.clear();
    // Without the right the dialog is not even made, so the log stays empty instead of showing a
    // made and freed pair.
    io->Rights.Set(TRight::gr, false);
    io->ShowUsersDialog();
    EXPECT_TRUE(dialogs.log.isEmpty());
}

TEST_F(Launchers, TheShellsOwnDialogsByDefault)
{
    QTemporaryDir data;
    // The users file is kept in the data folder named by the settings; pointing it to a temporary
    // folder lets the end of the test look for User.xml there.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteString(QStringLiteral("DataDir"), data.path());
    vx::win::ScriptedAnswerer answers;
    // Null makes the controller fall back to the shell's own dialogs, so real modal windows come
    // up from here on.
    io->Dialogs = nullptr;
    bool login = false, users = false;
    // The launcher blocks in the dialog's event loop, so the click has to be queued before the
    // call. The timer fires once that loop runs, and the flag shows that the expected dialog was
    // really the one in front.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<THesloDlg*>(QApplication::activeModalWidget())) {
            login = true;
            dialog->Button2->click();
        }
    });
    // Button2 leaves the login without a user, which the launcher reports as -1.
    EXPECT_EQ(io->ShowLoginDialog(), -1);
    EXPECT_TRUE(login);
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TUsersDlg*>(QApplication::activeModalWidget())) {
            users = true;
            dialog->SpeedButton1->click();
        }
    });
    io->ShowUsersDialog();
    EXPECT_TRUE(users);
    // The users dialog has left its file in the data folder given above.
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath("User.xml")));
}

TEST_F(Launchers, ToolWindowsOneOfEachKind)
{
    // Only an owner to pass along; the test makes no real distribution window.
    QWidget distribution;
    // Showing or closing what is not there does nothing.
    io->ShowSearchWindow(true);
    io->CloseGpsPlayer();
    EXPECT_FALSE(io->IsSearchWindowOpen());
    EXPECT_FALSE(io->IsGpsPlayerOpen());

    io->OpenGpsPlayer(&distribution);
    // A QPointer turns null when its object is deleted, so the test can ask about the window
    // without touching freed memory.
    QPointer<QWidget> first = io->GpsPlayer;
    ASSERT_TRUE(first);
    io->OpenGpsPlayer(&distribution);
    EXPECT_TRUE(first.isNull()); // destroyed before the second was made
    ASSERT_TRUE(io->IsGpsPlayerOpen());
    EXPECT_TRUE(io->GpsPlayer->isVisible());
    // Hiding keeps the window and its place in the controller, unlike CloseGpsPlayer further down.
    io->ShowGpsPlayer(false);
    EXPECT_FALSE(io->GpsPlayer->isVisible());
    // Activating also brings a hidden player back into view.
    io->ActivateGpsPlayer();
    EXPECT_TRUE(io->GpsPlayer->isVisible());
    QPointer<QWidget> player = io->GpsPlayer;
    io->CloseGpsPlayer();
    EXPECT_TRUE(player.isNull());
    // Not only is the window gone, the controller's member no longer refers to it.
    EXPECT_EQ(io->GpsPlayer, nullptr);

    // The route choice belongs to the distribution window; its end leaves no dangling member.
    {
        auto owner = std::make_unique<QWidget>();
        io->OpenRouteChoiceWindow(owner.get());
        ASSERT_TRUE(io->IsRouteChoiceWindowOpen());
        EXPECT_EQ(io->RouteChoiceWindow->parentWidget(), owner.get());
    }
    // The owner went at the end of the block and took its child with it; the controller was not
    // told, yet must not report the window as open.
    EXPECT_FALSE(io->IsRouteChoiceWindowOpen());

    io->OpenSearchWindow(&distribution);
    io->OpenRestrictionsWindow(&distribution);
    QPointer<QWidget> search = io->SearchWindow, restrictions = io->RestrictionsWindow;
    // Each show command concerns its own kind only: the search window stays visible.
    io->ShowRestrictionsWindow(false);
    EXPECT_FALSE(restrictions->isVisible());
    EXPECT_TRUE(search->isVisible());
    // A window that cannot be made: the old one is gone all the same.
    dialogs.tools = false;
    // The old window goes before the new one is asked for, so a failure leaves none rather than
    // the old one.
    io->OpenSearchWindow(&distribution);
    EXPECT_TRUE(search.isNull());
    EXPECT_FALSE(io->IsSearchWindowOpen());
    // The controller frees what is left.
    io.reset();
    // The restrictions window has no Qt parent, so its end must be the controller's work.
    EXPECT_TRUE(restrictions.isNull());
}

TEST_F(Launchers, ExitProgramClosesTheMainWindow)
{
    Host host;
    // Must do nothing without a main window; the same call is made again below with one.
    io->ExitProgram(); // no main window yet
    io->MainForm = &host;
    // Shown first, as the later check of visibility would otherwise hold even if nothing had been
    // closed.
    host.window.show();
    io->ExitProgram();
    EXPECT_FALSE(host.window.isVisible());
    io->MainForm = nullptr; // the host is no heap window the controller could free
}

// The program settings with a real municipality registry and loader.
class ProgramSettings : public ::testing::Test {
protected:
    // Drops the texts but really counts the towns added to the combo box, so that ComboCount gives
    // the loader a true number.
    struct View : TTownLoaderView {
        void SetReadLabel(const QString&) override {}
        void SetFilledLabel(const QString&) override {}
        QString PercentLabel() const override { return {}; }
        void SetPercentLabel(const QString&) override {}
        int ComboCount() const override { return count; }
        void AddComboItem(const QString&) override { ++count; }
        void ClearCombo() override { count = 0; }
        int count = 0;
    };
    // Counts the progress windows shown.
    struct ProgressWatch : QObject {
        // Installed on the application, so it sees the events of all objects and has to pick out
        // the show events of progress windows.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && qobject_cast<TPrubehDlg*>(o))
                ++shown;
            // Lets the event go on to its receiver; true would swallow it.
            return false;
        }
        int shown = 0;
    };

    void SetUp() override
    {
        // Kept to be put back in TearDown, as environment variables belong to the whole process.
        savedDir = qgetenv("VEXLOR_PROGRAM_DIR");
        qputenv("VEXLOR_PROGRAM_DIR", programDir.path().toLocal8Bit());
        // Two municipalities, the count the tests later expect in the reloaded list.
        ASSERT_TRUE(vx::test::writeTownFile(programDir.filePath("Praha.xml"),
                                            {vx::test::townLine(1, "Praha 5", "Praha", "150 00"),
                                             vx::test::townLine(2, "Praha 6", "Praha", "160 00")}));
        manager = std::make_unique<TMainManager>();
        // Code that reaches the manager through the global pointer needs it set; TearDown clears
        // it again once the object is gone.
        MainManager = manager.get();
        InstallInOutManager(*manager);
        // The manager owns the controller; this fixture only borrows it.
        io = manager->GetInOutManager();
        io->Dialogs = &dialogs;
        io->MainForm = &host;
        io->TownView = &view;
        // Takes the place of the main window's closing of its agendas. The answer true means all
        // were closed, and the counter tells whether the launcher asked at all.
        io->CloseAllChildren = [this] {
            ++childrenClosed;
            EXPECT_TRUE(host.window.isEnabled()); // closed before the window is disabled
            return true;
        };
        qApp->installEventFilter(&watch);
    }
    void TearDown() override
    {
        // The filter goes first, so that nothing shown while the manager is torn down is counted.
        qApp->removeEventFilter(&watch);
        // Must come before the manager is reset, because that also ends the controller it owns.
        io->MainForm = nullptr; // the host is no heap window the controller could free
        manager.reset();
        MainManager = nullptr;
        // qgetenv gives a null array for a variable that is not set, as distinct from one set to
        // an empty text, so the two cases are restored differently.
        if (savedDir.isNull())
            qunsetenv("VEXLOR_PROGRAM_DIR");
        else
            qputenv("VEXLOR_PROGRAM_DIR", savedDir);
    }
    // Makes the settings double store an atlas name while it is open, as the user would. The name
    // is captured by value because the function runs later, when the parameter is gone.
    void storeAtlas(const QString& name)
    {
        dialogs.onExecute = [name] {
            TSetingManager(QStringLiteral("\\ProgramSeting"), 1).WriteString(QStringLiteral("Atlas"), name);
        };
    }

    vx::test::ScopedSettingsFolder settings;
    QTemporaryDir programDir;
    QByteArray savedDir;
    Factory dialogs;
    Host host;
    View view;
    ProgressWatch watch;
    // Declared after the host, the view and the watch, so these still exist whenever the manager
    // is destroyed.
    std::unique_ptr<TMainManager> manager;
    TInOutManager* io = nullptr;
    int childrenClosed = 0;
};

TEST_F(ProgramSettings, TheSameAtlasReloadsNothing)
{
    // Stores the name already in use, so the launcher finds no difference after the dialog.
    storeAtlas(io->AtlasName);
    io->ShowProgramSettings();
    EXPECT_EQ(dialogs.log, (QStringList{"NastvProgram made", "NastvProgram execute", "NastvProgram freed"}));
    // Neither the agendas are closed nor a progress window shown, and no loader is left running.
    EXPECT_EQ(childrenClosed, 0);
    EXPECT_EQ(watch.shown, 0);
    EXPECT_EQ(io->AtlasCode, "CzRep");
    EXPECT_FALSE(manager->GetBussinessManager()->LoaderRunning());
}

TEST_F(ProgramSettings, AnotherAtlasClosesTheAgendasAndReloadsTheTowns)
{
    // Only the name is stored; code, version and municipality file have to be worked out from it.
    // For "Praha" that gives PH, 90 and "Praha.xml", the file written in SetUp.
    storeAtlas("Praha");
    io->ShowProgramSettings();
    EXPECT_EQ(childrenClosed, 1);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(io->AtlasName, "Praha");
    EXPECT_EQ(io->AtlasCode, "PH");
    EXPECT_EQ(io->MapVersion, 90);
    EXPECT_TRUE(io->PrahaAtlas);
    EXPECT_EQ(io->TownFile, "Praha.xml");
    TBussinessManager* towns = TBussinessManager::Of(manager->GetBussinessManager());
    // The launcher returns only after the loader has finished, so its results can be checked at
    // once without waiting here.
    EXPECT_TRUE(towns->ListsRead);
    EXPECT_TRUE(towns->Loaded);
    EXPECT_EQ(towns->GetObecList()->Count(), 2);
    // The main window is disabled during the reload and must be usable again afterwards.
    EXPECT_TRUE(host.window.isEnabled());
    // The progress window has to be destroyed, not just hidden, as hidden top-level widgets are in
    // this list too.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TPrubehDlg*>(w), nullptr);

    // An atlas whose file is missing: the wait ends with the loader, the window comes back.
    storeAtlas("Evropa");
    io->ShowProgramSettings();
    // The new atlas is taken over although its municipality file is not there.
    EXPECT_EQ(io->AtlasCode, "Europe");
    EXPECT_TRUE(host.window.isEnabled());
    // The count runs on from the first change, so 2 means one more progress window for this one.
    EXPECT_EQ(watch.shown, 2);
}

TEST_F(ProgramSettings, TheShellsOwnDialogChangesTheAtlas)
{
    io->Dialogs = nullptr;
    // Offers "Praha [PH]" for data version 90 and no atlas for other versions, so the test does
    // not depend on the maps installed.
    io->InstalledMaps = [](short version) {
        return version == 90 ? QStringList{"Praha [PH]"} : QStringList{};
    };
    const auto choose = [this](const QString& atlas) {
        bool shown = false;
        // Queued before the blocking call, like the clicks on the login. The captured references
        // stay valid, since the launcher returns only after the dialog was closed.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<TNastvProgramDlg*>(QApplication::activeModalWidget())) {
                shown = true;
                dialog->ComboBox3->setCurrentText(atlas);
                dialog->Button2->click();
            }
        });
        io->ShowProgramSettings();
        // Shows that the click went to the settings dialog; without it the checks that nothing was
        // reloaded would prove nothing.
        EXPECT_TRUE(shown);
    };
    // The atlas in use is chosen again, so confirming the real dialog must not start a reload
    // either.
    choose(io->AtlasName);
    EXPECT_EQ(watch.shown, 0);
    EXPECT_FALSE(manager->GetBussinessManager()->LoaderRunning());

    choose("Praha");
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(io->AtlasName, "Praha");
    EXPECT_EQ(io->AtlasCode, "PH");
    // The two towns of the file written in SetUp, now reached through the real dialog.
    EXPECT_EQ(TBussinessManager::Of(manager->GetBussinessManager())->GetObecList()->Count(), 2);
}

} // namespace
