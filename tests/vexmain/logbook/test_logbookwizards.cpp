// The completion wizard and the import options as the controller runs them: pages, buttons, the
// checks of the km edits and of the weekdays, and what comes back.

#include "logbookdialogsupport.h"

#include "vexmain/logbook/TImpKJDlg.h"
#include "vexmain/logbook/TNastaveniRekDlg.h"

#include "platform/win/MessageBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

using vx::test::WhenShown;

namespace {

// Makes the two creators return the real dialogs, so the controller opens the same windows the
// program does and a step can work their widgets. Kinds not overridden here keep what
// TDialogFactory gives.
struct WizardDialogs : TDialogFactory {
    std::unique_ptr<INastaveniRekDlg> CreateNastaveniRekDlg() override
    {
        return std::make_unique<TNastaveniRekDlg>();
    }
    std::unique_ptr<IImpKJDlg> CreateImpKJDlg() override { return std::make_unique<TImpKJDlg>(); }
};

// The texts of the shown one-line labels under the widget that are narrower than their text.
QStringList clippedLabels(QWidget* Widget)
{
    QStringList clipped;
    // isVisible() is false for a label on a stacked page that is not current, so one call covers
    // just the page being shown, and the completion test repeats it after a page turn. Labels with
    // word wrap are left out because a width below their size hint only means more lines.
    for (QLabel* label : Widget->findChildren<QLabel*>())
        if (label->isVisible() && !label->wordWrap() && label->width() < label->sizeHint().width())
            clipped << label->text();
    return clipped;
}

class Wizards : public vx::test::DialogFactoryTest<WizardDialogs> {
protected:
    TLogBookRebuildArgs defaults()
    {
        // Each call builds a fresh set, so a test can change one copy and still compare with the
        // known values: weekdays 0 to 4 on, 5 and 6 off, 125 km a day.
        TLogBookRebuildArgs a;
        a.KmFrom = QStringLiteral("1000");
        a.KmTo = QStringLiteral("1700");
        a.DateFrom = QDate(2024, 3, 4);
        a.DateTo = QDate(2024, 3, 11);
        a.Weekdays = {true, true, true, true, true, false, false};
        a.KmPerDay = QStringLiteral("125");
        return a;
    }
    // Takes the place of the user at message boxes and records each one, so the test can read the
    // text and caption afterwards.
    vx::win::ScriptedAnswerer answers;
};

TEST_F(Wizards, TheCompletionWizardTurnsItsPagesAndChecksItsValues)
{
    TLogBookRebuildArgs args = defaults();
    QStringList seen;
    // The step has to be registered before ShowLogBookRebuildDialog below, which returns only once
    // the dialog is closed; the step runs while it is open.
    WhenShown<TNastaveniRekDlg>([&](TNastaveniRekDlg& d) {
        seen << d.windowTitle() << d.Label1->text();
        EXPECT_EQ(d.ActivePage(), 0);
        EXPECT_FALSE(d.Button3->isEnabled());
        EXPECT_EQ(d.Button2->text(), QStringLiteral("Další >"));
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("1000"));
        EXPECT_EQ(d.DateTimePicker2->date(), QDate(2024, 3, 11));
        EXPECT_EQ(clippedLabels(&d), QStringList());
        // Texts that are no whole numbers, on leaving the edits.
        vx::test::typeInto(d.Edit1, QStringLiteral("abc"));
        // The check runs when the edit loses the focus, so the text must be typed and then left.
        // Here "abc" replaces 1000 and turns into 0, which is also what KmFrom returns at the end.
        vx::test::tabOn();
        EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
        vx::test::typeInto(d.Edit2, QStringLiteral("1800"));
        vx::test::tabOn();
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("1800"));
        d.Button2->click();
        EXPECT_EQ(d.ActivePage(), 1);
        EXPECT_TRUE(d.Button3->isEnabled());
        EXPECT_FALSE(d.CheckBox8->isEnabled());
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("125"));
        EXPECT_EQ(clippedLabels(&d), QStringList());
        // This label wraps, so clippedLabels passes over it. Its height is compared with what the
        // text needs at the present width, which catches a last line that is cut off.
        for (QLabel* label : d.PageControl1->currentWidget()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Maximální vzdálenost v jednom dni"))
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        // The fallback differs by field: "12,5" is no whole number and becomes 100 here, neither 0
        // as in Edit1 nor the 125 the dialog was opened with.
        vx::test::typeInto(d.Edit3, QStringLiteral("12,5"));
        vx::test::tabOn();
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("100"));
        d.Button2->click();
        EXPECT_EQ(d.ActivePage(), 2);
        EXPECT_EQ(d.Button2->text(), QStringLiteral("Dokončit"));
        const QList<QLabel*> labels = d.PageControl1->currentWidget()->findChildren<QLabel*>();
        // last() must not be called on an empty list, so this has to stop the step first.
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(clippedLabels(&d), QStringList());
        EXPECT_EQ(labels.last()->text(),
                  QStringLiteral("K doplnění názvů tras a účelu jízdy se využijí \"Pravidelné "
                                 "jízdy\", které jsou odsouhlasené."));
        vx::test::saveScreenshot(&d, QStringLiteral("logbook-completion-wizard"));
        // No weekday: refused, back on page 2.
        for (QCheckBox* day : d.Weekdays)
            day->setChecked(false);
        // ActivePage counts from 0: the refused finish goes from index 2 to index 1, where the
        // weekdays are, and the button gets its "next" text back.
        d.Button2->click();
        EXPECT_EQ(d.ActivePage(), 1);
        EXPECT_EQ(d.Button2->text(), QStringLiteral("Další >"));
        EXPECT_TRUE(d.isVisible());
        d.Weekdays[5]->setChecked(true);
        // Two clicks from index 1: the first goes to index 0 and disables the button, so the
        // second does nothing, and the page must not fall below 0.
        d.Button3->click();
        d.Button3->click();
        EXPECT_EQ(d.ActivePage(), 0);
        EXPECT_FALSE(d.Button3->isEnabled());
        // Three clicks: index 0 to 1, 1 to 2, then the finish, which passes now that weekday 5 is
        // set.
        d.Button2->click();
        d.Button2->click();
        d.Button2->click();
    });
    EXPECT_TRUE(io.ShowLogBookRebuildDialog(args));
    EXPECT_EQ(seen,
              (QStringList{"Nastavení rekonstrukce knihy jízd", "Průvodce pro rekonstrukci knihy jízd"}));
    // One box in the whole run: the refused finish. The edits corrected on leaving raised none.
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, QStringLiteral("Alespoň v jeden den musí být povolena jízda!"));
    EXPECT_EQ(answers.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_EQ(args.KmFrom, QStringLiteral("0"));
    EXPECT_EQ(args.KmTo, QStringLiteral("1800"));
    EXPECT_EQ(args.KmPerDay, QStringLiteral("100"));
    // All days were cleared and then index 5 alone was set, so the five days from defaults() must
    // be gone as well.
    EXPECT_EQ(args.Weekdays, (std::array<bool, 7>{false, false, false, false, false, true, false}));
    EXPECT_FALSE(args.OccupiedDays);

    // Cancelled in any way: the values stay.
    const std::function<void(TNastaveniRekDlg&)> cancels[] = {
        [](TNastaveniRekDlg& d) { d.Button1->click(); },
        [](TNastaveniRekDlg& d) { d.close(); },
        [](TNastaveniRekDlg&) { vx::test::pressKey(Qt::Key_Escape); },
    };
    // Each way of closing gets its own arguments and its own registered step. The 300 typed before
    // cancelling must not replace the 125 in them.
    for (const auto& cancel : cancels) {
        TLogBookRebuildArgs kept = defaults();
        WhenShown<TNastaveniRekDlg>([&](TNastaveniRekDlg& d) {
            d.Edit3->setText(QStringLiteral("300"));
            cancel(d);
        });
        EXPECT_FALSE(io.ShowLogBookRebuildDialog(kept));
        EXPECT_EQ(kept.KmPerDay, QStringLiteral("125"));
    }
}

