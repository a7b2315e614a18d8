// The accounting table object over an agenda written by the independent tool
// tools/accfixture/accfixture.py (tests/data/accounting/layer.json), and what it writes read back
// by the same tool.
#include "platform/accounting/BFTable.h"

#include "AccountingFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace vx::accounting;

namespace {

// Turns the spec's dates, day.month.year with an optional time after a space, into the value a
// table gives. A date alone means midnight: "3.2.2003" is 3 February 2003, 0:00:00.
QDateTime dateOf(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    const QDate date = QDate::fromString(parts[0], QStringLiteral("d.M.yyyy"));
    const QTime time =
        parts.size() > 1 ? QTime::fromString(parts[1], QStringLiteral("H:mm:ss")) : QTime(0, 0);
    return QDateTime(date, time);
}

// Runs SQL on a file with SQLite itself; "" or the error.
std::string runSql(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    // Creates the file when it is missing, which the foreign-file cases rely on.
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // The text is copied before it is freed. SQLite allocates it only on an error, and
    // sqlite3_free accepts null.
    std::string error = rc == SQLITE_OK ? std::string() : std::string(message ? message : "error");
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// Appends a record numbered so to both tables.
void appendBoth(BFTable& invoices, BFTable& items, int number)
{
    // Each table stores its record by its own Update, so inside a group's transaction the two stay
    // uncommitted until the group's Commit.
    for (BFTable* table : {&invoices, &items}) {
        table->Append();
        table->SetValue(QStringLiteral("Cislo"), number);
        table->Update();
    }
}

// The invoices and their items in one group.
struct InvoiceGroup {
    // Declared before the tables that are given its address, so it is built first and destroyed
    // last.
    BFTableGroup group;
    BFTable invoices{&group};
    BFTable items{&group};

    bool open(const QString& invoicesPath, const QString& itemsPath)
    {
        // The invoices open first; the killed commit below expects its super-journal to carry
        // their file name.
        return invoices.Open(invoicesPath) == OpenDone && items.Open(itemsPath) == OpenDone;
    }
};

std::vector<int> walk(IBFTable& table, const QString& field = QStringLiteral("Cislo"))
{
    std::vector<int> values;
    // Starts from Top, so the earlier position does not matter, and leaves the table at its end.
    // The values come in the order of the index that is set, or in table order without one.
    for (table.Top(); !table.Eof(); table.Next())
        values.push_back(table.Value(field).toInt());
    return values;
}

// The tree is generated once and shared by the cases, so nothing may be written into it; a case
// that stores records takes copy() first.
class AccountingLayer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        generated = new QTemporaryDir;
        QString error;
        // An assertion that fails leaves this function at once, so spec may still be null at the
        // teardown, where delete accepts that.
        ASSERT_TRUE(vx::test::makeAgenda(QStringLiteral("layer.json"), generated->path(), &error))
            << error.toStdString();
        QFile f(vx::test::accountingDataPath(QStringLiteral("layer.json")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        spec = new QJsonObject(QJsonDocument::fromJson(f.readAll()).object());
    }
    static void TearDownTestSuite()
    {
        delete generated;
        delete spec;
    }
    static QString year(const QString& name)
    {
        return generated->filePath(QStringLiteral("Agenda/ROK.2003/") + name);
    }
    static QString addresses() { return generated->filePath(QStringLiteral("Agenda/ADRESARF.DAT")); }

    // A copy of the generated tree for a case that writes.
    QString copy()
    {
        // A second call in one case would remove the first copy, since the old folder goes when
        // the pointer is replaced. The last one goes with the fixture.
        work = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(vx::test::copyTree(generated->path(), work->path()));
        return work->path();
    }

    static QTemporaryDir* generated;
    static QJsonObject* spec;
    std::unique_ptr<QTemporaryDir> work;
};
QTemporaryDir* AccountingLayer::generated = nullptr;
QJsonObject* AccountingLayer::spec = nullptr;

TEST_F(AccountingLayer, ReadsEveryGeneratedTableWithItsFieldsKindsAndValues)
{
    const QJsonObject layouts = vx::test::accountingLayouts();
    // The names stand in the same order as the kinds in kindOf, because the position found in one
    // list picks the entry of the other. A new kind has to be added to both at the same place.
    const QStringList kinds{QStringLiteral("INTEGER"), QStringLiteral("REAL"), QStringLiteral("DATE"),
                            QStringLiteral("BOOLEAN"), QStringLiteral("TEXT")};
    const FieldKind kindOf[] = {FieldKind::Integer, FieldKind::Real, FieldKind::Date, FieldKind::Boolean,
                                FieldKind::Text};
    const QJsonArray tables = spec->value(QStringLiteral("tables")).toArray();
    ASSERT_EQ(tables.size(), 9);
    for (const QJsonValue& t : tables) {
        const QJsonObject table = t.toObject();
        const QString name = table.value(QStringLiteral("layout")).toString();
        const QJsonObject layout = layouts.value(name).toObject();
        const QString file = table.value(QStringLiteral("file")).toString(name + QStringLiteral(".DAT"));
        const QString path = layout.value(QStringLiteral("place")).toString() == QLatin1String("agenda")
                                 ? generated->filePath(QStringLiteral("Agenda/") + file)
                                 : year(file);
        SCOPED_TRACE(name.toStdString());
        BFTable bf;
        ASSERT_EQ(bf.Open(path), OpenDone) << bf.OpenError().toStdString();
        const QJsonArray fields = layout.value(QStringLiteral("fields")).toArray();
        ASSERT_EQ(bf.FieldCount(), fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(bf.FieldName(i), fields[i].toArray()[0].toString());
            EXPECT_EQ(bf.KindOf(i), kindOf[kinds.indexOf(fields[i].toArray()[1].toString())]);
        }
        QStringList indexes;
        for (const QJsonValue& index : layout.value(QStringLiteral("indexes")).toArray())
            indexes << index.toString();
        indexes.sort(Qt::CaseInsensitive);
        EXPECT_EQ(bf.IndexNames(), indexes);

        const QJsonArray records = table.value(QStringLiteral("records")).toArray();
        EXPECT_EQ(bf.RecCount(), records.size());
        bf.Top();
        for (const QJsonValue& r : records) {
            ASSERT_FALSE(bf.Eof());
            const QJsonObject record = r.toObject();
            for (int i = 0; i < bf.FieldCount(); ++i) {
                // A field the spec leaves out is an undefined value, which turns into 0, false, ""
                // or, for a date, an invalid date-time. The table must give the same empty value
                // of the field's kind.
                const QJsonValue given = record.value(bf.FieldName(i));
                const QVariant value = bf.Value(bf.FieldName(i));
                SCOPED_TRACE(bf.FieldName(i).toStdString());
                switch (bf.KindOf(i)) {
                case FieldKind::Integer:
                    // The type is checked apart from the value, because toInt and its like would
                    // convert a wrong type without a sign.
                    EXPECT_EQ(value.typeId(), QMetaType::Int);
                    EXPECT_EQ(value.toInt(), given.toInt());
                    break;
                case FieldKind::Real:
                    EXPECT_EQ(value.typeId(), QMetaType::Double);
                    EXPECT_DOUBLE_EQ(value.toDouble(), given.toDouble());
                    break;
                case FieldKind::Boolean:
                    EXPECT_EQ(value.typeId(), QMetaType::Bool);
                    EXPECT_EQ(value.toBool(), given.toBool());
                    break;
                case FieldKind::Date:
                    EXPECT_EQ(value.typeId(), QMetaType::QDateTime);
                    EXPECT_EQ(value.toDateTime(), given.isString() ? dateOf(given.toString()) : QDateTime());
                    break;
                case FieldKind::Text:
                    EXPECT_EQ(value.typeId(), QMetaType::QString);
                    EXPECT_EQ(value.toString(), given.toString());
                    break;
                }
            }
            bf.Next();
        }
        EXPECT_TRUE(bf.Eof());
    }
}

TEST_F(AccountingLayer, ResolvesTablePathsWithoutCaseWithEitherSeparatorAndOptionalExtension)
{
    const QString root = copy();
    // A second file whose name differs only in case, so this needs a file system that tells case
    // apart.
    QFile::copy(QDir(root).filePath(QStringLiteral("Agenda/ROK.2003/CisRady.DAT")),
                QDir(root).filePath(QStringLiteral("Agenda/ROK.2003/cisrady.dat")));
    // An empty second path means that nothing may be found. CISRADY matches no file exactly, and
    // of the two candidates CisRady.DAT sorts first, since capitals come before small letters. A
    // folder alone, or a folder's name with the extension added, is no table.
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Agenda/ROK.2003/VFaktury.DAT", "Agenda/ROK.2003/VFaktury.DAT"},
        {"agenda\\rok.2003\\vfaktury.dat", "Agenda/ROK.2003/VFaktury.DAT"},
        {"Agenda\\ROK.2003\\VFaktPol", "Agenda/ROK.2003/VFaktPol.DAT"},
        {"Agenda/AdresarF", "Agenda/ADRESARF.DAT"},
        {"AGENDA/adresarf.DAT", "Agenda/ADRESARF.DAT"},
        // the exact spelling first, else the first in name order
        {"Agenda/ROK.2003/cisrady.dat", "Agenda/ROK.2003/cisrady.dat"},
        {"Agenda/ROK.2003/CISRADY", "Agenda/ROK.2003/CisRady.DAT"},
        {"Agenda/Nic", ""},
        {"Agenda/ROK.2003/", ""},
        {"Agenda/ROK.2004/CisRady.DAT", ""},
        {"Agenda/ROK.2003.DAT", ""},
    };
    for (const auto& c : cases) {
        const QString asked = root + QLatin1Char('/') + QString::fromUtf8(c.asked);
        const QString expected = *c.found ? QDir(root).filePath(QString::fromUtf8(c.found)) : QString();
        EXPECT_EQ(findTableFile(asked), expected) << c.asked;
        BFTable bf;
        EXPECT_EQ(bf.Open(asked), *c.found ? OpenDone : OpenMissing) << c.asked;
    }
}

TEST_F(AccountingLayer, EmptyTableIsAtItsEndAtOnceAndClosedTableRefuses)
{
    BFTable bf;
    ASSERT_EQ(bf.Open(year(QStringLiteral("VolneCis.DAT"))), OpenDone);
    EXPECT_TRUE(bf.Eof());
    EXPECT_EQ(bf.RecCount(), 0);
    // On an open table the moves succeed even with no record to move to; false is the answer of a
    // closed one, as the checks after Close show.
    EXPECT_TRUE(bf.Top());
    EXPECT_TRUE(bf.Eof());
    EXPECT_TRUE(bf.Bottom());
    EXPECT_TRUE(bf.Next());
    EXPECT_TRUE(bf.Eof());
    EXPECT_THROW(bf.Value(QStringLiteral("Cislo")), BFError);
    EXPECT_THROW(bf.Delete(), BFError);

    bf.Close();
    EXPECT_FALSE(bf.IsOpen());
    EXPECT_FALSE(bf.Top());
    EXPECT_FALSE(bf.Next());
    // The -1 tells a closed table from an empty one, and Eof stays true so that a walk ends at
    // once.
    EXPECT_EQ(bf.RecCount(), -1);
    EXPECT_TRUE(bf.Eof());
    EXPECT_THROW(bf.Value(QStringLiteral("Cislo")), BFError);
}

TEST_F(AccountingLayer, IndexOrdersByFieldThenTableOrder)
{
    BFTable bf;
    ASSERT_EQ(bf.Open(addresses()), OpenDone);
    EXPECT_EQ(walk(bf), (std::vector<int>{3, 1, 2, 7}));
    bf.SetIndex(QStringLiteral("Cislo"));
    EXPECT_EQ(walk(bf), (std::vector<int>{1, 2, 3, 7}));
    bf.Bottom();
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 7);
    // "", "12345678", then the two records of one IČO in table order
    bf.SetIndex(QStringLiteral("ico"));
    EXPECT_EQ(walk(bf), (std::vector<int>{1, 7, 3, 2}));
    bf.SetIndex(QString());
    EXPECT_EQ(walk(bf), (std::vector<int>{3, 1, 2, 7}));

