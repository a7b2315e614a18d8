// The settings sheet of a map window: its pages over the demo atlas, the colour dialog and the
// palette rounding.
#include "mapengine/lxcoord/lxcoord.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/active.h"
#include "mapengine/mapview/frame.h"
#include "mapengine/mapview/messages.h"
#include "mapengine/mapview/sheet.h"
#include "platform/text/Cp1250.h"
#include "platform/registry/Registry.h"
#include "platform/win/HelpWindow.h"
#include "platform/win/MessageBox.h"
#include "tests/common/TestSupport.h"
#include "tests/mapengine/mapview/MapViewFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Asks the regtool program for a value under the 9.0 Startup key, so the answer comes through a
// second process and not from tables held in memory here. VEXLOR_BIN_DIR must name that program's
// folder.
QString regtoolGet(const QString& name)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/regtool"),
            {QStringLiteral("get"),
             QStringLiteral("HKEY_CURRENT_USER\\Software\\Lomaxa\\Kartovia 9.0\\Startup"), name});
    if (!p.waitForFinished(20000))
        return QStringLiteral("<timeout>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Runs the work on the next modal dialog that opens, then closes what is still open of it.
void onNextModal(std::function<void(QWidget*)> work)
{
    // A modal dialog holds its caller in an event loop, so the work must be queued before the call
    // that opens the dialog. The timer then ticks inside that loop until a modal widget exists.
    // The work has to end the dialog by a button or accept(), because the blocked call returns
    // only then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, work] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Stopped first, since the work may enter another event loop, where a further tick would
        // run it again. deleteLater is needed because this lambda belongs to the timer's
        // connection and is still executing.
        timer->stop();
        timer->deleteLater();
        work(modal);
    });
    timer->start();
}

// Gives a test the demo window and a sheet that is built without being run modally, so that its
// controls can be worked directly. The settings folder is the first member and so outlives the
// others.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        window = mapviewtest::openDemoWindow(widget, &error);
        ASSERT_NE(window, nullptr) << error.toStdString();
        // MapActiveColours() hands out a reference to one shared table that the tests write to;
        // TearDown puts this copy back.
        saved = MapActiveColours();
    }
    void TearDown() override
    {
        sheet.reset();
        vx::win::destroyWindow(window);
        MapActiveColours() = saved;
    }
    MapWin& win() { return *MapWinOf(window); }
    // Returns the tab widget of a new sheet, or null if no sheet came about. The page flags add
    // up: 1 is the system page, 2 the coordinates, 16 the active drawing, so 19 = 16 + 2 + 1 asks
    // for these three. The new sheet is made before reset() deletes the former one.
    QTabWidget* open(std::uint32_t pages)
    {
        sheet.reset(MapMakeSettingsSheet(window, pages, nullptr));
        return sheet ? sheet->findChild<QTabWidget*>(QStringLiteral("12320")) : nullptr;
    }
    QWidget* page(const char* name) { return sheet->findChild<QWidget*>(QString::fromLatin1(name)); }
    // Control numbers repeat between pages (100 is a check box, a combo box and a radio button),
    // so the search starts at the named page, which open() must have asked for.
    template <class T> T* control(const char* pageName, int id)
    {
        return page(pageName)->findChild<T*>(QString::number(id));
    }
    void ok() { sheet->findChild<QPushButton*>(QStringLiteral("1"))->click(); }

    vx::test::ScopedSettingsFolder settings;
    QWidget widget;
    HWND window = nullptr;
    std::unique_ptr<QWidget> sheet;
    ActiveColours saved;
};

