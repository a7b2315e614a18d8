/*
 * Turns the texts and dates of a request reading into the model's values: day counts, time
 * windows, a date condition for the query and the municipality of an address. Times pass through
 * dayCount or parseTimeText, which report unreadable input as no value, and the window functions
 * then put defaults in its place. Both Locate functions share matchMunicipality, which compares
 * postcodes in the form made by normalisePostcode.
 */
#include "vexmain/engine/requestreading.h"

#include "vexmain/database/TObec.h"
#include "vexmain/database/TObecList.h"
#include "vexmain/engine/TDistribution.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/modeltypes.h"

#include "platform/text/CzechFormat.h"

#include <algorithm>
#include <array>

namespace vx::engine {

namespace {

// The last whole second of the day, so a default end stays below 1.0 and does not count as the
// next day.
constexpr double EndOfDay = timeOfDay(23, 59, 59);

} // namespace

std::optional<double> dayCount(const QDateTime& value)
{
    if (!value.isValid())
        return std::nullopt;
    // the wall-clock date and time count, whatever the value's zone
    return double(QDate(1899, 12, 30).daysTo(value.date())) +
           value.time().msecsSinceStartOfDay() / 86400000.0;
}

bool isReadingOperator(const QString& text)
{
    static const std::array<QString, 6> operators = {QStringLiteral("="),  QStringLiteral(">"),
                                                     QStringLiteral("<"),  QStringLiteral("<="),
                                                     QStringLiteral(">="), QStringLiteral("<>")};
    for (const QString& o : operators)
        if (o == text)
            return true;
    return false;
}

std::optional<QString> dayCondition(const QString& day, const QString& comparison, bool sybase)
{
    // The operator goes into the condition as given, so anything but the six listed texts ends
    // here.
    if (!isReadingOperator(comparison))
        return std::nullopt;
    const QDate date = vx::text::parseDate(day);
    if (!date.isValid())
        return std::nullopt;
    const QChar mark = sybase ? QLatin1Char('\'') : QLatin1Char('#');
    // The two-argument arg fills %1 and both %2 in one pass; the numbers follow as month/day/year,
    // so 5 March 2024 with >= gives datum >= #3/5/2024#.
    return QStringLiteral("datum %1 %2%3/%4/%5%2")
        .arg(comparison, QString(mark))
        .arg(date.month())
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<double> parseTimeText(const QString& text)
{
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    // The text is trimmed, so a blank found here has something before it: a date, with the time
    // behind it. Such a text gives a full day count, a time alone only the fraction of a day (6:00
    // is 0.25).
    if (blank > 0) {
        const QDate date = vx::text::parseDate(t.left(blank));
        const QTime time = vx::text::parseTime(t.mid(blank + 1).trimmed());
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return dayCount(QDateTime(date, time));
    }
    const QTime time = vx::text::parseTime(t);
    if (!time.isValid())
        return std::nullopt;
    return time.msecsSinceStartOfDay() / 86400000.0;
}

TimeWindow documentWindow(const std::optional<double>& start, const std::optional<double>& end)
{
    TimeWindow w;
    w.Start = start.value_or(0.0);
    // An end of exactly 0 counts as missing and becomes 23:59:59, while a start of 0 stands as
    // midnight.
    w.End = end && *end != 0.0 ? *end : EndOfDay;
    return w;
}

TimeWindow chosenWindow(const QString& start, const QString& end)
{
    // Unreadable or empty texts fall back to the whole day, but an end typed as 0:00 is kept as 0,
    // unlike in documentWindow.
    return {parseTimeText(start).value_or(0.0), parseTimeText(end).value_or(EndOfDay)};
}

QDate defaultReadingDay(const std::vector<QDate>& orderDays, const QDate& today)
{
    QDate earliest;
    // Days before today are passed over and an invalid earliest means none found yet, so the order
    // of the list does not matter.
    for (const QDate& day : orderDays)
        if (day.isValid() && day >= today && (!earliest.isValid() || day < earliest))
            earliest = day;
    return earliest.isValid() ? earliest : today;
}

QString emptyReadingText(const QString& day)
{
    return QStringLiteral("Pro datum ") + day + QStringLiteral(" nebyly nalezeny žádné požadavky.");
}

QString normalisePostcode(const QString& postcode)
{
    // Only five characters are split, 11000 into 110 00; a postcode that already has its blank has
    // six and passes unchanged.
    if (postcode.size() != 5)
        return postcode;
    return postcode.left(3) + QLatin1Char(' ') + postcode.right(2);
}

const TObec* matchMunicipality(const QString& town, const QString& postcode, TDistribution& distribution)
{
    const QString code = normalisePostcode(postcode);
    if (code.isEmpty())
        return nullptr;
    TObecList* list = distribution.Obce;
    const QChar first = code.at(0);
    // A leading digit narrows the walk to that digit's list; any other first character searches
    // the full list.
    if (first >= QLatin1Char('0') && first <= QLatin1Char('9'))
        list = distribution.ObceByDigit[static_cast<std::size_t>(first.unicode() - '0')];
    if (!list)
        return nullptr;
    const QString upperTown = town.toUpper();
    const TObec* taken = nullptr;
    for (const TObec* m : list->Items()) {
        if (!m || m->PSC != code)
            continue;
        const qsizetype n = std::min(town.size(), m->Nazev.size());
        // The first entry with the postcode is taken whatever its name, as a fallback. Later ones
        // replace it when the names agree, ignoring case, over the shorter length, so Praha agrees
        // with Praha 10. Of several that agree the last wins, and an empty town agrees with every
        // name.
        if (!taken || upperTown.left(n) == m->Nazev.left(n).toUpper())
            taken = m;
    }
    return taken;
}

bool LocateMunicipality(const QString& town, const QString& postcode, TRouteStop* request,
                        TDistribution* distribution)
{
    const TObec* m = distribution && request ? matchMunicipality(town, postcode, *distribution) : nullptr;
    // Without a match the request keeps its former name, postcode and coordinates.
    if (!m)
        return false;
    request->name = m->Nazev;
    request->psc = m->PSC;
    request->idx = m->X;
    request->idy = m->Y;
    return true;
}

bool LocateMunicipalityPosition(const QString& town, const QString& postcode, QString& x, QString& y,
                                TDistribution* distribution)
{
    const TObec* m = distribution ? matchMunicipality(town, postcode, *distribution) : nullptr;
    if (!m)
        return false;
    x = m->X;
    y = m->Y;
    return true;
}

} // namespace vx::engine
