// The distribution window's view commands on the test map control: scale texts, zoom commands,
// the scale label and menu, centring on a request, the layer menu, and the map-layer dialog with
// the command that runs it.

#include "planningsupport.h"

#include "common/FakeKartovi.h"

#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/TAgendaListView.h"
#include "vexmain/planmap/TNastaveniMapDlg.h"
#include "vexmain/planmap/TNastaveniMapy.h"
#include "vexmain/planmap/mapmenus.h"
#include "vexmain/planning/TMDIChild.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Base key of the stored layer choices; an atlas code such as CzRep is appended to it directly,
// which is why it ends in a backslash. The tests that write through TSetingManager use the
// relative path \MapSeting\CzRep and read the same values back through this full one.
const QString MapKey = QStringLiteral("HKEY_CURRENT_USER\\software\\Korvana Software\\Vexlor\\MapSeting\\");

// The scale table as the map's documentation gives it: the highest zoom of each step and its text.
struct ScaleRow {
    // Inclusive upper bound. A zoom belongs to the first row whose bound is not below it, so 301
    // skips the row for 300 and takes the one for 330, "110 000".
    int upTo;
    const char* text;
};
const ScaleRow ScaleTable[] = {
    {0, "32 000"},      {10, "33 000"},     {20, "35 000"},     {30, "36 000"},     {40, "37 000"},
    {50, "39 000"},     {60, "40 000"},     {70, "42 000"},     {80, "44 000"},     {90, "45 000"},
    {100, "47 000"},    {110, "49 000"},    {120, "51 000"},    {130, "53 000"},    {140, "55 000"},
    {150, "57 000"},    {160, "59 000"},    {170, "62 000"},    {180, "64 000"},    {190, "67 000"},
    {200, "69 000"},    {210, "72 000"},    {220, "75 000"},    {230, "78 000"},    {240, "81 000"},
    {250, "84 000"},    {260, "87 000"},    {270, "91 000"},    {280, "94 000"},    {290, "98 000"},
    {300, "100 000"},   {330, "110 000"},   {350, "120 000"},   {370, "130 000"},   {390, "140 000"},
    {400, "150 000"},   {420, "160 000"},   {430, "170 000"},   {450, "180 000"},   {460, "190 000"},
    {480, "200 000"},   {490, "210 000"},   {500, "220 000"},   {510, "230 000"},   {520, "240 000"},
    {530, "250 000"},   {540, "260 000"},   {550, "270 000"},   {560, "280 000"},   {570, "290 000"},
    {580, "300 000"},   {590, "310 000"},   {600, "330 000"},   {610, "340 000"},   {620, "350 000"},
    {630, "370 000"},   {640, "380 000"},   {650, "390 000"},   {660, "410 000"},   {670, "430 000"},
    {680, "440 000"},   {690, "460 000"},   {700, "480 000"},   {710, "500 000"},   {720, "520 000"},
    {730, "540 000"},   {740, "560 000"},   {750, "580 000"},   {760, "600 000"},   {770, "630 000"},
    {780, "650 000"},   {790, "680 000"},   {800, "700 000"},   {810, "730 000"},   {820, "760 000"},
    {830, "790 000"},   {840, "820 000"},   {850, "860 000"},   {860, "890 000"},   {870, "920 000"},
    {880, "960 000"},   {900, "1 000 000"}, {920, "1 100 000"}, {940, "1 200 000"}, {960, "1 300 000"},
    {980, "1 400 000"}, {1000, "1 500 000"}};

