// The restriction codes dialog over the planning firm: ticks from the record, the links written
// on "Ok" in one transaction, the service window of a request, adding and deleting names.

#include "engineuisupport.h"

#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"
#include "vexmain/engine/ui/TDopOmezeniDlg.h"
#include "vexmain/shell/TInOutManager.h"

#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

using vx::test::WhenShown;
using namespace vx::win;

namespace {

// Collects the names in row order, so comparing with a fixed list checks the order of the rows as
// well as their content.
QStringList Names(const TDopOmezeniDlg& d, bool tickedOnly)
{
    QStringList names;
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = d.ListView1->topLevelItem(i);
        if (!tickedOnly || row->checkState(0) == Qt::Checked)
            names << row->text(0);
    }
    return names;
}

// Returns the first row with the name, so of two rows with the same text the second cannot be
// reached this way. A name that is not listed is reported as a test failure and gives null.
QTreeWidgetItem* Row(TDopOmezeniDlg& d, const QString& name)
{
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
        if (d.ListView1->topLevelItem(i)->text(0) == name)
            return d.ListView1->topLevelItem(i);
    ADD_FAILURE() << name.toStdString();
    return nullptr;
}

// Works for requests and routes alike, as both have codes and codecount. Only the first codecount
// entries are valid, so the rest of the array is left out.
std::vector<int> Codes(const auto& record)
{
    return std::vector<int>(record.codes.begin(), record.codes.begin() + record.codecount);
}

class RestrictionCodes : public vx::test::EngineDialogsTest {
protected:
    // The stored codes of a record, in key order.
    QString links(int key, int kind)
    {
        // Asks for each code separately and in ascending order, so the text does not depend on the
        // order of the stored rows: links to 9 and 4 give "4,9". A code missing from the loop's
        // list does not appear in the result. The parameters are key and then kind, the reverse of
        // ShowExtraConstraintsDialog.
        QStringList codes;
        for (int code : {3, 4, 7, 8, 9, 100, 101})
            if (firm.count(
                    QString("select count(*) from propojeniomezeni where idkliczdroj=%1 and idtypzdroje=%2 "
                            "and idklicomezeni=%3")
                        .arg(key)
                        .arg(kind)
                        .arg(code)) > 0)
                codes << QString::number(code);
        return codes.join(",");
    }
};

TEST_F(RestrictionCodes, StoredRecordsTickTheirLinksAndOkRewritesThem)
{
    // Each case is a stored record with its links before and after "Ok". In the first, 4 and 9 are
    // stored but only 9 has a name and is ticked; ticking "Chlazení" adds 3, and the save leaves
    // "3,9".
    struct Case {
        int kind, key;
        QStringList ticked;
        const char* tick; // ticked in the dialog before "Ok"
        QString before, after;
    } cases[] = {
        // Code 4 has no name: not shown, and gone after "Ok".
        {2, 1, {"Centrum města"}, "Chlazení", "4,9", "3,9"},
        {3, 12, {"Nebezpečný náklad"}, nullptr, "8", "8"},
        {4, 20, {"Hydraulické čelo", "Nebezpečný náklad"}, "Centrum města", "7,8", "7,8,9"},
        {3, 13, {}, "Chlazení", "", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Confirms the starting data, so a changed sample database fails here and not in the check
        // after the save.
        EXPECT_EQ(links(c.key, c.kind), c.before);
        QStringList ticked;
        // Starts as true so that the check below fails if the dialog never opened.
        bool pickersEnabled = true;
        WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
            ticked = Names(d, true);
            pickersEnabled = d.DateTimePicker1->isEnabled() || d.DateTimePicker2->isEnabled();
            // Stored records of these kinds have no service window, so the picker stays at 0:00.
            EXPECT_EQ(d.DateTimePicker1->time(), QTime(0, 0));
            if (c.tick)
                Row(d, c.tick)->setCheckState(0, Qt::Checked);
            d.Button2->click();
        });
        EXPECT_TRUE(io().ShowExtraConstraintsDialog(c.kind, c.key, {}));
        EXPECT_EQ(ticked, c.ticked);
        EXPECT_FALSE(pickersEnabled);
        EXPECT_EQ(links(c.key, c.kind), c.after);
    }
    // Other records keep their links.
    EXPECT_EQ(links(12, 0), "3,7");
    EXPECT_TRUE(answers.calls().empty());

    // "Storno" changes nothing, even with ticks changed.
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        Row(d, "Centrum města")->setCheckState(0, Qt::Unchecked);
        d.Button1->click();
    });
    EXPECT_FALSE(io().ShowExtraConstraintsDialog(2, 1, {}));
    // The result of the first case's save; "Storno" must not remove code 9 although its tick was
    // taken away.
    EXPECT_EQ(links(1, 2), "3,9");
}

