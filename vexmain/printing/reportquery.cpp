/*
 * Turns a report kind and the dialog's inputs into the SQL text and parameters that the report
 * runs on. ReportQuery is the way in: it parses the restriction, checks the keys, sorts out the
 * kinds that have no query here and lets KindSql write the text. KindSql takes its conditions from
 * a Builder, which collects the bound parameters while the text grows, so both must come from the
 * same Builder. Texts typed or chosen by the user are bound as parameters; numbers, dates and one
 * checked column name are written into the SQL itself. TableFilter renders the same parsed
 * restriction for a table's filter instead.
 */
#include "vexmain/printing/reportquery.h"

#include <QRegularExpression>
#include <QStringList>

namespace vx::printing {

namespace {

// Shared by Waybills and AllWaybills, so kinds 2 to 7 and 10 to 12 return the same columns and
// differ only in their rows.
const QString WaybillColumns = QStringLiteral(
    "cars.klic , cars.spz, cars.name, cars.druhvozidla, putovky.cislo , putovky.den, putovky.mesic, "
    "putovky.rok, putovky.idcar, putovky.startkm, putovky.endkm, putovky.uznano, putovky.rozdil, "
    "putovky.startmh, putovky.endmh, putovky.rozdilmh, putovky.uznanomh, putovky.objem");

// SQL requires each selected column that is not summed to stand in GROUP BY. A column added to the
// select of kind 26 or 30 therefore has to be added here too. The text starts with a space because
// it is appended directly to a condition.
const QString GoodsSumsGrouping = QStringLiteral(
    " GROUP BY rozvoz.klic, rozvoz.nazev,roztrasy.klic, roztrasy.name, "
    "roztrasy.car, roztrasy.mistood, roztrasy.mistodo, roztrasy.driver, roztrasy.m, "
    "roztrasy.time1,roztrasy.timeodjezdu,roztrasy.g, roztrasy.carg, "
    "roztrasy.objem, roztrasy.zdrzeni, fapol.idtrasa, fapol.text1 ORDER BY roztrasy.klic, fapol.text1");

// Ends with a comma, as kind 26 goes on with more columns.
const QString GoodsSumsColumns =
    QStringLiteral("rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.name, roztrasy.car, roztrasy.mistood, "
                   "roztrasy.mistodo,roztrasy.driver,roztrasy.m, ");

// The columns get plain aliases, so kinds 15 and 16 hand the layout identical names.
const QString ServiceColumns = QStringLiteral(
    "carservis.datum AS datum, carservis.text1 AS popis, carservis.km AS km, carservis.mh AS mth, "
    "carservis.castka AS castka, carservis.ucel AS ucel, cars.spz AS spz, cars.name AS carname, "
    "cars.druhvozidla AS druhvozidla, cars.prumers AS prumers");

// One request or stop with its goods lines and their goods; the goods are joined left, so a
// request entered with a weight only prints its header and weight.
const QString RequestQuery = QStringLiteral(
    "select rozstop.klic , rozstop.iddoklad, rozstop.firma, rozstop.name, rozstop.psc, rozstop.ulice, "
    "rozstop.cislo, rozstop.datporizeni, "
    "fapol.idtrasa,fapol.text1, fapol.mn , fapol.g,zbozi.nazev, "
    "zbozi.baleno,zbozi.baleno2, rozstop.g AS hmotnost FROM (rozstop LEFT JOIN fapol ON (rozstop.klic = "
    "fapol.idstop)) LEFT JOIN zbozi ON (zbozi.nazev = fapol.text1) WHERE (rozstop.klic = %1) ORDER BY "
    "fapol.text1, fapol.mn");

// At most 18 digits are accepted in these forms, since any such number fits a 64-bit integer and
// the later conversion cannot overflow. The match is exact: "klic = 5" with spaces is refused.
const QRegularExpression KeyForm(QStringLiteral("^klic=(-?\\d{1,18})$"));
const QRegularExpression VehicleForm(QStringLiteral("^\\(putovky\\.idcar=(-?\\d{1,18})\\)$"));
// Inside the quotes a single quote is accepted only when doubled, so the text cannot end early and
// carry further SQL behind it. Only the word LIKE may be in any letter case.
const QRegularExpression PersonForm(QStringLiteral("^\\(putovky\\.driver (?i:like) '((?:[^']|'')*)'\\)$"));
// Unlike the other numbers, a document's number takes no minus sign.
const QRegularExpression DocumentForm(QStringLiteral("^\\d{1,18}$"));
const QRegularExpression KeyText(QStringLiteral("^-?\\d{1,18}$"));
// Letters, digits and underscores only, because kind 14 writes the name between square brackets in
// the query.
const QRegularExpression ColumnName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));

// Makes an SQL text literal by doubling the quotes inside: a'b becomes 'a''b'. The argument is
// taken by value since the replacement changes it.
QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Writes the pieces that the kinds' queries are put together from. Restriction, Like and Customer
// may also add to Params, so they are not const and should be called only for a condition that
// really goes into the query. It holds references to the inputs and the restriction, and both must
// outlive it.
class Builder {
public:
    Builder(const TReportInputs& in, const TRestriction& r) : In(in), R(r) {}

