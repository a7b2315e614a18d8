/*
 * Checks how the `io` lookups fill combo boxes and turn labels, names and keys into one another,
 * over the tables of a small firm that is opened anew for each `Lookups` test. The lookups work
 * through data sets registered under fixed handles in `manager->DataVexlor`, so the fixture's
 * TearDown also checks that the handles are free again and that no message box appeared. A test
 * that provokes a box or occupies a handle must therefore tidy up before it ends. One test runs on
 * the base fixture without a firm, and the last two need no database at all.
 */
#include "masterdatafixture.h"

#include "vexmain/masterdata/lookups.h"

#include <QComboBox>

#include <cmath>

using vx::test::MasterDataTest;

namespace {

// Keeps order and duplicates, so a comparison also shows whether a fill replaced, appended or
// skipped items.
QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// A lookup that uses a further handle needs it listed here, otherwise a data set it leaves behind
// goes unnoticed.
const char* const LookupHandles[] = {"Data11", "Data112", "D1", "D12", "DataADF", "Open", "Max"};

// Vehicles, persons, trips, series, favourite routes, firms and documents of one small firm.
QStringList firmRows()
{
    // Vehicles, persons, trips, series and firms get their keys from the database in the order of
    // insertion, and the tests use those numbers: the second vehicle is 2, the last person 6. Add
    // new rows after the existing ones of the same table, or the expected keys shift.
    return {
        // Two vehicles with one label; one not for distribution, one retired.
        "INSERT INTO cars (spz, name, prorozvoz, vyrazeno, nosnost, nosobjem, driver, startkm) "
        "VALUES ('1A2 3456', 'Avia', True, False, 3500, 12.5, 'Novák', 1000)",
        "INSERT INTO cars (spz, name, prorozvoz, vyrazeno, nosnost, nosobjem, driver, startkm) "
        "VALUES ('1A2 3456', 'Avia', True, False, 4200, 14, 'Svoboda', 500)",
        "INSERT INTO cars (spz, name, prorozvoz, vyrazeno) VALUES ('2B3 0001', 'Tatra', False, False)",
        "INSERT INTO cars (spz, name, prorozvoz, vyrazeno) VALUES ('3C4 0002', 'Liaz', True, True)",
        "INSERT INTO cars (spz, name, prorozvoz, startkm) VALUES ('4D5 0003', 'Škoda', True, 777)",
        "INSERT INTO putovky (idcar, endkm) VALUES (1, 1200)",
        "INSERT INTO putovky (idcar, endkm) VALUES (1, 1350)",
        "INSERT INTO putovky (idcar, endkm) VALUES (1, 1300)",
        "INSERT INTO putovky (idcar, endkm) VALUES (5, 0)",
        "INSERT INTO putovky (idcar, endkm) VALUES (5, -5)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Novák', True, False, "
        "False, False)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Svoboda', True, True, "
        "False, False)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Dvořák', False, True, "
        "False, False)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Černý', True, True, "
        "False, True)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Zákazník A', False, "
        "False, True, "
        "False)",
        "INSERT INTO drivers (zkratka, ridic, zavoznik, zakaznik, smazan) VALUES ('Zákazník B', False, "
        "False, True, "
        "True)",
        "INSERT INTO cisrady (popis) VALUES ('Faktury')",
        "INSERT INTO cisrady (popis) VALUES ('Dodací listy')",
        "INSERT INTO cisrady (popis) VALUES ('Faktury')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (1, 0, 'Pondělí')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (2, 0, 'Úterý')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (3, 1, 'Trasa A')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (4, 1, 'Trasa B')",
        "INSERT INTO ot (klic, idklic, nazev) VALUES (5, 2, 'Trasa A')",
        "INSERT INTO adf (firma) VALUES ('Alfa')",
        "INSERT INTO adf (firma) VALUES ('Beta')",
        "INSERT INTO adf (firma) VALUES ('Alfa')",
        "INSERT INTO fa (klic, cislo) VALUES (1, 'F001')",
        "INSERT INTO fa (klic, cislo) VALUES (2, 'F002')",
    };
}

// Units: cm3, dm3, m3 as a firm gets them, units on top of them, a unit without a base, a cycle,
// a missing base, a product beyond 64 bits, and a chain of 51 links L50 -> ... -> L0 -> cm3.
QStringList unitRows()
{
    // Keys are written out because `idklic` has to name the base unit's row: 'Karton' (5) is 10 of
    // 'Bal' (4), which is 5000 of 'cm3' (1).
    QStringList rows = {
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (1, 0, 'cm3', 1)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (2, 1, 'dm3', 1000)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (3, 1, 'm3', 1000000)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (4, 1, 'Bal', 5000)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (5, 4, 'Karton', 10)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (6, 0, 'kus', 1)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (7, 8, 'A', 2)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (8, 7, 'B', 2)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (9, 999, 'sirotek', 3)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (10, 3, 'obr', 10000000000000)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (11, 3, 'čtvrtka', 0.25)",
        "INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (100, 1, 'L0', 1)",
    };
    // For i = 1 this gives key 101 with base 100, which is L0; for i = 50, key 150 with base 149.
    // Each link doubles the volume.
    for (int i = 1; i <= 50; ++i)
        rows << QStringLiteral("INSERT INTO mj (klic, idklic, nazev, koeficient) VALUES (%1, %2, 'L%3', 2)")
                    .arg(100 + i)
                    .arg(99 + i)
                    .arg(i);
    return rows;
}

class Lookups : public MasterDataTest {
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        openFirm(firmRows() + unitRows());
    }
    // These checks come before the base class's TearDown because they still use its `manager` and
    // `boxes`. The text after << is evaluated only when the check fails, so front() is not called
    // on an empty list.
    void TearDown() override
    {
        for (const char* h : LookupHandles)
            EXPECT_EQ(manager->DataVexlor->DataSetExists(QString::fromLatin1(h)), 0) << h;
        EXPECT_TRUE(boxes.calls().empty()) << boxes.calls().front().text.toStdString();
        MasterDataTest::TearDown();
    }
};

} // namespace

