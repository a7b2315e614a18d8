// The program's map control: the real control library through TKartoviControlWidget, the start
// check's probe, and the map window "Mapa".

#include "common/FakeKartovi.h"
#include "common/TestSupport.h"
#include "mapengine/mapview/messages.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "vexmain/database/utilities.h"
#include "vexmain/shell/TKartoviControlWidget.h"
#include "vexmain/shell/TMDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Runs the tests against the real control library: SetUp installs the keys of the demo atlas,
// names the library's folder and makes TKartoviControlWidget the product of
// TKartoviControl::Create. Folder and factory are static, so they hold for the whole process and
// not for one test.
class KartoviWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // A fatal failure in SetUp makes the test framework skip the test's body, so a missing key
        // is reported here and not as a puzzling error of the control.
        ASSERT_TRUE(vx::test::installDemoAtlasKeys(&why)) << why.toStdString();
        TKartoviControlWidget::SetLibraryFolder(qEnvironmentVariable("VEXLOR_BIN_DIR"));
        TKartoviControl::SetFactory(&TKartoviControlWidget::Make);
    }
    void TearDown() override
    {
        // The probe is a local of the start check's test, and one test installs a factory that
        // refers to its own locals. Clearing both keeps later code from reaching objects that are
        // gone.
        SetMapControlProbe(nullptr);
        TKartoviControl::SetFactory(nullptr);
    }

    vx::test::ScopedSettingsFolder m_Settings;
    vx::win::ScriptedAnswerer m_Boxes;
};

TEST_F(KartoviWidget, StartCheckMakesARealControl)
{
    TKartoviControlProbe probe;
    SetMapControlProbe(&probe);
    // a folder without the control library: the control cannot be made
    QTemporaryDir empty;
    // The failing folder is tried first, then the right one, so the test also shows that a failed
    // attempt does not stop a later one.
    TKartoviControlWidget::SetLibraryFolder(empty.path());
    EXPECT_THROW(TKartoviControlWidget control, std::runtime_error);
    // The exception seen above must not come out of the check; the probe has to turn it into a
    // plain false.
    EXPECT_FALSE(IsMapControlInstalled());
    TKartoviControlWidget::SetLibraryFolder(qEnvironmentVariable("VEXLOR_BIN_DIR"));
    EXPECT_TRUE(IsMapControlInstalled());
    // The check itself shows no message box, neither on failure nor on success.
    EXPECT_TRUE(m_Boxes.calls().empty());
}

TEST_F(KartoviWidget, MembersAndEventsReachTheControl)
{
    auto control = TKartoviControl::Create(nullptr);
    ASSERT_TRUE(control);
    control->SetAtlas("CzRep");
    // Set before the handlers are assigned, so this change leaves no "pos" in the list below.
    control->SetZoom(300);
    QWidget* widget = control->Widget();
    ASSERT_NE(widget, nullptr);
    widget->resize(400, 300);
    widget->show();
    EXPECT_EQ(control->Atlas(), "CzRep");
    EXPECT_EQ(control->Zoom(), 300);
    EXPECT_EQ(control->DataVersion(), 90);

    QStringList seen;
    control->OnUserObjectClick = [&](short code, short order) {
        seen << QString("user %1 %2").arg(code).arg(order);
    };
    control->OnObjectDoubleClick = [&](int code, const QString& layer) {
        seen << QString("double %1 %2").arg(code).arg(layer);
    };
    control->OnPosChanged = [&] { seen << "pos"; };
    // This handler answers through the control instead of adding to the list, which is why the
    // tooltip shows up in tip.Text and not in seen.
    control->OnGetBubbleHelpText = [&](const QString&, const QString&, const QString& layer, int code) {
        control->SetBubbleHelpText(QString("%1 %2").arg(layer).arg(code));
    };
    const vx::win::HWND self = vx::win::windowOfWidget(widget);
    ASSERT_NE(self, nullptr);
    // The message carries the address of the payload, so the payload must live through the call.
    // The tooltip's answer comes back in the same structure.
    auto send = [&](auto& payload, std::uint32_t code) {
        payload.Header.code = code;
        vx::win::sendMessage(self, vx::win::WM_NOTIFY, 101, reinterpret_cast<vx::win::LPARAM>(&payload));
    };
    // Zero-initialised, so the order is 0 and the handler writes "user 12 0".
    MapNmUser user{};
    user.Code = 12;
    send(user, MapNfUserClick);
    MapNmObject objects[2] = {};
    objects[0].Id = 5;
    std::strcpy(objects[0].Layer, "Sidla");
    send(objects[0], MapNfObjectDoubleClick);
    // The one source of the "pos" entry: zooming from 300 to 200 raises OnPosChanged.
    control->SetZoom(200);
    MapNmTooltip tip{};
    tip.Id = 3;
    std::strcpy(tip.Layer, "Sidla");
    send(tip, MapNfTooltip);
    EXPECT_EQ(seen, QStringList({"user 12 0", "double 5 Sidla", "pos"}));
    EXPECT_STREQ(tip.Text, "Sidla 3");
    widget->hide();
}

