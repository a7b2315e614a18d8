/*
 * Checks the mileage rates and fuel prices looked up by day and vehicle or fuel kind in the
 * recordsets Sazby.xml and PHM.xml of the program's folder. Each test first puts the files it
 * needs there, from the test data, from the shipped data or written on the spot, and then asks for
 * single days. The Find calls tell a missing rate as an empty optional, while the Get calls turn
 * it into 0. The message boxes are checked along with the values: an absent file, row or cell
 * stays silent, but an unreadable day or file is told.
 */
#include "masterdatafixture.h"

#include "platform/ado/RecordsetXml.h"

using vx::test::MasterDataTest;

namespace {

class Rates : public MasterDataTest {
protected:
    // QFile::copy does not overwrite, so a file can be copied only once per test.
    void copy(const char* name)
    {
        ASSERT_TRUE(QFile::copy(vx::test::testDataPath(QStringLiteral("recordsetxml/") + name),
                                program.filePath(name)));
    }
};

} // namespace

TEST_F(Rates, TheRowValidOnTheDay)
{
    copy("Sazby.xml");
    copy("PHM.xml");
    // The value comes from the latest row dated on or before the day: 31.12.2024 still gives 5.2,
    // and 1.1.2025 gives 5.6. fuel selects the price list instead of the mileage rates.
    const struct {
        bool fuel;
        const char* day;
        int kind;
        double expected;
    } cases[] = {
        {false, "1.1.2025", 1, 5.6}, // a row applies from its own day
        {false, "31.12.2024", 1, 5.2},
        {false, "2.1.2025", 1, 5.6},
        {false, "02.01.2025", 1, 5.6},
        {false, "15.6.2025", 4, 1.2}, // the rows stand out of date order
        {false, "15.6.2024", 2, 5.9},
        {false, "2.1.2004", 0, 1.1},
        {false, "1.1.2004", 3, 2.5},
        {false, "31.12.2003", 3, 0}, // only the row of 1.1.1990, which never applies
        {false, "2.1.1990", 1, 0},
        {false, "1.1.1980", 1, 0}, // before every row
        {false, "2.1.2025", 5, 0}, // no such vehicle kind
        {false, "2.1.2025", -1, 0},
        {true, "16.6.2025", 0, 36.5}, // two rows of one date: the first
        {true, "15.6.2025", 5, 36.1},
        {true, "16.6.2025", 8, 20.5},
        {true, "14.6.2025", 5, 35.2},
        {true, "2.3.2025", 7, 34.8},
        {true, "1.3.2025", 1, 37.4},
        {true, "28.2.2025", 1, 0}, // only the row of 1.1.1900
        {true, "16.6.2025", 9, 0}, // no such fuel kind
    };
    for (const auto& c : cases) {
        const double value = c.fuel ? io.GetFuelPrice(c.day, c.kind) : io.GetMileageRate(c.day, c.kind);
        EXPECT_DOUBLE_EQ(value, c.expected) << (c.fuel ? "PHM " : "Sazby ") << c.day << " " << c.kind;
    }
    // The lookups must not leave their data set open under its name.
    EXPECT_EQ(manager->DataVexlor->DataSetExists("Sazby"), 0);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Rates, NoneWhereNoRowOrAnEmptyCellApplies)
{
    // The latest row that applies leaves the motorcycle empty: no rate, even with an older one.
    std::vector<vx::ado::Field> fields{{"klic", vx::ado::FieldType::Integer},
                                       {"datum", vx::ado::FieldType::DateTime},
                                       {"motocykl", vx::ado::FieldType::Float},
                                       {"auto", vx::ado::FieldType::Float}};
    // The values follow the order of the fields: key, date, motorcycle, car. The default QVariant
    // in the newer row is the empty cell.
    const std::vector<QVariant> older{1, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 1.5, 5.6};
    const std::vector<QVariant> newer{2, QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QVariant(), 5.8};
    vx::ado::writeRecordsetXml(program.filePath("Sazby.xml"), fields, {&older, &newer});
    // Kind 0 goes from 1.5 to no rate on 1.1.2025, while kind 1 of the same row gives 5.8, so the
    // emptiness concerns the cell and not the row.
    const struct {
        const char* day;
        int kind;
        std::optional<double> expected;
    } cases[] = {
        {"31.12.2024", 0, 1.5},          {"1.1.2025", 0, std::nullopt}, {"1.1.2025", 1, 5.8},
        {"31.12.2023", 1, std::nullopt}, {"1.1.2025", 7, std::nullopt}, // no such kind
    };
    for (const auto& c : cases)
        EXPECT_EQ(io.FindMileageRate(c.day, c.kind), c.expected) << c.day << " " << c.kind;
    EXPECT_EQ(io.FindFuelPrice("1.1.2025", 1), std::nullopt); // no file
    // The same question as in the table, asked through the call that cannot tell "no rate" from a
    // rate of 0.
    EXPECT_EQ(io.GetMileageRate("1.1.2025", 0), 0);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Rates, TheShippedFilesHoldTheDecreesFigures)
{
    for (const char* name : {"Sazby.xml", "PHM.xml"})
        ASSERT_TRUE(
            QFile::copy(vx::test::sourceFolder() + QStringLiteral("/data/") + name, program.filePath(name)));
    // The days lie on both sides of the turn of the year: kind 1 has no rate on 31.12.2023 and 5.6
    // the day after.
    const struct {
        bool fuel;
        const char* day;
        int kind;
        std::optional<double> expected;
    } cases[] = {
        {false, "31.12.2023", 1, std::nullopt}, {false, "1.1.2024", 1, 5.6},
        {false, "31.12.2024", 2, 5.6},          {false, "1.1.2025", 3, 5.8},
        {false, "10.3.2025", 1, 5.8},           {false, "10.3.2025", 0, std::nullopt},
        {false, "10.3.2025", 4, std::nullopt},  {true, "1.1.2024", 1, 38.2},
        {true, "31.12.2024", 5, 38.7},          {true, "10.3.2025", 1, 35.8},
        {true, "10.3.2025", 5, 34.7},           {true, "10.3.2025", 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fuel ? io.FindFuelPrice(c.day, c.kind) : io.FindMileageRate(c.day, c.kind), c.expected)
            << (c.fuel ? "PHM " : "Sazby ") << c.day << " " << c.kind;
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Rates, FailuresGiveZero)
{
    // Missing files: silently.
    EXPECT_EQ(io.GetMileageRate("2.1.2025", 1), 0);
    // PHM.xml is absent as well, so both lookups take the silent way.
    EXPECT_EQ(io.GetFuelPrice("2.1.2025", 1), 0);
    EXPECT_TRUE(boxes.calls().empty());

    // A day that is no date, and a file that is no recordset: told once each.
    copy("Sazby.xml");
    // The file has to be present for this step, because without it the lookup ends silently, as
    // above.
    EXPECT_EQ(io.GetMileageRate("32.1.2025", 1), 0);
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_TRUE(boxes.calls()[0].text.contains("32.1.2025"));
    // Forgets the first message, so that the count below belongs to the damaged file alone.
    boxes.clear();
    {
        // The file object lives in its own block, so its content is flushed and closed before the
        // lookup reads it.
        QFile f(program.filePath("PHM.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<xml><rs:data>");
    }
    EXPECT_EQ(io.GetFuelPrice("2.1.2025", 1), 0);
    EXPECT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(manager->DataVexlor->DataSetExists("Sazby"), 0);
}
