/*
 * Exercises a firm database as a file on disk: choosing its name, backing it up, and turning a
 * copy of it into the next year's database. Helpers build small SQLite files with known rows, the
 * functions under test work on them by path, and other helpers then reopen the results over
 * separate connections to count or list what is left. Each connection has to be closed and
 * unregistered before its name is dropped, which is why the helpers open theirs in inner blocks.
 * Tests that expect a message, or expect none, put a scripted answerer in place first and read the
 * recorded calls afterwards. Killing the program halfway is tested in a helper process, so that
 * the crash does not end the test run.
 */
#include "vexmain/shell/firmfiles.h"

#include "vexmain/shell/TInOutManager.h"

#include "common/TestSupport.h"
#include "platform/file/LockedTemporary.h"
#include "platform/text/Clock.h"
#include "platform/win/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The assertion returns only from this helper, so a caller goes on after a failure, with the
// failure recorded. WriteOnly truncates, so touching an existing file would empty it.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A program folder with its "Data" folder, the clock fixed to 14.12.2026.
class FirmFiles : public ::testing::Test {
protected:
    // The fixed date decides the expected names: 2026 in the default firm names and 14122026 in
    // the backup names.
    void SetUp() override { vx::clock::setFixedNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0))); }
    void TearDown() override { vx::clock::setFixedNow(QDateTime()); }
    QString data(const QString& name) const { return dir.data(name); }
    // An empty name gives the folder itself with a trailing slash, which the backup test uses to
    // list it.
    QString zaloha(const QString& name) const { return dir.path() + QStringLiteral("/Zaloha/") + name; }

    // The test framework builds a new fixture object for each test, so the files of one test are
    // not seen by the next.
    vx::test::ScopedSettingsFolder settings;
    vx::test::ScopedProgramFolder dir;
};

// A SQLite firm file with table t of count rows; the connection stays open when keep is given.
struct SqliteFile {
    // Qt keeps connections in a registry by name, so a fresh UUID lets several of them be open at
    // once, even on the same file. The connection lasts as long as this object.
    explicit SqliteFile(const QString& path) : name(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // EXPECT rather than ASSERT, because a constructor cannot use the fatal assertions.
        EXPECT_TRUE(db.open());
        // The result is deliberately not asserted: on a file that already has t the statement
        // fails and the old rows stay. Opening a file with 3 rows again and inserting 2 therefore
        // gives 5.
        QSqlQuery(db).exec(QStringLiteral("create table t (id integer primary key, v text)"));
    }
    ~SqliteFile()
    {
        // The handle used for closing is a temporary that is gone by the end of the statement; Qt
        // wants no handle in use when a connection is removed.
        QSqlDatabase::database(name).close();
        QSqlDatabase::removeDatabase(name);
    }
    void insert(int count)
    {
        // Without an open transaction each insert commits by itself; after db().transaction() the
        // rows stay uncommitted until commit().
        QSqlQuery query(QSqlDatabase::database(name));
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(query.exec(QStringLiteral("insert into t (v) values ('řádek')")));
    }
    // Returns a handle to the same registered connection, so a transaction started through it also
    // covers insert().
    QSqlDatabase db() const { return QSqlDatabase::database(name); }
    QString name;
};

// Rows of t and the integrity check of a backup copy.
std::pair<int, QString> inspect(const QString& path)
{
    const QString name = QUuid::createUuid().toString();
    // The count of -1 and the empty text stand for "could not be read", so a missing table differs
    // from an empty one, which counts 0.
    std::pair<int, QString> result{-1, QString()};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Has to be set before open(). Read-only also means that a missing backup makes the open
        // fail instead of being created as an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("pragma integrity_check")) && query.next())
                result.second = query.value(0).toString();
            if (query.exec(QStringLiteral("select count(*) from t")) && query.next())
                result.first = query.value(0).toInt();
            db.close();
        }
    }
    // The block above has ended, so db and query are destroyed and no longer hold the connection
    // being removed.
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

