// ordercli: orders a TSPLIB instance (EUC_2D, GEO) or a plain list of points with the engine's
// straight-line orderings and prints each tour with its length.
//
//   ordercli FILE [--exact] [--insertion] [--depart X,Y] [--arrive X,Y]
//
// Without --exact or --insertion both orderings run, the exact search only up to 12 nodes (it
// takes about four times longer with each node more); with --exact it runs up to 16 nodes and
// larger instances are refused. A TSPLIB file is ordered as a closed tour from node 1 with the
// TSPLIB distances; a list of points as the stops of one route.

#include "tools/ordercli/pointrun.h"
#include "tools/ordercli/tsplib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

void out(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}
void err(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

bool splitPlace(const QString& text, QString* x, QString* y)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okX = false, okY = false;
    parts[0].trimmed().toLongLong(&okX);
    parts[1].trimmed().toLongLong(&okY);
    if (!okX || !okY)
        return false;
    *x = parts[0].trimmed();
    *y = parts[1].trimmed();
    return true;
}

// Nodes up to which the exact search runs when no ordering is named, and when it is named: it
// visits up to n! orders, so beyond that it would not end in any time worth waiting for.
constexpr int DefaultExactNodes = 12;
constexpr int MaxExactNodes = 16;

// Whether the exact search runs on n nodes; says so when it does not.
bool runExact(bool named, size_t n)
{
    if (named || n <= size_t(DefaultExactNodes))
        return true;
    out(QStringLiteral("exact: přesné řazení se pro %1 uzlů nespouští (bez volby --exact jen do %2 uzlů)")
            .arg(n)
            .arg(DefaultExactNodes));
    return false;
}

// Whether the named exact search can run on n nodes; says why not.
bool exactFits(size_t n)
{
    if (n <= size_t(MaxExactNodes))
        return true;
    err(QStringLiteral("Přesné řazení (--exact) je jen pro nejvýše %1 uzlů, soubor jich má %2; "
                       "pro větší úlohy použijte --insertion.")
            .arg(MaxExactNodes)
            .arg(n));
    return false;
}

void printTour(const QString& title, const std::vector<int>& tour, qint64 length, qint64 ms)
{
    QStringList numbers;
    for (int i : tour)
        numbers << QString::number(i + 1);
    out(title + QStringLiteral(" (%1 ms)").arg(ms));
    out(QStringLiteral("tour ") + numbers.join(QLatin1Char(' ')));
    out(QStringLiteral("length %1").arg(length));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString path;
    bool exact = false, insertion = false;
    vx::ordercli::PointRoute points;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--exact"))
            exact = true;
        else if (a == QLatin1String("--insertion"))
            insertion = true;
        else if ((a == QLatin1String("--depart") || a == QLatin1String("--arrive")) && i + 1 < args.size()) {
            const bool depart = a == QLatin1String("--depart");
            if (!splitPlace(args[++i], depart ? &points.departX : &points.arriveX,
                            depart ? &points.departY : &points.arriveY)) {
                err(QStringLiteral("Místo zadejte jako X,Y celými čísly: ") + args[i]);
                return 2;
            }
        } else if (!a.startsWith(QLatin1String("--")) && path.isEmpty())
            path = a;
        else {
            err(QStringLiteral("Neznámý parametr: ") + a);
            return 2;
        }
    }
    if (path.isEmpty()) {
        err(QStringLiteral("Použití: ordercli SOUBOR [--exact] [--insertion] [--depart X,Y] [--arrive X,Y]"));
        return 2;
    }
    const bool exactNamed = exact;
    if (!exact && !insertion)
        exact = insertion = true;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("Soubor nelze otevřít: ") + path);
        return 1;
    }
    const QByteArray text = file.readAll();
    QString error;
    QElapsedTimer timer;
    if (text.contains("NODE_COORD_SECTION")) {
        vx::ordercli::TspInstance instance;
        if (!vx::ordercli::parseTsplib(text, &instance, &error)) {
            err(error);
            return 1;
        }
        if (exactNamed && !exactFits(instance.x.size()))
            return 1;
        for (int pass = 0; pass < 2; ++pass) {
            const bool isExact = pass == 0;
            if (!(isExact ? exact && runExact(exactNamed, instance.x.size()) : insertion))
                continue;
            timer.start();
            const std::vector<int> tour =
                isExact ? vx::ordercli::exactTour(instance) : vx::ordercli::insertionTour(instance);
            if (tour.empty()) {
                err(QStringLiteral("Instanci %1 uzlů nelze tímto způsobem seřadit.").arg(instance.x.size()));
                return 1;
            }
            printTour(isExact ? QStringLiteral("exact") : QStringLiteral("insertion"), tour,
                      vx::ordercli::tourLength(instance, tour), timer.elapsed());
        }
        return 0;
    }
    if (!vx::ordercli::parsePoints(text, &points, &error)) {
        err(error);
        return 1;
    }
    if (exactNamed && !exactFits(points.x.size()))
        return 1;
    for (int pass = 0; pass < 2; ++pass) {
        const bool isExact = pass == 0;
        if (!(isExact ? exact && runExact(exactNamed, points.x.size()) : insertion))
            continue;
        timer.start();
        qint64 length = 0;
        const std::vector<int> order = vx::ordercli::orderPoints(
            points, isExact ? vx::ordercli::Ordering::Exact : vx::ordercli::Ordering::Insertion, &length);
        printTour(isExact ? QStringLiteral("exact") : QStringLiteral("insertion"), order, length,
                  timer.elapsed());
    }
    return 0;
}
