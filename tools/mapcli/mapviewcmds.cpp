// mapcli ldfdump and view: an atlas's layer set, and the zoom model of a map window.

#include "tools/mapcli/mapcli.h"

#include "mapengine/mapview/ActiveRequest.h"
#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// strnlen stops at `size`, so a field filled to its last byte with no terminator is read in full
// and no further. Backslashes are doubled before quotes are escaped; in the other order the
// backslash added for a quote would itself be doubled. The field a"b prints as "a\"b".
QString text(const char* field, std::size_t size)
{
    QString t = vx::text::fromCp1250(QByteArray(field, qsizetype(strnlen(field, size))));
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Takes the bound from the array's own type, so callers cannot pass a wrong size. It matches char
// arrays only; a pointer needs the form with an explicit size.
template <std::size_t N> QString text(const char (&field)[N])
{
    return text(field, N);
}

// `digits` is the least number of digits, filled with zeros; a wider value is not cut. hex(31, 4)
// gives 0x001f.
QString hex(std::uint32_t value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

// The length is measured after the conversion to CP1250, so the limit of 8 counts bytes of the
// key, with an accented Czech letter as one. An empty result means the message is already written,
// and the callers then end with code 2.
QByteArray atlasArgument(const QString& atlas, QTextStream& err)
{
    const QByteArray bytes = vx::text::toCp1250(atlas);
    if (bytes.isEmpty() || bytes.size() > 8) {
        err << "mapcli: zkratka atlasu má 1 až 8 znaků: " << atlas << "\n";
        return QByteArray();
    }
    return bytes;
}

// Fetches the map API's last error text, so it must run straight after the failing call. Both
// users call it before they free the layer set or destroy the window.
void failure(QTextStream& err, const QString& what)
{
    char buffer[256];
    MapApiGetLastErrorString(buffer, int(sizeof buffer));
    err << "mapcli: " << what << ": " << vx::text::fromCp1250(QByteArray(buffer)) << "\n";
}

} // namespace

int ldfdump(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "použití: mapcli ldfdump ATLAS\n";
        return 2;
    }
    const QByteArray atlas = atlasArgument(arguments[0], err);
    if (atlas.isEmpty())
        return 2;
    // strncpy writes exactly 8 bytes: a shorter key is padded with zeros, while a key of 8 bytes
    // gets no terminator from the copy itself.
    AtlasRec record{};
    std::strncpy(record.Key, atlas.constData(), 8);
    if (!RegGetAtlas(&record, 90)) {
        failure(err, QStringLiteral("atlas ") + arguments[0]);
        return 1;
    }
    // AllocLfS comes before GetAtlasLfS fills the set, and both ways out from here on call
    // FreeLfS. A new early return needs it too.
    LfS set{};
    AllocLfS(&set);
    if (!GetAtlasLfS(&set, atlas.constData(), 90)) {
        failure(err, QStringLiteral("vrstvy atlasu ") + arguments[0]);
        FreeLfS(&set);
        return 1;
    }
    const LfCom& c = set.Com;
    out << "atlas " << text(record.Key) << " name " << text(record.Name) << " main " << text(record.AktCfg)
        << " zoom " << record.Zoom << " x " << record.X << " y " << record.Y << "\n";
    out << "extent " << c.Left << " " << c.Top << " " << c.Right << " " << c.Bottom << "\n";
    out << "units " << QString::number(double(c.MetresPerUnit)) << " m background " << hex(c.Background, 8)
        << " mapcode " << text(c.MapCode) << " set " << c.SetNumber << " name " << text(c.Atlas) << "\n";
    for (std::uint16_t i = 0; i < set.FilNum; ++i) {
        const LfFil& f = set.Fil[i];
        out << "file " << i << " " << text(f.Name) << " kind " << f.Kind << " marker " << f.Marker
            << " layers " << f.FirstLdS << "-" << f.EndLdS << " title " << text(f.Title) << "\n";
    }
    for (std::uint16_t i = 0; i < set.LdSNum; ++i) {
        const LfLdS& l = set.LdS[i];
        // The mode is the low two bits of the flags, which are also printed whole: flags
        // 0x00000006 show as mode 2.
        out << "layer " << i << " id " << text(l.Id) << " name " << text(l.Name) << " mode " << (l.Flags & 3)
            << " flags " << hex(l.Flags, 8) << " table " << text(l.Table) << " group " << text(l.Group)
            << " grf " << l.FirstGrF << "-" << l.EndGrF << " obj " << l.FirstObj << "-" << l.EndObj << "\n";
        // EndGrF is one past the last record, so 3-5 lists records 3 and 4, and equal bounds list
        // none. The numbers index the one GrF array of the whole set, not an array per layer.
        for (std::uint16_t g = l.FirstGrF; g < l.EndGrF; ++g) {
            const LfGrF& r = set.GrF[g];
            out << "  grf " << g << " " << text(r.Name) << " zoom " << r.LowZoom << "-" << r.EndZoom
                << " box " << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom << "\n";
        }
        // The same half-open range, here over the set's common Obj array.
        for (std::uint16_t o = l.FirstObj; o < l.EndObj; ++o) {
            const LfObj& t = set.Obj[o];
            out << "  type " << o << " " << hex(t.Type, 4) << " " << text(t.Name) << " base " << t.BaseLow
                << "-" << t.BaseEnd << " show " << t.ShowLow << "-" << t.ShowEnd << " style "
                << hex(t.Style, 8) << " data " << t.DatOffset << "+" << t.DatLength << "\n";
        }
    }
    // Has to be asked before FreeLfS, as it reads the set.
    out << "data " << GetNextDat(&set) << " bytes\n";
    FreeLfS(&set);
    return 0;
}