    // The restriction as it stands in a query; the person's abbreviation bound.
    QString Restriction()
    {
        // The text is written anew from the parsed values, not copied from the caller's string.
        // Each form has its own shape, and a kind that places the result behind a table name or an
        // equals sign works with just one of them.
        switch (R.Kind) {
        case TRestriction::Form::Empty:
            return {};
        case TRestriction::Form::Key:
            return QStringLiteral("klic=") + QString::number(R.Key);
        case TRestriction::Form::Vehicle:
            return QStringLiteral("(putovky.idcar=") + QString::number(R.Key) + QLatin1Char(')');
        case TRestriction::Form::Person:
            // Bound, so quotes in the abbreviation need no doubling here.
            Params.insert(QStringLiteral("osoba"), R.Person);
            return QStringLiteral("(putovky.driver LIKE :osoba)");
        case TRestriction::Form::Document:
            return QString::number(R.Key);
        }
        return {};
    }
    // From-date inclusive; the to-date's whole day included, whatever the time of day stored.
    QString Dates(const QString& column) const
    {
        // For 1 to 31 March 2024 the bounds are #3/1/2024# and, one day later, #4/1/2024#. A row
        // stamped 31 March 17:30 is below the second bound and is kept; comparing with "<= 31
        // March" would lose it.
        return QStringLiteral("(") + column + QStringLiteral(" >= ") + JetDateLiteral(In.From, In.Sybase) +
               QStringLiteral(") and (") + column + QStringLiteral(" < ") +
               JetDateLiteral(In.To.addDays(1), In.Sybase) + QLatin1Char(')');
    }
    // The value is bound under the given name, without the colon. A name may serve one value per
    // query, because a second insert under it would replace the first.
    QString Like(const QString& column, const QString& name, const QString& value)
    {
        Params.insert(name, value);
        return QStringLiteral("(") + column + QStringLiteral(" LIKE :") + name + QLatin1Char(')');
    }
    QString Customer()
    {
        return Like(QStringLiteral("putovky.zakaznik"), QStringLiteral("zakaznik"), In.Customer);
    }

    // Waybills with the conditions; "use" false leaves a condition out.
    QString Waybills(const QStringList& conditions) const
    {
        // The join condition always stands first, so each further condition can simply follow an
        // "and". An empty string in the list would leave an "and" with nothing behind it; callers
        // filter with NonEmpty where the restriction may be empty.
        QString sql = QStringLiteral("select ") + WaybillColumns +
                      QStringLiteral(" from cars, putovky where (cars.klic = putovky.idcar)");
        for (const QString& c : conditions)
            sql += QStringLiteral(" and ") + c;
        return sql + QStringLiteral(" order by cars.klic, putovky.cislo");
    }
    QString AllWaybills() const
    {
        // Gives the same rows and order as Waybills with no conditions.
        return QStringLiteral("select ") + WaybillColumns +
               QStringLiteral(
                   " from cars, putovky where cars.klic = putovky.idcar order by cars.klic, putovky.cislo");
    }

    const TReportInputs& In;
    const TRestriction& R;
    // Filled while the SQL is being written, so it is complete only after KindSql has returned.
    vx::ado::Params Params;
};

// Drops the empty conditions and keeps the order of the others, so an empty restriction means no
// condition instead of a broken query.
QStringList NonEmpty(std::initializer_list<QString> items)
{
    QStringList out;
    for (const QString& s : items)
        if (!s.isEmpty())
            out << s;
    return out;
}

// The answer for a report that must not run: the message to show and whether the print dialog
// closes as well.
TReportQuery Refused(const QString& message, bool close = false)
{
    TReportQuery q;
    q.Action = TQueryAction::Refused;
    q.Message = message;
    q.CloseDialog = close;
    return q;
}

