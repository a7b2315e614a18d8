#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/text/CzechFormat.h"

#include "AdoTestSupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace vx::ado;

namespace {

class RecordsetOnDatabase : public ::testing::TestWithParam<Dialect> {
protected:
    void SetUp() override
    {
        backend_ = std::make_unique<vx::test::AdoBackend>(GetParam());
        conn_ = backend_->open();
        exec("CREATE TABLE adf (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT  (255) NULL, poznamka MEMO  "
             "NULL, "
             "datum Date NULL, cena Currency NULL, x Double NULL, pocet integer NULL)");
        exec("INSERT INTO adf (nazev, poznamka, datum, cena, x, pocet) VALUES "
             "('Alfa', 'první', #1/5/2026#, 12.5, 1.25, 3)");
        exec("INSERT INTO adf (nazev) VALUES (NULL)");
        exec("INSERT INTO adf (nazev, poznamka, datum, cena, x, pocet) VALUES "
             "('Gama', 'třetí', #3/1/2026 8:30:00#, 0.1, -2, 7)");
    }

    void exec(const char* sql) { conn_->execute(QString::fromUtf8(sql)); }

    QVariant scalar(const QString& sql)
    {
        QSqlQuery q = conn_->select(sql);
        if (!q.next())
            return QVariant(QStringLiteral("<none>"));
        return q.value(0);
    }
    QString scalarText(const QString& sql) { return vx::test::valueText(scalar(sql)); }

    void open(Recordset& rs, const char* sql = "select * from adf order by klic")
    {
        rs.setConnection(conn_);
        rs.setCommandText(QString::fromUtf8(sql));
        rs.setActive(true);
    }

    void locate(Recordset& rs, int key)
    {
        rs.setFiltered(false);
        rs.setFilter(QStringLiteral("klic=%1").arg(key));
        rs.setFiltered(true);
        ASSERT_EQ(rs.recordCount(), 1);
        const Bookmark b = rs.bookmark();
        rs.setFiltered(false);
        rs.gotoBookmark(b);
    }

    std::unique_ptr<vx::test::AdoBackend> backend_;
    std::shared_ptr<Connection> conn_;
};

} // namespace

TEST_P(RecordsetOnDatabase, FetchesKindsAndNullsGiveEmptyValues)
{
    Recordset rs;
    open(rs);
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.field(0).type, FieldType::AutoInc);
    EXPECT_EQ(rs.field(1).type, FieldType::String);
    EXPECT_EQ(rs.field(1).size, 255);
    EXPECT_EQ(rs.field(2).type, FieldType::Memo);
    EXPECT_EQ(rs.field(3).type, FieldType::DateTime);
    EXPECT_EQ(rs.field(4).type, FieldType::Currency);
    EXPECT_EQ(rs.field(5).type, FieldType::Float);
    EXPECT_EQ(rs.field(6).type, FieldType::Integer);
    EXPECT_EQ(rs.baseTable(), QStringLiteral("adf"));
    EXPECT_FALSE(rs.field(0).nullable);

    EXPECT_EQ(rs.value(3).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    EXPECT_EQ(rs.value(4).value<Currency>().scaled, 125000);
    EXPECT_EQ(rs.value(6).typeId(), QMetaType::Int);
    rs.next();
    for (int c = 1; c < rs.fieldCount(); ++c)
        EXPECT_TRUE(rs.isNull(c)) << c;
    EXPECT_EQ(rs.valueOrEmpty(1), QVariant(QString()));
    EXPECT_EQ(rs.valueOrEmpty(6), QVariant(0));
    EXPECT_EQ(rs.valueOrEmpty(3).toDateTime(), vx::text::zeroDateTime());
    EXPECT_EQ(rs.valueOrEmpty(5), QVariant(0.0));
}

TEST_P(RecordsetOnDatabase, CursorMovesLikeTheDesktopDataset)
{
    Recordset rs;
    EXPECT_THROW(rs.recordCount(), Error);
    EXPECT_TRUE(rs.eof());
    open(rs);
    EXPECT_FALSE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.recNo(), 1);
    rs.next();
    rs.next();
    EXPECT_FALSE(rs.eof());
    rs.next();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.value(QStringLiteral("nazev")).toString(), QStringLiteral("Gama"));
    rs.first();
    EXPECT_EQ(rs.asString(QStringLiteral("NAZEV")), QStringLiteral("Alfa"));
    rs.last();
    EXPECT_EQ(rs.recNo(), 3);
    EXPECT_THROW(rs.value(QStringLiteral("neni")), Error);

    rs.setFilter(QStringLiteral("klic=99"));
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.value(0).isValid());
    rs.close();
    EXPECT_THROW(rs.recordCount(), Error);
}