TEST_F(Lookups, VehicleLabelsKeepTheLaterRowAndMatchExactly)
{
    QComboBox combo;
    combo.addItem("stará položka");
    io.FillCarsCombo(&combo);
    // The old item is gone, so the fill replaces the list. Vehicle 3 is left out as not for
    // distribution and vehicle 4 as retired, while vehicle 5, inserted without a value for
    // `vyrazeno`, is listed.
    EXPECT_EQ(items(combo), QStringList({"1A2 3456 Avia", "1A2 3456 Avia", "4D5 0003 Škoda"}));

    // Vehicles 1 and 2 share this label; capacity, key and driver must all come from vehicle 2, so
    // 4200 and not 3500.
    EXPECT_FLOAT_EQ(io.GetCarCapacity("1A2 3456 Avia"), 4200.0f);
    EXPECT_EQ(io.GetCarKeyByName("1A2 3456 Avia"), 2);
    EXPECT_EQ(io.GetCarDriver("1A2 3456 Avia"), "Svoboda");
    // Other case, a doubled space, a missing name and an unknown label all fail to match. The "not
    // found" value differs by method: -1 for the capacity, 0 for the key, an empty text for the
    // driver.
    for (const char* other : {"1a2 3456 avia", "1A2 3456  Avia", "1A2 3456", "Neznámé"}) {
        EXPECT_FLOAT_EQ(io.GetCarCapacity(other), -1.0f) << other;
        EXPECT_EQ(io.GetCarKeyByName(other), 0) << other;
        EXPECT_EQ(io.GetCarDriver(other), "") << other;
    }
    // Keys are bound as numbers.
    EXPECT_DOUBLE_EQ(io.GetCarVolume(1), 12.5);
    // Vehicle 3 is not offered in the combo box, but a lookup by key still finds it.
    EXPECT_EQ(io.GetCarPlate(3), "2B3 0001");
    EXPECT_DOUBLE_EQ(io.GetCarVolume(99), 0);
    EXPECT_EQ(io.GetCarPlate(99), "");
}

TEST_F(Lookups, PersonsByRoleAndAbbreviation)
{
    QComboBox combo;
    combo.addItem("stará položka");
    io.FillDriversCombo(&combo);
    // The first fill clears the list and this one appends to it, so the order of the two calls
    // matters. A person with both roles appears twice.
    io.FillCrewCombo(&combo);
    EXPECT_EQ(items(combo), QStringList({"Novák", "Svoboda", "Svoboda", "Dvořák"}));
    io.FillCustomersCombo(&combo);
    EXPECT_EQ(items(combo), QStringList({"Zákazník A"}));

    // Deleted persons and persons of any role; exact text only.
    EXPECT_EQ(io.GetDriverKeyByAbbreviation("Černý"), 4);
    EXPECT_EQ(io.GetDriverKeyByAbbreviation("Zákazník B"), 6);
    EXPECT_EQ(io.GetDriverKeyByAbbreviation("černý"), 0);
}

