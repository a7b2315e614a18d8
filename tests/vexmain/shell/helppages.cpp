/*
 * Turns a help page reference into raw HTML and takes comparable captions from it. helpSection
 * reads the file below helpPagesFolder through readUtf8 and cuts out what follows the anchor.
 * boldCaptions and shownText bring the wording of the pages and of the program to plain text with
 * single blanks. Nothing is cached, so each call reads the file again.
 */
#include "helppages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace vx::test {

QString helpPagesFolder()
{
    return QDir(qEnvironmentVariable("VEXLOR_SOURCE_DIR")).filePath(QStringLiteral("data/Help"));
}

QString readUtf8(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString helpSection(const QString& page)
{
    const QString html = readUtf8(QDir(helpPagesFolder()).filePath(page.section(u'#', 0, 0)));
    const QString anchor = page.section(u'#', 1);
    if (anchor.isEmpty())
        return html;
    const QRegularExpression start(
        QStringLiteral("<(\\w+)[^>]*\\sid=\"%1\"[^>]*>").arg(QRegularExpression::escape(anchor)));
    const QRegularExpressionMatch m = start.match(html);
    if (!m.hasMatch())
        return {};
    const QString tag = m.captured(1).toLower();
    const qsizetype from = m.capturedEnd();
    qsizetype to = -1;
    static const QRegularExpression heading(QStringLiteral("^h([1-6])$"));
    if (const QRegularExpressionMatch h = heading.match(tag); h.hasMatch()) {
        // For an h2 the pattern is h1 or h2, so an h3 stays inside the section and the next h2
        // ends it. With no such heading, the section runs to the end of the page.
        const QRegularExpression next(QStringLiteral("<h[1-%1][\\s>]").arg(h.captured(1)));
        to = html.indexOf(next, from);
    } else {
        to = html.indexOf(QStringLiteral("</%1>").arg(tag), from);
    }
    return html.mid(from, to < 0 ? -1 : to - from);
}

QString shownText(const QString& text)
{
    QString out = text;
    // A doubled mark stands for a real ampersand, so it is parked as \x01 while the single ones
    // go: "&A && B" becomes "A & B".
    out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    out.remove(u'&');
    out.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return out.simplified();
}

QStringList boldCaptions(const QString& html)
{
    QStringList captions;
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto it = bold.globalMatch(html); it.hasNext();) {
        const QString text =
            QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText().simplified();
        for (const QString& step : text.split(QStringLiteral(" › ")))
            captions << step;
    }
    return captions;
}

} // namespace vx::test
