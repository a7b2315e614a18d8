#pragma once
// The costs of the description page's summary: the currency symbol of the user's locale, money
// amounts as typed and the cost of a found route under the cost settings.

#include <QString>

#include <optional>

struct RoutingFoundRoute;
struct TRoutingSettings;

// The symbol left of the currency text of zero: leading and trailing zeros, blanks, points and
// commas removed ("0,00 Kč" gives "Kč", "$0.00" gives "$").
QString CurrencySymbol(const QString& zeroText);
// The symbol of the user's locale (the host gives no locale of its own).
QString LocaleCurrencySymbol();
// A money amount as typed (at most 63 characters), with a decimal comma or point; nothing for
// other text.
std::optional<double> ParseMoney(const QString& text);
// The cost of the route: fuel at the price of its car's fuel, the distance (km, miles in British
// units) at the price per unit and the driving time (net, or whole days and the last day) at the
// price per hour, each as switched on.
double RouteCost(const TRoutingSettings& settings, const RoutingFoundRoute& route);