// Checks both edges of each step: the bound itself must still give the row's own text, and one
// more must already give the next row's. Zoom 320 is therefore not tried, but 300, 301, 330 and
// 331 are.
TEST(ScaleText, EveryStepAndOneAboveIt)
{
    // Guards the table itself: a row dropped or added while editing would otherwise just change
    // how many steps the loop checks.
    ASSERT_EQ(std::size(ScaleTable), 87u);
    for (size_t i = 0; i < std::size(ScaleTable); ++i) {
        const ScaleRow& row = ScaleTable[i];
        EXPECT_EQ(vx::planning::ScaleText(row.upTo), QString::fromLatin1(row.text)) << row.upTo;
        // The last row has no successor, so 1001 is expected to give an empty text. A null QString
        // compares equal to an empty one, so either result passes.
        const QString above =
            i + 1 < std::size(ScaleTable) ? QString::fromLatin1(ScaleTable[i + 1].text) : QString();
        EXPECT_EQ(vx::planning::ScaleText(row.upTo + 1), above) << row.upTo + 1;
    }
    // Values inside steps and outside the range. 465 lies between 460 and 480 and reads "200 000".
    // Negative zooms do not get the text of 0: "32 000" belongs to exactly 0, while -1 and -500
    // give "33 000". Anything above 1000 gives an empty text.
    const std::pair<int, const char*> cases[] = {{0, "32 000"},    {5, "33 000"},       {301, "110 000"},
                                                 {465, "200 000"}, {1000, "1 500 000"}, {-1, "33 000"},
                                                 {-500, "33 000"}, {1001, ""},          {32767, ""}};
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(vx::planning::ScaleText(zoom), QString::fromLatin1(text)) << zoom;
}

// The distribution window with the test map control on the demo atlas.
class MapZoom : public ::testing::Test {
protected:
    // Builds the program, opens the distribution window and puts the fake map in it. A failed
    // ASSERT here is fatal, so gtest skips the test body and the tests can use w and d without
    // checking them.
    void SetUp() override
    {
        vx::test::installDefaultAnswerer();
        program = std::make_unique<vx::test::PlanningProgram>(QString(), true);
        // Must be set before a test runs a layer command, since the program opens the layer dialog
        // through this factory.
        program->InOut->Dialogs = &dialogs;
        w = program->OpenWindow();
        ASSERT_NE(w, nullptr);
        d = w->Distribution;
        ASSERT_NE(d, nullptr);
        // From here on the window's commands act on the fake, which logs each write as text in
        // Calls and reports view changes through OnPosChanged.
        w->PlaceMapControl(&map, nullptr);
    }
    // Members are destroyed in reverse order of declaration, which would take map away before
    // program. Resetting program here ends the window while the map control it points to still
    // exists.
    void TearDown() override { program.reset(); }

