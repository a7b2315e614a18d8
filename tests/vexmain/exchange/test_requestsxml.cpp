// Requests XML documents read by the exchange engine, as a definition's file and from the transfer
// queue: the rows each kind of element writes with their defaults, mode 0's deletion, the
// cancellation, the transfer files and their names, and documents that are bad, cut or cannot be
// written, which change nothing and leave their queue rows waiting.

#include "exchangesupport.h"

#include "vexmain/database/TMainManager.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/exchange/exchangetext.h"
#include "vexmain/exchange/transferrefusals.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/periodicrun.h"

#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

using vx::test::ExchangeFirm;
using vx::test::ExchangeProgram;

namespace {

// The clock is fixed to this moment, so "today" in the expected rows and the date in the transfer
// file names are known beforehand.
const QDateTime Now(QDate(2003, 3, 5), QTime(10, 30));
// Midnight of the fixed day. Dates the engine fills in carry no time of day, although the clock
// stands at 10:30.
const QString Day = QStringLiteral("2003-03-05 00:00:00");
// As a definition's source this text selects the transfer queue, where a path would select a file.
const QString Queue = QString::fromUtf8("XML přenos");

// The file's bytes are decoded from code page 1250 here, so the tests can queue the document as
// text and later compare a transfer file with the same bytes.
QString basicDocument()
{
    return vx::text::fromCp1250(
        vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("exchange/pozadavky-basic.xml"))));
}

// A test makes a definition, feeds it a file or queue rows, runs the engine and then looks at the
// tables, the folders and the message boxes. Written rows carry the definition's key in idinex,
// which keeps several definitions in one database apart.
class RequestsXmlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock and the program folder are set before the program is made, so nothing it does
        // at its start sees the real date or another folder.
        vx::clock::setFixedNow(Now);
        qputenv("VEXLOR_PROGRAM_DIR", ProgramDir.path().toUtf8());
        // Requests files are read from the data folder's "Prenos" unless the workstation names
        // other folders.
        Requests = QDir(ProgramDir.filePath(QStringLiteral("Data/Prenos")));
        // The temporary program folder starts empty, so the requests folder has to be made before
        // a test can put a file there.
        ASSERT_TRUE(QDir().mkpath(Requests.path()));
        Program = std::make_unique<ExchangeProgram>(Firm.path());
        // One published town gives the address book something to take a map position from. Its
        // postcode is written "664 34" while the document in the address test has "66434", so the
        // lookup must get over the space.
        auto towns = std::make_unique<TTownLists>();
        auto town = std::make_unique<TObec>();
        town->Nazev = QString::fromUtf8("Kuřim");
        town->PSC = QStringLiteral("664 34");
        town->X = QStringLiteral("-603000");
        town->Y = QStringLiteral("-1150000");
        towns->Add(std::move(town));
        TBussinessManager::Of(Program->Manager->GetBussinessManager())->Publish(std::move(towns));
    }
    void TearDown() override
    {
        // The program ends while its folder and clock are still in force. The environment variable
        // belongs to the whole process, and if left set it would point later tests at a deleted
        // folder.
        Program.reset();
        qunsetenv("VEXLOR_PROGRAM_DIR");
        vx::clock::setFixedNow(QDateTime());
    }

    // A type-2 definition reading the file or the queue.
    int define(const QString& source, int mode = 1)
    {
        // Every call inserts a new definition and returns its key. Mode 1 adds to the rows of
        // earlier runs, mode 0 first deletes those of the same definition.
        return Firm.addDefinition({{QStringLiteral("nazev"), QStringLiteral("XML")},
                                   {QStringLiteral("typzdroje"), 2},
                                   {QStringLiteral("od"), QStringLiteral("XML soubor")},
                                   {QStringLiteral("zdroj2"), source},
                                   {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")},
                                   {QStringLiteral("zpusob"), mode}});
    }
    // The documents the run says it read.
    int run(int key)
    {
        // Each run uses a new engine, so whatever is remembered from one run to the next, such as
        // a refused document, is kept outside it. The definition has to be loaded before
        // RunExchange. In a periodic run a failure leaves by an exception and no count is
        // returned.
        TInportDB engine;
        engine.CopyExchangeFiles(key);
        engine.LoadExchangeDefinition(key, Now.date());
        engine.RunExchange(key);
        return engine.DocumentsRead;
    }
    // The document as a file of its own, read by a new definition of the mode; the definition.
    int readDocument(const QString& document, int mode = 1, const QString& name = QStringLiteral("d.xml"))
    {
        // The same name can be used again and again: a file that was read has been moved away, and
        // one still lying there is truncated. The count is dropped, and messages wait in the
        // program until takeBoxes.
        const QString path = Requests.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.toUtf8());
        file.close();
        const int key = define(path, mode);
        run(key);
        return key;
    }
    // Three periodic runs of the definition, a minute apart: only the first throws its failure.
    void expectToldOnceInPeriodicRuns(int key)
    {
        // The clock stays fixed through all three rounds, so the silence of the second and third
        // does not come from time passing. Each round opens its own scope, as separate periodic
        // runs would.
        for (int minute = 0; minute < 3; ++minute) {
            const TPeriodicRunScope periodic;
            if (minute == 0)
                EXPECT_THROW(run(key), std::runtime_error);
            else
                EXPECT_NO_THROW(run(key));
        }
    }
    // The row starts as not processed. The returned key is the row's own, which appears in the
    // transfer file's name and in the messages, while idinex says which definition may read it.
    int queue(int key, const QString& document)
    {
        return Firm.insert(
            QStringLiteral("prenos"),
            {{"zpracovano", 0}, {"idinex", key}, {"zapsano", "2003-03-04 00:00:00"}, {"xmlfile", document}});
    }
    QStringList rows(const QString& sql, int key) const
    {
        // Every capital K in the query is replaced by the key, so a query must not contain another
        // one, for example in a quoted name. Lower-case names such as klic are not touched.
        return Firm.rows(QString(sql).replace(QStringLiteral("K"), QString::number(key)));
    }
    // Every row of the four tables and the queue, for checks that nothing changed.
    QStringList everything() const
    {
        // The rows are ordered by key, so two snapshots can be compared as lists. With the queue
        // among the tables, a row wrongly marked as processed shows up as well.
        QStringList all;
        for (const char* table : {"fa", "fapol", "adf", "zbozi", "prenos"})
            all << Firm.rows(
                QStringLiteral("select * from %1 order by klic").arg(QString::fromLatin1(table)));
        return all;
    }

    // A folder outside the program folder, for files that lie outside the default requests folder.
    QTemporaryDir Dir;
    QTemporaryDir ProgramDir;
    QDir Requests;
    ExchangeFirm Firm;
    // Declared last and so destroyed first, while the firm's database it works on still exists.
    std::unique_ptr<ExchangeProgram> Program;
};

} // namespace

