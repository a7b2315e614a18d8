// The page stepping of the wizards on the shared frame.

#include "vexmain/shell/wizardlook.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// Headings and Names run in parallel: entry i of each belongs to page i. BuildWizard receives
// both, so a page added to one needs an entry in the other.
const char* const Headings[] = {"Průvodce", "Nastavení", "Dokončení"};
const char* const Names[] = {"TabSheet1", "TabSheet2", "TabSheet3"};

} // namespace

TEST(WizardPages, BuildsThePagesAndTheBackButton)
{
    QDialog dialog;
    TWizard pages;
    const TWizardFrame frame = BuildWizard(&dialog, pages, Headings, Names);
    EXPECT_EQ(pages.Label1->text(), QString::fromUtf8(Headings[0]));
    // The wizard and the frame point to the same button, so text set through either is seen
    // through both.
    EXPECT_EQ(pages.Button2, frame.Button2);
    ASSERT_EQ(pages.PageControl1->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages.PageControl1->widget(i), pages.Pages[size_t(i)]);
        EXPECT_EQ(pages.Pages[size_t(i)]->objectName(), QString::fromLatin1(Names[i]));
    }
    EXPECT_EQ(pages.PageControl1->objectName(), QStringLiteral("PageControl1"));
    EXPECT_EQ(pages.Button3->objectName(), QStringLiteral("Button3"));
    EXPECT_EQ(pages.Button3->text(), QStringLiteral("< Zpět"));
    // With autoDefault off, pressing Enter in the dialog does not trigger the step back.
    EXPECT_FALSE(pages.Button3->autoDefault());
    // The row: a stretch, "< Zpět", "Ok", "Storno".
    EXPECT_EQ(frame.Buttons->indexOf(pages.Button3), 1);
    EXPECT_EQ(frame.Buttons->indexOf(frame.Button2), 2);
    EXPECT_EQ(frame.Button2->text(), QStringLiteral("Další >"));
    EXPECT_FALSE(pages.Finishing());
}

// Heading, back button, button text and Finishing() all have to follow the page shown, not the
// number asked for. Asking for 7 shows page 2 and finishes; asking for -1 shows page 0 with the
// back button disabled.
TEST(WizardPages, ShowsThePageWithItsHeadingAndButtons)
{
    QDialog dialog;
    TWizard pages;
    const TWizardFrame frame = BuildWizard(&dialog, pages, Headings, Names);
    const struct {
        int asked;
        int shown;
        bool back;
        const char* next;
    } cases[] = {
        {2, 2, true, "Dokončit"}, {1, 1, true, "Další >"},   {0, 0, false, "Další >"},
        {7, 2, true, "Dokončit"}, {-1, 0, false, "Další >"}, // beyond the pages: the nearest one
    };
    // The cases share one wizard and start at the last page, so each step must also undo what the
    // previous page set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        pages.ShowPage(c.asked);
        EXPECT_EQ(pages.ActivePage(), c.shown);
        EXPECT_EQ(frame.Label1->text(), QString::fromUtf8(Headings[c.shown]));
        EXPECT_EQ(pages.Button3->isEnabled(), c.back);
        EXPECT_EQ(frame.Button2->text(), QString::fromUtf8(c.next));
        EXPECT_EQ(pages.Finishing(), c.shown == 2);
    }
}
