/*
 * Fills the kilometres missing between consecutive trips of a log book with new trips. Piece works
 * out a single trip for one hole from the day, distance and odometer limits and, where one fits, a
 * template. Two routines apply it until no hole yields another trip: one goes through each hole in
 * turn, the other walks the growing list again after every insertion. Both return the new trips
 * and leave the given rows unchanged. When nothing was added, a further function words the reason
 * for the user.
 */
#include "vexmain/logbook/completionrules.h"

#include <algorithm>
#include <optional>

namespace vx::logbook {

namespace {

// An empty date reads as the zero date, as the data layer gives it.
QDate DayOf(const QDate& Day)
{
    return Day.isValid() ? Day : QDate(1899, 12, 30);
}

// Count must be at least 1, which both callers in Piece ensure. An answer outside the range is
// pulled back into it, and without a Random function the draw is 0.
int Draw(const TRandomIndex& Random, int Count)
{
    const int k = Random ? Random(Count) : 0;
    return std::clamp(k, 0, Count - 1);
}

// The piece that fills (part of) the hole between the previous trip, ending at Previous on
// PreviousDay, and the row; none when the hole is closed or does not qualify.
std::optional<TCompletionTrip> Piece(int Previous, const QDate& PreviousDay, const TCompletionRow& Row,
                                     const TCompletionSettings& Settings, const TTemplateSource& Templates,
                                     const TRandomIndex& Random)
{
    if (Row.StartKm <= Previous)
        return std::nullopt;
    const QDate day = NextAllowedDay(DayOf(PreviousDay), Settings.Weekdays);
    // The day has to lie strictly before the row's own day. Only the next allowed day is tried: if
    // it falls before From, the hole is left as it is and not moved forward into the period.
    if (!day.isValid() || !(day < DayOf(Row.Day)) || day < Settings.From || day > Settings.To)
        return std::nullopt;
    // With Previous 1000, the row starting at 1250 and 100 km a day, successive pieces without
    // templates end at 1100, 1200 and 1250. A rest of exactly 100 km also counts as capped.
    const bool capped = Row.StartKm - Previous >= Settings.KmPerDay;
    const int end = capped ? Previous + Settings.KmPerDay : Row.StartKm;
    // Both ends have to lie within the odometer limits; a piece that crosses one is rejected, not
    // shortened.
    if (Previous < Settings.KmFrom || end > Settings.KmTo)
        return std::nullopt;

    TCompletionTrip trip;
    trip.StartKm = Previous;
    trip.EndKm = end;
    trip.Day = day;
    const std::vector<TTripTemplate> fitting =
        Templates ? Templates(end - Previous) : std::vector<TTripTemplate>{};
    if (!fitting.empty()) {
        trip.Template = fitting[size_t(Draw(Random, int(fitting.size())))];
        trip.HasTemplate = true;
        // A capped piece takes its length from the template. With MinKm 40, MaxKm 80 and 100 km a
        // day, the draw of 0 to 39 gives 40 to 79 km. A piece that is not capped keeps its length,
        // because it has to end exactly where the row starts.
        if (capped) {
            const int shortest = trip.Template.MinKm;
            const int longest = std::min(Settings.KmPerDay, trip.Template.MaxKm);
            const int extra = longest > shortest ? Draw(Random, longest - shortest) : 0;
            trip.EndKm = Previous + shortest + extra;
        }
    }
    return trip;
}

// Both completion routines pass this test first. A hole needs a trip on either side, hence two
// rows, and with no weekday switched on there is no day to place a trip on.
bool CanComplete(const std::vector<TCompletionRow>& Rows, const TCompletionSettings& Settings)
{
    // A day's kilometres under 1 would give trips of no or negative length for ever.
    return Rows.size() >= 2 && Settings.KmPerDay >= 1 &&
           std::any_of(Settings.Weekdays.begin(), Settings.Weekdays.end(), [](bool On) { return On; });
}

} // namespace

const std::array<const char*, 9>& TemplateColumns()
{
    static const std::array<const char*, 9> columns = {"driver",   "iddriver", "trasa", "ucel", "soukroma",
                                                       "svozikem", "mistophm", "phml",  "phmkc"};
    return columns;
}

// An invalid date is no holiday. Besides the fixed dates, Easter Monday counts in every year and
// Good Friday from 2016 on.
bool IsCzechPublicHoliday(const QDate& Day)
{
    if (!Day.isValid())
        return false;
    static constexpr std::array<std::pair<int, int>, 11> fixed = {
        {{1, 1}, {5, 1}, {5, 8}, {7, 5}, {7, 6}, {9, 28}, {10, 28}, {11, 17}, {12, 24}, {12, 25}, {12, 26}}};
    if (std::find(fixed.begin(), fixed.end(), std::pair{Day.month(), Day.day()}) != fixed.end())
        return true;
    // Easter Sunday of the Gregorian calendar (the anonymous algorithm).
    const int y = Day.year();
    // For 2024: a = 10, b = 20, c = 24, h = 4, l = 5 and m = 0, so the sum is 123. 123 / 31 = 3
    // and 123 % 31 + 1 = 31 give 31 March, which makes 29 March and 1 April holidays.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
    const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    const QDate easter(y, month, day);
    return Day == easter.addDays(1) || (y >= 2016 && Day == easter.addDays(-2));
}

// Weekdays runs from Monday at 0 to Sunday at 6, and a holiday is looked up as a Sunday. With
// Monday to Friday allowed, the day after 23 December 2024 is the 27th, since the 24th to the 26th
// are holidays. An invalid start or an empty choice gives an invalid date.
QDate NextAllowedDay(const QDate& After, const std::array<bool, 7>& Weekdays)
{
    if (!After.isValid() || std::none_of(Weekdays.begin(), Weekdays.end(), [](bool On) { return On; }))
        return {};
    // Holidays lie at most three in a row and never fill a weekday for more than a few weeks.
    for (int step = 1; step <= 366; ++step) {
        const QDate day = After.addDays(step);
        if (Weekdays[IsCzechPublicHoliday(day) ? 6 : size_t(day.dayOfWeek() - 1)])
            return day;
    }
    return {};
}

std::vector<TCompletionTrip> CompleteLogBook(const std::vector<TCompletionRow>& Rows,
                                             const TCompletionSettings& Settings,
                                             const TTemplateSource& Templates, const TRandomIndex& Random)
{
    std::vector<TCompletionTrip> trips;
    if (!CanComplete(Rows, Settings))
        return trips;
    // Counting starts at the end of the first row, so whatever lies before that trip is not
    // filled.
    int previous = Rows[0].EndKm;
    QDate previousDay = Rows[0].Day;
    for (size_t i = 1; i < Rows.size(); ++i) {
        // The hole before the row, piece by piece: each new trip is the previous one of the next.
        while (auto trip = Piece(previous, previousDay, Rows[i], Settings, Templates, Random)) {
            // Before is the index in Rows of the trip that the new one precedes; several new trips
            // can share it and are returned in driving order. The loop ends because each piece
            // falls on a later day than the last and has to stay before the row's day.
            trip->Before = int(i);
            previous = trip->EndKm;
            previousDay = trip->Day;
            trips.push_back(std::move(*trip));
        }
        // The next hole is measured from the listed row itself, even when the hole before it could
        // not be closed completely.
        previous = Rows[i].EndKm;
        previousDay = Rows[i].Day;
    }
    return trips;
}

std::vector<TCompletionTrip> CompleteLogBookByWalks(const std::vector<TCompletionRow>& Rows,
                                                    const TCompletionSettings& Settings,
                                                    const TTemplateSource& Templates,
                                                    const TRandomIndex& Random)
{
    std::vector<TCompletionTrip> trips;
    if (!CanComplete(Rows, Settings))
        return trips;
    // The list as it grows: the listed rows (their index) and the new ones (-1).
    struct Listed {
        TCompletionRow Row;
        int Origin;
    };
    std::vector<Listed> list;
    list.reserve(Rows.size());
    for (size_t i = 0; i < Rows.size(); ++i)
        list.push_back({Rows[i], int(i)});
    // A walk ends at its first insertion and a new one starts at the top; a walk without an
    // insertion ends the work. The inserted trip starts where its predecessor ends, so the next
    // walk finds no hole before it and goes on to the rest behind it.
    for (bool inserted = true; inserted;) {
        inserted = false;
        int previous = list[0].Row.EndKm;
        QDate previousDay = list[0].Row.Day;
        for (size_t i = 1; i < list.size(); ++i) {
            if (auto trip = Piece(previous, previousDay, list[i].Row, Settings, Templates, Random)) {
                // Skips new trips up to the next listed row. There is one, because insertions go
                // before an existing entry and the last entry therefore remains a listed row.
                size_t after = i;
                while (list[after].Origin < 0)
                    ++after;
                trip->Before = list[after].Origin;
                // The insertion shifts the entries from i on, so Before is worked out ahead of it.
                // The trip is moved into the result last, after its fields have been copied.
                list.insert(list.begin() + std::ptrdiff_t(i), {{trip->StartKm, trip->EndKm, trip->Day}, -1});
                trips.push_back(std::move(*trip));
                inserted = true;
                break;
            }
            previous = list[i].Row.EndKm;
            previousDay = list[i].Row.Day;
        }
    }
    return trips;
}

// The checks run in order and the first that applies gives the text. The last message is reached
// by elimination: the odometer limits are not tested here, so the function makes sense only after
// a run that added nothing.
QString NothingAddedReason(const std::vector<TCompletionRow>& Rows, const TCompletionSettings& Settings)
{
    if (Rows.empty())
        return QStringLiteral("v seznamu není žádná jízda vozidla. Km se doplňují mezi dvěma jízdami: "
                              "zadejte jízdu s počátečním a jízdu s konečným stavem tachometru.");
    if (Rows.size() < 2)
        return QStringLiteral("chybí jízda s konečným stavem tachometru. Km se doplňují jen mezi dvěma "
                              "jízdami seznamu: zadejte poslední jízdu období s konečným stavem "
                              "tachometru a spusťte doplnění znovu.");
    if (Settings.KmPerDay < 1)
        return QStringLiteral("maximální vzdálenost v jednom dni musí být alespoň 1 km.");
    // A 64-bit sum, so that many large holes cannot overflow it. Rows that touch or overlap are
    // skipped and do not reduce it.
    qint64 missing = 0;
    bool dayFound = false;
    for (size_t i = 1; i < Rows.size(); ++i) {
        const TCompletionRow& before = Rows[i - 1];
        if (Rows[i].StartKm <= before.EndKm)
            continue;
        missing += Rows[i].StartKm - before.EndKm;
        // The same day test as in Piece; one hole with a usable day is enough to rule out the
        // calendar as the reason.
        const QDate day = NextAllowedDay(DayOf(before.Day), Settings.Weekdays);
        dayFound = dayFound ||
                   (day.isValid() && day < DayOf(Rows[i].Day) && day >= Settings.From && day <= Settings.To);
    }
    if (missing == 0)
        return QStringLiteral("mezi jízdami seznamu nechybí žádné km.");
    // A choice with no weekday switched on ends here too, because NextAllowedDay then returns an
    // invalid date.
    if (!dayFound)
        return QStringLiteral("chybějící km (%1 km) nelze umístit: mezi jízdami není v zadaném období "
                              "žádný povolený den (svátky se počítají jako neděle).")
            .arg(missing);
    return QStringLiteral("chybějící km (%1 km) leží mimo zadaný počáteční a koncový stav tachometru.")
        .arg(missing);
}

// Spaces around the number are accepted, so " 12 " passes. "12.5", an empty text and a number
// beyond the range of int do not.
bool IsWholeNumber(const QString& Text)
{
    bool ok = false;
    Text.trimmed().toInt(&ok);
    return ok && !Text.trimmed().isEmpty();
}

// Fallback replaces a text that cannot be read as a number; a readable zero or negative value is
// returned as it is.
int CompletionNumber(const QString& Text, int Fallback)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

} // namespace vx::logbook