TEST_F(SheetTest, PagesOfTheFlagsAndTheirRecords)
{
    QTabWidget* tabs = open(19);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Systém"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Souřadnice"));
    EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("Aktivní vykreslování"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("Nastavení"));
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowContextHelpButtonHint);
    {
        // The help button opens the application's help at the map settings' page, without a box.
        vx::win::ScriptedAnswerer answers;
        QTemporaryDir help;
        vx::win::setApplicationHelpFile(help.path());
        sheet->findChild<QPushButton*>(QStringLiteral("9"))->click();
        EXPECT_TRUE(answers.calls().empty());
        ASSERT_NE(vx::win::currentHelpWindow(), nullptr);
        EXPECT_EQ(vx::win::currentHelpWindow()->folder(), help.path());
        // The constant may carry an anchor after '#'; section() keeps only the page name before
        // it.
        EXPECT_TRUE(vx::win::currentHelpWindow()->browser()->toPlainText().contains(
            QString::fromLatin1(MapSettingsHelpPage).section(u'#', 0, 0)));
        delete vx::win::currentHelpWindow();
        vx::win::setApplicationHelpFile(QString());
    }

    MapPropPage record;
    EXPECT_TRUE(GetMapPropWin(window, &record, 16));
    EXPECT_STREQ(record.Template, "SETUP_ACTIV");
    EXPECT_EQ(record.Param, window);
    EXPECT_EQ(record.Flags, MapPageHasHelp);
    // A record describes a single page: 3 = 2 + 1 names two and is refused. So are a null record
    // and, below, an empty page set and a widget that is no map window.
    EXPECT_FALSE(GetMapPropWin(window, &record, 3));
    EXPECT_FALSE(GetMapPropWin(window, nullptr, 1));
    EXPECT_FALSE(MapPropertyWin(window, 0));
    EXPECT_FALSE(MapPropertyWin(reinterpret_cast<HWND>(&widget), 19));
    EXPECT_EQ(CreateHandleWin(window, 1), nullptr); // no palette on this system's displays

    // Without an atlas the coordinate page is left out; alone it gives no sheet.
    mapviewtest::MapWindowFixture bare;
    EXPECT_FALSE(GetMapPropWin(bare.window, &record, 2));
    EXPECT_FALSE(MapPropertyWin(bare.window, 2));
    sheet.reset(MapMakeSettingsSheet(bare.window, 19, nullptr));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QTabWidget*>()->count(), 2);
}

TEST_F(SheetTest, CommandRunsTheModalSheet)
{
    bool seen = false;
    onNextModal([&](QWidget* modal) {
        seen = modal->objectName() == QStringLiteral("MapPropertySheet") &&
               modal->findChild<QTabWidget*>()->count() == 3;
        modal->findChild<QPushButton*>(QStringLiteral("2"))->click();
    });
    // Returns only after the sheet is closed, which is why onNextModal comes first and its lambda
    // may use the local variable by reference. The result is 1 even after a cancel.
    EXPECT_EQ(vx::win::sendMessage(window, 0x0111, MapCmdSettings, 0), 1);
    EXPECT_TRUE(seen);
    EXPECT_EQ(vx::win::windowStyle(window) & 0xFFFF, 0x3FFu); // cancelled: nothing applied
}

TEST_F(SheetTest, SystemPageSetsTheStyleBits)
{
    ASSERT_NE(open(1), nullptr);
    for (int id = 100; id <= 108; ++id)
        EXPECT_TRUE(control<QCheckBox>("SETUP_SYSTEM", id)->isChecked()) << id;
    for (int id = 100; id <= 108; ++id)
        control<QCheckBox>("SETUP_SYSTEM", id)->setChecked(id == 102 || id == 106);
    auto* group = control<QGroupBox>("SETUP_SYSTEM", 109);
    EXPECT_TRUE(control<QCheckBox>("SETUP_SYSTEM", 104)->isEnabled());
    // Box 102 governs group 109 and the boxes 104 to 108. Clearing it disables them but keeps
    // their check marks, so 106 still counts at OK once 102 is set again.
    control<QCheckBox>("SETUP_SYSTEM", 102)->setChecked(false);
    EXPECT_FALSE(group->isEnabled());
    for (int id = 104; id <= 108; ++id)
        EXPECT_FALSE(control<QCheckBox>("SETUP_SYSTEM", id)->isEnabled()) << id;
    control<QCheckBox>("SETUP_SYSTEM", 102)->setChecked(true);
    EXPECT_TRUE(control<QCheckBox>("SETUP_SYSTEM", 106)->isEnabled());
    ok();
    EXPECT_EQ(vx::win::windowStyle(window) & 0xFFFF, 0x84u);
    // The frame follows: no tool bar, rulers or scroll bars, a status bar with coordinates only.
    QWidget* toolBar = MapChildWidget(win(), MapIdToolBar);
    EXPECT_TRUE(!toolBar || toolBar->isHidden());
    EXPECT_TRUE(MapChildWidget(win(), MapIdHRuler)->isHidden());
    EXPECT_FALSE(MapChildWidget(win(), MapIdStatus)->isHidden());
    EXPECT_EQ(MapChildWidget(win(), MapIdPaint)->geometry().top(), 0);
    EXPECT_EQ(MapStatusText(win(), MapPart::Action), QString());
}