// Each case is read under a definition of its own, so all of them share one database without
// seeing each other's rows.
TEST_F(RequestsXmlTest, DocumentsGiveRowsWithTheirDefaults)
{
    // In the goods case 2500 g gives a volume of 2 dm3, while 300 g and the unreadable 1.5 both
    // give 1, the least there is. A weight that is no whole number is stored as 0. A missing or
    // unreadable item count becomes 1.
    const struct {
        const char* what;
        const char* document;
        // K stands for the key of the case's definition.
        const char* query;
        // A row is its columns joined with "|", and a missing value reads NULL. In the weighing
        // case code MK1 beats the equal name, so 4 × 1000 = 4000. "cukr" finds "Cukr" and gives
        // 2.5 × 500 = 1250, and the unit's own weight gives 3 × 200.5 = 601.5. A weight stated for
        // the item is taken as it is, and unknown goods leave NULL.
        QStringList expected;
    } cases[] = {
        {"no date: today, the window and service time defaults, no weight",
         "<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>",
         "select cislo, datum, datumv, zdrzeni, timeod, timedo, g from fa where idinex=K",
         {QStringLiteral("1|%1|%1|1899-12-30 00:15:00|1899-12-30 00:00:00|1899-12-30 23:59:59|0").arg(Day)}},
        {"a weight that is no whole number",
         "<Pozadavky><Zastavka><Cislo>1</Cislo><g>12.5</g></Zastavka><Zastavka><g>700</g></Zastavka></"
         "Pozadavky>",
         "select g from fa where idinex=K order by klic",
         {QStringLiteral("0"), QStringLiteral("700")}},
        {"goods volumes",
         "<Pozadavky><SZbozi><Zbozi><Nazev>A</Nazev><g>2500</g></Zbozi><Zbozi><Nazev>B</Nazev><g>300</g></"
         "Zbozi>"
         "<Zbozi><Nazev>C</Nazev><g>1.5</g></Zbozi></SZbozi></Pozadavky>",
         "select nazev, g, mj, objem, mjo, typo from zbozi where idinex=K order by klic",
         {QStringLiteral("A|2500|g|2|dm3|Objem"), QStringLiteral("B|300|g|1|dm3|Objem"),
          QStringLiteral("C|0|g|1|dm3|Objem")}},
        {"goods only after SZbozi",
         "<Pozadavky><Zbozi><Nazev>A</Nazev></Zbozi></Pozadavky>",
         "select nazev from zbozi where idinex=K",
         {}},
        {"item quantities",
         "<Pozadavky><Zastavka><Cislo>7</Cislo><PolozkyDokladu><PDNazev>a</PDNazev></PolozkyDokladu>"
         "<PolozkyDokladu><PDNazev>b</PDNazev><PDPocet>2.5</PDPocet></PolozkyDokladu>"
         "<PolozkyDokladu><PDNazev>c</PDNazev><PDPocet>x</PDPocet></PolozkyDokladu></Zastavka></Pozadavky>",
         "select (select cislo from fa where fa.klic=fapol.idfa), text1, mn, mj from fapol where idinex=K "
         "order by klic",
         {QStringLiteral("7|a|1|g"), QStringLiteral("7|b|2.5|g"), QStringLiteral("7|c|1|g")}},
        {"items weighed: their own weight, their count times the weight of their unit or of their goods "
         "(by code, else by name), goods listed after them too",
         "<Pozadavky><Zastavka><Cislo>8</Cislo>"
         "<PolozkyDokladu><PDNazev>Mouka hladká</PDNazev><PDExKod>MK1</PDExKod><PDPocet>4</PDPocet>"
         "</PolozkyDokladu><PolozkyDokladu><PDNazev>cukr</PDNazev><PDPocet>2.5</PDPocet></PolozkyDokladu>"
         "<PolozkyDokladu><PDNazev>Sůl</PDNazev><PDg>750</PDg></PolozkyDokladu>"
         "<PolozkyDokladu><PDNazev>Ocet</PDNazev><PDPocet>3</PDPocet><PDgjednotka>200.5</PDgjednotka>"
         "</PolozkyDokladu><PolozkyDokladu><PDNazev>Neznámé</PDNazev></PolozkyDokladu></Zastavka>"
         "<SZbozi><Zbozi><Nazev>Mouka</Nazev><Kod>MK1</Kod><g>1000</g></Zbozi>"
         "<Zbozi><Nazev>Cukr</Nazev><g>500</g></Zbozi><Zbozi><Nazev>Mouka hladká</Nazev><g>1</g></Zbozi>"
         "</SZbozi></Pozadavky>",
         "select text1, mn, g, gjednotka from fapol where idinex=K order by klic",
         {QString::fromUtf8("Mouka hladká|4|4000|1000"), QStringLiteral("cukr|2.5|1250|500"),
          QString::fromUtf8("Sůl|1|750|NULL"), QStringLiteral("Ocet|3|601.5|200.5"),
          QString::fromUtf8("Neznámé|1|NULL|NULL")}},
        {"items before any document",
         "<Pozadavky><PolozkyDokladu><PDNazev>a</PDNazev></PolozkyDokladu></Pozadavky>",
         "select idfa, text1 from fapol where idinex=K",
         {QStringLiteral("-1|a")}},
        {"element names in any letter case",
         "<POZADAVKY><ZASTAVKA><CISLO>5</CISLO><firma>F</firma></ZASTAVKA></POZADAVKY>",
         "select cislo, firma from fa where idinex=K",
         {QStringLiteral("5|F")}},
        {"an empty-element document adds nothing",
         "<Pozadavky><Zastavka/><Cislo/></Pozadavky>",
         "select count(*) from fa where idinex=K",
         {QStringLiteral("0")}},
        {"text is trimmed",
         "<Pozadavky><Zastavka><Cislo> 12 </Cislo></Zastavka></Pozadavky>",
         "select cislo from fa where idinex=K",
         {QStringLiteral("12")}},
        {"the later of Name and Obec",
         "<Pozadavky><Zastavka><Obec>A</Obec><Name>B</Name></Zastavka><Zastavka><Name>C</Name><Obec>D</Obec>"
         "</Zastavka></Pozadavky>",
         "select obec from fa where idinex=K order by klic",
         {QStringLiteral("B"), QStringLiteral("D")}},
        {"a cancellation deletes the first of two, one without a number nothing",
         "<Pozadavky><Zastavka><Cislo>3</Cislo><Firma>a</Firma></Zastavka><Zastavka><Cislo>3</Cislo>"
         "<Firma>b</Firma></Zastavka><ZastavkaKeZruseni><Cislo>3</Cislo></ZastavkaKeZruseni>"
         "<Zastavka><Cislo>4</Cislo></Zastavka><ZastavkaKeZruseni></ZastavkaKeZruseni></Pozadavky>",
         "select cislo, firma from fa where idinex=K order by klic",
         {QStringLiteral("3|b"), QStringLiteral("4|NULL")}},
        {"address-book entries only inside Adresar, with a map position and a service time",
         "<Pozadavky><Adresa><Firma>mimo</Firma></Adresa><Adresar><Adresa><Firma>P</Firma><Obec>Kuřim</Obec>"
         "<PSC>66434</PSC></Adresa><Adresa><Firma>Q</Firma><PSC>11111</PSC><Zdrzeni>0:05:00</Zdrzeni></"
         "Adresa>"
         "</Adresar></Pozadavky>",
         "select firma, psc, x, y, zdrzeni from adf where idinex=K order by klic",
         {QStringLiteral("P|66434|-603000|-1150000|1899-12-30 00:15:00"),
          QStringLiteral("Q|11111|NULL|NULL|1899-12-30 00:05:00")}},
    };
    for (const auto& c : cases) {
        // The later cases write d.xml afresh, and the new key keeps their rows apart from those
        // already in the tables.
        const int key = readDocument(QString::fromUtf8(c.document));
        EXPECT_EQ(rows(QString::fromUtf8(c.query), key), c.expected) << c.what;
    }
    // the two files that held nothing to read (goods before SZbozi, empty elements) are told so
    const QStringList boxes = Program->takeBoxes();
    EXPECT_EQ(boxes.filter(QStringLiteral("neobsahoval žádné požadavky, adresy ani zboží")).size(), 2)
        << boxes.join(u'\n').toStdString();
    // The total shows that no other case said anything: values such as 12.5 for a weight or "x"
    // for a count fall back to their defaults without a message.
    EXPECT_EQ(boxes.size(), 2);
}

