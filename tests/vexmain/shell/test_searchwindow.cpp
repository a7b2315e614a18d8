/*
 * Drives the municipality search dialog as a user would and checks what it asks of the
 * distribution window. The fixture writes a small town file, starts the loader on it and supplies
 * a RecordingWindow that appends one line of text to a shared log for each request. A test opens
 * the dialog, lets the drop-down fill the list, chooses an entry, presses "+" or Enter and
 * compares the log. The drop-down has to come before a choice, because the list is empty until
 * then.
 */
#include "vexmain/shell/TVydledavaniDlg.h"

#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/shell/TDistributionWindowLink.h"
#include "vexmain/shell/TownLoaderWidgets.h"

#include "common/TestSupport.h"
#include "tests/vexmain/engine/townfile.h"
#include "tests/vexmain/masterdata/masterdatafixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// A distribution window at (100, 50), 800 pixels wide, that records what it is asked.
class RecordingWindow : public QWidget, public TDistributionWindowLink {
public:
    // The log is held by reference and belongs to the fixture, so it can still be read after the
    // window is destroyed.
    explicit RecordingWindow(QStringList& log) : Log(log) {}

    int WindowLeft() const override { return 100; }
    int WindowTop() const override { return 50; }
    int WindowWidth() const override { return 800; }
    void PlaceMapObject(const QString& x, const QString& y, int code, const QString& label, int kind,
                        int state, int coordinateMode) override
    {
        // The two-argument arg() fills %1 and %2 in one pass; each later call fills the lowest
        // number still open, so the order of the calls is the order of the fields.
        Log << QStringLiteral("place %1 %2 %3 %4 %5 %6 %7")
                   .arg(x, y)
                   .arg(code)
                   .arg(label)
                   .arg(kind)
                   .arg(state)
                   .arg(coordinateMode);
    }
    void ObjectDelete(short code) override { Log << QStringLiteral("delete %1").arg(code); }
    int AddRequest(const QString& town, const QString& secondTown, const QString& street, const QString& firm,
                   const QString& x, const QString& y, const QString& postCode, const QString& weight,
                   const QString& volume) override
    {
        // The brackets make an empty field [] distinguishable from one holding a single blank [ ],
        // which the city atlas case relies on.
        Log << QStringLiteral("request [%1] [%2] [%3] %4 %5 %6 %7 %8 %9")
                   .arg(town, secondTown, street, firm, x, y, postCode, weight, volume);
        // The line has just been appended, so the result is at least 1.
        return Log.size();
    }
    void FillRequestList(int mode) override { Log << QStringLiteral("fill %1").arg(mode); }
    void SetMapRefresh(bool refresh) override { Log << QStringLiteral("refresh %1").arg(refresh); }
    void StartRefreshTimer() override { Log << QStringLiteral("timer"); }

    QStringList& Log;
};

class SearchWindow : public vx::test::MasterDataTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the lines below use its io, manager and program folder.
        MasterDataTest::SetUp();
        io.TownView = &view;
        io.InstallMunicipalityLookups();
        registry = TBussinessManager::Of(manager->GetBussinessManager());
        // Read in reverse: the loader puts each line at the head of the list.
        ASSERT_TRUE(vx::test::writeTownFile(
            program.filePath("CR_obce.xml"),
            {
                QStringLiteral(
                    "<Obec klic=\"3\" Nazev=\"Bez polohy\" X=\"\" Y=\"\" Okres=\"Cheb\" PSC=\"350 02\" />"),
                vx::test::townLine(2, "Zádub", "Cheb", "354 01"),
                vx::test::townLine(1, "Aš", "Cheb", "352 01"),
            }));
        registry->StartLoader(&view, "CR_obce.xml", 3, program.path());
        window = std::make_unique<RecordingWindow>(log);
    }
    void TearDown() override
    {
        // The loader was given the address of view, so it is stopped before the fixture's widgets
        // are destroyed.
        registry->StopLoader();
        io.TownView = nullptr;
        MasterDataTest::TearDown();
    }
    // Chooses the entry of the list as the user does.
    void choose(TVydledavaniDlg& dlg, const QString& label)
    {
        const int index = dlg.ComboBox1->findText(label);
        // A failed ASSERT leaves only this helper; the calling test runs on without the choice
        // having been made.
        ASSERT_GE(index, 0) << qPrintable(label);
        dlg.ComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand.
        emit dlg.ComboBox1->activated(index);
    }

    QLabel filled, read, percent;
    QComboBox hidden;
    TTownLoaderWidgets view{&filled, &read, &percent, &hidden};
    TBussinessManager* registry = nullptr;
    QStringList log;
    // Held by pointer so that a test can destroy the window while the dialog is still open.
    std::unique_ptr<RecordingWindow> window;
};

const QString kAs = QStringLiteral("Aš  (Cheb) (352 01)");
const QString kNoPlace = QStringLiteral("Bez polohy  (Cheb) (350 02)");

} // namespace

TEST_F(SearchWindow, OpensBesideTheWindowOnTop)
{
    TVydledavaniDlg dlg(&io);
    dlg.Open(window.get());
    EXPECT_TRUE(dlg.isVisible());
    // The window's right edge is at 100 + 800 = 900. The dialog ends 10 pixels short of it, at
    // 890, and starts 100 below the window's top of 50.
    EXPECT_EQ(dlg.pos(), QPoint(890 - dlg.width(), 150));
    EXPECT_EQ(dlg.windowTitle(), "Vyhledání");
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dlg.windowType(), Qt::Tool);
    EXPECT_EQ(dlg.Button1->text(), "+");
    EXPECT_EQ(dlg.Button1->toolTip(), "Vloží obec jako požadavek na rozvoz");
    EXPECT_TRUE(log.isEmpty());

    // A window that is no distribution window is never asked anything.
    QWidget plain;
    TVydledavaniDlg other(&io);
    other.Open(&plain);
    other.ComboBox1DropDown();
    choose(other, kAs);
    other.Button1->click();
    EXPECT_TRUE(other.isVisible());
}

