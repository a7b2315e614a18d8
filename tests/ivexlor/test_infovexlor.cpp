// The information panel over the fixture firm (tests/data/ivexlor) on SQLite and PostgreSQL:
// title, sums, the four views in the six ranges, the cases without data, the layout on resize.

#include "common/TestSupport.h"
#include "ivexlor/InfoVexlor.h"
#include "ivexlor/ivexlormodule.h"
#include "ivexlorfixture.h"
#include "platform/text/Clock.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Stands in the global namespace, where QString is declared, so that GoogleTest finds it by
// argument-dependent lookup and shows readable text in a failed comparison.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

using vx::test::setLastFirm;

// One folder for all tests of the program, removed at its end. A test that changes a firm
// therefore needs a file name of its own.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Holds the application's clock at 9:15 of one day. The destructor sets a null time instead of the
// earlier one, so two of these must not overlap: the end of the inner one would take away the
// outer one's day as well.
class ScopedToday {
public:
    explicit ScopedToday(const QDate& day) { vx::clock::setFixedNow(QDateTime(day, QTime(9, 15))); }
    ~ScopedToday() { vx::clock::setFixedNow(QDateTime()); }
};

// The expected rows and the sums counted from 2003 on belong to this day.
const QDate FixtureToday(2003, 3, 5);

// The fixture firm once per program: a SQLite file, and a server database behind a data link
// in a folder whose name holds a semicolon.
QString sqliteFirm()
{
    // Shared by several tests, so none of them may write to it; the test that changes rows makes
    // its own copies.
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("Firma_info.mdb"));
        vx::test::copyFixtureFirm(p);
        return p;
    }();
    return path;
}

QString postgresFirm()
{
    // Made on first request, so that a run without the server case does not need the server. If
    // the constructor throws, the pointer stays null and the next call tries again.
    static std::unique_ptr<vx::test::PgFixtureFirm> firm;
    if (!firm) {
        QDir(folder().path()).mkpath(QStringLiteral("server;link"));
        firm = std::make_unique<vx::test::PgFixtureFirm>(
            folder().filePath(QStringLiteral("server;link/Firma.udl")));
    }
    return firm->udlPath();
}

// A missing child is recorded as a failure under its name and comes back as null. EXPECT is used
// because a fatal ASSERT cannot stand in a function that returns a value.
template <typename T> T* child(InfoVexlor& panel, const char* name)
{
    T* w = panel.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString labelText(InfoVexlor& panel, const char* name)
{
    QLabel* label = child<QLabel>(panel, name);
    // Differs from an empty text, so a missing label cannot pass where an empty one is expected.
    return label ? label->text() : QStringLiteral("<none>");
}

QStringList column(QTreeWidget* list, int index)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(index);
    return out;
}

QStringList row(QTreeWidget* list, int index)
{
    QStringList out;
    // A row past the end gives a null item and so an empty list, which fails the comparison
    // instead of crashing.
    if (QTreeWidgetItem* item = list->topLevelItem(index))
        for (int c = 0; c < 5; ++c)
            out << item->text(c);
    return out;
}

// Expects the firm's title, the four sums and the list to be empty, while Label17 keeps its text
// without a database. The reason is added to the messages, because several cases share these
// checks.
void expectEmptyState(InfoVexlor& panel, const char* why)
{
    EXPECT_EQ(labelText(panel, "Label16"), "") << why;
    for (const char* sum : {"Label5", "Label8", "Label11", "Label14"})
        EXPECT_EQ(labelText(panel, sum), "") << why << " " << sum;
    EXPECT_EQ(child<QTreeWidget>(panel, "ListView1")->topLevelItemCount(), 0) << why;
    EXPECT_EQ(labelText(panel, "Label17"), "1.0.1") << why;
}

// Counts entries by the mark that begins their time. The path is relative to the working folder,
// and the log grows through the whole program, so tests compare with an earlier count and not with
// zero.
int errorLogEntries()
{
    return QString::fromLatin1(vx::test::readFileBytes(QStringLiteral("error.log"))).count("Date-Time: ");
}

