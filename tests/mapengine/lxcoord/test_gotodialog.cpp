// The go-to-coordinates dialog, driven while it runs modally.
#include "LxCoordTestSupport.h"

#include "common/TestSupport.h"
#include "mapengine/lxcoord/GoToCoordDialog.h"
#include "mapengine/lxcoord/conversions.h"
#include "mapengine/lxcoord/lxcoord.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using lxtest::kDeg;

namespace {

// Each test starts from the same atlas and the same remembered type. The helpers reach the
// dialog's controls by object name, which is the control's decimal id, so the numbers in the tests
// are those ids.
class LxCoordGoTo : public ::testing::Test {
protected:
    void SetUp() override
    {
        lxtest::installTestAtlas();
        // The last chosen type outlives a dialog, so without this reset the outcome of one test
        // would depend on which one ran before it.
        lxcoord::GoToCoordDialog::resetRememberedType();
    }

    // Runs GoToCoord; `act` gets the dialog once it is shown and must close it.
    int run(std::int32_t* point, int type, char* text, const std::function<void(QDialog*)>& act,
            const char* atlas = "TEST")
    {
        bool acted = false;
        // GoToCoord blocks in its own modal event loop, so the work is queued first and runs from
        // inside that call. Capturing by reference works because this frame is still on the stack
        // then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only the lambda, so `acted` stays false and the check after
            // GoToCoord fails as well.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), QStringLiteral("DLG_GOTO"));
            acted = true;
            act(dialog);
            // Keeps the modal loop from hanging the test run when `act` returns early, for
            // instance after a failed ASSERT of its own.
            if (dialog->isVisible())
                dialog->reject();
        });
        const int result = GoToCoord(nullptr, atlas, point, type, text);
        EXPECT_TRUE(acted);
        return result;
    }

    static QLineEdit* edit(QDialog* d, int id) { return d->findChild<QLineEdit*>(QString::number(id)); }
    static QComboBox* types(QDialog* d) { return d->findChild<QComboBox*>(QStringLiteral("101")); }
    static void click(QDialog* d, int id) { d->findChild<QPushButton*>(QString::number(id))->click(); }
    static void choose(QDialog* d, int type)
    {
        // Looks up by the type stored as item data, not by position: with the order 1, 2, 6, 3, 4,
        // 5, type 6 sits at index 2.
        QComboBox* list = types(d);
        const int index = list->findData(type);
        ASSERT_GE(index, 0) << type;
        list->setCurrentIndex(index);
        // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so
        // it is emitted by hand to imitate one.
        emit list->activated(index);
    }
    static QList<int> listed(QDialog* d)
    {
        QList<int> result;
        for (int i = 0; i < types(d)->count(); ++i)
            result << types(d)->itemData(i).toInt();
        return result;
    }
};

} // namespace

TEST_F(LxCoordGoTo, CancelChangesNothing)
{
    std::int32_t point[2] = {100, 200};
    char text[130] = "keep";
    EXPECT_EQ(run(point, 1, text,
                  [](QDialog* d) {
                      // The typed value has to be lost: button 2 closes the dialog with result 0,
                      // and neither the point nor the text buffer may be touched.
                      edit(d, 203)->setText(QStringLiteral("999"));
                      click(d, 2);
                  }),
              0);
    EXPECT_EQ(point[0], 100);
    EXPECT_EQ(point[1], 200);
    EXPECT_STREQ(text, "keep");
}

TEST_F(LxCoordGoTo, OkTakesTheTypedPointAndItsTexts)
{
    std::int32_t point[2] = {100, 200};
    char text[130] = {};
    EXPECT_EQ(run(point, 1, text,
                  [](QDialog* d) {
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Jdi na souřadnice"));
                      EXPECT_EQ(edit(d, 203)->text(), QStringLiteral("100"));
                      EXPECT_EQ(edit(d, 204)->text(), QStringLiteral("200"));
                      edit(d, 203)->setText(QStringLiteral("1234"));
                      edit(d, 204)->setText(QStringLiteral("-5"));
                      // Taken before the click, while the dialog is still on screen.
                      vx::test::saveScreenshot(d, QStringLiteral("lxcoord_goto_kartovia"));
                      click(d, 1);
                  }),
              1);
    EXPECT_EQ(point[0], 1234);
    EXPECT_EQ(point[1], -5);
    // The buffer receives both coordinates joined into one labelled text, built from the new
    // values and not from the 100 and 200 passed in.
    EXPECT_STREQ(text, "x = 1234, y = -5");
}

TEST_F(LxCoordGoTo, KrovakGroupConvertsBothWays)
{
    std::int32_t start[2] = {0, 0};
    lxcoord::planeForward(50.087 * kDeg, 14.421 * kDeg, start[0], start[1]);
    std::int32_t point[2] = {start[0], start[1]};
    char text[130] = {};
    std::int32_t expected[2] = {0, 0};
    // The expected point comes from the library call given the same two strings that are typed
    // below, so the test compares the dialog with the library and needs no fixed numbers.
    ASSERT_EQ(CoordToKartovia("TEST", 3, "1050539", "568991", expected), 1);
    EXPECT_EQ(run(point, 3, text,
                  [&](QDialog* d) {
                      EXPECT_EQ(listed(d), (QList<int>{1, 2, 6, 3, 4, 5}));
                      EXPECT_EQ(types(d)->currentData().toInt(), 3);
                      char a[64], b[64];
                      // The fields must show exactly what DisplayKartovia produces for the
                      // starting point, which ties the opening direction to the library too.
                      ASSERT_EQ(DisplayKartovia("TEST", 3, start, a, b, 0), 1);
                      EXPECT_EQ(edit(d, 303)->text(), QString::fromLatin1(a));
                      EXPECT_EQ(edit(d, 304)->text(), QString::fromLatin1(b));
                      vx::test::saveScreenshot(d, QStringLiteral("lxcoord_goto_krovak"));
                      edit(d, 303)->setText(QStringLiteral("1050539"));
                      edit(d, 304)->setText(QStringLiteral("568991"));
                      click(d, 1);
                  }),
              1);
    EXPECT_EQ(point[0], expected[0]);
    EXPECT_EQ(point[1], expected[1]);
    const QString joined = QString::fromLatin1(text);
    // Only the leading digits are compared. The typed 1050539 is first turned into a whole-number
    // point and then back into text, so its last digits may differ.
    EXPECT_TRUE(joined.startsWith(QStringLiteral("X = 10505"))) << text;
    EXPECT_TRUE(joined.contains(QStringLiteral(", Y = 5689"))) << text;
}

