// The harness vxexchange on a firm, a source database (tests/data/exchange/source.sql) and an
// accounting agenda (tests/data/exchange/agenda.json): each mode's run, read back with the sqlite3
// program, gives the golden rows of tests/data/exchange/golden; a refill run twice gives the same
// rows; a file copy whose file is missing is told and the run goes on.

#include "AccountingFixture.h"
#include "exchangesupport.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

using vx::test::ExchangeFirm;

namespace {

using ToolRun = vx::test::ProgramRun;

// Runs in the firm's folder.
ToolRun start(const QString& program, const QStringList& args, const QString& folder)
{
    // A run without a usable exit code is reported here together with the program's name. It has
    // to be EXPECT_NE, because the ASSERT macros can only be used in functions that return
    // nothing.
    ToolRun r = vx::test::runProgram(program, args, 120000, folder);
    EXPECT_NE(r.code, -1) << program.toStdString() << ": " << r.err.toStdString();
    return r;
}

class VxExchange : public ::testing::Test {
protected:
    // Puts the source database and the agenda into the firm's folder. A failed assertion here
    // keeps the test body from running, so no test works on a half-made source.
    void SetUp() override
    {
        // The definitions name their source and agenda relative to the firm's folder, where the
        // tool runs.
        ASSERT_TRUE(
            vx::test::RunSqliteScript(Firm.folder() + QStringLiteral("/zdroj.mdb"),
                                      QString::fromUtf8(vx::test::readFileBytes(
                                          vx::test::testDataPath(QStringLiteral("exchange/source.sql"))))));
        QString error;
        ASSERT_TRUE(vx::test::makeAgenda(vx::test::testDataPath(QStringLiteral("exchange/agenda.json")),
                                         Firm.folder(), &error))
            << error.toStdString();
    }
    // Adds a definition and returns its key, which the pairs, the copies and the --def argument
    // refer to. The columns given replace the defaults below: the accounting test passes typzdroje
    // 2, and the 3 is gone. The way of transfer, zpusob, has no default, so each test sets it.
    int define(const QVariantMap& columns)
    {
        QVariantMap all{{QStringLiteral("typzdroje"), 3},
                        {QStringLiteral("od"), QStringLiteral("zdroj.mdb")},
                        {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")},
                        {QStringLiteral("nove"), 0},
                        {QStringLiteral("smazatfa"), 0}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            all.insert(it.key(), it.value());
        return Firm.addDefinition(all);
    }
    // Documents with their items, and customers into the address book.
    void addPairs(int key, const QString& documents, const QString& items, const QString& link,
                  const QList<std::pair<const char*, const char*>>& documentFields,
                  const QList<std::pair<const char*, const char*>>& itemFields)
    {
        // The document pair goes in first, as its key becomes the parent of the item pair. Parent
        // 0 marks a pair at the top. Only the item pair carries a link, the pair of columns that
        // joins it to its document.
        const int top = Firm.addPair(key, 0, documents, QStringLiteral("fa"));
        for (const auto& [from, to] : documentFields)
            Firm.addField(top, QString::fromUtf8(from), QString::fromUtf8(to));
        const int child = Firm.addPair(key, top, items, QStringLiteral("fapol"), link);
        for (const auto& [from, to] : itemFields)
            Firm.addField(child, QString::fromUtf8(from), QString::fromUtf8(to));
    }
    // Without customers no pair leads into adf, so a test can keep to documents and items.
    void addDatabasePairs(int key, bool withCustomers = true)
    {
        addPairs(key, QStringLiteral("doklady"), QStringLiteral("polozky"), QStringLiteral("cislo=doklad"),
                 {{"cislo", "cislo"}, {"firma", "firma"}, {"obec", "obec"}, {"psc", "psc"}},
                 {{"nazev", "text1"}, {"pocet", "mn"}});
        if (!withCustomers)
            return;
        const int customers = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("adf"));
        Firm.addField(customers, QStringLiteral("mesto"), QStringLiteral("firma"), QStringLiteral("K2L"));
        Firm.addField(customers, QStringLiteral("obec"), QStringLiteral("obec"));
        Firm.addField(customers, QStringLiteral("psc"), QStringLiteral("psc"));
    }
    // Shared by run() and by the test that starts the tool itself in order to kill it, so both do
    // the same transfer. The fixed date and town list keep the results independent of the day and
    // of the machine's own data.
    QStringList runArguments(int key) const
    {
        return {QStringLiteral("run"),
                QStringLiteral("--db"),
                Firm.path(),
                QStringLiteral("--def"),
                QString::number(key),
                QStringLiteral("--date"),
                QStringLiteral("2003-03-05"),
                QStringLiteral("--towns"),
                vx::test::testDataPath(QStringLiteral("exchange/obce.txt"))};
    }
    // Further arguments go to the end, after the complete basic call.
    ToolRun run(int key, const QStringList& more = {})
    {
        return start(vx::test::buildProgram(QStringLiteral("vxexchange")), runArguments(key) + more,
                     Firm.folder());
    }
    // Statements straight on the source through the sqlite3 program.
    void onSource(const QString& sql)
    {
        // The change is made by another program between two runs, as a firm's own software would
        // do it. A failed assertion leaves only this function; the calling test goes on.
        const ToolRun r = start(QStringLiteral("sqlite3"),
                                {Firm.folder() + QStringLiteral("/zdroj.mdb"), sql}, Firm.folder());
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    // The target tables as the sqlite3 program prints them; without keys, each item with its
    // document's number.
    QString dump(bool keys = true)
    {
        // Each query is printed above its rows, so a difference from the golden text shows which
        // table it is in. The order by klic makes the text repeatable. The variant without keys
        // still sorts by them, so it compares the order of the rows as well as their values.
        QString text;
        const std::initializer_list<const char*> withKeys{
            "select klic, cislo, firma, obec, psc, idinex, kesmazani from fa order by klic",
            "select klic, idfa, text1, mn, idinex, kesmazani, idrozvoz from fapol order by klic",
            "select klic, firma, obec, psc, x, y, idinex from adf order by klic"};
        // The idfa of an item is a key too, so here the subquery puts the number of its document
        // in its place.
        const std::initializer_list<const char*> values{
            "select cislo, firma, obec, psc, idinex, kesmazani from fa order by klic",
            "select (select cislo from fa where fa.klic = fapol.idfa), text1, mn, idinex, kesmazani, "
            "idrozvoz "
            "from fapol order by klic",
            "select firma, obec, psc, x, y, idinex from adf order by klic"};
        // The lists are named variables because the array behind an initializer list lives only as
        // long as the list that was initialised with it; both have one type, so the conditional
        // can choose between them.
        for (const char* query : keys ? withKeys : values) {
            const ToolRun r =
                start(QStringLiteral("sqlite3"), {Firm.path(), QString::fromLatin1(query)}, Firm.folder());
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            text += QStringLiteral("-- %1\n").arg(QString::fromLatin1(query)) + QString::fromUtf8(r.out);
        }
        return text;
    }

    // Googletest makes a new fixture object for every test, so each starts with a firm of its own
    // and no rows are carried over. Its folder also holds the source and is the working folder of
    // the tools.
    ExchangeFirm Firm;
};

TEST_F(VxExchange, AppendTellsAMissingFileAndGoesOn)
{
    // a copy reads only below the data folder's "Prenos" (no setting names other folders)
    const vx::test::ScopedProgramFolder program;
    ASSERT_TRUE(QDir().mkpath(program.data(QStringLiteral("Prenos"))));
    const QString missing = program.data(QStringLiteral("Prenos/chybí.txt"));
    const int key = define({{QStringLiteral("zpusob"), 1}});
    addDatabasePairs(key);
    // The copy belongs to the definition through idie. Its source file is never created, while the
    // folder above it is, so only the file itself is missing.
    Firm.insert(
        QStringLiteral("imexcopy"),
        {{"idie", key}, {"odfile", missing}, {"dofile", program.data(QStringLiteral("Prenos/kopie.txt"))}});
    const ToolRun r = run(key);
    // A missing file does not turn the run into a failure: the code stays 0, and only the message
    // on the error output tells of it. The golden rows then show that the tables were transferred
    // all the same.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, QStringLiteral("box Chyba: Soubor nebyl nalezen!\n%1\n").arg(missing));
    vx::test::expectGoldenText(dump(), QStringLiteral("exchange/golden/append.txt"));
}

TEST_F(VxExchange, RefillRunTwiceGivesTheSameRows)
{
    const int key = define({{QStringLiteral("zpusob"), 0}});
    addDatabasePairs(key);
    // A document under another definition's key, so the dumps show what a refill does with rows
    // that are not its own.
    Firm.insert(QStringLiteral("fa"), {{"cislo", "X"}, {"idinex", key + 1}});
    EXPECT_EQ(run(key).err, QString());
    // Both dumps have to be taken before the second run, which works on the same tables.
    const QString first = dump();
    const QString firstValues = dump(false);
    const ToolRun again = run(key);
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.err, QString());
    vx::test::expectGoldenText(first, QStringLiteral("exchange/golden/refill.txt"));
    // an unchanged source leaves every row as it was, under its key
    EXPECT_EQ(dump(false).toStdString(), firstValues.toStdString());
    // Equal values would not be enough: a refill that deleted and inserted everything again could
    // pass the check above and still change the keys.
    EXPECT_EQ(dump().toStdString(), first.toStdString());
}

// A periodic refill of 20,000 documents killed after some of its batches leaves the definition's
// old documents as they were (its new rows wait under the pending key); the next refill deletes
// those and gives the whole new set.
TEST_F(VxExchange, ARefillKilledMidwayLeavesTheOldDocuments)
{
    // Adds the numbers 4 to 20000, which is 19,997 documents; with those of source.sql the total
    // asserted below is 20,000.
    onSource(QStringLiteral("with recursive n(i) as (select 4 union all select i + 1 from n where i < 20000) "
                            "insert into doklady (cislo, firma, obec, psc) select i, 'Firma ' || i, 'Brno', "
                            "'60200' from n"));
    // Documents whose number divides by 3 get no item here. Number 7 gets one with the quantity 7
    // % 5 = 2, number 6 gets none.
    onSource(QStringLiteral("insert into polozky select cislo, 'Zboží ' || cislo, cislo % 5 from doklady "
                            "where cislo % 3 > 0"));
    const int key = define({{QStringLiteral("zpusob"), 0}});
    addDatabasePairs(key, false);
    const QStringList periodic{QStringLiteral("--periodic"), QStringLiteral("100")};
    ASSERT_EQ(run(key, periodic).code, 0);
    // The left join keeps documents without items, with a count of 0; an inner join would lose
    // them and the total would fall short. The key is selected as well, so comparing the rows also
    // tells whether the old documents kept their keys.
    const QString documents =
        QStringLiteral("select fa.klic, fa.cislo, fa.firma, count(fapol.klic) from fa left "
                       "join fapol on fapol.idfa = fa.klic where fa.idinex = %1 group by "
                       "fa.klic order by fa.klic")
            .arg(key);
    const QStringList old = Firm.rows(documents);
    ASSERT_EQ(old.size(), 20000);
    const QString items = QStringLiteral("select count(*) from fapol where idinex = %1").arg(key);
    const QStringList oldItems = Firm.rows(items);
    // Pending rows are recognised by a negative idinex, while finished ones carry the definition's
    // key.
    const QString pending = QStringLiteral("select count(*) from fa where idinex < 0");
    // Changes every firm name, so a new document can be told from an old one. The items stay as
    // they are, which is why their count has to be the same after each step.
    onSource(QStringLiteral("update doklady set firma = 'Nová ' || cislo"));

    // run() returns only when the tool has ended, so the process is started here by hand to be
    // killed on its way.
    QProcess tool;
    tool.setWorkingDirectory(Firm.folder());
    tool.start(vx::test::buildProgram(QStringLiteral("vxexchange")), runArguments(key) + periodic);
    ASSERT_TRUE(tool.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Asks the database from outside while the tool writes. Another process sees only committed
    // rows, so 500 pending ones prove that part of the new set is already stored. An empty answer
    // counts as 0, and the wait is limited to 60 seconds.
    while (tool.state() == QProcess::Running && Firm.rows(pending).value(0).toInt() < 500 &&
           waited.elapsed() < 60000)
        QThread::msleep(10);
    const bool killed = tool.state() == QProcess::Running;
    tool.kill();
    // The process has to be gone before the database is read, or it could still be writing or
    // holding its lock.
    tool.waitForFinished();
    if (killed) {
        // The pending rows outlive the kill, and the old documents and items are still complete
        // beside them. The new set therefore cannot have replaced the old one piece by piece.
        EXPECT_GE(Firm.rows(pending).value(0).toInt(), 500);
        EXPECT_EQ(Firm.rows(documents), old);
        EXPECT_EQ(Firm.rows(items), oldItems);
    } else {
        ADD_FAILURE() << "the refill ended before it could be killed";
    }

    const ToolRun again = run(key, periodic);
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(Firm.rows(pending).value(0).toInt(), 0);
    EXPECT_EQ(Firm.rows(items), oldItems);
    QStringList renamed;
    // A row reads klic|cislo|firma|count. The first removal takes the key, and the second takes
    // the name, which has moved to index 1 by then: "41|7|Nová 7|1" becomes "7|1". Names are
    // checked on their own and keys may differ after a refill, so number and item count are left
    // to compare with the old set.
    for (const QString& row : Firm.rows(documents)) {
        QStringList values = row.split(QLatin1Char('|'));
        EXPECT_EQ(values[2], QStringLiteral("Nová ") + values[1]);
        values.removeFirst();
        values.removeAt(1);
        renamed << values.join(QLatin1Char('|'));
    }
    QStringList before;
    for (const QString& row : old) {
        QStringList values = row.split(QLatin1Char('|'));
        values.removeFirst();
        values.removeAt(1);
        before << values.join(QLatin1Char('|'));
    }
    // Both lists come in the order of their keys, so the new documents also have to be stored in
    // the same order as the old ones.
    EXPECT_EQ(renamed, before);
}

TEST_F(VxExchange, UpdateByMatchWithNewRowsAndTheSweep)
{
    // The rows are matched by number: synpoleod names the column of the source, synpoledo that of
    // the target. The other two columns replace the zeros that define() would set.
    const int key = define({{QStringLiteral("zpusob"), 2},
                            {QStringLiteral("nove"), 1},
                            {QStringLiteral("smazatfa"), 1},
                            {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                            {QStringLiteral("synpoledo"), QStringLiteral("cislo")}});
    addDatabasePairs(key, false);
    // Documents 1 and 8 and the first item carry this definition's key. The second item has no
    // idinex but an idrozvoz of 4, a column that dump() prints for this reason. The golden text
    // holds what becomes of each of them.
    const int document =
        Firm.insert(QStringLiteral("fa"), {{"cislo", "1"}, {"firma", "Stará"}, {"idinex", key}});
    Firm.insert(QStringLiteral("fa"), {{"cislo", "8"}, {"firma", "Zrušená"}, {"idinex", key}});
    Firm.insert(QStringLiteral("fapol"), {{"idfa", document}, {"text1", "Stará položka"}, {"idinex", key}});
    Firm.insert(QStringLiteral("fapol"), {{"idfa", document}, {"text1", "Naplánovaná"}, {"idrozvoz", 4}});
    const ToolRun r = run(key);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, QString());
    vx::test::expectGoldenText(dump(), QStringLiteral("exchange/golden/update.txt"));
}

TEST_F(VxExchange, AccountingInvoices)
{
    // The agenda folder is relative, so it is found only because the tool runs in the firm's
    // folder.
    const int key = define({{QStringLiteral("typzdroje"), 2},
                            {QStringLiteral("od"), QStringLiteral("Money S3")},
                            {QStringLiteral("zdroj2"), QStringLiteral("Agenda/ROK.2003/")},
                            {QStringLiteral("zpusob"), 0}});
    // Cislo only joins the items to their invoice; the number that ends up in fa comes from
    // Doklad.
    addPairs(key, QStringLiteral("Vfaktury"), QStringLiteral("VFaktPol"), QStringLiteral("Cislo=Cislo"),
             {{"Doklad", "cislo"}, {"O_Nazev", "firma"}, {"O_Mesto", "obec"}, {"O_Psc", "psc"}},
             {{"Popis", "text1"}, {"PocetMJ", "mn"}});
    const int addresses = Firm.addPair(key, 0, QStringLiteral("AdresarF"), QStringLiteral("adf"));
    Firm.addField(addresses, QStringLiteral("Nazev"), QStringLiteral("firma"));
    Firm.addField(addresses, QStringLiteral("Misto"), QStringLiteral("obec"));
    Firm.addField(addresses, QStringLiteral("PSC"), QStringLiteral("psc"));
    const ToolRun r = run(key);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, QString());
    vx::test::expectGoldenText(dump(), QStringLiteral("exchange/golden/accounting.txt"));
}

// The requests document of tests/data/exchange read for a definition; the four tables as the
// sqlite3 program prints them.
TEST_F(VxExchange, XmlReadsOneRequestsDocument)
{
    const int key = define({{QStringLiteral("typzdroje"), 2},
                            {QStringLiteral("od"), QStringLiteral("XML soubor")},
                            {QStringLiteral("zpusob"), 0}});
    // A document already under this definition, so the golden text also shows what reading a file
    // does to earlier rows.
    Firm.insert(QStringLiteral("fa"), {{"cislo", "stary"}, {"idinex", key}});
    const QString tool = vx::test::buildProgram(QStringLiteral("vxexchange"));
    // A file read is moved into "Prenos/Hotovo" of the program's folder: the tool reads a copy,
    // with the firm's folder as its program folder, from its data folder's "Prenos", the
    // requests folder when the workstation names none.
    const QString shipped = vx::test::testDataPath(QStringLiteral("exchange/pozadavky-basic.xml"));
    const QString requests = Firm.folder() + QStringLiteral("/Data/Prenos");
    ASSERT_TRUE(QDir().mkpath(requests));
    const QString document = requests + QStringLiteral("/pozadavky-basic.xml");
    // Only the copy may be given to the tool. Moving the shipped file away would break the next
    // run of the tests.
    ASSERT_TRUE(QFile::copy(shipped, document));
    const QByteArray programDir = qgetenv("VEXLOR_PROGRAM_DIR");
    // Has to be set before the tool starts, as a child process takes over the environment of that
    // moment.
    qputenv("VEXLOR_PROGRAM_DIR", Firm.folder().toLocal8Bit());
    // The guard also runs when a failed assertion leaves the test early, so later tests do not
    // inherit this folder. A null array means that the variable was not set, which differs from an
    // empty one, so it is removed again.
    const auto restore = qScopeGuard([&programDir] {
        if (programDir.isNull())
            qunsetenv("VEXLOR_PROGRAM_DIR");
        else
            qputenv("VEXLOR_PROGRAM_DIR", programDir);
    });
    const ToolRun r = start(tool,
                            {QStringLiteral("xml"), QStringLiteral("--db"), Firm.path(),
                             QStringLiteral("--def"), QString::number(key), QStringLiteral("--towns"),
                             vx::test::testDataPath(QStringLiteral("exchange/obce.txt")), document},
                            Firm.folder());
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, QString());
    QString text;
    for (const char* query :
         {"select cislo,datum,datumv,timeod,timedo,zdrzeni,g,firma,ulice,obec,psc,exklic from fa where "
          "idinex=K order by klic",
          "select (select cislo from fa where fa.klic=fapol.idfa),exkod,text1,mn,mj from fapol where "
          "idinex=K order by klic",
          "select exklic,firma,ulice,obec,psc,tel,mob,fax,email,www,ico,dic,zdrzeni,x,y from adf where "
          "idinex=K order by klic",
          "select nazev,kod,kod2,g,mj,objem,mjo,typo from zbozi where idinex=K order by klic"}) {
        // The key replaces the K only in the statement that is run. The line printed above the
        // rows keeps "=K", so the golden text does not depend on the key.
        const QString sql =
            QString::fromLatin1(query).replace(QStringLiteral("=K"), QStringLiteral("=%1").arg(key));
        const ToolRun q = start(QStringLiteral("sqlite3"), {Firm.path(), sql}, Firm.folder());
        EXPECT_EQ(q.code, 0) << q.err.toStdString();
        text += QStringLiteral("-- %1\n").arg(QString::fromLatin1(query)) + QString::fromUtf8(q.out);
    }
    vx::test::expectGoldenText(text, QStringLiteral("exchange/golden/pozadavky-basic.txt"));
    EXPECT_FALSE(QFileInfo::exists(document));
    // The finished file lies in Prenos straight below the program folder, not in the Data/Prenos
    // that it was read from.
    EXPECT_TRUE(QFileInfo::exists(Firm.folder() + QStringLiteral("/Prenos/Hotovo/pozadavky-basic.xml")));