TEST(MakeNewFileName, NamesTheNextYearsFile)
{
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    // A year is replaced only when an underscore and four digits stand right before the extension.
    // "Firma1_2004" becomes "Firma1_2005", but "_2004(1)", "_abcd" and "_12" count as part of the
    // name and get the year appended. The extension comes out in small letters even for
    // "FIRMA.MDB".
    struct Case {
        const char* source;
        const char* year;
        const char* expected;
    } const cases[] = {
        {"Firma1.mdb", "2005", "Firma1_2005.mdb"},
        {"Firma1_2004.mdb", "2005", "Firma1_2005.mdb"},
        {"Firma1_2004(1).mdb", "2005", "Firma1_2004(1)_2005.mdb"},
        {"Firma_abcd.mdb", "2005", "Firma_abcd_2005.mdb"},
        {"FIRMA.MDB", "2005", "FIRMA_2005.mdb"},
        {"F_12.mdb", "2005", "F_12_2005.mdb"},
        {"Firma1_2026.mdb", "2027", "Firma1_2027.mdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeNewFileName(d + QLatin1String(c.source), QLatin1String(c.year)),
                  d + QLatin1String(c.expected))
            << c.source;

    // Taken names get "(n)" in turn.
    touch(d + QStringLiteral("Firma1_2005.mdb"));
    EXPECT_EQ(MakeNewFileName(d + QStringLiteral("Firma1.mdb"), QStringLiteral("2005")),
              d + QStringLiteral("Firma1_2005(1).mdb"));
    touch(d + QStringLiteral("Firma1_2005(1).mdb"));
    // A source with another year leads to the same wanted name, Firma1_2005, and with that and
    // "(1)" taken the next free one is "(2)".
    EXPECT_EQ(MakeNewFileName(d + QStringLiteral("Firma1_2004.mdb"), QStringLiteral("2005")),
              d + QStringLiteral("Firma1_2005(2).mdb"));

    // A data link or a name without extension has no next year's file.
    EXPECT_EQ(MakeNewFileName(d + QStringLiteral("Firma.udl"), QStringLiteral("2005")), QString());
    // Here nothing stands before the extension. Comparing with QString() accepts a null as well as
    // an empty result.
    EXPECT_EQ(MakeNewFileName(QStringLiteral(".mdb"), QStringLiteral("2005")), QString());
}

TEST_F(FirmFiles, DefaultNameIsTheFirstFreeNumberOfTheYear)
{
    EXPECT_EQ(DefaultMdbFileName(), data(QStringLiteral("Firma1_2026.mdb")));
    touch(data(QStringLiteral("Firma1_2026.mdb")));
    touch(data(QStringLiteral("Firma3_2026.mdb")));
    // With 1 and 3 taken the gap at 2 is used, not the number after the highest; once 2 is taken
    // too, the next is 4.
    EXPECT_EQ(DefaultMdbFileName(), data(QStringLiteral("Firma2_2026.mdb")));
    touch(data(QStringLiteral("Firma2_2026.mdb")));
    EXPECT_EQ(DefaultMdbFileName(), data(QStringLiteral("Firma4_2026.mdb")));
    vx::clock::setFixedNow(QDateTime(QDate(2027, 1, 2), QTime(8, 0)));
    // Numbers are counted per year, so the 2026 files do not stop 2027 from starting at 1.
    EXPECT_EQ(DefaultMdbFileName(), data(QStringLiteral("Firma1_2027.mdb")));
    // Folder and year are given here, so neither the Data folder nor the fixed clock plays a part.
    EXPECT_EQ(DefaultMdbFileNameIn(dir.path(), QStringLiteral("2030")),
              dir.path() + QStringLiteral("/Firma1_2030.mdb"));
}

TEST_F(FirmFiles, BackupCopiesIntoZalohaAndReplacesTheSameDaysCopy)
{
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    // The name is made of "Zaloha_", the day as ddMMyyyy, an underscore and the full source name.
    // It holds no time of day, which is why a second backup on the same day meets the first one.
    const QString target = zaloha(QStringLiteral("Zaloha_14122026_Firma1_2026.mdb"));
    {
        // The block closes the connection before the file's bytes are read for the comparison.
        SqliteFile file(source);
        file.insert(3);
    }
    const QByteArray before = vx::test::readFileBytes(source);
    EXPECT_EQ(BackupTargetPath(source), target);
    EXPECT_EQ(BackupDatabase(source), 1);
    EXPECT_EQ(inspect(target), std::make_pair(3, QStringLiteral("ok")));
    // Byte equality shows that making the backup wrote nothing to the source, not even to its
    // header.
    EXPECT_EQ(vx::test::readFileBytes(source), before);

    {
        // Opens the existing file again, so these 2 rows join the 3 already there.
        SqliteFile file(source);
        file.insert(2);
    }
    EXPECT_EQ(BackupDatabase(source), 1);
    EXPECT_EQ(inspect(target), std::make_pair(5, QStringLiteral("ok")));
    // Exactly one file may be left, so this also catches a temporary copy or a journal forgotten
    // in the folder.
    EXPECT_EQ(QDir(zaloha(QString())).entryList(QDir::Files), QStringList{target.section('/', -1)});
}

TEST_F(FirmFiles, BackupWhileAnotherConnectionWritesIsConsistent)
{
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    // Stays open during the backup, unlike in the test above.
    SqliteFile writer(source);
    writer.insert(4);
    ASSERT_TRUE(writer.db().transaction());
    // These 50 rows are uncommitted when the backup runs, so the copy has to show the 4 committed
    // rows and still pass the integrity check. A copy holding part of the 50 would mix two states.
    writer.insert(50);
    EXPECT_EQ(BackupDatabase(source), 1);
    EXPECT_EQ(inspect(zaloha(QStringLiteral("Zaloha_14122026_Firma1_2026.mdb"))),
              std::make_pair(4, QStringLiteral("ok")));
    // The backup must not have broken the writer's transaction: after the commit the source has 4
    // + 50 = 54 rows.
    EXPECT_TRUE(writer.db().commit());
    EXPECT_EQ(inspect(source).first, 54);
}

TEST_F(FirmFiles, BackupResults)
{
    // A data link: 2 and no copy; a missing file: 0.
    touch(data(QStringLiteral("Firma.udl")));
    // The result is three-valued: 1 for a copy made, 2 for a data link, 0 for a missing file. A
    // test for non-zero alone would take a data link for a finished copy.
    EXPECT_EQ(BackupDatabase(data(QStringLiteral("Firma.udl"))), 2);
    EXPECT_EQ(BackupDatabase(data(QStringLiteral("Chybi.mdb"))), 0);
    EXPECT_FALSE(QFileInfo::exists(zaloha(QStringLiteral("Zaloha_14122026_Firma.udl"))));

    // A file that is no SQLite database is copied as it is.
    {
        // The block closes the file, so the text is on disk before the backup reads it. The backup
        // keeps the extension's case, ".MDB", unlike MakeNewFileName.
        QFile file(data(QStringLiteral("Stara.MDB")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Standard Jet DB");
    }
    EXPECT_EQ(BackupDatabase(data(QStringLiteral("Stara.MDB"))), 1);
    EXPECT_EQ(vx::test::readFileBytes(zaloha(QStringLiteral("Zaloha_14122026_Stara.MDB"))),
              QByteArray("Standard Jet DB"));
}

TEST_F(FirmFiles, BackupFolderThatCannotBeMadeRaises)
{
    // A plain file with the folder's name makes creating the folder impossible.
    touch(dir.path() + QStringLiteral("/Zaloha"));
    touch(data(QStringLiteral("Firma1_2026.mdb")));
    try {
        BackupDatabase(data(QStringLiteral("Firma1_2026.mdb")));
        // Reached only when nothing was thrown. Another exception type is not caught here and
        // fails the test as well.
        FAIL() << "no error";
    } catch (const EFolderError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()), QStringLiteral("Nelze vytvořit adresář Zaloha"));
    }
}

namespace {

// The rows a select gives in the file, the columns of a row joined by "|"; "no table" when the
// select fails.
QStringList rowsOf(const QString& path, const QString& select)
{
    // A name of its own keeps this connection apart from one that a test may still have open on
    // the same file.
    const QString name = QUuid::createUuid().toString();
    QStringList result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(select))
                while (query.next()) {
                    QStringList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row << query.value(i).toString();
                    result << row.join(QLatin1Char('|'));
                }
            else
                result << QStringLiteral("no table");
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

// Rows of a table of the file, in id order, as "id" texts.
QStringList ids(const QString& path, const QString& table)
{
    // The explicit order makes the list comparable, since SQL promises none without it. The table
    // name is joined into the text because a bound value cannot stand for a table.
    return rowsOf(path, QStringLiteral("select id from ") + table + QStringLiteral(" order by id"));
}

void makeYearFixture(const QString& path, bool withFa = true)
{
    SqliteFile file(path);
    // Declared after file and so destroyed before it, which releases the connection before
    // SqliteFile removes it.
    QSqlQuery query(file.db());
    QStringList tables{"fapol", "putovky", "rozstop", "roztrasy", "rozvoz", "adresy", "auta"};
    // Leaving fa out is how the failure tests make the preparation of the new year fail.
    if (withFa)
        tables << QStringLiteral("fa");
    for (const QString& table : tables) {
        ASSERT_TRUE(
            query.exec(QStringLiteral("create table %1 (id integer primary key, x text)").arg(table)));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(query.exec(QStringLiteral("insert into %1 (x) values ('a')").arg(table)));
    }
    ASSERT_TRUE(query.exec(
        QStringLiteral("create table carservis (id integer primary key, servis integer, stav integer)")));
    // The rows combine 0, 1 and null in both columns. The tests expect 1, 5, 6 and 7 to survive,
    // those where neither column is 1, so null counts like 0; rows 2, 3 and 4 have a 1 in at least
    // one column and go.
    ASSERT_TRUE(query.exec(
        QStringLiteral("insert into carservis (id, servis, stav) values "
                       "(1, 0, 0), (2, 1, 0), (3, 0, 1), (4, 1, 1), (5, null, 0), (6, 0, null), (7, 0, 0)")));
    // The vehicles and the trips' odometers: vehicle 1 ended the year at 5137 km, vehicle 2 has no
    // trip, vehicle 3 only trips without km.
    for (const char* statement :
         {"create table cars (klic integer primary key, startkm integer)",
          "insert into cars values (1, 1000), (2, 2000), (3, 800)",
          "alter table putovky add column idcar integer", "alter table putovky add column endkm integer",
          "update putovky set idcar = case id when 3 then 3 else 1 end, endkm = case id when 1 then 5137 "
          "when 2 then 4980 else 0 end"})
        ASSERT_TRUE(query.exec(QString::fromLatin1(statement))) << statement;
}

// The vehicles' starting km of the file, "klic|startkm" in key order.
QStringList startKm(const QString& path)
{
    // The fixture starts with "1|1000". Vehicle 1 has trips ending at 5137 and 4980, the lower one
    // with the later id, so expecting "1|5137" rules out taking simply the last trip.
    return rowsOf(path, QStringLiteral("select klic, startkm from cars order by klic"));
}

} // namespace

TEST_F(FirmFiles, NewYearKeepsMasterDataAndOpenPlannedActions)
{
    // Records message boxes instead of showing them; the empty call list at the end proves that a
    // successful run says nothing.
    vx::win::ScriptedAnswerer answerer;
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    makeYearFixture(source);
    const QString copy = MakeNewFileName(source, QStringLiteral("2027"));
    ASSERT_TRUE(CopyDatabaseFile(source, copy));
    ASSERT_EQ(PrepareNewYearDatabase(copy), 1);
    // The checks run twice with a second preparation in between, so preparing an already prepared
    // file must change nothing. By then the trips are gone, and vehicle 1 must still keep its
    // 5137.
    for (int run = 0; run < 2; ++run) {
        for (const char* table : {"fa", "fapol", "putovky", "rozstop", "roztrasy", "rozvoz"})
            EXPECT_EQ(ids(copy, QLatin1String(table)), QStringList()) << table;
        EXPECT_EQ(ids(copy, QStringLiteral("carservis")), (QStringList{"1", "5", "6", "7"}));
        EXPECT_EQ(ids(copy, QStringLiteral("adresy")), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(ids(copy, QStringLiteral("auta")), (QStringList{"1", "2", "3"}));
        if (run == 0) {
            EXPECT_EQ(PrepareNewYearDatabase(copy), 1);
        }
    }
    // Each vehicle starts the new year where its trips ended; one without km keeps its start.
    EXPECT_EQ(startKm(copy), (QStringList{"1|5137", "2|2000", "3|800"}));
    // The source firm is untouched.
    EXPECT_EQ(ids(source, QStringLiteral("fa")), (QStringList{"1", "2", "3"}));
    // All 7 planned actions are still in the source, so the deletions reached only the copy.
    EXPECT_EQ(ids(source, QStringLiteral("carservis")).size(), 7);
    EXPECT_EQ(startKm(source), (QStringList{"1|1000", "2|2000", "3|800"}));
    EXPECT_TRUE(answerer.calls().empty());
}

TEST(NextYearOf, TheYearAfterTheFirmsOwn)
{
    // A year in the name wins over the current one: Firma1_2026 gives 2027 both in 2026 and in
    // 2027, not 2028. Without a year right before the extension the current year plus one is used,
    // as 2030 gives 2031 for Firma_abcd.
    const struct {
        const char* source;
        int current;
        const char* next;
    } cases[] = {
        {"/d/Firma1_2026.mdb", 2026, "2027"}, // made in December
        {"/d/Firma1_2026.mdb", 2027, "2027"}, // made in January
        {"/d/FIRMA_2026.MDB", 2026, "2027"},     {"/d/Firma1.mdb", 2026, "2027"},
        {"/d/Firma1_2026(1).mdb", 2026, "2027"}, {"/d/Firma_abcd.mdb", 2030, "2031"},
        {"/d/Firma.udl", 2026, "2027"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextYearOf(QString::fromLatin1(c.source), c.current), QLatin1String(c.next)) << c.source;
}

TEST(FirmYearOf, TheNamesYearElseTheCurrentOne)
{
    // "Firma_2026(1).mdb" with 2027 as the current year gives 2027, because a year followed by
    // "(1)" is not read as the firm's year.
    const struct {
        const char* path;
        int current;
        int year;
    } cases[] = {
        {"/d/Firma1_2026.mdb", 2026, 2026}, {"/d/Firma2_2027.mdb", 2026, 2027},
        {"/d/Firma.mdb", 2026, 2026},       {"/d/Firma_2026(1).mdb", 2027, 2027},
        {"/d/Firma.udl", 2026, 2026},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmYearOf(QString::fromLatin1(c.path), c.current), c.year) << c.path;
}

TEST(FirstOrderSeries, TheYearsPrefixFromOne)
{
    // Two years, so that a prefix with a fixed year would fail.
    for (const int year : {2026, 2031}) {
        const TNumberSeriesRow series = FirstOrderSeries(year);
        EXPECT_EQ(series.Popis, QStringLiteral("Objednávky %1").arg(year));
        // Only the joined text is checked, OBJ2026/0001 for 2026, not where the prefix ends and
        // the number begins.
        EXPECT_EQ(series.Pred + series.Cislo, QStringLiteral("OBJ%1/0001").arg(year));
    }
}

TEST_F(FirmFiles, NewYearFailureChangesNothingAndTellsSo)
{
    vx::win::ScriptedAnswerer answerer;
    const QString copy = data(QStringLiteral("Firma1_2027.mdb"));
    // Without fa the preparation cannot finish.
    makeYearFixture(copy, false);
    EXPECT_EQ(PrepareNewYearDatabase(copy), 0);
    // Fatal, because the next lines index the first call.
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_EQ(answerer.calls()[0].caption, QStringLiteral("Chyba"));
    EXPECT_TRUE(answerer.calls()[0].text.startsWith(QStringLiteral("Databázi nového roku nelze připravit.")));
    // All 7 rows are still there, although a successful preparation leaves 4, so a failure must
    // not leave part of the deletions behind.
    EXPECT_EQ(ids(copy, QStringLiteral("carservis")).size(), 7);

    // A missing copy is never created.
    EXPECT_EQ(PrepareNewYearDatabase(data(QStringLiteral("Chybi.mdb"))), 0);
    // SQLite creates a missing file on an ordinary open, so a result of 0 alone would not show
    // that nothing was made.
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("Chybi.mdb"))));
    EXPECT_FALSE(CopyDatabaseFile(data(QStringLiteral("Chybi.mdb")), data(QStringLiteral("Kopie.mdb"))));
}