TEST_F(RestrictionCodes, WithoutNamesOkDeletesEveryLinkOfTheRecord)
{
    // With no names there are no rows to tick, so "Ok" has nothing to insert, yet it must still
    // delete the old links.
    firm.execute("DELETE FROM nazvyomezeni");
    for (auto [kind, key] : {std::pair{2, 1}, std::pair{3, 12}, std::pair{4, 20}}) {
        // Starts at -1, so a count of 0 proves that the dialog was opened and its list was really
        // empty.
        int rows = -1;
        WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
            rows = d.ListView1->topLevelItemCount();
            d.Button2->click();
        });
        EXPECT_TRUE(io().ShowExtraConstraintsDialog(kind, key, {}));
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(links(key, kind), "");
    }
    EXPECT_EQ(links(12, 0), "3,7");
}

TEST_F(RestrictionCodes, RequestAndRouteInMemory)
{
    // A request: its codes ticked, its window shown; "Ok" writes the window back even with the
    // codes unchanged, and keeps only ticked codes that have names.
    TRouteStop request;
    // Code 7 has a name and code 4 has none, so the record goes in with {7, 4} and comes back with
    // {7}.
    vx::engine::addRestrictionCode(request, 7);
    vx::engine::addRestrictionCode(request, 4);
    request.timeod = vx::engine::timeOfDay(8, 0);
    request.timedo = vx::engine::timeOfDay(12, 30);
    QStringList ticked;
    QTime from, to;
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        ticked = Names(d, true);
        vx::test::saveScreenshot(&d, "restriction-codes");
        from = d.DateTimePicker1->time();
        to = d.DateTimePicker2->time();
        EXPECT_TRUE(d.DateTimePicker1->isEnabled());
        // Only the start is moved, from 8:00 to 9:15. The end must come back as the 12:30 that was
        // given.
        d.DateTimePicker1->setTime(QTime(9, 15));
        d.Button2->click();
    });
    EXPECT_TRUE(io().ShowExtraConstraintsDialog(0, 0, &request));
    EXPECT_EQ(ticked, QStringList{"Hydraulické čelo"});
    EXPECT_EQ(from, QTime(8, 0));
    EXPECT_EQ(to, QTime(12, 30));
    EXPECT_EQ(Codes(request), std::vector<int>{7});
    EXPECT_DOUBLE_EQ(request.timeod, vx::engine::timeOfDay(9, 15));
    EXPECT_DOUBLE_EQ(request.timedo, vx::engine::timeOfDay(12, 30));

    // A route: codes in list order; the request's window is not touched by mode 1.
    TRoute route;
    // The route starts with 9 and gets 3 by a tick. The result is {3, 9} because the codes are
    // gathered from the rows from top to bottom, not in the order they were ticked.
    vx::engine::addRestrictionCode(route, 9);
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        EXPECT_FALSE(d.DateTimePicker1->isEnabled());
        Row(d, "Chlazení")->setCheckState(0, Qt::Checked);
        d.Button2->click();
    });
    EXPECT_TRUE(io().ShowExtraConstraintsDialog(1, 0, &route));
    EXPECT_EQ(Codes(route), (std::vector<int>{3, 9}));

    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        Row(d, "Chlazení")->setCheckState(0, Qt::Unchecked);
        d.Button1->click();
    });
    EXPECT_FALSE(io().ShowExtraConstraintsDialog(1, 0, &route));
    EXPECT_EQ(Codes(route), (std::vector<int>{3, 9}));
    // The request and the route live in memory, so saving them must not write to the link table.
    EXPECT_EQ(firm.count("select count(*) from propojeniomezeni"), 8);
}

TEST_F(RestrictionCodes, AddingNamesTicksAgainFromTheRecord)
{
    TRoute route;
    vx::engine::addRestrictionCode(route, 3);
    QStringList all, ticked;
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        // Replaces the input window with a fixed answer, so the test needs no second dialog, and
        // checks the texts the dialog passes to it.
        d.InputBox = [](const QString& caption, const QString& prompt, const QString& value) {
            EXPECT_EQ(caption, "Vložit");
            EXPECT_EQ(prompt, "Vložte název nové vlastnosti");
            EXPECT_EQ(value, "");
            return QString("Rampa");
        };
        // This tick exists only in the list. Adding a name fills the list again from the route,
        // which holds just code 3, so the tick disappears.
        Row(d, "Hydraulické čelo")->setCheckState(0, Qt::Checked);
        d.SpeedButton1->click();
        d.SpeedButton1->click(); // the same text again: a second code
        all = Names(d, false);
        ticked = Names(d, true); // the unsaved tick is lost
        // Both rows named "Rampa" have to be ticked, and Row() would find only the first of them.
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            if (d.ListView1->topLevelItem(i)->text(0) == "Rampa")
                d.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        d.InputBox = [](const QString&, const QString&, const QString&) { return QString(); };
        d.SpeedButton1->click(); // an empty answer adds nothing
        // Four names from the start and two added ones; the empty answer leaves it at six.
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 6);
        d.Button2->click();
    });
    EXPECT_TRUE(io().ShowExtraConstraintsDialog(1, 0, &route));
    EXPECT_EQ(all, (QStringList{"Chlazení", "Hydraulické čelo", "Nebezpečný náklad", "Centrum města", "Rampa",
                                "Rampa"}));
    EXPECT_EQ(ticked, QStringList{"Chlazení"});
    ASSERT_EQ(route.codecount, 3);
    EXPECT_EQ(route.codes[0], 3);
    // Equal texts are still separate names with their own codes, so the route gets two different
    // codes after 3.
    EXPECT_NE(route.codes[1], route.codes[2]);
    EXPECT_EQ(firm.count("select count(*) from nazvyomezeni where nazev='Rampa'"), 2);
}

