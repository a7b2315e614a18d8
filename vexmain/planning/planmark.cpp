/*
 * Reads, compares, advances and writes the change mark of a stored plan. A save can compare the
 * mark it holds with the one ReadPlanMark returns, take the following moment from NextPlanMark and
 * store it with WritePlanMark.
 */
#include "vexmain/planning/planmark.h"

#include "platform/ado/Connection.h"
#include "platform/ado/RecordsetField.h"
#include "platform/text/CzechFormat.h"

namespace vx::planning {

QDateTime TPlanMark::Moment() const
{
    // A missing date makes the whole mark invalid, while a missing time counts as midnight.
    if (Date.isNull())
        return QDateTime();
    const QTime time = Time.isNull() ? QTime(0, 0) : Time.toDateTime().time();
    return QDateTime(Date.toDateTime().date(), time);
}

bool TPlanMark::operator==(const TPlanMark& Other) const
{
    // Two nulls are equal and a null differs from any set value; otherwise the moments are
    // compared.
    const auto same = [](const QVariant& A, const QVariant& B) {
        return A.isNull() == B.isNull() && (A.isNull() || A.toDateTime() == B.toDateTime());
    };
    return Plan == Other.Plan && same(Date, Other.Date) && same(Time, Other.Time);
}

std::optional<TPlanMark> ReadPlanMark(vx::ado::Connection& Connection, int Plan)
{
    QSqlQuery q = Connection.select(QStringLiteral("select datzmen, caszmen from rozvoz where klic=:plan"),
                                    {{QStringLiteral("plan"), Plan}});
    if (!q.next())
        return std::nullopt;
    TPlanMark mark;
    mark.Plan = Plan;
    mark.Date = vx::ado::convertToFieldType(vx::ado::FieldType::DateTime, q.value(0));
    mark.Time = vx::ado::convertToFieldType(vx::ado::FieldType::DateTime, q.value(1));
    return mark;
}

QDateTime NextPlanMark(const TPlanMark& Held, const QDateTime& Now)
{
    // Milliseconds are cut before comparing. With 10:00:05 held and 10:00:05.800 now, the cut time
    // is not later, so the result is 10:00:06.
    const QDateTime now(Now.date(), QTime(Now.time().hour(), Now.time().minute(), Now.time().second()));
    const QDateTime held = Held.Moment();
    if (held.isValid() && now <= held)
        return held.addSecs(1);
    return now;
}

void WritePlanMark(vx::ado::Connection& Connection, int Plan, const QDateTime& Moment)
{
    // Each column is a full date-time, so the day gets midnight and the time gets the zero date.
    Connection.execute(QStringLiteral("update rozvoz set datzmen=:den, caszmen=:cas where klic=:plan"),
                       {{QStringLiteral("den"), QDateTime(Moment.date(), QTime(0, 0))},
                        {QStringLiteral("cas"), QDateTime(vx::text::zeroDateTime().date(), Moment.time())},
                        {QStringLiteral("plan"), Plan}});
}

} // namespace vx::planning