// The query text of a kind, or none for the kinds that set no query.
std::optional<QString> KindSql(int kind, Builder& b, QString* refusal)
{
    const TReportInputs& in = b.In;
    // Written into the SQL as plain text. ReportQuery has already made sure that it is a whole
    // number or empty.
    const QString& q = in.RouteKey;
    switch (kind) {
    // Without a restriction this kind lists the waybills of all vehicles; kind 10 differs in just
    // that case.
    case 2: {
        const QString r = b.Restriction();
        return r.isEmpty() ? b.AllWaybills() : b.Waybills({r});
    }
    // The period always gives a condition; the restriction is optional here and in kind 4.
    case 3:
        return b.Waybills(NonEmpty({b.Restriction(), b.Dates(QStringLiteral("putovky.datum"))}));
    case 4:
        return b.Waybills(
            NonEmpty({b.Restriction(), b.Dates(QStringLiteral("putovky.datum")), b.Customer()}));
    // Kinds 5 to 7 mirror kinds 2 to 4 but leave the restriction out, even when the caller passed
    // one.
    case 5:
        return b.AllWaybills();
    case 6:
        return b.Waybills({b.Dates(QStringLiteral("putovky.datum"))});
    case 7:
        return b.Waybills({b.Dates(QStringLiteral("putovky.datum")), b.Customer()});
    case 8:
        // Returning none without a refusal text makes ReportQuery answer OwnQuery, so this is not
        // reported as an error.
        if (q.isEmpty())
            return std::nullopt;
        return QStringLiteral("SELECT putovky.datum, putovky.driver, putovky.driver2, cars.spz, cars.name, "
                              "cars.druhvozidla, addcarspz, addcardruh, addcartyp FROM putovky, cars WHERE "
                              "(putovky.klic = ") +
               q + QStringLiteral(") AND (cars.klic = putovky.idcar)");
    // Where kind 2 would list everything, an empty restriction here means no query, and
    // ReportQuery answers OwnQuery.
    case 10: {
        const QString r = b.Restriction();
        if (r.isEmpty())
            return std::nullopt;
        return b.Waybills({r});
    }
    case 11:
        // The restriction must not be empty: without it the query is invalid.
        return b.Waybills({b.Restriction(), b.Dates(QStringLiteral("putovky.datum"))});
    // Kind 11 narrowed by the customer; it needs a restriction for the same reason.
    case 12:
        return b.Waybills({b.Restriction(), b.Dates(QStringLiteral("putovky.datum")), b.Customer()});
    // The period's condition is never empty, so the AND before the join condition always has
    // something on its left.
    case 13:
        return QStringLiteral(
                   "SELECT putovky.datum AS datum,putovky.datumdo AS datumdo, putovky.mesic AS mesic, "
                   "putovky.driver AS driver, putovky.driver2 AS driver2, putovky.trasa AS trasa, "
                   "putovky.ucel AS "
                   "ucel, putovky.rozdil AS rozdil, putovky.endkm AS endkm, putovky.startkm AS startkm, "
                   "putovky.soukroma AS soukroma, putovky.svozikem AS svozikem, cars.spz AS spz, cars.name "
                   "AS "
                   "carname, cars.druhvozidla AS druhvozidla, cars.prumers AS prumers FROM putovky, cars "
                   "WHERE ") +
               NonEmpty({b.Restriction(), b.Dates(QStringLiteral("putovky.datum"))})
                   .join(QStringLiteral(" AND ")) +
               QStringLiteral(" AND (putovky.idcar = cars.klic) ORDER BY putovky.startkm");
    // Sums one waybill column that the catalogue entry names in its T5 text. A column name cannot
    // be bound as a parameter, so it goes into the SQL itself and is checked first: it must look
    // like a plain name, and the caller's IsWaybillColumn must know it. Without that callback
    // every name is refused. The refusal text is what makes ReportQuery stop instead of answering
    // OwnQuery.
    case 14: {
        const QString column = in.T5.trimmed();
        if (!ColumnName.match(column).hasMatch() || !in.IsWaybillColumn || !in.IsWaybillColumn(column)) {
            *refusal =
                QStringLiteral("Sloupec \"") + in.T5 +
                QStringLiteral("\" této sestavy není sloupcem tabulky putovky. Sestavu nelze vytisknout.");
            return std::nullopt;
        }
        // The sum has the same alias whichever column is added up, so the result's column names do
        // not depend on T5.
        return QStringLiteral("SELECT Sum(putovky.[") + column +
               QStringLiteral(
                   "]) AS sumofphml, putovky.mesic, putovky.spz, putovky.znacka, putovky.rok FROM putovky "
                   "WHERE ") +
               b.Restriction() +
               // each month of each year apart: a firm holds trips of several years
               QStringLiteral(" GROUP BY putovky.rok, putovky.mesic, putovky.spz, putovky.znacka ORDER BY "
                              "putovky.rok, putovky.mesic");
    }
    case 15:
    case 16: {
        // The vehicle's key of "(putovky.idcar=" + key + ")"; another restriction leaves the
        // query invalid.
        const QString key = b.R.Kind == TRestriction::Form::Vehicle ? QString::number(b.R.Key) : QString();
        // Kind 15 takes the rows with servis -1, kind 16 those with servis 0 and stav 0.
        // RowsAheadQuery finds the period offered for kind 16 with the same conditions on car,
        // servis and stav, so a change to them has to be made in both places; otherwise the
        // offered period no longer fits the printed rows.
        return QStringLiteral("SELECT ") + ServiceColumns +
               QStringLiteral(" FROM carservis, cars WHERE (cars.klic = ") + key + QStringLiteral(") AND ") +
               b.Dates(QStringLiteral("carservis.datum")) +
               (kind == 15 ? QStringLiteral(" AND (carservis.servis = -1)")
                           : QStringLiteral(" AND (carservis.servis = 0) AND (carservis.stav = 0)")) +
               QStringLiteral(
                   " AND (carservis.idklic = cars.klic)  AND (carservis.car = -1) ORDER BY carservis.datum");
    }
    // One route, chosen by the route key alone; the restriction is not used. The stops are joined
    // inner, so a route without stops gives no rows.
    case 17:
        // The vehicle and the driver joined left: a route without them still lists its stops.
        return QStringLiteral(
                   "SELECT roztrasy.klic, roztrasy.driver, roztrasy.driver1, roztrasy.mistood, "
                   "roztrasy.mistodo, "
                   "cars.spz, cars.druhpaliva, cars.prumers, cars.druhvozidla , drivers.ulice, drivers.obec, "
                   "rozstop.name, roztrasy.name AS trasa, roztrasy.car AS car, roztrasy.m AS m, "
                   "roztrasy.time1 "
                   "AS time1, roztrasy.timeodjezdu AS timeodjezdu, roztrasy.g AS trasag, drivers.jmeno AS "
                   "jmeno, drivers.prijmeni AS prijmeni, rozstop.poradi AS poradi, rozstop.firma AS firma, "
                   "rozstop.ulice AS stopulice, rozstop.psc AS psc, rozstop.cislo AS cislo, rozstop.g AS g, "
                   "rozstop.timeod AS timeod, rozstop.timedo AS timedo, rozstop.pozn AS pozn FROM ((roztrasy "
                   "LEFT JOIN cars ON roztrasy.idcar = cars.klic) LEFT JOIN drivers ON drivers.klic = "
                   "roztrasy.iddriver) INNER JOIN rozstop ON rozstop.idtrasa = roztrasy.klic WHERE "
                   "(roztrasy.klic = ") +
               q + QStringLiteral(") ORDER BY rozstop.poradi");
    // The table name is put directly before the restriction: with "klic=12" the condition reads
    // "(rozvoz.klic=12)". This works only for the Key form, whose text starts with the bare column
    // name. The same holds for kinds 21, 22, 25 to 32 and 35.
    case 19:
        return QStringLiteral(
                   "select rozvoz.klic, roztrasy.klic, roztrasy.idrozvoz, roztrasy.name, roztrasy.car, "
                   "roztrasy.driver, roztrasy.mistood, roztrasy.mistodo, "
                   "roztrasy.g, roztrasy.m, rozstop.idtrasa, rozstop.firma, rozstop.ulice, rozstop.name, "
                   "rozstop.psc, rozstop.g, rozstop.poradi, rozvoz.nazev, roztrasy.time1, "
                   "roztrasy.timeodjezdu "
                   "from rozvoz, roztrasy, rozstop where (rozvoz.") +
               b.Restriction() +
               QStringLiteral(
                   ") and (rozvoz.klic = roztrasy.idrozvoz) and (roztrasy.klic = rozstop.idtrasa) order "
                   "by roztrasy.name, roztrasy.klic, rozstop.poradi");
    // This query compares another column, so only the number of the restriction is wanted: cutting
    // the 5 characters of "klic=" turns "klic=12" into "12". The cut has to change together with
    // the Key text in Builder::Restriction.
    case 20:
        return QStringLiteral(
                   "SELECT roz.datvyt AS datum, roz.nazev, tras.name, tras.car, tras.driver, tras.m AS "
                   "predpm, tras.skutm AS skutm FROM rozvoz AS roz, roztrasy AS tras WHERE (tras.idrozvoz "
                   "= ") +
               b.Restriction().mid(5) + QStringLiteral(") AND (roz.klic = tras.idrozvoz)");
    // One query for two lists: kind 21 takes the vehicles with externi 0, kind 22 all with another
    // value. The vehicle is joined inner, so a route with no vehicle record appears in neither.
    case 21:
    case 22:
        return QStringLiteral(
                   "SELECT rozvoz.klic, rozvoz.nazev, roztrasy.idrozvoz, roztrasy.name AS trasanazev, "
                   "roztrasy.mistood, roztrasy.mistodo, roztrasy.g, roztrasy.driver, cars.klic, cars.spz, "
                   "cars.externi FROM rozvoz,roztrasy, cars WHERE (rozvoz.") +
               b.Restriction() +
               QStringLiteral(") AND (roztrasy.idrozvoz = rozvoz.klic) AND (cars.klic = roztrasy.idcar)") +
               QStringLiteral(" AND (") +
               (kind == 21 ? QStringLiteral("cars.externi=0") : QStringLiteral("cars.externi<>0")) +
               QStringLiteral(")");
    // Uses no input at all: the firm table as it is.
    case 23:
        return QStringLiteral("select * from firma");
    // The stops of one route in their order, as in kind 17 but without vehicle and driver data, so
    // those tables are not joined.
    case 24:
        return QStringLiteral("SELECT roztrasy.klic, roztrasy.driver, roztrasy.driver1, roztrasy.mistood, "
                              "roztrasy.mistodo, rozstop.name,rozstop.firma FROM roztrasy, rozstop WHERE "
                              "(roztrasy.klic = ") +
               q + QStringLiteral(") AND (rozstop.idtrasa = roztrasy.klic) ORDER BY rozstop.poradi");
    // A stop with several goods lines gives one row for each, and its own weight (hmotnost) is
    // repeated on all of them; adding that column up over the rows would count it more than once.
    // The order ends with the keys of stop and goods line, which keeps a stop's rows together even
    // when two stops share a poradi.
    case 25:
        // The goods lines joined left: a stop of a weight only is listed with it (hmotnost).
        return QStringLiteral(
                   "SELECT  rozvoz.klic AS rozvozklic, rozvoz.nazev AS jmenorozvozu, roztrasy.klic AS "
                   "roztrasyklic, "
                   "roztrasy.name AS naz_trasy, roztrasy.car AS car, roztrasy.mistood AS mistood, "
                   "roztrasy.mistodo "
                   "AS mistodo, roztrasy.driver AS driver, roztrasy.m AS metru, roztrasy.time1 AS "
                   "casnatrase, "
                   "roztrasy.timeodjezdu AS casodjezdu, roztrasy.g AS gramy, roztrasy.carg AS carg, "
                   "roztrasy.objem "
                   "AS objem, roztrasy.zdrzeni AS zdrzeni, rozstop.klic AS rozstopklic, rozstop.idrozvoz,"
                   "rozstop.idadf, rozstop.firma, rozstop.name AS mesto, rozstop.ulice, rozstop.idtrasa, "
                   "fapol.idrozvoz AS fapolidrozvoz, fapol.idstop AS fapolidstop, fapol.text1 AS zbozi, "
                   "fapol.mn "
                   "AS mnozstvi, fapol.g AS hmotnostzbozi, rozstop.g AS hmotnost, rozstop.poradi AS poradi "
                   "FROM ((rozvoz INNER JOIN roztrasy ON roztrasy.idrozvoz = rozvoz.klic) INNER JOIN rozstop "
                   "ON roztrasy.klic = rozstop.idtrasa) LEFT JOIN fapol ON fapol.idstop = rozstop.klic WHERE "
                   "(rozvoz.") +
               b.Restriction() +
               QStringLiteral(") ORDER BY roztrasy.klic, rozstop.poradi, rozstop.klic, fapol.klic");
    // One row for each route and goods text, with amounts and weights summed. The goods lines are
    // found by their route, not by stop. ReportQuery marks this kind Composite, unlike the others.
    case 26:
        return QStringLiteral("SELECT  ") + GoodsSumsColumns +
               QStringLiteral(
                   "roztrasy.time1, roztrasy.timeodjezdu, roztrasy.g, roztrasy.carg, roztrasy.objem, "
                   "roztrasy.zdrzeni, fapol.idtrasa,fapol.text1, SUM(fapol.mn) "
                   "AS mnozstvi, SUM(fapol.g) AS grams FROM rozvoz, roztrasy, fapol WHERE (rozvoz.") +
               b.Restriction() +
               QStringLiteral(") AND (roztrasy.idrozvoz = rozvoz.klic) AND (fapol.idtrasa = roztrasy.klic)") +
               GoodsSumsGrouping;
    // The firma table has no join condition, so its columns are added to every stop as the
    // sender's address. The row count stays right as long as the table holds one row; each further
    // row would list all stops once more.
    case 27:
        return QStringLiteral(
                   "select  rozvoz.klic AS RozvozKlic, rozvoz.nazev AS JmenoRozvozu, rozvoz.datvyt AS "
                   "datumrozvozu,roztrasy.klic AS RozTrasyKlic, roztrasy.name AS Naz_Trasy,  rozstop.klic AS "
                   "RozStopKlic, rozstop.idrozvoz, rozstop.psc, rozstop.g, rozstop.firma, rozstop.timedo, "
                   "rozstop.name AS Mesto, rozstop.ulice, rozstop.idtrasa,rozstop.pozn,"
                   " firma.nazev as odesil_nazev, firma.ulice as odesil_ulice, firma.psc as odesil_psc, "
                   "firma.obec "
                   "as odesil_obec, firma.psc2 as podaci_psc, firma.obec2 as podaci_obec from rozvoz, "
                   "roztrasy, "
                   "rozstop, firma"
                   " where (rozvoz.") +
               b.Restriction() +
               QStringLiteral(") and (roztrasy.idrozvoz = rozvoz.klic) and (roztrasy.klic = rozstop.idtrasa)"
                              " order by roztrasy.klic, rozstop.poradi");
    // Kind 27 without the sender's columns and the firma table, and with rozstop.pasmo added.
    case 28:
        return QStringLiteral(
                   "select rozvoz.klic AS RozvozKlic, rozvoz.nazev AS JmenoRozvozu, rozvoz.datvyt AS "
                   "datumrozvozu,roztrasy.klic AS RozTrasyKlic, roztrasy.name AS Naz_Trasy,  rozstop.klic AS "
                   "RozStopKlic, rozstop.idrozvoz, rozstop.psc, rozstop.g, rozstop.firma, rozstop.timedo, "
                   "rozstop.name AS Mesto, rozstop.ulice,  rozstop.pozn,  rozstop.pasmo, rozstop.idtrasa "
                   "from "
                   "rozvoz, roztrasy, rozstop"
                   " where (rozvoz.") +
               b.Restriction() +
               QStringLiteral(") and (roztrasy.idrozvoz = rozvoz.klic) and (roztrasy.klic = rozstop.idtrasa)"
                              " order by roztrasy.klic, rozstop.poradi");
    // The shortest of the three stop lists: kind 28 without psc, pozn and pasmo, with the same
    // joins and order.
    case 29:
        return QStringLiteral(
                   "select rozvoz.klic as rozvozklic, rozvoz.nazev as jmenorozvozu, rozvoz.datvyt as "
                   "datumrozvozu,roztrasy.klic as roztrasyklic, roztrasy.name as naz_trasy,  rozstop.klic as "
                   "rozstopklic, rozstop.idrozvoz,rozstop.g, rozstop.firma, rozstop.timedo, rozstop.name as "
                   "mesto, "
                   "rozstop.ulice,  rozstop.idtrasa from rozvoz, roztrasy, rozstop "
                   "where (rozvoz.") +
               b.Restriction() +
               QStringLiteral(") and (roztrasy.idrozvoz = rozvoz.klic) and (roztrasy.klic = rozstop.idtrasa) "
                              "order by roztrasy.klic, rozstop.poradi");
    // The sums of kind 26 for a single route. The restriction picks the rozvoz row and the route
    // key the route, so a route that belongs to another rozvoz gives no rows.
    case 30:
        return QStringLiteral(
                   "select  rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.name, "
                   "roztrasy.car, roztrasy.mistood, roztrasy.mistodo,roztrasy.driver,roztrasy.m, "
                   "roztrasy.time1, roztrasy.timeodjezdu, roztrasy.g, roztrasy.carg, roztrasy.objem, "
                   "roztrasy.zdrzeni, fapol.idtrasa,fapol.text1, SUM(fapol.mn) AS mnozstvi, "
                   "SUM(fapol.g) AS grams FROM rozvoz, roztrasy, fapol WHERE (rozvoz.") +
               b.Restriction() + QStringLiteral(") ") +
               QStringLiteral("AND (roztrasy.idrozvoz = rozvoz.klic) AND (roztrasy.klic = ") + q +
               QStringLiteral(") AND(fapol.idtrasa = roztrasy.klic)") + GoodsSumsGrouping;
    // Lists the stops of all routes of one rozvoz, but only those whose zplatby is 0.
    case 31:
        return QStringLiteral(
                   "select  rozvoz.klic AS rozvozklic, rozvoz.nazev AS jmenorozvozu, roztrasy.klic AS "
                   "roztrasyklic, "
                   "roztrasy.name AS naz_trasy, roztrasy.car AS car, roztrasy.mistood AS mistood, "
                   "roztrasy.mistodo "
                   "AS mistodo, "
                   "roztrasy.driver AS driver, roztrasy.m AS metru, roztrasy.time1 AS casnatrase, "
                   "roztrasy.timeodjezdu AS casodjezdu, "
                   "roztrasy.g AS gramy, roztrasy.carg AS carg, roztrasy.objem AS objem, roztrasy.zdrzeni AS "
                   "zdrzeni, rozstop.klic AS rozstopklic, "
                   "rozstop.cislo AS facislo, rozstop.idrozvoz,rozstop.idadf, rozstop.firma, rozstop.name AS "
                   "mesto, rozstop.ulice, "
                   "rozstop.idtrasa, rozstop.kccelkem, rozstop.zplatby FROM rozvoz, roztrasy, rozstop WHERE "
                   "(rozvoz.") +
               b.Restriction() + QStringLiteral(") ") +
               QStringLiteral(
                   "AND (roztrasy.idrozvoz = rozvoz.klic) AND (roztrasy.klic = rozstop.idtrasa) AND "
                   "(rozstop.zplatby = 0) ORDER BY "
                   "roztrasy.klic, rozstop.poradi");
    // The sums of kind 26 with the packing columns of zbozi. Goods are matched by name and joined
    // inner, so a goods line whose text has no record in zbozi is missing from the sums. The query
    // carries its own GROUP BY, because the zbozi columns it selects must be grouped too.
    case 32:
        return QStringLiteral(
                   "select rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.name, roztrasy.car, "
                   "roztrasy.mistood, "
                   "roztrasy.mistodo,roztrasy.driver,roztrasy.m, roztrasy.time1, roztrasy.timeodjezdu, "
                   "roztrasy.g, "
                   "roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, fapol.idtrasa, fapol.text1, "
                   "SUM(fapol.mn) AS mnozstvi, "
                   "SUM(fapol.g) AS grams, zbozi.nazev, zbozi.baleno,zbozi.baleno2 FROM rozvoz, "
                   "roztrasy, fapol, zbozi WHERE (rozvoz.") +
               b.Restriction() + QStringLiteral(")") +
               QStringLiteral(
                   "AND (roztrasy.idrozvoz = rozvoz.klic) AND (fapol.idtrasa = roztrasy.klic) AND "
                   "(fapol.text1 = zbozi.nazev) "
                   "GROUP BY rozvoz.klic, rozvoz.nazev,roztrasy.klic, roztrasy.name, roztrasy.car, "
                   "roztrasy.mistood, roztrasy.mistodo, "
                   "roztrasy.driver, roztrasy.m, roztrasy.time1,roztrasy.timeodjezdu,roztrasy.g, "
                   "roztrasy.carg, roztrasy.objem, roztrasy.zdrzeni, "
                   "fapol.idtrasa, fapol.text1, zbozi.nazev, zbozi.baleno,zbozi.baleno2 ORDER BY "
                   "roztrasy.klic, fapol.text1");
    // These two kinds take no restriction. They list routes over a period by the text of the
    // vehicle (33) or of the driver (34), and only the chosen one is bound, so Params holds no
    // value that the query does not use.
    case 33:
    case 34:
        return QStringLiteral(
                   "SELECT roz.klic, roz.datvyt AS datum, roz.nazev, tras.idrozvoz, tras.name, "
                   "tras.car, tras.driver, tras.m AS predpm, tras.skutm AS skutm FROM rozvoz AS roz, "
                   "roztrasy AS tras WHERE (roz.klic = tras.idrozvoz) AND ") +
               b.Dates(QStringLiteral("roz.datvyt")) + QStringLiteral(" AND ") +
               (kind == 33 ? b.Like(QStringLiteral("tras.car"), QStringLiteral("vozidlo"), in.Vehicle)
                           : b.Like(QStringLiteral("tras.driver"), QStringLiteral("ridic"), in.Driver)) +
               QStringLiteral(" ORDER BY roz.datvyt");
    // Goods lines with the document each belongs to, not summed. The document is joined inner, so
    // lines without one are left out.
    case 35:
        return QStringLiteral("select rozvoz.klic, rozvoz.nazev, roztrasy.klic, roztrasy.g, fa.klic, "
                              "fa.cislo, fapol.idtrasa,fapol.text1, fapol.mn , fapol.g FROM "
                              "rozvoz, roztrasy, fapol, fa WHERE (rozvoz.") +
               b.Restriction() +
               QStringLiteral(
                   ") AND (roztrasy.idrozvoz = rozvoz.klic) "
                   "AND (fapol.idtrasa = roztrasy.klic) AND (fa.klic = fapol.idfa) ORDER BY fapol.text1, "
                   "fapol.mn");
    // Kinds 36 and 37 run the same query and differ only in the key put in. ReportQuery has
    // refused the key "-1" by then.
    case 36:
        return RequestQuery.arg(in.UnassignedKey);
    case 37:
        return RequestQuery.arg(in.AssignedKey);
    // Needs the Document form, whose text is the bare number, to read "(fa.klic = 123)". The date
    // and the weight get the names datporizeni and hmotnost, the same as in RequestQuery.
    case 38:
        // The document's goods joined left as well: an order of a weight only prints whole.
        return QStringLiteral("select fa.klic , fa.firma, fa.obec, fa.psc, fa.ulice, "
                              "fa.cislo, fa.datum as datporizeni, "
                              "fapol.idfa,fapol.text1, fapol.mn , fapol.g,zbozi.nazev, "
                              "zbozi.baleno,zbozi.baleno2, fa.g AS hmotnost FROM (fa LEFT JOIN fapol ON "
                              "(fa.klic = fapol.idfa)) LEFT JOIN zbozi ON (zbozi.nazev = fapol.text1) WHERE "
                              "(fa.klic = ") +
               b.Restriction() + QStringLiteral(") ORDER BY fapol.text1, fapol.mn");
    // ReportQuery lets through exactly the kinds listed above, so a kind added here must also pass
    // its range check. If a kind is let through there and has no case here, the answer becomes
    // OwnQuery.
    default:
        return std::nullopt;
    }
}

} // namespace