// Both roads say how many documents they read ("Načteno N dokladů"); a cancelled one was read.
TEST_F(RequestsXmlTest, TheDocumentsReadAreCounted)
{
    // A document with a single stop, so in the queue case it adds 1 to the 3 of the basic
    // document. The unfinished third one adds nothing, which gives 4.
    const QString one = QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>");
    const struct {
        const char* what;
        QStringList documents; // one: a file; more: queued rows
        // The value -1 tells a file that could not be read from one that was read and held no
        // document, which gives 0.
        int read;
    } cases[] = {
        {"a file", {basicDocument()}, 3},
        {"a file without documents", {QStringLiteral("<Pozadavky><SZbozi/></Pozadavky>")}, 0},
        {"a bad file", {QStringLiteral("<Pozadavky><Zastavka>")}, -1},
        {"the queue, a bad document left waiting", {one, basicDocument(), QStringLiteral("<Pozadavky>")}, 4},
        {"an empty queue", {QString(), QString()}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int key = 0;
        // The length of the list chooses the road. That is why the empty queue is written as two
        // empty strings: they select the queue and are then skipped, so no row is inserted.
        if (c.documents.size() == 1) {
            const QString path = Requests.filePath(QStringLiteral("pocet.xml"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.documents[0].toUtf8());
            file.close();
            key = define(path);
        } else {
            key = define(Queue);
            for (const QString& document : c.documents)
                if (!document.isEmpty())
                    queue(key, document);
        }
        EXPECT_EQ(run(key), c.read);
        // The messages are not looked at here, only taken away so that they do not pile up from
        // case to case.
        Program->takeBoxes();
    }
    // Czech has three forms here, one for 1, one for 2 to 4 and one for 5 and more. The numbers 1,
    // 3 and 5 take one sample of each.
    EXPECT_EQ(vx::exchange::DocumentsReadText(1), QStringLiteral("Načteno 1 doklad"));
    EXPECT_EQ(vx::exchange::DocumentsReadText(3), QStringLiteral("Načteno 3 doklady"));
    EXPECT_EQ(vx::exchange::DocumentsReadText(5), QStringLiteral("Načteno 5 dokladů"));
}

// Mode 0 replaces the definition's earlier rows, but only of those kinds that the document
// contains.
TEST_F(RequestsXmlTest, RefillDeletesEachKindOnceAtItsFirstElement)
{
    // The definition just stores the path, so the file can be written later.
    const int key = define(Requests.filePath(QStringLiteral("d.xml")), 0);
    // One old row of this definition in each table, to see which of them the run removes.
    for (const char* table : {"fa", "fapol", "adf", "zbozi"})
        Firm.insert(QString::fromLatin1(table), {{"idinex", key}});
    // A second definition with a row of its own shows that the deletion goes by idinex and not
    // over the whole table.
    const int other = define(QString());
    Firm.insert(QStringLiteral("fa"), {{"idinex", other}, {"cislo", "jiny"}});
    QFile file(Requests.filePath(QStringLiteral("d.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Two stops show that fa is emptied once: a deletion at the second would take stop 1 with it.
    // The empty PolozkyDokladu is enough to clear the old items, although it adds none.
    file.write("<Pozadavky><Zastavka><Cislo>1</Cislo><PolozkyDokladu/></Zastavka><Zastavka><Cislo>2</Cislo>"
               "</Zastavka><SZbozi/><SZbozi><Zbozi><Nazev>z</Nazev></Zbozi></SZbozi></Pozadavky>");
    file.close();
    run(key);
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K order by klic"), key),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from fapol where idinex=K"), key),
              QStringList{QStringLiteral("0")});
    // No Adresar: the address book stays.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from adf where idinex=K"), key),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("select nazev from zbozi where idinex=K"), key),
              QStringList{QStringLiteral("z")});
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K"), other),
              QStringList{QStringLiteral("jiny")});
}

