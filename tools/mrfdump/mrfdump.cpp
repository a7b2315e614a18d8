// mrfdump NETWORK.mrf [AREA...]
// Prints the areas of a route network (all, or the codes given): the area record, the section
// starts, and per edge its description, decoded links, shape, nearest objects and delays.
// Exit code 1, with the reason on the error output, when a table or an area cannot be read.

#include "mapengine/lxapp/CLXString.h"
#include "mapengine/routes/CArea.h"
#include "mapengine/routes/CAreasArray.h"
#include "mapengine/routes/CMRFFile.h"
#include "mapengine/routes/CRoadsArray.h"
#include "mapengine/routes/RoutesReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Set by PrintReport and not cleared again. main() reads it after the tables are loaded and once
// more for the exit code, so one report anywhere makes the run fail.
bool g_Reported = false;

// Reports of the route library go to the error output; the dump then ends with exit code 1.
void PrintReport(const QString& text)
{
    // The temporary stream is flushed when the statement ends, so a report appears at once even if
    // the dump later stops.
    QTextStream(stderr) << "mrfdump: " << text << "\n";
    g_Reported = true;
}

// Zeros fill the number up to `width` digits; a longer one is printed whole.
QString hex(std::uint32_t value, int width)
{
    return QStringLiteral("0x%1").arg(value, width, 16, QLatin1Char('0'));
}

// Before the arrow stands the end by which the current edge is left, after it the end by which the
// next one is entered. The link's index has two meanings: for a border link it is a border number,
// resolved to the neighbouring area and its edge code; otherwise it is an edge index in this area,
// turned into a code by EdgeCodeI2E.
QString describeLink(CArea& area, const TLink& link, TJunctionDelay delay)
{
    QString text = QStringLiteral("%1->%2 ").arg(link.LeavesAtEnd() ? "end" : "start",
                                                 link.EntersAtEnd() ? "end" : "start");
    if (link.IsBorder())
        text += QStringLiteral("border %1 (area %2 edge %3)")
                    .arg(link.GetIndex())
                    .arg(area.GetNextArea(link.GetIndex()))
                    .arg(area.GetNextAreaEdgeECode(link.GetIndex()));
    else
        text +=
            QStringLiteral("edge %1 (code %2)").arg(link.GetIndex()).arg(area.EdgeCodeI2E(link.GetIndex()));
    text += link.IsPermitted() ? QStringLiteral(" permitted") : QStringLiteral(" prohibited");
    return text + QStringLiteral(" delay %1").arg(delay);
}