TEST_F(Lookups, SeriesRestrictionsFavouritesAndFirms)
{
    QComboBox series;
    series.addItem("vlastní");
    // Unlike the vehicle fill, this one appends and leaves existing items in place.
    io.FillNumberSeriesCombo(&series);
    EXPECT_EQ(items(series), QStringList({"vlastní", "Faktury", "Dodací listy", "Faktury"}));
    // Two series share this text, with keys 1 and 3; the later one wins, as with vehicle labels.
    EXPECT_EQ(io.GetNumberSeriesKey("Faktury"), 3);
    EXPECT_EQ(io.GetNumberSeriesKey("faktury"), 0);

    QComboBox restrictions;
    restrictions.addItem("stará položka");
    io.FillRestrictionNamesCombo(&restrictions);
    // The table of restriction names has no rows here, so only the leading empty item is left.
    EXPECT_EQ(items(restrictions), QStringList({""}));
    EXPECT_EQ(io.GetRestrictionName(7), "");

    QComboBox routes;
    routes.addItem("Trasa B");
    // Names already in the list are skipped: 'Trasa B' was there before, and 'Trasa A', stored
    // under both groups, is added once. That makes a repeated fill harmless.
    io.FillFavouriteRoutesCombo(&routes);
    EXPECT_EQ(items(routes), QStringList({"Trasa B", "Trasa A"}));
    io.FillFavouriteRoutesCombo(&routes);
    EXPECT_EQ(routes.count(), 2);
    QComboBox groups;
    io.FillFavouriteRouteGroupsCombo(&groups);
    io.FillFavouriteRouteGroupsCombo(&groups);
    EXPECT_EQ(items(groups), QStringList({"Pondělí", "Úterý"}));

    QComboBox firms;
    firms.setEditable(true);
    firms.addItem("stará");
    firms.setEditText("psaný text");
    io.FillFirmsCombo(&firms);
    // Firms are handled the other way round from routes: old items are cleared and duplicates in
    // the table are kept.
    EXPECT_EQ(items(firms), QStringList({"Alfa", "Beta", "Alfa"}));

    EXPECT_EQ(io.LookupField("FA", "klic=:klic", "cislo", {{"klic", 2}}), "F002");
    EXPECT_EQ(io.LookupField("FA", "klic=1", "cislo"), "F001");
    EXPECT_EQ(io.LookupField("FA", "klic=:klic", "cislo", {{"klic", 9}}), "");
}

TEST_F(Lookups, RestrictionNamesAfterTheEmptyItem)
{
    // The names are written over a second connection while the firm is already open, so the lookup
    // has to read the table when called and not rely on names loaded at opening.
    vx::ado::Connection c;
    c.setConnectionString(TInOutManager::BuildConnectionString(program.data("Firma1.mdb")));
    c.open();
    c.execute("INSERT INTO nazvyomezeni (klic, nazev) VALUES (7, 'Most 3,5 t')");
    c.execute("INSERT INTO nazvyomezeni (klic, nazev) VALUES (8, 'Zákaz vjezdu')");
    QComboBox combo;
    io.FillRestrictionNamesCombo(&combo);
    EXPECT_EQ(items(combo), QStringList({"", "Most 3,5 t", "Zákaz vjezdu"}));
    EXPECT_EQ(io.GetRestrictionName(8), "Zákaz vjezdu");
}

TEST_F(Lookups, UnitsAndTheirVolumes)
{
    QComboBox combo;
    io.FillUnitsCombo(&combo);
    // Twelve units are written out in unitRows() and its loop adds 50.
    EXPECT_EQ(combo.count(), 62);
    EXPECT_EQ(combo.itemText(3), "Bal");

    // Unit names ignore case, accented letters included, unlike vehicle labels and series. An
    // unknown unit gives -1 where those lookups give 0.
    EXPECT_EQ(io.GetUnitKeyByName("DM3"), 2);
    EXPECT_EQ(io.GetUnitKeyByName("ČTVRTKA"), 11);
    EXPECT_EQ(io.GetUnitKeyByName("litr"), -1);
    EXPECT_EQ(io.GetUnitNameByKey(5), "Karton");
    EXPECT_EQ(io.GetUnitNameByKey(0), "");

    // Both outputs start with odd values to show that a failed lookup leaves them untouched.
    QString base = "beze změny";
    double coefficient = -7;
    EXPECT_FALSE(io.GetUnitBase("litr", base, coefficient));
    EXPECT_EQ(base, "beze změny");
    EXPECT_EQ(coefficient, -7);
    // Only the direct base is returned: 'Bal' and 10, not the 50000 cm3 that the whole chain
    // amounts to.
    EXPECT_TRUE(io.GetUnitBase("karton", base, coefficient));
    EXPECT_EQ(base, "Bal");
    EXPECT_EQ(coefficient, 10);

    // The coefficients are multiplied along the chain: 'Karton' is 10 * 5000 = 50000 and 'čtvrtka'
    // 0.25 * 1000000 = 250000. L49 doubles 49 times and its last link, L0 to cm3, multiplies by 1,
    // giving 2^49. When the chain cannot be followed to its end the result is 1, not a partial
    // product, so a caller cannot tell such a unit from cm3 itself.
    const struct {
        const char* unit;
        double cm3;
    } volumes[] = {
        {"dm3", 1000},     {"m3", 1000000},     {"bal", 5000},
        {"Karton", 50000}, {"čtvrtka", 250000}, {"L49", std::ldexp(1.0, 49)}, // 50 links
        {"L50", 1},                                                           // 51 links
        {"kus", 1},                                                           // no base
        {"A", 1},                                                             // a cycle
        {"sirotek", 1},                                                       // a base that does not exist
        {"obr", 1},                                                           // 10^19 is beyond 64 bits
        {"neznámá", 1},
    };
    for (const auto& v : volumes)
        EXPECT_DOUBLE_EQ(io.GetUnitVolumeCm3(v.unit), v.cm3) << v.unit;
}