    // The current record stays current when the order changes.
    bf.Top();
    bf.SetIndex(QStringLiteral("Cislo"));
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 3);
    // Record 3 is the first in table order but the third by number, so the next one is 7 and not
    // 1.
    bf.Next();
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 7);
    EXPECT_THROW(bf.SetIndex(QStringLiteral("Nazev")), BFError);
}

TEST_F(AccountingLayer, SeekFindsTheFirstEqualKeyOrKeepsThePosition)
{
    BFTable bf;
    ASSERT_EQ(bf.Open(addresses()), OpenDone);
    // Seek works on the current index, and none is set yet.
    EXPECT_THROW(bf.Seek(QStringLiteral("25596641")), BFError);

    bf.SetIndex(QStringLiteral("ICO"));
    EXPECT_EQ(bf.Seek(QStringLiteral("25596641")), SeekFound);
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 3);
    // A key matches only as a whole: the beginning of a stored one is not found. After either miss
    // the record found before is still current.
    EXPECT_EQ(bf.Seek(QStringLiteral("2559664")), SeekNotFound);
    EXPECT_EQ(bf.Seek(QStringLiteral("99999999")), SeekNotFound);
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 3);
    // A null string counts as the empty key, which one record has.
    EXPECT_EQ(bf.Seek(QString()), SeekFound);
    EXPECT_EQ(bf.Value(QStringLiteral("Nazev")).toString(), QStringLiteral("Bez IČO"));

    bf.SetIndex(QStringLiteral("Cislo"));
    EXPECT_EQ(bf.Seek(7), SeekFound);
    EXPECT_EQ(bf.Value(QStringLiteral("ICO")).toString(), QStringLiteral("12345678"));
    // The key is converted to the kind of the indexed field, so "2" finds the number 2, while
    // "dva" is refused with an error and not reported as not found. The position stays on record
    // 2, and Next goes to 3.
    EXPECT_EQ(bf.Seek(QStringLiteral("2")), SeekFound);
    EXPECT_EQ(bf.Value(QStringLiteral("Nazev")).toString(), QStringLiteral("Žlutý kůň, pobočka"));
    EXPECT_THROW(bf.Seek(QStringLiteral("dva")), BFError);
    bf.Next();
    EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 3);
}