TEST_F(RequestsXmlTest, TheFileRoadNeedsAnXmlFileOfAnyCase)
{
    const QString upper = Requests.filePath(QStringLiteral("POZ.XML"));
    QFile file(upper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>");
    file.close();
    // The copy is made before the first run, because a file that was read is moved away. With
    // equal content in both files, only the extension can decide.
    ASSERT_TRUE(QFile::copy(upper, Requests.filePath(QStringLiteral("poz.txt"))));
    const int key = define(upper);
    run(key);
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K"), key),
              QStringList{QStringLiteral("1")});
    const int text = define(Requests.filePath(QStringLiteral("poz.txt")));
    run(text);
    // The definition is accepted, but the .txt file gives no rows.
    EXPECT_TRUE(rows(QStringLiteral("select cislo from fa where idinex=K"), text).isEmpty());
}

// A file is read and moved away only when it lies below the workstation's requests folders (by
// default the data folder's "Prenos", else those of the setting "SlozkyPozadavku") and its root is
// "Pozadavky"; one that held nothing is told. A periodic run tells a refused file once.
TEST_F(RequestsXmlTest, OnlyRequestsDocumentsOfTheRequestsFolderAreReadAndMoved)
{
    // The cases change a workstation setting, so they work in a settings folder of their own.
    const vx::test::ScopedSettingsFolder settings;
    const QString one = QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>");
    // This folder lies outside the program folder and is accepted only in the case that names it
    // in the setting.
    const QString own = Dir.filePath(QStringLiteral("vlastni"));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(QDir().mkpath(Requests.filePath(QStringLiteral(".skryta"))));
    const auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text.toUtf8());
    };
    // The files that were read end up here, in the program folder's "Prenos", which is not the
    // "Prenos" in the data folder that they are read from.
    const QString done = ProgramDir.filePath(QStringLiteral("Prenos/Hotovo"));
    const struct {
        const char* what;
        QString setting; // the folders the workstation names; empty: none named
        QString path;
        QString document;
        const char* told; // null: read and moved without a word
        // "Read" also means moved. The empty requests file is read and moved although it brings a
        // message, so told and read are independent.
        bool read;
    } cases[] = {
        {"a requests file of the folder", {}, Requests.filePath(QStringLiteral("a.xml")), one, nullptr, true},
        {"a file elsewhere", {}, Dir.filePath(QStringLiteral("b.xml")), one, "neleží ve složce", false},
        {"a link out of the folder",
         {},
         Requests.filePath(QStringLiteral("odkaz.xml")),
         {},
         "neleží ve složce",
         false},
        {"a hidden folder", {}, Requests.filePath(QStringLiteral(".skryta/c.xml")), one, "skryt", false},
        {"the print catalogue",
         {},
         Requests.filePath(QStringLiteral("Tisk.xml")),
         QStringLiteral("<Tisk><Sestava Nazev=\"Adresář\"/></Tisk>"),
         "kořenový prvek je \u201ETisk\u201C",
         false},
        {"a definition file",
         {},
         Requests.filePath(QStringLiteral("def.xml")),
         QStringLiteral("<NastaveniImportu><Zastavka><Cislo>2</Cislo></Zastavka></NastaveniImportu>"),
         "kořenový prvek",
         false},
        {"a requests file without anything to read",
         {},
         Requests.filePath(QStringLiteral("prazdny.xml")),
         QStringLiteral("<Pozadavky></Pozadavky>"),
         "neobsahoval žádné požadavky",
         true},
        {"a folder the workstation names", own, own + QStringLiteral("/d.xml"), one, nullptr, true},
        {"the default folder no longer, once others are named", own,
         Requests.filePath(QStringLiteral("e.xml")), one, "neleží ve složce", false},
        {"the settings folder, even when named", settings.path(), settings.path() + QStringLiteral("/f.xml"),
         one, "nastavení programu", false},
    };
    // The link lies in the requests folder but leads out of it. It must be refused for where it
    // leads, not for where it stands.
    ASSERT_TRUE(
        QFile::link(Dir.filePath(QStringLiteral("b.xml")), Requests.filePath(QStringLiteral("odkaz.xml"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The link's case has no document, because writing to its path would go through the link
        // into b.xml.
        if (!c.document.isEmpty())
            write(c.path, c.document);
        // The link's target is a good requests document in every round, so a refusal can only come
        // from its place.
        write(Dir.filePath(QStringLiteral("b.xml")), one);
        // The setting is written in each round, the empty one too, so that no case inherits the
        // folders named by the one before.
        TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
            .WriteString(QStringLiteral("SlozkyPozadavku"), c.setting);
        const int key = define(c.path);
        run(key);
        const QStringList boxes = Program->takeBoxes();
        if (c.told) {
            ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
            EXPECT_TRUE(boxes[0].contains(QString::fromUtf8(c.told))) << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        }
        const QString name = QFileInfo(c.path).fileName();
        EXPECT_EQ(QFileInfo::exists(QDir(done).filePath(name)), c.read);
        // exists() follows a link and is false when the target is gone, so the link itself is
        // asked for as well. A refused file has to stay where it was.
        EXPECT_EQ(QFileInfo(c.path).exists() || QFileInfo(c.path).isSymLink(), !c.read);
        // A row is expected only where the file was read and held the one stop. The empty requests
        // file is read but writes nothing.
        EXPECT_EQ(rows(QStringLiteral("select count(*) from fa where idinex=K"), key),
                  QStringList{c.read && c.document == one ? QStringLiteral("1") : QStringLiteral("0")});
    }
    // the file the link names was left where it was
    EXPECT_TRUE(QFileInfo::exists(Dir.filePath(QStringLiteral("b.xml"))));

    // A periodic run tells a refused file once in a program run, a run the user starts every time.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("SlozkyPozadavku"), QString());
    // The loop has already shown a box for this same file, yet the first periodic run below still
    // has to throw.
    const int key = define(Dir.filePath(QStringLiteral("b.xml")));
    expectToldOnceInPeriodicRuns(key);
    run(key);
    EXPECT_EQ(Program->takeBoxes().size(), 1);

    // The queue's documents are read as they come, whatever their root.
    const int queued = define(Queue);
    // The root is not "Pozadavky", so the stop and its items write no rows. The queue row is still
    // marked as processed and no message appears, which gives 0|0|1.
    queue(queued, QStringLiteral("<Jine><Zastavka><Cislo>9</Cislo><PolozkyDokladu/></Zastavka></Jine>"));
    run(queued);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select (select count(*) from fa where idinex=K), (select count(*) from "
                                  "fapol where idinex=K), (select zpracovano from prenos where idinex=K)"),
                   queued),
              QStringList{QStringLiteral("0|0|1")});
}