TEST_F(Lookups, LastOdometerReading)
{
    // The highest reading counts, not the newest: the trip ending at 1300 was inserted after the
    // one at 1350.
    EXPECT_EQ(io.GetLastOdometer(1), 1350);
    EXPECT_EQ(io.GetLastOdometer(2), 500); // no trips: its start reading
    EXPECT_EQ(io.GetLastOdometer(5), 777); // trips ending at 0 or below
    EXPECT_EQ(io.GetLastOdometer(99), 0);
}

TEST_F(Lookups, AHandleInUseIsLeftAlone)
{
    ASSERT_EQ(manager->DataVexlor->CreateDataSet("Data11"), 1);
    // The series exists, but the lookup cannot create its data set under the occupied handle, so
    // it returns its "not found" value and shows a box.
    EXPECT_EQ(io.GetNumberSeriesKey("Faktury"), 0);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("Objekt s daným popisovačem už existuje: Data11"));
    // The failed lookup must not delete a data set it did not create.
    EXPECT_EQ(manager->DataVexlor->DataSetExists("Data11"), 1);
    // TearDown expects a free handle and no boxes, so both traces of the provoked error are
    // removed here.
    manager->DataVexlor->DeleteDataSet("Data11");
    boxes.clear();
}

// The base fixture is used because `Lookups` would open a firm and its TearDown would reject the
// boxes expected here.
TEST_F(MasterDataTest, WithoutAFirmNothingIsFound)
{
    QComboBox combo;
    combo.addItem("stará položka");
    io.FillUnitsCombo(&combo);
    // The list is emptied even though there is nothing to fill it from.
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(io.GetUnitKeyByName("cm3"), -1);
    EXPECT_FLOAT_EQ(io.GetCarCapacity("1A2 3456 Avia"), -1.0f);
    EXPECT_EQ(io.GetLastOdometer(1), 0);
    EXPECT_DOUBLE_EQ(io.GetUnitVolumeCm3("dm3"), 1);
    // The data layer tells why.
    EXPECT_FALSE(boxes.calls().empty());
    // The handles must be released on the failing path too, or the next lookup would find its
    // handle taken.
    for (const char* h : LookupHandles)
        EXPECT_EQ(manager->DataVexlor->DataSetExists(QString::fromLatin1(h)), 0) << h;
}

TEST(ComboTests, ItemsAndOwnText)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({"Alfa", "Beta"});
    // The comparison is case-sensitive, and an empty text counts as lacking unless the list holds
    // an empty item.
    EXPECT_FALSE(TInOutManager::ComboLacksItem(&combo, "Beta"));
    EXPECT_TRUE(TInOutManager::ComboLacksItem(&combo, "beta"));
    EXPECT_TRUE(TInOutManager::ComboLacksItem(&combo, ""));
    combo.setCurrentIndex(1);
    // The result is true while the edit field shows the current item's text and false once it is
    // changed to "Bet". An empty combo box gives false as well.
    EXPECT_TRUE(TInOutManager::ComboHasOwnText(&combo));
    combo.setEditText("Bet");
    EXPECT_FALSE(TInOutManager::ComboHasOwnText(&combo));
    QComboBox empty;
    EXPECT_FALSE(TInOutManager::ComboHasOwnText(&empty));
}

TEST(VariantDifferenceTests, NumbersWithADecimalComma)
{
    // The result is the number minus the value, as a double: "-700000" less -700123 is 123. Either
    // side may be text with a comma or a point. If one side is not a number, or the value is null,
    // the result is an invalid QVariant and not 0, so a missing number cannot pass for "no
    // difference".
    const struct {
        const char* number;
        QVariant value;
        QVariant expected;
    } cases[] = {
        {"10", QVariant(3), QVariant(7.0)},
        {"2,5", QVariant(0.5), QVariant(2.0)},
        {"2.5", QVariant(QString("1,5")), QVariant(1.0)},
        {"-700000", QVariant(-700123), QVariant(123.0)},
        {"abc", QVariant(1), QVariant()},
        {"", QVariant(1), QVariant()},
        {"1", QVariant(QString("x")), QVariant()},
        {"1", QVariant(), QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantDifference(c.number, c.value), c.expected) << c.number;
}
