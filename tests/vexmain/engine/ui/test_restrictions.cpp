// The road restrictions window: the list over "omezeni.xml" beside the program, adding by a map
// click through the edit dialog, deleting, the markers of ticked rows, the tooltip, placement,
// and the failures of the file.

#include "engineuisupport.h"

#include "vexmain/engine/ui/TOmezeni.h"
#include "vexmain/shell/TInOutManager.h"

#include "platform/ado/Recordset.h"

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using vx::test::WhenShown;

namespace {

// Stands in for the distribution window and writes each request down as a line of text, so one
// list comparison checks the calls, their arguments and their order.
class HostDouble : public TRestrictionsHost {
public:
    // A fixed rectangle, from which the placement test works out where the window must appear.
    QRect WindowGeometry() const override { return QRect(100, 50, 800, 600); }
    void ArmRestrictionPoint() override { Calls << "arm"; }
    void PlaceMapObject(const QString& x, const QString& y, short code, const QString& label, int kind,
                        int state, int mode) override
    {
        Calls << QString("place %1 %2 %3 %4 %5 %6 %7")
                     .arg(x, y)
                     .arg(code)
                     .arg(label)
                     .arg(kind)
                     .arg(state)
                     .arg(mode);
    }
    void ObjectDelete(short code) override { Calls << QString("delete %1").arg(code); }
    QStringList Calls;
};

class Restrictions : public vx::test::EngineDialogsTest {
protected:
    void SetUp() override
    {
        EngineDialogsTest::SetUp();
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath("../../vexmain/app/omezeni.xml"), file()));
        // QFile::copy also copies the permissions, so a read-only sample would give a file the
        // window could not save to.
        QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
        auto h = std::make_unique<HostDouble>();
        // The window takes ownership of the double. This plain pointer is for reading Calls and is
        // valid only as long as the window exists.
        host = h.get();
        window = std::make_unique<TOmezeni>(std::move(h));
    }
    QString file() const { return folder.filePath("omezeni.xml"); }
    // Adds at the point through the edit dialog with the texts; Ok or Storno.
    bool add(const QString& name, const QString& x, bool ok = true, const QString& description = "most",
             QDate from = QDate(2024, 3, 1), QDate to = QDate(2024, 3, 15))
    {
        WhenShown<TOmezeniEditDlg>([=](TOmezeniEditDlg& d) {
            d.Edit1->setText(name);
            d.Edit2->setText(description);
            d.DateTimePicker1->setDate(from);
            d.DateTimePicker2->setDate(to);
            (ok ? d.Button1 : d.Button2)->click();
        });
        // Y is "200" for every restriction added here; X tells them apart. The result is that of
        // AddRestriction: true when the row was stored.
        return window->AddRestriction(x, "200");
    }
    // "key name" per row, and whether any row is ticked.
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window->ListView1->topLevelItem(i);
            // The key is not visible in the list; it is kept as user data on column 0, while the
            // name is the text of column 1.
            out << row->data(0, Qt::UserRole).toString() + " " + row->text(1) +
                       (row->checkState(0) == Qt::Checked ? " ticked" : "");
        }
        return out;
    }
    void select(int row)
    {
        QTreeWidgetItem* item = window->ListView1->topLevelItem(row);
        window->ListView1->setCurrentItem(item);
        item->setSelected(true);
    }

    // Declared before the window, so the window is destroyed first and its folder still exists at
    // that time.
    vx::test::ScopedProgramFolder folder;
    HostDouble* host = nullptr;
    std::unique_ptr<TOmezeni> window;
};

