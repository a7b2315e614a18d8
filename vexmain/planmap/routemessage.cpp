/*
 * Builds the subject and body of a route's e-mail, either from a template or from fixed text. The
 * template's bytes are split into lines, and each line is handled by the tag it holds: a subject
 * line sets the subject, a stop list line is repeated for each stop, and other lines go to the
 * body with the route's values filled in. Route values are filled before stop values, so a stop
 * pattern may use both kinds of placeholder.
 */
#include "vexmain/planmap/routemessage.h"

#include "vexmain/engine/TRoute.h"
#include "vexmain/engine/TRouteStop.h"
#include "vexmain/engine/TRouteStopList.h"

#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <QTime>

#include <cmath>
#include <utility>
#include <vector>

namespace vx::planning {

namespace {

const QString SubjectOpen = QStringLiteral("<Predmet>");
const QString SubjectClose = QStringLiteral("</Predmet>");
const QString StopsOpen = QStringLiteral("<SeznamZastavek>");
const QString StopsClose = QStringLiteral("</SeznamZastavek>");

using TPlaceholders = std::vector<std::pair<QString, QString>>;

// Each placeholder in the given order, at its first occurrence only.
QString Fill(QString text, const TPlaceholders& values)
{
    // Later placeholders search the text that already holds the earlier values, so the order of
    // the list can affect the result.
    for (const auto& [placeholder, value] : values) {
        const qsizetype at = text.indexOf(placeholder);
        if (at >= 0)
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

// The text between the tags on the line; empty without the closing tag after the opening one.
QString Between(const QString& line, const QString& open, const QString& close)
{
    const qsizetype from = line.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype start = from + open.size();
    const qsizetype end = line.indexOf(close, start);
    return end < 0 ? QString() : line.mid(start, end - start);
}

// "h:mm" of the time of day of a date-time value (whole days drop out).
QString ClockText(double value)
{
    // Subtracting the floor gives a fraction from 0 up to 1 for negative values too. A time within
    // half a second of midnight rounds to 86400, which the remainder turns into 0, since QTime has
    // no 24:00.
    const qint64 seconds = qint64(std::llround((value - std::floor(value)) * 86400.0)) % 86400;
    return vx::text::formatShortTime(QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)));
}

QString KilometresText(int metres)
{
    return vx::text::formatNumber(metres * 0.001);
}

// The vehicle must stay first: ComposeRouteMessage takes the front entry as the one placeholder it
// fills in the subject.
TPlaceholders RouteValues(const TRoute& route, const QString& firm)
{
    return {{QStringLiteral("[:Vozidlo:]"), route.car},
            {QStringLiteral("[:Trasa:]"), route.name},
            {QStringLiteral("[:Driver:]"), route.driver},
            {QStringLiteral("[:km:]"), KilometresText(route.m)},
            {QStringLiteral("[:TimeOd:]"), ClockText(route.timeodjezdu)},
            {QStringLiteral("[:Time:]"), ClockText(route.time1)},
            {QStringLiteral("[:CelkemTrasakg:]"), QString::number(route.g / 1000)},
            {QStringLiteral("[:Firma:]"), firm}};
}

TPlaceholders StopValues(const TRouteStop& stop)
{
    return {{QStringLiteral("[:NazevFirmy:]"), stop.firma},
            {QStringLiteral("[:Ulice:]"), stop.ulice},
            {QStringLiteral("[:PSC:]"), stop.psc},
            {QStringLiteral("[:Obec:]"), stop.name},
            {QStringLiteral("[:kg:]"), QString::number(stop.g / 1000)}};
}

// A route without a stop list gives an empty result and null entries are left out, so callers use
// the pointers unchecked. The stops still belong to the route and must not be used after it
// changes.
std::vector<const TRouteStop*> StopsOf(const TRoute& route)
{
    std::vector<const TRouteStop*> stops;
    if (route.stops)
        for (const TRouteStop* stop : route.stops->Items())
            if (stop)
                stops.push_back(stop);
    return stops;
}

} // namespace

QStringList MailTemplateLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        // A carriage return is dropped only in front of a line feed; one that ends the last,
        // unterminated line stays in the text.
        if (end > from && bytes[end - 1] == '\r' && end < bytes.size())
            --end;
        const QString line = vx::text::fromCp1250(bytes.constData() + from, end - from);
        // The test for 0 lets an empty line through once, so blank template lines survive. A line
        // of 80000 characters gives pieces of 39999, 39999 and 2.
        for (qsizetype at = 0; at == 0 || at < line.size(); at += MailTemplateLineLength)
            lines << line.mid(at, MailTemplateLineLength);
        from = next;
    }
    return lines;
}

TRouteMessage ComposeRouteMessage(const TRoute& route, const QString& firm, const QByteArray& templateBytes)
{
    TRouteMessage message;
    const TPlaceholders routeValues = RouteValues(route, firm);
    for (const QString& line : MailTemplateLines(templateBytes)) {
        if (line.contains(SubjectOpen)) {
            // A later subject line replaces an earlier one, and a missing closing tag gives an
            // empty subject.
            message.Subject = Fill(Between(line, SubjectOpen, SubjectClose), {routeValues.front()});
        } else if (line.contains(StopsOpen)) {
            // Text outside the two tags is dropped. The result is the pattern copied for each
            // stop, with the route's values already in place.
            const QString pattern = Between(Fill(line, routeValues), StopsOpen, StopsClose);
            for (const TRouteStop* stop : StopsOf(route)) {
                QString copy = Fill(pattern, StopValues(*stop));
                // Template lines hold no line feed, so one found here came with a stop's value,
                // and then no further one is added.
                if (!copy.contains(QLatin1Char('\n')))
                    copy += QLatin1Char('\n');
                message.Body += copy;
            }
        } else {
            message.Body += Fill(line, routeValues) + QLatin1Char('\n');
        }
    }
    return message;
}

TRouteMessage BuiltInRouteMessage(const TRoute& route)
{
    const QString end = QStringLiteral("\r\n");
    TRouteMessage message;
    message.Subject = QStringLiteral("Rozvozova trasa");
    QString& body = message.Body;
    body = QStringLiteral("Trasa: ") + route.name + end;
    body += QStringLiteral(" Místo odjezdu: ") + route.mistood + end;
    body += QStringLiteral(" Místo dojezdu: ") + route.mistodo + end;
    body += end;
    body += QStringLiteral("Zastávky:") + end;
    // The weight keeps its fraction here, while the template's "[:kg:]" is cut to whole kilograms:
    // 2500 g passes 2.5 to the formatter here and gives 2 there.
    for (const TRouteStop* stop : StopsOf(route))
        body += QStringLiteral("    ") + stop->firma + QStringLiteral(" - ") + stop->ulice +
                QStringLiteral(" ,  ") + stop->name + QLatin1Char(' ') +
                vx::text::formatNumber(stop->g * 0.001) + QStringLiteral("kg") + end;
    body += end + end;
    body += QStringLiteral("Celková délka trasy: ") + KilometresText(route.m) + QStringLiteral("km") + end;
    return message;
}

} // namespace vx::planning
