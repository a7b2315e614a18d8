/*
 * Fills a firm's putovky and cars tables with made-up rows computed from the row number alone, so
 * the same arguments give the same data, and reads a query's result in full as a plain reference.
 * The two fillers prepare their own statement on the query they are given, so one query can serve
 * both in turn. Neither begins or commits a transaction; that is left to the caller. Both build
 * the number plate by the same formula, so a trip's spz agrees with its vehicle's row in cars.
 */
#include "tripsfirm.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace vx::bench {

// Vehicles and Years must be at least 1, as both are divisors. Trips go round the vehicles, and i
// / Vehicles is the number of the round, which sets the month, day and odometer. For i = 4321 with
// 72,000 trips, 20 vehicles and 3 years from 2024, it is vehicle 2 in round 216: 17 March 2024,
// 261 km, odometer 118000.
void FillTrips(QSqlQuery& Query, int Trips, int Vehicles, int FirstYear, int Years)
{
    // The values are bound by position, so this order and the order of the add calls below must
    // change together.
    static const char* const Columns[] = {"idklic",
                                          "poradi",
                                          "cislo",
                                          "idcar",
                                          "idaddcar",
                                          "addcarspz",
                                          "addcardruh",
                                          "addcartyp",
                                          "spz",
                                          "znacka",
                                          "mesic",
                                          "den",
                                          "rok",
                                          "datum",
                                          "datumdo",
                                          "z",
                                          "do",
                                          "startkm",
                                          "endkm",
                                          "startmh",
                                          "endmh",
                                          "hodin",
                                          "cenahod",
                                          "cenacelkemhod",
                                          "driver",
                                          "iddriver",
                                          "driver2",
                                          "iddriver2",
                                          "zakaznik",
                                          "idzakaznik",
                                          "rozdil",
                                          "uznano",
                                          "rozdilmh",
                                          "uznanomh",
                                          "objem",
                                          "phml",
                                          "phmkcl",
                                          "phmkc",
                                          "cenakm",
                                          "cenamh",
                                          "procent",
                                          "cenao",
                                          "celkem",
                                          "cenacelkemkm",
                                          "cenacelkemobjem",
                                          "cenacelkemmh",
                                          "text1",
                                          "trasa",
                                          "ucel",
                                          "mistophm",
                                          "svozikem",
                                          "soukroma",
                                          "odsouhlasena",
                                          "procentasvozikem",
                                          "nahrada",
                                          "nahradacelkem"};
    QStringList names, marks;
    for (const char* c : Columns) {
        // The names are quoted because one of them, do, is an SQL keyword.
        names << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    Query.prepare(QStringLiteral("insert into putovky (%1) values (%2)")
                      .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    static const QString Places[] = {QStringLiteral("Praha"),          QStringLiteral("Brno"),
                                     QStringLiteral("Plzeň"),          QStringLiteral("České Budějovice"),
                                     QStringLiteral("Ústí nad Labem"), QStringLiteral("Hradec Králové")};
    const int months = 12 * Years;
    // 72,000 trips of 20 vehicles over 36 months give 100 a month. With fewer trips than vehicle
    // months the quotient is 0, and the lower bound of 1 keeps the divisions below valid.
    const int perMonth = std::max(1, Trips / (Vehicles * months));
    for (int i = 0; i < Trips; ++i) {
        const int vehicle = i % Vehicles + 1;
        // The remainder brings rounds left over by the rounding of perMonth back to the first
        // month: 1000 trips of 20 vehicles over 24 months give 2 a month, and rounds 48 and 49
        // land in month 0 again.
        const int month = (i / Vehicles / perMonth) % months;
        const int year = FirstYear + month / 12, m = month % 12 + 1;
        // Never above 28, so the date exists in February too.
        const int day = (i / Vehicles) % perMonth % 28 + 1;
        const QDate date(year, m, day);
        const int km = 120 + i % 380;
        // Each round moves the odometer by 500 km while a trip has at most 499, so a vehicle's
        // trip ends before the start of its next one.
        const long long odometer = 10000LL + (long long)(i / Vehicles) * 500;
        // The step between the two places grows with i / 7, so the routes vary; for i from 35 to
        // 41 it is a multiple of 6 and both ends are the same town.
        const QString from = Places[size_t(i % 6)], to = Places[size_t((i + 1 + i / 7) % 6)];
        const QVariant none;
        const auto add = [&](const QVariant& v) { Query.addBindValue(v); };
        add(i % 5 == 0 ? none : QVariant(i));                                    // idklic
        add(i % 100);                                                            // poradi
        add(QStringLiteral("P%1/%2").arg(year).arg(i, 6, 10, QLatin1Char('0'))); // cislo
        add(vehicle);
        // The four addcar columns share one condition, so a row has them all or has NULL in all.
        add(i % 11 == 0 ? QVariant(vehicle + 1) : none);                // idaddcar
        add(i % 11 == 0 ? QVariant(QStringLiteral("1A2 3456")) : none); // addcarspz
        add(i % 11 == 0 ? QVariant(QStringLiteral("Přívěs")) : none);
        add(i % 11 == 0 ? QVariant(QStringLiteral("Valník")) : none);
        add(QStringLiteral("%1A%2 %3").arg(vehicle % 9).arg(vehicle % 7).arg(1000 + vehicle)); // spz
        add(QStringLiteral("Značka %1").arg(vehicle % 5));
        add(m);
        add(day);
        add(year);
        // The zeros are literal text in the format, so the value is a string with a midnight time.
        add(date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        add(date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        add(from);
        add(to);
        add(odometer);
        add(odometer + km);
        add(1000.5 + i * 0.25);
        add(1000.5 + i * 0.25 + km / 60.0);
        // The hours follow from the distance: 120 km give 2.0, and at 250.0 an hour cenacelkemhod
        // is 500.
        add(km / 60.0);
        add(250.0);
        add(km / 60.0 * 250.0);
        add(QStringLiteral("Řidič %1").arg(i % 13));
        add(i % 13 + 1);
        add(i % 4 == 0 ? QVariant(QStringLiteral("Závozník %1").arg(i % 3)) : none);
        add(i % 4 == 0 ? QVariant(i % 3 + 20) : none);
        add(QStringLiteral("Zákazník s.r.o. %1").arg(i % 41));
        add(i % 41 + 40);
        add(km);
        add(km - i % 3);
        add(km / 60.0);
        add(km / 60.0);
        // NULL in every seventh row, as are cenao and cenacelkemobjem, so the product is missing
        // exactly where its factors are. For i = 1 it is 13.5 * 18 = 243.
        add(i % 7 == 0 ? none : QVariant(12.5 + i % 9));
        add(km * 0.081);
        add(36.9);
        add(km * 0.081 * 36.9);
        add(14.5);
        add(250.0);
        add(i % 3 == 0 ? none : QVariant(10.0));
        add(i % 7 == 0 ? none : QVariant(18.0));
        add(km * 14.5 + 250.0);
        add(km * 14.5);
        add(i % 7 == 0 ? none : QVariant((12.5 + i % 9) * 18.0));
        add(km / 60.0 * 250.0);
        // The apostrophes do no harm to the statement, since the text is bound and not pasted into
        // the SQL.
        add(i % 9 == 0 ? QVariant(QStringLiteral("Poznámka k jízdě %1: vykládka u brány 'B'").arg(i)) : none);
        add(from + QStringLiteral(" - ") + to);
        add(i % 3 == 0 ? QStringLiteral("Rozvoz zboží") : QStringLiteral("Služební cesta"));
        add(i % 17 == 0 ? QVariant(QStringLiteral("ČS Benzina")) : none);
        add(i % 10 == 0 ? -1 : 0);
        add(0);
        // Of every four rows two hold 1, one holds NULL and one holds 0, so both forms of not
        // approved occur.
        add(i % 2 == 0 ? QVariant(1) : (i % 4 == 1 ? none : QVariant(0)));
        add(0);
        add(3.5);
        add(km * 3.5);
        // A failed insert ends the program, so no benchmark measures a half-filled table.
        if (!Query.exec())
            qFatal("trips not inserted: %s", qPrintable(Query.lastError().text()));
    }
}

void FillVehicles(QSqlQuery& Query, int Vehicles)
{
    Query.prepare(QStringLiteral("insert into cars (klic, name, spz, vyrazeno) values (?, ?, ?, 0)"));
    for (int v = 1; v <= Vehicles; ++v) {
        Query.addBindValue(v);
        Query.addBindValue(QStringLiteral("Vůz %1").arg(v));
        Query.addBindValue(QStringLiteral("%1A%2 %3").arg(v % 9).arg(v % 7).arg(1000 + v));
        Query.exec();
    }
}

// A query that fails yields no rows and returns 0, which a caller can tell by comparing the count
// with the one it expects.
int ReadEveryValue(const QSqlDatabase& Database, const QString& Sql)
{
    QSqlQuery q(Database);
    // Has to be set before exec; the driver then need not keep rows already passed.
    q.setForwardOnly(true);
    q.exec(Sql);
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        // The values are fetched and dropped, so that the reference pays for reading every column
        // and not just for stepping through the rows.
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

} // namespace vx::bench