TEST_F(Wizards, TheImportOptionsEnableTheNewVehicleInModeOneOnly)
{
    TLogBookImportArgs args;
    WhenShown<TImpKJDlg>([&](TImpKJDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Import jízd"));
        EXPECT_EQ(clippedLabels(&d), QStringList());
        // With untouched arguments the second mode is the chosen one, and the fields for the new
        // vehicle start disabled.
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_FALSE(d.RadioButton3->isEnabled());
        EXPECT_EQ(d.RadioButton3->text(), QStringLiteral("Nadradit pouze importované období"));
        EXPECT_EQ(d.Label3->text(), QStringLiteral("Pokud není zatrženo, pak se jedná o nálkadní vozidlo."));
        EXPECT_FALSE(d.Edit1->isEnabled());
        EXPECT_FALSE(d.CheckBox2->isEnabled());
        EXPECT_FALSE(d.Label2->isEnabled());
        d.RadioButton1->click();
        EXPECT_TRUE(d.Edit1->isEnabled());
        EXPECT_TRUE(d.CheckBox2->isEnabled());
        EXPECT_TRUE(d.Label3->isEnabled());
        d.Edit1->setText(QStringLiteral("9Z9 9999"));
        d.CheckBox2->setChecked(true);
        d.CheckBox1->setChecked(true);
        vx::test::saveScreenshot(&d, QStringLiteral("logbook-import-options"));
        // A detour through another mode: it disables the plate edit, and going back to
        // RadioButton1 has to bring the entries back as they were.
        d.RadioButton4->click();
        EXPECT_FALSE(d.Edit1->isEnabled());
        d.RadioButton1->click();
        d.Button2->click();
    });
    EXPECT_TRUE(io.ShowLogBookImportDialog(args));
    EXPECT_EQ(args.Mode, 1);
    EXPECT_TRUE(args.KeepPlate);
    // The plate was entered before the detour, so this also shows that disabling the edit does not
    // clear it.
    EXPECT_EQ(args.NewPlate, QStringLiteral("9Z9 9999"));
    EXPECT_TRUE(args.LogBook);

    // The given mode is checked; cancelled, nothing comes back.
    TLogBookImportArgs given;
    given.Mode = 4;
    WhenShown<TImpKJDlg>([](TImpKJDlg& d) {
        EXPECT_TRUE(d.RadioButton4->isChecked());
        // Changes the choice first, so that the Mode of 4 found after Escape proves the new choice
        // was dropped.
        d.RadioButton1->click();
        vx::test::pressKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(io.ShowLogBookImportDialog(given));
    EXPECT_EQ(given.Mode, 4);
}

} // namespace