TEST_F(SheetTest, CoordinatePageListsTheAtlasTypesAndPreviewsTheCentre)
{
    ASSERT_NE(open(2), nullptr);
    auto* combo = control<QComboBox>("SETUP_COORD", 100);
    char name[64] = {};
    LoadCoordString(1, name, sizeof name);
    QComboBox expected;
    // The expected list comes from the same filling function, run on a separate combo box. The
    // page puts the type 1 entry in front, hence one more item and the shift by one in the
    // comparison.
    FillCoordCombo(&expected, 0xFFFF, "CzRep", 1);
    ASSERT_GE(expected.count(), 1);
    ASSERT_EQ(combo->count(), expected.count() + 1);
    EXPECT_EQ(combo->itemText(0), vx::text::fromCp1250(QByteArray(name)));
    EXPECT_EQ(combo->itemData(0).toInt(), 1);
    for (int i = 0; i < expected.count(); ++i)
        EXPECT_EQ(combo->itemData(i + 1), expected.itemData(i)) << i;
    EXPECT_EQ(combo->currentIndex(), 0);

    const LfCom& c = win().Lf.Com;
    // Each edge is halved before adding, so the sum cannot overflow 32 bits. The division
    // truncates both halves: edges 3 and 5 give 1 + 2 = 3, not 4. The preview is compared with
    // this point, so the order matters.
    const std::int32_t centre[2] = {c.Left / 2 + c.Right / 2, c.Top / 2 + c.Bottom / 2};
    const auto previewOf = [&](std::uint32_t type) {
        char x[64] = {}, y[64] = {};
        DisplayKartovia("CzRep", type, centre, x, y, 0);
        return vx::text::fromCp1250(QByteArray(x)) + QLatin1Char('|') + vx::text::fromCp1250(QByteArray(y));
    };
    const auto shown = [&] {
        return control<QLabel>("SETUP_COORD", 101)->text() + QLatin1Char('|') +
               control<QLabel>("SETUP_COORD", 102)->text();
    };
    EXPECT_EQ(shown(), previewOf(1));
    const int last = combo->count() - 1;
    const std::uint32_t type = combo->itemData(last).toUInt();
    combo->setCurrentIndex(last);
    EXPECT_EQ(shown(), previewOf(type));
    // Guards the check above: if both types gave the same text, a preview that never changed would
    // pass too.
    EXPECT_NE(shown(), previewOf(1));
    ok();
    EXPECT_EQ(GetCoordType(window), type);
}

TEST_F(SheetTest, ActivePageEditsAndStoresTheColourTable)
{
    MapActiveColours().Number = 1;
    MapActiveColours().Switch = 1;
    ASSERT_NE(open(16), nullptr);
    auto* number = control<QSpinBox>("SETUP_ACTIV", 103);
    EXPECT_EQ(number->value(), 1);
    EXPECT_EQ(number->minimum(), 1);
    EXPECT_EQ(number->maximum(), 64);
    EXPECT_TRUE(control<QRadioButton>("SETUP_ACTIV", 100)->isChecked());
    number->setValue(5);
    const ActiveColours& t = MapActiveColours();
    // The spin box writes to the shared table at once, without waiting for OK. Going from 1 to 5
    // gives entries 1 to 4 their default colours.
    EXPECT_EQ(t.Number, 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(t.Entry[i].Colour, ActiveDefaultColour(i)) << i;
    EXPECT_EQ(t.Entry[4].Border, QColor(128, 26, 128)); // (255, 51, 255) halved, rounded up
    auto* strip = dynamic_cast<MapColourStrip*>(control<QWidget>("SETUP_ACTIV", 104));
    ASSERT_NE(strip, nullptr);
    // CellRect also answers for a cell that is not in use, while CellAt accepts only cells below
    // Number: with 5 colours cell 4 is hit and cell 5 gives -1.
    EXPECT_EQ(strip->CellAt(strip->CellRect(4).center()), 4);
    EXPECT_EQ(strip->CellAt(strip->CellRect(5).center()), -1);
    number->setValue(2);
    EXPECT_EQ(t.Number, 2);
    EXPECT_EQ(strip->CellAt(strip->CellRect(4).center()), -1);
    number->setValue(3);
    EXPECT_EQ(t.Entry[2].Colour, ActiveDefaultColour(2));

    // A right click on cell 2 opens the colour dialog with that colour and black custom colours.
    QColor started;
    QColor custom;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        started = dialog->currentColor();
        custom = QColorDialog::customColor(15);
        dialog->setCurrentColor(QColor(130, 20, 200));
        dialog->accept();
    });
    const QPoint at = strip->CellRect(2).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), strip->mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // sendEvent returns only after the colour dialog has ended, so the checks below see the
    // accepted colour.
    QApplication::sendEvent(strip, &press);
    EXPECT_EQ(strip->Selected(), 2);
    EXPECT_EQ(started, ActiveDefaultColour(2));
    EXPECT_EQ(custom, QColor(0, 0, 0));
    EXPECT_EQ(t.Entry[2].Colour, QColor(130, 20, 200));
    EXPECT_EQ(t.Entry[2].Border, QColor(65, 10, 100));

    control<QRadioButton>("SETUP_ACTIV", 101)->setChecked(true);
    ok();
    EXPECT_EQ(t.Switch, 2);
    const auto colour = [](QColor c) {
        // A colour is stored as a decimal number, red in the lowest byte, with a comma even after
        // the last one. For (130, 20, 200): 130 + 20 * 256 + 200 * 65536 = 13112450, plus
        // 0x02000000 gives 46666882.
        return QString::number(0x02000000u | c.red() | (c.green() << 8) | (c.blue() << 16)) +
               QLatin1Char(',');
    };
    EXPECT_EQ(regtoolGet(QStringLiteral("ActiveNum")), QStringLiteral("dword 3"));
    EXPECT_EQ(regtoolGet(QStringLiteral("ActiveSwt")), QStringLiteral("dword 2"));
    EXPECT_EQ(regtoolGet(QStringLiteral("ActiveCol")), QStringLiteral("string ") + colour(t.Entry[0].Colour) +
                                                           colour(t.Entry[1].Colour) +
                                                           colour(QColor(130, 20, 200)));

    // A window of data version 80 stores under "Kartovia 8.0".
    SetDataVersion(window, 80);
    // The version must be set before OK, since it decides which key is written; the checks above
    // read the 9.0 key.
    open(16);
    ok();
    EXPECT_TRUE(vx::registry::readValue(vx::registry::Root::CurrentUser,
                                        QStringLiteral("Software\\Lomaxa\\Kartovia 8.0\\Startup"),
                                        QStringLiteral("ActiveCol")));
}

