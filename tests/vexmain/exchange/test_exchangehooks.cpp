// The program's exchange hooks and the run guard: while a run holds the guard, the main window's
// periodic tick runs nothing and a manual run, a reading and a mark load say that a transfer is
// under way; the reading's marking comes from a definition loaded in an engine; the reading's
// dialog runs the chosen definition in the program's engine and reads what it copied, from a
// database or from a requests document of the transfer queue; "Konec" during the main window's
// periodic refill stops it between two batches with the old documents, and the window closes.

#include "exchangesupport.h"

#include "vexmain/app/exchangehooks.h"
#include "vexmain/database/TMainManager.h"
#include "vexmain/engine/TBussinessManager.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/ui/TReadNeedsDlg.h"
#include "vexmain/engine/ui/requestreader.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/mainform/mainformservices.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TSetingManager.h"
#include "vexmain/shell/periodicrun.h"

#include "common/TestSupport.h"
#include "platform/text/Clock.h"
#include "platform/text/Cp1250.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using vx::test::ExchangeFirm;
using vx::test::ExchangeProgram;

namespace {

// The text expected once for each call that the guard turns away with a message.
const QString Busy = QStringLiteral("Přenos dat již probíhá.");

// An engine that records what it is asked and runs During while it runs.
class EngineDouble : public TExchangeRun {
public:
    // The log is held by reference, because the factory hands the engine over and the test keeps
    // no pointer to it. What the engine did is read from the test's own list, which must outlive
    // the engine.
    explicit EngineDouble(QStringList& log, std::function<void()> during = {}, int mark = 0)
        : Log(log), During(std::move(during)), Mark(mark)
    {
    }
    void CopyExchangeFiles(int key) override { Log << QStringLiteral("copy %1").arg(key); }
    void LoadExchangeDefinition(int key, const QDate& date) override
    {
        Log << QStringLiteral("load %1 %2").arg(key).arg(date.toString(Qt::ISODate));
    }
    // The entry is written before During runs, so anything that During causes to be logged would
    // come after "run".
    void RunExchange(int key) override
    {
        Log << QStringLiteral("run %1").arg(key);
        if (During)
            During();
    }
    // The mark that a reading puts on its requests; the last part of the guard test sets it to 1
    // and finds that 1 in the request.
    int Rozvoz() const override { return Mark; }
    QStringList& Log;
    std::function<void()> During;
    int Mark;
};

// Stands in for the periodic definitions with the single key 7. Each run notes whether the
// periodic flag was set at that moment, since the flag is off again by the time the test can look.
class Definitions : public TTransferDefinitions {
public:
    QList<int> DefinitionKeys() override
    {
        Log << QStringLiteral("keys");
        return {7};
    }
    void RunExchangeDefinition(int key, const QDate&) override
    {
        Log << QStringLiteral("periodic %1").arg(key) +
                   (IsPeriodicRun() ? QStringLiteral(" (periodic run)") : QString());
    }
    QStringList Log;
};

class ExchangeHooksTest : public ::testing::Test {
protected:
    // The program opens the firm's file, and the hooks are installed on the controller that the
    // program owns, so this order is fixed.
    void SetUp() override
    {
        Program = std::make_unique<ExchangeProgram>(Firm.path());
        InstallExchangeHooks(*Program->InOut);
    }
    // A reading for 2 March 2003 that compares the field datum with "=". RunExchange is off, so
    // such a reading takes the documents already in the firm and starts no transfer of its own.
    TReadingChoice choice(int source)
    {
        TReadingChoice c;
        c.Source = source;
        c.Day = QStringLiteral("2.3.2003");
        c.Operator = QStringLiteral("=");
        c.Field = QStringLiteral("datum");
        c.Options.RunExchange = false;
        return c;
    }
    // The requests that a reading of the source makes.
    std::vector<int> read(int source, int& next)
    {
        // The distribution gets its town lists before the reading: list 0 is the general one and
        // digit d uses list d + 1, so digits 0 to 9 take lists 1 to 10.
        TDistribution distribution;
        TTownLists towns;
        distribution.Obce = &towns.Lists[0];
        for (std::size_t d = 0; d < 10; ++d)
            distribution.ObceByDigit[d] = &towns.Lists[d + 1];
        // The reading is given 10 as its number and its result goes to next. A refused reading
        // hands the 10 back unchanged, which the guard test checks.
        next = ReadRequestDocuments(*Program->InOut, choice(source), &distribution.Requests, 10,
                                    &distribution.Routes, &distribution, false);
        // The marks are copied out because the distribution and its requests end with this method.
        std::vector<int> marks;
        for (TRouteStop* request : distribution.Requests.Items())
            marks.push_back(request->roz);
        return marks;
    }