TEST_F(KartoviWidget, RightPressOnTheMapOpensTheControlsPopUpAtThePointer)
{
    auto control = TKartoviControl::Create(nullptr);
    ASSERT_TRUE(control);
    control->SetAtlas("CzRep");
    QWidget* widget = control->Widget();
    widget->resize(400, 300);
    widget->show();
    // With this policy Qt reports a request for the pop-up by a signal, which can be counted here.
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> asked;
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [&](const QPoint& at) { asked << at; });
    QCursor::setPos(widget->mapToGlobal(QPoint(120, 80)));
    // The position in the message is left at zero, so the expected (120, 80) can come only from
    // the mouse pointer.
    MapNmPoint point{};
    point.Header.code = MapNfRightPress;
    vx::win::sendMessage(vx::win::windowOfWidget(widget), vx::win::WM_NOTIFY, 101,
                         reinterpret_cast<vx::win::LPARAM>(&point));
    EXPECT_TRUE(asked.isEmpty()); // once the press is handled
    QCoreApplication::processEvents();
    // Compares the whole list, so a second request for the same press would fail too.
    EXPECT_EQ(asked, QList<QPoint>({QPoint(120, 80)}));
    widget->hide();
}

TEST_F(KartoviWidget, MapWindowListsTheAtlasesAndShowsTheChosenOneWhole)
{
    TMDlg dialog;
    ASSERT_NE(dialog.KartoviControl1, nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Mapa");
    dialog.Open("", "", false);
    const int entry = dialog.ComboBox1->findText("Ukázkový atlas [CzRep]");
    ASSERT_GE(entry, 0);
    // Opened without a name, the window lists the atlases but sets none until one is chosen.
    EXPECT_EQ(dialog.KartoviControl1->Atlas(), "");
    dialog.ComboBox1->setCurrentIndex(entry);
    dialog.ComboBox1Change();
    EXPECT_EQ(dialog.KartoviControl1->Atlas(), "CzRep");
    EXPECT_EQ(dialog.KartoviControl1->Zoom(), 1000);
    EXPECT_NE(dialog.findChild<QWidget*>("KartoviControl1"), nullptr);
    vx::test::saveScreenshot(&dialog, "tmdlg-czrep");
    dialog.close();

    TMDlg opened;
    // Given a short name and a version, the window sets the atlas and the zoom 1000 without a
    // choice from the list.
    opened.Open("CzRep", "90", false);
    EXPECT_EQ(opened.KartoviControl1->Atlas(), "CzRep");
    EXPECT_EQ(opened.KartoviControl1->Zoom(), 1000);
    opened.close();
}

TEST_F(KartoviWidget, MapWindowTakesTheShortNameBetweenTheBrackets)
{
    FakeKartovi* fake = nullptr;
    // Each control made overwrites fake, so the pointer refers to the newest window's control.
    // That window owns it.
    TKartoviControl::SetFactory([&](QWidget*) {
        auto made = std::make_unique<FakeKartovi>(QString());
        fake = made.get();
        return made;
    });
    TMDlg dialog;
    ASSERT_NE(fake, nullptr);
    // One proper name, one without brackets and one with the brackets in the wrong order; only the
    // first yields a short name.
    fake->InstalledMaps = QStringList({"EVROPA [EUROPE]", "Bez zkratky", "Obráceně ]X["});
    dialog.Open("", "", false);
    dialog.ComboBox1->setCurrentIndex(0);
    dialog.ComboBox1Change();
    EXPECT_EQ(fake->Atlas(), "EUROPE");
    EXPECT_EQ(fake->Zoom(), 1000);
    // A known value, so that the two entries without a usable short name can be seen to change
    // nothing.
    fake->SetAtlas("CZ");
    for (int i : {1, 2}) {
        dialog.ComboBox1->setCurrentIndex(i);
        dialog.ComboBox1Change();
        EXPECT_EQ(fake->Atlas(), "CZ");
    }
    // an atlas with a data version that is no number is not set
    TMDlg other;
    // By now fake is the control of the second window, because making that window ran the factory
    // again.
    fake->SetAtlas("CZ");
    other.Open("EUROPE", "devadesát", false);
    EXPECT_EQ(fake->Atlas(), "CZ");
    other.close();
    dialog.close();
}

} // namespace