QString artifactsDir()
{
    return qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/../artifacts");
}

QByteArray fileHash(const QString& path)
{
    return QCryptographicHash::hash(vx::test::readFileBytes(path), QCryptographicHash::Sha256);
}

const char* const STK = " - konec STK";
const char* const Emise = " - končí platnost emisí";

// Joins the parts as the list shows them: "Avia", "1A2 3456" and STK give "Avia 1A2 3456 - konec
// STK". The parts are read as UTF-8, since names such as "Škoda" would come out garbled as
// Latin-1.
QString car(const char* name, const char* plate, const char* suffix)
{
    return QString::fromUtf8(name) + ' ' + QString::fromUtf8(plate) + QString::fromUtf8(suffix);
}

// Runs the same test body over both kinds of database, so the expected values have to hold for
// SQLite and PostgreSQL alike. A parameter other than "sqlite" means the server.
class PanelOverFirm : public ::testing::TestWithParam<const char*> {
protected:
    QString firm() const
    {
        return QString::fromLatin1(GetParam()) == QLatin1String("sqlite") ? sqliteFirm() : postgresFirm();
    }
};

} // namespace

TEST_P(PanelOverFirm, TitleSumsAndEveryViewInEveryRange)
{
    // The clock is fixed and the setting written before the panel is made, because the panel reads
    // both while it is being created.
    const ScopedToday today(FixtureToday);
    const QString path = firm();
    setLastFirm(path);
    InfoVexlor panel;
    panel.resize(700, 500);
    EXPECT_EQ(panel.CurrentDatabasePath(), path);
    EXPECT_EQ(labelText(panel, "Label16"), "Doprava Novák s.r.o.");
    // Done since 1.1.2003 (31.12.2002 left out, 2004 counted), planned with stav 0 at any date;
    // a row without an amount adds nothing.
    EXPECT_EQ(labelText(panel, "Label5"), " 4 000,50");
    EXPECT_EQ(labelText(panel, "Label8"), " 3 250,25");
    EXPECT_EQ(labelText(panel, "Label11"), " 9 500,00");
    EXPECT_EQ(labelText(panel, "Label14"), " 1 200,00");
    EXPECT_EQ(labelText(panel, "Label17"), "1.0.1");

    // Expected descriptions by the index of the range in Combo2; the order of the rows is compared
    // too. Range 3 reaches back before today: it holds "Prodloužení průkazu" of 26.2.2003.
    const QStringList planned[6] = {
        {"Výměna rozvodů"},
        {},
        {"Geometrie"},
        {"Výměna rozvodů", "Prodloužení průkazu", "a....b"},
        {"Výměna rozvodů", "Geometrie", "Kurz první pomoci"},
        {"Výměna rozvodů", "Geometrie", "Kurz první pomoci", "Mimo týden", "a....b", "Konec měsíce"},
    };
    // The planned rows without "Geometrie", which leaves range 2 empty.
    const QStringList open[6] = {
        {"Výměna rozvodů"},
        {},
        {},
        {"Výměna rozvodů", "Prodloužení průkazu", "a....b"},
        {"Výměna rozvodů", "Kurz první pomoci"},
        {"Výměna rozvodů", "Kurz první pomoci", "Mimo týden", "a....b", "Konec měsíce"},
    };
    const QStringList done[6] = {
        {"Servisní prohlídka"},
        {"Školení řidičů"},
        {},
        {"Servisní prohlídka", "Školení řidičů", "Cestovné"},
        {"Servisní prohlídka"},
        {"Servisní prohlídka", "Školení řidičů"},
    };
    // One vehicle can stand here twice with different deadlines, as Avia does in range 4, so the
    // suffix is needed to tell the rows apart.
    const QStringList deadlines[6] = {
        {car("Avia", "1A2 3456", STK)},
        {car("Tatra", "2B3 4567", STK)},
        {car("Tatra", "2B3 4567", Emise)},
        {car("Avia", "1A2 3456", STK), car("Tatra", "2B3 4567", STK), car("Škoda", "3C4 5678", Emise)},
        {car("Avia", "1A2 3456", STK), car("Avia", "1A2 3456", Emise), car("Tatra", "2B3 4567", Emise)},
        {car("Avia", "1A2 3456", STK), car("Tatra", "2B3 4567", STK), car("Avia", "1A2 3456", Emise),
         car("Tatra", "2B3 4567", Emise), car("Bez termínu", "5E6 7890", Emise)},
    };
    const struct {
        const char* button;
        const QStringList* rows;
    } views[] = {{"Option1", planned}, {"Option2", open}, {"Option3", done}, {"Option4", deadlines}};

    auto* list = child<QTreeWidget>(panel, "ListView1");
    auto* ranges = child<QComboBox>(panel, "Combo2");
    // The tables above have six entries, so another number of ranges ends the test before the
    // loops.
    ASSERT_EQ(ranges->count(), 6);
    EXPECT_EQ(ranges->currentText(), "Dnes");
    for (const auto& view : views) {
        // click() emits the signals of a user's click; setChecked would not emit clicked.
        child<QRadioButton>(panel, view.button)->click();
        for (int r = 0; r < 6; ++r) {
            // The loop ends at index 5, so the next view begins with a real change to 0; setting
            // the index that is already current emits no change signal.
            ranges->setCurrentIndex(r);
            EXPECT_EQ(column(list, 3), view.rows[r])
                << view.button << " / " << ranges->itemText(r).toStdString();
        }
        // Both runs would write the same names, such as ivexlor-Option1.png, so one of them saves
        // the pictures.
        if (QString::fromLatin1(GetParam()) == QLatin1String("sqlite")) {
            QDir().mkpath(artifactsDir());
            panel.grab().save(artifactsDir() + QStringLiteral("/ivexlor-%1.png").arg(view.button));
        }
    }

    // Cells: the stored time, plain numbers with a decimal comma, zeros empty.
    child<QRadioButton>(panel, "Option3")->click();
    ranges->setCurrentIndex(0);
    EXPECT_EQ(row(list, 0),
              QStringList({"5.3.2003 10:30:00", "125000", "12,5", "Servisní prohlídka", "1500,5"}));
    child<QRadioButton>(panel, "Option1")->click();
    EXPECT_EQ(row(list, 0), QStringList({"5.3.2003", "130000", "", "Výměna rozvodů", "8000"}));
    ranges->setCurrentIndex(3);
    EXPECT_EQ(row(list, 1), QStringList({"26.2.2003", "", "", "Prodloužení průkazu", ""}));
    child<QRadioButton>(panel, "Option4")->click();
    ranges->setCurrentIndex(0);
    EXPECT_EQ(row(list, 0), QStringList({"5.3.2003", "", "", car("Avia", "1A2 3456", STK), ""}));
    // Deadline rows carry no distance or amount, so this view shrinks columns 1 and 4 to nothing
    // while the description stays visible.
    EXPECT_EQ(list->columnWidth(1), 0);
    EXPECT_EQ(list->columnWidth(4), 0);
    EXPECT_GT(list->columnWidth(3), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, PanelOverFirm, ::testing::Values("sqlite", "postgres"));

TEST(Panel, WithoutADatabaseEverythingIsEmpty)
{
    const ScopedToday today(FixtureToday);
    QDir dir(folder().path());
    // A folder whose name ends like a firm file: the name alone must not be enough.
    dir.mkpath(QStringLiteral("Folder.mdb"));
    const QString hidden = folder().filePath(QStringLiteral(".Skryta.mdb"));
    // A complete firm, so an empty panel can come only from the file being hidden, not from its
    // contents.
    vx::test::copyFixtureFirm(hidden);

    const struct {
        const char* why;
        std::function<void()> set;
    } cases[] = {
        {"no value", [] { vx::test::removeLastFirm(); }},
        {"a 32-bit number", [] { vx::test::setLastFirmNumber(42); }},
        {"a hidden file", [&] { setLastFirm(hidden); }},
        {"a folder", [&] { setLastFirm(dir.filePath(QStringLiteral("Folder.mdb"))); }},
        {"a missing file", [&] { setLastFirm(dir.filePath(QStringLiteral("Missing.mdb"))); }},
    };
    for (const auto& c : cases) {
        c.set();
        InfoVexlor panel;
        expectEmptyState(panel, c.why);
        // Switching the view asks for rows again, which has to stay harmless without a database.
        child<QRadioButton>(panel, "Option4")->click();
        EXPECT_EQ(child<QTreeWidget>(panel, "ListView1")->topLevelItemCount(), 0) << c.why;
    }
    // A number in the setting is read as its decimal text, here "42", which names no firm file.
    vx::test::setLastFirmNumber(42);
    InfoVexlor panel;
    EXPECT_EQ(panel.CurrentDatabasePath(), "42");
    // FileExists gets a variable so that the test can see that the path is left as it was.
    QString p = hidden;
    EXPECT_FALSE(panel.FileExists(p));
    EXPECT_EQ(p, hidden);
    // The opposite case, which shows that FileExists does not simply refuse everything.
    p = sqliteFirm();
    EXPECT_TRUE(panel.FileExists(p));
}

TEST(Panel, PathsHoldingSemicolonsAndQuotes)
{
    const ScopedToday today(FixtureToday);
    QDir dir(folder().path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("a;b 'c'")));
    // The extension is in capitals on purpose: it must be recognised in either case.
    const QString mdb = dir.filePath(QStringLiteral("a;b 'c'/Fir;ma.MDB"));
    vx::test::copyFixtureFirm(mdb);
    // A data link to a firm file, itself in that folder.
    const QString udl = dir.filePath(QStringLiteral("a;b 'c'/Link;1.udl"));
    // A semicolon separates the parts of an init string, so the path stands in double quotes;
    // without them it would end at "a".
    vx::test::writeDataLink(udl,
                            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%1\"").arg(mdb));
    // Both paths lead to the same firm file, one directly and one through the link, so the same
    // title and sum are expected.
    for (const QString& path : {mdb, udl}) {
        setLastFirm(path);
        InfoVexlor panel;
        EXPECT_EQ(labelText(panel, "Label16"), "Doprava Novák s.r.o.") << path.toStdString();
        EXPECT_EQ(labelText(panel, "Label5"), " 4 000,50") << path.toStdString();
    }
}

