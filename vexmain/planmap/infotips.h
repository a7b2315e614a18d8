#pragma once
// Texts of the distribution window's info tips and of its statistics tab, without widgets.

#include <QString>

#include <functional>

class TDistribution;
class TRoute;
class TRouteStop;

namespace vx::planning {

// The info-tip switches of the current user's "\ProgramSeting": each on when missing or not 0,
// except the goods lines ("PolRS"), off when missing.
struct TInfoTipSwitches {
    bool RouteName = true;      // "NazTr"
    bool Driver = true;         // "NazRi"
    bool Vehicle = true;        // "NazVo"
    bool StopCount = true;      // "PocZas"
    bool Length = true;         // "KmTr"
    bool Capacity = true;       // "NosTr"
    bool Restrictions = true;   // "OmeTr"
    bool DocumentNumber = true; // "CisRS"
    bool Amount = true;         // "KcRS"
    bool Position = true;       // "XYRS"
    bool GoodsLines = false;    // "PolRS"
};
TInfoTipSwitches ReadInfoTipSwitches();

// The route's tip; RestrictionName gives the name of a restriction code.
QString RouteTipText(const TRoute& Route, const TInfoTipSwitches& On,
                     const std::function<QString(int)>& RestrictionName);
// The tip of a request or a stop.
QString RequestTipText(const TRouteStop& Request, const TInfoTipSwitches& On);
// The stop's tip: its request tip and, when the planned time (the text of the list's column)
// lies outside the stop's window, the window line. A text that is no time adds nothing.
QString StopTipText(const TRouteStop& Stop, const TInfoTipSwitches& On, const QString& PlannedTime);

// The values of the statistics tab, each as its label shows it.
struct TDistributionStatistics {
    QString RequestsTotal = QStringLiteral("0");   // Label20
    QString RequestsTotalKg = QStringLiteral("0"); // Label26
    QString Unassigned = QStringLiteral("0");      // Label23
    QString UnassignedKg = QStringLiteral("0");    // Label28
    QString Assigned = QStringLiteral("0");        // Label25
    QString AssignedKg = QStringLiteral("0");      // Label30
    QString Routes = QStringLiteral("0");          // Label34
    QString RoutesKg = QStringLiteral("0");        // Label35
    QString Length = QStringLiteral("0");          // Label38
    QString AverageLength = QStringLiteral("0");   // Label41
    QString Shortest = QStringLiteral("0");        // Label51
    QString Longest = QStringLiteral("0");         // Label52
};
TDistributionStatistics DistributionStatistics(const TDistribution& Distribution);

} // namespace vx::planning