    QAction* mainItem(const char* name) { return program->Form->Item(QString::fromLatin1(name)); }
    QAction* layerItem(const char* name)
    {
        return w->Zobrazit2->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Looks only at the pop-up's own entries, by object name. The main window has an item with the
    // same name, Zobrazitdetail1, so the two lookups have to stay apart. Returns nullptr when
    // nothing matches.
    QAction* popupItem(const char* name)
    {
        for (QAction* item : w->PopupMenu1->actions())
            if (item->objectName() == QLatin1String(name))
                return item;
        return nullptr;
    }
    QString lastCall() const { return map.Calls.isEmpty() ? QString() : map.Calls.last(); }

    // Runs the command while Act works the layer dialog once it is shown; a dialog that Act
    // leaves open is cancelled. The dialog's rows as Act found them.
    void withDialog(const std::function<void()>& command, const std::function<void(TNastaveniMapDlg&)>& act)
    {
        // Proves that the dialog really opened. Without it a command that showed nothing would
        // skip every check inside act and the test would still pass.
        bool seen = false;
        // Declared as a std::function before it is assigned, because the lambda has to name itself
        // to schedule its next try.
        std::function<void()> poll;
        poll = [&] {
            auto* dialog = qobject_cast<TNastaveniMapDlg*>(QApplication::activeModalWidget());
            // The dialog may not be up when the first timer fires, so look again every 10 ms until
            // a modal TNastaveniMapDlg is active.
            if (!dialog) {
                QTimer::singleShot(10, poll);
                return;
            }
            seen = true;
            act(*dialog);
            // command() sits in the dialog's own event loop and returns only when the dialog
            // closes, so one that act left open must be ended here or the test would hang.
            if (dialog->isVisible())
                dialog->reject();
        };
        // Queued before the command starts, because command() blocks. The timer then fires inside
        // the modal event loop, which is the only place where the open dialog can be worked.
        QTimer::singleShot(0, poll);
        command();
        EXPECT_TRUE(seen);
    }
    // Reads one value through the external regtool program, so the check sees what was really
    // stored and not a state held in this process. Gives nullopt when the tool exits with an error
    // or does not finish within 30 seconds; otherwise the last space-separated word of its output.
    static std::optional<QString> stored(const QString& code, const QString& value)
    {
        QProcess tool;
        tool.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
                   {QStringLiteral("get"), MapKey + code, value});
        if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
            return std::nullopt;
        // "dword 1"
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed().section(u' ', -1);
    }
    // One string per row, "name|description|checked", with 1 or 0 for the check mark, so that a
    // whole list can be compared at once. An unticked row reads "Územní členění|Územní členění|0".
    static QStringList rows(const TNastaveniMapDlg& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog.ListView1->topLevelItem(i);
            out << QStringLiteral("%1|%2|%3")
                       .arg(row->text(0), row->text(1))
                       .arg(row->checkState(0) == Qt::Checked);
        }
        return out;
    }
    // Finds a row by the exact text of its first column; nullptr if there is none, the first one
    // if several match.
    static QTreeWidgetItem* row(const TNastaveniMapDlg& dialog, const QString& caption)
    {
        const auto found = dialog.ListView1->findItems(caption, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Declared first, so it is set up before the program starts and is undone only after the
    // program and the map are gone.
    vx::test::ScopedSettingsFolder settings;
    TProgramDialogFactory dialogs;
    std::unique_ptr<vx::test::PlanningProgram> program;
    FakeKartovi map{QStringLiteral("CzRep")};
    // Plain pointers into objects that belong to program; they are valid from SetUp until TearDown
    // resets it.
    TMDIChild* w = nullptr;
    TDistribution* d = nullptr;
};

TEST_F(MapZoom, StepAndFixedZoomCommands)
{
    // Zvten1 lowers the zoom by 100 and stops at 0, so 250 gives 150 but 60 gives 0. Zmenen1
    // raises it by 100 and stops at 1000, so 300 gives 400 but 950 gives 1000. A low zoom is the
    // detailed end of the scale. The other commands jump to one end whatever the starting zoom.
    struct Case {
        short from;
        const char* item; // of the main window's "Mapa" or, with popup, of the map pop-up
        bool popup;
        short to;
    } const cases[] = {
        {60, "Zvten1", false, 0},
        {250, "Zvten1", false, 150},
        {100, "Zvten1", false, 0},
        {950, "Zmenen1", false, 1000},
        {900, "Zmenen1", false, 1000},
        {300, "Zmenen1", false, 400},
        {400, "Zobrazitceloumalu1", false, 1000},
        {400, "Zobrazitdetail1", false, 0},
        {400, "Minzoom1", true, 1000},
        {400, "Zobrazitdetail1", true, 0},
    };
    for (const Case& c : cases) {
        map.SetZoom(c.from);
        QAction* item = c.popup ? popupItem(c.item) : mainItem(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        item->trigger();
        EXPECT_EQ(map.Zoom(), c.to) << c.item << " from " << c.from;
    }

    // Without a map window the zoom reads -1: one step in writes 0, one step out 99.
    FakeKartovi closed{QString()};
    // The steps still count from the -1 that is read: -1 - 100 is cut off at 0, and -1 + 100 is
    // 99.
    w->PlaceMapControl(&closed, nullptr);
    ASSERT_EQ(closed.Zoom(), -1);
    mainItem("Zvten1")->trigger();
    EXPECT_EQ(closed.Calls.last(), QStringLiteral("Zoom = 0"));
    mainItem("Zmenen1")->trigger();
    // 99 and not 100 shows that the earlier write of 0 did not stick: with no map open the zoom
    // still reads -1.
    EXPECT_EQ(closed.Calls.last(), QStringLiteral("Zoom = 99"));
    // closed is a local object, so the window must be given back the fixture's map before the test
    // body ends.
    w->PlaceMapControl(&map, nullptr);
}

TEST_F(MapZoom, ViewChangeSetsTheScaleLabelAndThePopupItems)
{
    // Each pop-up item is disabled once the view is already where it would lead: Minzoom1 at zoom
    // 1000, Zobrazitdetail1 at zoom 0. In between, as at 50, both are enabled.
    struct Case {
        short zoom;
        const char* label;
        bool wholeMap, detail;
    } const cases[] = {
        {0, "1 : 32 000", true, false},
        {50, "1 : 39 000", true, true},
        {1000, "1 : 1 500 000", false, true},
    };
    for (const Case& c : cases) {
        // No command is triggered here. The label and the items must follow from the change notice
        // that the map control raises by itself.
        map.SetZoom(c.zoom);
        EXPECT_EQ(w->Label15->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(w->Minzoom1->isEnabled(), c.wholeMap) << c.zoom;
        EXPECT_EQ(w->Zobrazitdetail1->isEnabled(), c.detail) << c.zoom;
    }
    // The label stays hidden although its text is kept up to date, so tests can read the current
    // scale from it.
    EXPECT_TRUE(w->Label15->isHidden());
    EXPECT_EQ(w->Minzoom1->text(), QStringLiteral("Zobrazit celou mapu"));
    EXPECT_EQ(w->Zobrazitdetail1->text(), QStringLiteral("Zobrazit detail"));
}

TEST_F(MapZoom, ScaleMenuItems)
{
    // In menu order, as the loop pairs the entries by position. The zooms run from 0 to 1000 in
    // steps of 100.
    const std::pair<const char*, short> items[] = {
        {"N1320001", 0},    {"N1470001", 100},   {"N1690001", 200},    {"N11000001", 300},
        {"N11500001", 400}, {"N12200001", 500},  {"N13300001", 600},   {"N14800001", 700},
        {"N17000001", 800}, {"N110000001", 900}, {"N115000001", 1000},
    };
    const QList<QAction*> actions = w->MeritkoMenu->actions();
    ASSERT_EQ(actions.size(), 11);
    for (size_t i = 0; i < std::size(items); ++i) {
        QAction* item = actions[qsizetype(i)];
        EXPECT_EQ(item->objectName(), QString::fromLatin1(items[i].first));
        // 555 is the zoom of no menu item and its label, "1 : 280 000", matches no caption.
        // Neither check below can therefore pass on a value left by the previous item.
        map.SetZoom(555);
        item->trigger();
        EXPECT_EQ(map.Zoom(), items[i].second) << items[i].first;
        // The caption is the scale the zoom shows.
        EXPECT_EQ(item->text(), w->Label15->text()) << items[i].first;
    }
}

TEST_F(MapZoom, ShowRequestOnMap)
{
    TRouteStop* request = d->CreateStop();
    request->firma = QStringLiteral("Pekárna");
    request->idx = QStringLiteral("100");
    request->idy = QStringLiteral("200");
    d->Requests.Append(request, QString::number(request->id));
    w->FillRequestList(0);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    // Starts away from the map page, so that the switch to page 1 at the end is really the
    // command's work.
    w->PageControl2->setCurrentIndex(0);
    int changes = 0;
    // The handler already in place updates the scale label. The counting one has to call it on, or
    // the label check at the end would fail.
    const auto handler = map.OnPosChanged;
    map.OnPosChanged = [&] {
        ++changes;
        handler();
    };

    // No selected row: nothing at all.
    w->ListView1->clearSelection();
    map.Calls.clear();
    w->Zobrazitnamap21->trigger();
    EXPECT_TRUE(map.Calls.isEmpty());
    EXPECT_EQ(w->PageControl2->currentIndex(), 0);
    // A row whose request is gone: nothing either.
    QTreeWidgetItem* stale = new QTreeWidgetItem(w->ListView1, {QStringLiteral("stará")});
    // The row's request id is kept under UserRole in the first column; 9999 stands for a request
    // that is no longer in the list.
    stale->setData(0, Qt::UserRole, 9999);
    stale->setSelected(true);
    w->Zobrazitnamap21->trigger();
    EXPECT_TRUE(map.Calls.isEmpty());
    // Deleting the item also takes it out of the tree and the selection, which leaves the real
    // request as row 0.
    delete stale;

    w->ListView1->topLevelItem(0)->setSelected(true);
    w->Zobrazitnamap21->trigger();
    // The zoom is written first, then the position from idx and idy. Each of the three writes
    // raises one change notice, hence the count of 3, and zoom 200 gives the label "1 : 69 000".
    EXPECT_EQ(map.Calls.mid(0, 3), (QStringList{QStringLiteral("Zoom = 200"), QStringLiteral("XPos = 100"),
                                                QStringLiteral("Ypos = 200")}));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(w->PageControl2->currentIndex(), 1);
    EXPECT_EQ(w->PageControl2->tabText(1), QStringLiteral("Mapa"));
    EXPECT_EQ(w->Label15->text(), QStringLiteral("1 : 69 000"));
    EXPECT_EQ(w->Zobrazitnamap21->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
}

TEST_F(MapZoom, LayerMenuTogglesTheViewOnly)
{
    // Object names and captions do not pair up as they read: Sdla1 is captioned "Hranice", while
    // Hranice1 is captioned "Okresy". The order is that of the rows in the layer dialog.
    const std::pair<const char*, const char*> items[] = {
        {"Sdla1", "Hranice"},       {"Komunikace1", "Komunikace"},   {"Sidla1", "Sídla"},
        {"eleznice1", "Železnice"}, {"Crekolo1", "Ochrana přírody"}, {"Vodstvo1", "Vodstvo"},
        {"Hranice1", "Okresy"},     {"zemnlenn1", "Územní členění"}, {"Lesy1", "Lesy"},
    };
    const QList<QAction*> actions = w->Zobrazit2->actions();
    ASSERT_EQ(actions.size(), 9);
    for (size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(actions[qsizetype(i)]->objectName(), QString::fromLatin1(items[i].first));
        EXPECT_EQ(actions[qsizetype(i)]->text(), QString::fromUtf8(items[i].second));
        EXPECT_TRUE(actions[qsizetype(i)]->isCheckable());
        EXPECT_FALSE(actions[qsizetype(i)]->isChecked());
    }

    // Starts the layer as off, so that the first click has to turn it on in the map as well as in
    // the menu.
    map.Layers[QStringLiteral("Cr_komun")] = false;
    QAction* roads = layerItem("Komunikace1");
    roads->trigger();
    // The arguments are the layer, its new state and whether to redraw. A single click redraws at
    // once, so the last one is 1 here.
    EXPECT_EQ(lastCall(), QStringLiteral("SwitchLayer(Cr_komun, 1, 1)"));
    EXPECT_TRUE(roads->isChecked());
    EXPECT_TRUE(map.Layers.value(QStringLiteral("Cr_komun")));
    roads->trigger();
    EXPECT_EQ(lastCall(), QStringLiteral("SwitchLayer(Cr_komun, 0, 1)"));
    EXPECT_FALSE(roads->isChecked());
    EXPECT_FALSE(map.Layers.value(QStringLiteral("Cr_komun")));
    // The handler itself toggles too.
    w->Lesy1Click(nullptr);
    EXPECT_EQ(lastCall(), QStringLiteral("SwitchLayer(Cr_lesni, 1, 1)"));
    EXPECT_TRUE(layerItem("Lesy1")->isChecked());

    // An atlas without the layer: the check mark toggles all the same.
    FakeKartovi other{QStringLiteral("Europe")};
    w->PlaceMapControl(&other, nullptr);
    layerItem("Sidla1")->trigger();
    EXPECT_EQ(other.Calls.last(), QStringLiteral("SwitchLayer(Sidla, 1, 1)"));
    EXPECT_TRUE(layerItem("Sidla1")->isChecked());
    w->PlaceMapControl(&map, nullptr);

    // Nothing is stored.
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Komun")), std::nullopt);
    // The names differ between map and store: the layer Cr_komun is kept under the value Komun,
    // while Cr_lesni has the same name in both.
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_lesni")), std::nullopt);
}

// The nine layer switches and check marks that "Nastavení..." applies.
QStringList LayerSwitches(const FakeKartovi& map)
{
    // The filter keeps the order of the calls, so the index equals the row in the dialog: 1 is
    // Komunikace, 7 is Územní členění and 8 is Lesy.
    return map.Calls.filter(QStringLiteral("SwitchLayer"));
}

TEST_F(MapZoom, DialogFirstRunAndOk)
{
    QStringList shown;
    withDialog([&] { mainItem("Nastaven3")->trigger(); },
               [&](TNastaveniMapDlg& dialog) {
                   // Taken before anything is changed, so it records what a first run offers with
                   // nothing stored: all layers ticked except "Územní členění".
                   shown = rows(dialog);
                   EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zobrazit"));
                   EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Co zobrazit na mapě?"));
                   EXPECT_EQ(dialog.ListView1->headerItem()->text(0), QStringLiteral("Název"));
                   EXPECT_EQ(dialog.ListView1->headerItem()->text(1), QStringLiteral("Popis"));
                   EXPECT_EQ(dialog.ListView1->columnWidth(0), 120);
                   EXPECT_EQ(dialog.ListView1->columnWidth(1), 155);
                   EXPECT_TRUE(dialog.Button2->isDefault());
                   EXPECT_EQ(dialog.Panel2->palette().color(QPalette::Window), QColor(19, 41, 85));
                   // Changes one row away from its default, so the stored 0 for Cr_lesni can only
                   // come from this edit and not from the defaults.
                   row(dialog, QStringLiteral("Lesy"))->setCheckState(0, Qt::Unchecked);
                   dialog.Button2->click();
                   EXPECT_FALSE(dialog.isVisible());
                   EXPECT_TRUE(dialog.OkFlag);
               });
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("Hranice|Hranice ČR|1"),
                         QStringLiteral("Komunikace|Komunikace ČR|1"),
                         QStringLiteral("Sídla|Obce ČR|1"),
                         QStringLiteral("Železnice|Železnice|1"),
                         QStringLiteral("Ochrana přírody|Ochrana přírody|1"),
                         QStringLiteral("Vodstvo|Vodstvo|1"),
                         QStringLiteral("Okresy|Okresy|1"),
                         QStringLiteral("Územní členění|Územní členění|0"),
                         QStringLiteral("Lesy|Lesy|1"),
                     }));
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_lesni")), QStringLiteral("0"));
    // "Ok" also writes rows that were not touched: Komun is stored as 1 and Cr_uzemc as 0,
    // although both kept their defaults.
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Komun")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_uzemc")), QStringLiteral("0"));
    // The stored choice is applied: the map redrawn at the last layer, the menu's marks set.
    const QStringList switches = LayerSwitches(map);
    ASSERT_EQ(switches.size(), 9);
    EXPECT_EQ(switches[1], QStringLiteral("SwitchLayer(Cr_komun, 1, 0)"));
    EXPECT_EQ(switches[7], QStringLiteral("SwitchLayer(Cr_uzemc, 0, 0)"));
    EXPECT_EQ(switches[8], QStringLiteral("SwitchLayer(Cr_lesni, 0, 1)"));
    EXPECT_FALSE(layerItem("Lesy1")->isChecked());
    EXPECT_FALSE(layerItem("zemnlenn1")->isChecked());
    EXPECT_TRUE(layerItem("Komunikace1")->isChecked());
}