// "Konec" during a periodic run of the queue: the document read stays read, the rows after it
// wait for the next run, and the run says so.
TEST_F(RequestsXmlTest, AStopLeavesTheQueuesLaterRowsWaiting)
{
    const int key = define(Queue);
    const int first =
        queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>"));
    const int second =
        queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>2</Cislo></Zastavka></Pozadavky>"));
    const QString done = QStringLiteral("select klic from prenos where zpracovano=1 order by klic");
    // With an interval of 0 the timer fires whenever the run lets events be processed, so the stop
    // arrives in the middle of the run without a second thread.
    QTimer stop;
    stop.setInterval(0);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        // The stop is asked for only once a row is marked as processed, so it falls after the
        // first document.
        if (!Firm.rows(done).isEmpty())
            RequestPeriodicRunStop();
    });
    stop.start();
    try {
        // The scope makes this a periodic run, the kind that the stop request is meant for.
        const TPeriodicRunScope periodic;
        run(key);
        ADD_FAILURE() << "the run did not stop";
    } catch (const TPeriodicRunStopped& e) {
        // The count in the message covers only the document finished before the stop.
        EXPECT_EQ(
            QString::fromUtf8(e.what()),
            QStringLiteral("Načteno 1 doklad. Přenos dat byl přerušen ukončením programu, další záznamy "
                           "fronty čekají."));
    }
    // The first row stays processed, so a timer still running would ask the next run to stop as
    // well.
    stop.stop();
    EXPECT_EQ(Firm.rows(done), QStringList{QString::number(first)});
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K"), key),
              QStringList{QStringLiteral("1")});
    {
        // The request must not outlive the run it ended: a new periodic run goes on with the
        // second row and leaves without an exception.
        const TPeriodicRunScope periodic;
        EXPECT_NO_THROW(run(key));
    }
    EXPECT_EQ(Firm.rows(done), (QStringList{QString::number(first), QString::number(second)}));
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