// Prints the area's header and section starts, then its edges, then its borders. An edge that
// cannot be read costs one line and the others still follow.
void dumpArea(QTextStream& out, CArea& area)
{
    const RECT r = area.GetAreaBoundingRectangle();
    out << QStringLiteral("area %1 \"%2\" map \"%3\" country %4 recount %5 rect (%6,%7)-(%8,%9)\n")
               .arg(area.GetAreaCode())
               .arg(area.GetItemName(), area.GetMapIName())
               .arg(area.GetCountryCode())
               .arg(area.GetRecount())
               .arg(r.left)
               .arg(r.top)
               .arg(r.right)
               .arg(r.bottom);
    out << QStringLiteral("  edges %1 borders %2 nearest objects %3 junction delays %4\n")
               .arg(area.GetEdgesCount())
               .arg(area.GetBorderEdgesCount())
               .arg(area.HasEdgeNearestObjects() ? "yes" : "no", area.HasJunctionDelays() ? "yes" : "no");
    out << QStringLiteral("  sections: links +%1 nearest objects +%2 junction delays +%3\n")
               .arg(area.GetFirstLinkRelativePosition())
               .arg(area.GetFirstNearestObjectRelativePosition())
               .arg(area.GetFirstJunctionDelayRelativePosition());
    std::uint32_t count = 0;
    std::vector<std::uint32_t> codes;
    area.GetAllAreaEdgesECodes(&count, &codes);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Declared inside the loop, so no points, links or delays of one edge carry over to the
        // next.
        std::uint32_t length = 0, steps = 0, links = 0;
        TEdgeFlags flags;
        POINT start, end;
        std::vector<TEdgePoint> points;
        std::vector<TLink> words;
        TEdgeNearestObjects nearest;
        std::vector<TJunctionDelay> delays;
        if (!area.GetEdgeProperties(codes[i], &length, &flags, &start, &end, &steps, &points, &links, &words,
                                    &nearest, &delays)) {
            out << QStringLiteral("  edge %1 code %2: unreadable\n").arg(i).arg(codes[i]);
            continue;
        }
        out << QStringLiteral("  edge %1 code %2 length %3 flags %4")
                   .arg(i)
                   .arg(codes[i])
                   .arg(length)
                   .arg(hex(flags.m_Value, 8));
        QStringList notes;
        // A special edge shows its cost in place of class and speed; an edge never shows both.
        if (flags.IsSpecial())
            notes << QStringLiteral("special cost %1").arg(flags.GetSpecialCost());
        else
            notes << QStringLiteral("class %1 speed %2")
                         .arg(flags.GetRoadClass())
                         .arg(flags.GetSpeedCategory());
        // Gives 0, 1 or 0+1 for the directions allowed; if it stays empty, the note says none.
        QString ways;
        if (flags.AllowsDirection(0))
            ways += "0";
        if (flags.AllowsDirection(1))
            ways += ways.isEmpty() ? "1" : "+1";
        notes << QStringLiteral("directions %1").arg(ways.isEmpty() ? "none" : ways);
        if (flags.IsClosed())
            notes << "closed";
        if (flags.IsInBuiltUpArea())
            notes << "built-up";
        if (flags.IsNeverNearest())
            notes << "never nearest";
        // Zero means there is no override, so nothing is noted.
        if (flags.GetClassOverride())
            notes << QStringLiteral("class override %1").arg(flags.GetClassOverride());
        out << " " << notes.join(", ") << QStringLiteral(" type \"%1\"\n").arg(area.GetEdgeType(codes[i]));
        QString shape = QStringLiteral("(%1,%2)").arg(start.x).arg(start.y);
        // The points are steps from the previous position and are summed into absolute
        // coordinates: start (100,200) with steps (5,-3) and (2,4) prints (100,200) (105,197)
        // (107,201). The 64-bit sums leave room for many steps where 32 bits could overflow.
        std::int64_t x = start.x, y = start.y;
        for (const TEdgePoint& p : points) {
            x += p.dx;
            y += p.dy;
            shape += QStringLiteral(" (%1,%2)").arg(x).arg(y);
        }
        out << QStringLiteral("    shape %1 steps: %2\n").arg(steps).arg(shape);
        // `words` and `delays` run in parallel: delays[k] is the delay of link k.
        for (std::uint32_t k = 0; k < links; ++k)
            out << QStringLiteral("    link %1 %2: %3\n")
                       .arg(k)
                       .arg(hex(words[k].m_Value, 4))
                       .arg(describeLink(area, words[k], delays[k]));
        out << QStringLiteral("    nearest objects: entered at end %1, at start %2\n")
                   .arg(hex(nearest.m_EnteredAtEnd, 8), hex(nearest.m_EnteredAtStart, 8));
    }
    // The number i is the one a border link above prints, so a link can be followed from here to
    // the neighbouring area.
    for (std::uint32_t i = 0; i < area.GetBorderEdgesCount(); ++i)
        out << QStringLiteral("  border %1: area %2 edge %3\n")
                   .arg(i)
                   .arg(area.GetNextArea(i))
                   .arg(area.GetNextAreaEdgeECode(i));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    // Installed before the first file is opened, so reports made while loading are printed and
    // counted too.
    SetRoutesReportSink(PrintReport);
    if (args.isEmpty()) {
        err << "usage: mrfdump NETWORK.mrf [AREA...]\n";
        return 2;
    }
    // The two tables are looked for under the network's own path with another extension: town.mrf
    // goes with town.rbd and town.abd.
    const CLXString path(args[0]);
    CMRFFile file;
    if (!file.Open(args[0].toUtf8().constData())) {
        err << "mrfdump: " << args[0] << " is not a readable route network file\n";
        return 1;
    }
    // The road classes are read first because the areas array is given a pointer to them. `file`
    // and `roads` are declared before `areas` and so are destroyed after it; keep that order.
    CRoadsArray roads;
    if (!roads.ReadArray(path.ChangeExtension("rbd"))) {
        err << "mrfdump: cannot read the road classes table\n";
        return 1;
    }
    CAreasArray areas(nullptr, 1, &roads);
    if (!areas.ReadArray(path.ChangeExtension("abd"), &file, 0)) {
        err << "mrfdump: cannot read the areas table\n";
        return 1;
    }
    // ReadArray may succeed and still have reported something; the run then ends before any
    // output.
    if (g_Reported)
        return 1;
    // A separate list of pointers is sorted, so the dump goes by area code whatever the order in
    // the table, and the array itself stays as it was.
    std::vector<CArea*> list = areas.GetAreas();
    std::sort(list.begin(), list.end(),
              [](CArea* a, CArea* b) { return a->GetAreaCode() < b->GetAreaCode(); });
    QTextStream out(stdout);
    out << QStringLiteral("network %1: %2 areas\n").arg(QFileInfo(args[0]).fileName()).arg(list.size());
    // Areas left out while loading are named here, and their presence alone makes the exit code 1.
    for (const QString& d : areas.GetLoadDiagnostics())
        out << "skipped: " << d << "\n";
    for (CArea* a : list) {
        // Codes are compared as text, so 7 selects area 7 but 07 selects nothing. The count in the
        // heading covers the whole network, not the selection.
        if (args.size() > 1 && !args.mid(1).contains(QString::number(a->GetAreaCode())))
            continue;
        dumpArea(out, *a);
    }
    // A damaged network is dumped as far as it reads, and the dump fails.
    return g_Reported || !areas.GetLoadDiagnostics().isEmpty() ? 1 : 0;
}