TEST_F(AccountingLayer, OpenRefusesMissingAndForeignFiles)
{
    const QDir root(copy());
    const QString text = root.filePath(QStringLiteral("Cizi.DAT"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text, no SQLite file at all. The three files after it are SQLite files that each lack
    // something else: the application id and version, the table named data, or a column type that
    // is one of the five kinds.
    f.write("Cislo;Nazev\n1;Firma\n");
    f.close();
    const QString foreign = root.filePath(QStringLiteral("Jina.DAT"));
    ASSERT_EQ(runSql(foreign, "CREATE TABLE data (_rec INTEGER PRIMARY KEY, Cislo INTEGER)"), "");
    const QString noData = root.filePath(QStringLiteral("Prazdna.DAT"));
    ASSERT_EQ(
        runSql(noData, "PRAGMA application_id = 1448624451; PRAGMA user_version = 1; CREATE TABLE t (a)"),
        "");
    const QString oddKind = root.filePath(QStringLiteral("Divna.DAT"));
    ASSERT_EQ(runSql(oddKind, "PRAGMA application_id = 1448624451; PRAGMA user_version = 1; "
                              "CREATE TABLE data (_rec INTEGER PRIMARY KEY, Obrazek BLOB)"),
              "");

    const struct {
        QString path;
        int result;
    } cases[] = {
        {root.filePath(QStringLiteral("Agenda/ROK.2003/Nic.DAT")), OpenMissing},
        {text, OpenNotTable},
        {foreign, OpenNotTable},
        {noData, OpenNotTable},
        {oddKind, OpenNotTable},
    };
    for (const auto& c : cases) {
        BFTable bf;
        EXPECT_EQ(bf.Open(c.path), c.result) << c.path.toStdString();
        EXPECT_FALSE(bf.IsOpen());
        EXPECT_FALSE(bf.OpenError().isEmpty());
    }
    // A failed open leaves the earlier table closed, the next one opens normally.
    BFTable bf;
    ASSERT_EQ(bf.Open(addresses()), OpenDone);
    EXPECT_EQ(bf.Open(text), OpenNotTable);
    EXPECT_FALSE(bf.IsOpen());
    EXPECT_EQ(bf.Open(addresses()), OpenDone);
    EXPECT_TRUE(bf.OpenError().isEmpty());
}

TEST_F(AccountingLayer, WrittenRecordsReadBackByTheIndependentReader)
{
    const QString items = QDir(copy()).filePath(QStringLiteral("Agenda/ROK.2003/VFaktPol.DAT"));
    {
        // The inner block closes the table before the outside tool reads the file.
        BFTable bf;
        ASSERT_EQ(bf.Open(items), OpenDone);
        bf.Append();
        EXPECT_EQ(bf.Value(QStringLiteral("Popis")).toString(), QString());
        bf.SetValue(QStringLiteral("cislo"), 11);
        bf.SetValue(QStringLiteral("Popis"), QStringLiteral("Příplatek „víkend“ 5 €"));
        bf.SetValue(QStringLiteral("PocetMJ"), 0.5);
        // Given as text and as a whole number, the values are stored in the field's kind; the dump
        // shows 22 and 99.0.
        bf.SetValue(QStringLiteral("SazbaDPH"), QStringLiteral("22"));
        bf.SetValue(QStringLiteral("Cena"), 99);
        bf.Update();
        EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 11); // the stored record is current
        EXPECT_EQ(bf.RecCount(), 3);
        // An appended record given up is not stored.
        bf.Append();
        bf.SetValue(QStringLiteral("Cislo"), 12);
        // Delete on an appended record that was never stored just drops it, so 12 does not appear
        // in the dump.
        bf.Delete();
        bf.Top();
        bf.SetValue(QStringLiteral("PocetMJ"), 3);
        bf.Update();
        bf.Next();
        bf.Delete(); // the second record; the appended one follows
        EXPECT_EQ(bf.Value(QStringLiteral("Cislo")).toInt(), 11);
        bf.Next();
        EXPECT_TRUE(bf.Eof());
        // A change given up when the table moves.
        bf.Top();
        bf.SetValue(QStringLiteral("Cena"), 1);
        // Next without Update drops the changed Cena, so the dump still shows 1000.0.
        bf.Next();
    }
    EXPECT_EQ(vx::test::dumpTable(items).toStdString(),
              "Cislo,Popis,PocetMJ,SazbaDPH,Cena,Poradi,CenaTyp\n"
              "5,Přeprava vozidlem 1A2 3456 ( 3.2.2003),3.0,22,1000.0,1,0\n"
              "11,Příplatek „víkend“ 5 €,0.5,22,99.0,0,0\n");
}

TEST_F(AccountingLayer, ValuesAreConvertedToTheFieldKindOrRefused)
{
    BFTable bf;
    ASSERT_EQ(bf.Open(year(QStringLiteral("VFaktury.DAT"))), OpenDone);
    // The record is filled but never stored, so the shared tree can be used without a copy.
    bf.Append();
    // Among the refusals, 2.5 is not whole, 3000000000 is over the 32-bit limit of 2147483647, 31
    // February does not exist, and a field named Nic is not in the table. Text for a real number
    // may use a decimal comma.
    const struct {
        const char* field;
        QVariant value;
        QVariant stored; // invalid: refused
    } cases[] = {
        {"Cislo", QStringLiteral(" 12 "), 12},
        {"Cislo", 12.0, 12},
        {"Cislo", 2.5, {}},
        {"Cislo", 3000000000.0, {}},
        {"Cislo", QStringLiteral("12a"), {}},
        {"Zaklad_2", QStringLiteral("12,5"), 12.5},
        {"Zaklad_2", 7, 7.0},
        {"Zaklad_2", QStringLiteral("x"), {}},
        {"FlagDel", 1, true},
        {"FlagDel", QStringLiteral("False"), false},
        {"FlagDel", QStringLiteral("ano"), {}},
        {"Vystaveno", QDate(2003, 5, 1), QDateTime(QDate(2003, 5, 1), QTime(0, 0))},
        {"Vystaveno", QStringLiteral("1.5.2003"), QDateTime(QDate(2003, 5, 1), QTime(0, 0))},
        {"Vystaveno", QStringLiteral("31.2.2003"), {}},
        {"Popis", 17, QStringLiteral("17")},
        {"Popis", QDate(2003, 5, 1), {}},
        {"Nic", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        if (!c.stored.isValid()) {
            EXPECT_THROW(bf.SetValue(QString::fromLatin1(c.field), c.value), BFError);
            continue;
        }
        bf.SetValue(QString::fromLatin1(c.field), c.value);
        EXPECT_EQ(bf.Value(QString::fromLatin1(c.field)), c.stored);
    }
    // An invalid QVariant is accepted for a date and empties it.
    bf.SetValue(QStringLiteral("Vystaveno"), QVariant());
    EXPECT_FALSE(bf.Value(QStringLiteral("Vystaveno")).toDateTime().isValid());
}

TEST_F(AccountingLayer, StoredValueOfTheWrongKindIsADamagedFile)
{
    const QString file = QDir(copy()).filePath(QStringLiteral("Agenda/ADRESARF.DAT"));
    // SQLite lets a text value into a column that holds bytes, so the file still opens and the
    // mismatch shows only when this field is read. The other fields of the record stay readable.
    ASSERT_EQ(runSql(file, "UPDATE data SET Nazev = 'text, not bytes' WHERE Cislo = 1"), "");
    BFTable bf;
    ASSERT_EQ(bf.Open(file), OpenDone);
    bf.Next();
    EXPECT_THROW(bf.Value(QStringLiteral("Nazev")), BFError);
    EXPECT_EQ(bf.Value(QStringLiteral("Misto")).toString(), QStringLiteral("Brno"));
}

TEST_F(AccountingLayer, GroupCommitsOrRollsBackItsTablesTogether)
{
    const QString root = copy();
    const QString invoicesPath = QDir(root).filePath(QStringLiteral("Agenda/ROK.2003/VFaktury.DAT"));
    const QString itemsPath = QDir(root).filePath(QStringLiteral("Agenda/ROK.2003/VFaktPol.DAT"));
    const auto before = vx::test::snapshotTree(root);
    {
        // The block ends before the snapshot is compared, so the tables are closed by then and a
        // journal left behind would show up as an extra file.
        InvoiceGroup g;
        ASSERT_TRUE(g.open(invoicesPath, itemsPath));
        BFTableGroup& group = g.group;
        BFTable& invoices = g.invoices;
        BFTable& items = g.items;
        group.Begin();
        EXPECT_TRUE(group.InTransaction());
        appendBoth(invoices, items, 10);
        // Inside the transaction the group's own tables already see the new record: 3 + 1.
        EXPECT_EQ(invoices.RecCount(), 4);
        // A table cannot join while the transaction runs.
        BFTable late(&group);
        // The file is there and its name resolves, so the answer is OpenUnreadable and not
        // OpenMissing.
        EXPECT_EQ(late.Open(QDir(root).filePath(QStringLiteral("Agenda/AdresarF"))), OpenUnreadable);
        group.Rollback();
        EXPECT_EQ(invoices.RecCount(), 3);
        EXPECT_EQ(items.RecCount(), 2);
    }
    EXPECT_EQ(vx::test::snapshotTree(root), before);
    {
        BFTableGroup group;
        BFTable invoices(&group);
        BFTable items(&group);
        BFTable sameFile(&group);
        ASSERT_EQ(invoices.Open(invoicesPath), OpenDone);
        ASSERT_EQ(items.Open(itemsPath), OpenDone);
        ASSERT_EQ(sameFile.Open(invoicesPath), OpenDone);
        group.Begin();
        appendBoth(invoices, items, 10);
        EXPECT_EQ(sameFile.RecCount(), 4);
        group.Commit();
        EXPECT_FALSE(group.InTransaction());
    }
    // Fresh tables outside the group see just what was committed.
    BFTable invoices;
    BFTable items;
    ASSERT_EQ(invoices.Open(invoicesPath), OpenDone);
    ASSERT_EQ(items.Open(itemsPath), OpenDone);
    EXPECT_EQ(invoices.RecCount(), 4);
    EXPECT_EQ(items.RecCount(), 3);
}

// The system's file layer with the super-journal's sync ending the process: a commit of several
// files killed once its super-journal is written, before its journals name it.
sqlite3_vfs* systemVfs = nullptr;
// A copy with one entry changed, because the original method table serves other open files too. It
// is static, since the open file keeps a pointer to it.
sqlite3_io_methods superMethods{};
int (*superSync)(sqlite3_file*, int) = nullptr;

int killingSync(sqlite3_file* file, int flags)
{
    // The real sync runs first so that the super-journal is on disk. _exit then skips destructors
    // and exit handlers, which could still change the files that the case wants to find.
    superSync(file, flags);
    ::_exit(9);
}

int killingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // The system layer gets its own object, not the one passed in, and opens the file as usual.
    // Just the super-journal, known by its flag, then gets the killing sync; databases and plain
    // journals keep theirs.
    const int rc = systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL) && file->pMethods) {
        superMethods = *file->pMethods;
        superSync = superMethods.xSync;
        superMethods.xSync = killingSync;
        file->pMethods = &superMethods;
    }
    return rc;
}