TEST_F(Restrictions, KeysFollowTheLargestAndAreReusedAfterTheLargestIsDeleted)
{
    ASSERT_TRUE(window->LoadList());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(add("most", "100"));
    EXPECT_TRUE(add("objížďka", "300"));
    EXPECT_EQ(rows(), (QStringList{"1 most", "2 objížďka"}));
    // The first column shows the start date without leading zeros.
    EXPECT_EQ(window->ListView1->topLevelItem(0)->text(0), "1.3.2024");

    select(1);
    // The answer is queued first, as the question is asked and answered within DeleteRestriction.
    answers.push(vx::win::IDYES);
    EXPECT_TRUE(window->DeleteRestriction());
    EXPECT_EQ(answers.calls().back().text, "Opravdu si přejete smazat aktuální záznam?");
    EXPECT_EQ(rows(), QStringList{"1 most"});
    // A new key is the largest one plus 1. With 2 deleted the largest is 1, so "práce" gets 2
    // again.
    EXPECT_TRUE(add("práce", "400"));
    EXPECT_EQ(rows(), (QStringList{"1 most", "2 práce"}));

    select(0);
    answers.push(vx::win::IDNO);
    EXPECT_FALSE(window->DeleteRestriction());
    EXPECT_EQ(rows().size(), 2);

    // What the file holds, read afresh.
    vx::ado::Recordset stored;
    // A separate recordset reads the file itself, so these checks do not rely on what the window
    // holds in memory.
    stored.loadFromFile(file());
    ASSERT_EQ(stored.recordCount(), 2);
    // The newest restriction is the last record, here the one that reused key 2.
    stored.last();
    EXPECT_EQ(stored.asInteger("klic"), 2);
    EXPECT_EQ(stored.asString("nazev"), "práce");
    EXPECT_EQ(stored.asString("x"), "400");
    EXPECT_EQ(stored.asString("y"), "200");
    EXPECT_EQ(stored.asString("typ"), "0");
    EXPECT_EQ(stored.asDateTime("datumod"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(stored.asDateTime("datumdo"), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
}

// Two programs on one list: what the other saved meanwhile stays (a key both gave is given anew,
// a row the other deleted stays deleted).
TEST_F(Restrictions, TwoProgramsKeepEachOthersRestrictions)
{
    ASSERT_TRUE(window->LoadList());
    // Both windows load the file while it is empty, so each would give key 1 to its first
    // restriction.
    TOmezeni other(std::make_unique<HostDouble>());
    ASSERT_TRUE(other.LoadList());
    const auto addIn = [&](TOmezeni& w, const QString& name) {
        WhenShown<TOmezeniEditDlg>([=](TOmezeniEditDlg& d) {
            d.Edit1->setText(name);
            d.Button1->click();
        });
        return w.AddRestriction("100", "200");
    };
    EXPECT_TRUE(addIn(other, "objížďka"));
    EXPECT_TRUE(add("most", "100"));
    // The other window has already stored key 1, so "most" is saved under 2, and the list now
    // shows both rows.
    EXPECT_EQ(rows(), (QStringList{"1 objížďka", "2 most"}));

    // The other window's list dates from its own add, and its only row is "objížďka" with key 1.
    other.ListView1->setCurrentItem(other.ListView1->topLevelItem(0));
    other.ListView1->topLevelItem(0)->setSelected(true);
    answers.push(vx::win::IDYES);
    EXPECT_TRUE(other.DeleteRestriction());
    EXPECT_TRUE(add("práce", "300"));
    // This window still listed key 1 when it added "práce". The save must not write that row back,
    // and the new key follows 2, the largest one left.
    EXPECT_EQ(rows(), (QStringList{"2 most", "3 práce"}));
}

TEST_F(Restrictions, CancelledEditStoresNothingAndTheDialogStartsWithToday)
{
    window->LoadList();
    QString shownName, shownFrom;
    WhenShown<TOmezeniEditDlg>([&](TOmezeniEditDlg& d) {
        shownName = d.Edit1->text();
        shownFrom = d.DateTimePicker1->date().toString(Qt::ISODate);
        // Closing with Button2 makes AddRestriction return false, and no row may appear in the
        // list.
        d.Button2->click();
    });
    EXPECT_FALSE(window->AddRestriction("1", "2"));
    EXPECT_EQ(shownName, "Nazev...");
    EXPECT_EQ(shownFrom, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Restrictions, TickedRowsShowTheirMarkersAndTheTooltipGivesThePeriod)
{
    window->LoadList();
    add("most", "100");
    // Name and description differ here, unlike in the first row where both are "most". The tooltip
    // below must show "oprava", which proves that it uses the description.
    add("objížďka", "300", true, "oprava", QDate(2024, 12, 24), QDate(2025, 1, 2));
    EXPECT_EQ(window->TipText(1), "1.3.2024 - 15.3.2024  - most");
    EXPECT_EQ(window->ListView1->topLevelItem(1)->toolTip(0), "24.12.2024 - 2.1.2025  - oprava");
    // No row has key 9, and an unknown key gives an empty text.
    EXPECT_EQ(window->TipText(9), "");

    // Drops what the host was asked to do during the two adds, so the lists below hold the effect
    // of a single tick.
    host->Calls.clear();
    window->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // A marker's code is 30000 plus the key, so key 1 gives 30001. One changed tick goes through
    // all rows: ticked ones are placed, the others deleted.
    EXPECT_EQ(host->Calls, (QStringList{"place 100 200 30001 most 8 3 0", "delete 30002"}));
    host->Calls.clear();
    window->ListView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(host->Calls, (QStringList{"delete 30001", "delete 30002"}));

    // An add reloads the list: no row is ticked any more.
    window->ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    add("třetí", "500");
    EXPECT_EQ(rows(), (QStringList{"1 most", "2 objížďka", "3 třetí"}));
}

TEST_F(Restrictions, KeysBeyondTheMarkerRangeAreRefused)
{
    vx::ado::Recordset stored;
    stored.loadFromFile(file());
    stored.insert();
    // Stored straight into the file, as reaching the largest key through the dialog would take
    // thousands of adds.
    stored.setValue("klic", TOmezeni::MaxKey);
    stored.setValue("nazev", "poslední");
    stored.post();
    stored.saveToFile(file());
    const QByteArray before = vx::test::readFileBytes(file());

    window->LoadList();
    // Marker codes are passed as short, whose largest value is 32767, so 30000 + 2767 just fits.
    // The next key has no code and gives -1.
    EXPECT_EQ(TOmezeni::MarkerCode(2767), 32767);
    EXPECT_EQ(TOmezeni::MarkerCode(2768), -1);
    EXPECT_FALSE(add("další", "1"));
    EXPECT_TRUE(answers.calls().back().text.startsWith("Další dopravní omezení nelze přidat"));
    // Comparing bytes shows that the refused add did not even rewrite the file with the same
    // content.
    EXPECT_EQ(vx::test::readFileBytes(file()), before);
}

TEST_F(Restrictions, AMissingOrBrokenFileGivesAnEmptyListAndAMessage)
{
    // The empty array stands for a missing file, and the second content is XML whose root element
    // is never closed.
    for (const QByteArray& content : {QByteArray(), QByteArray("<xml><nic/>")}) {
        QFile::remove(file());
        if (!content.isEmpty()) {
            QFile f(file());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        answers.clear();
        EXPECT_FALSE(window->LoadList());
        EXPECT_TRUE(rows().isEmpty());
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.startsWith("Seznam dopravních omezení nelze načíst"))
            << content.data();
        // Adding needs a loaded file.
        EXPECT_FALSE(window->AddRestriction("1", "2"));
        // The refused add brings a message of its own, on top of the one from loading.
        EXPECT_EQ(answers.calls().size(), 2u);
    }
}

TEST_F(Restrictions, AValueThatDoesNotConvertIsADamagedFile)
{
    // A date or a key in a column declared as text that holds no date or number.
    for (const char* name : {"datumdo_text.xml", "klic_text.xml", "datumod_empty.xml"}) {
        SCOPED_TRACE(name);
        // QFile::copy does not overwrite, so the file of the previous round has to go first.
        QFile::remove(file());
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("restrictions/") + name), file()));
        answers.clear();
        // Hidden first, so that isVisible() below shows what ShowFor did in this round.
        window->hide();
        // ShowFor loads the list as well. A damaged file must not keep the window from opening: it
        // comes up empty, with one message.
        window->ShowFor();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(rows().isEmpty());
        ASSERT_EQ(answers.calls().size(), 1u);
        EXPECT_TRUE(answers.calls()[0].text.startsWith("Seznam dopravních omezení nelze načíst"));
        EXPECT_EQ(window->TipText(1), "");
        EXPECT_FALSE(window->AddRestriction("1", "2"));
    }
    // Text columns whose values convert are read as they are.
    QFile::remove(file());
    ASSERT_TRUE(QFile::copy(vx::test::testDataPath("restrictions/text_columns_ok.xml"), file()));
    // The add below saves to this file, so the copy must be writable.
    QFile::setPermissions(file(), QFile::ReadOwner | QFile::WriteOwner);
    answers.clear();
    ASSERT_TRUE(window->LoadList());
    EXPECT_EQ(rows(), QStringList{"4 most"});
    EXPECT_TRUE(add("další", "300"));
    // The only stored key is 4, so the next one is 5. Reading the key as text must not spoil this
    // calculation.
    EXPECT_EQ(rows(), (QStringList{"4 most", "5 další"}));
    EXPECT_TRUE(answers.calls().empty());
}

TEST_F(Restrictions, TheWindowSitsBesideTheDistributionWindowAndItsAddButtonArmsTheMap)
{
    window->ShowFor();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Dopravní omezení");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The right edge of the host's rectangle is 100 + 800; the window ends 10 pixels before it and
    // starts 160 below the top, at 210.
    EXPECT_EQ(window->pos(), QPoint(100 + 800 - window->width() - 10, 50 + 160));
    window->SpeedButton2->click();
    // The button only asks the host for a point on the map; the restriction itself is added later
    // through AddRestriction.
    EXPECT_EQ(host->Calls, QStringList{"arm"});
    EXPECT_FALSE(window->SpeedButton1->isVisible());
    vx::test::saveScreenshot(window.get(), "restrictions");
}

TEST_F(Restrictions, TheControllerOpensTheProgramsWindow)
{
    QWidget distribution;
    distribution.setGeometry(0, 0, 900, 700);
    io().OpenRestrictionsWindow(&distribution);
    // The cast gives null if the member is empty or holds another kind of window, and the
    // assertion covers both.
    auto* opened = dynamic_cast<TOmezeni*>(io().RestrictionsWindow);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    io().CloseRestrictionsWindow();
    // Closing must also clear the pointer, so that nobody uses a window that is gone.
    EXPECT_FALSE(io().RestrictionsWindow);
}

} // namespace