TEST_F(LxCoordGoTo, ChangingTypeKeepsThePointAndIsRemembered)
{
    std::int32_t start[2] = {0, 0};
    lxcoord::planeForward(50.5 * kDeg, -3.25 * kDeg, start[0], start[1]); // west of Greenwich
    std::int32_t point[2] = {start[0], start[1]};
    EXPECT_EQ(run(point, 1, nullptr,
                  [](QDialog* d) {
                      choose(d, 2);
                      // The hemispheres are held by radio buttons, so the fields carry no sign:
                      // -3.25 degrees shows as 3 and 15, since 0.25 * 60 = 15 minutes.
                      EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("265"))->isChecked());
                      EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("268"))->isChecked());
                      EXPECT_EQ(edit(d, 253)->text(), QStringLiteral("50"));
                      EXPECT_EQ(edit(d, 256)->text(), QStringLiteral("3"));
                      EXPECT_EQ(edit(d, 257)->text(), QStringLiteral("15"));
                      vx::test::saveScreenshot(d, QStringLiteral("lxcoord_goto_filambda"));
                      choose(d, 6);
                      EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("276"))->isChecked());
                      EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("279"))->isChecked());
                      // Type 6 shows decimal degrees. The prefix leaves room for the rounding of
                      // the point to integers, which may give slightly less or more than 3.25.
                      EXPECT_TRUE(edit(d, 273)->text().startsWith(QStringLiteral("3.2")))
                          << edit(d, 273)->text().toStdString();
                      click(d, 1);
                  }),
              1);
    // One unit of difference is accepted on each axis, because the point has been through angles
    // and back.
    EXPECT_LE(std::abs(point[0] - start[0]), 1);
    EXPECT_LE(std::abs(point[1] - start[1]), 1);

    // The next run starts with the type chosen last.
    EXPECT_EQ(run(point, 1, nullptr,
                  [](QDialog* d) {
                      // Type 1 is passed in, yet the remembered 6 wins. Only the fields belonging
                      // to that type are then visible.
                      EXPECT_EQ(types(d)->currentData().toInt(), 6);
                      EXPECT_TRUE(edit(d, 272)->isVisible());
                      EXPECT_FALSE(edit(d, 203)->isVisible());
                      click(d, 2);
                  }),
              0);
}

TEST_F(LxCoordGoTo, CopyPutsTheTextsOnTheClipboard)
{
    std::int32_t point[2] = {42, -43};
    run(point, 1, nullptr, [](QDialog* d) {
        // Button 102 copies and leaves the dialog open; the two coordinate texts are separated by
        // a tab.
        click(d, 102);
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("42\t-43"));
        choose(d, 5);
        edit(d, 402)->setText(QStringLiteral("TQ 15783 25731"));
        click(d, 102);
        // The texts come from the point as it now stands, in whole internal units.
        EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("TQ 157")))
            << QApplication::clipboard()->text().toStdString();
        // Type 5 is a single grid reference, so there is no second text and no tab.
        EXPECT_FALSE(QApplication::clipboard()->text().contains(QLatin1Char('\t')));
        click(d, 2);
    });
    // The grid reference typed above moved only the dialog's own point; cancelling leaves the
    // caller's value alone.
    EXPECT_EQ(point[0], 42);
}

TEST_F(LxCoordGoTo, OnlyTypesThatConvertBothWaysAreOffered)
{
    // FiLambda has chains in both directions, but Krovak has only the one leading to it, so types
    // 2 and 6 are offered and type 3 is not.
    lxtest::installSettings(
        QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\LxCoord\\Data\\ONEWAY\\Kartovia_Krovak]\n"
                       "\"1\"=\"Special,Cr_Kartovia_FiLambda\"\n\"2\"=\"Special,FiLambda_Krovak\"\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\LxCoord\\Data\\ONEWAY\\Kartovia_FiLambda]\n"
                       "\"1\"=\"Special,Cr_Kartovia_FiLambda\"\n\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Lomaxa\\LxCoord\\Data\\ONEWAY\\FiLambda_Kartovia]\n"
                       "\"1\"=\"Special,Cr_FiLambda_Kartovia\"\n"));
    std::int32_t point[2] = {5, 6};
    run(
        point, 3, nullptr,
        [](QDialog* d) {
            EXPECT_EQ(listed(d), (QList<int>{1, 2, 6}));
            // The requested type 3 is not in the list, so the dialog falls back to type 1 and
            // shows the point 5, 6 unconverted.
            EXPECT_EQ(types(d)->currentData().toInt(), 1);
            EXPECT_EQ(edit(d, 203)->text(), QStringLiteral("5"));
            click(d, 2);
        },
        "oneway");
}
