// Two planners on one firm, on SQLite and on the private PostgreSQL server: the program's windows
// (with their own dialogs) over the log-book fixture firm, and "the other planner", a connection
// of its own that changes the same rows meanwhile. For each window: a change of another field is
// kept and no conflict; a change of the same field is told, the window shows the stored value and
// keeps the user's other changes, and a second save stores only those. Trips the program wrote
// itself save unchanged without a message.

#include "exchangesupport.h"
#include "registersupport.h"

#include "vexmain/app/TProgramAgendaFactory.h"
#include "vexmain/app/TProgramDialogFactory.h"
#include "vexmain/database/TADOConnectionsList.h"
#include "vexmain/database/TDBStructure.h"
#include "vexmain/database/TDataVexlor.h"
#include "vexmain/engine/ui/TDopOmezeniDlg.h"
#include "vexmain/engine/ui/TDropDownComboBox.h"
#include "vexmain/engine/ui/TOTForm.h"
#include "vexmain/engine/ui/TObjednavkyForm.h"
#include "vexmain/exchange/TInExSetingDlg.h"
#include "vexmain/exchange/TInportDB.h"
#include "vexmain/exchange/TVlastnostiTabulky.h"
#include "vexmain/logbook/TJizdaDlg.h"
#include "vexmain/logbook/TPutovkaDlg.h"
#include "vexmain/logbook/TServisDlg.h"
#include "vexmain/mainform/TMainForm.h"
#include "vexmain/masterdata/TADFrm.h"
#include "vexmain/masterdata/TNastavMJ.h"
#include "vexmain/masterdata/TTransformaceForm.h"
#include "vexmain/masterdata/TZboziForm.h"
#include "vexmain/shell/TInOutManager.h"
#include "vexmain/shell/TNastaveniFirmy.h"

#include "common/ModalSupport.h"
#include "common/PgTestSupport.h"
#include "common/SqlScript.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionText.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <type_traits>

using namespace vx::logbook;

namespace vx::test {
namespace {

enum class Server { Sqlite, Postgres };

// The completion wizard answers with its defaults.
class TwoPlannersDialogs : public TProgramDialogFactory {
public:
    struct Wizard : INastaveniRekDlg {
        bool Execute(TLogBookRebuildArgs&) override { return true; }
    };
    std::unique_ptr<INastaveniRekDlg> CreateNastaveniRekDlg() override { return std::make_unique<Wizard>(); }
};

// The data layer's message of a field another planner changed, with the value stored.
QString Changed(const char* Field, const QString& Stored)
{
    return QStringLiteral(
               "Záznam mezitím změnil jiný uživatel. Pole \u201E%1\u201C nyní obsahuje \u201E%2\u201C.")
        .arg(QString::fromLatin1(Field), Stored);
}
const QString ShownNote = QStringLiteral(
    "\nOkno ukazuje záznam, jak je uložen nyní, s vašimi ostatními změnami; uložením je zapíšete.");

// One window that shows a row in its fields: how it reads the row, its field of a column, how it
// saves; the three fields of the two edits and the texts around the data layer's message.
struct Panel {
    const char* name;
    const char* table;
    int key;
    const char* mine;   // the field the user changes, and the other planner in the second edit
    const char* more;   // the user's other field in the second edit
    const char* theirs; // the field the other planner changes in the first edit
    std::function<void()> show;
    std::function<QLineEdit*(const char* Field)> field; // the window's field of the column
    std::function<void()> save;
    QString before, after;    // around the message
    const char* numbers = ""; // the fields (of the three) that hold numbers, by commas
};

// The texts of the two edits: the user's first, the other planner's, the user's second, the other
// planner's of the same field, the user's other change; numbers for a field that holds them.
QString EditText(const Panel& P, const char* Field, int Which)
{
    const QStringList numbers = QString::fromLatin1(P.numbers).split(QLatin1Char(','));
    if (numbers.contains(QString::fromLatin1(Field)))
        return QString::number(10 + Which);
    static const char* const texts[] = {"A 1", "B 1", "A 2", "B 2", "A 3"};
    return QString::fromLatin1(texts[Which]);
}

class TwoPlanners : public RegisterTest, public ::testing::WithParamInterface<Server> {
protected:
    QString MakeFirm() override
    {
        if (GetParam() == Server::Sqlite)
            return RegisterTest::MakeFirm();
        server = std::make_unique<PgTestDatabase>();
        const QString link = firmDir.filePath(QStringLiteral("Firma1_2026.udl"));
        EXPECT_TRUE(vx::ado::writeUdlFile(link, server->initString()));
        vx::ado::Connection c;
        c.setConnectionString(TInOutManager::BuildConnectionString(link));
        c.open();
        EXPECT_EQ(TDBStructure(0).UpgradeSchema(&c), 1);
        EXPECT_TRUE(
            RunSqlScript(QStringLiteral("logbook/firm.sql"), [&c](const QString& Sql) { c.execute(Sql); }));
        // Rows given their keys leave the keys' sequences behind: each goes past its table's keys.
        QSqlQuery tables(c.database());
        tables.exec(
            QStringLiteral("SELECT table_name FROM information_schema.columns WHERE column_name = 'klic' "
                           "AND table_schema = 'public'"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& t : names) {
            QSqlQuery q(c.database());
            q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('\"%1\"', 'klic'), "
                                  "COALESCE(MAX(klic), 0) + 1, false) FROM \"%1\"")
                       .arg(t));
        }
        return link;
    }
    void SetUp() override
    {
        RegisterTest::SetUp();
        if (HasFatalFailure())
            return;
        form->AgendaFactory = &agendas;
        io->Dialogs = &programDialogs;
        other = std::make_unique<vx::ado::Connection>();
        other->setConnectionString(TInOutManager::BuildConnectionString(firmPath));
        other->open();
        for (const char* sql : {
                 "INSERT INTO adf (klic, firma, ulice, obec, tel, mob) VALUES (501, 'Pekárna', 'Mlýnská 1', "
                 "'Brno', "
                 "'111', '222')",
                 "INSERT INTO zbozi (klic, nazev, kod, kod2) VALUES (601, 'Mouka', 'M1', 'M2')",
                 "INSERT INTO firma (nazev, ulice, obec, tel, mob) VALUES ('Dispečink', 'Hlavní 1', 'Brno', "
                 "'5', '6')",
                 "INSERT INTO imex (klic, nazev, popis, [do], zpusob, podminka) VALUES (801, 'Import', "
                 "'Popis', "
                 "'[:Aktualni databaze:]', 1, 'a=1')",
                 "INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka, sod, sdo) VALUES (901, 801, "
                 "0, "
                 "'Vfaktury', 'fa', '', '')",
                 "INSERT INTO nazvyomezeni (klic, nazev) VALUES (1, 'Chlad')",
                 "INSERT INTO nazvyomezeni (klic, nazev) VALUES (2, 'Rampa')",
                 "INSERT INTO nazvyomezeni (klic, nazev) VALUES (3, 'Noc')",
                 "INSERT INTO nazvyomezeni (klic, nazev) VALUES (4, 'Váha')",
                 "INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (501, 3, 1)",
                 "INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (501, 3, 2)",
                 "INSERT INTO carservis (klic, idklic, car, servis, stav, datum, text1, km, mh, castka, "
                 "ucel) "
                 "VALUES (701, 7, -1, -1, 0, #3/5/2023#, 'Výměna oleje', 12345, 1234.5, 1000.25, 'Olej')",
             })
            other->execute(QString::fromUtf8(sql));
    }
    void TearDown() override
    {
        other.reset();
        RegisterTest::TearDown();
    }