namespace {

// The files of temporary copies in a folder (with the journals, unless only the copies are asked).
QStringList copies(const QString& folder, const QString& pattern = QStringLiteral("Kopie_*"))
{
    // The default pattern also matches names such as "Kopie_x.tmp-journal"; "Kopie_*.tmp" leaves
    // the journals out.
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

// The program killed after each step of a new year: before the rename no new firm, after it the
// whole one; the temporary copy left behind goes with the next copy into the folder.
TEST_F(FirmFiles, ANewYearKilledAtAnyStepLeavesNoFirmOrTheWholeOne)
{
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    makeYearFixture(source);
    const QString target = data(QStringLiteral("Firma1_2027.mdb"));
    // The last step lies after the rename, the earlier ones before it, and the checks below split
    // on that.
    for (int step = 1; step <= NewYearSteps; ++step) {
        SCOPED_TRACE(step);
        QProcess helper;
        helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vx_newyearkill"),
                     {source, target, QString::number(step)});
        ASSERT_TRUE(helper.waitForFinished(60000));
        // The helper has to die at the given step; a normal exit would mean the step was never
        // reached, and the checks below would prove nothing.
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << helper.readAllStandardError().toStdString();
        if (step < NewYearSteps) {
            EXPECT_FALSE(QFileInfo::exists(target));
            // One temporary copy is expected; a journal may lie beside it and is not counted.
            EXPECT_EQ(copies(dir.path() + QStringLiteral("/Data"), QStringLiteral("Kopie_*.tmp")).size(), 1);
        } else {
            // The default pattern is used here, so after the rename not even a journal may remain.
            EXPECT_TRUE(copies(dir.path() + QStringLiteral("/Data")).isEmpty());
            EXPECT_EQ(ids(target, QStringLiteral("fa")), QStringList());
            EXPECT_EQ(ids(target, QStringLiteral("carservis")), (QStringList{"1", "5", "6", "7"}));
            EXPECT_EQ(inspect(target).second, QStringLiteral("ok"));
        }
        // The next copy into the folder removes what the killed one left.
        const QString other = data(QStringLiteral("Jina.mdb"));
        ASSERT_TRUE(CopyDatabaseFile(source, other));
        EXPECT_TRUE(copies(dir.path() + QStringLiteral("/Data")).isEmpty());
        QFile::remove(other);
        // Clears the way for the next step, which again expects no target. After the early steps
        // there is nothing to remove, and the ignored result allows for that.
        QFile::remove(target);
    }
    EXPECT_EQ(ids(source, QStringLiteral("fa")), (QStringList{"1", "2", "3"}));
}

TEST_F(FirmFiles, AFailedNewYearLeavesNoFirmAndTellsSo)
{
    vx::win::ScriptedAnswerer answerer;
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    // The source can be copied but not prepared, so the failure comes only after a temporary copy
    // exists, and that copy has to be gone too.
    makeYearFixture(source, false);
    const QString target = data(QStringLiteral("Firma1_2027.mdb"));
    EXPECT_FALSE(MakeNewYearDatabase(source, target));
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_TRUE(answerer.calls()[0].text.startsWith(QStringLiteral("Databázi nového roku nelze připravit.")));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(copies(dir.path() + QStringLiteral("/Data")).isEmpty());

    // Emptied before each case, so that a count of 1 refers to that case alone.
    answerer.clear();
    EXPECT_FALSE(MakeNewYearDatabase(data(QStringLiteral("Chybi.mdb")), target));
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_EQ(answerer.calls()[0].text,
              QStringLiteral("Soubor ") + target + QStringLiteral(" nelze vytvořit."));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A real Jet file is named as such, and nothing is copied.
    answerer.clear();
    {
        QFile jet(data(QStringLiteral("Stara.mdb")));
        ASSERT_TRUE(jet.open(QIODevice::WriteOnly));
        // The text starts at offset 4 here, while the file in BackupResults begins with it. The
        // zero bytes need sized QByteArrays, since a plain C string would end at the first one.
        jet.write(QByteArray(4, '\0') + "Standard Jet DB" + QByteArray(100, '\0'));
    }
    EXPECT_FALSE(MakeNewYearDatabase(data(QStringLiteral("Stara.mdb")), target));
    ASSERT_EQ(answerer.calls().size(), 1u);
    EXPECT_TRUE(answerer.calls()[0].text.contains(QStringLiteral("databáze Microsoft Access (Jet)")));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(copies(dir.path() + QStringLiteral("/Data")).isEmpty());

    answerer.clear();
    // The source name has no year, which does not matter because the target is given outright. The
    // target is free, as the three failures above left nothing there.
    makeYearFixture(data(QStringLiteral("Hotel.mdb")));
    EXPECT_TRUE(MakeNewYearDatabase(data(QStringLiteral("Hotel.mdb")), target));
    EXPECT_TRUE(answerer.calls().empty());
    EXPECT_EQ(ids(target, QStringLiteral("putovky")), QStringList());
}

// Copies and backups remove the temporary copies that copies cut short left (with their
// journals), not the one of a copy still running, nor other files.
TEST_F(FirmFiles, StaleCopiesAreRemovedAndALiveOneIsKept)
{
    const QString folder = dir.path() + QStringLiteral("/Zaloha");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"Kopie_0a1b2c3d.tmp", "Kopie_0a1b2c3d.tmp-journal", "Kopie_Ab12Cd.tmp",
                             "Kopie_x.mdb", "Kopie_0a1b2c3d.txt"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));
    // The object holds its file for the rest of the test, which stands for a copy still running.
    // The name has the same prefix and extension as the stale ones, so the name alone cannot tell
    // them apart.
    const vx::file::LockedTemporary live =
        vx::file::LockedTemporary::create(folder, QStringLiteral("Kopie_"), QStringLiteral(".tmp"));
    ASSERT_TRUE(live.valid());
    const QString source = data(QStringLiteral("Firma1_2026.mdb"));
    // The temporary object is destroyed at the end of the statement, so the connection is closed
    // before the backup.
    SqliteFile(source).insert(2);
    EXPECT_EQ(BackupDatabase(source), 1);
    // The two stale .tmp files and the journal must go. The .txt and .mdb files share only the
    // prefix and stay, and so does the live copy. The new backup starts with "Zaloha_" and is not
    // listed.
    QStringList kept{"Kopie_0a1b2c3d.txt", QFileInfo(live.path()).fileName(), "Kopie_x.mdb"};
    QStringList left = copies(folder);
    // The live file's generated name has no known place in the order, so both lists are sorted the
    // same way before comparing.
    kept.sort();
    left.sort();
    EXPECT_EQ(left, kept);
}