// The queue holds two good documents, a bad one and a row of another definition, so a single run
// shows the treatment of each.
TEST_F(RequestsXmlTest, TheQueueWritesTransferFilesAndMarksItsRows)
{
    const int key = define(Queue);
    const QString basic = basicDocument();
    const int first = queue(key, basic);
    const int second =
        queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>2</Cislo></Zastavka></Pozadavky>"));
    // The closing root tag is missing, although the stop inside is complete. Nothing of it may be
    // written.
    const int bad = queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>3</Cislo></Zastavka>"));
    // The key belongs to no definition of this test, so the run must leave this row alone.
    const int other = queue(key + 100, QStringLiteral("<Pozadavky/>"));
    run(key);

    // Each transfer file is named after its row.
    const QDir folder(ProgramDir.filePath(QStringLiteral("Prenos")));
    const auto fileOf = [](int row) { return QStringLiteral("Prenos05032003_%1.xml").arg(row); };
    // The bad document has its file too, so the transfer file is written whether or not the
    // document can then be read. The other definition's row has none.
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              (QStringList{fileOf(first), fileOf(second), fileOf(bad)}));
    // The transfer file keeps the document's own encoding.
    EXPECT_EQ(vx::test::readFileBytes(folder.filePath(fileOf(first))), vx::text::toCp1250(basic));
    // Processed rows get the flag and the day without its time. The bad row keeps 0 and NULL, just
    // like the row that was not this definition's.
    EXPECT_EQ(Firm.rows(QStringLiteral("select klic, zpracovano, zpracovanotime from prenos order by klic")),
              (QStringList{QStringLiteral("%1|1|%2").arg(first).arg(Day),
                           QStringLiteral("%1|1|%2").arg(second).arg(Day),
                           QStringLiteral("%1|0|NULL").arg(bad), QStringLiteral("%1|0|NULL").arg(other)}));
    // The basic document leaves two stops and the second one adds its own. Stop 3 is absent,
    // because a document is written whole or not at all.
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K order by klic"), key),
              (QStringList{QStringLiteral("2003001"), QStringLiteral("2003002"), QStringLiteral("2")}));
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Záznam fronty %1").arg(bad))) << boxes[0].toStdString();

    // A row once done is never read again; the bad one is tried once per program run, and the
    // user, told in the box, is not told again.
    run(key);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from fa where idinex=K"), key),
              QStringList{QStringLiteral("3")});
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    // The second run wrote no new transfer file, so the refused row was passed over before that
    // step.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 3);
    // The refusal is recorded by firm and row outside the engine, which is why a new engine knows
    // of it. The box has already told the reason, so none is left untold.
    EXPECT_TRUE(vx::exchange::IsTransferRefused(vx::exchange::QueueFirm(), bad));
    EXPECT_TRUE(vx::exchange::TakeUntoldTransferRefusals(vx::exchange::QueueFirm()).isEmpty());
}

