/*
 * Builds Obec elements as text and writes them to a file for tests. townLine makes one
 * self-closing element, and writeTownFile encodes such lines and ends each with CRLF, adding no
 * header or root element.
 */
#pragma once
// Writes municipality files for the loader tests: one line a municipality, windows-1250, CRLF.

#include "platform/text/Cp1250.h"

#include <QFile>
#include <QString>
#include <QStringList>

namespace vx::test {

inline QString townLine(int key, const QString& name, const QString& district, const QString& psc,
                        const QString& extra = QStringLiteral(" Obyvatele=\"1200\""))
{
    // Key 7 gives X -700007 and Y -1000007.
    QString line = QStringLiteral("<Obec klic=\"%1\" Nazev=\"%2\" X=\"%3\" Y=\"%4\"")
                       .arg(key)
                       .arg(name)
                       .arg(-700000 - key)
                       .arg(-1000000 - key);
    // A null district omits the attribute; an empty non-null one still writes it.
    if (!district.isNull())
        line += QStringLiteral(" Okres=\"%1\"").arg(district);
    if (!psc.isNull())
        line += QStringLiteral(" PSC=\"%1\"").arg(psc);
    return line + QStringLiteral(" LXkod=\"%1\"").arg(5000 + key) + extra + QStringLiteral(" />");
}

inline bool writeTownFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines)
        file.write(vx::text::toCp1250(line) + "\r\n");
    return true;
}

} // namespace vx::test
