// mapcli ldfdump and view: an atlas's layer set, and the zoom model of a map window.

#include "tools/mapcli/mapcli.h"

#include "mapengine/mapview/MapWin.h"
#include "mapengine/mapview/zoom.h"
#include "platform/text/Cp1250.h"

#include <QByteArray>

#include <cstring>

namespace {

QString text(const char* field, std::size_t size)
{
    QString t = vx::text::fromCp1250(QByteArray(field, qsizetype(strnlen(field, size))));
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

template <std::size_t N> QString text(const char (&field)[N])
{
    return text(field, N);
}

QString hex(std::uint32_t value, int digits)
{
    return QStringLiteral("0x%1").arg(value, digits, 16, QLatin1Char('0'));
}

QByteArray atlasArgument(const QString& atlas, QTextStream& err)
{
    const QByteArray bytes = vx::text::toCp1250(atlas);
    if (bytes.isEmpty() || bytes.size() > 8) {
        err << "mapcli: zkratka atlasu má 1 až 8 znaků: " << atlas << "\n";
        return QByteArray();
    }
    return bytes;
}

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
    AtlasRec record{};
    std::strncpy(record.Key, atlas.constData(), 8);
    if (!RegGetAtlas(&record, 90)) {
        failure(err, QStringLiteral("atlas ") + arguments[0]);
        return 1;
    }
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
        out << "layer " << i << " id " << text(l.Id) << " name " << text(l.Name) << " mode " << (l.Flags & 3)
            << " flags " << hex(l.Flags, 8) << " table " << text(l.Table) << " group " << text(l.Group)
            << " grf " << l.FirstGrF << "-" << l.EndGrF << " obj " << l.FirstObj << "-" << l.EndObj << "\n";
        for (std::uint16_t g = l.FirstGrF; g < l.EndGrF; ++g) {
            const LfGrF& r = set.GrF[g];
            out << "  grf " << g << " " << text(r.Name) << " zoom " << r.LowZoom << "-" << r.EndZoom
                << " box " << r.Left << " " << r.Top << " " << r.Right << " " << r.Bottom << "\n";
        }
        for (std::uint16_t o = l.FirstObj; o < l.EndObj; ++o) {
            const LfObj& t = set.Obj[o];
            out << "  type " << o << " " << hex(t.Type, 4) << " " << text(t.Name) << " base " << t.BaseLow
                << "-" << t.BaseEnd << " show " << t.ShowLow << "-" << t.ShowEnd << " style "
                << hex(t.Style, 8) << " data " << t.DatOffset << "+" << t.DatLength << "\n";
        }
    }
    out << "data " << GetNextDat(&set) << " bytes\n";
    FreeLfS(&set);
    return 0;
}

int view(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 6) {
        err << "použití: mapcli view ATLAS ŠÍŘKA VÝŠKA ZOOM X Y\n";
        return 2;
    }
    const QByteArray atlas = atlasArgument(arguments[0], err);
    if (atlas.isEmpty())
        return 2;
    bool ok[5] = {};
    const int width = arguments[1].toInt(&ok[0]);
    const int height = arguments[2].toInt(&ok[1]);
    const int zoom = arguments[3].toInt(&ok[2]);
    const int x = arguments[4].toInt(&ok[3]);
    const int y = arguments[5].toInt(&ok[4]);
    for (int i = 0; i < 5; ++i)
        if (!ok[i]) {
            err << "mapcli: není celé číslo: " << arguments[i + 1] << "\n";
            return 2;
        }
    if (width <= 0 || height <= 0) {
        err << "mapcli: šířka a výška musí být kladné\n";
        return 2;
    }
    const HWND window = vx::win::createWindow(QString::fromLatin1(MapControlClass));
    if (!window) {
        err << "mapcli: mapové okno nelze vytvořit\n";
        return 1;
    }
    vx::win::setWindowProperty(window, QStringLiteral("WID"), width);
    vx::win::setWindowProperty(window, QStringLiteral("HEI"), height);
    if (!MakeAtlasMapWin(window, atlas.constData())) {
        failure(err, QStringLiteral("atlas ") + arguments[0]);
        vx::win::destroyWindow(window);
        return 1;
    }
    const int result = SetMapWindow(window, 15 | MapRecompute, x, y, zoom);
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