// A file read is moved into "Prenos/Hotovo", so that periodic runs do not add its requests again;
// one that cannot be moved is not read again in this program run.
TEST_F(RequestsXmlTest, AFileReadOnceIsNotReadAgain)
{
    const QString path = Requests.filePath(QStringLiteral("poz.xml"));
    // The file has the same path each time. Once a run has moved it away, the next call creates it
    // anew.
    const auto write = [&path](const char* number) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<Pozadavky><Zastavka><Cislo>") + number + "</Cislo></Zastavka></Pozadavky>");
    };
    write("1");
    const int key = define(path);
    // The first round reads the file and moves it. The second finds nothing at the path, which
    // must be neither an exception nor a message.
    for (int minute = 0; minute < 2; ++minute) {
        const TPeriodicRunScope periodic;
        run(key);
    }
    write("2");
    run(key);
    const QDir done(ProgramDir.filePath(QStringLiteral("Prenos/Hotovo")));
    // The name is already taken by the first file, so the second is stored as "poz(1).xml" and
    // both are kept.
    EXPECT_EQ(done.entryList(QDir::Files, QDir::Name), (QStringList{"poz(1).xml", "poz.xml"}));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K order by klic"), key),
              (QStringList{"1", "2"}));
    EXPECT_TRUE(Program->takeBoxes().isEmpty());

    // A file where the folder should be: the file stays, told once, and is not read again.
    ASSERT_TRUE(QDir(ProgramDir.filePath(QStringLiteral("Prenos"))).removeRecursively());
    // A plain file now has the folder's name, so "Prenos/Hotovo" cannot be made and the file
    // cannot be moved.
    QFile blocker(ProgramDir.filePath(QStringLiteral("Prenos")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    write("3");
    // The first run reads the file and tells that it stays. The second must recognise it, or its
    // stop would be added again.
    run(key);
    run(key);
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Znovu se nenačte"))) << boxes[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    // Stop 3 is there once: failing to move the file does not take back what was read from it.
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K order by klic"), key),
              (QStringList{"1", "2", "3"}));
}