    // The requests that the reading dialog, answered by the test, reads into a distribution: each
    // as its firm, its number of items and its marking.
    QStringList importRequests(bool& cancelled)
    {
        TDistribution distribution;
        TTownLists towns;
        distribution.Obce = &towns.Lists[0];
        for (std::size_t d = 0; d < 10; ++d)
            distribution.ObceByDigit[d] = &towns.Lists[d + 1];
        // cancelled comes from the caller, while the two local flags only fill the call's
        // remaining output arguments and are not looked at.
        bool simplified = false, dropZero = false;
        Program->InOut->ImportRequests(&distribution.Requests, 1, simplified, cancelled, &distribution.Routes,
                                       dropZero, &distribution);
        // Each request becomes a plain text while the distribution still exists, for example "Beta
        // a.s.|1|1" for one item and mark 1.
        QStringList requests;
        for (TRouteStop* request : distribution.Requests.Items())
            requests << QStringLiteral("%1|%2|%3")
                            .arg(request->firma)
                            .arg(request->lines->Count())
                            .arg(request->roz);
        return requests;
    }

    // Members are destroyed in reverse order: the program goes first and the firm's temporary
    // folder after it, so the file is not removed under a living manager.
    ExchangeFirm Firm;
    std::unique_ptr<ExchangeProgram> Program;
};

// The engine double is used to get inside a run: its During callback tries the four other ways to
// start work while the guard is held. The same tick and the same reading are then repeated with
// the guard free, which shows that the guard alone had stopped them.
TEST_F(ExchangeHooksTest, WhileARunHoldsTheGuardNothingElseRuns)
{
    TInOutManager& io = *Program->InOut;
    io.FirmFileName = QStringLiteral("Firma1_2026.mdb");
    // Sets the switch of definition 7, the key that the double lists. It is the same for both
    // ticks of this test, so the silence of the first one does not come from the switch.
    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
        .WriteInteger(TMainForm::TransferSwitchName(io.FirmFileName, 7), 1);
    const int source = Firm.addDefinition({{QStringLiteral("typzdroje"), 3}, {QStringLiteral("rozvoz"), 1}});
    // One document of the definition on the day that choice asks for, so an unhindered reading
    // returns exactly one request.
    Firm.insert(
        QStringLiteral("fa"),
        {{"idinex", source}, {"datum", QDateTime(QDate(2003, 3, 2), QTime(0, 0))}, {"firma", "Alfa"}});

    TMainForm form(io);
    Definitions periodic;
    form.TransferDefinitions = &periodic;
    QStringList log;
    int next = 0;
    // The starting values differ from what refused calls give, so each of them must be
    // overwritten: marks becomes empty, next becomes 10 and mark becomes -1.
    std::vector<int> marks{99};
    int mark = 0;
    // The factory stays in place during the run. If the inner run of definition 8 got past the
    // guard, it would make a second engine and its "copy 8" would show in the log.
    io.ExchangeRunFactory = [&] {
        return new EngineDouble(log, [&] {
            EXPECT_TRUE(TExchangeGuard::Busy());
            // a tick of the periodic transfer during the run
            form.Timer4Timer();
            // a manual run, a reading and a mark load
            io.RunExchangeDefinition(8, QDate(2003, 3, 6));
            marks = read(source, next);
            mark = LoadDeliveryMarkOf(io, source, QDate(2003, 3, 2));
        });
    };
    io.RunExchangeDefinition(5, QDate(2003, 3, 5));
    // The outer run asks the engine for three things in this order: copy the files, load the
    // definition for the day, run it. Nothing of definition 8 is among them.
    EXPECT_EQ(log, (QStringList{"copy 5", "load 5 2003-03-05", "run 5"}));
    EXPECT_TRUE(periodic.Log.isEmpty());
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(next, 10);
    EXPECT_EQ(mark, -1);
    // One box each for the manual run, the reading and the mark load. The tick is refused without
    // a box, as nobody asked for it.
    EXPECT_EQ(Program->takeBoxes(), (QStringList{Busy, Busy, Busy}));
    EXPECT_FALSE(TExchangeGuard::Busy());

    // afterwards the tick runs its definitions, flagged as a periodic run, and the reading reads
    form.Timer4Timer();
    // The keys are asked for first and then the definition runs. The first tick did not even get
    // as far as asking for the keys.
    EXPECT_EQ(periodic.Log, (QStringList{"keys", "periodic 7 (periodic run)"}));
    EXPECT_FALSE(IsPeriodicRun());
    // A new factory without a callback: this engine only has to supply the mark 1, and the log is
    // emptied so that it shows the second reading alone.
    io.ExchangeRunFactory = [&] { return new EngineDouble(log, {}, 1); };
    log.clear();
    EXPECT_EQ(read(source, next), std::vector<int>{1});
    // the mark comes from an engine loaded for the reading's day
    EXPECT_EQ(log, QStringList{QStringLiteral("load %1 2003-03-02").arg(source)});
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

// Takes the mark by loading a definition without running it. Loading may open connections and
// datasets in the shared lists, so the test also checks that the handles named below are not left
// there.
TEST_F(ExchangeHooksTest, TheMarkIsTheLoadedDefinitionsAndLeavesNoHandles)
{
    const int delivery =
        Firm.addDefinition({{QStringLiteral("typzdroje"), 2},
                            {QStringLiteral("rozvoz"), 0},
                            {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")}});
    // Differs from the first definition in its mark, 1 instead of 0, and names the firm itself as
    // its source.
    const int collection =
        Firm.addDefinition({{QStringLiteral("typzdroje"), 3},
                            {QStringLiteral("od"), Firm.path()},
                            {QStringLiteral("rozvoz"), 1},
                            {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")}});
    TInOutManager& io = *Program->InOut;
    EXPECT_EQ(DeliveryMark(io, delivery, QStringLiteral("2.3.2003")), 0);
    EXPECT_EQ(DeliveryMark(io, collection, QStringLiteral("2.3.2003")), 1);
    // A key without a row gives 0, the same as a definition marked 0, so 0 does not prove that the
    // definition exists. The key -1 gives -1.
    EXPECT_EQ(DeliveryMark(io, 4711, QStringLiteral("2.3.2003")), 0);
    EXPECT_EQ(DeliveryMark(io, -1, QStringLiteral("2.3.2003")), -1);
    for (const char* handle : {"Pr1", "Pr2"})
        EXPECT_FALSE(Program->hasConnection(QString::fromLatin1(handle)));
    for (const char* handle : {"Open", "Tab"})
        EXPECT_FALSE(Program->hasDataSet(QString::fromLatin1(handle)));
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

// The whole path with the engine of the program: the dialog starts the transfer from a source file
// into the firm, and the reading then makes requests of the copied documents.
TEST_F(ExchangeHooksTest, TheReadingDialogRunsTheChosenDefinition)
{
    const QString source = Firm.folder() + QStringLiteral("/zdroj.mdb");
    ASSERT_TRUE(vx::test::RunSqliteScript(
        source, QString::fromUtf8(
                    vx::test::readFileBytes(vx::test::testDataPath(QStringLiteral("exchange/source.sql"))))));
    // The definition points from the source file to the current database. Its rozvoz of 1 is the
    // mark that comes back as the last part of each request.
    const int key = Firm.addDefinition({{QStringLiteral("nazev"), QStringLiteral("Doklady skladu")},
                                        {QStringLiteral("typzdroje"), 3},
                                        {QStringLiteral("od"), source},
                                        {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")},
                                        {QStringLiteral("zpusob"), 0},
                                        {QStringLiteral("rozvoz"), 1},
                                        {QStringLiteral("pozadavky"), 1}});
    const int documents = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
    for (const char* field : {"cislo", "firma", "obec", "psc", "datum"})
        Firm.addField(documents, QString::fromLatin1(field), QString::fromLatin1(field));
    // The items pair hangs under the documents pair and is tied to it by "cislo=doklad": the
    // document's cislo against the item's doklad.
    const int items = Firm.addPair(key, documents, QStringLiteral("polozky"), QStringLiteral("fapol"),
                                   QStringLiteral("cislo=doklad"));
    Firm.addField(items, QStringLiteral("nazev"), QStringLiteral("text1"));
    Firm.addField(items, QStringLiteral("pocet"), QStringLiteral("mn"));

    // The test types no day into the dialog, so the clock is fixed to 5 March 2003 to make the
    // outcome independent of the real date. It is set back right after the import.
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 5), QTime(9, 0)));
    bool listed = false;
    // The import blocks in the modal dialog, so the answer has to be queued beforehand. The timer
    // fires once the dialog's event loop runs, when the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (int i = 0; i < dialog->ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = dialog->ListView1->topLevelItem(i);
            // The row is found by the key kept in its first column's user data, not by its
            // position or text. listed stays false when no row has the key or the name differs.
            if (item->data(0, Qt::UserRole).toInt() == key) {
                listed = item->text(0) == QStringLiteral("Doklady skladu");
                dialog->ListView1->setCurrentItem(item);
            }
        }
        dialog->CheckBox1->setChecked(true); // run the definition first
        dialog->Button2->click();
    });
    // Starts as true, so the false checked below must have been written by the import.
    bool cancelled = true;
    QStringList requests = importRequests(cancelled);
    vx::clock::setFixedNow(QDateTime());
    EXPECT_TRUE(listed);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    // the documents of the day, with their items, marked for collection
    requests.sort();
    EXPECT_EQ(requests, (QStringList{"Alfa s.r.o.|2|1", "Beta a.s.|1|1"}));
    // All three documents of the source were copied although only two became requests: the
    // transfer brings the documents over and the reading then picks those of the day.
    EXPECT_EQ(Firm.rows(QStringLiteral("select count(*) from fa where idinex = %1").arg(key)),
              QStringList{"3"});
    EXPECT_FALSE(TExchangeGuard::Busy());
    EXPECT_FALSE(Program->hasConnection(QStringLiteral("Pr1")));
}

// The same dialog path as before, but the source is a row of the queue table prenos that holds the
// document as XML, so the definition needs no table pairs or fields.
TEST_F(ExchangeHooksTest, TheReadingDialogReadsAQueuedRequestsDocument)
{
    QTemporaryDir program;
    // Directs the program's folder to a temporary one, where the test later looks for the written
    // transfer file.
    qputenv("VEXLOR_PROGRAM_DIR", program.path().toUtf8());
    const int key = Firm.addDefinition({{QStringLiteral("nazev"), QStringLiteral("Fronta")},
                                        {QStringLiteral("typzdroje"), 2},
                                        {QStringLiteral("od"), QString::fromUtf8("XML přenos")},
                                        {QStringLiteral("zdroj2"), QString::fromUtf8("XML přenos")},
                                        {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")},
                                        {QStringLiteral("zpusob"), 0},
                                        {QStringLiteral("rozvoz"), 0},
                                        {QStringLiteral("pozadavky"), 1}});
    // The document starts unprocessed, with zpracovano 0, and has two stops. The first is dated 5
    // March and has two items, the second of them without a count; the other stop is dated 6 March
    // and must not be read for the fixed day.
    Firm.insert(QStringLiteral("prenos"),
                {{"zpracovano", 0},
                 {"idinex", key},
                 {"xmlfile", QString::fromUtf8("<Pozadavky><Zastavka><Cislo>1</Cislo><Datum>5.3.2003</Datum>"
                                               "<Firma>Pekařství</Firma><Obec>Brno</Obec><PSC>602 00</PSC>"
                                               "<PolozkyDokladu><PDNazev>Chléb</PDNazev><PDPocet>3</PDPocet>"
                                               "</PolozkyDokladu><PolozkyDokladu><PDNazev>Rohlík</PDNazev>"
                                               "</PolozkyDokladu></Zastavka><Zastavka><Cislo>2</Cislo>"
                                               "<Datum>6.3.2003</Datum><Firma>Jiný den</Firma></Zastavka>"
                                               "</Pozadavky>")}});
    vx::clock::setFixedNow(QDateTime(QDate(2003, 3, 5), QTime(9, 0)));
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TReadNeedsDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (int i = 0; i < dialog->ListView1->topLevelItemCount(); ++i)
            if (dialog->ListView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == key)
                dialog->ListView1->setCurrentItem(dialog->ListView1->topLevelItem(i));
        dialog->CheckBox1->setChecked(true); // run the definition first
        dialog->Button2->click();
    });
    bool cancelled = true;
    const QStringList requests = importRequests(cancelled);
    vx::clock::setFixedNow(QDateTime());
    // The variable belongs to the whole process. Left set, it would point later tests to a folder
    // that is deleted when this one ends.
    qunsetenv("VEXLOR_PROGRAM_DIR");
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
    // the day's document with its items, marked for delivery
    EXPECT_EQ(requests, QStringList{QString::fromUtf8("Pekařství|2|0")});
    // The queue row went from 0 to 1, so it is marked as processed.
    EXPECT_EQ(Firm.rows(QStringLiteral("select zpracovano from prenos")), QStringList{"1"});
    // Exactly one file was written, and its name carries the fixed day: 5 March 2003 gives
    // 05032003.
    EXPECT_EQ(QDir(program.filePath(QStringLiteral("Prenos")))
                  .entryList({QStringLiteral("Prenos05032003_*.xml")})
                  .size(),
              1);
}

// "Konec" while the main window's periodic transfer refills 2,000 documents: the refill stops at
// its first batch boundary with the firm's old documents, nothing writes the firm any more, the
// stop is noted and the window closes.
TEST_F(ExchangeHooksTest, ExitDuringAPeriodicRefillStopsItWithTheOldDocuments)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("zdroj.mdb"));
    // Replaces the source table with 2,000 documents named after the customer, "Stará 1" to "Stará
    // 2000". Run again with another name, it keeps the numbers and changes every firma.
    const auto fill = [&](const QString& customer) {
        const QString name = QStringLiteral("zdroj-konec");
        {
            // The connection and the query live in an inner block, because Qt wants no open handle
            // left when removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(source);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("drop table if exists doklady")));
            ASSERT_TRUE(
                q.exec(QStringLiteral("create table doklady (cislo integer, firma text, obec text)")));
            // The recursive query counts i from 1 to 2000, so a single statement fills the table.
            ASSERT_TRUE(
                q.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                      "where i < 2000) insert into doklady select i, '%1 ' || i, "
                                      "'Brno' from n")
                           .arg(customer)));
        }
        QSqlDatabase::removeDatabase(name);
    };
    fill(QStringLiteral("Stará"));
    TInOutManager& io = *Program->InOut;
    io.FirmFileName = QStringLiteral("Firma1_2026.mdb");
    const int key = Firm.addDefinition({{QStringLiteral("typzdroje"), 3},
                                        {QStringLiteral("od"), source},
                                        {QStringLiteral("do"), QStringLiteral("[:Aktualni databaze:]")},
                                        {QStringLiteral("zpusob"), 0},
                                        {QStringLiteral("rozvoz"), 1}});
    const int documents = Firm.addPair(key, 0, QStringLiteral("doklady"), QStringLiteral("fa"));
    for (const char* field : {"cislo", "firma", "obec"})
        Firm.addField(documents, QString::fromLatin1(field), QString::fromLatin1(field));
    // The first run goes through undisturbed and gives the firm the old documents that the stopped
    // refill must leave alone.
    io.RunExchangeDefinition(key, QDate(2003, 3, 5));
    // The keys are part of the comparison, so documents deleted and written again under new keys
    // would be noticed even with equal values.
    const QString stored = QStringLiteral("select klic, cislo, firma, idinex from fa order by klic");
    const QStringList old = Firm.rows(stored);
    ASSERT_EQ(old.size(), 2000);
    // From here each document in the source differs from the firm's copy, so even one batch that
    // got through would show.
    fill(QStringLiteral("Nová"));

    TSetingManager(QStringLiteral("\\RozvozFormSeting"), 0)
        .WriteInteger(TMainForm::TransferSwitchName(io.FirmFileName, key), 1);
    // Set only after the first run, so just the periodic refill uses this engine. With 100
    // documents to a batch, 2,000 make 20 batches, and the first boundary comes long before the
    // end.
    io.ExchangeRunFactory = [] {
        auto* engine = new TInportDB;
        engine->BatchDocuments = 100;
        return engine;
    };
    TMainForm form(io);
    TMainFormDialogs exitAnswered; // the exit question answered Yes
    form.Dialogs = &exitAnswered;
    // Only the tick called by hand should work here; these timers could otherwise fire while the
    // refill lets events through.
    form.Timer1->stop();
    form.Timer2->stop();
    struct OneDefinition : TTransferDefinitions {
        // The key is listed twice on purpose: with a second run due after the stopped one, the
        // unchanged rows also show that no later definition wrote to the firm.
        QList<int> DefinitionKeys() override { return {key, key}; }
        void RunExchangeDefinition(int k, const QDate& day) override { io.RunExchangeDefinition(k, day); }
        TInOutManager& io;
        int key;
        OneDefinition(TInOutManager& i, int k) : io(i), key(k) {}
    } periodic(io, key);
    form.TransferDefinitions = &periodic;
    form.show();
    const QString log = QDir::current().filePath(QStringLiteral("error.log"));
    // The log may hold text from earlier tests, so its length is noted and only the bytes after it
    // are searched later.
    const qsizetype before = vx::test::readFileBytes(log).size();
    // the first time the periodic run lets the event queue run: at its first batch boundary
    bool asked = false;
    // An interval of 0 fires whenever the event queue is processed. The callback waits for the
    // periodic flag, so the window is closed during the run and not before it, and asked keeps it
    // from closing twice.
    QTimer exit;
    exit.setInterval(0);
    QObject::connect(&exit, &QTimer::timeout, [&] {
        if (!IsPeriodicRun() || asked)
            return;
        asked = true;
        form.close();
    });
    exit.start();
    // Called directly instead of waiting for the timer; it returns when the periodic run has
    // ended, so the checks below see the final state.
    form.Timer4Timer();
    exit.stop();
    EXPECT_TRUE(asked);
    // Lets what the closing left in the event queue be handled before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    // Same keys, numbers and names as before the refill: nothing of the interrupted batch was
    // kept.
    EXPECT_EQ(Firm.rows(stored), old);
    EXPECT_EQ(Firm.rows(QStringLiteral("select count(*) from fa where idinex <> %1").arg(key)),
              QStringList{"0"});
    // The log is written in code page 1250, so the new bytes are converted before the Czech text
    // is looked for.
    EXPECT_TRUE(vx::text::fromCp1250(vx::test::readFileBytes(log).mid(before))
                    .contains(QStringLiteral(
                        "Přenos dat byl přerušen ukončením programu, žádné změny nebyly uloženy.")));
    // The stop is only noted in the log; no message box appears during the exit.
    EXPECT_TRUE(Program->takeBoxes().isEmpty());
}

} // namespace