    // The other planner's statement (the program's dialect).
    void change(const QString& Sql) { other->execute(Sql); }
    // The first value of a query, the query ended (a query left open would keep SQLite's lock).
    QVariant first(const QString& Sql)
    {
        QSqlQuery q = other->select(Sql);
        const QVariant value = q.next() ? q.value(0) : QVariant();
        q.finish();
        return value;
    }
    // A column of a row as stored, as text (NULL as nothing).
    QString stored(const char* Table, int Key, const char* Column)
    {
        QSqlQuery q = other->select(QStringLiteral("SELECT %1 FROM %2 WHERE klic = %3")
                                        .arg(QString::fromLatin1(Column), QString::fromLatin1(Table))
                                        .arg(Key));
        const QString text = q.next() ? q.value(0).toString() : QStringLiteral("<none>");
        q.finish();
        return text;
    }
    void set(const char* Table, int Key, const char* Column, const QString& Text)
    {
        QString quoted = Text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        change(QStringLiteral("UPDATE %1 SET %2 = '%3' WHERE klic = %4")
                   .arg(QString::fromLatin1(Table), QString::fromLatin1(Column), quoted)
                   .arg(Key));
    }

    // The two edits of one window.
    void twoEdits(const Panel& p)
    {
        SCOPED_TRACE(p.name);
        const QString first = EditText(p, p.mine, 0), theirs = EditText(p, p.theirs, 1),
                      again = EditText(p, p.mine, 2), stolen = EditText(p, p.mine, 3),
                      more = EditText(p, p.more, 4);
        // Another field: both values stay, nobody is told.
        p.show();
        set(p.table, p.key, p.theirs, theirs);
        p.field(p.mine)->setText(first);
        boxes();
        p.save();
        EXPECT_EQ(boxes(), QStringList{});
        EXPECT_EQ(stored(p.table, p.key, p.mine), first);
        EXPECT_EQ(stored(p.table, p.key, p.theirs), theirs);

        // The same field: told; the stored value shown, the other change kept; saved again, only
        // the other change goes in.
        p.show();
        const QString moreBefore = stored(p.table, p.key, p.more);
        set(p.table, p.key, p.mine, stolen);
        p.field(p.mine)->setText(again);
        p.field(p.more)->setText(more);
        p.save();
        EXPECT_EQ(boxes(), QStringList{p.before + Changed(p.mine, stolen) + p.after});
        EXPECT_EQ(stored(p.table, p.key, p.mine), stolen);
        EXPECT_EQ(stored(p.table, p.key, p.more), moreBefore);
        EXPECT_EQ(p.field(p.mine)->text(), stolen) << "the value stored";
        EXPECT_EQ(p.field(p.more)->text(), more) << "the user's other change";
        p.save();
        EXPECT_EQ(boxes(), QStringList{});
        EXPECT_EQ(stored(p.table, p.key, p.mine), stolen);
        EXPECT_EQ(stored(p.table, p.key, p.more), more);
        EXPECT_EQ(stored(p.table, p.key, p.theirs), theirs);
    }