// Accepts five shapes of text and splits them into a form and its value; anything else gives none.
// The patterns cover the whole text and exclude one another, so the order of the tests does not
// affect the result. The error pointer may be null when the caller needs no message.
std::optional<TRestriction> ParseRestriction(const QString& text, QString* error)
{
    TRestriction r;
    r.Text = text;
    QRegularExpressionMatch m;
    if (text.isEmpty()) {
        r.Kind = TRestriction::Form::Empty;
    } else if ((m = KeyForm.match(text)).hasMatch()) {
        r.Kind = TRestriction::Form::Key;
        r.Key = m.captured(1).toLongLong();
    } else if ((m = VehicleForm.match(text)).hasMatch()) {
        r.Kind = TRestriction::Form::Vehicle;
        r.Key = m.captured(1).toLongLong();
    } else if ((m = PersonForm.match(text)).hasMatch()) {
        r.Kind = TRestriction::Form::Person;
        // Undoes the doubling of quotes, so Person holds the plain text, ready to be bound or to
        // be quoted again by TableFilter.
        r.Person = m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (DocumentForm.match(text).hasMatch()) {
        r.Kind = TRestriction::Form::Document;
        r.Key = text.toLongLong();
    } else {
        if (error)
            *error = QStringLiteral("Omezení tisku \"") + text +
                     QStringLiteral("\" nemá žádný z platných tvarů. Sestavu nelze vytisknout.");
        return std::nullopt;
    }
    return r;
}

// Empty is valid and means that no key was given. A minus sign is allowed because "-1" stands for
// no marked request.
bool IsValidKeyText(const QString& text)
{
    return text.isEmpty() || KeyText.match(text).hasMatch();
}

// Unlike Builder::Restriction, it writes the person's abbreviation as a quoted literal, since only
// a string is returned and there is nowhere to put a parameter.
QString TableFilter(const TRestriction& r, const QString& tableName)
{
    // On putovky itself the columns go without the table name: vehicle 7 gives "(idcar=7)" there
    // and "(putovky.idcar=7)" elsewhere. The name is compared without regard to case and outer
    // spaces.
    const bool own = tableName.trimmed().compare(QStringLiteral("putovky"), Qt::CaseInsensitive) == 0;
    const QString prefix = own ? QString() : QStringLiteral("putovky.");
    switch (r.Kind) {
    case TRestriction::Form::Empty:
        return {};
    case TRestriction::Form::Key:
        return QStringLiteral("klic=") + QString::number(r.Key);
    case TRestriction::Form::Vehicle:
        return QStringLiteral("(") + prefix + QStringLiteral("idcar=") + QString::number(r.Key) +
               QLatin1Char(')');
    case TRestriction::Form::Person:
        return QStringLiteral("(") + prefix + QStringLiteral("driver LIKE ") + Quoted(r.Person) +
               QLatin1Char(')');
    case TRestriction::Form::Document:
        return QString::number(r.Key);
    }
    return {};
}

// The month comes first, whatever the system's date format: 5 March 2024 is #3/5/2024#, or
// '3/5/2024' with the sybase flag. Putting the day first would silently swap the two for days up
// to 12.
QString JetDateLiteral(const QDate& date, bool sybase)
{
    const QChar mark = sybase ? QLatin1Char('\'') : QLatin1Char('#');
    return mark +
           QStringLiteral("%1/%2/%3")
               .arg(date.month())
               .arg(date.day())
               .arg(date.year(), 4, 10, QLatin1Char('0')) +
           mark;
}

// The checks come before any SQL is written, and the first that fails decides the message. The
// result's Action tells the caller what to do; Sql and Params are filled only for Open and
// Composite.
TReportQuery ReportQuery(int kind, const TReportInputs& inputs)
{
    QString error;
    const std::optional<TRestriction> restriction = ParseRestriction(inputs.Restriction, &error);
    if (!restriction)
        return Refused(error);
    // All three keys are checked whatever the kind, so a malformed one refuses even a report that
    // does not use it. KindSql relies on this when it appends them as text.
    for (const QString* key : {&inputs.RouteKey, &inputs.UnassignedKey, &inputs.AssignedKey})
        if (!IsValidKeyText(*key))
            return Refused(QStringLiteral("Klíč tisku \"") + *key +
                           QStringLiteral("\" není celé číslo. Sestavu nelze vytisknout."));
    // Here nothing is marked in the list behind the dialog, so the answer also asks for the dialog
    // to close.
    if (kind == 36 && inputs.UnassignedKey == QLatin1String("-1"))
        return Refused(QStringLiteral("Pro tisk této sestavy musíte označit nezařazený požadavek!"), true);
    if (kind == 37 && inputs.AssignedKey == QLatin1String("-1"))
        return Refused(QStringLiteral("Pro tisk této sestavy musíte označit zařazený požadavek!"), true);

    TReportQuery result;
    // Kinds outside 2 to 38, and 9 and 18 within them, have no query here. A bad restriction or
    // key has been refused before this point for these kinds too.
    if (kind < 2 || kind > 38 || kind == 9 || kind == 18) {
        result.Action = TQueryAction::LeaveClosed;
        return result;
    }
    Builder b(inputs, *restriction);
    QString refusal;
    const std::optional<QString> sql = KindSql(kind, b, &refusal);
    // Tested before the missing query: kind 14 returns none together with a refusal, and in the
    // other order its message would be lost and the answer would be OwnQuery.
    if (!refusal.isEmpty())
        return Refused(refusal);
    if (!sql) {
        result.Action = TQueryAction::OwnQuery; // kinds 8 and 10 without their input
        return result;
    }
    result.Action = kind == 26 ? TQueryAction::Composite : TQueryAction::Open;
    result.Sql = *sql;
    // Copied only now, because the parameters were added while KindSql wrote the text.
    result.Params = b.Params;
    return result;
}

} // namespace vx::printing