// A periodic run logs a refused document once and leaves its reason for the exchange window.
TEST_F(RequestsXmlTest, ARefusedDocumentIsTriedOncePerProgramRun)
{
    // Unlike a run started by the user, a periodic one shows no box, so its refusal stays on the
    // list of untold ones until someone takes it.
    const int key = define(Queue);
    const int bad = queue(key, QStringLiteral("<Pozadavky><Zastavka>"));
    expectToldOnceInPeriodicRuns(key);
    // Three runs leave one transfer file, so the two later ones did not try the row again.
    EXPECT_EQ(QDir(ProgramDir.filePath(QStringLiteral("Prenos"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Prenos05032003_%1.xml").arg(bad)});
    EXPECT_EQ(Firm.rows(QStringLiteral("select zpracovano from prenos")), QStringList{QStringLiteral("0")});
    const QList<vx::exchange::TTransferRefusal> refused =
        vx::exchange::TakeUntoldTransferRefusals(vx::exchange::QueueFirm());
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].Row, bad);
    EXPECT_TRUE(refused[0].Reason.contains(QStringLiteral("Záznam fronty %1").arg(bad)))
        << refused[0].Reason.toStdString();
    // Taking the refusals also empties the list, so a second call returns nothing and a reason is
    // not shown twice.
    EXPECT_TRUE(vx::exchange::TakeUntoldTransferRefusals(vx::exchange::QueueFirm()).isEmpty());
}

// Documents of programs that write a bare "&" or 8-bit text without declaring it are read, on
// both roads; a declared or UTF-8 document is read as before.
TEST_F(RequestsXmlTest, BareAmpersandsAndUndeclaredEightBitTextAreRead)
{
    // The bytes are in code page 1250 without an XML declaration, and they hold a bare "&" too.
    // Both have to be dealt with before the text can be read as XML.
    const QByteArray eightBit =
        vx::text::toCp1250(QString::fromUtf8("<Pozadavky><Zastavka><Cislo>1</Cislo><Firma>Žďár & syn</Firma>"
                                             "</Zastavka></Pozadavky>"));
    // Here the references are properly written. They must still be resolved, and the mending of
    // bare ampersands must not double them.
    const QByteArray utf8 = QString::fromUtf8("<Pozadavky><Zastavka><Cislo>2</Cislo><Firma>Řeka &amp; "
                                              "&#268;R &lt;</Firma></Zastavka></Pozadavky>")
                                .toUtf8();
    int n = 0;
    for (const QByteArray& bytes : {eightBit, utf8}) {
        const QString path = Requests.filePath(QStringLiteral("d%1.xml").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are written as they are, without a conversion that would hide the difference
        // in encoding.
        file.write(bytes);
        file.close();
        run(define(path));
    }
    const int key = define(Queue);
    // The queue holds text that is already decoded, so only the ampersands matter here. The "&c"
    // has no semicolon and stays as written.
    queue(key, QString::fromUtf8("<Pozadavky><Zastavka><Cislo>3</Cislo><Firma>A & B &c</Firma></Zastavka>"
                                 "</Pozadavky>"));
    run(key);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    EXPECT_EQ(Firm.rows(QStringLiteral("select cislo, firma from fa order by cislo")),
              (QStringList{QString::fromUtf8("1|Žďár & syn"), QString::fromUtf8("2|Řeka & ČR <"),
                           QStringLiteral("3|A & B &c")}));
}

// A missing transfer folder is a failure of the whole run and not of one document: with two rows
// waiting, there is a single box.
TEST_F(RequestsXmlTest, AFolderThatCannotBeMadeEndsTheRun)
{
    const int key = define(Queue);
    queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>"));
    queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>2</Cislo></Zastavka></Pozadavky>"));
    // A file where the folder should be.
    QFile blocker(ProgramDir.filePath(QStringLiteral("Prenos")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The snapshot is taken after the queue is filled, so the comparison also proves that both
    // rows still wait unmarked.
    const QStringList before = everything();
    run(key);
    EXPECT_EQ(everything(), before);
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Chyba"))) << boxes[0].toStdString();
}

// The bad row stands before the good one, to show that the failure is held back until the rest of
// the queue has been read.
TEST_F(RequestsXmlTest, APeriodicRunThrowsItsFailuresOnce)
{
    const int key = define(Queue);
    const int bad = queue(key, QStringLiteral("<Pozadavky><Zastavka>"));
    queue(key, QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky>"));
    try {
        const TPeriodicRunScope periodic;
        run(key);
        // This line is reached only when the run returns normally, which here would mean that the
        // failure was lost.
        ADD_FAILURE() << "the failure is not thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Záznam fronty %1").arg(bad)))
            << e.what();
    }
    // A periodic run reports by its exception alone, so no box waits for an answer.
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    EXPECT_EQ(rows(QStringLiteral("select cislo from fa where idinex=K"), key),
              QStringList{QStringLiteral("1")});
    // The bad row keeps waiting and the one after it is processed, although the run ended with an
    // exception.
    EXPECT_EQ(Firm.rows(QStringLiteral("select zpracovano from prenos order by klic")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(RequestsXmlTest, ATransferFileThatCannotBeWrittenLeavesTheRowWaiting)
{
    const int key = define(Queue);
    // A transfer file is written in the encoding its document declares. This name is no known
    // encoding, so the file cannot be written and the row must not be marked.
    queue(key, QStringLiteral("<?xml version=\"1.0\" encoding=\"x-nothing\"?><Pozadavky/>"));
    run(key);
    EXPECT_EQ(Firm.rows(QStringLiteral("select zpracovano from prenos")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Program->takeBoxes().size(), 1);
}

// Every document here is refused as a whole, however much of it was readable before the fault.
TEST_F(RequestsXmlTest, CutAndDamagedDocumentsChangeNothing)
{
    const int key = define(Queue);
    // The basic document cut at every tag boundary, then damaged texts.
    const QString basic = basicDocument();
    QStringList documents;
    // Each ">" gives one cut, and the text up to it is queued. The condition leaves out the last
    // one, after which the document would be complete. Trimming keeps a line end after the root
    // from counting as more text.
    for (qsizetype at = basic.indexOf(QLatin1Char('>')); at >= 0 && at + 1 < basic.trimmed().size();
         at = basic.indexOf(QLatin1Char('>'), at + 1))
        documents << basic.left(at + 1);
    // Besides empty and blank texts these are a wrong closing tag, an unknown entity, an entity
    // declared in the document, a second root, a character XML forbids and a repeated attribute. A
    // bare "&" is tolerated elsewhere, but "&bad;" has the form of a reference and is refused.
    documents << QStringLiteral("") << QStringLiteral("   ")
              << QStringLiteral("<Pozadavky><Zastavka></Pozadavky>")
              << QStringLiteral("<Pozadavky>&bad;</Pozadavky>")
              << QStringLiteral("<!DOCTYPE P [<!ENTITY e "
                                "\"x\">]><Pozadavky><Zastavka><Cislo>&e;</Cislo></Zastavka></Pozadavky>")
              << QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo></Zastavka></Pozadavky><Pozadavky/>")
              << QString(QChar(0xFFFF)) + QStringLiteral("<Pozadavky/>")
              << QStringLiteral("<Pozadavky><Zastavka a='1' a='2'/></Pozadavky>");
    for (const QString& document : documents)
        queue(key, document);
    // Taken once all the documents are queued, so their own rows belong to the state that must not
    // change.
    const QStringList before = everything();
    run(key);
    EXPECT_EQ(everything(), before);
    const QStringList boxes = Program->takeBoxes();
    // All the refusals of one run share a single box, however many documents failed.
    ASSERT_EQ(boxes.size(), 1);
    // The number of waiting rows equals the number of documents, so none was marked as processed,
    // not even an empty one.
    EXPECT_EQ(Firm.rows(QStringLiteral("select count(*) from prenos where zpracovano=0")),
              QStringList{QString::number(documents.size())});
}

// An unreadable value costs only its own field, unlike a damaged document, which is refused whole.
TEST_F(RequestsXmlTest, AValueThatDoesNotFitIsToldAndTheRestWritten)
{
    const int key = readDocument(QStringLiteral("<Pozadavky><Zastavka><Cislo>1</Cislo><Datum>zítra</Datum>"
                                                "</Zastavka></Pozadavky>"));
    // A missing date would become today, but an unreadable one leaves both datum and datumv NULL,
    // so the wrong text is not hidden behind a plausible day.
    EXPECT_EQ(rows(QStringLiteral("select cislo, datum, datumv from fa where idinex=K"), key),
              QStringList{QString::fromUtf8("1|NULL|NULL")});
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    // The box quotes the text that did not fit, so the user can find it in the document.
    EXPECT_TRUE(boxes[0].contains(QString::fromUtf8("zítra"))) << boxes[0].toStdString();
}