    // The agenda window the main window's item opens, at the row of the key.
    template <typename Window> Window* agenda(const char* Item, int Key)
    {
        mainItem(Item)->trigger();
        settle();
        auto* window = dynamic_cast<Window*>(form->ActiveAgendaWindow());
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i)
            if (window->ListView1->Row(i)->Key() == Key &&
                window->ListView1->SelectedRow() != window->ListView1->Row(i)) {
                QTreeWidgetItem* row = window->ListView1->Row(i);
                window->ListView1->scrollToItem(row);
                QTest::mouseClick(window->ListView1->viewport(), Qt::LeftButton, {},
                                  window->ListView1->visualItemRect(row).center());
                settle();
            }
        return window;
    }

    std::unique_ptr<PgTestDatabase> server;
    std::unique_ptr<vx::ado::Connection> other;
    TProgramAgendaFactory agendas;
    TwoPlannersDialogs programDialogs;
};

QLineEdit* FieldOf(const std::vector<std::pair<const char*, QLineEdit*>>& Fields, const char* Column)
{
    for (const auto& [column, edit] : Fields)
        if (qstrcmp(column, Column) == 0)
            return edit;
    ADD_FAILURE() << "no field for " << Column;
    static QLineEdit none;
    return &none;
}

// Panel windows: the address book, the goods, the firm's own settings, the orders, the vehicle
// and person pages of the log book, the exchange definition and its table pair.

TEST_P(TwoPlanners, TheAddressBook)
{
    TADFrm* w = nullptr;
    std::vector<std::pair<const char*, QLineEdit*>> fields;
    twoEdits({"address book",
              "adf",
              501,
              "ulice",
              "tel",
              "mob",
              [&] {
                  w = agenda<TADFrm>("Adres1", 501);
                  fields = {{"ulice", w->Edit4}, {"tel", w->Edit9}, {"mob", w->Edit10}};
              },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { w->SpeedButton5->trigger(); },
              {},
              ShownNote});
}

// The master-data import while the planner edits an address: the import only adds rows (its
// copy of the address the planner has open among them), the planner's save writes the changed
// field of the address the window shows.
TEST_P(TwoPlanners, TheAddressBookDuringAnImport)
{
    auto* w = agenda<TADFrm>("Adres1", 501);
    ASSERT_NE(w, nullptr);
    w->Edit9->setText(QStringLiteral("333"));
    const QString firm = TInOutManager::BuildConnectionString(firmPath);
    const auto copied = io->CopyTableBetweenDatabases(firm, firm, QStringLiteral("select * from adf"),
                                                      QStringLiteral("select * from adf"),
                                                      TInOutManager::AddressBookImportFields(), nullptr);
    EXPECT_GT(copied.Copied, 0);
    EXPECT_EQ(copied.Failed, 0);
    w->SpeedButton5->trigger();
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(stored("adf", 501, "tel") + "|" + stored("adf", 501, "mob"), QStringLiteral("333|222"));
    EXPECT_EQ(
        first(QStringLiteral("SELECT count(*) FROM adf WHERE firma = 'Pekárna' AND tel = '111'")).toInt(), 1);
}

TEST_P(TwoPlanners, TheGoods)
{
    TZboziForm* w = nullptr;
    std::vector<std::pair<const char*, QLineEdit*>> fields;
    twoEdits({"goods",
              "zbozi",
              601,
              "kod",
              "kod2",
              "nazev",
              [&] {
                  w = agenda<TZboziForm>("ToolButton7", 601);
                  fields = {{"nazev", w->Edit1}, {"kod", w->Edit2}, {"kod2", w->Edit3}};
              },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { w->SpeedButton5->trigger(); },
              {},
              ShownNote});
}

TEST_P(TwoPlanners, TheFirmsOwnSettings)
{
    const int row = first(QStringLiteral("SELECT max(klic) FROM firma")).toInt();
    ASSERT_GT(row, 0);
    std::unique_ptr<TNastaveniFirmy> dialog;
    auto edit = [&](const char* f) {
        for (int i = 0; i < 15; ++i)
            if (qstrcmp(TNastaveniFirmy::Columns[i], f) == 0)
                return dialog->Edits[i];
        return dialog->Edits[0];
    };
    twoEdits({"firm",
              "firma",
              row,
              "ulice",
              "tel",
              "mob",
              [&] {
                  dialog = std::make_unique<TNastaveniFirmy>(io);
                  dialog->Load();
              },
              [&](const char* f) { return edit(f); },
              [&] { dialog->Save(); },
              {},
              ShownNote});
}

