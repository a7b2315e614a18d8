#pragma once
// The period that the print dialog offers for a report. Most reports list what has been done,
// so their period runs from 1 January to today; the reports of what lies ahead start today and
// run to the last day of their rows: a vehicle's planned service actions (report kind 16) and
// the documents of the orders still to deliver ("Seznam dokladů", from the first day that has
// documents). No widgets here.

#include "platform/ado/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vx::printing {

struct TPeriod {
    QDate From, To;
};

// The query that gives the first and the last day of the rows from today on, in its columns
// "prvni" and "posledni".
struct TRowsAheadQuery {
    QString Sql;
    vx::ado::Params Params;
    bool FromFirstDay = false; // the period starts on the first day of the rows, else today
};

// For report kind 16 with the log book's vehicle restriction, and for the document list (the
// compiled report key); none for every other report.
std::optional<TRowsAheadQuery> RowsAheadQuery(int reportKey, int reportKind, const QString& restriction,
                                              const QDate& today);

// The period of a report: 1 January to today without rows ahead (an invalid last day), else
// from today (or the first day of the rows) to their last day.
TPeriod ReportPeriod(const QDate& today, bool fromFirstDay, const QDate& firstDay, const QDate& lastDay);

} // namespace vx::printing
