// Bus stops, delivery post offices and postal zones from the small databases in the folder "db"
// beside the program. Each call opens its file read-only and closes it again.

#include "vexmain/database/utilities.h"
#include "vexmain/masterdata/lookupdataset.h"
#include "vexmain/masterdata/lookups.h"
#include "vexmain/shell/TInOutManager.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString M = QStringLiteral("M");

// The path of a file of the folder "db", or "" when there is no such file.
QString sideFile(const QString& name)
{
    const QString path = QDir(GetProgramDirectory()).filePath(QStringLiteral("db/") + name);
    return QFileInfo(path).isFile() ? path : QString();
}

// The text column of the first row whose `psc` is the code, from the table of the file.
QString firstByCode(const QString& file, const QString& table, const QString& code, const QString& column)
{
    const QString path = sideFile(file);
    if (path.isEmpty())
        return {};
    QString result;
    TSideConnection connection(QStringLiteral("PSC"), path);
    if (!connection.Connected())
        return {};
    TLookupDataSet ds(M, QStringLiteral("select * from ") + table + QStringLiteral(" where psc=:psc"),
                      {{QStringLiteral("psc"), code}}, QStringLiteral("PSC"));
    ds.FirstRow([&] { result = ds.Text(column); });
    return result;
}

} // namespace

void TInOutManager::FindNearestBusStop(const QString& x, const QString& y, QString& municipality,
                                       QString& street)
{
    const QString path = sideFile(QStringLiteral("bus.mdb"));
    // The box needs whole numbers; other texts find nothing.
    if (path.isEmpty() || !IsIntegerText(x) || !IsIntegerText(y))
        return;
    const qint64 x0 = x.toInt();
    const qint64 y0 = y.toInt();
    TSideConnection connection(QStringLiteral("bus"), path);
    if (!connection.Connected())
        return;
    TLookupDataSet ds(M,
                      QStringLiteral("select * from zastavky where (x > :xlow) and (x < :xhigh) and "
                                     "(y > :ylow) and (y < :yhigh)"),
                      {{QStringLiteral("xlow"), x0 - 100},
                       {QStringLiteral("xhigh"), x0 + 100},
                       {QStringLiteral("ylow"), y0 - 100},
                       {QStringLiteral("yhigh"), y0 + 100}},
                      QStringLiteral("bus"));
    qint64 bestDistance = -1;
    ds.ForEachRow([&] {
        const qint64 d = MapDistance(x0, y0, WholeNumberOr0(ds.Text(QStringLiteral("X"))),
                                     WholeNumberOr0(ds.Text(QStringLiteral("Y"))));
        if (bestDistance == -1 || d < bestDistance) {
            municipality = ds.Text(QStringLiteral("Obec"));
            street = ds.Text(QStringLiteral("Ulice"));
            bestDistance = d;
        }
    });
}

QString TInOutManager::GetPostOffice(const QString& code)
{
    return firstByCode(QStringLiteral("PSC.mdb"), QStringLiteral("psc"), code, QStringLiteral("posta"));
}

QString TInOutManager::GetPostalZone(QString code)
{
    if (code.size() == 6)
        code.remove(3, 1);
    return firstByCode(QStringLiteral("posta.mdb"), QStringLiteral("pasma"), code, QStringLiteral("pasmo"));
}