TEST_F(RestrictionCodes, DeletingANameDeletesItsLinks)
{
    // Without a selected row nothing is asked; "No" keeps the name.
    answers.push(IDNO);
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        EXPECT_FALSE(d.SpeedButton2->isEnabled());
        // Called directly because a click on a disabled button does nothing. The handler itself
        // must cope with having no selected row.
        d.SpeedButton2Click();
        EXPECT_TRUE(answers.calls().empty());
        d.ListView1->setCurrentItem(Row(d, "Nebezpečný náklad"));
        EXPECT_TRUE(d.SpeedButton2->isEnabled());
        d.SpeedButton2->click();
        EXPECT_EQ(d.ListView1->topLevelItemCount(), 4);
        // "Yes": the name goes, and with it the links of every record.
        d.ListView1->setCurrentItem(Row(d, "Nebezpečný náklad"));
        // The one queued answer, IDNO, was used up by the first question, so this second question
        // is not answered from the queue.
        d.SpeedButton2->click();
        EXPECT_EQ(Names(d, false), (QStringList{"Chlazení", "Hydraulické čelo", "Centrum města"}));
        // The deletion is stored at once and not on "Ok", so leaving with "Storno" does not bring
        // the name back.
        d.Button1->click();
    });
    EXPECT_FALSE(io().ShowExtraConstraintsDialog(3, 12, {}));
    ASSERT_EQ(answers.calls().size(), 2u);
    EXPECT_EQ(answers.calls()[0].text, "Opravdu si přejete smazat aktuální omezení?");
    EXPECT_EQ(answers.calls()[0].caption, "Dotaz");
    EXPECT_EQ(answers.calls()[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(firm.count("select count(*) from nazvyomezeni where klic=8"), 0);
    EXPECT_EQ(firm.count("select count(*) from propojeniomezeni where idklicomezeni=8"), 0);
    // Record 20 of kind 4 had 7 and 8. It was not the record being edited, yet it loses 8 as well.
    EXPECT_EQ(links(20, 4), "7");
}

TEST_F(RestrictionCodes, AFailedSaveKeepsTheOldLinks)
{
    // The connection fails after the delete step: every insert is refused.
    firm.execute("CREATE TRIGGER cut BEFORE INSERT ON propojeniomezeni BEGIN SELECT RAISE(ABORT, 'spojení "
                 "přerušeno'); END");
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        // ABORT in the trigger undoes just the refused insert. The delete that ran before it in
        // the same transaction is undone only by a rollback, which is what the unchanged "4,9"
        // below proves.
        Row(d, "Chlazení")->setCheckState(0, Qt::Checked);
        d.Button2->click();
    });
    EXPECT_FALSE(io().ShowExtraConstraintsDialog(2, 1, {}));
    EXPECT_EQ(links(1, 2), "4,9");
    ASSERT_FALSE(answers.calls().empty());
    // Only the start of the message is compared, so text after it may vary.
    EXPECT_TRUE(answers.calls().back().text.startsWith(
        "Omezení se nepodařilo uložit, uložená omezení zůstala beze změny."));
    EXPECT_EQ(answers.calls().back().caption, "Chyba");
}

TEST_F(RestrictionCodes, At50CodesAFurtherTickIsRefused)
{
    // With the four existing names this makes 51 rows, one more than a record may hold.
    for (int i = 0; i < 47; ++i)
        firm.execute(QString("INSERT INTO nazvyomezeni (nazev) VALUES ('Vlastnost %1')").arg(i));
    TRoute route;
    int ticked = 0;
    WhenShown<TDopOmezeniDlg>([&](TDopOmezeniDlg& d) {
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            d.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        // Counted after ticking every row: the refused tick has been taken back, so 50 remain.
        ticked = int(Names(d, true).size());
        d.Button2->click();
    });
    EXPECT_TRUE(io().ShowExtraConstraintsDialog(1, 0, &route));
    EXPECT_EQ(ticked, 50);
    EXPECT_EQ(route.codecount, 50);
    // One message for the 51st tick; the first 50 ticks and "Ok" raise none.
    ASSERT_EQ(answers.calls().size(), 1u);
    EXPECT_EQ(answers.calls()[0].text, "Lze zadat nejvýše 50 omezení.");
}

} // namespace