    // A document that is not well formed changes nothing and is told.
    const QString bad = requests + QStringLiteral("/spatny.xml");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Zastavka is opened and never closed, so the document breaks off after a stop that looks
    // complete. Reading it piece by piece could have stored that stop already.
    file.write("<Pozadavky><Zastavka><Cislo>1</Cislo></Pozadavky>");
    // Closing writes out the buffer; the tool, another process, would otherwise find an empty
    // file.
    file.close();
    // All columns are taken, so a change to an existing document would show as well as an added or
    // deleted one.
    const QStringList before = Firm.rows(QStringLiteral("select * from fa order by klic"));
    const ToolRun refused = start(tool,
                                  {QStringLiteral("xml"), QStringLiteral("--db"), Firm.path(),
                                   QStringLiteral("--def"), QString::number(key), bad},
                                  Firm.folder());
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("box Chyba: "))) << refused.err.toStdString();
    EXPECT_EQ(Firm.rows(QStringLiteral("select * from fa order by klic")), before);

    // No definition has the key + 50, and the call has to end at that check. The code is 2, as for
    // a wrong call, while the unreadable document above gave 1.
    const ToolRun undefined = start(tool,
                                    {QStringLiteral("xml"), QStringLiteral("--db"), Firm.path(),
                                     QStringLiteral("--def"), QString::number(key + 50), shipped},
                                    Firm.folder());
    EXPECT_EQ(undefined.code, 2);
    EXPECT_EQ(undefined.err, QStringLiteral("Definice přenosu %1 neexistuje.\n").arg(key + 50));
}