TEST_F(MapZoom, DialogCancelStoresNothingButTheStoredChoiceIsApplied)
{
    // Stores a single value that differs from its default. Komunikace must then open unticked,
    // while the layers with nothing stored fall back to their defaults.
    TSetingManager(QStringLiteral("\\MapSeting\\CzRep"), 0).WriteBool(QStringLiteral("Komun"), 0);
    // Two ways of leaving without "Ok": the cancel button, and Escape pressed while the list has
    // the keyboard. Both must end the same way, and the second pass also shows that the first
    // stored nothing.
    const std::function<void(TNastaveniMapDlg&)> closes[] = {
        [](TNastaveniMapDlg& dialog) { dialog.Button1->click(); },
        [](TNastaveniMapDlg& dialog) { QTest::keyClick(dialog.ListView1, Qt::Key_Escape); },
    };
    for (const auto& close : closes) {
        map.Calls.clear();
        // Both marks start opposite to the expected result, so the checks at the end of the loop
        // show that applying the choice sets marks as well as clearing them.
        layerItem("Komunikace1")->setChecked(true);
        layerItem("Hranice1")->setChecked(false);
        // Starts as true, so the false expected below has to come from the dialog. It is copied
        // out while the dialog is still open.
        bool okFlag = true;
        withDialog([&] { w->Nastaven3Click(nullptr); },
                   [&](TNastaveniMapDlg& dialog) {
                       EXPECT_EQ(row(dialog, QStringLiteral("Komunikace"))->checkState(0), Qt::Unchecked);
                       row(dialog, QStringLiteral("Komunikace"))->setCheckState(0, Qt::Checked);
                       row(dialog, QStringLiteral("Lesy"))->setCheckState(0, Qt::Unchecked);
                       close(dialog);
                       EXPECT_FALSE(dialog.isVisible());
                       okFlag = dialog.OkFlag;
                   });
        EXPECT_FALSE(okFlag);
        EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Komun")), QStringLiteral("0"));
        // Only Komun was written before, so Cr_lesni must still be missing and not merely hold its
        // default.
        EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_lesni")), std::nullopt);
        const QStringList switches = LayerSwitches(map);
        ASSERT_EQ(switches.size(), 9);
        EXPECT_EQ(switches[1], QStringLiteral("SwitchLayer(Cr_komun, 0, 0)"));
        // Lesy was unticked in the cancelled dialog, yet the layer is switched on: what is applied
        // is the stored choice or the default, not the dialog's rows. Only this ninth call asks
        // for a redraw.
        EXPECT_EQ(switches[8], QStringLiteral("SwitchLayer(Cr_lesni, 1, 1)"));
        EXPECT_FALSE(layerItem("Komunikace1")->isChecked());
        EXPECT_TRUE(layerItem("Hranice1")->isChecked());
    }
}

