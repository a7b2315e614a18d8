#pragma once
// "Doplnění km" without widgets: the trips that close the holes of a vehicle's log book, where a
// trip starts at a higher reading than the trip before it ended. Each new trip lies on an allowed
// weekday after the trip before it and before the next listed trip, is at most the day's
// kilometres long and takes its driver, route, purpose, fuel and flags from an approved regular
// trip whose length range covers it, chosen at random.

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace vx::logbook {

// One listed trip as the completion reads it.
struct TCompletionRow {
    int StartKm = 0;
    int EndKm = 0;
    QDate Day; // invalid for an empty date
};

// The wizard's values as numbers.
struct TCompletionSettings {
    QDate From, To;
    int KmFrom = 0;
    int KmTo = 0;
    std::array<bool, 7> Weekdays{}; // Monday to Sunday
    int KmPerDay = 125;
};

// The columns a new trip takes from its template, in this order.
const std::array<const char*, 9>& TemplateColumns();

// An approved regular trip: the values of TemplateColumns() as stored (NULL stays NULL) and the
// shortest and longest trip it serves.
struct TTripTemplate {
    std::array<QVariant, 9> Values;
    int MinKm = 0;
    int MaxKm = 0;
};

// A trip to insert: it stands before the listed row Before (an index into the rows).
struct TCompletionTrip {
    int StartKm = 0;
    int EndKm = 0;
    QDate Day;
    int Before = 0;
    bool HasTemplate = false;
    TTripTemplate Template;
};

// The approved regular trips that serve a trip of the length, in the database's order.
using TTemplateSource = std::function<std::vector<TTripTemplate>(int Length)>;
// A whole number drawn uniformly from 0 to Count - 1 (Count > 0).
using TRandomIndex = std::function<int(int Count)>;

// A Czech public holiday (státní svátek or ostatní svátek of the law on holidays, Good Friday
// from 2016 on).
bool IsCzechPublicHoliday(const QDate& Day);

// The first allowed day strictly after the day: an allowed weekday, a public holiday counting as a
// Sunday; invalid when no weekday is allowed.
QDate NextAllowedDay(const QDate& After, const std::array<bool, 7>& Weekdays);

// The new trips, in the order the list would insert them, found in one pass over the rows: each
// hole is filled piece by piece until it is closed or no allowed day remains before the next
// trip. Nothing is found with fewer than two rows, no allowed weekday or under 1 km per day.
std::vector<TCompletionTrip> CompleteLogBook(const std::vector<TCompletionRow>& Rows,
                                             const TCompletionSettings& Settings,
                                             const TTemplateSource& Templates, const TRandomIndex& Random);

// The same trips as the list itself walks for them: after each new trip it starts again at the
// first row. It draws the same numbers in the same order; kept as the measure of the one pass.
std::vector<TCompletionTrip> CompleteLogBookByWalks(const std::vector<TCompletionRow>& Rows,
                                                    const TCompletionSettings& Settings,
                                                    const TTemplateSource& Templates,
                                                    const TRandomIndex& Random);

// Why the completion over the rows found no trip to add, as the user is told after "Doplnění
// km nepřidalo žádnou jízdu": the second trip missing, no hole, no allowed day, the readings.
QString NothingAddedReason(const std::vector<TCompletionRow>& Rows, const TCompletionSettings& Settings);

// The wizard's km texts: a whole number, else the fallback ("0" for the readings, "100" for the
// day's kilometres).
int CompletionNumber(const QString& Text, int Fallback);
bool IsWholeNumber(const QString& Text);

} // namespace vx::logbook