TEST_P(TwoPlanners, TheOrders)
{
    mainItem("Objednvky1")->trigger();
    settle();
    auto* w = dynamic_cast<TObjednavkyForm*>(form->ActiveAgendaWindow());
    ASSERT_NE(w, nullptr);
    w->SpeedButton1->click();
    w->Edit1->setText(QStringLiteral("Pekárna"));
    ASSERT_TRUE(w->SaveOrder());
    const int order = first(QStringLiteral("SELECT max(klic) FROM fa")).toInt();
    const std::vector<std::pair<const char*, QLineEdit*>> fields = {
        {"firma", w->Edit1}, {"ulice", w->Edit4}, {"obec", w->Edit6}};
    twoEdits({"orders",
              "fa",
              order,
              "firma",
              "obec",
              "ulice",
              [&] {
                  // The list read anew shows the order.
                  w->Requery(w->CurrentKey());
              },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { w->SaveOrder(); },
              QStringLiteral("Objednávku se nepodařilo uložit.\n"),
              {}});
}

// An exchange run that updates the documents it brought (matched by number) while the planner
// edits an order of the same number in the orders window: the run writes only its own documents,
// the planner's save only the order's changed fields.
TEST_P(TwoPlanners, TheOrdersDuringAnExchangeRun)
{
    const QString source = firmDir.filePath(QStringLiteral("zdroj.mdb"));
    ASSERT_TRUE(RunSqliteScript(
        source, QString::fromUtf8(readFileBytes(testDataPath(QStringLiteral("exchange/source.sql"))))));
    QString quoted = source;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    change(
        QStringLiteral("INSERT INTO imex (klic, nazev, typzdroje, od, [do], zpusob, nove, rozvoz, smazatfa, "
                       "synpoleod, synpoledo) VALUES (802, 'Doklady', 3, '%1', '[:Aktualni databaze:]', 2, "
                       "0, 1, 0, 'cislo', 'cislo')")
            .arg(quoted));
    change(QStringLiteral("INSERT INTO imextab (klic, idie, idklic, odtabulka, dotabulka) VALUES (902, 802, "
                          "0, 'doklady', 'fa')"));
    for (const char* field : {"cislo", "firma", "obec"})
        change(QStringLiteral("INSERT INTO imexpole (idtab, odpole, dopole) VALUES (902, '%1', '%1')")
                   .arg(QLatin1String(field)));
    change(QStringLiteral("INSERT INTO fa (cislo, firma, obec, psc, ulice, idinex) VALUES ('1', 'Stará', "
                          "'Kuřim', '66434', 'Mlýnská 1', 802)"));
    const int document = first(QStringLiteral("SELECT max(klic) FROM fa")).toInt();
    change(QStringLiteral("INSERT INTO fa (cislo, firma, obec, psc, ulice, idinex) VALUES ('1', 'Pekárna', "
                          "'Kuřim', '66434', 'Mlýnská 1', -1)"));
    const int order = first(QStringLiteral("SELECT max(klic) FROM fa")).toInt();
    const auto run = [] {
        TInportDB engine;
        engine.LoadExchangeDefinition(802, QDate(2003, 3, 5));
        engine.RunExchange(802);
    };
    const auto row = [&](int Key) {
        return stored("fa", Key, "firma") + "|" + stored("fa", Key, "obec") + "|" +
               stored("fa", Key, "ulice");
    };
    mainItem("Objednvky1")->trigger();
    settle();
    auto* w = dynamic_cast<TObjednavkyForm*>(form->ActiveAgendaWindow());
    ASSERT_NE(w, nullptr);
    w->Requery(order);
    ASSERT_EQ(w->Edit1->text(), QStringLiteral("Pekárna"));
    w->Edit4->setText(QStringLiteral("Nádražní 2"));
    run();
    EXPECT_TRUE(w->SaveOrder());
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(row(document), QStringLiteral("Alfa s.r.o.|Brno|Mlýnská 1"));
    EXPECT_EQ(row(order), QStringLiteral("Pekárna|Kuřim|Nádražní 2"));
    EXPECT_EQ(first(QStringLiteral("SELECT count(*) FROM fa")).toInt(), 2);
}

TEST_P(TwoPlanners, TheVehicle)
{
    // With a consumption the save has nothing to warn of.
    change(QStringLiteral("UPDATE cars SET prumers = 8 WHERE klic = 7"));
    openTrips();
    std::vector<std::pair<const char*, QLineEdit*>> fields = {
        {"name", trips->Edit2}, {"objemphm", trips->Edit9}, {"prumers", trips->Edit8}};
    twoEdits({"vehicle",
              "cars",
              7,
              "name",
              "objemphm",
              "prumers",
              [&] { click(item(TGroup::Vehicles, QStringLiteral("1A1 0007"))); },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { trips->Uloit1Click(nullptr); },
              {},
              ShownNote,
              "objemphm,prumers"});
}

TEST_P(TwoPlanners, ThePerson)
{
    openTrips();
    std::vector<std::pair<const char*, QLineEdit*>> fields = {
        {"ulice", trips->Edit14}, {"tel", trips->Edit17}, {"mobil", trips->Edit18}};
    twoEdits({"person",
              "drivers",
              1,
              "ulice",
              "tel",
              "mobil",
              [&] { click(item(TGroup::Drivers, QStringLiteral("Novák"))); },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { trips->Uloit3Click(nullptr); },
              {},
              ShownNote});
}