TEST_F(MapZoom, DialogDefaultsThenOkStoreTheDefaults)
{
    // Both values are the reverse of the defaults, so the rows visibly change when the defaults
    // are loaded, one in each direction.
    TSetingManager stored0(QStringLiteral("\\MapSeting\\CzRep"), 0);
    stored0.WriteBool(QStringLiteral("Komun"), 0);
    stored0.WriteBool(QStringLiteral("Cr_uzemc"), 1);
    withDialog([&] { w->Nastaven2Click(nullptr); },
               [&](TNastaveniMapDlg& dialog) {
                   EXPECT_EQ(row(dialog, QStringLiteral("Komunikace"))->checkState(0), Qt::Unchecked);
                   EXPECT_EQ(row(dialog, QStringLiteral("Územní členění"))->checkState(0), Qt::Checked);
                   // Button3 loads the defaults into the open dialog without closing it. The count
                   // of 9 shows that the rows are replaced and not added to the old ones.
                   dialog.Button3->click();
                   EXPECT_TRUE(dialog.isVisible());
                   EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 9);
                   EXPECT_EQ(row(dialog, QStringLiteral("Komunikace"))->checkState(0), Qt::Checked);
                   EXPECT_EQ(row(dialog, QStringLiteral("Územní členění"))->checkState(0), Qt::Unchecked);
                   // Nothing is stored before "Ok".
                   EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Komun")), QStringLiteral("0"));
                   dialog.Button2->click();
               });
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Komun")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_uzemc")), QStringLiteral("0"));
    // Lesy is only the caption. The value is stored under the layer name Cr_lesni, so nothing may
    // appear under the caption.
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Lesy")), std::nullopt);
    EXPECT_EQ(stored(QStringLiteral("CzRep"), QStringLiteral("Cr_lesni")), QStringLiteral("1"));
}