TEST_P(RecordsetOnDatabase, EditPostWritesOnlyTheChangedColumnsByKey)
{
    Recordset rs;
    open(rs);
    locate(rs, 3);
    rs.edit();
    EXPECT_EQ(rs.state(), RecordsetState::Edit);
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Gama 2"));
    rs.setValue(QStringLiteral("datum"), QStringLiteral("7.4.2026 6:05:00"));
    rs.setValue(QStringLiteral("cena"), QStringLiteral("19,99"));
    rs.setValue(QStringLiteral("pocet"), 8.0);
    rs.post();
    EXPECT_EQ(rs.state(), RecordsetState::Browse);
    EXPECT_EQ(scalar(QStringLiteral("select nazev from adf where klic=3")).toString(),
              QStringLiteral("Gama 2"));
    EXPECT_EQ(scalarText(QStringLiteral("select datum from adf where klic=3")),
              QStringLiteral("2026-04-07 06:05:00"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select cena from adf where klic=3")).toDouble(), 19.99);
    EXPECT_EQ(scalar(QStringLiteral("select pocet from adf where klic=3")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select poznamka from adf where klic=3")).toString(),
              QStringLiteral("třetí"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from adf where nazev='Gama 2'")).toInt(), 1);

    // Writing NULL, and a value that does not convert.
    rs.edit();
    rs.setValue(QStringLiteral("poznamka"), QVariant());
    EXPECT_THROW(rs.setValue(QStringLiteral("pocet"), QStringLiteral("abc")), Error);
    EXPECT_THROW(rs.setValue(QStringLiteral("datum"), QStringLiteral("31.2.2026")), Error);
    rs.post();
    EXPECT_TRUE(scalar(QStringLiteral("select poznamka from adf where klic=3")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("select pocet from adf where klic=3")).toInt(), 8);
}

TEST_P(RecordsetOnDatabase, SuccessivePostsWriteTheirOwnColumnsAndRows)
{
    Recordset rs;
    open(rs);
    const struct {
        int key;
        const char* column;
        QVariant value;
    } posts[] = {
        {1, "nazev", QStringLiteral("A1")},
        {3, "nazev", QStringLiteral("A3")},
        {3, "pocet", 40},
        {1, "pocet", 10},
        {2, "nazev", QStringLiteral("A2")},
    };
    for (const auto& p : posts) {
        locate(rs, p.key);
        rs.edit();
        rs.setValue(QLatin1String(p.column), p.value);
        rs.post();
    }
    EXPECT_EQ(scalarText(QStringLiteral("select nazev || '/' || pocet from adf where klic=1")),
              QStringLiteral("A1/10"));
    EXPECT_EQ(scalarText(QStringLiteral("select nazev from adf where klic=2")), QStringLiteral("A2"));
    EXPECT_TRUE(scalar(QStringLiteral("select pocet from adf where klic=2")).isNull());
    EXPECT_EQ(scalarText(QStringLiteral("select nazev || '/' || pocet from adf where klic=3")),
              QStringLiteral("A3/40"));

    // Opened again on another table whose second column has another name.
    exec("CREATE TABLE jiny (klic integer IDENTITY(1, 1) NOT NULL, popis TEXT  (50) NULL)");
    exec("INSERT INTO jiny (popis) VALUES ('x')");
    rs.close();
    open(rs, "select * from jiny");
    locate(rs, 1);
    rs.edit();
    rs.setValue(QStringLiteral("popis"), QStringLiteral("y"));
    rs.post();
    EXPECT_EQ(scalarText(QStringLiteral("select popis from jiny where klic=1")), QStringLiteral("y"));
}

TEST_P(RecordsetOnDatabase, TextsSurviveTheRoundTrip)
{
    const QString texts[] = {
        QStringLiteral("O'Neill's ''quoted''"),
        QStringLiteral("#1/1/2026# and #"),
        QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ĚŠČŘŽÝÁÍÉŮÚ"),
        QStringLiteral("a; DROP TABLE adf; --"),
        QStringLiteral(":name ?"),
        QString(255, QChar(0x017E)),
    };
    for (const QString& text : texts) {
        {
            Recordset rs;
            open(rs);
            locate(rs, 1);
            rs.edit();
            rs.setValue(QStringLiteral("nazev"), text);
            rs.post();
        }
        Recordset again;
        open(again, "select * from adf where klic=1");
        ASSERT_EQ(again.recordCount(), 1);
        EXPECT_EQ(again.asString(QStringLiteral("nazev")), text);
    }
    Recordset rs;
    open(rs);
    rs.edit();
    EXPECT_THROW(rs.setValue(QStringLiteral("nazev"), QString(256, QLatin1Char('x'))), Error);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from adf")).toInt(), 3);
}

TEST_P(RecordsetOnDatabase, InsertGetsTheNewKeyAndDeleteRemovesTheRow)
{
    Recordset rs;
    open(rs);
    rs.insert();
    EXPECT_EQ(rs.state(), RecordsetState::Insert);
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Delta"));
    rs.setValue(QStringLiteral("datum"), QDateTime(QDate(2026, 5, 1), QTime(12, 0)));
    rs.post();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("klic")).toInt(), 4);
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Delta"));
    EXPECT_EQ(scalar(QStringLiteral("select nazev from adf where klic=4")).toString(),
              QStringLiteral("Delta"));

    // The key index knows the new row at once.
    rs.setFilter(QStringLiteral("klic=4"));
    rs.setFiltered(true);
    EXPECT_EQ(rs.recordCount(), 1);
    rs.deleteRecord();
    EXPECT_EQ(rs.recordCount(), 0);
    rs.setFiltered(false);
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from adf")).toInt(), 3);

    // Cancel leaves nothing behind.
    rs.insert();
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Zrušeno"));
    rs.cancel();
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from adf")).toInt(), 3);
}

TEST_P(RecordsetOnDatabase, CopiedRowsWithTheirKeysLeaveFreeKeysForNewOnes)
{
    // A table copy writes the source rows' keys; plain inserts afterwards get the next free one.
    exec("CREATE TABLE kopie (klic integer IDENTITY(1, 1) NOT NULL, nazev TEXT  (255) NULL)");
    Recordset copy;
    open(copy, "select * from kopie");
    for (int key : {1, 5, 9, 7}) {
        copy.insert();
        copy.setValue(QStringLiteral("klic"), key);
        copy.setValue(QStringLiteral("nazev"), QStringLiteral("kopie %1").arg(key));
        copy.post();
    }
    for (const char* name : {"nový", "další"}) {
        copy.insert();
        copy.setValue(QStringLiteral("nazev"), QString::fromUtf8(name));
        ASSERT_NO_THROW(copy.post()) << name;
    }
    EXPECT_EQ(scalarText("select count(*) from kopie"), "6");
    EXPECT_EQ(scalarText(QString::fromUtf8("select klic from kopie where nazev = 'nový'")), "10");
    EXPECT_EQ(scalarText(QString::fromUtf8("select klic from kopie where nazev = 'další'")), "11");

    // A copied key below the sequence does not move it back.
    copy.insert();
    copy.setValue(QStringLiteral("klic"), 2);
    copy.post();
    conn_->execute(QStringLiteral("insert into kopie (nazev) values ('poslední')"));
    EXPECT_EQ(scalarText(QString::fromUtf8("select klic from kopie where nazev = 'poslední'")), "12");
}

TEST_P(RecordsetOnDatabase, StateRulesAndWriteFailures)
{
    Recordset rs;
    open(rs);
    EXPECT_THROW(rs.setValue(QStringLiteral("nazev"), QStringLiteral("x")), Error);
    rs.post(); // browse: nothing
    EXPECT_EQ(rs.state(), RecordsetState::Browse);

    // Moving while editing posts a changed record.
    rs.edit();
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Alfa 2"));
    rs.next();
    EXPECT_EQ(scalar(QStringLiteral("select nazev from adf where klic=1")).toString(),
              QStringLiteral("Alfa 2"));

    // A row deleted by someone else cannot be updated.
    exec("DELETE FROM adf WHERE klic=2");
    rs.edit();
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("ztracený"));
    EXPECT_THROW(rs.post(), Error);
    rs.cancel();
    EXPECT_TRUE(rs.isNull(1));

    // Rows of a query without one keyed table cannot be written.
    Recordset sum;
    open(sum, "select count(*) as n from adf");
    sum.edit();
    sum.setValue(QStringLiteral("n"), 5);
    EXPECT_THROW(sum.post(), Error);

    Recordset bad;
    bad.setConnection(conn_);
    bad.setCommandText(QStringLiteral("select * from neni"));
    EXPECT_THROW(bad.open(), Error);
    EXPECT_FALSE(bad.active());
    Recordset none;
    none.setCommandText(QStringLiteral("select * from adf"));
    EXPECT_THROW(none.open(), Error);
}

// Two users edit one row over two connections. The later save of a column that the earlier one
// changed is refused with a message that names the column and the value stored; the row then
// holds what is stored (that column too), the edit keeps its changes of the other columns, and a
// second post writes only those. Other columns of the row are neither a conflict nor written
// over.
TEST_P(RecordsetOnDatabase, TheLaterOfTwoEditsOfOneRowIsRefused)
{
    struct Case {
        const char* column;
        QVariant first;
        QVariant second;
        const char* told; // the value stored, as the message shows it
    };
    const Case cases[] = {
        {"nazev", QStringLiteral("Alfa A"), QStringLiteral("Alfa B"), "Alfa A"},
        // Only the letter case changed: a change all the same.
        {"nazev", QStringLiteral("ALFA B"), QStringLiteral("Alfa C"), "ALFA B"},
        {"poznamka", QString::fromUtf8("dlouhá A"), QString::fromUtf8("dlouhá B"), "dlouhá A"},
        {"datum", QStringLiteral("2.2.2026 7:00:00"), QStringLiteral("3.3.2026"), "2.2.2026 7:00:00"},
        {"cena", QStringLiteral("7,25"), QStringLiteral("8"), "7,25"},
        {"x", 3.5, 4.5, "3,5"},
        {"pocet", 11, 12, "11"},
        // Read as NULL in row 2.
        {"pocet", 5, 6, "5"},
    };
    const std::shared_ptr<Connection> other = backend_->open();
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& c = cases[n];
        const QString column = QString::fromLatin1(c.column);
        const int key = n + 1 == std::size(cases) ? 2 : 1;
        SCOPED_TRACE(c.column);
        Recordset first, second;
        open(first);
        second.setConnection(other);
        second.setCommandText(QStringLiteral("select * from adf order by klic"));
        second.open();
        locate(first, key);
        locate(second, key);
        const FieldType type = second.field(second.requireField(column)).type;

        // The first user changes the column and another one, the second the column and a third.
        const QString more =
            column == QLatin1String("poznamka") ? QStringLiteral("nazev") : QStringLiteral("poznamka");
        first.edit();
        first.setValue(column, c.first);
        first.setValue(more, QStringLiteral("od prvního %1").arg(n));
        first.post();
        second.edit();
        second.setValue(column, c.second);
        second.setValue(QStringLiteral("x"), column == QLatin1String("x") ? c.second : QVariant(100.0 + n));
        try {
            second.post();
            ADD_FAILURE() << "the second save went through";
        } catch (const RowConflict& e) {
            EXPECT_FALSE(e.gone());
            EXPECT_EQ(e.field(), column);
            EXPECT_EQ(e.message(),
                      QString::fromUtf8("Záznam mezitím změnil jiný uživatel. Pole \u201E%1\u201C "
                                        "nyní obsahuje \u201E%2\u201C.")
                          .arg(column, QString::fromUtf8(c.told)));
        }
        // The stored row with the second user's change of the other column over it.
        ASSERT_EQ(second.state(), RecordsetState::Edit);
        EXPECT_TRUE(sameHeldValue(type, second.value(column), convertToFieldType(type, c.first)));
        EXPECT_EQ(second.value(more).toString(), QStringLiteral("od prvního %1").arg(n));
        EXPECT_EQ(second.changes().keys(),
                  column == QLatin1String("x") ? QList<QString>{} : QList<QString>{QStringLiteral("x")});
        EXPECT_EQ(scalarText(QStringLiteral("select %1 from adf where klic=%2").arg(more).arg(key)),
                  QStringLiteral("od prvního %1").arg(n));

        // Posted again, only the second user's other change goes in.
        EXPECT_NO_THROW(second.post());
        EXPECT_TRUE(sameHeldValue(type, second.value(column), convertToFieldType(type, c.first)));
        Recordset stored;
        open(stored);
        locate(stored, key);
        EXPECT_TRUE(sameHeldValue(type, stored.value(column), convertToFieldType(type, c.first)));
        EXPECT_EQ(stored.value(more).toString(), QStringLiteral("od prvního %1").arg(n));
        if (column != QLatin1String("x"))
            EXPECT_EQ(stored.value(QStringLiteral("x")).toDouble(), 100.0 + n);

        // Set again by the second user, the column is written over the first user's value.
        second.edit();
        second.setValue(column, c.second);
        EXPECT_NO_THROW(second.post());
        Recordset again;
        open(again);
        locate(again, key);
        EXPECT_TRUE(sameHeldValue(type, again.value(column), convertToFieldType(type, c.second)));
    }

    // Changes of other columns are no conflict and stay; a value set back as it was read, or a
    // field read as NULL set to its empty value, is not written.
    Recordset first, second;
    open(first);
    second.setConnection(other);
    second.setCommandText(QStringLiteral("select * from adf order by klic"));
    second.open();
    locate(first, 3);
    locate(second, 3);
    first.edit();
    first.setValue(QStringLiteral("nazev"), QStringLiteral("Gama A"));
    first.setValue(QStringLiteral("poznamka"), QString::fromUtf8("od prvního"));
    first.post();
    second.edit();
    second.setValue(QStringLiteral("pocet"), 70);
    second.setValue(QStringLiteral("nazev"), QStringLiteral("Gama"));
    second.setValue(QStringLiteral("poznamka"), QString::fromUtf8("třetí"));
    EXPECT_EQ(second.changes().keys(), QStringList{QStringLiteral("pocet")});
    second.post();
    EXPECT_EQ(scalarText(QStringLiteral("select nazev from adf where klic=3")), QStringLiteral("Gama A"));
    EXPECT_EQ(scalarText(QStringLiteral("select poznamka from adf where klic=3")),
              QString::fromUtf8("od prvního"));
    EXPECT_EQ(scalarText(QStringLiteral("select pocet from adf where klic=3")), QStringLiteral("70"));
    locate(first, 2);
    locate(second, 2);
    first.edit();
    first.setValue(QStringLiteral("nazev"), QStringLiteral("Beta"));
    first.post();
    second.edit(second.rowValues());
    for (const char* column : {"nazev", "datum", "cena"})
        second.setValue(QString::fromLatin1(column),
                        second.valueOrEmpty(second.requireField(QString::fromLatin1(column))));
    EXPECT_FALSE(second.modified());
    second.post();
    EXPECT_EQ(scalarText(QStringLiteral("select nazev from adf where klic=2")), QStringLiteral("Beta"));
    EXPECT_EQ(scalarText(
                  QStringLiteral("select count(*) from adf where klic=2 and datum is null and cena is null")),
              QStringLiteral("1"));

    // Code that sets a field read as NULL to its empty value (a mark, a zero count) writes it.
    second.edit();
    second.setValue(QStringLiteral("cena"), 0);
    EXPECT_TRUE(second.modified());
    second.post();
    EXPECT_EQ(scalarText(QStringLiteral("select count(*) from adf where klic=2 and cena = 0")),
              QStringLiteral("1"));

    // Both users set the same value: no conflict.
    first.close();
    open(first);
    locate(first, 3);
    locate(second, 3);
    first.edit();
    first.setValue(QStringLiteral("pocet"), 80);
    first.post();
    second.edit();
    second.setValue(QStringLiteral("pocet"), 80);
    second.setValue(QStringLiteral("cena"), 9);
    EXPECT_NO_THROW(second.post());
    EXPECT_EQ(scalarText(QStringLiteral("select cena from adf where klic=3")).toDouble(), 9.0);

    // A row deleted meanwhile: told as gone.
    exec("DELETE FROM adf WHERE klic=3");
    second.edit();
    second.setValue(QStringLiteral("pocet"), 81);
    try {
        second.post();
        ADD_FAILURE() << "a deleted row was written";
    } catch (const RowConflict& e) {
        EXPECT_TRUE(e.gone());
        EXPECT_EQ(e.message(), QString::fromUtf8("Záznam již neexistuje. Byl mezitím smazán."));
    }
}

// An edit measured against values its caller read earlier (a window that shows a row, then
// saves through a recordset opened anew): only the fields set to other values than those are
// written, and only while they still hold them.
TEST_P(RecordsetOnDatabase, AnEditAsReadEarlierWritesOnlyItsChanges)
{
    Recordset window;
    open(window);
    locate(window, 1);
    const RowValues asRead = window.rowValues();
    window.close();
    exec("UPDATE adf SET poznamka = 'jiný' WHERE klic = 1");

    Recordset save;
    open(save);
    locate(save, 1);
    save.edit(asRead);
    save.setValue(QStringLiteral("nazev"), QStringLiteral("Alfa 2"));
    save.setValue(QStringLiteral("poznamka"), QString::fromUtf8("první"));
    save.setValue(QStringLiteral("pocet"), 3);
    EXPECT_EQ(save.changes().keys(), QStringList{QStringLiteral("nazev")});
    save.post();
    EXPECT_EQ(scalarText(QStringLiteral("select nazev || '|' || poznamka from adf where klic=1")),
              QString::fromUtf8("Alfa 2|jiný"));

    // The other user's change of the same field is told; the edit keeps the change of another.
    exec("UPDATE adf SET pocet = 30 WHERE klic = 1");
    save.edit(asRead);
    save.setValue(QStringLiteral("pocet"), 4);
    save.setValue(QStringLiteral("x"), 6.5);
    EXPECT_THROW(save.post(), RowConflict);
    EXPECT_EQ(save.value(QStringLiteral("pocet")).toInt(), 30);
    EXPECT_EQ(save.value(QStringLiteral("poznamka")).toString(), QString::fromUtf8("jiný"));
    EXPECT_EQ(save.changes().keys(), QStringList{QStringLiteral("x")});
    save.post();
    EXPECT_EQ(scalarText(QStringLiteral("select pocet || '|' || x from adf where klic=1")),
              QStringLiteral("30|6.5"));

    // Two fields changed by both: the message names each with the value stored, in the order of
    // the columns.
    exec("UPDATE adf SET pocet = 31, nazev = 'Alfa 3' WHERE klic = 1");
    save.edit();
    save.setValue(QStringLiteral("pocet"), 5);
    save.setValue(QStringLiteral("nazev"), QStringLiteral("Alfa 4"));
    try {
        save.post();
        ADD_FAILURE() << "the save went through";
    } catch (const RowConflict& e) {
        EXPECT_EQ(e.message(),
                  QString::fromUtf8("Záznam mezitím změnil jiný uživatel. Pole \u201Enazev\u201C nyní "
                                    "obsahuje \u201EAlfa 3\u201C. Pole \u201Epocet\u201C nyní "
                                    "obsahuje \u201E31\u201C."));
        EXPECT_EQ(e.fields().size(), 2u);
    }
    EXPECT_FALSE(save.modified());
    save.cancel();
}

// After a write the row holds what the database stored: a time's milliseconds are not stored.
TEST_P(RecordsetOnDatabase, TheRowWrittenHoldsWhatIsStored)
{
    Recordset rs;
    open(rs);
    const QDateTime withMs(QDate(2026, 4, 1), QTime(8, 15, 30, 500));
    rs.insert();
    rs.setValue(QStringLiteral("datum"), withMs);
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Nová"));
    rs.post();
    EXPECT_EQ(rs.value(QStringLiteral("datum")).toDateTime(), QDateTime(QDate(2026, 4, 1), QTime(8, 15, 30)));
    rs.edit();
    rs.setValue(QStringLiteral("datum"), withMs.addDays(1));
    rs.post();
    EXPECT_EQ(rs.value(QStringLiteral("datum")).toDateTime(), QDateTime(QDate(2026, 4, 2), QTime(8, 15, 30)));
    // So the next edit of the row is measured against what is stored.
    rs.edit();
    rs.setValue(QStringLiteral("nazev"), QStringLiteral("Nová 2"));
    EXPECT_NO_THROW(rs.post());
}

// A value stored in another form than the layer writes (a date text without its time, a
// number written as text) is no conflict: the row is written.
TEST(RecordsetOnSqlite, ValuesStoredInAnotherFormAreNoConflict)
{
    vx::test::AdoBackend backend(Dialect::Sqlite);
    const std::shared_ptr<Connection> conn = backend.open();
    conn->execute(QStringLiteral("CREATE TABLE t (klic integer IDENTITY(1, 1) NOT NULL, datum Date NULL, "
                                 "x Double NULL)"));
    QSqlQuery raw(conn->database());
    ASSERT_TRUE(raw.exec(QStringLiteral("INSERT INTO t (datum, x) VALUES ('2026-01-05T10:00', '2.5')")));
    Recordset rs;
    rs.setConnection(conn);
    rs.setCommandText(QStringLiteral("select * from t"));
    rs.open();
    ASSERT_EQ(rs.value(1).toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
    rs.edit();
    rs.setValue(1, QDateTime(QDate(2026, 1, 6), QTime(11, 0)));
    rs.setValue(2, 3.0);
    EXPECT_NO_THROW(rs.post());
    QSqlQuery q = conn->select(QStringLiteral("select datum, x from t"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2026-01-06 11:00:00"));
    EXPECT_EQ(q.value(1).toDouble(), 3.0);
}

TEST_P(RecordsetOnDatabase, FilterChangesKeepStateOnError)
{
    Recordset rs;
    open(rs);
    rs.setFilter(QStringLiteral("pocet > 5"));
    rs.setFiltered(true);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_THROW(rs.setFilter(QStringLiteral("neni=1")), Error);
    EXPECT_EQ(rs.filter(), QStringLiteral("pocet > 5"));
    EXPECT_EQ(rs.recordCount(), 1);
    rs.setFiltered(false);
    rs.setFilter(QStringLiteral("neni=1")); // stored while off
    EXPECT_THROW(rs.setFiltered(true), Error);
    EXPECT_FALSE(rs.filtered());
    EXPECT_EQ(rs.recordCount(), 3);
}

namespace {

// Keys of the rows a filter lets through, in view order; the cursor ends on the first row.
std::vector<int> keysUnder(Recordset& rs, const QString& filter)
{
    rs.setFilter(filter);
    rs.setFiltered(true);
    std::vector<int> keys;
    for (rs.first(); !rs.eof(); rs.next())
        keys.push_back(rs.asInteger(QStringLiteral("klic")));
    rs.first();
    return keys;
}

} // namespace

// A one-field equality filter is served by an index of the field: it lets through the rows
// that the same test written as a range (which reads every row) lets through, in the same
// order, after inserts, edits, deletes and a sort; alone or within a longer filter.
TEST_P(RecordsetOnDatabase, IndexedEqualityFiltersFollowTheRows)
{
    Recordset rs;
    open(rs);
    const auto check = [&](int value, size_t rows) {
        const std::vector<int> indexed = keysUnder(rs, QStringLiteral("pocet=%1").arg(value));
        EXPECT_EQ(indexed, keysUnder(rs, QStringLiteral("pocet >= %1 and pocet <= %1").arg(value)));
        EXPECT_EQ(indexed.size(), rows) << "pocet=" << value;
        // An equality that an AND needs narrows the rows tested; one under an OR does not.
        EXPECT_EQ(keysUnder(rs, QStringLiteral("(klic > 1) and ((pocet=%1) and (klic >= 0))").arg(value)),
                  keysUnder(rs, QStringLiteral("(klic > 1) and (pocet >= %1 and pocet <= %1)").arg(value)));
        EXPECT_EQ(keysUnder(rs, QStringLiteral("(pocet=%1) or (klic=2)").arg(value)),
                  keysUnder(rs, QStringLiteral("(pocet >= %1 and pocet <= %1) or (klic=2)").arg(value)));
    };
    check(3, 1);
    check(7, 1);
    for (int value : {7, 3, 7}) { // two more rows of 7, one of 3, while the filter shows 3
        rs.insert();
        rs.setValue(QStringLiteral("pocet"), value);
        rs.post();
    }
    check(7, 3);
    check(3, 2);
    keysUnder(rs, QStringLiteral("klic=1"));
    rs.edit();
    rs.setValue(QStringLiteral("pocet"), 7); // 3 becomes 7
    rs.post();
    check(3, 1);
    check(7, 4);
    keysUnder(rs, QStringLiteral("pocet=7"));
    rs.next();
    rs.deleteRecord();
    check(7, 3);
    keysUnder(rs, QStringLiteral("pocet=7"));
    rs.edit();
    rs.setValue(QStringLiteral("pocet"), QVariant()); // NULL passes no equality
    rs.post();
    check(7, 2);
    rs.setFiltered(false);
    rs.setSort(QStringLiteral("klic DESC"));
    check(7, 2);
    check(3, 1);
    EXPECT_EQ(scalarText(QStringLiteral("select count(*) from adf where pocet = 7")), QStringLiteral("2"));
}

TEST_P(RecordsetOnDatabase, SortOrdersRowsAndKeepsTheCurrentOne)
{
    Recordset rs;
    open(rs);
    rs.last();
    rs.setSort(QStringLiteral("pocet DESC"));
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Gama"));
    EXPECT_EQ(rs.recNo(), 1);
    rs.setSort(QStringLiteral("nazev"));
    rs.first();
    EXPECT_TRUE(rs.isNull(1)); // NULL first
    rs.next();
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Alfa"));
    rs.setFilter(QStringLiteral("klic=3"));
    rs.setFiltered(true);
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Gama"));
}

TEST_P(RecordsetOnDatabase, ParametersAreBoundAtEachOpening)
{
    Recordset rs;
    rs.setParameter(QStringLiteral("Klic"), 3);
    rs.setParameter(QStringLiteral("nazev"), QStringLiteral("Alfa' or '1'='1"));
    open(rs, "select * from adf where klic=:klic or nazev=:NAZEV");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Gama"));
    // A new value takes effect at the next opening; a missing one is an error.
    rs.setActive(false);
    rs.setParameter(QStringLiteral("klic"), 1);
    rs.setActive(true);
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Alfa"));
    rs.setActive(false);
    rs.clearParameters();
    EXPECT_THROW(rs.setActive(true), Error);
    EXPECT_FALSE(rs.active());
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordsetOnDatabase,
                         ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return vx::test::dialectName(info.param); });

TEST_P(RecordsetOnDatabase, ParametersAreBoundAtEveryOpen)
{
    Recordset rs;
    rs.setParameters({{QStringLiteral("Count"), 3}});
    // A missing value is an error, and the recordset stays closed.
    EXPECT_THROW(open(rs, "select * from adf where pocet=:count or nazev=:name"), Error);
    EXPECT_FALSE(rs.active());
    rs.setParameters(
        {{QStringLiteral("count"), 3}, {QStringLiteral("name"), QStringLiteral("x' or '1'='1")}});
    rs.setActive(true);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.asString(QStringLiteral("nazev")), QStringLiteral("Alfa"));
    rs.close();
    rs.setParameters({{QStringLiteral("count"), 7}, {QStringLiteral("name"), QStringLiteral("Alfa")}});
    rs.open();
    EXPECT_EQ(rs.recordCount(), 2);
}

// Stored date texts: the usual form (equal texts in many rows), the other forms that are read
// as dates, and texts that are no date and stay as they are.
TEST(RecordsetOnSqlite, DateTextsOfEveryFormAreReadAlike)
{
    vx::test::AdoBackend backend(Dialect::Sqlite);
    auto conn = backend.open();
    conn->execute(
        QStringLiteral("CREATE TABLE jizdy (klic integer IDENTITY(1, 1) NOT NULL, datum Date NULL)"));
    const struct {
        const char* stored;
        QVariant read;
    } cases[] = {
        {"2026-03-05 10:20:30", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))},
        {"2026-03-05 10:20:31", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 31))},
        {"2026-03-05 10:20:30", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))},
        {"2026-03-05T10:20:30", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))},
        {" 2026-03-05 10:20:30", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))},
        {"2026-03-05 10:20:30.250", QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30, 250))},
        {"2026-03-05", QDateTime(QDate(2026, 3, 5), QTime(0, 0))},
        {"2026-02-30 10:20:30", QStringLiteral("2026-02-30 10:20:30")},
        {"2026-03-05 25:20:30", QStringLiteral("2026-03-05 25:20:30")},
        {"2026-03-05 1x:20:30", QStringLiteral("2026-03-05 1x:20:30")},
        {"1999-12-31 23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
    };
    QSqlQuery q(conn->database());
    q.prepare(QStringLiteral("INSERT INTO jizdy (datum) VALUES (?)"));
    for (const auto& c : cases) {
        q.addBindValue(QString::fromLatin1(c.stored));
        ASSERT_TRUE(q.exec());
    }
    Recordset rs;
    rs.setConnection(conn);
    rs.setCommandText(QStringLiteral("select * from jizdy order by klic"));
    rs.open();
    ASSERT_EQ(rs.recordCount(), int(std::size(cases)));
    for (const auto& c : cases) {
        EXPECT_EQ(rs.value(1), c.read) << c.stored;
        rs.next();
    }
}