TEST_F(SearchWindow, TheControllerKeepsOneMadeByTheShellsFactory)
{
    InstallInOutManager(*manager);
    TInOutManager* controller = manager->GetInOutManager();
    controller->Dialogs = nullptr;
    controller->OpenSearchWindow(window.get());
    // A QPointer clears itself when its widget is destroyed, so it can prove below that the second
    // call removed the first dialog.
    QPointer<QWidget> first = controller->SearchWindow;
    ASSERT_TRUE(qobject_cast<TVydledavaniDlg*>(first));
    EXPECT_EQ(first->pos(), QPoint(890 - first->width(), 150));
    controller->OpenSearchWindow(window.get());
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(qobject_cast<TVydledavaniDlg*>(controller->SearchWindow));
    vx::test::saveScreenshot(controller->SearchWindow, "TVydledavaniDlg");
}

TEST_F(SearchWindow, DropDownFillsOnceFromTheMunicipalities)
{
    TVydledavaniDlg dlg(&io);
    dlg.Open(window.get());
    // Opening alone fills nothing; the list waits for the first drop-down.
    EXPECT_EQ(dlg.ComboBox1->count(), 0);
    // The first drop-down waits for the loader, then shows the labels in their order.
    dlg.ComboBox1->showPopup();
    // QTRY_VERIFY keeps processing events while it waits, so the check does not depend on the list
    // being full as soon as showPopup returns.
    QTRY_VERIFY(dlg.ComboBox1->count() > 0);
    // The file order is Bez polohy, Zádub, Aš and its reverse is Aš, Zádub, Bez polohy. Neither
    // matches this list, so the labels must have been sorted. The empty entry in front stands for
    // no municipality.
    const QStringList expected{"", kAs, kNoPlace, "Zádub  (Cheb) (354 01)"};
    QStringList labels;
    for (int i = 0; i < dlg.ComboBox1->count(); ++i)
        labels << dlg.ComboBox1->itemText(i);
    EXPECT_EQ(labels, expected);
    dlg.ComboBox1->hidePopup();
    // A second drop-down must not append the labels again; the count stays at four.
    dlg.ComboBox1DropDown();
    EXPECT_EQ(dlg.ComboBox1->count(), expected.size());
}

TEST_F(SearchWindow, ChoosingShowsTheMunicipalityOnTheMap)
{
    TVydledavaniDlg dlg(&io);
    dlg.Open(window.get());
    dlg.ComboBox1DropDown();
    choose(dlg, kAs);
    choose(dlg, "");       // no municipality: the marker goes
    choose(dlg, kNoPlace); // no position: nothing
    // Three choices leave two lines. Placing and deleting use the same code 10000, so the delete
    // removes the marker placed before it.
    EXPECT_EQ(log, (QStringList{"place -700001 -1000001 10000 Aš 0 0 0", "delete 10000"}));
}

TEST_F(SearchWindow, PlusAndEnterAddRequests)
{
    TVydledavaniDlg dlg(&io);
    dlg.Open(window.get());
    dlg.ComboBox1DropDown();
    choose(dlg, kAs);
    // Choosing the town has already logged a "place" line; clearing leaves only what the button
    // causes.
    log.clear();
    const QStringList added{"request [Aš] [Aš] [] nová firma -700001 -1000001 352 01 -1 -1", "refresh 1",
                            "fill 0", "timer"};
    dlg.Button1->click();
    dlg.Button1->click();
    // Each click gives the full sequence again; a town already requested is not held back as a
    // duplicate.
    EXPECT_EQ(log, added + added);

    // Enter acts as "+" and closes nothing.
    log.clear();
    QTest::keyClick(dlg.ComboBox1, Qt::Key_Return);
    EXPECT_EQ(log, added);
    EXPECT_TRUE(dlg.isVisible());

    // Nothing for a municipality without a position or for none.
    log.clear();
    choose(dlg, kNoPlace);
    dlg.Button1->click();
    choose(dlg, "");
    // Choosing the empty entry logs the removal of the marker, which must not count against the
    // click below.
    log.clear();
    dlg.Button1->click();
    EXPECT_TRUE(log.isEmpty());

    // The city atlas lists streets.
    io.PrahaAtlas = true;
    // The flag changed after the dialog was filled, so the town is chosen again. Its name now goes
    // into the street field, the first town field holds one blank and the second is empty.
    choose(dlg, kAs);
    log.clear();
    dlg.Button1->click();
    EXPECT_EQ(log, (QStringList{"request [ ] [] [Aš] nová firma -700001 -1000001 352 01 -1 -1", "refresh 1",
                                "fill 0", "timer"}));
}

TEST_F(SearchWindow, AWindowThatIsGoneIsLeftAlone)
{
    TVydledavaniDlg dlg(&io);
    dlg.Open(window.get());
    dlg.ComboBox1DropDown();
    // The dialog outlives its window here, so the choice, the click and Enter must each notice
    // that there is nobody left to ask.
    window.reset();
    log.clear();
    choose(dlg, kAs);
    dlg.Button1->click();
    QTest::keyClick(dlg.ComboBox1, Qt::Key_Return);
    EXPECT_TRUE(log.isEmpty());
}