TEST_P(TwoPlanners, TheExchangeDefinition)
{
    std::unique_ptr<TInExSetingDlg> wizard;
    std::vector<std::pair<const char*, QLineEdit*>> fields;
    twoEdits({"exchange definition",
              "imex",
              801,
              "nazev",
              "popis",
              "podminka",
              [&] {
                  wizard = std::make_unique<TInExSetingDlg>();
                  wizard->Prepare(801);
                  fields = {{"nazev", wizard->Edit1}, {"popis", wizard->Edit2}, {"podminka", wizard->Edit5}};
              },
              [&](const char* f) { return FieldOf(fields, f); },
              [&] { wizard->SaveDefinition(); },
              {},
              ShownNote});
}

// ---------------------------------------------------------------------------------------------
// Windows that edit a row in a dialog: the units, the service records, the trips. The dialog
// comes back after a refusal with the row as stored and the user's other changes.

TEST_P(TwoPlanners, TheUnits)
{
    other->execute(QStringLiteral("DELETE FROM mj"));
    other->execute(
        QStringLiteral("INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (1, 0, 'cm3', "
                       "'centimetr', 1)"));
    other->execute(
        QStringLiteral("INSERT INTO mj (klic, idklic, nazev, popis, koeficient) VALUES (2, 1, 'dm3', "
                       "'decimetr', 1000)"));
    auto* w = agenda<TTransformaceForm>("Transformace1", 0);
    ASSERT_NE(w, nullptr);
    auto edit = [&] {
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
        w->Editovat1->trigger();
        settle();
    };
    // Another field, changed while the dialog is open: kept.
    WhenShown<TNastavMJ>([&](TNastavMJ& d) {
        change(QStringLiteral("UPDATE mj SET koeficient = 1001 WHERE klic = 2"));
        d.Edit2->setText(QStringLiteral("litr"));
        d.Button2->click();
    });
    edit();
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(stored("mj", 2, "popis") + "|" + stored("mj", 2, "koeficient"), QStringLiteral("litr|1001"));

    // The same field: told, the dialog again with the stored value and the other change.
    QStringList seen;
    WhenShown<TNastavMJ>([&](TNastavMJ& d) {
        change(QStringLiteral("UPDATE mj SET popis = 'kubík' WHERE klic = 2"));
        d.Edit2->setText(QStringLiteral("decilitr"));
        d.Edit3->setText(QStringLiteral("1002"));
        WhenShown<TNastavMJ>([&](TNastavMJ& again) {
            seen << again.Edit2->text() + "|" + again.Edit3->text();
            again.Button2->click();
        });
        d.Button2->click();
    });
    edit();
    EXPECT_EQ(boxes(), QStringList{Changed("popis", QStringLiteral("kubík")) + ShownNote});
    EXPECT_EQ(seen, QStringList{"kubík|1002"});
    EXPECT_EQ(stored("mj", 2, "popis") + "|" + stored("mj", 2, "koeficient"), QStringLiteral("kubík|1002"));
}

TEST_P(TwoPlanners, TheServiceRecords)
{
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    clickTab(TTab::Costs);
    auto edit = [&] {
        for (int i = 0; i < trips->ListView1->topLevelItemCount(); ++i)
            trips->ListView1->setCurrentItem(trips->ListView1->topLevelItem(i));
        trips->Editovatzznam1Click();
        settle();
    };
    WhenShown<TServisDlg>([&](TServisDlg& d) {
        change(QStringLiteral("UPDATE carservis SET km = 12400 WHERE klic = 701"));
        d.Memo1->setPlainText(QStringLiteral("Olej a filtr"));
        d.Button2->click();
    });
    edit();
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(stored("carservis", 701, "text1") + "|" + stored("carservis", 701, "km"),
              QStringLiteral("Olej a filtr|12400"));

    QStringList seen;
    WhenShown<TServisDlg>([&](TServisDlg& d) {
        change(QStringLiteral("UPDATE carservis SET text1 = 'Brzdy' WHERE klic = 701"));
        d.Memo1->setPlainText(QStringLiteral("Olej"));
        d.Edit1->setText(QStringLiteral("12500"));
        WhenShown<TServisDlg>([&](TServisDlg& again) {
            seen << again.Memo1->toPlainText() + "|" + again.Edit1->text();
            again.Button2->click();
        });
        d.Button2->click();
    });
    edit();
    EXPECT_EQ(boxes(), QStringList{Changed("text1", QStringLiteral("Brzdy")) + ShownNote});
    EXPECT_EQ(seen, QStringList{"Brzdy|12500"});
    EXPECT_EQ(stored("carservis", 701, "text1") + "|" + stored("carservis", 701, "km"),
              QStringLiteral("Brzdy|12500"));
}