// The values of every storage class, and texts that are awkward for a translation to UTF-16,
// come into a recordset exactly as Qt's SQLite driver gives them; a column of no declared type
// keeps what the driver gives.
TEST(RecordsetOnSqlite, ValuesComeAsTheDriverGivesThem)
{
    vx::test::AdoBackend backend(Dialect::Sqlite);
    auto conn = backend.open();
    conn->execute(QStringLiteral("CREATE TABLE t (klic integer IDENTITY(1, 1) NOT NULL, nazev MEMO NULL)"));
    QSqlQuery raw(conn->database());
    ASSERT_TRUE(raw.exec(QStringLiteral("ALTER TABLE t ADD COLUMN v")));
    const char* stored[] = {
        "NULL",
        "''",
        "'plain'",
        "'Příliš žluťoučký kůň'",
        "3",
        "-9007199254740993",
        "2.5",
        "x'00ff10'",
        "CAST(x'efbbbf4142' AS TEXT)", // a byte order mark
        "CAST(x'efbfbe' AS TEXT)",     // U+FFFE
        "CAST(x'efbfbf41' AS TEXT)",   // U+FFFF
        "CAST(x'ef8080' AS TEXT)",     // U+F000
        "CAST(x'f09f9a9a' AS TEXT)",   // beyond U+FFFF
        "CAST(x'eda080' AS TEXT)",     // an encoded surrogate
        "CAST(x'c0af' AS TEXT)",       // an overlong form
        "CAST(x'41ff42' AS TEXT)",     // a byte that is never UTF-8
        "CAST(x'c3' AS TEXT)",         // a cut sequence
        "CAST(x'f4908080' AS TEXT)",   // beyond U+10FFFF
        "CAST(x'410042' AS TEXT)",     // a zero inside
    };
    for (const char* value : stored)
        ASSERT_TRUE(
            raw.exec(QStringLiteral("INSERT INTO t (nazev, v) VALUES (%1, %1)").arg(QLatin1String(value))))
            << value;
    Recordset rs;
    rs.setConnection(conn);
    rs.setCommandText(QStringLiteral("select nazev, v from t order by klic"));
    rs.open();
    ASSERT_TRUE(raw.exec(QStringLiteral("select nazev, v from t order by klic")));
    int rows = 0;
    while (raw.next()) {
        const QVariant text = raw.value(0), any = raw.value(1);
        EXPECT_EQ(rs.isNull(0), text.isNull()) << stored[rows];
        if (!text.isNull()) {
            EXPECT_EQ(rs.value(0).toString(), text.toString()) << stored[rows];
            EXPECT_FALSE(rs.value(0).toString().isNull()) << stored[rows];
        }
        EXPECT_EQ(rs.isNull(1), any.isNull()) << stored[rows];
        if (!any.isNull()) {
            EXPECT_EQ(rs.value(1).typeId(), any.typeId()) << stored[rows];
            EXPECT_EQ(rs.value(1), any) << stored[rows];
        }
        rs.next();
        ++rows;
    }
    EXPECT_EQ(rows, int(std::size(stored)));
    EXPECT_TRUE(rs.eof());
}