TEST_F(MapZoom, DialogOfAnAtlasWithoutTableIsEmpty)
{
    // For C1 the dialog has no layers to offer. It still opens and can be confirmed, but "Ok" then
    // switches no layer and creates no key.
    program->InOut->AtlasCode = QStringLiteral("C1");
    // -1 cannot be a row count, so the 0 expected below proves that the dialog was really looked
    // at.
    int count = -1;
    withDialog([&] { w->Nastaven2Click(nullptr); },
               [&](TNastaveniMapDlg& dialog) {
                   count = dialog.ListView1->topLevelItemCount();
                   dialog.Button2->click();
               });
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(LayerSwitches(map).isEmpty());
    QProcess tool;
    tool.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
               {QStringLiteral("dump"), MapKey + QStringLiteral("C1")});
    // The exit code means something only once the process has finished, so a timeout must stop the
    // test before the next check, where an error code stands for a missing key.
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_NE(tool.exitCode(), 0) << "the key exists";
}

TEST_F(MapZoom, DialogViewsAndPictures)
{
    // Shown with show() and not run modally, so the test keeps control and can work the dialog
    // directly without withDialog.
    TNastaveniMapDlg dialog(program->Form);
    EXPECT_EQ(dialog.FillLayers(true), 9);
    dialog.show();
    QApplication::processEvents();
    const std::pair<const char*, const char*> views[] = {{"Velkikony1", "Velké ikony"},
                                                         {"Malikony1", "Malé ikony"},
                                                         {"Seznam1", "Seznam"},
                                                         {"Podrobnosti1", "Podrobnosti"}};
    // One picture per view. The four are compared pairwise, six comparisons in all, so a command
    // that left the view as it was would show up as two equal pictures.
    QList<QImage> pictures;
    for (const auto& [name, caption] : views) {
        auto* item = dialog.PopupMenu1->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->text(), QString::fromUtf8(caption));
        item->trigger();
        // Lets the new view lay itself out and paint before it is grabbed.
        QApplication::processEvents();
        pictures << dialog.ListView1->grab().toImage();
        if (std::string(name) == "Velkikony1")
            vx::test::saveScreenshot(&dialog, QStringLiteral("planmap-layers-large-icons"));
        if (std::string(name) == "Podrobnosti1")
            vx::test::saveScreenshot(&dialog, QStringLiteral("planmap-layers-details"));
    }
    // Holds because Podrobnosti1 is the last view in the list; the icon view belongs to the other
    // kinds of view and must be gone again.
    EXPECT_TRUE(dialog.ListView1->IconView()->isHidden());
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << views[i].first << " looks like " << views[j].first;
    // A table the dialog replaced or owns goes with it.
    EXPECT_EQ(dialog.FillLayers(false), 9);
    ASSERT_NE(dialog.Table(), nullptr);
    EXPECT_EQ(dialog.Table()->MapCode, QStringLiteral("CzRep"));
}