class TwoPlannersTrips : public TwoPlanners {
protected:
    // The trip of the key selected in the list, edited in the trip dialog by the step.
    template <typename Dialog = TJizdaDlg>
    void editTrip(int Key, std::type_identity_t<std::function<void(Dialog&)>> Step)
    {
        for (trips->ADODataSet1->first(); !trips->ADODataSet1->eof(); trips->ADODataSet1->next())
            if (trips->ADODataSet1->value(QStringLiteral("klic")).toInt() == Key)
                break;
        WhenShown<Dialog>(std::move(Step));
        trips->SpeedButton4->trigger();
        settle();
    }
    int lastTrip() { return first(QStringLiteral("SELECT max(klic) FROM putovky")).toInt(); }
    // The columns of a trip that a save without a change leaves as they are.
    QString tripRow(int Key)
    {
        QStringList values;
        for (const char* c :
             {"trasa", "ucel", "startkm", "endkm", "rozdil", "uznano", "datum", "driver", "mistophm", "phml",
              "cenakm", "cenacelkemkm", "celkem", "cislo", "text1", "odsouhlasena"})
            values << stored("putovky", Key, c);
        return values.join(QLatin1Char('|'));
    }
    // The two edits of a trip in its dialog: another field changed meanwhile is kept and nobody
    // is told; the same field is told, the dialog comes back with the stored row and the user's
    // other change, and its Ok stores that.
    template <typename Dialog>
    void twoTripEdits(int Key, const char* Theirs, const char* Mine, const char* More,
                      std::function<QLineEdit*(Dialog&, const char* Column)> Field)
    {
        const auto column = [&](const char* Column, const QString& Text) {
            change(QStringLiteral("UPDATE putovky SET %1 = '%2' WHERE klic = %3")
                       .arg(QLatin1String(Column), Text)
                       .arg(Key));
        };
        const auto row = [&] {
            return stored("putovky", Key, Mine) + "|" + stored("putovky", Key, More) + "|" +
                   stored("putovky", Key, Theirs);
        };
        const QString more = stored("putovky", Key, More);
        column(Theirs, QStringLiteral("Shell Kuřim"));
        editTrip<Dialog>(Key, [&](Dialog& d) {
            Field(d, Mine)->setText(QStringLiteral("Brno - Žďár"));
            d.Button2->click();
        });
        EXPECT_EQ(boxes(), QStringList{});
        EXPECT_EQ(row(), QStringLiteral("Brno - Žďár|%1|Shell Kuřim").arg(more));

        QStringList seen;
        column(Mine, QStringLiteral("Zlín"));
        editTrip<Dialog>(Key, [&](Dialog& d) {
            Field(d, Mine)->setText(QStringLiteral("Brno - Jihlava"));
            Field(d, More)->setText(QStringLiteral("Rozvoz"));
            WhenShown<Dialog>([&](Dialog& again) {
                seen << Field(again, Mine)->text() + "|" + Field(again, More)->text() + "|" +
                            Field(again, Theirs)->text();
                again.Button2->click();
            });
            d.Button2->click();
        });
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("Jízdu nelze uložit: ") +
                                       Changed(Mine, QStringLiteral("Zlín"))});
        EXPECT_EQ(seen, QStringList{"Zlín|Rozvoz|Shell Kuřim"});
        EXPECT_EQ(row(), QStringLiteral("Zlín|Rozvoz|Shell Kuřim"));
    }
};

TEST_P(TwoPlannersTrips, TheTrips)
{
    change(QStringLiteral(
        "INSERT INTO putovky (idcar, spz, startkm, endkm, rozdil, uznano, datum, datumdo, den, "
        "mesic, rok, trasa, ucel, odsouhlasena) VALUES (7, '1A1 0007', 100, 150, 50, 50, "
        "#3/4/2024#, #3/4/2024#, 4, 3, 2024, 'Brno', 'Servis', 1)"));
    const int key = lastTrip();
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    // The route is typed in the combo box's line.
    twoTripEdits<TJizdaDlg>(key, "mistophm", "trasa", "ucel", [](TJizdaDlg& d, const char* Column) {
        return qstrcmp(Column, "trasa") == 0  ? d.ComboBox2->lineEdit()
               : qstrcmp(Column, "ucel") == 0 ? d.Edit3
                                              : d.Edit10;
    });
}

// A waybill (a vehicle without the log book) in the waybill dialog; Ok without a change leaves
// the row as it is.
TEST_P(TwoPlannersTrips, TheWaybill)
{
    change(QStringLiteral(
        "INSERT INTO putovky (idcar, spz, cislo, startkm, endkm, rozdil, uznano, cenakm, cenacelkemkm, "
        "celkem, datum, datumdo, den, mesic, rok, text1, odsouhlasena) VALUES (12, '3C3 0012', '7', 100, "
        "150, 50, 50, 4.5, 225, 225, #3/4/2024#, #3/4/2024#, 4, 3, 2024, 'Sklad', 1)"));
    const int key = lastTrip();
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("3C3 0012")));

    const QString unchanged = tripRow(key);
    editTrip<TPutovkaDlg>(key, [](TPutovkaDlg& d) { d.Button2->click(); });
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(tripRow(key), unchanged);

    twoTripEdits<TPutovkaDlg>(key, "mistophm", "text1", "cislo", [](TPutovkaDlg& d, const char* Column) {
        return d.Edit[qstrcmp(Column, "text1") == 0 ? 24 : qstrcmp(Column, "cislo") == 0 ? 1 : 25];
    });
    EXPECT_EQ(stored("putovky", key, "cenacelkemkm"), QStringLiteral("225"));
}