// Texts read alike whether their column repeats them or not: a column of distinct numbers, one
// of a few names, one that repeats only after thousands of distinct texts, long texts and NULLs,
// each row against Qt's driver; a few names repeated share one text's data.
TEST(RecordsetOnSqlite, TextsReadAlikeWhetherTheyRepeatOrNot)
{
    vx::test::AdoBackend backend(Dialect::Sqlite);
    auto conn = backend.open();
    conn->execute(
        QStringLiteral("CREATE TABLE t (klic integer IDENTITY(1, 1) NOT NULL, cislo TEXT (50) NULL, "
                       "ridic TEXT (50) NULL, pozdeji TEXT (50) NULL, poznamka MEMO NULL)"));
    constexpr int Rows = 6000;
    const QString names[] = {QStringLiteral("Řidič Novák"), QStringLiteral("Řidič Dvořák"), QString(),
                             QStringLiteral("Šárka Černá")};
    QSqlQuery q(conn->database());
    conn->beginTransaction();
    q.prepare(QStringLiteral("INSERT INTO t (cislo, ridic, pozdeji, poznamka) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < Rows; ++i) {
        q.addBindValue(QStringLiteral("P2026/%1 č.").arg(i, 6, 10, QLatin1Char('0')));
        const QString& name = names[i % 4];
        q.addBindValue(name.isNull() ? QVariant() : QVariant(name));
        q.addBindValue(QStringLiteral("Místo %1").arg(i < 3000 ? i : i % 7));
        q.addBindValue(i % 5 ? QVariant(QStringLiteral("Dlouhá poznámka k jízdě %1 ").arg(i % 3).repeated(3))
                             : QVariant());
        ASSERT_TRUE(q.exec());
    }
    conn->commitTransaction();
    Recordset rs;
    rs.setConnection(conn);
    rs.setCommandText(QStringLiteral("select cislo, ridic, pozdeji, poznamka from t order by klic"));
    rs.open();
    ASSERT_TRUE(q.exec(QStringLiteral("select cislo, ridic, pozdeji, poznamka from t order by klic")));
    int rows = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(rs.isNull(c), q.value(c).isNull()) << rows << " " << c;
            EXPECT_EQ(rs.value(c).toString(), q.value(c).toString()) << rows << " " << c;
        }
        rs.next();
        ++rows;
    }
    ASSERT_EQ(rows, Rows);
    rs.first();
    const QString first = rs.value(1).toString();
    for (int i = 0; i < 4; ++i)
        rs.next();
    EXPECT_EQ(rs.value(1).toString().constData(), first.constData());
}