TEST_F(MapZoom, MapPopupScreenshot)
{
    w->PageControl2->setCurrentIndex(1);
    QApplication::processEvents();
    map.SetZoom(300);
    const QPoint at = w->MapArea->mapToGlobal(QPoint(40, 40));
    // popup() returns at once, unlike exec(), so both menus can be open together. Events are
    // processed after each one so that it is shown and laid out before its geometry is used.
    w->PopupMenu1->popup(at);
    QApplication::processEvents();
    ASSERT_TRUE(w->Zobrazit2->menuAction()->isVisible());
    const QRect layersItem = w->PopupMenu1->actionGeometry(w->Zobrazit2->menuAction());
    // Opens the submenu by hand at the upper right corner of its entry, with the position turned
    // from menu into screen coordinates.
    w->Zobrazit2->popup(w->PopupMenu1->mapToGlobal(layersItem.topRight()));
    QApplication::processEvents();
    // The window with both menus drawn where they open.
    QWidget* window = program->Form;
    // Grabbing the window does not include the menus, as they are top-level windows of their own.
    // They are therefore painted in below.
    QPixmap picture = window->grab();
    {
        // The painter lives in its own block because it has to finish with the pixmap before the
        // label takes it over.
        QPainter p(&picture);
        // The submenu comes second, so it lies on top where the two overlap. Screen positions are
        // turned into window coordinates to match the grabbed picture.
        for (QMenu* menu : {w->PopupMenu1, w->Zobrazit2})
            p.drawPixmap(window->mapFromGlobal(menu->pos()), menu->grab());
    }
    // saveScreenshot takes a widget, so a label of the picture's size carries the composed image.
    QLabel shot;
    shot.setPixmap(picture);
    shot.resize(picture.size());
    vx::test::saveScreenshot(&shot, QStringLiteral("planmap-map-popup-layers"));
    w->Zobrazit2->close();
    w->PopupMenu1->close();
    // The item for the whole map must stand directly before the one for the detail.
    EXPECT_EQ(w->PopupMenu1->actions().indexOf(w->Minzoom1) + 1,
              w->PopupMenu1->actions().indexOf(w->Zobrazitdetail1));
}

} // namespace
