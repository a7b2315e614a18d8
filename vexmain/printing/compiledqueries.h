#pragma once
// The query texts and conditions of the compiled reports (keys 9900 to 9905 of the print
// dialog, and the goods totals that follow the layout of catalogue key 41). No widgets here.
//
// The caller's restriction and route key are checked before they go into a text: only
// "klic=" + a whole number and a whole-number route key are used.

#include <QDate>
#include <QString>

#include <optional>

namespace vx::printing {

// Catalogue key of the layout that the composite report combines with the goods totals.
constexpr int CompositeLayoutKey = 41;

// The caller's texts as the compiled reports use them.
struct TCompiledInputs {
    QString Restriction; // "klic=" + distribution key, as rebuilt from the number; may be empty
    QString RouteKey;    // the route key as a whole number
    QString K;           // the distribution key alone
};

// None, with the message for the user, when the restriction is neither empty nor "klic=" + a
// whole number, or when the report needs the route key and it is no whole number. An empty
// restriction is allowed only where the report prints its fixed bands without rows (key 9900).
std::optional<TCompiledInputs> CheckCompiledInputs(int key, const QString& restriction,
                                                   const QString& routeKey, QString* message);

// The distribution key: what follows the first "=" of the restriction (all of it without one).
QString DistributionKeyText(const QString& restriction);

// The driver's sheet of one route: its goods are joined left, so a route and its stops without
// goods lines (orders typed by hand with a weight only) still print.
QString RozvZbozi1Query(const QString& restriction, const QString& routeKey);
QString RozvZbozi2Query(const QString& restriction, const QString& routeKey);
QString RozpisNakladkyAQuery(const QString& restriction);
QString RozpisNakladkyBQuery(const QString& restriction);
// The requests with their goods lines joined left: a request without lines is listed once.
QString SeznamPozQuery(const QString& prefix);
QString SeznamPozBQuery(const QString& condition);
QString SezFaQuery(const QString& condition);

// Keys 9902 to 9904: the stop condition prefix, the goods condition and the title.
QString StopConditionPrefix(int key, const QString& k);
QString GoodsCondition(int key, const QString& k);
QString RequestListTitle(int key);

// Key 9905: documents from the from-date to the end of the to-date, of the series when the
// series key is above 0.
QString DocumentCondition(const QDate& from, const QDate& to, int seriesKey);

} // namespace vx::printing
