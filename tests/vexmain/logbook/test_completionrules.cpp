// "Doplnění km" without widgets: the trips the walk finds over listed rows, the templates and the
// draws, and the one pass against the walk that starts again after each new trip.

#include "vexmain/logbook/completionrules.h"
#include "vexmain/logbook/logfilerules.h"

#include <gtest/gtest.h>

#include <random>

using namespace vx::logbook;

namespace {

// Index 0 is Monday and 6 Sunday, the order Weekday below uses too.
constexpr std::array<bool, 7> MonToFri = {true, true, true, true, true, false, false};
constexpr std::array<bool, 7> AllDays = {true, true, true, true, true, true, true};
constexpr std::array<bool, 7> TuesdayOnly = {false, true, false, false, false, false, false};

const char* const Weekday[] = {"po", "út", "st", "čt", "pá", "so", "ne"};

// Each trip as "day d.M. start-end", with "*" when it took a template.
QStringList Listed(const std::vector<TCompletionTrip>& Trips)
{
    // QDate counts Monday as 1, hence the minus one: Tuesday 5.3.2024 from 1100 to 1225 reads "út
    // 5.3. 1100-1225".
    QStringList texts;
    for (const auto& t : Trips)
        texts << QStringLiteral("%1 %2-%3%4")
                     .arg(QString::fromUtf8(Weekday[t.Day.dayOfWeek() - 1]) +
                          t.Day.toString(QStringLiteral(" d.M.")))
                     .arg(t.StartKm)
                     .arg(t.EndKm)
                     .arg(t.HasTemplate ? QStringLiteral("*") : QString());
    return texts;
}

TCompletionSettings Settings(const std::array<bool, 7>& Days, int KmPerDay, int KmTo = 1700,
                             const QDate& From = QDate(2024, 3, 4))
{
    // The period ends on the day of the second trip of TwoMondays(), and the default KmTo of 1700
    // is that trip's last reading. A second trip from 2100 therefore needs a KmTo of 2200.
    TCompletionSettings s;
    s.From = From;
    s.To = QDate(2024, 3, 11);
    s.KmFrom = 1000;
    s.KmTo = KmTo;
    s.Weekdays = Days;
    s.KmPerDay = KmPerDay;
    return s;
}

TTripTemplate Template(int MinKm, int MaxKm, const QString& Driver)
{
    TTripTemplate t;
    t.Values[0] = Driver;
    t.MinKm = MinKm;
    t.MaxKm = MaxKm;
    return t;
}

// Vehicle trips of 1000-1100 km on Monday 4.3.2024 and from the start on Monday 11.3.2024.
std::vector<TCompletionRow> TwoMondays(int SecondStart = 1600)
{
    // The hole between the trips is SecondStart less 1100: 500 km by default, 30 for 1130, none
    // for 1100, and for 1050 the trips overlap by 50.
    return {{1000, 1100, QDate(2024, 3, 4)}, {SecondStart, SecondStart + 100, QDate(2024, 3, 11)}};
}

// Every case runs through the one pass and the restarting walk, which have to agree. Pieces of
// KmPerDay go on the allowed days strictly between the two trips: 500 km at 125 take Tuesday to
// Friday, while 1000 km over the six days to Sunday leave 250 open. With the period from 6.3. the
// first allowed day, 5.3., lies too early, and the whole hole is given up instead of starting on
// the 6th.
TEST(CompletionRules, HolesAreFilledOnAllowedDaysByTheDaysKilometres)
{
    const struct {
        const char* name;
        std::vector<TCompletionRow> rows;
        TCompletionSettings settings;
        QStringList trips;
    } cases[] = {
        {"Mon-Fri, 125 a day",
         TwoMondays(),
         Settings(MonToFri, 125),
         {"út 5.3. 1100-1225", "st 6.3. 1225-1350", "čt 7.3. 1350-1475", "pá 8.3. 1475-1600"}},
        {"only Tuesday: 375 km stay open", TwoMondays(), Settings(TuesdayOnly, 125), {"út 5.3. 1100-1225"}},
        {"every day, 250 km stay open",
         TwoMondays(2100),
         Settings(AllDays, 125, 2200),
         {"út 5.3. 1100-1225", "st 6.3. 1225-1350", "čt 7.3. 1350-1475", "pá 8.3. 1475-1600",
          "so 9.3. 1600-1725", "ne 10.3. 1725-1850"}},
        {"first allowed day before od: skipped",
         TwoMondays(),
         Settings(MonToFri, 125, 1700, QDate(2024, 3, 6)),
         {}},
        {"overlap", TwoMondays(1050), Settings(MonToFri, 125), {}},
        {"no hole", TwoMondays(1100), Settings(MonToFri, 125), {}},
        {"a hole under the day's km is filled exactly",
         TwoMondays(1130),
         Settings(MonToFri, 125),
         {"út 5.3. 1100-1130"}},
        {"koncový stops the pieces",
         TwoMondays(),
         Settings(MonToFri, 125, 1350),
         {"út 5.3. 1100-1225", "st 6.3. 1225-1350"}},
        {"no day allowed", TwoMondays(), Settings({}, 125), {}},
        {"0 km a day", TwoMondays(), Settings(MonToFri, 0), {}},
        {"one row", {{1000, 1100, QDate(2024, 3, 4)}}, Settings(MonToFri, 125), {}},
        {"next trip on the next day",
         {{1000, 1100, QDate(2024, 3, 4)}, {1600, 1700, QDate(2024, 3, 5)}},
         Settings(MonToFri, 125),
         {}},
    };
    for (const auto& c : cases) {
        const auto trips = CompleteLogBook(c.rows, c.settings, {}, {});
        EXPECT_EQ(Listed(trips), c.trips) << c.name;
        EXPECT_EQ(Listed(CompleteLogBookByWalks(c.rows, c.settings, {}, {})), c.trips) << c.name;
        // The only hole lies before row 1, and pieces already added do not shift the index, so the
        // fourth piece reports 1 like the first.
        for (const auto& t : trips)
            EXPECT_EQ(t.Before, 1) << c.name;
    }
}

TEST(CompletionRules, PublicHolidaysAreSkippedAsSundays)
{
    // Good Friday and Easter Monday move with Easter Sunday, which falls on 5.4.2026, 27.3.2016
    // and 28.3.2027. The Sunday itself counts as no holiday, which makes no difference to the day
    // rule, and an invalid date gives false.
    const struct {
        QDate day;
        bool holiday;
    } days[] = {
        {QDate(2026, 1, 1), true},    {QDate(2026, 4, 3), true},  // Good Friday
        {QDate(2026, 4, 6), true},    {QDate(2026, 4, 5), false}, // Easter Monday; Easter Sunday
        {QDate(2015, 4, 3), false},   {QDate(2016, 3, 25), true}, // Good Friday only from 2016
        {QDate(2027, 3, 29), true},   {QDate(2026, 5, 1), true},
        {QDate(2026, 5, 8), true},    {QDate(2026, 7, 5), true},
        {QDate(2026, 7, 6), true},    {QDate(2026, 9, 28), true},
        {QDate(2026, 10, 28), true},  {QDate(2026, 11, 17), true},
        {QDate(2026, 12, 24), true},  {QDate(2026, 12, 25), true},
        {QDate(2026, 12, 26), true},  {QDate(2026, 12, 27), false},
        {QDate(2026, 12, 31), false}, {QDate(), false},
    };
    for (const auto& d : days)
        EXPECT_EQ(IsCzechPublicHoliday(d.day), d.holiday) << d.day.toString().toStdString();
    // From Wednesday 23.12.2026: Christmas and the weekend skipped; a holiday counts as a Sunday.
    EXPECT_EQ(NextAllowedDay(QDate(2026, 12, 23), MonToFri), QDate(2026, 12, 28));
    EXPECT_EQ(NextAllowedDay(QDate(2026, 12, 23), AllDays), QDate(2026, 12, 24));
    constexpr std::array<bool, 7> FridayOnly = {false, false, false, false, true, false, false};
    EXPECT_EQ(NextAllowedDay(QDate(2026, 12, 23), FridayOnly), QDate(2027, 1, 8)); // 25.12., 1.1.

    // A December with two trips: the pieces go round the holidays; what finds no day stays open.
    const std::vector<TCompletionRow> december = {{1000, 1100, QDate(2026, 12, 22)},
                                                  {1600, 1700, QDate(2026, 12, 30)}};
    TCompletionSettings s;
    s.From = QDate(2026, 12, 1);
    s.To = QDate(2026, 12, 31);
    s.KmFrom = 1000;
    s.KmTo = 1700;
    s.Weekdays = MonToFri;
    s.KmPerDay = 125;
    // 24. to 26.12. are holidays and the 27th a Sunday, so only three days remain: 375 of the 500
    // km find a place and 1475 to 1600 stays open.
    const QStringList expected{"st 23.12. 1100-1225", "po 28.12. 1225-1350", "út 29.12. 1350-1475"};
    EXPECT_EQ(Listed(CompleteLogBook(december, s, {}, {})), expected);
    EXPECT_EQ(Listed(CompleteLogBookByWalks(december, s, {}, {})), expected);
}

// The cases look for a fragment of the reason, so the wording around it may change, and check that
// the same input really adds no trip. With KmTo 1200 the first piece of 1100 to 1225 would pass
// the limit; it is dropped, not shortened to 1200.
TEST(CompletionRules, NothingAddedSaysWhy)
{
    const auto s = Settings(MonToFri, 125);
    const struct {
        const char* name;
        std::vector<TCompletionRow> rows;
        TCompletionSettings settings;
        const char* reason;
    } cases[] = {
        {"no trip", {}, s, "v seznamu není žádná jízda"},
        {"one trip in the month",
         {{1000, 1100, QDate(2024, 3, 4)}},
         s,
         "chybí jízda s konečným stavem tachometru"},
        {"no hole", TwoMondays(1100), s, "nechybí žádné km"},
        {"an overlap is no hole", TwoMondays(1050), s, "nechybí žádné km"},
        {"no allowed day before the next trip",
         {{1000, 1100, QDate(2024, 3, 4)}, {1600, 1700, QDate(2024, 3, 5)}},
         s,
         "chybějící km (500 km) nelze umístit"},
        {"holidays only between the trips",
         {{1000, 1100, QDate(2026, 12, 23)}, {1600, 1700, QDate(2026, 12, 28)}},
         [] {
             // Settings() fixes the end at 11.3.2024, so both ends are moved to December 2026.
             // Between Wednesday 23.12. and Monday 28.12. lie three holidays and a Sunday, which
             // leaves Monday to Friday without a day.
             auto december = Settings(MonToFri, 125);
             december.From = QDate(2026, 12, 1);
             december.To = QDate(2026, 12, 31);
             return december;
         }(),
         "svátky se počítají jako neděle"},
        {"outside the readings", TwoMondays(), Settings(MonToFri, 125, 1200),
         "mimo zadaný počáteční a koncový"},
        {"0 km a day", TwoMondays(), Settings(MonToFri, 0), "alespoň 1 km"},
    };
    for (const auto& c : cases) {
        const QString reason = NothingAddedReason(c.rows, c.settings);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << c.name << ": " << reason.toStdString();
        EXPECT_TRUE(CompleteLogBook(c.rows, c.settings, {}, {}).empty()) << c.name;
    }
}

TEST(CompletionRules, TemplatesGiveThePiecesTheirLengthAndValues)
{
    std::vector<int> asked, drawn;
    // Stands for the template table: it is asked with the wished length, the smaller of the day's
    // kilometres and what is left of the hole, and offers its one template for 100 to 200 km.
    const TTemplateSource oneTemplate = [&](int Length) {
        asked.push_back(Length);
        return Length >= 100 && Length <= 200
                   ? std::vector<TTripTemplate>{Template(100, 200, QStringLiteral("Novák"))}
                   : std::vector<TTripTemplate>{};
    };
    // The highest number each time: a piece of a capped hole is 100 + 24 km.
    const TRandomIndex highest = [&](int Count) {
        drawn.push_back(Count);
        return Count - 1;
    };
    // The length draw has 25 choices, 125 less the template's 100, so a drawn piece has 100 to 124
    // km and not the full 125.
    auto trips = CompleteLogBook(TwoMondays(), Settings(MonToFri, 125), oneTemplate, highest);
    EXPECT_EQ(Listed(trips), (QStringList{"út 5.3. 1100-1224*", "st 6.3. 1224-1348*", "čt 7.3. 1348-1472*",
                                          "pá 8.3. 1472-1596*"}));
    // The hole shrinks from 500 over 376 and 252 to 128 km, still at least 125 at each question.
    // The last 4 km are not asked for, because Friday was the last allowed day.
    EXPECT_EQ(asked, (std::vector<int>{125, 125, 125, 125}));
    // The template, then the length, for each piece.
    EXPECT_EQ(drawn, (std::vector<int>{1, 25, 1, 25, 1, 25, 1, 25}));
    EXPECT_EQ(trips[0].Template.Values[0].toString(), QStringLiteral("Novák"));

    // The lowest: 100 km pieces.
    const TRandomIndex lowest = [](int) { return 0; };
    EXPECT_EQ(Listed(CompleteLogBook(TwoMondays(), Settings(MonToFri, 125), oneTemplate, lowest)),
              (QStringList{"út 5.3. 1100-1200*", "st 6.3. 1200-1300*", "čt 7.3. 1300-1400*",
                           "pá 8.3. 1400-1500*"}));

    // A hole of 150 km at 200 a day: one exact trip, the template drawn but no length.
    drawn.clear();
    asked.clear();
    trips = CompleteLogBook(TwoMondays(1250), Settings(MonToFri, 200), oneTemplate, highest);
    EXPECT_EQ(Listed(trips), QStringList{"út 5.3. 1100-1250*"});
    EXPECT_EQ(asked, std::vector<int>{150});
    // A hole no longer than the day's kilometres is filled to its end, so only the choice of
    // template costs a draw.
    EXPECT_EQ(drawn, std::vector<int>{1});

    // A hole of 30 km that no template covers: a trip without one, nothing drawn.
    drawn.clear();
    trips = CompleteLogBook(TwoMondays(1130), Settings(MonToFri, 125), oneTemplate, highest);
    EXPECT_EQ(Listed(trips), QStringList{"út 5.3. 1100-1130"});
    EXPECT_TRUE(drawn.empty());

    // Two fitting templates: the draw picks one.
    const TTemplateSource two = [](int) {
        return std::vector<TTripTemplate>{Template(0, 500, QStringLiteral("A")),
                                          Template(0, 500, QStringLiteral("B"))};
    };
    for (int k : {0, 1}) {
        trips = CompleteLogBook(TwoMondays(1130), Settings(MonToFri, 125), two, [k](int) { return k; });
        ASSERT_EQ(trips.size(), 1u);
        EXPECT_EQ(trips[0].Template.Values[0].toString(), k == 0 ? QStringLiteral("A") : QStringLiteral("B"));
    }
}

// Listed rows with holes of every kind, their dates a few days apart.
std::vector<TCompletionRow> RandomRows(std::mt19937& Random, int Count)
{
    std::vector<TCompletionRow> rows;
    int km = 1000;
    QDate day(2024, 1, 1);
    for (int i = 0; i < Count; ++i) {
        const int kind = int(Random() % 4);
        // Kind 0 steps back up to 49 km (an overlap), kind 1 joins on, kinds 2 and 3 leave a hole
        // of up to 699 km.
        const int start = kind == 0 ? km - int(Random() % 50) : kind == 1 ? km : km + int(Random() % 700);
        const int end = start + int(Random() % 200);
        day = day.addDays(int(Random() % 6));
        rows.push_back({start, end, day});
        km = end;
    }
    return rows;
}

TEST(CompletionRules, OnePassFindsWhatTheRestartingWalkFinds)
{
    std::mt19937 rows(7);
    for (int round = 0; round < 20; ++round) {
        const auto listed = RandomRows(rows, 60);
        TCompletionSettings s;
        s.From = QDate(2024, 1, 10);
        s.To = QDate(2024, 6, 1);
        s.KmFrom = 1200;
        s.KmTo = 30000;
        // Even rounds allow Sundays, and with them holidays; KmPerDay grows from 60 to 250 over
        // the rounds.
        s.Weekdays = {true, false, true, true, false, true, round % 2 == 0};
        s.KmPerDay = 60 + round * 10;
        // Under 20 km nothing fits, from 50 to 150 both templates do, and otherwise one, so the
        // template draw has one or two choices.
        const TTemplateSource templates = [](int Length) {
            std::vector<TTripTemplate> found;
            if (Length >= 20 && Length <= 150)
                found.push_back(Template(20, 150, QStringLiteral("krátká")));
            if (Length >= 50)
                found.push_back(Template(50, 400, QStringLiteral("dlouhá")));
            return found;
        };
        // Two generators with the same seed: both functions must draw in the same order and with
        // the same limits to get the same trips. The fixed seeds also make a failing round
        // repeatable.
        std::mt19937 a(round), b(round);
        const auto pass =
            CompleteLogBook(listed, s, templates, [&](int n) { return int(a() % unsigned(n)); });
        const auto walks =
            CompleteLogBookByWalks(listed, s, templates, [&](int n) { return int(b() % unsigned(n)); });
        ASSERT_EQ(pass.size(), walks.size()) << round;
        for (size_t i = 0; i < pass.size(); ++i) {
            EXPECT_EQ(pass[i].StartKm, walks[i].StartKm);
            EXPECT_EQ(pass[i].EndKm, walks[i].EndKm);
            EXPECT_EQ(pass[i].Day, walks[i].Day);
            EXPECT_EQ(pass[i].Before, walks[i].Before);
            EXPECT_EQ(pass[i].Template.Values[0], walks[i].Template.Values[0]);
            // Never longer than the day's kilometres; a template's piece never shorter than it.
            EXPECT_LE(pass[i].EndKm - pass[i].StartKm, s.KmPerDay);
            if (pass[i].HasTemplate && pass[i].EndKm - pass[i].StartKm < s.KmPerDay)
                EXPECT_GE(pass[i].EndKm - pass[i].StartKm, pass[i].Template.MinKm);
        }
        // The next numbers differ when one function made an extra draw, which shows up here even
        // where the trips agree.
        EXPECT_EQ(a(), b()) << "the same numbers were drawn";
    }
}

TEST(CompletionRules, TheWizardsNumbersAndTheLogBookFileName)
{
    EXPECT_EQ(CompletionNumber(QStringLiteral("125"), 100), 125);
    // Text that is no whole number gives the second argument instead; 12,5 is not cut to 12.
    EXPECT_EQ(CompletionNumber(QStringLiteral("12,5"), 100), 100);
    EXPECT_EQ(CompletionNumber(QStringLiteral(""), 0), 0);
    EXPECT_TRUE(IsWholeNumber(QStringLiteral("-5")));
    EXPECT_FALSE(IsWholeNumber(QStringLiteral("abc")));
    EXPECT_FALSE(IsWholeNumber(QString()));
    // The search starts after the given day: from Friday 8.3. it goes to Monday, though Friday is
    // allowed. With no weekday allowed it ends with an invalid date.
    EXPECT_EQ(NextAllowedDay(QDate(2024, 3, 8), MonToFri), QDate(2024, 3, 11));
    EXPECT_FALSE(NextAllowedDay(QDate(2024, 3, 8), {}).isValid());

    EXPECT_EQ(LogBookFileName(QStringLiteral("/tmp/kniha")), QStringLiteral("/tmp/kniha.xml"));
    // An .xml ending in upper, lower or mixed case is kept as typed; .xmlx is another ending and
    // gets .xml added.
    EXPECT_EQ(LogBookFileName(QStringLiteral("/tmp/X.XML")), QStringLiteral("/tmp/X.XML"));
    EXPECT_EQ(LogBookFileName(QStringLiteral("/tmp/a.Xml")), QStringLiteral("/tmp/a.Xml"));
    EXPECT_EQ(LogBookFileName(QStringLiteral("/tmp/a.xmlx")), QStringLiteral("/tmp/a.xmlx.xml"));
}

TEST(CompletionRules, AnImportTakesTheTablesColumnsByNameButTheKeys)
{
    using vx::ado::Field;
    using vx::ado::FieldType;
    const std::vector<Field> table = {{"klic", FieldType::AutoInc},
                                      {"idcar", FieldType::Integer},
                                      {"startkm", FieldType::Integer},
                                      {"spz", FieldType::String, 50},
                                      {"datum", FieldType::DateTime}};
    const std::vector<Field> file = {
        {"SPZ", FieldType::String}, {"klic", FieldType::Integer}, {"startkm", FieldType::String}};
    // Names are matched without regard to case, so SPZ fills spz. klic stays out although the file
    // has it, and idcar is left out without being reported as missing.
    const TLogBookImport plan = PlanLogBookImport(table, file);
    EXPECT_EQ(plan.TableColumns, (std::vector<int>{2, 3, 4}));
    // Runs parallel to TableColumns: startkm comes from file column 2, spz from 0, and datum has
    // none, marked -1.
    EXPECT_EQ(plan.FileColumns, (std::vector<int>{2, 0, -1}));
    EXPECT_EQ(plan.Missing, QStringList{"datum"});
    // The values follow the plan's order, not the file's: the text 1250 becomes a number for the
    // Integer column, the 5 of klic is passed over and datum stays an invalid QVariant.
    const auto values = ImportedValues(plan, table, {QStringLiteral("1A1"), 5, QStringLiteral("1250")});
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], QVariant(1250));
    EXPECT_EQ(values[1], QVariant(QStringLiteral("1A1")));
    EXPECT_FALSE(values[2].isValid());
    // Text that cannot become the column's number throws instead of importing 0 or nothing.
    EXPECT_THROW(ImportedValues(plan, table, {QStringLiteral("1A1"), 5, QStringLiteral("mnoho")}),
                 std::exception);
}

} // namespace
