// The link settings dialog through its launcher: preselection, the kinds the caller enables, and
// the values written back however the dialog closes.
#include "exchangeuisupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using vx::test::WhenShown;

namespace {

class LinkSettings : public vx::test::LinkTest {};

// The number of the checked option of each group, and which kinds are enabled.
struct Shown {
    // 0 stands for no option checked, so a group left without a preselection shows up as a
    // mismatch.
    int kind = 0;
    int marking = 0;
    // One digit per kind in button order, '1' for enabled: "1100" means that only the first two
    // can be chosen.
    QString enabled;
};
// Reads the state from the buttons themselves. With RadioButton3 checked, RadioButton6 checked and
// the first two kinds enabled, it gives {3, 2, "1100"}.
Shown shownIn(TCiglerNastavDlg& d)
{
    Shown s;
    QRadioButton* const kinds[] = {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4};
    for (int i = 0; i < 4; ++i) {
        if (kinds[i]->isChecked())
            s.kind = i + 1;
        s.enabled += kinds[i]->isEnabled() ? '1' : '0';
    }
    s.marking = d.RadioButton5->isChecked() ? 1 : d.RadioButton6->isChecked() ? 2 : 0;
    return s;
}

TEST_F(LinkSettings, PreselectsWritesBackAndReturnsTrueOnlyForOk)
{
    using Step = std::function<void(TCiglerNastavDlg&)>;
    const Step ok = [](TCiglerNastavDlg& d) { d.Button2->click(); };
    // Changes both groups before Esc, so the row using it can tell values written back from values
    // left as they were.
    const Step escape = [](TCiglerNastavDlg& d) {
        d.RadioButton2->setChecked(true);
        d.RadioButton6->setChecked(true);
        QTest::keyClick(&d, Qt::Key_Escape);
    };
    // Each row gives the values passed in, the step, the state expected on opening, and the result
    // with the values expected back. Numbers outside the ranges fall back to the first option:
    // kind 7 with marking 0, and kind -1 with marking 3, both open as 1 and 1. A disabled kind is
    // still preselected when the caller names it, as 3 is with the flags 1, 1, 0, 0.
    const struct Row {
        const char* what;
        int kind, marking;
        int flags[4];
        Step step;
        Shown shown;
        int result, kindBack, markingBack;
    } rows[] = {
        {"out of range", 7, 0, {1, 1, 1, 1}, ok, {1, 1, "1111"}, 1, 1, 1},
        {"negative", -1, 3, {1, 1, 1, 1}, ok, {1, 1, "1111"}, 1, 1, 1},
        {"disabled kind named", 3, 2, {1, 1, 0, 0}, ok, {3, 2, "1100"}, 1, 3, 2},
        {"received orders, collection", 4, 2, {0, 0, 0, 1}, ok, {4, 2, "0001"}, 1, 4, 2},
        {"changed, then Esc", 1, 1, {1, 1, 1, 1}, escape, {1, 1, "1111"}, 0, 2, 2},
        {"changed, then Storno",
         1,
         1,
         {1, 1, 1, 1},
         [](TCiglerNastavDlg& d) {
             // The kind comes back as 4 although "Storno" makes the result 0; the marking was not
             // changed and stays 1.
             d.RadioButton4->setChecked(true);
             d.Button1->click();
         },
         {1, 1, "1111"},
         0,
         4,
         1},
        {"closed", 2, 1, {1, 1, 1, 1}, [](TCiglerNastavDlg& d) { d.close(); }, {2, 1, "1111"}, 0, 2, 1},
        {"changed, then Ok",
         2,
         1,
         {1, 1, 1, 1},
         [](TCiglerNastavDlg& d) {
             // The same kind of change confirmed by "Ok": 2 and 1 go in, 3 and 2 come back, and
             // the result is 1.
             d.RadioButton3->setChecked(true);
             d.RadioButton6->setChecked(true);
             d.Button2->click();
         },
         {2, 1, "1111"},
         1,
         3,
         2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Shown shown;
        // Registered before the launcher is called, because that call returns only after the
        // dialog has closed.
        WhenShown<TCiglerNastavDlg>([&](TCiglerNastavDlg& d) {
            // Read before the step, so it holds the preselection and not what the step changes.
            shown = shownIn(d);
            r.step(d);
        });
        // Copies, since the launcher writes its results into the variables it is given and the
        // rows are const.
        int kind = r.kind, marking = r.marking;
        EXPECT_EQ(
            io.ShowAccountingLinkSettings(kind, marking, r.flags[0], r.flags[1], r.flags[2], r.flags[3]),
            r.result);
        EXPECT_EQ(shown.kind, r.shown.kind);
        EXPECT_EQ(shown.marking, r.shown.marking);
        EXPECT_EQ(shown.enabled, r.shown.enabled);
        // The values are compared for cancelled rows too, so a caller has to look at the result
        // before using them.
        EXPECT_EQ(kind, r.kindBack);
        EXPECT_EQ(marking, r.markingBack);
    }
}

TEST_F(LinkSettings, HasTheWizardLook)
{
    // The dialog no longer exists once the launcher returns, so what is compared later is copied
    // into these variables while it is shown.
    QString title, heading, kinds, markings, colour;
    QStringList options;
    QSize size;
    WhenShown<TCiglerNastavDlg>([&](TCiglerNastavDlg& d) {
        title = d.windowTitle();
        heading = d.Label1->text();
        kinds = d.GroupBox1->title();
        markings = d.GroupBox2->title();
        for (QRadioButton* o :
             {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4, d.RadioButton5, d.RadioButton6})
            options << o->text();
        options << d.Button2->text() << d.Button1->text();
        colour = d.Panel2->palette().color(QPalette::Window).name();
        size = d.size();
        EXPECT_TRUE(d.Button2->isDefault());
        vx::test::saveScreenshot(&d, "accounting-link-dialog");
        // Ends the modal dialog; the result does not matter here.
        d.Button1->click();
    });
    int kind = 1, marking = 1;
    io.ShowAccountingLinkSettings(kind, marking, 1, 1, 1, 1);
    EXPECT_EQ(title, "Nastavení připojení");
    EXPECT_EQ(heading, "Nastavení připojení");
    EXPECT_EQ(kinds, " Výběr agendy s požadavky ");
    EXPECT_EQ(markings, " Způsob  označení ");
    EXPECT_EQ(options, QStringList({"Faktury vydané", "Faktury přijaté", "Objednávky vydané",
                                    "Objednávky přijaté", "Rozvoz", "Svoz", "Ok", "Storno"}));
    // Both sides are compared as names, here "#132955" for 19, 41, 85.
    EXPECT_EQ(colour, QColor(19, 41, 85).name());
    EXPECT_EQ(size, QSize(497, 359));
}

} // namespace
