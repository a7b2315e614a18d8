#pragma once
// Rules of reading requests from documents that need no database: the day condition of the
// document query, the time windows of documents, and the municipality of an address.

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class TDistribution;
class TObec;
class TRouteStop;

namespace vx::engine {

// A date-time as a day count (30.12.1899 is 0); an invalid value gives nothing.
std::optional<double> dayCount(const QDateTime& value);

// The comparison operators a reading may use: "=", ">", "<", "<=", ">=", "<>".
bool isReadingOperator(const QString& text);

// "datum <operator> #m/d/yyyy#" for a day written "d.m.yyyy"; through the Sybase provider every
// "#" is an apostrophe. Nothing for an operator outside the list or a day that is no date: the
// literal is built from the parsed date only.
std::optional<QString> dayCondition(const QString& day, const QString& comparison, bool sybase);

// A time of day written "H:mm:ss" (or a date-time "d.m.yyyy H:mm:ss") as a day count.
std::optional<double> parseTimeText(const QString& text);

// A document's window for the filter: a start that cannot be read is 0:00:00; an end that cannot
// be read, or one of exactly 0:00:00, is 23:59:59.
struct TimeWindow {
    double Start = 0;
    double End = 0;
};
TimeWindow documentWindow(const std::optional<double>& start, const std::optional<double>& end);
// The chosen window of the dialog's "hh:mm:ss" texts; 0:00:00 and 23:59:59 when not readable.
TimeWindow chosenWindow(const QString& start, const QString& end);
// Both bounds inclusive: windows that touch at one instant meet.
inline bool windowsMeet(const TimeWindow& document, const TimeWindow& chosen)
{
    return chosen.Start <= document.End && chosen.End >= document.Start;
}

// The day a reading of the orders offers: the earliest delivery day of the orders that is not
// before today (the open ones), else today.
QDate defaultReadingDay(const std::vector<QDate>& orderDays, const QDate& today);

// What a reading that found no document of its day says.
QString emptyReadingText(const QString& day);

// Five characters become "123 45"; any other text stays.
QString normalisePostcode(const QString& postcode);

// The municipality of the postal code whose name agrees with the town (the shorter of the two
// names compared as a prefix of the other, in upper case): the last agreeing one of the code's
// list, else its first; null for an empty code or none with the code.
const TObec* matchMunicipality(const QString& town, const QString& postcode, TDistribution& distribution);

// The request takes the municipality's name, postal code and position; false, untouched, when
// none matches.
bool LocateMunicipality(const QString& town, const QString& postcode, TRouteStop* request,
                        TDistribution* distribution);
// Only the position texts; false, untouched, when none matches.
bool LocateMunicipalityPosition(const QString& town, const QString& postcode, QString& x, QString& y,
                                TDistribution* distribution);

} // namespace vx::engine