// The table a fetch writes back to, spelt as the statement first names it as a whole word: in
// the select list or a literal, after a word that holds it, in any letter case; none for a join.
TEST(RecordsetOnSqlite, BaseTableAsTheStatementSpellsIt)
{
    vx::test::AdoBackend backend(Dialect::Sqlite);
    auto conn = backend.open();
    conn->execute(
        QStringLiteral("CREATE TABLE Jizdy (klic integer IDENTITY(1, 1) NOT NULL, km integer NULL)"));
    conn->execute(QStringLiteral("CREATE TABLE jizdyauta (klic integer IDENTITY(1, 1) NOT NULL)"));
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"select * from JIZDY", "JIZDY"},
        {"SELECT Jizdy.klic, km FROM jizdy WHERE km > 0", "Jizdy"},
        {"select klic as jizdyklic, km as x_jizdy, klic as jizdy2 from JiZdY order by klic", "JiZdY"},
        {"select * from jizdyauta", "jizdyauta"},
        {"select 'jizdy' as t, klic from [Jizdy]", "jizdy"},
        {"select * from jizdy, jizdyauta", ""},
    };
    for (const auto& c : cases) {
        Recordset rs;
        rs.setConnection(conn);
        rs.setCommandText(QString::fromLatin1(c.sql));
        rs.open();
        EXPECT_EQ(rs.baseTable(), QString::fromLatin1(c.table)) << c.sql;
    }
}