namespace {

TEST_F(Restrictions, AFailedSaveIsReportedAndLeavesTheFileAsItWas)
{
    window->LoadList();
    add("most", "100");
    const QByteArray before = vx::test::readFileBytes(file());
    // The program's folder is gone when the next add saves.
    const QByteArray saved = qgetenv("VEXLOR_PROGRAM_DIR");
    // The folder is looked up again for the save, so changing the variable now makes a loaded
    // window write to a folder that does not exist.
    qputenv("VEXLOR_PROGRAM_DIR", QFile::encodeName(folder.filePath("chybí")));
    answers.clear();
    EXPECT_FALSE(add("objížďka", "300"));
    // Restored before the assertions, since a failing ASSERT leaves the test and would pass the
    // wrong folder on to later tests.
    qputenv("VEXLOR_PROGRAM_DIR", saved);
    ASSERT_FALSE(answers.calls().empty());
    EXPECT_TRUE(answers.calls()[0].text.startsWith("Seznam dopravních omezení nelze uložit"))
        << answers.calls()[0].text.toStdString();
    EXPECT_EQ(vx::test::readFileBytes(file()), before);
    EXPECT_TRUE(window->LoadList());
    // After a fresh load from the right folder only "most" is there: the refused row reached
    // neither the file nor the reloaded list.
    EXPECT_EQ(rows(), QStringList{"1 most"});
}

} // namespace
