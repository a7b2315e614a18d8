// The exchange engine on a firm and a source database (tests/data/exchange/source.sql) or an
// accounting agenda (tests/data/exchange/agenda.json): loading a definition, the table copy in
// its three modes with links, field pairs, fixed rules and deletion marking, the checks that
// refuse a pair or a condition, the one transaction of a run, and the file copies.

#include "AccountingFixture.h"
#include "exchangesupport.h"

#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/periodicrun.h"
#include "platform/accounting/BFTable.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using vx::test::ExchangeFirm;
using vx::test::ExchangeProgram;

namespace {

// The day given to each load. In a condition it is written month first, as #3/5/2003#.
const QDate RunDay(2003, 3, 5);
// The text in the column "do" that stands for the firm database now open. It counts only in
// exactly this spelling, as a test below shows with a small first letter.
const QString Here = QStringLiteral("[:Aktualni databaze:]");

// The scripts hold Czech letters, so the bytes are decoded as UTF-8 whatever the locale of the
// machine is.
QString readScript(const QString& name)
{
    return QString::fromUtf8(
        vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("exchange/") + name)));
}

// Each test writes a definition with its table and field pairs into the firm database, runs an
// engine on it and reads back the target rows and the message boxes. The source is a separate
// database file built from source.sql, so its content is the same at the start of each test.
// takeBoxes is how a test learns what the run told the user.
class ExchangeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SourcePath = Dir.filePath(QStringLiteral("zdroj.mdb"));
        ASSERT_TRUE(vx::test::RunSqliteScript(SourcePath, readScript(QStringLiteral("source.sql"))));
        Program = std::make_unique<ExchangeProgram>(Firm.path());
        // The towns from which imported addresses get their map position. A row with obec Brno and
        // psc 60200 ends with x -598000 although the list spells the code 602 00; Ostrava is not
        // listed, so its row keeps NULL in x and y.
        auto towns = std::make_unique<TTownLists>();
        for (const auto& [name, psc, x] :
             {std::tuple{"Kuřim", "664 34", "-603000"}, std::tuple{"Zlín", "760 01", "-521000"},
              std::tuple{"Brno", "602 00", "-598000"}}) {
            auto town = std::make_unique<TObec>();
            town->Nazev = QString::fromUtf8(name);
            town->PSC = QString::fromUtf8(psc);
            town->X = QString::fromUtf8(x);
            town->Y = QStringLiteral("-1160000");
            towns->Add(std::move(town));
        }
        // The list is handed over through the program's own manager, so the program has to exist
        // before this step.
        TBussinessManager::Of(Program->Manager->GetBussinessManager())->Publish(std::move(towns));
    }

    // A database definition (type 3 over the source file) into the open firm.
    int define(int mode, QVariantMap more = {})
    {
        // The defaults describe a plain copy: new rows are not asked for in the match mode, and no
        // sweep. A test names only the columns in which it differs.
        QVariantMap columns{{QStringLiteral("nazev"), QStringLiteral("Zdroj")},
                            {QStringLiteral("typzdroje"), 3},
                            {QStringLiteral("od"), SourcePath},
                            {QStringLiteral("do"), Here},
                            {QStringLiteral("zpusob"), mode},
                            {QStringLiteral("nove"), 0},
                            {QStringLiteral("rozvoz"), 1},
                            {QStringLiteral("smazatfa"), 0}};
        // Inserting a key that is already there replaces its value, so an entry in more wins over
        // the default, for example another text in "do".
        for (auto it = more.begin(); it != more.end(); ++it)
            columns.insert(it.key(), it.value());
        return Firm.addDefinition(columns);
    }
    // Documents into fa, with their items into fapol below them.
    int addDocuments(int key, const QString& link = QStringLiteral("cislo=doklad"))
    {
        // Parent 0 makes a top-level pair. The key returned here becomes the parent of the items
        // below.
        const int documents = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
        for (const auto& [from, to] : {std::pair{"cislo", "cislo"}, std::pair{"firma", "firma"},
                                       std::pair{"obec", "obec"}, std::pair{"psc", "psc"}})
            Firm.addField(documents, QString::fromUtf8(from), QString::fromUtf8(to));
        // In a link the field on the left belongs to the parent's source table and the one on the
        // right to the child's: cislo=doklad takes the rows of polozky whose doklad equals the
        // cislo of the document being copied.
        const int items =
            Firm.addPair(key, documents, QStringLiteral("polozky"), QStringLiteral("fapol"), link);
        Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
        Firm.addField(items, QStringLiteral("pocet"), QStringLiteral("mn"));
        return documents;
    }

    void run(int key, TInportDB::TLookups lookups = TInportDB::TLookups::Indexed)
    {
        // A new engine for each run, as its destructor is what removes the connections Pr1 and
        // Pr2. File copies come first, then the load, which opens both ends, then the table copy.
        TInportDB engine;
        engine.Lookups = lookups;
        engine.BatchDocuments = BatchDocuments;
        engine.CopyExchangeFiles(key);
        engine.LoadExchangeDefinition(key, RunDay);
        engine.RunExchange(key);
    }

    QStringList documents() const
    {
        // The rows come as texts joined by '|', with NULL spelled out. Ordering by klic shows them
        // in the order in which they were written, so tests can check the order of copying as well
        // as the content.
        return Firm.rows(
            QStringLiteral("select cislo, firma, obec, psc, idinex, kesmazani from fa order by klic"));
    }
    // Each item with the number of its document.
    QStringList items() const
    {
        // The left join keeps an item whose document is missing; it would show with NULL in the
        // first column instead of disappearing from the result.
        return Firm.rows(
            QStringLiteral("select fa.cislo, fapol.text1, fapol.mn, fapol.idinex, fapol.kesmazani "
                           "from fapol left join fa on fa.klic = fapol.idfa order by fapol.klic"));
    }

    QTemporaryDir Dir;
    QString SourcePath;
    ExchangeFirm Firm;
    // Declared after the folder and the firm, so it is destroyed before them and the program is
    // gone when their files are removed.
    std::unique_ptr<ExchangeProgram> Program;
    int BatchDocuments = 0; // the engine's
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(ExchangeRunTest, LoadingReadsTheDefinitionAndConnectsBothEnds)
{
    // The columns are given values that differ from the defaults, so a column that is not read
    // shows up. The condition holds the day macro in small and in capital letters, since the two
    // are replaced at different times.
    const int key =
        define(2, {{QStringLiteral("nove"), 1},
                   {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                   {QStringLiteral("synpoledo"), QStringLiteral("cislo")},
                   {QStringLiteral("podminka"), QStringLiteral("datum>=[:datum:] or datum<[:DATUM:]")},
                   {QStringLiteral("podminkafa"), QStringLiteral("cislo>'0'")},
                   {QStringLiteral("smazatfa"), 1},
                   {QStringLiteral("zdroj2"), QStringLiteral("XML přenos")}});
    {
        // The inner block ends the engine's life before the last checks, which look at what its
        // destructor leaves behind.
        TInportDB engine;
        // The values before a load. A zpusob of -1 is none of the modes 0, 1 and 2, so an engine
        // that loaded nothing can be told from one that refills.
        EXPECT_EQ(engine.zpusob, -1);
        EXPECT_EQ(engine.typzdroje, 0);
        engine.LoadExchangeDefinition(key, RunDay);
        EXPECT_EQ(engine.typzdroje, 3);
        EXPECT_EQ(engine.zpusob, 2);
        EXPECT_TRUE(engine.nove);
        EXPECT_EQ(engine.rozvoz, 1);
        EXPECT_EQ(engine.Rozvoz(), 1);
        EXPECT_TRUE(engine.smazatfa);
        EXPECT_EQ(engine.synpoleod, QStringLiteral("cislo"));
        // Loading replaces only the small-letter macro. The one in capitals stays in the text and
        // is resolved by the run, as the test of the source condition relies on.
        EXPECT_EQ(engine.podminka, QStringLiteral("datum>=#3/5/2003# or datum<[:DATUM:]"));
        EXPECT_EQ(engine.podminkafa, QStringLiteral("cislo>'0'"));
        // zdroj2 is read only for source type 2
        EXPECT_TRUE(engine.zdroj2.isEmpty());
        // Pr1 is the source and Pr2 the target. Both are in the shared list once the load is done,
        // while the data sets used for reading the definition are already gone.
        EXPECT_TRUE(Program->hasConnection(QStringLiteral("Pr1")));
        EXPECT_TRUE(Program->hasConnection(QStringLiteral("Pr2")));
        EXPECT_FALSE(Program->hasDataSet(QStringLiteral("Open")));
        EXPECT_FALSE(Program->hasDataSet(QStringLiteral("Tab")));
    }
    EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr1")));
    EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr2")));
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(ExchangeRunTest, WithoutItsRowNothingIsLoadedOrConnected)
{
    {
        TInportDB engine;
        // No definition has this key. The engine keeps its starting values and connects nothing,
        // and a run after such a load must change nothing and show no box.
        engine.LoadExchangeDefinition(4711, RunDay);
        EXPECT_EQ(engine.Tabulky->Count(), 0);
        EXPECT_EQ(engine.zpusob, -1);
        EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr1")));
        EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr2")));
        engine.RunExchange(4711);
    }
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(ExchangeRunTest, TheTargetMacroCountsOnlyAsWritten)
{
    // The macro with a small "a" is taken for a path, so Pr2 is made but stays closed.
    const int key = define(1, {{QStringLiteral("do"), QStringLiteral("[:aktualni databaze:]")}});
    addDocuments(key);
    {
        TInportDB engine;
        engine.LoadExchangeDefinition(key, RunDay);
        // a path that names no database: an empty connection text, which fails to connect
        EXPECT_EQ(Program->Manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Pr2"))
                      ->connectionString(),
                  QString());
        EXPECT_FALSE(
            Program->Manager->DataVexlor->ConnectionsList->GetConnection(QStringLiteral("Pr2"))->isOpen());
        // The definition has a pair and a child pair, yet running against the closed target adds
        // no box for each of them.
        engine.RunExchange(key);
    }
    EXPECT_EQ(Program->takeBoxes().size(), 1); // the data layer's one report
    EXPECT_TRUE(documents().isEmpty());
}

TEST_F(ExchangeRunTest, PairsAndFieldPairsAreHeldInReverseQueryOrder)
{
    // Pairs a, b and c are created in this order and are expected as c, b, a; the children of c
    // and the field pairs of a turn round in the same way. The order matters because the copy
    // follows the list.
    const int key = define(1);
    const int other = define(1);
    const int a = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
    const int b = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("adf"));
    const int c = Firm.addPair(key, 0, QStringLiteral("polozky"), QStringLiteral("fapol"));
    const int c1 =
        Firm.addPair(key, c, QStringLiteral("doklady"), QStringLiteral("fa"), QStringLiteral("doklad=cislo"));
    const int c2 = Firm.addPair(key, c, QStringLiteral("odberatele"), QStringLiteral("adf"));
    Firm.addPair(key, 999, QStringLiteral("doklady"), QStringLiteral("fa")); // its parent is missing
    Firm.addPair(other, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
    // The parent here exists but belongs to the other definition, so the pair must appear neither
    // at the top nor below a pair of this one. The same holds for the pair with parent 999.
    Firm.addPair(key, Firm.addPair(other, 0, QStringLiteral("x"), QStringLiteral("y")),
                 QStringLiteral("doklady"),
                 QStringLiteral("fa")); // below another definition's pair
    const int f1 = Firm.addField(a, QStringLiteral("cislo"), QStringLiteral("cislo"));
    const int f2 = Firm.addField(a, QStringLiteral("firma"), QStringLiteral("firma"), QStringLiteral("K2L"));
    const int f3 = Firm.addField(a, QStringLiteral("obec"), QStringLiteral("obec"));

    TInportDB engine;
    engine.LoadExchangeDefinition(key, RunDay);
    std::vector<int> top;
    // First and Next move a position kept in the list itself, so a walk has to start with First,
    // and two walks over the same list cannot be nested.
    for (TTabulka* p = engine.Tabulky->First(); p; p = engine.Tabulky->Next())
        top.push_back(p->klic);
    EXPECT_EQ(top, (std::vector<int>{c, b, a}));
    // First starts again after the finished walk above and gives c, the pair created last.
    TTabulka* last = engine.Tabulky->First();
    std::vector<int> children;
    for (TTabulka* p = last->Tabulky->First(); p; p = last->Tabulky->Next())
        children.push_back(p->klic);
    EXPECT_EQ(children, (std::vector<int>{c2, c1}));
    // The first child is c2, which was added without a link, so its propojeni is empty.
    EXPECT_EQ(last->Tabulky->First()->propojeni, QString());
    TTabulka* documentsPair = nullptr;
    engine.Tabulky->ForEach([&](TTabulka* p) {
        if (p->klic == a)
            documentsPair = p;
    });
    ASSERT_NE(documentsPair, nullptr);
    EXPECT_EQ(documentsPair->odtabulka, QStringLiteral("doklady"));
    EXPECT_EQ(documentsPair->dotabulka, QStringLiteral("fa"));
    std::vector<int> fields;
    for (TPolozka* f = documentsPair->Polozky->First(); f; f = documentsPair->Polozky->Next())
        fields.push_back(f->klic);
    EXPECT_EQ(fields, (std::vector<int>{f3, f2, f1}));
    // First puts the position on f3, so the Next below gives f2, the only field pair that was
    // stored with an operation.
    documentsPair->Polozky->First();
    EXPECT_EQ(documentsPair->Polozky->Next()->operace, QStringLiteral("K2L"));
}

// ---------------------------------------------------------------------------------------------
// The table copy

TEST_F(ExchangeRunTest, PairsAreCopiedInListOrder)
{
    // Three pairs write into the same column of adf, so the order of the rows shows the order of
    // the pairs. The last one created goes first: four names from polozky, then three from
    // doklady, then three from odberatele.
    const int key = define(1);
    for (const auto& [table, field] :
         {std::pair{"odberatele", "nazev"}, std::pair{"doklady", "firma"}, std::pair{"polozky", "nazev"}})
        Firm.addField(Firm.addPair(key, 0, QString::fromLatin1(table), QStringLiteral("adf")),
                      QString::fromLatin1(field), QStringLiteral("firma"));
    run(key);
    EXPECT_EQ(Firm.rows(QStringLiteral("select firma from adf order by klic")),
              (QStringList{"Chléb", "Rohlíky", "Mléko", "Cizí", "Alfa s.r.o.", "Beta a.s.", "Gama",
                           "Alfa s.r.o.", "Beta a.s.", "Neznámá"}));
}

TEST_F(ExchangeRunTest, AppendCopiesDocumentsWithTheirItems)
{
    // Mode 1 adds rows without looking for earlier ones, so a second run of the same definition
    // doubles the documents and the items. Each row carries the key of its definition in idinex.
    const int key = define(1);
    addDocuments(key);
    const QString k = QString::number(key);
    const QStringList once{"1|Alfa s.r.o.|Brno|60200|" + k + "|NULL", "2|Beta a.s.|Zlín|76001|" + k + "|NULL",
                           "3|Gama|Kuřim|66434|" + k + "|NULL"};
    // The source has a fourth item, "Cizí", whose document 9 is not among the source documents.
    // Items are reached through their document, so it is not copied here, though a top-level pair
    // over polozky does copy it.
    const QStringList onceItems{"1|Chléb|10|" + k + "|0", "1|Rohlíky|2.5|" + k + "|0",
                                "2|Mléko|6|" + k + "|0"};
    run(key);
    EXPECT_EQ(documents(), once);
    EXPECT_EQ(items(), onceItems);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    run(key);
    EXPECT_EQ(documents(), once + once);
    // Three items for each of the two runs.
    EXPECT_EQ(items().size(), 6);
    // nothing of the run is left in the shared lists
    for (const char* handle : {"Pr1", "Pr2"})
        EXPECT_FALSE(Program->hasConnection(QString::fromLatin1(handle)));
    // These handles name shared lists of the program. One left over would still be there for the
    // next run or another window that uses the same name.
    for (const char* handle : {"Open", "Tab", "Pre", "Z0", "D1", "Z2", "D3"})
        EXPECT_FALSE(Program->hasDataSet(QString::fromLatin1(handle)));
}

// A document without a delivery address (no town, no postcode) is no request: it is not written,
// nor its items; the run counts the documents it wrote.
TEST_F(ExchangeRunTest, DocumentsWithoutADeliveryAddressAreSkippedAndTheRestCounted)
{
    // Documents 4 and 5 have neither town nor postcode, once as empty texts and once as NULL, so
    // both forms must count as no address. Documents 6 and 7 have one of the two, which is enough.
    // The item belongs to document 4 and must stay out with it.
    ASSERT_TRUE(vx::test::RunSqliteScript(
        SourcePath,
        QStringLiteral("insert into doklady values (4, 'Dopravce Vexlor', '', '', #3/5/2003#, 'nový');\n"
                       "insert into doklady values (5, 'Bez obce', NULL, NULL, #3/5/2003#, 'nový');\n"
                       "insert into doklady values (6, 'Jen PSČ', '', '60200', #3/5/2003#, 'nový');\n"
                       "insert into doklady values (7, 'Jen obec', 'Zlín', '', #3/5/2003#, 'nový');\n"
                       "insert into polozky values (4, 'Přeprava', 1);\n")));
    // The rule has to hold for plain adding and for the match mode. With an empty target and nove
    // set, the match mode finds nothing and adds every document that has an address, so both modes
    // expect the same rows.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Firm.execute(QStringLiteral("DELETE FROM fa"));
        Firm.execute(QStringLiteral("DELETE FROM fapol"));
        const int key = define(mode, {{QStringLiteral("nove"), 1},
                                      {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                                      {QStringLiteral("synpoledo"), QStringLiteral("cislo")}});
        addDocuments(key);
        TInportDB engine;
        engine.LoadExchangeDefinition(key, RunDay);
        engine.RunExchange(key);
        EXPECT_EQ(Firm.rows(QStringLiteral("select cislo from fa order by klic")),
                  (QStringList{"1", "2", "3", "6", "7"}));
        EXPECT_EQ(Firm.rows(QStringLiteral("select count(*) from fapol where text1 = 'Přeprava'")),
                  QStringList{"0"});
        // Five documents were written out of seven in the source; the two skipped ones are not
        // counted.
        EXPECT_EQ(engine.DocumentsRead, 5);
    }
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(ExchangeRunTest, RefillClearsEveryTargetOnceBeforeItsFirstPair)
{
    // In mode 0 the target is cleared of the definition's own rows before it is filled. Two
    // top-level pairs go into fa, so clearing before each pair instead of once would wipe what the
    // first pair had just written.
    const int key = define(0);
    addDocuments(key);
    // a second top-level pair into the same table
    const int customers = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("fa"));
    Firm.addField(customers, QStringLiteral("kod"), QStringLiteral("cislo"));
    Firm.addField(customers, QStringLiteral("nazev"), QStringLiteral("firma"));
    // rows of another definition stay
    Firm.insert(QStringLiteral("fa"), {{"cislo", "X"}, {"idinex", key + 100}});
    Firm.insert(QStringLiteral("fapol"), {{"text1", "Cizí položka"}, {"idinex", key + 100}});
    run(key);
    const QStringList first = documents();
    const QStringList firstItems = items();
    // Three documents and three customers of this definition and the one foreign row make seven.
    // Of the four items, three are copied and one is foreign.
    EXPECT_EQ(first.size(), 7);
    EXPECT_EQ(first.filter(QStringLiteral("|") + QString::number(key) + QStringLiteral("|")).size(), 6);
    EXPECT_EQ(firstItems.size(), 4);
    // A second refill must give the same rows again, which shows that clearing takes away all of
    // the first run and nothing else.
    run(key);
    EXPECT_EQ(documents(), first);
    EXPECT_EQ(items(), firstItems);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(ExchangeRunTest, FieldPairsLinksAndFixedRules)
{
    const int key = define(1);
    const QString k = QString::number(key);
    // field pairs in list order: obec -> firma, then firma -> firma, which is written last
    const int documentsPair = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
    // Field pairs are held in reverse, so this first one is applied last: firma gets "Brno" from
    // obec and is then overwritten with "Alfa s.r.o.". The other way round the expected names
    // below would be towns.
    Firm.addField(documentsPair, QStringLiteral("firma"), QStringLiteral("firma"));
    Firm.addField(documentsPair, QStringLiteral("obec"), QStringLiteral("firma"));
    Firm.addField(documentsPair, QStringLiteral("cislo"), QStringLiteral("cislo"));
    // items by their document; a source table "fapol" or a target "fapol" gets idfa
    const int items = Firm.addPair(key, documentsPair, QStringLiteral("polozky"), QStringLiteral("FaPol"),
                                   QStringLiteral("cislo=doklad"));
    Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
    // customers: the K2L conversion and the map position of the address book
    const int customers = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("ADF"));
    // The conversion belongs to this one field pair; obec and psc of the same row are copied
    // without it.
    Firm.addField(customers, QStringLiteral("mesto"), QStringLiteral("firma"), QStringLiteral("K2L"));
    Firm.addField(customers, QStringLiteral("obec"), QStringLiteral("obec"));
    Firm.addField(customers, QStringLiteral("psc"), QStringLiteral("psc"));
    // imported persons are customers
    const int persons = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("drivers"));
    // Only prijmeni is mapped. The run itself sets the role columns: zakaznik to -1, the Jet value
    // for true, and the others to 0.
    Firm.addField(persons, QStringLiteral("nazev"), QStringLiteral("prijmeni"));
    run(key);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    EXPECT_EQ(Firm.rows(QStringLiteral("select cislo, firma from fa order by klic")),
              (QStringList{"1|Alfa s.r.o.", "2|Beta a.s.", "3|Gama"}));
    // The class name is needed because the local number "items" hides the method of the same name.
    EXPECT_EQ(ExchangeRunTest::items(), (QStringList{"1|Chléb|NULL|" + k + "|0", "1|Rohlíky|NULL|" + k + "|0",
                                                     "2|Mléko|NULL|" + k + "|0"}));
    // x and y are in no field pair. They are filled from the published towns by the address of the
    // row, and stay NULL for Ostrava, which is not among them.
    EXPECT_EQ(
        Firm.rows(QStringLiteral("select firma, obec, psc, x, y, idinex from adf order by klic")),
        (QStringList{"ČESKÝ KRUMLOV|Brno|60200|-598000|-1160000|" + k,
                     "Zlín|Zlín|760 01|-521000|-1160000|" + k, "Ostrava|Ostrava|70030|NULL|NULL|" + k}));
    EXPECT_EQ(
        Firm.rows(QStringLiteral("select prijmeni, ridic, zavoznik, mechanik, zakaznik, ostatni, idinex "
                                 "from drivers order by klic")),
        (QStringList{"Alfa s.r.o.|0|0|0|-1|0|" + k, "Beta a.s.|0|0|0|-1|0|" + k, "Neznámá|0|0|0|-1|0|" + k}));
}

TEST_F(ExchangeRunTest, UnknownNamesRefuseTheirPairOnly)
{
    const int key = define(1);
    // Each row is one pair that must be refused, with a part of the message it must cause. The
    // last one names a real table, but imex has no column idinex, and without it the rows could
    // not be marked as the definition's own.
    const struct {
        const char* from;
        const char* to;
        const char* field;
        const char* target;
        const char* told;
    } refused[] = {
        {"neni", "fa", "cislo", "cislo", "zdrojová tabulka \"neni\" neexistuje"},
        {"doklady", "adf --", "firma", "firma", "cílová tabulka \"adf --\" neexistuje"},
        {"doklady", "fa", "nic", "cislo", "zdroj nemá pole \"nic\""},
        {"doklady", "fa", "firma", "firma; drop table fa",
         "cílová tabulka nemá sloupec \"firma; drop table fa\""},
        {"doklady", "imex", "firma", "nazev", "cílová tabulka nemá sloupec \"idinex\""},
    };
    for (const auto& r : refused)
        Firm.addField(Firm.addPair(key, 0, QString::fromUtf8(r.from), QString::fromUtf8(r.to)),
                      QString::fromUtf8(r.field), QString::fromUtf8(r.target));
    // This pair is in order and must be copied although the pairs around it are refused.
    const int good = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("adf"));
    Firm.addField(good, QStringLiteral("nazev"), QStringLiteral("firma"));
    // a child whose link names no field of its parent's source
    const int child =
        Firm.addPair(key, good, QStringLiteral("doklady"), QStringLiteral("fa"), QStringLiteral("x=cislo"));
    Firm.addField(child, QStringLiteral("firma"), QStringLiteral("firma"));
    // The table imex is named as a target above, so its row count is compared before and after.
    const int imexBefore = Firm.rows(QStringLiteral("select * from imex")).size();
    run(key);
    const QStringList boxes = Program->takeBoxes();
    // Five refused pairs and the refused child give six boxes, one for each and none for the pair
    // that is in order.
    ASSERT_EQ(boxes.size(), int(std::size(refused)) + 1) << boxes.join(QLatin1Char('\n')).toStdString();
    for (const auto& r : refused)
        EXPECT_EQ(boxes.filter(QString::fromUtf8(r.told)).size(), 1) << r.told;
    EXPECT_EQ(boxes.filter(QStringLiteral("propojení \"x=cislo\"")).size(), 1);
    EXPECT_EQ(Firm.rows(QStringLiteral("select firma from adf order by klic")),
              (QStringList{"Alfa s.r.o.", "Beta a.s.", "Neznámá"}));
    // Each pair into fa is refused, the child included, so the table stays empty.
    EXPECT_TRUE(documents().isEmpty());
    EXPECT_EQ(Firm.rows(QStringLiteral("select * from imex")).size(), imexBefore);
}

// Also conditions that hide a parenthesis, a comment or a second statement from one of the
// readers (Jet's text, SQLite's `name`, PostgreSQL's $$text$$ and E'text', Unicode digits and
// blanks that only ASCII ones are to the servers), or call a function outside the list: no row
// is swept. E'text' passes the reading of the texts and fails the database's own parse.
TEST_F(ExchangeRunTest, ConditionsThatAreNotOneExpressionStopTheRun)
{
    // podminka limits the rows read from the source and podminkafa the rows of fa that the run may
    // touch. The flag says whether the box must name the check of the expression as the reason.
    const struct {
        const char* column;
        const char* condition;
        bool refusedByCheck;
    } cases[] = {
        {"podminka", "cislo=1; delete from doklady", true},
        {"podminkafa", "1=1) or (1=1", true},
        {"podminkafa", "1=1 -- ", true},
        {"podminkafa", "1=0 or cislo in (select 1 as `'`)) or 1=1 or (cislo in (select 1 as `'`)", true},
        {"podminkafa", "cislo=`'` or 1=1) or (1=1 -- '", true},
        {"podminkafa", "cislo = $$'$$) or 1=1 or ($$'$$ = ''", true},
        {"podminkafa", "cislo = $$'$$; delete from fa; select $$'$$", true},
        {"podminkafa", "cislo = E'\\'' or 1=1) or (''='", true},
        {"podminkafa", "$\u0661$'$\u0661$ is not null or 1=1) --'", true},
        {"podminkafa", "$\uFF11$'$\uFF11$ is not null or 1=1) --'", true},
        {"podminkafa", "cislo in (select cislo \u00A0$$ from fa where $$'$$ is not null or 1=1)) --')", true},
        {"podminkafa", "cislo in (select cislo \u2028$$ from fa where $$'$$ is not null or 1=1)) --')", true},
        {"podminkafa", "cislo in (select cislo \u0661$$ from fa where $$'$$ is not null or 1=1)) --')", true},
        {"podminkafa", "klic > 0 or random() > 2", true},
        {"podminka", "cislo = 1 or zeroblob(1000000000) is null", true},
        {"podminka", "neni = 1", true},
    };
    for (const auto& c : cases) {
        // Matching, adding and the sweep are all on, so a condition that slipped through would
        // show as written or deleted rows.
        const int key = define(2, {{QString::fromLatin1(c.column), QString::fromUtf8(c.condition)},
                                   {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                                   {QStringLiteral("synpoledo"), QStringLiteral("cislo")},
                                   {QStringLiteral("nove"), 1},
                                   {QStringLiteral("smazatfa"), 1}});
        addDocuments(key);
        // This row belongs to another definition and already carries the deletion mark. A
        // condition such as "1=1) or (1=1" would close the parenthesis put round it and let the
        // sweep reach this row.
        Firm.insert(QStringLiteral("fa"), {{"cislo", "X"}, {"idinex", key + 100}, {"kesmazani", 1}});
        run(key);
        const QStringList boxes = Program->takeBoxes();
        // The definition has a pair and a child pair, but the condition is refused once for the
        // whole run.
        ASSERT_EQ(boxes.size(), 1) << c.condition;
        EXPECT_EQ(boxes[0].contains(QStringLiteral("není jeden výraz")), c.refusedByCheck)
            << boxes[0].toStdString();
        // The foreign row is still there and no document was added: 1 is neither 0 nor 4.
        EXPECT_EQ(documents().size(), 1) << c.condition;
        Firm.execute(QStringLiteral("delete from fa"));
    }
    // The first condition carries a delete on the source table, so the source is counted too.
    EXPECT_EQ(vx::test::QueryRows(SourcePath, QStringLiteral("select count(*) from doklady")),
              QStringList{"3"});
}

TEST_F(ExchangeRunTest, SourceConditionChoosesTopLevelRows)
{
    // The macro in capitals is resolved when the rows are read. Document 3 comes through the
    // second definition, so its date is later than the run day; the first condition therefore
    // takes it by stav='starý' and not by its date.
    const int key =
        define(1, {{QStringLiteral("podminka"), QStringLiteral("datum=[:DATUM:] or stav='starý'")}});
    addDocuments(key);
    const int other = define(1, {{QStringLiteral("podminka"), QStringLiteral("datum>[:DATUM:]")}});
    addDocuments(other);
    run(key);
    run(other);
    EXPECT_EQ(Firm.rows(QStringLiteral("select cislo, idinex from fa order by klic")),
              (QStringList{QStringLiteral("1|%1").arg(key), QStringLiteral("2|%1").arg(key),
                           QStringLiteral("3|%1").arg(key), QStringLiteral("3|%1").arg(other)}));
}

// The run writes new rows through statements it keeps and reads the rows of a child pair once for
// all its parents; the row-by-row copy of the recordsets (one query of the child rows for each
// parent) is kept as the reference. Links by whole numbers and by texts compared as stored are
// read once; links that the database compares otherwise are asked for each parent still. Both
// ways leave the same rows, tell the same boxes and count the same documents.
TEST_F(ExchangeRunTest, KeptStatementsAndReadOnceWriteWhatTheRowByRowCopyWrites)
{
    // The tables cover what can make two ways of looking up a link differ. texty holds numbers
    // written as texts, some of them forms of 0, 1 or 2 and others not whole numbers. hlavy and
    // radky compare texts exactly, so 'A1', 'a1' and 'B2 ' with its blank are three different
    // codes. bezpismen ignores letter case, volne has a column without a type, and smisene a text
    // in a column of integers.
    ASSERT_TRUE(vx::test::RunSqliteScript(SourcePath, QStringLiteral(R"(
insert into doklady values (4, 'Dopravce', '', '', #3/5/2003#, 'nový');
insert into doklady values (5, 'Bez obce', NULL, NULL, #3/5/2003#, 'nový');
insert into doklady values (6, 'Jen PSČ', '', '60200', #3/5/2003#, 'nový');
insert into polozky values (4, 'Přeprava', 1);
insert into polozky values (0, 'Nula', 1);
insert into polozky values (2, 'Mléko znovu', 3);
create table texty (cislo text (10), firma text (50), obec text (50), psc text (6));
insert into texty values (' 1 ', 'mezery', 'Brno', '60200');
insert into texty values ('1.0', 'desetinné', 'Brno', '60200');
insert into texty values ('2e0', 'exponent', 'Brno', '60200');
insert into texty values ('+2', 'znaménko', 'Brno', '60200');
insert into texty values ('-0', 'záporná nula', 'Brno', '60200');
insert into texty values ('2.', 'tečka', 'Brno', '60200');
insert into texty values ('.0', 'bez celé části', 'Brno', '60200');
insert into texty values ('0x1', 'šestnáctkové', 'Brno', '60200');
insert into texty values ('2.5', 'necelé', 'Brno', '60200');
insert into texty values ('1e', 'bez exponentu', 'Brno', '60200');
insert into texty values ('', 'prázdné', 'Brno', '60200');
insert into texty values (NULL, 'žádné', 'Brno', '60200');
create table hlavy (kod text (10) collate binary, nazev text (200), obec text (50), psc text (6));
insert into hlavy values ('A1', 'Alfa', 'Brno', '60200');
insert into hlavy values ('a1', 'Malá alfa', 'Zlín', '76001');
insert into hlavy values ('B2', 'Beta s názvem delším, než kolik pojme sloupec firma dokladu v databázi firmy', 'Kuřim', '66434');
insert into hlavy values ('', 'Prázdný kód', 'Brno', '60200');
insert into hlavy values (NULL, 'Bez kódu', 'Brno', '60200');
create table radky (kod text (10) collate binary, nazev text (100), pocet double);
insert into radky values ('A1', 'první', 1);
insert into radky values ('a1', 'malá', 2);
insert into radky values ('A1', 'druhá', 3);
insert into radky values ('', 'prázdná', 4);
insert into radky values (NULL, 'bez kódu', 5);
insert into radky values ('B2 ', 's mezerou', 6);
create table bezpismen (kod text (10) collate nocase, nazev text (100));
insert into bezpismen values ('a1', 'malá');
insert into bezpismen values ('A1', 'velká');
create table volne (doklad, nazev text (100));
insert into volne values (1, 'číslo');
insert into volne values ('1', 'text');
insert into volne values (2, 'dvojka');
create table smisene (doklad integer, nazev text (100));
insert into smisene values (1, 'jedna');
insert into smisene values ('x', 'text');
insert into smisene values (2, 'dva');
)")));
    using Fields = std::vector<std::pair<const char*, const char*>>;
    // The first field of each list is the number of the document; obec and psc are mapped in both,
    // so the rule about a missing address applies to these copies.
    const Fields heads{{"kod", "cislo"}, {"nazev", "firma"}, {"obec", "obec"}, {"psc", "psc"}};
    const Fields numbers{{"cislo", "cislo"}, {"firma", "firma"}, {"obec", "obec"}, {"psc", "psc"}};
    // Documents of the table into fa, with their items of the child table by the link.
    const auto addPairs = [&](int key, const char* table, const Fields& fields, const char* child,
                              const char* link, const char* childTarget) {
        const int documents = Firm.addPair(key, 0, QString::fromUtf8(table), QStringLiteral("fa"));
        for (const auto& [from, to] : fields)
            Firm.addField(documents, QString::fromUtf8(from), QString::fromUtf8(to));
        const int items = Firm.addPair(key, documents, QString::fromUtf8(child),
                                       QString::fromUtf8(childTarget), QString::fromUtf8(link));
        Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
    };
    const auto appended = [&](const char* table, const Fields& fields, const char* child, const char* link) {
        // Returns a function because the definition is to be written only when its case has its
        // turn. The arguments are captured by value, as they are gone once this call has returned;
        // the helpers of the test outlive the cases and are captured by reference.
        return std::function<int()>([&, table, fields, child, link] {
            const int key = define(1);
            addPairs(key, table, fields, child, link, "fapol");
            return key;
        });
    };
    const struct {
        const char* name;
        std::function<int()> define;
        // Called ahead of both runs of a case, after the tables are emptied, so that the two ways
        // start from the same rows. An empty function means that the case starts with empty
        // tables.
        std::function<void(int)> before; // the target before each run
    } cases[] = {
        {"documents with their items by number", appended("doklady", numbers, "polozky", "cislo=doklad"), {}},
        {"parents whose number is a text", appended("texty", numbers, "polozky", "cislo=doklad"), {}},
        {"texts compared as stored, a value too long for its column",
         appended("hlavy", heads, "radky", "kod=kod"),
         {}},
        {"texts compared without letter case", appended("hlavy", heads, "bezpismen", "kod=kod"), {}},
        {"a column without a type", appended("doklady", numbers, "volne", "cislo=doklad"), {}},
        {"a column of numbers holding a text", appended("doklady", numbers, "smisene", "cislo=doklad"), {}},
        {"fixed rules, letters converted, the address book's positions",
         [&] {
             // Field pairs are applied in reverse, so here obec is written after cislo and firma
             // last of the three.
             const int key = define(1);
             // obec is written over firma; a target "FaPol" gets idfa as "fapol" does
             addPairs(key, "doklady", {{"firma", "firma"}, {"obec", "firma"}, {"cislo", "cislo"}}, "polozky",
                      "cislo=doklad", "FaPol");
             const int customers = Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("ADF"));
             Firm.addField(customers, QStringLiteral("mesto"), QStringLiteral("firma"),
                           QStringLiteral("K2L"));
             Firm.addField(customers, QStringLiteral("obec"), QStringLiteral("obec"));
             Firm.addField(customers, QStringLiteral("psc"), QStringLiteral("psc"));
             const int persons =
                 Firm.addPair(key, 0, QStringLiteral("odberatele"), QStringLiteral("drivers"));
             Firm.addField(persons, QStringLiteral("nazev"), QStringLiteral("prijmeni"));
             return key;
         },
         {}},
        {"refill with the sweep",
         [&] {
             // The refill alone removes the earlier row of this definition; smazatfa adds the
             // marking and the sweep on top, and both ways must come out of the two steps with the
             // same rows.
             const int key = define(0, {{QStringLiteral("smazatfa"), 1}});
             addDocuments(key);
             return key;
         },
         [&](int key) {
             Firm.insert(QStringLiteral("fa"), {{"cislo", "8"}, {"obec", "Brno"}, {"idinex", key}});
         }},
        {"update by match with the items of updated documents",
         [&] {
             const int key = define(2, {{QStringLiteral("nove"), 1},
                                        {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                                        {QStringLiteral("synpoledo"), QStringLiteral("cislo")}});
             addDocuments(key);
             return key;
         },
         [&](int key) {
             // Document 1 will be matched. One of its items comes from an earlier run of this
             // definition, the other has an idrozvoz and no idinex, so the replacement of items is
             // compared as well.
             const int document =
                 Firm.insert(QStringLiteral("fa"), {{"cislo", "1"}, {"firma", "Stará"}, {"idinex", key}});
             Firm.insert(QStringLiteral("fapol"),
                         {{"idfa", document}, {"text1", "Stará položka"}, {"idinex", key}});
             Firm.insert(QStringLiteral("fapol"),
                         {{"idfa", document}, {"text1", "Naplánovaná"}, {"idrozvoz", 5}});
         }},
    };
    // The snapshot leaves klic out, so two runs compare equal even if the database hands out other
    // keys the second time. Items are shown by the number of their document, which still proves
    // that they hang on the right one.
    const auto written = [&] {
        return QStringList{
            documents().join(u'\n'), items().join(u'\n'),
            Firm.rows(QStringLiteral("select firma, obec, psc, x, y, idinex from adf order by klic"))
                .join(u'\n'),
            Firm.rows(QStringLiteral("select prijmeni, ridic, zakaznik, idinex from drivers order by klic"))
                .join(u'\n')};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One definition serves both runs, so idinex is the same in both snapshots.
        const int key = c.define();
        std::vector<QStringList> results;
        std::vector<int> read;
        // The row-by-row copy comes first, so results[0] is the reference and results[1] the copy
        // with kept statements.
        for (const TInportDB::TLookups lookups :
             {TInportDB::TLookups::PerRow, TInportDB::TLookups::Indexed}) {
            for (const char* table : {"fa", "fapol", "adf", "drivers"})
                Firm.execute(QStringLiteral("delete from ") + QLatin1String(table));
            if (c.before)
                c.before(key);
            TInportDB engine;
            engine.Lookups = lookups;
            engine.LoadExchangeDefinition(key, RunDay);
            engine.RunExchange(key);
            // The boxes are appended to the rows, so a message told by one way and not by the
            // other makes the lists differ.
            results.push_back(written() + Program->takeBoxes());
            read.push_back(engine.DocumentsRead);
        }
        // Two runs that wrote nothing would agree as well, so the reference must have documents in
        // it.
        EXPECT_FALSE(results[0][0].isEmpty());
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(read[1], read[0]);
    }
}

// ---------------------------------------------------------------------------------------------
// Update by match

class MatchTest : public ExchangeRunTest {
protected:
    int defineMatch(bool nove, bool smazatfa, const QString& podminkafa = {})
    {
        // Documents are matched by cislo on both sides. Empty text in podminkafa leaves all rows
        // of the definition open to the match.
        return define(2, {{QStringLiteral("nove"), nove ? 1 : 0},
                          {QStringLiteral("smazatfa"), smazatfa ? 1 : 0},
                          {QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                          {QStringLiteral("synpoledo"), QStringLiteral("cislo")},
                          {QStringLiteral("podminkafa"), podminkafa}});
    }
    // The definition's earlier documents: two of number 1, one of 9; and one of another definition.
    int fill(int key)
    {
        // The first of the two documents numbered 1 is the one a run updates, so its key is
        // returned for tests that hang items on it.
        const int first =
            Firm.insert(QStringLiteral("fa"), {{"cislo", "1"}, {"firma", "Stará 1"}, {"idinex", key}});
        Firm.insert(QStringLiteral("fa"), {{"cislo", "1"}, {"firma", "Stará 1b"}, {"idinex", key}});
        Firm.insert(QStringLiteral("fa"), {{"cislo", "9"}, {"firma", "Stará 9"}, {"idinex", key}});
        // This row has the same number but another idinex, and it carries the deletion mark from
        // the start. A run that forgot to limit itself to its own definition would update it or
        // sweep it.
        Firm.insert(QStringLiteral("fa"),
                    {{"cislo", "1"}, {"firma", "Cizí"}, {"idinex", key + 100}, {"kesmazani", 1}});
        return first;
    }
    QStringList rows() const
    {
        return Firm.rows(QStringLiteral("select cislo, firma, kesmazani from fa order by klic"));
    }
};

TEST_F(MatchTest, TheFirstMatchIsUpdatedAndUnmatchedRowsNeedNove)
{
    for (const TInportDB::TLookups lookups : {TInportDB::TLookups::Indexed, TInportDB::TLookups::PerRow}) {
        for (const bool nove : {false, true}) {
            Firm.execute(QStringLiteral("delete from fa"));
            const int key = defineMatch(nove, false);
            addDocuments(key);
            fill(key);
            run(key, lookups);
            // Source document 1 updates only the first row with that number; "Stará 1b" and number
            // 9 stay as they were. With nove off, documents 2 and 3 have no match and are dropped.
            // The mark stays NULL because smazatfa is off.
            QStringList expected{"1|Alfa s.r.o.|NULL", "1|Stará 1b|NULL", "9|Stará 9|NULL", "1|Cizí|1"};
            if (nove)
                expected << "2|Beta a.s.|NULL"
                         << "3|Gama|NULL";
            EXPECT_EQ(rows(), expected) << nove << int(lookups);
        }
    }
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(MatchTest, AnUpdatedDocumentKeepsItsItems)
{
    for (const bool nove : {false, true}) {
        Firm.execute(QStringLiteral("delete from fa"));
        Firm.execute(QStringLiteral("delete from fapol"));
        const int key = defineMatch(nove, false);
        addDocuments(key);
        const int document = fill(key);
        // An item that carries the definition's idinex is replaced by the items from the source,
        // so it is missing from the expected rows.
        Firm.insert(QStringLiteral("fapol"),
                    {{"idfa", document}, {"text1", "Stará položka"}, {"idinex", key}});
        // This item has an idrozvoz and no idinex, so it did not come from the import. It must
        // survive the update of its document, and being older it is listed first.
        Firm.insert(QStringLiteral("fapol"), {{"idfa", document}, {"text1", "Naplánovaná"}, {"idrozvoz", 5}});
        run(key);
        const QString k = QString::number(key);
        QStringList expected{"1|Naplánovaná|NULL|NULL|NULL", "1|Chléb|10|" + k + "|0",
                             "1|Rohlíky|2.5|" + k + "|0"};
        // Document 2 is added only with nove set, and its item comes with it.
        if (nove)
            expected << "2|Mléko|6|" + k + "|0";
        EXPECT_EQ(items(), expected) << nove;
    }
}

// Target columns are named in the statements and filters as names, whatever they hold: blanks,
// Czech letters, a bracket, a word of SQL. The documents are matched in such a column, their
// items compared in one.
TEST_F(MatchTest, ColumnsOfAnyName)
{
    for (const char* name : {"počet kusů", "a]b", "mn) from fa --", "select", "x' or 1=1 or '"}) {
        const QString column = QString::fromUtf8(name);
        QString quoted = column;
        // In double quotes a quote inside the name is doubled; in brackets the closing bracket is.
        // The name a]b becomes "a]b" in one form and [a]]b] in the other.
        quoted = u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
        QString bracketed = column;
        bracketed = u'[' + bracketed.replace(u']', QStringLiteral("]]")) + u']';
        // Each column is added once per name, outside the loop over the lookups, because adding
        // the same column a second time would fail.
        ASSERT_TRUE(Firm.execute("alter table fa add " + quoted + " text"));
        ASSERT_TRUE(Firm.execute("alter table fapol add " + quoted + " real"));
        for (const TInportDB::TLookups lookups :
             {TInportDB::TLookups::Indexed, TInportDB::TLookups::PerRow}) {
            SCOPED_TRACE(name + std::to_string(int(lookups)));
            Firm.execute(QStringLiteral("delete from fa"));
            Firm.execute(QStringLiteral("delete from fapol"));
            const int key = define(2, {{QStringLiteral("synpoleod"), QStringLiteral("cislo")},
                                       {QStringLiteral("synpoledo"), column}});
            const int documents = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
            // The number goes into cislo and into the oddly named column too, so the updated
            // document still matches by that column.
            for (const QString& to : {QStringLiteral("cislo"), column})
                Firm.addField(documents, QStringLiteral("cislo"), to);
            Firm.addField(documents, QStringLiteral("firma"), QStringLiteral("firma"));
            const int items = Firm.addPair(key, documents, QStringLiteral("polozky"), QStringLiteral("fapol"),
                                           QStringLiteral("cislo=doklad"));
            Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
            for (const QString& to : {QStringLiteral("mn"), column})
                Firm.addField(items, QStringLiteral("pocet"), to);
            const int document = fill(key);
            // The earlier documents get their number in the new column. Without this nothing would
            // match, and as nove is 0 the run would write no document.
            ASSERT_TRUE(Firm.execute("update fa set " + quoted + " = cislo"));
            Firm.insert(QStringLiteral("fapol"), {{"idfa", document}, {"text1", "Chléb"}, {"idinex", key}});
            run(key, lookups);
            const QStringList boxes = Program->takeBoxes();
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
            EXPECT_EQ(rows(),
                      (QStringList{"1|Alfa s.r.o.|NULL", "1|Stará 1b|NULL", "9|Stará 9|NULL", "1|Cizí|1"}));
            // pocet was written to both columns, so an item is listed only if the value reached
            // the oddly named one as well.
            EXPECT_EQ(Firm.rows("select text1, mn from fapol where " + bracketed + " = mn order by klic"),
                      (QStringList{"Chléb|10", "Rohlíky|2.5"}));
        }
    }
}

TEST_F(MatchTest, TheSweepDeletesOnlyTheDefinitionsUntouchedDocuments)
{
    const struct {
        const char* condition;
        // The mark in the third column tells what happened to a row: 0 for one the run updated or
        // added, NULL for one the marking did not reach. Under the last condition "Stará 1b" and
        // number 9 lie outside, so they keep NULL and survive, while under the others they are
        // marked, not written and deleted.
        QStringList expected;
    } cases[] = {
        // the second document of number 1 and number 9 were not written by the run
        {"", {"1|Alfa s.r.o.|0", "1|Cizí|1", "2|Beta a.s.|0", "3|Gama|0"}},
        // without the parentheses this would reach every row of the table
        {"1=1 or 1=1", {"1|Alfa s.r.o.|0", "1|Cizí|1", "2|Beta a.s.|0", "3|Gama|0"}},
        // rows outside the condition are neither matched nor marked nor swept
        {"cislo<>'9' and firma<>'Stará 1b'",
         {"1|Alfa s.r.o.|0", "1|Stará 1b|NULL", "9|Stará 9|NULL", "1|Cizí|1", "2|Beta a.s.|0", "3|Gama|0"}},
    };
    for (const auto& c : cases) {
        Firm.execute(QStringLiteral("delete from fa"));
        const int key = defineMatch(true, true, QString::fromUtf8(c.condition));
        addDocuments(key);
        // The foreign document has the mark 1 already, so the sweep has to look at idinex too and
        // not at the mark alone.
        fill(key);
        run(key);
        EXPECT_EQ(rows(), c.expected) << c.condition;
    }
}

TEST_F(ExchangeRunTest, AnErrorLeavesTheTargetAsItWas)
{
    // A refill is the hardest case for going back, as the old rows are cleared before the new ones
    // are written.
    const int key = define(0);
    addDocuments(key);
    Firm.insert(QStringLiteral("fa"), {{"cislo", "A"}, {"idinex", key}});
    Firm.insert(QStringLiteral("fapol"), {{"text1", "Stará"}, {"idinex", key}});
    ASSERT_TRUE(
        Firm.execute(QStringLiteral("create trigger zkouska before insert on fapol when new.text1 = 'Mléko' "
                                    "begin select raise(abort, 'zkušební chyba'); end")));
    const QStringList before = documents();
    const QStringList beforeItems = items();
    run(key);
    const QStringList boxes = Program->takeBoxes();
    // The failure ends the run with a single box, which carries the text of the database error.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Přenos dat byl přerušen chybou, žádné změny nebyly uloženy:")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("zkušební chyba"))) << boxes[0].toStdString();
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(items(), beforeItems);
}

// ---------------------------------------------------------------------------------------------
// The accounting program's data files

class AccountingSourceTest : public ExchangeRunTest {
protected:
    void SetUp() override
    {
        // The base comes first: the agenda is built inside its folder, and the definitions need
        // its firm and program.
        ExchangeRunTest::SetUp();
        QString error;
        ASSERT_TRUE(vx::test::makeAgenda(vx::test::testDataPath(QStringLiteral("exchange/agenda.json")),
                                         Dir.path(), &error))
            << error.toStdString();
        // The path ends with a slash because tests append file names to it directly.
        Year = Dir.filePath(QStringLiteral("Agenda/ROK.2003/"));
    }
    int defineFiles(int mode = 1)
    {
        // For source type 2 the folder of the data files stands in zdroj2, while od holds only a
        // name. define above puts the path of the source database into od instead.
        return Firm.addDefinition({{QStringLiteral("typzdroje"), 2},
                                   {QStringLiteral("od"), QStringLiteral("Money S3")},
                                   {QStringLiteral("zdroj2"), Year},
                                   {QStringLiteral("do"), Here},
                                   {QStringLiteral("zpusob"), mode},
                                   {QStringLiteral("nove"), 0},
                                   {QStringLiteral("smazatfa"), 0}});
    }
    void addInvoices(int key, const QString& table)
    {
        // The table name is a parameter because tests try more than one spelling of it.
        const int invoices = Firm.addPair(key, 0, table, QStringLiteral("fa"));
        for (const auto& [from, to] : {std::pair{"Doklad", "cislo"}, std::pair{"O_Nazev", "firma"},
                                       std::pair{"O_Mesto", "obec"}, std::pair{"O_Psc", "psc"}})
            Firm.addField(invoices, QString::fromUtf8(from), QString::fromUtf8(to));
        // Items refer to the field Cislo of the invoice, not to Doklad, which is what becomes the
        // number in fa. A link field does not have to be copied to the target.
        const int items = Firm.addPair(key, invoices, QStringLiteral("VFaktPol"), QStringLiteral("fapol"),
                                       QStringLiteral("Cislo=Cislo"));
        Firm.addField(items, QStringLiteral("Popis"), QStringLiteral("text1"), QStringLiteral("K2L"));
        Firm.addField(items, QStringLiteral("PocetMJ"), QStringLiteral("mn"));
    }
    QString Year;
};

TEST_F(AccountingSourceTest, InvoicesWithTheirItemsWithoutDeletedOnes)
{
    // Both lookups and both spellings of the table have to give the same rows, with the target
    // emptied before each run.
    for (const TInportDB::TLookups lookups : {TInportDB::TLookups::Indexed, TInportDB::TLookups::PerRow}) {
        // "Vfaktury" is how the pair dialog spells the table
        for (const char* table : {"VFaktury", "Vfaktury"}) {
            Firm.execute(QStringLiteral("delete from fa"));
            Firm.execute(QStringLiteral("delete from fapol"));
            const int key = defineFiles();
            addInvoices(key, QString::fromLatin1(table));
            run(key, lookups);
            const QString k = QString::number(key);
            EXPECT_EQ(documents(), (QStringList{"2030001|Alfa s.r.o.|Brno|60200|" + k + "|NULL",
                                                "2030003|Beta a.s.|Zlín|760 01|" + k + "|NULL"}))
                << table << int(lookups);
            // K2L does nothing for accounting files
            EXPECT_EQ(items(), (QStringList{"2030001|Chléb|10|" + k + "|0", "2030001|Rohlíky|2.5|" + k + "|0",
                                            "2030003|Mléko ÇR|6|" + k + "|0"}))
                << table << int(lookups);
        }
    }
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    // The source is no database here, but a run must still leave nothing behind under the handle
    // of the source.
    EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr1")));
}

// The ready Money definition matches documents on their number: run again, as a periodic run does,
// it adds each invoice and its items once.
TEST_F(AccountingSourceTest, TheReadyDefinitionAddsEachInvoiceOnce)
{
    // Matching Doklad against cislo with nove set is what makes a repeated run harmless: an
    // invoice is added the first time and updated after that.
    const int key = Firm.addDefinition({{QStringLiteral("typzdroje"), 2},
                                        {QStringLiteral("od"), QStringLiteral("Money S3")},
                                        {QStringLiteral("zdroj2"), Year},
                                        {QStringLiteral("do"), Here},
                                        {QStringLiteral("zpusob"), 2},
                                        {QStringLiteral("nove"), 1},
                                        {QStringLiteral("synpoleod"), QStringLiteral("Doklad")},
                                        {QStringLiteral("synpoledo"), QStringLiteral("cislo")},
                                        {QStringLiteral("smazatfa"), 0}});
    addInvoices(key, QStringLiteral("VFaktury"));
    const QString k = QString::number(key);
    // The first pass adds, the next two match. Items are checked each time as well, since an
    // update that added them without taking away the earlier ones would give six after the second
    // pass.
    for (int minute = 0; minute < 3; ++minute) {
        run(key);
        EXPECT_EQ(documents(), (QStringList{"2030001|Alfa s.r.o.|Brno|60200|" + k + "|NULL",
                                            "2030003|Beta a.s.|Zlín|760 01|" + k + "|NULL"}))
            << minute;
        EXPECT_EQ(items(), (QStringList{"2030001|Chléb|10|" + k + "|0", "2030001|Rohlíky|2.5|" + k + "|0",
                                        "2030003|Mléko ÇR|6|" + k + "|0"}))
            << minute;
    }
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

TEST_F(AccountingSourceTest, SharedTablesLieOneLevelAbove)
{
    // The definition names the folder of the year, yet AdresarF lies in the folder above it and
    // must be found there without any hint in the pair.
    const int key = defineFiles();
    const int addresses = Firm.addPair(key, 0, QStringLiteral("AdresarF"), QStringLiteral("adf"));
    Firm.addField(addresses, QStringLiteral("Nazev"), QStringLiteral("firma"));
    Firm.addField(addresses, QStringLiteral("Misto"), QStringLiteral("obec"));
    Firm.addField(addresses, QStringLiteral("PSC"), QStringLiteral("psc"));
    Firm.addField(addresses, QStringLiteral("ICO"), QStringLiteral("ico"));
    run(key);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    // x is not mapped and comes from the published towns, also for rows read from data files. The
    // second address has an empty ico, which shows as nothing between the bars.
    EXPECT_EQ(Firm.rows(QStringLiteral("select firma, obec, psc, ico, x from adf order by klic")),
              (QStringList{"Alfa s.r.o.|Brno|60200|25596641|-598000", "Beta a.s.|Zlín|760 01||-521000"}));
}

TEST_F(AccountingSourceTest, AFileThatCannotBeOpenedIsTold)
{
    // One table has no file at all, the other has a file that is not a table. Both are told with
    // the same text, and the invoices in the same definition are still copied.
    QFile damaged(Year + QStringLiteral("ZBOZI.DAT"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("no table");
    damaged.close();
    const int key = defineFiles();
    for (const char* table : {"Neni", "Zbozi"})
        Firm.addField(Firm.addPair(key, 0, QString::fromLatin1(table), QStringLiteral("fa")),
                      QStringLiteral("Nazev"), QStringLiteral("firma"));
    addInvoices(key, QStringLiteral("VFaktury"));
    run(key);
    EXPECT_EQ(Program->takeBoxes(),
              (QStringList{"Nelze navázat na datový zdroj.", "Nelze navázat na datový zdroj."}));
    EXPECT_EQ(documents().size(), 2);
}

// A table name from the firm database stays in the agenda's folders, whatever file lies there.
TEST_F(AccountingSourceTest, TableNamesWithFoldersAreRefused)
{
    // The folder of the year lies two levels below this one, so "../../VFaktury" leads to a real,
    // readable table. The name is then refused for its form and not because no file is found.
    ASSERT_TRUE(QFile::copy(vx::accounting::findTableFile(Year + QStringLiteral("VFaktury")),
                            Dir.filePath(QStringLiteral("VFaktury.DAT"))));
    const int key = defineFiles();
    // Both kinds of separator, an absolute path and a name that only begins with two dots. None of
    // the four may reach a file.
    for (const char* table : {"../../VFaktury", "..\\..\\VFaktury", "/etc/passwd", "..VFaktury"})
        Firm.addField(Firm.addPair(key, 0, QString::fromLatin1(table), QStringLiteral("fa")),
                      QStringLiteral("Doklad"), QStringLiteral("cislo"));
    run(key);
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 4) << boxes.join(u'\n').toStdString();
    for (const QString& box : boxes)
        EXPECT_TRUE(box.contains(QStringLiteral("oddělovač složek"))) << box.toStdString();
    EXPECT_TRUE(documents().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Periodic runs

class PeriodicRunTest : public ExchangeRunTest {
protected:
    // The source's documents 4 to last, after its three.
    void addSourceDocuments(int last)
    {
        // The source already has documents 1 to 3, so the numbering goes on with 4.
        const QString name = QStringLiteral("zdroj-doklady");
        {
            // The connection and the query live in an inner block because Qt wants all objects
            // using a connection gone before removeDatabase is called for its name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(SourcePath);
            ASSERT_TRUE(db.open());
            // One transaction for all the rows; committing each of nearly 20,000 inserts by itself
            // would make the test very slow.
            ASSERT_TRUE(db.transaction());
            QSqlQuery q(db);
            // Town and postcode are fixed texts, so no document is skipped for a missing address
            // and the counts stay simple.
            ASSERT_TRUE(
                q.prepare(QStringLiteral("insert into doklady (cislo, firma, obec, psc) values (?, ?, "
                                         "'Brno', '60200')")));
            for (int n = 4; n <= last; ++n) {
                q.addBindValue(n);
                q.addBindValue(QStringLiteral("Firma %1").arg(n));
                ASSERT_TRUE(q.exec());
            }
            ASSERT_TRUE(db.commit());
        }
        QSqlDatabase::removeDatabase(name);
    }
    int count(const QString& table) const
    {
        // The argument is put behind "from" as it is, so callers may add a where clause to the
        // table name. An empty result counts as 0.
        return Firm.rows(QStringLiteral("select count(*) from ") + table).value(0).toInt();
    }
};

// Another user of the firm, who waits 100 ms at the most for its lock, saves whenever the
// program's event queue is pumped during a periodic run of 20,000 documents: each save succeeds.
TEST_F(PeriodicRunTest, ASaveDuringALongRunSucceeds)
{
    addSourceDocuments(20000);
    const int key = define(1);
    addDocuments(key);
    const QString name = QStringLiteral("jiny-uzivatel");
    int saves = 0;
    QString failed;
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(Firm.path());
        // SQLite reads this option when the connection is opened, so it has to be set before open.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        ASSERT_TRUE(other.open());
        QTimer saving;
        // A timer with interval 0 fires each time the events are processed, so there is one
        // attempt to save at each pause of the run.
        saving.setInterval(0);
        QObject::connect(&saving, &QTimer::timeout, [&] {
            // After the first failure nothing more is tried, so the text kept is that of the first
            // error.
            if (!failed.isEmpty())
                return;
            QSqlQuery q(other);
            if (q.exec(QStringLiteral("insert into adf (firma) values ('Uloženo')")))
                ++saves;
            else
                failed = q.lastError().text();
        });
        saving.start();
        {
            // The scope covers the run alone and ends with it.
            const TPeriodicRunScope periodic;
            EXPECT_NO_THROW(run(key));
        }
        saving.stop();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(failed, QString());
    // Without this check the test would also pass if the run never processed events and nobody had
    // tried to save.
    EXPECT_GT(saves, 0);
    // Each insert that was reported as done is in the database, so ending a batch of the run takes
    // none of them back.
    EXPECT_EQ(count(QStringLiteral("adf where firma = 'Uloženo'")), saves);
    EXPECT_EQ(count(QStringLiteral("fa")), 20000);
    EXPECT_EQ(count(QStringLiteral("fapol")), 4); // document 9 has its item now
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

// A periodic table run shows no box: a refused condition goes to the error log, a failure is
// thrown for the log and the status text, the batches written before it kept whole, as the text
// says: batches of a hundred documents, and batches by time (which may commit none before the
// failure on a slow machine).
TEST_F(PeriodicRunTest, FailuresAreLoggedAndThrownInsteadOfShown)
{
    const auto logged = [] {
        // The log is looked for in the current folder.
        return vx::test::readFileBytes(QDir::current().filePath(QStringLiteral("error.log")));
    };
    // The log may hold text from earlier tests, so only what comes after this size is searched.
    const qsizetype before = logged().size();
    const int refused = define(2, {{QStringLiteral("podminkafa"), QStringLiteral("1=1) or (1=1")}});
    addDocuments(refused);
    {
        const TPeriodicRunScope periodic;
        // A refused condition is no failure of the run: it is written to the log and nothing is
        // thrown, unlike the database error further down.
        EXPECT_NO_THROW(run(refused));
    }
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    EXPECT_TRUE(logged().mid(before).contains("podminkafa"));

    addSourceDocuments(20000);
    // The trigger fires at the last document, so all the batches before it have been committed by
    // then.
    ASSERT_TRUE(
        Firm.execute(QStringLiteral("create trigger zkouska before insert on fa when new.cislo = '20000' "
                                    "begin select raise(abort, 'zkušební chyba'); end")));
    // With 100 the batches are counted, which makes the result exact; with 0 the engine goes by
    // time, and the test can only check that the message and the rows agree.
    for (const int batch : {100, 0}) {
        SCOPED_TRACE(batch);
        ASSERT_TRUE(Firm.execute(QStringLiteral("delete from fapol;\ndelete from fa")));
        BatchDocuments = batch;
        // A new definition for each pass lets the last check prove that all rows come from this
        // pass.
        const int key = define(1);
        addDocuments(key);
        QString failure;
        try {
            const TPeriodicRunScope periodic;
            run(key);
            // Reached only when the run returns normally. Without it a swallowed error would
            // surface only as an empty failure text.
            ADD_FAILURE() << "the failure is not thrown";
        } catch (const std::runtime_error& e) {
            failure = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(failure.contains(QStringLiteral("zkušební chyba"))) << failure.toStdString();
        EXPECT_TRUE(Program->takeBoxes().isEmpty());
        const bool kept = failure.startsWith(
            QStringLiteral("Přenos dat byl přerušen chybou, uloženy zůstaly dokumenty zapsané před ní:"));
        EXPECT_TRUE(kept || failure.startsWith(QStringLiteral(
                                "Přenos dat byl přerušen chybou, žádné změny nebyly uloženy:")))
            << failure.toStdString();
        // The first documents came in their batches with their items, the last batch not.
        if (batch > 0) {
            EXPECT_TRUE(kept);
            // Documents 1 to 19,900 fill 199 batches. The 200th holds 19,901 to 20,000, fails at
            // its last document and is rolled back whole.
            EXPECT_EQ(count(QStringLiteral("fa")), 19900);
        } else {
            // The text claims kept documents exactly when there are some. When no batch was
            // finished before the failure, the table must be empty and the text must say that
            // nothing was saved.
            EXPECT_EQ(count(QStringLiteral("fa")) > 0, kept);
            EXPECT_LT(count(QStringLiteral("fa")), 19999);
        }
        // The items belong to documents 1, 2 and 9, so they are in the earliest batches: all four
        // are there if anything was kept, and none otherwise.
        EXPECT_EQ(count(QStringLiteral("fapol")), kept ? 4 : 0);
        EXPECT_EQ(count(QStringLiteral("fa where idinex <> %1").arg(key)), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// File copies

TEST_F(ExchangeRunTest, FileCopiesReplaceTheirTargetAndTheRunGoesOn)
{
    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    const int key = define(1);
    addDocuments(key);
    for (const char* folder : {"in", "out"})
        QDir(Dir.path()).mkdir(QString::fromLatin1(folder));
    // The setting is a list of folders separated by semicolons; the copies below need the source
    // folder in it as well as the target folder.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("SlozkyKopii"), Dir.filePath(QStringLiteral("in")) + QLatin1Char(';') +
                                                        Dir.filePath(QStringLiteral("out")));
    const QString from = Dir.filePath(QStringLiteral("in/export.txt"));
    const QString to = Dir.filePath(QStringLiteral("out/export.txt"));
    // The target exists with other and longer content, so a copy that wrote over its beginning
    // without replacing it would leave a visible rest.
    for (const auto& [path, text] : {std::pair{from, "nový"}, std::pair{to, "starý obsah"}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString missing = Dir.filePath(QStringLiteral("in/chybí.txt"));
    const QString noFolder = Dir.filePath(QStringLiteral("nic/export.txt"));
    const QString intoProgram = program.filePath(QStringLiteral("Sazby.xml"));
    const QString intoData = program.data(QStringLiteral("Firma2.mdb"));
    // Six copies of which only the second can succeed. The first has the same target but no
    // source, so it must leave that file for the next one. The last names the firm's folder with
    // "/./" in it, so comparing the paths as plain text would not recognise it.
    for (const auto& [source, target] :
         {std::pair{missing, to}, std::pair{from, to}, std::pair{from, noFolder},
          std::pair{from, intoProgram}, std::pair{from, intoData},
          std::pair{from, Firm.folder() + QStringLiteral("/./Firma1_2026.mdb")}})
        Firm.insert(QStringLiteral("imexcopy"), {{"idie", key}, {"odfile", source}, {"dofile", target}});
    Program->InOut->ExchangeRunFactory = [] { return new TInportDB; };
    // Goes through the manager instead of the fixture's run, so the program's own path makes the
    // engine, copies the files and then copies the tables.
    Program->InOut->RunExchangeDefinition(key, RunDay);
    const QStringList boxes = Program->takeBoxes();
    ASSERT_EQ(boxes.size(), 5) << boxes.join(QLatin1Char('\n')).toStdString();
    // Boxes come in the order of the stored copies. The folder "nic" is not in the setting either,
    // but it is told as missing.
    EXPECT_EQ(boxes[0], QStringLiteral("Soubor nebyl nalezen!\n") + missing);
    EXPECT_EQ(boxes[1],
              QStringLiteral("Soubor nelze zkopírovat!\n Zdroj: %1\n Cíl: %2\n Cílová složka neexistuje.")
                  .arg(from, noFolder));
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(boxes[i].endsWith(
            QStringLiteral("Cíl leží ve složce programu nebo dat, nebo je databází firmy.")))
            << boxes[i].toStdString();
    EXPECT_EQ(vx::test::readFileBytes(to), QByteArray("nový"));
    EXPECT_FALSE(QFileInfo::exists(intoProgram));
    EXPECT_FALSE(QFileInfo::exists(intoData));
    // the firm database is whole and has the run's rows
    EXPECT_EQ(documents().size(), 3);
}

// Copies write only below the folders this workstation allows (by default the data folder's
// "Prenos"), never over a link, into a hidden file or folder, or through a folder link out of
// them; each copy and each refusal is noted in the error log.
TEST_F(ExchangeRunTest, FileCopiesWriteOnlyBelowTheWorkstationsFolders)
{
    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    const QString prenos = program.data(QStringLiteral("Prenos"));
    const QString home = QDir::homePath();
    // Also makes the data folder's "Prenos" itself, which is the allowed folder as long as there
    // is no setting.
    ASSERT_TRUE(QDir().mkpath(prenos));
    // the source lies in the folders too: the data folder's "Prenos", then the home folder
    for (const QString& folder : {prenos, home}) {
        QFile f(folder + QStringLiteral("/zdroj.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("nový");
    }
    const QString elsewhere = Dir.filePath(QStringLiteral("jinam"));
    for (const QString& folder :
         {prenos + QStringLiteral("/.skryta"), elsewhere, home + QStringLiteral("/.config/autostart")})
        ASSERT_TRUE(QDir().mkpath(folder));
    // One link leads to a folder outside; the other to a file that does not exist yet, so writing
    // through it would create that file. Both are looked for at the end.
    ASSERT_TRUE(QFile::link(elsewhere, prenos + QStringLiteral("/ven")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/cil.txt"), prenos + QStringLiteral("/odkaz.txt")));
    // A refused case gives a part of the expected message, so the test also checks which rule
    // refused it and not just that the copy failed.
    const struct {
        bool homeAllowed; // the setting names the home folder; else there is no setting
        QString target;
        const char* why; // null: copied
    } cases[] = {
        {false, prenos + QStringLiteral("/export.txt"), nullptr},
        {false, elsewhere + QStringLiteral("/export.txt"), "neleží ve složce"},
        {false, prenos + QStringLiteral("/ven/export.txt"), "neleží ve složce"},
        {false, prenos + QStringLiteral("/odkaz.txt"), "symbolický odkaz"},
        {false, prenos + QStringLiteral("/.skryta/export.txt"), "skrytý"},
        {false, prenos + QStringLiteral("/.bashrc"), "skrytý"},
        {true, home + QStringLiteral("/export.txt"), nullptr},
        {true, home + QStringLiteral("/.bashrc"), "skrytý"},
        {true, home + QStringLiteral("/.config/autostart/vexlor.desktop"), "skrytý"},
        {true, prenos + QStringLiteral("/jiny.txt"), "složce programu nebo dat"},
    };
    const auto logged = [] {
        return vx::test::readFileBytes(QDir::current().filePath(QStringLiteral("error.log")))
            .count("TInportDB: soubor");
    };
    // Counted before the runs, as the log may already have such lines.
    const qsizetype loggedBefore = logged();
    // The pass without a setting has to come first, because the setting written in the second pass
    // stays in force.
    for (const bool homeAllowed : {false, true}) {
        // Naming the home folder replaces the default. "Prenos" is then refused as part of the
        // data folder, as the last case expects.
        if (homeAllowed)
            TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
                .WriteString(QStringLiteral("SlozkyKopii"), home);
        const int key = define(1);
        addDocuments(key);
        const QString from = (homeAllowed ? home : prenos) + QStringLiteral("/zdroj.txt");
        for (const auto& c : cases)
            if (c.homeAllowed == homeAllowed)
                Firm.insert(QStringLiteral("imexcopy"),
                            {{"idie", key}, {"odfile", from}, {"dofile", c.target}});
        Program->InOut->ExchangeRunFactory = [] { return new TInportDB; };
        Program->InOut->RunExchangeDefinition(key, RunDay);
        const QStringList boxes = Program->takeBoxes();
        for (const auto& c : cases) {
            if (c.homeAllowed != homeAllowed)
                continue;
            // The search takes the whole line with its line break, so a target that is only the
            // beginning of a longer path does not find the wrong box.
            const auto box = std::find_if(boxes.begin(), boxes.end(), [&c](const QString& b) {
                return b.contains(QStringLiteral("Cíl: ") + c.target + QLatin1Char('\n'));
            });
            if (!c.why) {
                EXPECT_EQ(box, boxes.end()) << c.target.toStdString();
                EXPECT_EQ(vx::test::readFileBytes(c.target), QByteArray("nový"));
                continue;
            }
            ASSERT_NE(box, boxes.end()) << c.target.toStdString();
            EXPECT_TRUE(box->contains(QString::fromUtf8(c.why))) << box->toStdString();
        }
    }
    // A box alone does not prove that nothing was written, so the refused targets are looked for
    // on the disk, also at the far end of both links.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/export.txt")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/cil.txt")));
    EXPECT_FALSE(QFileInfo::exists(prenos + QStringLiteral("/.bashrc")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.bashrc")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/vexlor.desktop")));
    // Ten cases give ten new lines, the two copies that succeeded included.
    EXPECT_EQ(logged() - loggedBefore, std::size(cases));
}

// Sources are held to the same folders, and never read from the settings folder, a hidden file or
// folder, a data link, or a name with control characters, whatever the setting names; targets
// with control characters or of a data link are refused too. A copy gets the source's rights at
// the most, never to run, also over a wider target.
TEST_F(ExchangeRunTest, FileCopiesReadOnlyBelowTheWorkstationsFoldersAndGetNoWiderRights)
{
    vx::test::ScopedProgramFolder program;
    vx::test::ScopedSettingsFolder settings;
    const QString in = Dir.filePath(QStringLiteral("in"));
    const QString out = Dir.filePath(QStringLiteral("out"));
    const QString elsewhere = Dir.filePath(QStringLiteral("jinde"));
    const QString home = QDir::homePath();
    for (const QString& folder :
         {in + QStringLiteral("/.skryta"), out, elsewhere, home + QStringLiteral("/.config")})
        ASSERT_TRUE(QDir().mkpath(folder));
    // The settings folder and the home folder are named on purpose: files in them are then refused
    // by their own rules, not for lying outside the list.
    TSetingManager(QStringLiteral("\\ProgramSeting"), 1)
        .WriteString(QStringLiteral("SlozkyKopii"), QStringList{in, out, settings.path(), home}.join(u';'));
    // The rights are set after the file is closed and do not depend on the umask of the process,
    // so the test knows exactly what a copy starts from.
    const auto make = [](const QString& path, QFileDevice::Permissions mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("obsah");
        f.close();
        ASSERT_TRUE(f.setPermissions(mode));
    };
    using P = QFileDevice;
    // Qt reports the rights of the current user beside those of the owner, so both are listed;
    // otherwise the comparison with QFile::permissions would fail for a file of one's own.
    const P::Permissions ownerOnly = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser;
    const P::Permissions groupReads = ownerOnly | P::ReadGroup;
    const P::Permissions everyoneReads = groupReads | P::ReadOther;
    const P::Permissions runnable = everyoneReads | P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther;
    make(in + QStringLiteral("/soukromy.txt"), ownerOnly);
    make(in + QStringLiteral("/skupina.txt"), groupReads);
    make(in + QStringLiteral("/program.sh"), runnable);
    make(in + QStringLiteral("/.skryty.txt"), everyoneReads);
    make(in + QStringLiteral("/.skryta/x.txt"), everyoneReads);
    make(in + QStringLiteral("/Firma.UDL"), ownerOnly);
    make(in + QStringLiteral("/a\nb.txt"), everyoneReads);
    make(elsewhere + QStringLiteral("/cizi.txt"), everyoneReads);
    make(home + QStringLiteral("/.config/tajne.txt"), ownerOnly);
    make(settings.path() + QStringLiteral("/user.reg"), ownerOnly);
    // This target exists with wider rights than its source. Replacing only the content would leave
    // the private text readable by everyone.
    make(out + QStringLiteral("/siroky.txt"), everyoneReads | P::WriteGroup | P::WriteOther);
    // The link lies in an allowed folder but its file does not, and the folder link does the same
    // one level up. Both must be judged by where they lead.
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/cizi.txt"), in + QStringLiteral("/odkaz.txt")));
    ASSERT_TRUE(QFile::link(elsewhere, in + QStringLiteral("/ven")));
    // The line breaks in this name would make one noted copy look like several entries in a log
    // that is read line by line.
    const QString forged = out + QStringLiteral("/x.txt\r\nDate-Time: 1.1.2026 0:00:00\r\n     podvrh");
    // The mode is what the copy must have in the end. program.sh loses its right to run and keeps
    // the reading rights, and siroky.txt shrinks to those of its private source. The file
    // chybi.txt does not exist, yet it is told as lying outside, so the folder is judged before
    // the file is looked for.
    const struct {
        QString from;
        QString to;
        const char* why; // null: copied
        P::Permissions mode;
    } cases[] = {
        {in + QStringLiteral("/soukromy.txt"), out + QStringLiteral("/soukromy.txt"), nullptr, ownerOnly},
        {in + QStringLiteral("/skupina.txt"), out + QStringLiteral("/skupina.txt"), nullptr, groupReads},
        {in + QStringLiteral("/program.sh"), out + QStringLiteral("/program.sh"), nullptr, everyoneReads},
        {in + QStringLiteral("/soukromy.txt"), out + QStringLiteral("/siroky.txt"), nullptr, ownerOnly},
        {elsewhere + QStringLiteral("/cizi.txt"),
         out + QStringLiteral("/a.txt"),
         "Zdroj neleží ve složce",
         {}},
        {elsewhere + QStringLiteral("/chybi.txt"),
         out + QStringLiteral("/b.txt"),
         "Zdroj neleží ve složce",
         {}},
        {in + QStringLiteral("/odkaz.txt"), out + QStringLiteral("/c.txt"), "Zdroj neleží ve složce", {}},
        {in + QStringLiteral("/ven/cizi.txt"), out + QStringLiteral("/d.txt"), "Zdroj neleží ve složce", {}},
        {in + QStringLiteral("/.skryty.txt"), out + QStringLiteral("/e.txt"), "Zdroj je skrytý", {}},
        {in + QStringLiteral("/.skryta/x.txt"), out + QStringLiteral("/f.txt"), "Zdroj je skrytý", {}},
        {home + QStringLiteral("/.config/tajne.txt"), out + QStringLiteral("/g.txt"), "Zdroj je skrytý", {}},
        {settings.path() + QStringLiteral("/user.reg"),
         out + QStringLiteral("/h.txt"),
         "nastavení programu",
         {}},
        {in + QStringLiteral("/Firma.UDL"), out + QStringLiteral("/i.txt"), "datového připojení", {}},
        {in + QStringLiteral("/a\nb.txt"), out + QStringLiteral("/j.txt"), "řídicí znaky", {}},
        {in + QStringLiteral("/skupina.txt"), forged, "Cíl má v názvu řídicí znaky", {}},
        {in + QStringLiteral("/skupina.txt"),
         out + QStringLiteral("/Nova.udl"),
         "Cíl je soubor datového",
         {}},
        {in + QStringLiteral("/skupina.txt"),
         settings.path() + QStringLiteral("/machine.reg"),
         "Cíl leží ve složce nastavení",
         {}},
    };
    const int key = define(1);
    // All cases belong to one definition and run together, so a refusal in the middle must not
    // stop the copies after it.
    for (const auto& c : cases)
        Firm.insert(QStringLiteral("imexcopy"), {{"idie", key}, {"odfile", c.from}, {"dofile", c.to}});
    Program->InOut->ExchangeRunFactory = [] { return new TInportDB; };
    Program->InOut->RunExchangeDefinition(key, RunDay);
    const QStringList boxes = Program->takeBoxes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        // Several cases share a source, so the box is found by source and target together.
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&c](const QString& b) {
            return b.contains(QStringLiteral("Zdroj: ") + c.from + QLatin1Char('\n')) &&
                   b.contains(QStringLiteral("Cíl: ") + c.to + QLatin1Char('\n'));
        });
        if (!c.why) {
            // The text of the box is read only when the check fails, and then there is a box to
            // read.
            EXPECT_EQ(box, boxes.end()) << box->toStdString();
            EXPECT_EQ(vx::test::readFileBytes(c.to), QByteArray("obsah"));
            EXPECT_EQ(QFile::permissions(c.to), c.mode);
            continue;
        }
        ASSERT_NE(box, boxes.end()) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(box->contains(QString::fromUtf8(c.why))) << box->toStdString();
    }
    // Four of the seventeen cases are copied, the other thirteen have one box each.
    EXPECT_EQ(boxes.size(), int(std::size(cases)) - 4) << boxes.join(u'\n').toStdString();
    // nothing refused was written anywhere
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"program.sh", "siroky.txt", "skupina.txt", "soukromy.txt"}));
    // The program may have a file of this name of its own, so the content is compared and not
    // whether the file exists.
    EXPECT_NE(vx::test::readFileBytes(settings.path() + QStringLiteral("/machine.reg")), QByteArray("obsah"));
}

} // namespace