namespace {

// A map window of W x H pixels on the atlas at (X, Y) and ZOOM from the first six arguments;
// null (after a message) on bad arguments or a failure, `code` the exit code.
HWND openView(const QStringList& arguments, QTextStream& err, int& result, int& code)
{
    // Set ahead of the checks, so each early return below already carries the right exit code: 2
    // while arguments are judged, 1 once the map engine is at work, 0 only at the end.
    code = 2;
    const QByteArray atlas = atlasArgument(arguments[0], err);
    if (atlas.isEmpty())
        return nullptr;
    bool ok[5] = {};
    const int width = arguments[1].toInt(&ok[0]);
    const int height = arguments[2].toInt(&ok[1]);
    const int zoom = arguments[3].toInt(&ok[2]);
    const int x = arguments[4].toInt(&ok[3]);
    const int y = arguments[5].toInt(&ok[4]);
    // ok[i] belongs to arguments[i + 1], because the atlas comes first: a bad zoom clears ok[2]
    // and arguments[3] is quoted. Only the first bad number is reported.
    for (int i = 0; i < 5; ++i)
        if (!ok[i]) {
            err << "mapcli: není celé číslo: " << arguments[i + 1] << "\n";
            return nullptr;
        }
    if (width <= 0 || height <= 0) {
        err << "mapcli: šířka a výška musí být kladné\n";
        return nullptr;
    }
    code = 1;
    const HWND window = vx::win::createWindow(QString::fromLatin1(MapControlClass));
    if (!window) {
        err << "mapcli: mapové okno nelze vytvořit\n";
        return nullptr;
    }
    // The size reaches the map window through these two properties, set before MakeAtlasMapWin is
    // called.
    vx::win::setWindowProperty(window, QStringLiteral("WID"), width);
    vx::win::setWindowProperty(window, QStringLiteral("HEI"), height);
    if (!MakeAtlasMapWin(window, atlas.constData())) {
        failure(err, QStringLiteral("atlas ") + arguments[0]);
        vx::win::destroyWindow(window);
        return nullptr;
    }
    // The outcome is handed back and not judged here; view() prints it. The caller now owns the
    // window and must destroy it.
    result = SetMapWindow(window, 15 | MapRecompute, x, y, zoom);
    code = 0;
    return window;
}

} // namespace

int view(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 6) {
        err << "použití: mapcli view ATLAS ŠÍŘKA VÝŠKA ZOOM X Y\n";
        return 2;
    }
    int result = 0, code = 0;
    const HWND window = openView(arguments, err, result, code);
    if (!window)
        return code;
    // `win` refers to the window's own state, so everything printed from it must be read before
    // destroyWindow. The model is taken at the zoom the window holds after SetMapWindow, not at
    // the number from the command line.
    const MapWin& win = *MapWinOf(window);
    const MapZoomModel m = MapZoomAt(win, win.Gf.Zoom);
    const RECT r = MapViewRect(win);
    out << "F " << QString::number(m.F) << "\n";
    out << "zoom " << win.Gf.Zoom << " centre " << win.Gf.CenterX << " " << win.Gf.CenterY << " result "
        << result << "\n";
    out << "S " << m.S << "\n";
    out << "HW " << m.HW << "\n";
    out << "HH " << m.HH << "\n";
    out << "rectangle " << r.left << " " << r.top << " " << r.right << " " << r.bottom << "\n";
    vx::win::destroyWindow(window);
    return 0;
}

