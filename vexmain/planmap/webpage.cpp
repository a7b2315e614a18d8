/*
 * Builds the route tables in memory and streams a template to the output, inserting the tables
 * where the marker occurs. Values from the routes pass through WebText and fixed Czech labels
 * through toCp1250, so the generated blocks are in one encoding. The code works with bare LF
 * inside and adds the CR in a last step. WebTemplatePath returns an empty path for a name it
 * refuses, and WriteWebPage takes an empty path as a request for an empty file, so a caller that
 * needs a page has to test the path first.
 */
#include "vexmain/planmap/webpage.h"

#include "platform/text/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx::planning {

namespace {

// At most this many characters of a template line are taken at a time.
constexpr qint64 TemplatePiece = 39999;

// Puts a CR before every LF, so the text must hold bare LFs; CR LF input would come out as CR CR
// LF.
QByteArray toCrLf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

} // namespace

// Markup characters are handled before the encoding test because they exist in Windows-1250 too.
// "<b>" becomes "&lt;b&gt;", and a Greek capital delta, which the code page lacks, becomes
// "&#916;".
QByteArray WebText(const QString& value)
{
    QByteArray out;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out.append("&amp;");
            continue;
        case '<':
            out.append("&lt;");
            continue;
        case '>':
            out.append("&gt;");
            continue;
        case '"':
            out.append("&quot;");
            continue;
        case '\'':
            out.append("&#39;");
            continue;
        default:
            break;
        }
        const QString one(c);
        if (vx::text::fitsCp1250(one))
            out.append(vx::text::toCp1250(one));
        else
            out.append("&#" + QByteArray::number(c.unicode()) + ";");
    }
    return out;
}

QByteArray WebRouteBlocks(const QList<TWebRoute>& routes, const TWebColumns& columns)
{
    QByteArray out;
    const auto add = [&out](const char* text) { out.append(vx::text::toCp1250(QString::fromUtf8(text))); };
    // The value goes in as it is, so callers must pass text that WebText has already escaped.
    const auto cell = [&out](const char* cls, const QByteArray& value) {
        out.append("<td><span class=\"").append(cls).append("\">").append(value).append("</span></td>\n");
    };
    for (const TWebRoute& route : routes) {
        add("<p><span class=\"trasaTitle\">Trasa</span>: <span class=\"trasa\">");
        out.append(WebText(route.Name)).append("</span></p>\n");
        add("<p><span class=\"ridicTitle\">Řidič</span>: <span class=\"ridic\">");
        out.append(WebText(route.Driver)).append("</span></p>\n");
        add("<p><span class=\"vozidloTitle\">Vozidlo</span>: <span class=\"vozidlo\">");
        out.append(WebText(route.Car)).append("</span></p>\n");
        add("<table width=95% border=0 cellspacing=1 cellpadding=2 align=\"center\" "
            "class=\"tabulkaPozadi\">\n");
        add("<tr class=\"tabulkaVrsek\">\n");
        if (columns.Firma)
            add("<td><span class=\"FirmaTitle\">Firma</span></td>\n");
        if (columns.Ulice)
            add("<td><span class=\"UliceTitle\">Ulice</span></td>\n");
        if (columns.Obec)
            add("<td><span class=\"ObecTitle\">Obec</span></td>\n");
        if (columns.Psc)
            add("<td><span class=\"PSCTitle\">PSČ</span></td>\n");
        if (columns.Hmotnost)
            add("<td><span class=\"kgTitle\">Hmotnost</span></td>\n");
        add("</tr>\n");
        // The striping starts anew in each table: the first stop gets tabulkaRadek2, the second
        // tabulkaRadek1.
        bool odd = true;
        for (const TWebStop& stop : route.Stops) {
            add(odd ? "<tr class=\"tabulkaRadek2\">\n" : "<tr class=\"tabulkaRadek1\">\n");
            odd = !odd;
            if (columns.Firma)
                cell("Firma", WebText(stop.Firma));
            if (columns.Ulice)
                cell("Ulice", WebText(stop.Ulice));
            if (columns.Obec)
                cell("Obec", WebText(stop.Name));
            if (columns.Psc)
                cell("PSC", WebText(stop.Psc));
            // Whole kilograms by integer division, the rest dropped: 1999 g is shown as "1 kg".
            if (columns.Hmotnost)
                out.append("<td><span class=\"kg\" align=\"right\">")
                    .append(QByteArray::number(stop.Grams / 1000))
                    .append(" kg</span></td>\n");
            add("</tr>\n");
        }
        add("</table>\n");
    }
    return toCrLf(out);
}

QString WebTemplatePath(const QString& programDir, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return {};
    const QString path = QDir(programDir).filePath(QStringLiteral("web/") + name);
    const QFileInfo info(path);
    // isFile follows a link to its target, so links need their own test to be refused.
    if (!info.isFile() || info.isSymLink())
        return {};
    return path;
}

bool WriteWebPage(const QString& templatePath, const QString& outFile, const QList<TWebRoute>& routes,
                  const TWebColumns& columns, QString* error)
{
    // The output is emptied before the template is opened, so a template that cannot be read still
    // leaves an empty output file behind.
    QFile out(outFile);
    const auto failed = [&]() {
        if (error)
            *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(outFile);
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed();
    if (templatePath.isEmpty())
        return true;
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Soubor %1 nelze přečíst.").arg(templatePath);
        return false;
    }
    // Built once before the loop; a template with several marker lines gets the same blocks after
    // each of them.
    const QByteArray blocks = WebRouteBlocks(routes, columns);
    while (!in.atEnd()) {
        // A line over the limit arrives in several pieces. The marker is looked for in each piece
        // by itself, so it has to lie within one piece to be found.
        QByteArray piece = in.readLine(TemplatePiece + 1);
        // Brings CR LF templates to bare LF, so that toCrLf gives the same result for both kinds
        // of line end.
        if (piece.endsWith("\r\n"))
            piece.chop(2), piece.append('\n');
        QByteArray written = toCrLf(piece);
        if (piece.contains(WebTemplateMarker))
            written.append(blocks);
        if (out.write(written) != written.size())
            return failed();
    }
    // QFile buffers its writes, so a full disk may show up only here, after every write has
    // reported success.
    if (!out.flush())
        return failed();
    return true;
}

} // namespace vx::planning