TEST(Panel, ADatabaseThatDoesNotOpenIsLoggedOnce)
{
    const ScopedToday today(FixtureToday);
    const QString broken = folder().filePath(QStringLiteral("Broken.mdb"));
    {
        // The block closes the file before a panel opens it. With 4096 bytes of "x" the file
        // exists under a fitting name but is no database, so the failure comes from opening it.
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // A complete firm under another extension, so the name is the sole reason for the refusal.
    const QString other = folder().filePath(QStringLiteral("Firma.txt"));
    vx::test::copyFixtureFirm(other);

    // Earlier tests may have left entries in the log, so the checks below count from here.
    const int before = errorLogEntries();
    setLastFirm(broken);
    {
        InfoVexlor panel;
        expectEmptyState(panel, "broken file");
        // Both clicks meet the broken file again, yet the count stays at one entry for the same
        // failure.
        child<QAbstractButton>(panel, "Command2")->click();
        child<QRadioButton>(panel, "Option3")->click();
        expectEmptyState(panel, "broken file, again");
        EXPECT_EQ(errorLogEntries(), before + 1);
        EXPECT_TRUE(vx::test::readFileBytes("error.log").contains("InfoVexlor: "))
            << "the entry names the panel";

        // A firm that opens, then the broken one again: a new entry.
        setLastFirm(sqliteFirm());
        child<QAbstractButton>(panel, "Command2")->click();
        EXPECT_EQ(labelText(panel, "Label16"), "Doprava Novák s.r.o.");
        setLastFirm(broken);
        child<QAbstractButton>(panel, "Command2")->click();
        expectEmptyState(panel, "broken file after a good one");
        EXPECT_EQ(errorLogEntries(), before + 2);
    }
    // The wrong extension is logged as well, which makes the third entry.
    setLastFirm(other);
    InfoVexlor panel;
    expectEmptyState(panel, "neither .mdb nor .udl");
    EXPECT_EQ(errorLogEntries(), before + 3);
}

TEST(Panel, FollowsTheSettingAndTheDatabaseAndWritesNeither)
{
    // Two copies of this test's own, since it writes to the files; the changed name in the second
    // shows which firm the panel has open.
    const QString a = folder().filePath(QStringLiteral("FirmaA.mdb"));
    const QString b = folder().filePath(QStringLiteral("FirmaB.mdb"));
    vx::test::copyFixtureFirm(a);
    vx::test::copyFixtureFirm(b);
    vx::test::execSqlite(b, QStringLiteral("UPDATE firma SET nazev = 'Firma B'"));
    setLastFirm(a);
    const QString machine = qEnvironmentVariable("VEXLOR_REGISTRY_DIR") + QStringLiteral("/machine.reg");

    // Declared outside the block so that the panel outlives the clock setting it is created under.
    std::unique_ptr<InfoVexlor> panel;
    {
        // The year of the sums is the year of the panel's creation.
        const ScopedToday created(QDate(2004, 1, 10));
        panel = std::make_unique<InfoVexlor>();
    }
    // Of the 4 000,50 counted from 2003 on, 500,00 belongs to 2004.
    EXPECT_EQ(labelText(*panel, "Label5"), " 500,00");
    // Set after the first clock object has ended, whose destructor would otherwise clear this day.
    const ScopedToday today(FixtureToday);
    const QByteArray settingsBefore = fileHash(machine), firmBefore = fileHash(a);

    // An open row for today with an amount of 50: it joins the list and raises Label11 from 9
    // 500,00 to 9 550,00.
    vx::test::execSqlite(
        a, QStringLiteral("INSERT INTO carservis (car, servis, stav, datum, km, mh, text1, castka) "
                          "VALUES (-1, 0, 0, '2003-03-05 00:00:00', 0, 0, 'Nová akce', 50)"));
    auto* list = child<QTreeWidget>(*panel, "ListView1");
    child<QAbstractButton>(*panel, "Command2")->click();
    EXPECT_EQ(column(list, 3), QStringList({"Výměna rozvodů", "Nová akce"}));
    EXPECT_EQ(labelText(*panel, "Label11"), " 9 550,00");
    EXPECT_EQ(labelText(*panel, "Label5"), " 500,00") << "the year stays";

    // Hashed again after the test's own insert, so that a later difference could come only from
    // the panel.
    const QByteArray firmAfterInsert = fileHash(a);
    setLastFirm(b);
    const QByteArray settingsB = fileHash(machine);
    child<QAbstractButton>(*panel, "Command2")->click();
    EXPECT_EQ(labelText(*panel, "Label16"), "Firma B");
    EXPECT_EQ(column(list, 3), QStringList({"Výměna rozvodů"}));
    // Destroyed before the files are compared, so that something written on closing would be
    // noticed too.
    panel.reset();
    // The two checks for inequality show that the hashes react to a change; without them the
    // equalities could also hold for files that were not read at all.
    EXPECT_NE(settingsBefore, settingsB);
    EXPECT_EQ(fileHash(machine), settingsB) << "the panel writes no setting";
    EXPECT_NE(firmBefore, firmAfterInsert);
    EXPECT_EQ(fileHash(a), firmAfterInsert) << "the panel writes nothing into the firm file";
}

TEST(Panel, LayoutOnResize)
{
    vx::test::removeLastFirm();
    InfoVexlor panel;
    // Width and height are in twips, 15 to a pixel here. The list gets 2000 - 2 * 120 = 1760 in
    // width and 5805 - 3240 - 120 = 2445 in height.
    panel.LayoutControls(2000, 5805);
    // The width is read from the panel and has just a lower bound here; the left edge is then
    // worked out from it.
    const int button = panel.TwipRect("Command2").width();
    EXPECT_GE(button, 1215);
    EXPECT_EQ(panel.TwipRect("Command2").left(), 2000 - button - 10);
    EXPECT_EQ(panel.TwipRect("ListView1"), QRect(120, 3240, 1760, 5805 - 3240 - 120));
    for (const char* sum : {"Label5", "Label8", "Label11", "Label14"})
        EXPECT_EQ(panel.TwipRect(sum).left(), 60) << sum;
    for (const char* kc : {"Label6", "Label9", "Label12", "Label15"})
        EXPECT_EQ(panel.TwipRect(kc).left(), 1410) << kc;
    // Comes to -135: the position is not held at the panel's edge.
    EXPECT_EQ(panel.TwipRect("Combo2").left(), 2000 - 1935 - 200);
    // The captions and options stay where they were designed.
    EXPECT_EQ(panel.TwipRect("Label4"), QRect(120, 480, 3765, 240));
    EXPECT_EQ(panel.TwipRect("Option4"), QRect(120, 2760, 2175, 255));
    auto* list = child<QTreeWidget>(panel, "ListView1");
    EXPECT_EQ(list->columnWidth(3), 20) << "the description keeps 300 twips";

    // Too narrow for the list: its width stays, the other steps still run.
    panel.LayoutControls(200, 3000);
    // 200 - 240 is negative, so the width of the previous call stays, while the height, 3000 -
    // 3240 - 120 = -360, becomes 0.
    EXPECT_EQ(panel.TwipRect("ListView1"), QRect(120, 3240, 1760, 0));
    EXPECT_EQ(panel.TwipRect("Command2").left(), 200 - button - 10);
    EXPECT_EQ(panel.TwipRect("Label6").left(), 1410);

    // A real resize: the list's bottom edge follows the panel's.
    panel.resize(600, 500);
    // Qt holds back the resize event of a hidden widget until it is shown, so the new layout can
    // be checked only after this.
    panel.show();
    // 600 by 500 pixels are 9000 by 7500 twips. The list is then 8760 by 4140 twips, which is 584
    // by 276 pixels.
    EXPECT_EQ(panel.TwipRect("ListView1"), QRect(120, 3240, 9000 - 240, 7500 - 3240 - 120));
    EXPECT_EQ(list->geometry(), QRect(8, 216, 584, 276));
    // 4660 / 15 is 310.67, rounded to 311.
    EXPECT_EQ(list->columnWidth(3), 311) << "4660 twips";
}

TEST(Panel, MadeThroughTheFactory)
{
    vx::test::removeLastFirm();
    // Made without a parent, so the pointer here owns the panel and deletes it.
    std::unique_ptr<QWidget> w(CreateInfoVexlor(nullptr));
    auto* panel = qobject_cast<InfoVexlor*>(w.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(*panel, "Label17"), "1.0.1");
    // The view a new panel starts with, on which tests that click no option rely.
    EXPECT_EQ(child<QRadioButton>(*panel, "Option1")->isChecked(), true);
    EXPECT_EQ(child<QAbstractButton>(*panel, "Command2")->text(), "Aktualizovat");
    EXPECT_EQ(child<QTreeWidget>(*panel, "ListView1")->headerItem()->text(4), "Částka");
    EXPECT_EQ(panel->size(), QSize(554, 387));
}
