// ruvocli: runs the routing module's exported functions from a script, with a recording map
// window that answers every message with 0, and prints their results.
//
//   ruvocli [--log-requests] --script FILE
//
// Script lines (blank lines and lines starting with # are skipped):
//   add ATLAS TYPE X Y [NAME]   RoutingAddWaypoint (TYPE 0 start, 1 through point, 2 end)
//   del ATLAS S T E             RoutingDeleteWaypoints with the three flags
//   compute ATLAS               RoutingComputeRoute            prints "id N"
//   length ATLAS ID             RoutingGetRouteLength          prints "length N"
//   time ATLAS ID               RoutingGetRouteTime            prints "time N"
//   delete ATLAS ID             RoutingDeleteRoute
//   deleteall ATLAS             RoutingDeleteAllMapRoutes
//   street ATLAS X Y            RoutingGetNearestStreet        prints "street CODE NAME" or "street none"
//   desc ATLAS ID               RoutingGetRouteDescription     writes the text as it is (Windows-1250
//                                                              bytes, CR LF), nothing for none
//   highlight ATLAS ID          RoutingHighlightRoute          prints "highlight N"
//   clear ATLAS ID              RoutingClearRoute              prints "clear N"
// With --log-requests every drawing request the map window gets prints one line, e.g.
//   1036 op=0x32 flags=0x10040 name="Trasa č.1" group=Routing items=1 vertices=2 repaint=0
// followed by " rect=L,T,R,B" when the rectangle is not empty and " codes=C,..." for code sets.
// Every message box prints "box CAPTION: TEXT" (answered with its default button), every beep
// "beep TYPE". The module's session ends with RoutingExitInstance after the last line.

#include "mapengine/ruvo/ruvo.h"
#include "mapengine/mapview/ActiveRequest.h"
#include "platform/text/Cp1250.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>

namespace {

const char* Usage = "usage: ruvocli [--log-requests] --script FILE\n";

bool ToInt(const QString& text, std::int32_t* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

QTextStream* requestLog = nullptr;

QString Hex(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, value < 0x100 ? 2 : 0, 16, QLatin1Char('0'));
}

// One line per drawing request.
void LogRequest(std::uintptr_t redraw, const ActRequest& r)
{
    const QString name = vx::text::fromCp1250(r.Name, qsizetype(strnlen(r.Name, sizeof r.Name)));
    const QString group = vx::text::fromCp1250(r.Group, qsizetype(strnlen(r.Group, sizeof r.Group)));
    std::uint32_t vertices = 0;
    if ((r.Operation & 0xF0) == ActLines && r.Items)
        for (std::uint32_t i = 0; i < r.Count; ++i)
            vertices += static_cast<const ActLineItem*>(r.Items)[i].Count;
    QTextStream& out = *requestLog;
    out << "1036 op=" << Hex(r.Operation) << " flags=" << Hex(r.Flags) << " name=\"" << name
        << "\" group=" << group << " items=" << r.Count << " vertices=" << vertices
        << " repaint=" << (redraw ? 1 : 0);
    if (r.Rect.left < r.Rect.right && r.Rect.top < r.Rect.bottom)
        out << " rect=" << r.Rect.left << "," << r.Rect.top << "," << r.Rect.right << "," << r.Rect.bottom;
    if ((r.Operation & 0xF0) == ActCodes && r.Items) {
        out << " codes=";
        for (std::uint32_t i = 0; i < r.Count; ++i)
            out << (i ? "," : "") << static_cast<const std::uint32_t*>(r.Items)[i];
    }
    out << "\n";
    out.flush();
}

vx::win::LRESULT MapWindowProcedure(vx::win::HWND, vx::win::UINT message, vx::win::WPARAM wParam,
                                    vx::win::LPARAM lParam)
{
    if (requestLog && message == vx::win::WM_USER + 12 && lParam)
        LogRequest(wParam, *reinterpret_cast<const ActRequest*>(lParam));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const bool logRequests = args.size() == 4 && args[1] == QLatin1String("--log-requests");
    const int first = logRequests ? 2 : 1;
    if (args.size() != first + 2 || args[first] != QLatin1String("--script")) {
        err << Usage;
        return 2;
    }
    if (logRequests)
        requestLog = &out;
    QFile script(args[first + 1]);
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        err << "Skript " << args[first + 1] << " nelze otevřít.\n";
        return 2;
    }

