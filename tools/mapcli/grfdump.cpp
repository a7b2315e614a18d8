/*
 * Turns a graphic file into text, one line for each head, marker, block and record. The bytes come
 * from a plain file or from a member of a group file and are loaded whole into memory. The parser
 * then walks them and calls the dumper, which writes each line as its item is met, so a damaged
 * file still shows what came before the damage. The closing line names the parse result, which
 * also decides the exit code.
 */
#include "tools/mapcli/mapcli.h"

#include "mapengine/lxuseful/CGrgFile.h"
#include "mapengine/lxuseful/grfread.h"
#include "mapengine/lxuseful/objtypes.h"

#include "platform/text/Cp1250.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Pads with zeros to at least four digits, so 31 gives 0x001f; longer values are not cut.
QString hex(std::uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString point(std::int32_t x, std::int32_t y)
{
    return QStringLiteral("(%1,%2)").arg(x).arg(y);
}

QString quoted(const GrfRecord& r)
{
    // The label is taken by its stored length, not up to a terminator.
    QString text = vx::text::fromCp1250(r.Label, qsizetype(r.LabelLength));
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for a quote would be doubled as well. The label a"b comes out as "a\"b".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

const char* className(std::uint16_t type)
{
    switch (ObjClass(type)) {
    case ObjPoint:
        return "point";
    case ObjRect:
        return "rect";
    case ObjLine:
        return "line";
    case ObjArea:
        return "area";
    case ObjText:
        return "text";
    default:
        return "?";
    }
}

// Receives the parser's calls in file order and writes to a stream it does not own, which must
// outlive it. It returns true for each block and record, so it never asks for a stop itself.
class Dumper : public GrfVisitor {
public:
    explicit Dumper(QTextStream& out) : m_out(out) {}

    void Head(std::uint16_t format, std::uint32_t blocks) override
    {
        m_out << "head format " << format << " blocks " << blocks << "\n";
    }
    void Marker(std::uint16_t type, std::size_t offset) override
    {
        m_out << "marker " << hex(type) << " at " << offset << "\n";
    }
    bool Block(std::uint16_t type, std::uint32_t code, std::uint16_t records, std::size_t offset) override
    {
        m_out << "block " << hex(type) << " code " << code << " records " << records << " at " << offset
              << "\n";
        return true;
    }
    bool Record(const GrfRecord& r) override
    {
        QString line = QStringLiteral("  ") + QLatin1String(className(r.Type));
        // Classes without a case here print only their class word and, if they have one, their
        // label.
        switch (ObjClassNumber(r.Type)) {
        case GfClassPoint:
            line += QLatin1Char(' ') + point(r.Point.x, r.Point.y);
            break;
        case GfClassRect:
            line += QLatin1Char(' ') + point(r.Rect.left, r.Rect.top) + QLatin1Char('-') +
                    point(r.Rect.right, r.Rect.bottom);
            break;
        case GfClassText:
            line += QLatin1Char(' ') + point(r.Point.x, r.Point.y) + QStringLiteral(" angle %1").arg(r.Angle);
            break;
        case GfClassVec: {
            const GrfPolyline& p = r.Line;
            line += QStringLiteral(" mode %1").arg(p.Mode);
            // The box is printed only when the bit of value 4 is set in the mode: mode 5 shows it,
            // mode 3 does not.
            if (p.Mode & 4)
                line += QStringLiteral(" box ") + point(p.Box.left, p.Box.top) + QLatin1Char('-') +
                        point(p.Box.right, p.Box.bottom);
            line += QStringLiteral(" steps %1").arg(p.Steps);
            // A line of n steps has n + 1 vertices, as the starting point counts too: 3 steps need
            // room for 4. The vector must have this size before the decoder writes into it, and as
            // a member it keeps its memory from record to record.
            m_vertices.resize(std::size_t(p.Steps) + 1);
            GrfDecodeSteps(p, m_vertices.data(), nullptr);
            for (const POINT& v : m_vertices)
                line += QLatin1Char(' ') + point(v.x, v.y);
            break;
        }
        }
        if (r.HasLabel)
            line += QLatin1Char(' ') + quoted(r);
        m_out << line << "\n";
        return true;
    }

private:
    QTextStream& m_out;
    std::vector<POINT> m_vertices;
};

const char* resultText(GrfResult result)
{
    switch (result) {
    case GrfOk:
        return "ok";
    case GrfNotGraphic:
        return "not a graphic file";
    case GrfDamaged:
        return "damaged: a record of a type of no class";
    case GrfShort:
        return "short: a record runs past the end";
    default:
        return "stopped";
    }
}

} // namespace

int grfdump(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        err << "použití: mapcli grfdump SOUBOR [ČLEN]\n";
        return 2;
    }
    const QString path = arguments[0];
    QByteArray image;
    // A second argument makes any file a group file, whatever its suffix; with one argument the
    // suffix .grg decides, in either letter case.
    const bool group = arguments.size() == 2 ||
                       QFileInfo(path).suffix().compare(QLatin1String("grg"), Qt::CaseInsensitive) == 0;
    if (group) {
        CGrgFile grg;
        if (!grg.Open(path)) {
            err << "mapcli: skupinový soubor " << path << " nelze přečíst\n";
            return 1;
        }
        // A group file without a member name only lists its directory, and nothing is parsed.
        if (arguments.size() == 1) {
            for (const CGrgFile::Member& m : grg.GetMembers())
                out << "member " << vx::text::fromCp1250(QByteArray(m.Name)) << " offset " << m.Offset
                    << " size " << m.Size << "\n";
            return 0;
        }
        // Member names are code page 1250 bytes, so the argument is converted before the search. A
        // negative index means no such member.
        const QByteArray name = vx::text::toCp1250(arguments[1]);
        const int index = grg.Find(name.constData());
        if (index < 0) {
            err << "mapcli: člen " << arguments[1] << " ve skupinovém souboru není\n";
            return 1;
        }
        if (!grg.ReadMember(index, image)) {
            err << "mapcli: člen " << arguments[1] << " přesahuje konec souboru\n";
            return 1;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "mapcli: soubor " << path << " nelze otevřít\n";
            return 1;
        }
        image = file.readAll();
    }
    // The parser reads straight from the bytes of image, which therefore has to stay unchanged
    // until the parse returns.
    Dumper dumper(out);
    const GrfResult result =
        ParseGrf(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size()), dumper);
    // Written for every result, so a dump that reached the parser closes with its outcome. Only a
    // full parse gives exit code 0.
    out << "end " << resultText(result) << "\n";
    return result == GrfOk ? 0 : 1;
}
