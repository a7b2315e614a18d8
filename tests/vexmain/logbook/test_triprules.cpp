// The trips list's rules: the kilometre and decimal texts, the grid's columns by mode, the
// filter texts and the print requests.

#include "vexmain/logbook/triprules.h"
#include "vexmain/shell/TDialogFactory.h"

#include <gtest/gtest.h>

using namespace vx::logbook;

namespace {

TEST(TripRules, KmTextsAreDecimalsRoundedHalfUp)
{
    const struct {
        const char* text;
        int km;
    } cases[] = {
        {"1250,5", 1251}, {"1250.5", 1251}, {"1250,49", 1250}, {"12 345", 12345}, {"12\u00A0345", 12345},
        {"12.345", 12},   {"0", 0},         {"", 0},           {"abc", 0},        {"12,3,4", 0},
        {"-2,5", -2},     {"1e20", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeKm(QString::fromUtf8(c.text)), c.km) << c.text;
    EXPECT_DOUBLE_EQ(DecimalValue(QStringLiteral("35,5")), 35.5);
    EXPECT_DOUBLE_EQ(DecimalValue(QStringLiteral("35.5")), 35.5);
    EXPECT_DOUBLE_EQ(DecimalValue(QStringLiteral("x")), 0);
    EXPECT_EQ(WholeNumber(QStringLiteral("15")), 15);
    EXPECT_EQ(WholeNumber(QStringLiteral("15,5")), 0);
    EXPECT_EQ(TripDate(QStringLiteral("5.3.2004 10:20:00")), QDate(2004, 3, 5));
    EXPECT_EQ(TripDate(QStringLiteral("05.03.2004")), QDate(2004, 3, 5));
    EXPECT_FALSE(TripDate(QStringLiteral("31.2.2004")).isValid());
}

TEST(TripRules, TheLastDayFollowsTheFirstAndNeverLiesBeforeIt)
{
    const QDate d17(2026, 12, 17), d18(2026, 12, 18), d20(2026, 12, 20);
    const struct {
        QDate oldFirst, last, first, expected;
    } cases[] = {
        {d17, d17, d18, d18},     // standing on the first day: it follows
        {d18, d18, d17, d17},     // back as well
        {d17, d20, d18, d20},     // set apart and still after the first day: kept
        {d17, d20, d20, d20},     // the same day
        {d17, d18, d20, d20},     // set apart, but before the new first day: the first day
        {d17, d17, d17, d17},     // nothing moved
        {d18, d17, d18, d18},     // a stored end before its start is mended
        {d17, QDate(), d18, d18}, // no last day
        {d17, d20, QDate(), d20}, // no first day: left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(TripDateTo(c.oldFirst, c.last, c.first), c.expected)
            << c.oldFirst.toString().toStdString() << " " << c.last.toString().toStdString() << " "
            << c.first.toString().toStdString();

    // A waybill's day raised in its dialog, which shows no last day.
    TTripValues waybill = DefaultTripValues("1A1 0007", d17);
    TWaybillArgs days;
    ToWaybillArgs(waybill, days);
    days.Day = QDateTime(d18, QTime(0, 0));
    FromWaybillArgs(days, waybill);
    EXPECT_EQ(waybill.Datum, d18);
    EXPECT_EQ(waybill.DatumDo, d18);
    // A trip's "do" set before its "Datum" in the trip dialog.
    TTripValues trip = DefaultTripValues("1A1 0007", d17);
    TTripArgs tripDays;
    ToTripArgs(trip, tripDays);
    tripDays.Date = QDateTime(d20, QTime(0, 0));
    tripDays.DateTo = QDateTime(d18, QTime(0, 0));
    FromTripArgs(tripDays, trip);
    EXPECT_EQ(trip.Datum, d20);
    EXPECT_EQ(trip.DatumDo, d20);
}

TEST(TripRules, TheNextWaybillNumberCountsOnFromTheHighest)
{
    const struct {
        QStringList numbers;
        const char* next;
    } cases[] = {
        {{}, "1"},
        {{"0", "0", ""}, "1"}, // new waybills stored the default 0 before
        {{"abc", " "}, "1"},
        {{"1", "2", "3"}, "4"},
        {{"7", "12", "9"}, "13"},
        {{"0099"}, "0100"},
        {{"0012", "0013", "0"}, "0014"},
        {{"PU-7"}, "PU-8"},
        {{"2026/0041", "2026/0042"}, "2026/0043"},
        {{"A9", "B9"}, "B10"}, // the later of equal ones
        {{" 15 "}, "16"},
        {{"99"}, "100"},
        {{"123456789012345678901"}, "1"}, // too long to count on
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextWaybillNumber(c.numbers), QLatin1String(c.next)) << c.numbers.join(',').toStdString();
}

TEST(TripRules, ATripIsPricedByItsKmAtItsOwnOrTheVehiclesPrice)
{
    const struct {
        const char* ownPrice;
        const char* vehiclePrice;
        const char* km;
        const char* hoursPrice;
        const char* price;
        const char* kmTotal;
        const char* total;
    } cases[] = {
        {"0", "15", "100", "0", "15", "1500,00", "1500,00"},   // none of its own: the vehicle's
        {"", "15,50", "3", "0", "15,50", "46,50", "46,50"},    // an empty price counts as none
        {"12.5", "15", "12", "0", "12.5", "150,00", "150,00"}, // its own price stays
        {"0", "", "100", "40", "0", "0,00", "40,00"},          // no price anywhere: only the rest
        {"0", "abc", "100", "0", "0", "0,00", "0,00"},         // a vehicle price that is no number
        {"7", "15", "x", "10,25", "7", "0", "10,25"},          // km that are no number
        {"0,333", "15", "3", "0", "0,333", "1,00", "1,00"},    // hundredths rounded up
    };
    for (const auto& c : cases) {
        TTripValues v;
        v.Set("cenakm", c.ownPrice);
        v.Set("cenacelkemhod", c.hoursPrice);
        TakeVehiclePricePerKm(v, QString::fromUtf8(c.vehiclePrice));
        PriceTrip(v, c.km);
        EXPECT_EQ(v.Text("cenakm"), c.price) << c.ownPrice << " " << c.vehiclePrice;
        EXPECT_EQ(v.Text("cenacelkemkm"), c.kmTotal) << c.ownPrice << " " << c.km;
        EXPECT_EQ(v.Text("celkem"), c.total) << c.ownPrice << " " << c.km;
    }
}

QString Shown(bool Km, bool Hours, bool Volume, bool LogBook)
{
    const auto shown = TripColumnsShown(Km, Hours, Volume, LogBook);
    QStringList fields;
    for (size_t c = 0; c < shown.size(); ++c)
        if (shown[c])
            fields << QString::fromLatin1(TripColumns()[c].Field);
    return fields.join(QLatin1Char(' '));
}

TEST(TripRules, ColumnsByModeAndSwitches)
{
    EXPECT_EQ(Shown(false, false, false, false),
              QStringLiteral("cislo datum driver driver2 zakaznik phml phmkc celkem"));
    EXPECT_EQ(Shown(false, true, false, false),
              QStringLiteral(
                  "cislo datum startmh endmh rozdilmh uznanomh driver driver2 zakaznik phml phmkc cenamh "
                  "celkem cenacelkemmh"));
    EXPECT_EQ(Shown(true, false, true, false),
              QStringLiteral(
                  "cislo datum startkm endkm rozdil uznano objem driver driver2 zakaznik phml phmkc cenakm "
                  "cenao celkem cenacelkemkm cenacelkemobjem"));
    const QString logBook =
        QStringLiteral("datum trasa ucel startkm endkm rozdil driver phml phmkc nahradacelkem odsouhlasena");
    EXPECT_EQ(Shown(false, false, false, true), logBook);
    EXPECT_EQ(Shown(true, true, true, true), logBook);
    EXPECT_EQ(TripMenuCaptions(true)[1], QStringLiteral("Editovat jízdu"));
    EXPECT_EQ(TripMenuCaptions(false)[2], QStringLiteral("Smazat puťovku"));
}

TEST(TripRules, FilterTexts)
{
    EXPECT_EQ(MonthPeriodCondition(3, 2024), QStringLiteral("(mesic=3) and (rok=2024)"));
    EXPECT_EQ(MonthPeriodCondition(0, 2024), QString());
    EXPECT_EQ(MonthPeriodCondition(-1, 2024), QString());
    EXPECT_EQ(DialogFilterCondition(QDate(2024, 2, 1), QDate(2024, 2, 29), QStringLiteral("A'B")),
              QStringLiteral("(datum>=#2/1/2024#) AND (datum<#3/1/2024#) AND (zakaznik LIKE 'A''B')"));
    EXPECT_EQ(DialogFilterCondition(QDate(2024, 12, 10), QDate(2024, 1, 5), QString()),
              QStringLiteral("(datum>=#12/10/2024#) AND (datum<#1/6/2024#)"));
}

TEST(TripRules, PrintRequestsByNode)
{
    TNodeInfo vehicle{TGroup::None, TGroup::RetiredVehicles, true, 3, QStringLiteral("2B2 0003")};
    TNodeInfo driver{TGroup::None, TGroup::Drivers, true, 4, QStringLiteral("O'Brien")};
    TNodeInfo vehicles{TGroup::Vehicles, TGroup::None, false, 0, QStringLiteral("Vozidla")};
    TNodeInfo crew{TGroup::None, TGroup::Crew, true, 6, QStringLiteral("Mach")};
    const auto text = [](const TTripPrint& p) { return p.Kind + '|' + p.Filter + '|' + p.Third; };
    EXPECT_EQ(text(TripPrintRequest(vehicle, 0)), QStringLiteral("PutovkyVA|(putovky.idcar=3)|0"));
    EXPECT_EQ(text(TripPrintRequest(driver, 9)),
              QStringLiteral("PutovkyRR|(putovky.driver LIKE 'O''Brien')|"));
    EXPECT_EQ(text(TripPrintRequest(vehicles, 9)), QStringLiteral("PutovkyV||"));
    EXPECT_EQ(text(TripPrintRequest(crew, 9)), QStringLiteral("PutovkyR||"));
}

} // namespace
