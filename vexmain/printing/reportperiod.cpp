/*
 * Decides the dates offered for a report in two steps: RowsAheadQuery gives the query for the
 * first and last day, and ReportPeriod turns its answer into a period.
 */
#include "vexmain/printing/reportperiod.h"

#include "vexmain/printing/reportcatalogue.h"
#include "vexmain/printing/reportquery.h"

#include <QDateTime>

#include <algorithm>

namespace vx::printing {

std::optional<TRowsAheadQuery> RowsAheadQuery(int reportKey, int reportKind, const QString& restriction,
                                              const QDate& today)
{
    TRowsAheadQuery q;
    q.Params.insert(QStringLiteral("dnes"), today.startOfDay());
    if (reportKey == DocumentListKey) {
        q.Sql =
            QStringLiteral("SELECT MIN(datum) AS prvni, MAX(datum) AS posledni FROM fa WHERE datum >= :dnes");
        q.FromFirstDay = true;
        return q;
    }
    if (reportKind != 16)
        return std::nullopt;
    // No message is asked for: a restriction that cannot be read simply means no rows ahead.
    const std::optional<TRestriction> r = ParseRestriction(restriction, nullptr);
    if (!r || r->Kind != TRestriction::Form::Vehicle)
        return std::nullopt;
    q.Params.insert(QStringLiteral("vozidlo"), r->Key);
    q.Sql = QStringLiteral("SELECT MIN(datum) AS prvni, MAX(datum) AS posledni FROM carservis WHERE "
                           "(idklic = :vozidlo) AND (car = -1) AND (servis = 0) AND (stav = 0) AND "
                           "(datum >= :dnes)");
    return q;
}

TPeriod ReportPeriod(const QDate& today, bool fromFirstDay, const QDate& firstDay, const QDate& lastDay)
{
    if (!lastDay.isValid())
        return {QDate(today.year(), 1, 1), today};
    // With today 10 May and rows from 12 to 20 May, the period is 12 to 20 May for the document
    // list and 10 to 20 May otherwise. The maximum below keeps the end from falling before the
    // start.
    const QDate from = fromFirstDay && firstDay.isValid() ? std::max(firstDay, today) : today;
    return {from, std::max(lastDay, from)};
}

} // namespace vx::printing
