// The merged save of a recordset file that two programs edit at once: each case starts from one
// file, read here (the rows as read), changed there and saved by the other program, then changed
// here and saved merged.

#include "platform/ado/FileRowsMerge.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace vx::ado;

namespace {

// The helpers find rows by klic; nazev and popis are two fields that each side can change
// independently.
const std::vector<Field> Fields{{QStringLiteral("klic"), FieldType::Integer, 0, true},
                                {QStringLiteral("nazev"), FieldType::String, 0, true},
                                {QStringLiteral("popis"), FieldType::String, 0, true}};

// Goes to the row of the key; false when there is none.
bool Row(Recordset& Rows, int Key)
{
    // Leaves the recordset on the row found, which Set and Drop rely on; without a match it stands
    // past the last row.
    for (Rows.first(); !Rows.eof(); Rows.next())
        if (Rows.asInteger(QStringLiteral("klic")) == Key)
            return true;
    return false;
}

void Set(Recordset& Rows, int Key, const char* Column, const QString& Value)
{
    // The check also moves to the row, so edit() must come after it. A missing key ends only this
    // helper, not the whole test.
    ASSERT_TRUE(Row(Rows, Key));
    Rows.edit();
    Rows.setValue(QString::fromLatin1(Column), Value);
    Rows.post();
}

void Add(Recordset& Rows, int Key, const QString& Name)
{
    // popis is left unset, so a new row is listed with a trailing blank, as in "3 Třetí ".
    Rows.insert();
    Rows.setValue(QStringLiteral("klic"), Key);
    Rows.setValue(QStringLiteral("nazev"), Name);
    Rows.post();
}

void Drop(Recordset& Rows, int Key)
{
    ASSERT_TRUE(Row(Rows, Key));
    Rows.deleteRecord();
}

QStringList Listed(Recordset& Rows)
{
    QStringList out;
    // The walk moves the current row to the end, so a caller has to position the recordset again
    // afterwards.
    for (Rows.first(); !Rows.eof(); Rows.next())
        out << QStringLiteral("%1 %2 %3")
                   .arg(Rows.asString(QStringLiteral("klic")), Rows.asString(QStringLiteral("nazev")),
                        Rows.asString(QStringLiteral("popis")));
    return out;
}

TEST(FileRowsMerge, EachProgramsChangesStay)
{
    // The cases fix the rules of the merge. A new row whose key 3 was taken meanwhile moves to 4,
    // and a row deleted there returns only if it was changed here.
    struct Case {
        const char* name;
        std::function<void(Recordset&)> there, here;
        // file is expected both in the stored file and in the recordset after the save; told holds
        // the messages returned, empty when no change made here was given up.
        QStringList file, told;
    } cases[] = {
        {"other fields and rows",
         [](Recordset& r) {
             Set(r, 1, "popis", "sklad");
             Add(r, 3, "Třetí");
         },
         [](Recordset& r) {
             Set(r, 1, "nazev", "Prvá");
             Drop(r, 2);
         },
         {"1 Prvá sklad", "3 Třetí "},
         {}},
        {"the same field",
         [](Recordset& r) { Set(r, 1, "nazev", "Jedna"); },
         [](Recordset& r) {
             // Both sides changed nazev, so the value already in the file stays and a message
             // names it. popis was changed only here and is still saved into the same row.
             Set(r, 1, "nazev", "Prvá");
             Set(r, 1, "popis", "dvůr");
         },
         {"1 Jedna dvůr", "2 Druhá "},
         {QStringLiteral("Záznam mezitím změnil jiný uživatel. Pole „nazev“ nyní obsahuje „Jedna“.")}},
        {"one key given twice",
         [](Recordset& r) { Add(r, 3, "Tam"); },
         [](Recordset& r) { Add(r, 3, "Tady"); },
         {"1 První ", "2 Druhá ", "3 Tam ", "4 Tady "},
         {}},
        {"deleted there, changed here: back",
         [](Recordset& r) { Drop(r, 2); },
         [](Recordset& r) { Set(r, 2, "popis", "nový"); },
         {"1 První ", "2 Druhá nový"},
         {}},
        {"deleted there, unchanged here: gone",
         [](Recordset& r) { Drop(r, 2); },
         [](Recordset& r) { Set(r, 1, "popis", "nový"); },
         {"1 První nový"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Seznam.xml"));
        {
            Recordset first;
            first.openWith(
                Fields, {{1, QStringLiteral("První"), QVariant()}, {2, QStringLiteral("Druhá"), QVariant()}});
            first.saveToFile(path);
        }
        FileMerge how;
        how.load = [&](Recordset& now) { now.loadFromFile(path); };
        how.save = [&](Recordset& now) { now.saveToFile(path); };
        Recordset here;
        here.loadFromFile(path);
        // Has to be taken before c.here runs: only against the rows as read can a change made here
        // be told from one made there.
        const KeyedRows asRead = keyedRows(here);
        {
            // The other side saves after here was loaded, so here now holds outdated rows; loading
            // here later would leave nothing to merge.
            Recordset there;
            there.loadFromFile(path);
            c.there(there);
            there.saveToFile(path);
        }
        c.here(here);
        EXPECT_EQ(saveMerged(here, asRead, path, how), c.told);
        Recordset stored;
        stored.loadFromFile(path);
        EXPECT_EQ(Listed(stored), c.file);
        EXPECT_EQ(Listed(here), c.file) << "the recordset holds the file as written";
    }
}

} // namespace