namespace {

// One request of a --active file: {"op": 33, "name": "...", "group": "...", "flags": 0,
// "rect": [l, t, r, b], "codes": [...], "points": [[x, y], ...], "lines": [[[x, y], ...], ...]}.
bool sendRequest(HWND window, const QJsonObject& o, QTextStream& err)
{
    // Zero-filled, so keys absent from the JSON leave their fields at zero.
    ActRequest r{};
    r.Operation = std::uint32_t(o.value(QStringLiteral("op")).toInteger());
    r.Flags = std::uint32_t(o.value(QStringLiteral("flags")).toInteger());
    const QByteArray name = vx::text::toCp1250(o.value(QStringLiteral("name")).toString());
    const QByteArray group = vx::text::toCp1250(o.value(QStringLiteral("group")).toString());
    // Copies the smaller of the two sizes: a longer name is cut, a shorter one leaves zeros behind
    // it, and one that fills the field has no terminator. The group follows the same rule.
    std::memcpy(r.Name, name.constData(), std::min<std::size_t>(sizeof r.Name, std::size_t(name.size())));
    std::memcpy(r.Group, group.constData(), std::min<std::size_t>(sizeof r.Group, std::size_t(group.size())));
    const QJsonArray rect = o.value(QStringLiteral("rect")).toArray();
    if (rect.size() == 4)
        r.Rect = {rect[0].toInt(), rect[1].toInt(), rect[2].toInt(), rect[3].toInt()};
    // These vectors own the data that the request only points to, so they must live until
    // SendActive returns. Their data() is taken after the last push_back, since growth may move
    // the storage.
    std::vector<std::uint32_t> codes;
    std::vector<ActPointItem> points;
    std::vector<ActLineItem> lines;
    std::vector<POINT> vertices;
    for (const QJsonValue v : o.value(QStringLiteral("codes")).toArray())
        codes.push_back(std::uint32_t(v.toInteger()));
    for (const QJsonValue v : o.value(QStringLiteral("points")).toArray())
        points.push_back({nullptr, v.toArray().at(0).toInt(), v.toArray().at(1).toInt()});
    // A line is stored as a start index and a count into the shared vertices: lines of 3 and 2
    // points become (0, 3) and (3, 2).
    for (const QJsonValue l : o.value(QStringLiteral("lines")).toArray()) {
        const std::uint32_t first = std::uint32_t(vertices.size());
        for (const QJsonValue v : l.toArray())
            vertices.push_back({v.toArray().at(0).toInt(), v.toArray().at(1).toInt()});
        lines.push_back({nullptr, 0, first, std::uint32_t(vertices.size()) - first});
    }
    // Bits 4 to 7 of the operation choose the list: 33 is 0x21, masked to 0x20. With any other
    // value there, the request goes out with Count 0 and no items, whatever lists the JSON holds.
    switch (r.Operation & 0xF0) {
    case ActCodes:
        r.Count = std::uint32_t(codes.size());
        r.Items = codes.data();
        break;
    case ActPoints:
        r.Count = std::uint32_t(points.size());
        r.Items = points.data();
        break;
    case ActLines:
        r.Count = std::uint32_t(lines.size());
        r.Items = lines.data();
        r.Vertices = vertices.data();
        break;
    }
    if (SendActive(window, 1, &r))
        return true;
    err << "mapcli: požadavek aktivních objektů odmítnut: " << o.value(QStringLiteral("name")).toString()
        << "\n";
    return false;
}

} // namespace

int render(const QStringList& arguments, QTextStream& err)
{
    QStringList args = arguments;
    QString requests;
    // The option and its value are taken out first, so the pair may stand anywhere and the
    // positional arguments keep their indices.
    if (const qsizetype at = args.indexOf(QStringLiteral("--active")); at >= 0 && at + 1 < args.size()) {
        requests = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 7) {
        err << "použití: mapcli render ATLAS ŠÍŘKA VÝŠKA ZOOM X Y VÝSTUP.png [--active POŽADAVKY]\n";
        return 2;
    }
    // The requests are read before the window exists, so an unreadable file ends with code 2 and
    // nothing to release.
    QJsonArray list;
    if (!requests.isEmpty()) {
        QFile f(requests);
        QJsonParseError error{};
        const QJsonDocument doc =
            f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll(), &error) : QJsonDocument();
        // A file that does not open gives an empty document, so this one test covers a failed
        // open, broken JSON and a top level that is not an array.
        if (!doc.isArray()) {
            err << "mapcli: soubor požadavků nelze přečíst: " << requests << "\n";
            return 2;
        }
        list = doc.array();
    }
    int result = 0, code = 0;
    const HWND window = openView(args, err, result, code);
    if (!window)
        return code;
    // Requests go in file order; the first one refused ends the command before an image is made.
    for (const QJsonValue v : list)
        if (!sendRequest(window, v.toObject(), err)) {
            vx::win::destroyWindow(window);
            return 1;
        }
    // The handle is a QImage that this function now owns, and unique_ptr frees it on both returns.
    // It is created while the window exists and saved after the window is gone.
    std::unique_ptr<QImage> image(static_cast<QImage*>(CreateHandleWin(window, 3)));
    vx::win::destroyWindow(window);
    if (!image || !image->save(args[6], "PNG")) {
        err << "mapcli: obrázek nelze uložit: " << args[6] << "\n";
        return 1;
    }
    return 0;
}