TEST(MapPalette, NearestLevelOfThePalette)
{
    // Levels are the multiples of 51 and the nearest one wins. The border between 0 and 51 is
    // 25.5, so 25 falls to 0 and 26 rises to 51; 130 lies above 127.5 and becomes 153.
    const std::pair<int, int> cases[] = {{0, 0},     {25, 0},    {26, 51},   {130, 153},
                                         {204, 204}, {229, 204}, {230, 255}, {255, 255}};
    for (const auto& [value, level] : cases)
        EXPECT_EQ(MapPaletteLevel(value), level) << value;
    // Each channel is rounded by itself: 76 lies just below 76.5 and gives 51, 77 gives 102.
    EXPECT_EQ(MapNearestPaletteColour(QColor(130, 76, 77)), QColor(153, 51, 102));
    EXPECT_FALSE(RestoreColor(nullptr, 783, nullptr));
    EXPECT_EQ(GetMapApiHandle(1), nullptr);
}

TEST_F(SheetTest, PagesAgainstTheGoldenPictures)
{
    // The page draws from the shared table, so the table gets a fixed content before the sheet is
    // built.
    MapActiveColours().Number = 12;
    for (int i = 0; i < 12; ++i)
        ActiveRebuild(MapActiveColours().Entry[i], ActiveDefaultColour(i));
    QTabWidget* tabs = open(19);
    ASSERT_NE(tabs, nullptr);
    sheet->resize(440, 320);
    sheet->show();
    const char* names[] = {"mapsheet-system", "mapsheet-coord", "mapsheet-activ"};
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString name = QString::fromLatin1(names[i]);
        const QImage got(vx::test::saveScreenshot(sheet.get(), name));
        // mid(3) drops the leading "map": mapsheet-coord is compared with mapview/sheet-coord.png.
        const QImage want(
            vx::test::testDataPath(QStringLiteral("mapview/") + name.mid(3) + QStringLiteral(".png")));
        const int differing = mapviewtest::differingPixels(got, want);
        EXPECT_GE(differing, 0) << names[i] << " size " << got.width() << "x" << got.height();
        // A negative count marks pictures that cannot be compared, which the check above reports.
        // Otherwise one pixel in 200 may differ: 704 for a picture of 440 by 320.
        if (differing >= 0)
            EXPECT_LE(differing, got.width() * got.height() / 200) << names[i];
    }
}

} // namespace