QStringList superJournals(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*-mj*")}, QDir::Files | QDir::Hidden);
}

TEST_F(AccountingLayer, AKilledCommitsSuperJournalGoesAtTheNextWrite)
{
    const QString root = copy();
    const QString folder = QDir(root).filePath(QStringLiteral("Agenda/ROK.2003"));
    const QString invoicesPath = QDir(folder).filePath(QStringLiteral("VFaktury.DAT"));
    const QString itemsPath = QDir(folder).filePath(QStringLiteral("VFaktPol.DAT"));
    // The commit dies in a child process, so the test itself goes on and its SQLite keeps the
    // normal file layer. The child leaves only through _exit, so it does not run the fixture's
    // cleanup, which would delete the copied tree.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A copy of the default layer under its own name; the 1 on registering makes it the
        // default, so the tables opened below use it.
        static sqlite3_vfs killing = *sqlite3_vfs_find(nullptr);
        systemVfs = sqlite3_vfs_find(nullptr);
        killing.zName = "killing";
        killing.xOpen = killingOpen;
        sqlite3_vfs_register(&killing, 1);
        InvoiceGroup g;
        // Codes 1 and 0 both fail the check in the parent: 1 when the tables do not open, 0 when
        // the commit ran to its end without the super-journal's sync.
        if (!g.open(invoicesPath, itemsPath))
            ::_exit(1);
        g.group.Begin();
        appendBoth(g.invoices, g.items, 10);
        g.group.Commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
    // The killed commit's super-journal and the journals that do not name it yet.
    ASSERT_EQ(superJournals(folder).size(), 1);
    EXPECT_TRUE(superJournals(folder).first().startsWith(QStringLiteral("VFaktury.DAT-mj")));
    EXPECT_TRUE(QFile::exists(invoicesPath + QStringLiteral("-journal")));
    // Reading alone leaves it.
    {
        BFTable invoices;
        ASSERT_EQ(invoices.Open(invoicesPath), OpenDone);
        EXPECT_EQ(invoices.RecCount(), 3);
    }
    EXPECT_EQ(superJournals(folder).size(), 1);
    // One that lists a journal of a file outside the group stays, and so do those of other main
    // files.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QByteArray invoicesJournal = QFile::encodeName(invoicesPath) + "-journal";
    // A super-journal is a list of full journal paths, each closed by a zero byte. This one names
    // a journal of the group and one outside it, and the second may still need the file.
    write(QStringLiteral("VFaktury.DAT-mj0123AB9CD"),
          invoicesJournal + '\0' + QFile::encodeName(QDir(folder).filePath(QStringLiteral("Other.DAT"))) +
              "-journal" + '\0');
    write(QStringLiteral("Other.DAT-mj0123AB9CD"), invoicesJournal + '\0');
    {
        InvoiceGroup g;
        ASSERT_TRUE(g.open(invoicesPath, itemsPath));
        // The cleaning is done by the time Begin returns, before a record is written; opening a
        // table just to read left the file in place above.
        g.group.Begin();
        // The killed commit changed nothing, and its super-journal is gone.
        EXPECT_EQ(g.invoices.RecCount(), 3);
        EXPECT_EQ(g.items.RecCount(), 2);
        EXPECT_EQ(superJournals(folder), (QStringList{"Other.DAT-mj0123AB9CD", "VFaktury.DAT-mj0123AB9CD"}));
        appendBoth(g.invoices, g.items, 11);
        g.group.Commit();
    }
    // The commit took the journals that the killed one left.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden).isEmpty());
    BFTable invoices;
    ASSERT_EQ(invoices.Open(invoicesPath), OpenDone);
    EXPECT_EQ(walk(invoices).back(), 11);
}

} // namespace
