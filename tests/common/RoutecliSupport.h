#pragma once
// tools/routecli as the oracle of routes on a network: its length, time and the number of edge
// parts (a route's first and last edges and every through point cut an edge; each part's length
// is rounded apart by the routing module, so module and oracle may differ by a metre a part).

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace vx::test {

struct RoutecliRoute {
    int Length = -1; // metres; -1 when routecli failed or found no route
    int Time = -1;   // seconds
    int Parts = 0;   // records that hold a part of an edge
};

// Runs routecli from the build's program folder with the arguments.
inline RoutecliRoute runRoutecli(const QStringList& Arguments)
{
    QProcess p;
    p.start(qEnvironmentVariable("VEXLOR_BIN_DIR") + QStringLiteral("/routecli"), Arguments);
    RoutecliRoute route;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return route;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto number = [&out](const char* Name) {
        const auto match = QRegularExpression(QStringLiteral("^%1 (\\d+)$").arg(QLatin1String(Name)),
                                              QRegularExpression::MultilineOption)
                               .match(out);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };
    route.Length = number("length");
    route.Time = number("time");
    route.Parts = int(out.count(QRegularExpression(QStringLiteral("points code \\d+"))));
    return route;
}

} // namespace vx::test