// A trip the program wrote itself (as "Import GPS" writes one, as a dropped route's, as one of
// "Doplnění km") opens in the trip dialog and saves with "Ok" unchanged, without a message.
TEST_P(TwoPlannersTrips, TripsTheProgramWroteSaveUnchanged)
{
    openTrips();
    click(item(TGroup::Vehicles, QStringLiteral("1A1 0007")));
    struct Case {
        const char* name;
        std::function<void()> write;
    } cases[] = {
        {"imported from GPS",
         [&] {
             trips->NewTripMode = true;
             trips->WriteTrip(QStringLiteral("12.3"), QStringLiteral("Brno"), QStringLiteral("Novák"),
                              QStringLiteral("Brno"), 0, QStringLiteral("14.03.2026"));
             trips->NewTripMode = false;
         }},
        {"a dropped route's",
         [&] {
             WhenShown<TJizdaDlg>([](TJizdaDlg& d) { d.Button2->click(); });
             trips->NewTripMode = true;
             trips->WriteTrip(QStringLiteral("37"), QStringLiteral("Trasa 1"), QStringLiteral("Novák"),
                              QStringLiteral("Brno Blansko"), 1, QStringLiteral("15.03.2026"));
             trips->NewTripMode = false;
         }},
        {"a completed one",
         [&] {
             change(QStringLiteral(
                 "INSERT INTO putovky (idcar, spz, startkm, endkm, rozdil, uznano, datum, datumdo, "
                 "den, mesic, rok, odsouhlasena) VALUES (7, '1A1 0007', 5000, 5100, 100, 100, "
                 "#3/16/2026#, #3/16/2026#, 16, 3, 2026, 1)"));
             change(QStringLiteral(
                 "INSERT INTO putovky (idcar, spz, startkm, endkm, rozdil, uznano, datum, datumdo, "
                 "den, mesic, rok, odsouhlasena) VALUES (7, '1A1 0007', 5400, 5500, 100, 100, "
                 "#3/20/2026#, #3/20/2026#, 20, 3, 2026, 1)"));
             trips->RequeryTrips();
             trips->SpeedButton28->trigger();
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = lastTrip();
        c.write();
        boxes();
        const int key = lastTrip();
        ASSERT_GT(key, before);
        const QString row = tripRow(key);
        editTrip(key, [](TJizdaDlg& d) { d.Button2->click(); });
        EXPECT_EQ(boxes(), QStringList{});
        EXPECT_EQ(tripRow(key), row);
    }
}

// The restriction codes of a customer: the codes the user ticks or clears go in, the other
// planner's changes of other codes stay.
TEST_P(TwoPlanners, TheRestrictionCodes)
{
    TDopOmezeniDlg dialog;
    dialog.FillNames();
    dialog.CheckLinkedCodes(501, 3);
    auto tick = [&](int Code, bool On) {
        for (int i = 0; i < dialog.ListView1->topLevelItemCount(); ++i)
            if (dialog.ListView1->topLevelItem(i)->data(0, Qt::UserRole).toInt() == Code)
                dialog.ListView1->topLevelItem(i)->setCheckState(0, On ? Qt::Checked : Qt::Unchecked);
    };
    auto linked = [&] {
        QStringList codes;
        QSqlQuery q =
            other->select(QStringLiteral("SELECT idklicomezeni FROM propojeniomezeni WHERE idkliczdroj = "
                                         "501 AND idtypzdroje = 3 ORDER BY idklicomezeni"));
        while (q.next())
            codes << q.value(0).toString();
        q.finish();
        return codes.join(QLatin1Char(','));
    };
    // Read: 1, 2. The other planner adds 4 and drops 2; the user clears 1 and ticks 3.
    change(QStringLiteral(
        "INSERT INTO propojeniomezeni (idkliczdroj, idtypzdroje, idklicomezeni) VALUES (501, 3, 4)"));
    change(QStringLiteral("DELETE FROM propojeniomezeni WHERE idkliczdroj = 501 AND idklicomezeni = 2"));
    tick(1, false);
    tick(3, true);
    EXPECT_TRUE(dialog.StoreLinks(501, 3));
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(linked(), QStringLiteral("3,4"));
}

// The table pair of an exchange definition.
TEST_P(TwoPlanners, TheTablePair)
{
    TVlastnostiTabulky dialog;
    auto show = [&] { dialog.Execute(QString(), firmPath, 801, 1, QString(), 0, 901); };
    show();
    // Another field: kept.
    change(QStringLiteral("UPDATE imextab SET sdo = 'cislo' WHERE klic = 901"));
    TVlastnostiTabulky::SelectComboItem(dialog.ComboBox2, QStringLiteral("Pfaktury"));
    EXPECT_EQ(dialog.SaveTablePair(801), 1);
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(stored("imextab", 901, "odtabulka") + "|" + stored("imextab", 901, "sdo"),
              QStringLiteral("Pfaktury|cislo"));
    // The same field: told, the dialog shows the stored table; saved again, the other change.
    show();
    change(QStringLiteral("UPDATE imextab SET odtabulka = 'ObSezObj' WHERE klic = 901"));
    TVlastnostiTabulky::SelectComboItem(dialog.ComboBox2, QStringLiteral("PFaktPol"));
    TVlastnostiTabulky::SelectComboItem(dialog.ComboBox5, QStringLiteral("zbozi"));
    EXPECT_EQ(dialog.SaveTablePair(801), 0);
    EXPECT_EQ(boxes(), QStringList{Changed("odtabulka", QStringLiteral("ObSezObj")) + ShownNote});
    EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("ObSezObj"));
    EXPECT_EQ(dialog.ComboBox5->currentText(), QStringLiteral("zbozi"));
    EXPECT_EQ(dialog.SaveTablePair(801), 1);
    EXPECT_EQ(stored("imextab", 901, "odtabulka") + "|" + stored("imextab", 901, "dotabulka"),
              QStringLiteral("ObSezObj|zbozi"));
}

// The favourite routes window: the user's renames, new and deleted routes go in, the other
// planner's saved meanwhile stay; a name both changed keeps the stored one and is told; a route
// the other planner deleted and the user renamed comes back under the new name.
TEST_P(TwoPlanners, TheFavouriteRoutes)
{
    // The keys as the firm gives them.
    const auto keyOf = [&](const char* Name) {
        return first(QStringLiteral("SELECT klic FROM ot WHERE nazev = '%1'").arg(QString::fromUtf8(Name)))
            .toInt();
    };
    const auto add = [&](const char* Distribution, const char* Name) {
        change(QStringLiteral("INSERT INTO ot (idklic, nazev) VALUES (%1, '%2')")
                   .arg(Distribution ? keyOf(Distribution) : 0)
                   .arg(QString::fromUtf8(Name)));
    };
    add(nullptr, "Pondělí");
    add("Pondělí", "Sever");
    add("Pondělí", "Jih");
    add(nullptr, "Úterý");
    add("Úterý", "Západ");
    const int north = keyOf("Sever"), south = keyOf("Jih");
    const auto tree = [&](const TOTForm& w) {
        QStringList out;
        for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i) {
            QStringList routes;
            for (int j = 0; j < w.TreeView1->topLevelItem(i)->childCount(); ++j)
                routes << w.TreeView1->topLevelItem(i)->child(j)->text(0);
            out << w.TreeView1->topLevelItem(i)->text(0) + "[" + routes.join(",") + "]";
        }
        return out;
    };
    const auto route = [](TOTForm& w, int Distribution, int Route) {
        return w.TreeView1->topLevelItem(Distribution)->child(Route);
    };
    const auto open = [&] {
        return std::unique_ptr<TOTForm>(dynamic_cast<TOTForm*>(
            agendas.CreateAgendaWindow(TAgenda::FavouriteRoutes, "Oblíbené trasy pro rozvoz")));
    };
    auto w = open();
    ASSERT_TRUE(w);
    // Other rows: both kept.
    change(QStringLiteral("UPDATE ot SET nazev = 'Jihovýchod' WHERE klic = %1").arg(south));
    add("Úterý", "Střed");
    route(*w, 0, 0)->setText(0, QStringLiteral("Sever 2"));
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(0));
    w->SpeedButton6->click();
    route(*w, 0, 2)->setText(0, QStringLiteral("Nová"));
    w->TreeView1->setCurrentItem(route(*w, 1, 0));
    w->SpeedButton7->click();
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(boxes(), QStringList{});
    const QStringList both{"Pondělí[Sever 2,Jihovýchod,Nová]", "Úterý[Střed]"};
    EXPECT_EQ(tree(*w), both);
    EXPECT_EQ(tree(*open()), both);

    // The same name: the stored one stays and is told, the user's other rename goes in.
    change(QStringLiteral("UPDATE ot SET nazev = 'Sever B' WHERE klic = %1").arg(north));
    route(*w, 0, 0)->setText(0, QStringLiteral("Sever A"));
    w->TreeView1->topLevelItem(1)->setText(0, QStringLiteral("Úterý 2"));
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(boxes(), QStringList{Changed("nazev", QStringLiteral("Sever B")) +
                                   QStringLiteral("\nOstatní změny jsou uloženy; okno ukazuje oblíbené "
                                                  "trasy, jak jsou uloženy nyní.")});
    const QStringList stored{"Pondělí[Sever B,Jihovýchod,Nová]", "Úterý 2[Střed]"};
    EXPECT_EQ(tree(*w), stored);
    EXPECT_EQ(tree(*open()), stored);

    // Deleted meanwhile: a renamed route comes back, an unchanged distribution stays gone.
    change(QStringLiteral("DELETE FROM ot WHERE klic = %1").arg(south));
    change(QStringLiteral("DELETE FROM ot WHERE nazev IN ('Úterý 2', 'Střed')"));
    route(*w, 0, 1)->setText(0, QStringLiteral("Jih 3"));
    EXPECT_TRUE(w->Save());
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(tree(*open()), QStringList{"Pondělí[Sever B,Nová,Jih 3]"});
}

std::string ServerName(const ::testing::TestParamInfo<Server>& Info)
{
    return Info.param == Server::Sqlite ? "Sqlite" : "Postgres";
}

INSTANTIATE_TEST_SUITE_P(Servers, TwoPlanners, ::testing::Values(Server::Sqlite, Server::Postgres),
                         ServerName);
INSTANTIATE_TEST_SUITE_P(Servers, TwoPlannersTrips, ::testing::Values(Server::Sqlite, Server::Postgres),
                         ServerName);

} // namespace
} // namespace vx::test