    vx::win::setAnswerer([&out](const vx::win::MessageBoxCall& call) {
        out << "box " << call.caption << ": " << call.text << "\n";
        out.flush();
        return vx::win::defaultAnswer(call.flags);
    });
    vx::win::setBeepObserver([&out](unsigned type) {
        out << "beep " << type << "\n";
        out.flush();
    });
    vx::win::registerClass(QStringLiteral("MapControlWindow"), &MapWindowProcedure);
    const vx::win::HWND window = vx::win::createWindow(QStringLiteral("MapControlWindow"));

    int lineNumber = 0;
    int status = 0;
    while (!script.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(script.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString& command = f[0];
        const QByteArray atlas = f.size() > 1 ? vx::text::toCp1250(f[1]) : QByteArray();
        std::int32_t a = 0, b = 0, c = 0;
        bool ok = f.size() >= 2;
        if (ok && command == QLatin1String("add") && f.size() >= 5 && ToInt(f[2], &a) && ToInt(f[3], &b) &&
            ToInt(f[4], &c)) {
            const QByteArray name = vx::text::toCp1250(QStringList(f.mid(5)).join(QLatin1Char(' ')));
            RoutingAddWaypoint(window, atlas.constData(), a, b, c, f.size() > 5 ? name.constData() : nullptr);
        } else if (ok && command == QLatin1String("del") && f.size() == 5 && ToInt(f[2], &a) &&
                   ToInt(f[3], &b) && ToInt(f[4], &c)) {
            RoutingDeleteWaypoints(window, atlas.constData(), a, b, c);
        } else if (ok && command == QLatin1String("compute") && f.size() == 2) {
            const std::int32_t id = RoutingComputeRoute(window, atlas.constData());
            out << "id " << id << "\n";
        } else if (ok && command == QLatin1String("length") && f.size() == 3 && ToInt(f[2], &a)) {
            const std::uint32_t length = RoutingGetRouteLength(atlas.constData(), a);
            out << "length " << length << "\n";
        } else if (ok && command == QLatin1String("time") && f.size() == 3 && ToInt(f[2], &a)) {
            const std::int32_t time = RoutingGetRouteTime(atlas.constData(), a);
            out << "time " << time << "\n";
        } else if (ok && command == QLatin1String("delete") && f.size() == 3 && ToInt(f[2], &a)) {
            RoutingDeleteRoute(window, atlas.constData(), a);
        } else if (ok && command == QLatin1String("highlight") && f.size() == 3 && ToInt(f[2], &a)) {
            const std::int32_t result = RoutingHighlightRoute(window, atlas.constData(), a);
            out << "highlight " << result << "\n";
        } else if (ok && command == QLatin1String("clear") && f.size() == 3 && ToInt(f[2], &a)) {
            const std::int32_t result = RoutingClearRoute(window, atlas.constData(), a);
            out << "clear " << result << "\n";
        } else if (ok && command == QLatin1String("deleteall") && f.size() == 2) {
            RoutingDeleteAllMapRoutes(window, atlas.constData());
        } else if (ok && command == QLatin1String("street") && f.size() == 4 && ToInt(f[2], &a) &&
                   ToInt(f[3], &b)) {
            std::uint32_t code = 0;
            char name[256] = {};
            if (RoutingGetNearestStreet(window, atlas.constData(), a, b, &code, name))
                out << "street " << code << " " << vx::text::fromCp1250(name, qsizetype(std::strlen(name)))
                    << "\n";
            else
                out << "street none\n";
        } else if (ok && command == QLatin1String("desc") && f.size() == 3 && ToInt(f[2], &a)) {
            const char* text = RoutingGetRouteDescription(window, atlas.constData(), a);
            out.flush();
            if (text)
                std::fwrite(text, 1, std::strlen(text), stdout);
            std::fflush(stdout);
            RoutingFreeRouteDescription(text);
        } else {
            err << "Chybný řádek " << lineNumber << " skriptu: " << line << "\n";
            status = 2;
            break;
        }
        out.flush();
    }
    RoutingExitInstance();
    vx::win::destroyWindow(window);
    return status;
}