TEST_F(VxExchange, Usage)
{
    const QString tool = vx::test::buildProgram(QStringLiteral("vxexchange"));
    // In turn: no arguments, a run without a definition, a date not written as year-month-day, xml
    // without a document, and xml without a definition. The database x.mdb does not exist in any
    // of them, so the usage text also shows that the arguments are checked before the file.
    for (const QStringList& args : {QStringList{}, QStringList{"run", "--db", "x.mdb"},
                                    QStringList{"run", "--db", "x.mdb", "--def", "1", "--date", "5.3.2003"},
                                    QStringList{"xml", "--db", "x.mdb", "--def", "1"},
                                    QStringList{"xml", "--db", "x.mdb", "--date", "2003-03-05", "a.xml"}}) {
        const ToolRun r = start(tool, args, Firm.folder());
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("usage: vxexchange"))) << r.err.toStdString();
    }
    // The same call as the third one above, but with a proper date. It passes the check of the
    // arguments and fails at the missing database, with the same code 2, so only the message tells
    // the two apart.
    const ToolRun missing =
        start(tool, {"run", "--db", "x.mdb", "--def", "1", "--date", "2003-03-05"}, Firm.folder());
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, QStringLiteral("Databáze firmy x.mdb neexistuje.\n"));
}

} // namespace