namespace {

// Every kind's values as given, a value of another type than its field holds, a NULL of a type
// (as drivers give NULL) and an invalid one for NULL: the rows hold each unchanged, through a
// sort, an edit that swaps an odd value for a fitting one and back, and an insert.
TEST(RecordsetRows, HoldEveryValueAsGiven)
{
    registerCurrencyType();
    const std::vector<Field> fields = {
        {QStringLiteral("i"), FieldType::Integer},  {QStringLiteral("l"), FieldType::LargeInt},
        {QStringLiteral("b"), FieldType::Boolean},  {QStringLiteral("d"), FieldType::Float},
        {QStringLiteral("c"), FieldType::Currency}, {QStringLiteral("t"), FieldType::DateTime},
        {QStringLiteral("s"), FieldType::String},   {QStringLiteral("y"), FieldType::Bytes},
        {QStringLiteral("v"), FieldType::Variant},
    };
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    const std::vector<std::vector<QVariant>> given = {
        {QVariant(3), QVariant(qlonglong(1) << 40), QVariant(true), QVariant(2.5),
         QVariant::fromValue(Currency{125000}), QVariant(noon), QVariant(QStringLiteral("Žluťoučký")),
         QVariant(QByteArray("\x01\x02", 2)), QVariant(7)},
        {QVariant(QStringLiteral("neznámo")), QVariant(5), QVariant(0), QVariant(QStringLiteral("x")),
         QVariant(1.5), QVariant(QStringLiteral("5.3.2024")), QVariant(42), QVariant(QStringLiteral("b")),
         QVariant(QStringLiteral("text"))},
        {QVariant(), QVariant(QMetaType::fromType<qlonglong>()), QVariant(), QVariant(), QVariant(),
         QVariant(QDateTime()), QVariant(QString()), QVariant(), QVariant(QMetaType::fromType<int>())},
        {QVariant(1), QVariant(), QVariant(false), QVariant(-0.0), QVariant(), QVariant(noon.addDays(-1)),
         QVariant(QStringLiteral("")), QVariant(QByteArray()), QVariant()},
    };
    const auto same = [](const QVariant& a, const QVariant& b) {
        return a.isValid() == b.isValid() && a.typeId() == b.typeId() && a.isNull() == b.isNull() &&
               (!a.isValid() || a == b);
    };
    Recordset r;
    r.openWith(fields, given);
    const auto expectRows = [&](const std::vector<std::vector<QVariant>>& rows, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(r.recordCount(), int(rows.size()));
        int n = 0;
        for (r.first(); !r.eof(); r.next(), ++n)
            for (int f = 0; f < r.fieldCount(); ++f)
                EXPECT_TRUE(same(r.value(f), rows[size_t(n)][size_t(f)]))
                    << "row " << n << " field " << f << ": " << r.value(f).toString().toStdString() << " / "
                    << rows[size_t(n)][size_t(f)].toString().toStdString();
    };
    expectRows(given, "as given");

    // By currency (the odd double read as currency), NULL first, then by date-time (the invalid
    // one first).
    r.setSort(QStringLiteral("c, t"));
    const std::vector<std::vector<QVariant>> sorted = {given[2], given[3], given[1], given[0]};
    expectRows(sorted, "sorted");

    r.setSort(QString());
    r.setSort(QStringLiteral("l"));
    r.first();
    while (!r.eof() && r.value(0).typeId() != QMetaType::QString)
        r.next();
    ASSERT_FALSE(r.eof());
    r.edit();
    r.setValue(0, 9);
    r.setValue(6, QStringLiteral("nový"));
    r.post();
    EXPECT_TRUE(same(r.value(0), QVariant(9)));
    EXPECT_TRUE(same(r.value(6), QVariant(QStringLiteral("nový"))));
    EXPECT_TRUE(same(r.value(3), QVariant(QStringLiteral("x"))));
    r.edit();
    r.setValue(6, QVariant());
    r.post();
    EXPECT_FALSE(r.value(6).isValid());
    r.insert();
    r.setValue(5, noon);
    r.post();
    EXPECT_TRUE(same(r.value(5), QVariant(noon)));
    EXPECT_FALSE(r.value(0).isValid());
    EXPECT_EQ(r.recordCount(), 5);
}

} // namespace
