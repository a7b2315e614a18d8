/*
 * Checks the inputs of the compiled reports and builds their SQL texts. CheckCompiledInputs comes
 * first: it turns the caller's restriction and route key into plain numbers or refuses them. The
 * query functions insert their arguments into the SQL as they stand, so they are to be given only
 * those checked texts or the conditions built here. Stop and goods conditions are made from the
 * same report key and must select alike, since the request list prints both side by side.
 */
#include "vexmain/printing/compiledqueries.h"

#include "vexmain/printing/reportquery.h"

#include <QRegularExpression>

namespace vx::printing {

namespace {

// At most 18 digits, so that each accepted text fits a 64-bit integer and toLongLong can't
// overflow; 19 digits are refused even where the value would still fit.
const QRegularExpression WholeNumber(QStringLiteral("^-?\\d{1,18}$"));

} // namespace

// Returns nothing when an input is refused, with the reason in "message" if the caller passed one;
// a null pointer makes the check silent. The route key is looked at only for report 9900.
std::optional<TCompiledInputs> CheckCompiledInputs(int key, const QString& restriction,
                                                   const QString& routeKey, QString* message)
{
    TCompiledInputs in;
    const std::optional<TRestriction> r = ParseRestriction(restriction, nullptr);
    // An empty restriction is accepted for 9900 alone, and K and Restriction then stay empty. For
    // the other keys only the form with a single key will do.
    const bool empty = r && r->Kind == TRestriction::Form::Empty;
    if (!r || (r->Kind != TRestriction::Form::Key && !(empty && key == 9900))) {
        if (message)
            *message = QStringLiteral("Omezení tisku \"") + restriction +
                       QStringLiteral("\" není klíč rozvozu. Sestavu nelze vytisknout.");
        return std::nullopt;
    }
    if (!empty) {
        // Rebuilt from the parsed number instead of copied, so the caller's own spelling never
        // reaches the SQL. Key 12 gives K "12" and Restriction "klic=12".
        in.K = QString::number(r->Key);
        in.Restriction = QStringLiteral("klic=") + in.K;
    }
    if (key == 9900) {
        if (!WholeNumber.match(routeKey).hasMatch()) {
            if (message)
                *message = QStringLiteral("Klíč trasy \"") + routeKey +
                           QStringLiteral("\" není celé číslo. Sestavu nelze vytisknout.");
            return std::nullopt;
        }
        // The round trip through a number also normalizes the text: "007" becomes "7".
        in.RouteKey = QString::number(routeKey.toLongLong());
    }
    return in;
}

// Gives what follows the first "=": "klic=12" becomes "12". A text without "=" is taken as the key
// itself.
QString DistributionKeyText(const QString& restriction)
{
    const qsizetype at = restriction.indexOf(QLatin1Char('='));
    return at < 0 ? restriction : restriction.mid(at + 1);
}

// The restriction is put right after "rozvoz.", so it must begin with a column name: "klic=12"
// becomes "(rozvoz.klic=12)". The left join gives one row for each goods line of a stop and keeps
// a stop without goods as one row with NULL goods columns. Rows come in the order of the stops on
// the route.
QString RozvZbozi1Query(const QString& restriction, const QString& routeKey)
{
    return QStringLiteral(
               "select rozvoz.klic AS rozvozklic, rozvoz.nazev AS jmenorozvozu, roztrasy.klic AS "
               "roztrasyklic, roztrasy.name AS naz_trasy, "
               "roztrasy.car AS car, roztrasy.mistood AS mistood, roztrasy.mistodo AS mistodo, "
               "roztrasy.driver AS driver, roztrasy.m AS metru, "
               "roztrasy.time1 AS casnatrase, roztrasy.timeodjezdu AS casodjezdu, roztrasy.g AS gramy, "
               "roztrasy.carg AS carg, roztrasy.objem AS "
               "objem, roztrasy.zdrzeni AS zdrzeni, rozstop.klic AS rozstopklic, rozstop.cislo AS facislo, "
               "rozstop.idrozvoz,rozstop.idadf, "
               "rozstop.firma, rozstop.name AS mesto, rozstop.ulice, rozstop.idtrasa, fapol.idrozvoz AS "
               "fapolidrozvoz, fapol.idstop AS fapolidstop, "
               "fapol.text1 AS zbozi, fapol.mn AS mnozstvi, fapol.g AS hmotnostzbozi FROM rozvoz, roztrasy, "
               "rozstop LEFT JOIN fapol ON (fapol.idstop = rozstop.klic) WHERE (rozvoz.") +
           restriction + QStringLiteral(") ") +
           QStringLiteral("AND (roztrasy.idrozvoz = rozvoz.klic) AND (roztrasy.klic = ") + routeKey +
           QStringLiteral(") AND (roztrasy.klic = rozstop.idtrasa) ORDER BY "
                          "roztrasy.klic, rozstop.poradi");
}

// The goods of one route summed by their text: lines of 5 and 7 pieces with the same text give one
// row with 12. Goods are joined to the route directly, not through its stops. Each selected column
// that isn't summed must also stand in GROUP BY, so a column added to one list has to be added to
// the other.
QString RozvZbozi2Query(const QString& restriction, const QString& routeKey)
{
    return QStringLiteral(
               "select  rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.name, roztrasy.car, "
               "roztrasy.mistood, roztrasy.mistodo,roztrasy.driver,roztrasy.m,  roztrasy.time1, "
               "roztrasy.timeodjezdu, roztrasy.g, roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, "
               "fapol.idtrasa,fapol.text1, SUM(fapol.mn) AS mnozstvi, SUM(fapol.g) AS grams FROM "
               "rozvoz, roztrasy LEFT JOIN fapol ON (fapol.idtrasa = roztrasy.klic) WHERE (rozvoz.") +
           restriction + QStringLiteral(") AND (roztrasy.idrozvoz = rozvoz.klic) ") +
           QStringLiteral("AND (roztrasy.klic = ") + routeKey + QStringLiteral(") ") +
           QStringLiteral("GROUP BY rozvoz.klic, rozvoz.nazev,roztrasy.klic, roztrasy.name, roztrasy.car, "
                          "roztrasy.mistood, roztrasy.mistodo, roztrasy.driver, roztrasy.m, roztrasy.time1, "
                          "roztrasy.timeodjezdu,roztrasy.g, roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, "
                          "fapol.idtrasa, fapol.text1 ORDER BY roztrasy.klic, fapol.text1");
}

// The vehicle is joined by equality, so a route whose idcar matches no row of cars isn't listed.
QString RozpisNakladkyAQuery(const QString& restriction)
{
    return QStringLiteral("select rozvoz.klic, rozvoz.nazev, rozvoz.datvyt, roztrasy.idrozvoz, "
                          "roztrasy.name, roztrasy.car, roztrasy.idcar, roztrasy.driver, roztrasy.g, "
                          "cars.klic, cars.nosnost FROM rozvoz, roztrasy, cars WHERE "
                          "(rozvoz.") +
           restriction +
           QStringLiteral(") AND (rozvoz.klic = roztrasy.idrozvoz) AND (roztrasy.idcar = cars.klic) ORDER BY "
                          "rozvoz.nazev");
}

// The key is compared with a column of fapol here, so only the number is taken from the
// restriction: "klic=12" gives "(fapol.idrozvoz=12)".
QString RozpisNakladkyBQuery(const QString& restriction)
{
    return QStringLiteral("select fapol.idrozvoz, fapol.text1, SUM(fapol.mn) AS mnozstvi, SUM(fapol.g) AS "
                          "grams "
                          "FROM fapol WHERE (fapol.idrozvoz=") +
           DistributionKeyText(restriction) +
           QStringLiteral(") GROUP BY fapol.idrozvoz, fapol.text1 ORDER BY fapol.text1, SUM(fapol.g)");
}

// Takes the prefix made by StopConditionPrefix. The GROUP BY has no sums beside it and so only
// merges equal rows: goods lines of one stop with the same text and weight come out as one.
QString SeznamPozQuery(const QString& prefix)
{
    // The prefix ends in " AND ", which the goods' join condition followed.
    QString condition = prefix.trimmed();
    // The trailing "AND" has to go, as GROUP BY follows directly. "(rozstop.idrozvoz=12) AND " is
    // trimmed, loses three characters and is trimmed again to "(rozstop.idrozvoz=12)". A text
    // without that ending passes unchanged.
    if (condition.endsWith(QLatin1String("AND")))
        condition.chop(3);
    return QStringLiteral("select rozstop.klic, rozstop.idtrasa, rozstop.firma, rozstop.name, rozstop.ulice, "
                          "rozstop.cislo, rozstop.g AS hmotnost, "
                          "fapol.idstop, fapol.text1, fapol.g FROM  rozstop LEFT JOIN fapol ON "
                          "(rozstop.klic = fapol.idstop) WHERE ") +
           condition.trimmed() +
           QStringLiteral(
               " GROUP BY  rozstop.klic, rozstop.idtrasa, rozstop.firma, rozstop.name, rozstop.ulice, "
               "rozstop.cislo, rozstop.g, fapol.idstop, fapol.text1, fapol.g ORDER BY rozstop.cislo, "
               "rozstop.klic, fapol.text1");
}

// Unlike SeznamPozQuery this expects a finished condition without a trailing "AND", as
// GoodsCondition returns it.
QString SeznamPozBQuery(const QString& condition)
{
    return QStringLiteral("select fapol.text1, SUM(fapol.g) AS grams, SUM(fapol.mn) AS mnozstvi FROM ") +
           QStringLiteral("fapol WHERE ") + condition +
           QStringLiteral(" GROUP BY fapol.text1 ORDER BY fapol.text1");
}

QString SezFaQuery(const QString& condition)
{
    return QStringLiteral("select * from fa where ") + condition + QStringLiteral(" ORDER BY klic");
}

// Each part ends in " AND ", so parts can be appended freely. Key 9903 with k "12" gives
// "(rozstop.idrozvoz=12) AND (rozstop.idtrasa = 0) AND "; a key other than 9903 and 9904 keeps the
// first part alone.
QString StopConditionPrefix(int key, const QString& k)
{
    QString prefix = QStringLiteral("(rozstop.idrozvoz=") + k + QStringLiteral(") AND ");
    if (key == 9903)
        prefix += QStringLiteral("(rozstop.idtrasa = 0) AND ");
    else if (key == 9904)
        prefix += QStringLiteral("(rozstop.idtrasa <> 0) AND ");
    return prefix;
}

// The counterpart of StopConditionPrefix for fapol: 9903 takes goods with route 0, 9904 those with
// a route, any other key both. A change to the split belongs in both functions, or the totals
// won't match the listed stops.
QString GoodsCondition(int key, const QString& k)
{
    QString condition = QStringLiteral("(fapol.idrozvoz=") + k + QStringLiteral(")");
    if (key == 9903)
        condition += QStringLiteral(" AND (fapol.idtrasa = 0) ");
    else if (key == 9904)
        condition += QStringLiteral(" AND (fapol.idtrasa <> 0) ");
    return condition;
}

QString RequestListTitle(int key)
{
    switch (key) {
    case 9903:
        return QStringLiteral("Seznam požadavků - nezařazených");
    case 9904:
        return QStringLiteral("Seznam požadavků - zařazených");
    default:
        return QStringLiteral("Seznam všech požadavků");
    }
}

// From 1 March to 31 March gives datum from 1 March and before 1 April, so a document stored with
// a time on the last day is still included.
QString DocumentCondition(const QDate& from, const QDate& to, int seriesKey)
{
    // The whole to-date, whatever the time of day stored.
    QString condition = QStringLiteral("(datum >=") + JetDateLiteral(from, false) +
                        QStringLiteral(") AND (datum < ") + JetDateLiteral(to.addDays(1), false) +
                        QStringLiteral(")");
    // A series key of 0 or less adds no condition, and documents of all number series are listed.
    if (seriesKey > 0)
        condition += QStringLiteral(" AND (idcisrad = ") + QString::number(seriesKey) + QStringLiteral(")");
    return condition;
}

} // namespace vx::printing
