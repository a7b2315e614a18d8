/*
 * Turns values into the exact texts and sizes that the panel shows or passes on, without touching
 * a widget. Connection texts are chosen by the path's ending, and their values are quoted where a
 * separator or blank would be misread. The cell functions turn NULL and unusable values into empty
 * texts, so a caller needs no test of its own. Widths and positions are plain arithmetic in twips.
 * Apart from the constant list of range names, nothing is kept between calls.
 */
#include "ivexlor/paneltexts.h"

#include "platform/ado/Currency.h"
#include "platform/text/CzechFormat.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace ivexlor {

QString versionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

namespace {

// Whether a value must stand in quotes inside a connection text: it holds an item separator,
// a quote or "=", or starts or ends with a blank (which the reader would drop).
bool needsQuotes(const QString& value)
{
    return value.contains(u';') || value.contains(u'"') || value.contains(u'\'') || value.contains(u'=') ||
           (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
}

QString quoted(const QString& value)
{
    // Apostrophes serve only when the value holds a double quote and no apostrophe: a"b becomes
    // 'a"b'. With both kinds inside, double quotes enclose and the inner ones are doubled: a"b'c
    // becomes "a""b'c".
    const QChar quote = value.contains(u'"') && !value.contains(u'\'') ? u'\'' : u'"';
    QString inner = value;
    inner.replace(quote, QString(2, quote));
    return quote + inner + quote;
}

} // namespace

QString connectionValue(const QString& value)
{
    return needsQuotes(value) ? quoted(value) : value;
}

QString firmConnectionString(const QString& path)
{
    const QString ending = path.right(4).toUpper();
    if (ending == QLatin1String(".MDB"))
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + connectionValue(path) +
               QStringLiteral(";Mode=Read;Persist Security Info=False");
    if (ending == QLatin1String(".UDL")) {
        // An unquoted data-link name ends at its first ".UDL"; an earlier one needs the quotes.
        const bool early = path.indexOf(QLatin1String(".UDL"), 0, Qt::CaseInsensitive) < path.size() - 4;
        return QStringLiteral("FILE NAME=") + (early ? quoted(path) : connectionValue(path)) +
               QLatin1Char(';');
    }
    return QString();
}

QString formatSum(double value)
{
    if (!std::isfinite(value))
        return QString();
    // Works on the rounded absolute value and adds the sign last: -12345.5 gives "12345.50", then
    // " 12 345,50", then "- 12 345,50". A value of 1234567 becomes " 1234 567,00".
    const QString digits = QString::number(std::fabs(value), 'f', 2);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = digits.left(point);
    if (whole.size() > 3)
        whole.insert(whole.size() - 3, u' ');
    const QString text = QLatin1Char(' ') + whole + QLatin1Char(',') + digits.mid(point + 1);
    // True only for "0.00", where three zeros and the point make up the whole length; so -0.004 is
    // shown as " 0,00" without a minus.
    const bool zero = digits.count(u'0') + 1 == digits.size();
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
}

QString numberCell(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QString text;
    // Currency is written from its own text, without a detour through double.
    if (value.metaType() == QMetaType::fromType<vx::ado::Currency>()) {
        const vx::ado::Currency c = value.value<vx::ado::Currency>();
        if (c.scaled == 0)
            return QString();
        text = c.toText();
        text.replace(u'.', u',');
        return text;
    }
    const double d = value.toDouble();
    if (d == 0 || !std::isfinite(d))
        return QString();
    text = vx::text::formatNumber(d);
    // A small value may be nonzero and still be formatted as "0"; such a cell stays empty as well.
    return text == QLatin1String("0") ? QString() : text;
}

std::optional<double> numberOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<vx::ado::Currency>())
        return value.value<vx::ado::Currency>().toDouble();
    // Unlike numberCell, this keeps 0 as a value and tells it apart from a text that is no number.
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString dateCell(const QVariant& value, bool withTime)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QDateTime when = value.toDateTime();
    if (!when.isValid())
        return QString();
    return withTime ? vx::text::formatDateTime(when) : vx::text::formatDate(when.date());
}

const std::array<QString, 6>& rangeNames()
{
    static const std::array<QString, 6> names{
        QStringLiteral("Dnes"),        QStringLiteral("Včera"),
        QStringLiteral("Zítra"),       QStringLiteral("Za poslední týden"),
        QStringLiteral("Tento týden"), QStringLiteral("Tento měsíc")};
    return names;
}

std::array<int, 5> columnWidths(bool deadlines, int lw)
{
    if (deadlines)
        return {800, 0, 0, std::max(MinimumDescriptionWidth, lw - 1400), 0};
    // The subtracted 1600 belongs to no other column here. A width of 6000 leaves 1900 for the
    // description; at 4400 and below the minimum of 300 holds.
    return {800, 500, 500, std::max(MinimumDescriptionWidth, lw - 800 - 500 - 500 - 700 - 1600), 700};
}

Layout layoutFor(int cw, int ch, int buttonWidth, int comboWidth)
{
    Layout out;
    out.buttonLeft = cw - buttonWidth - 10;
    // Below 240 twips the width is left absent, whereas the height below is cut off at 0. For ch
    // 5000 the list is 1640 high.
    if (cw - 240 >= 0)
        out.listWidth = cw - 240;
    // The list reaches down to 120 twips above the bottom edge.
    out.listHeight = std::max(0, ch - ListTop - 120);
    out.comboLeft = cw - comboWidth - 200;
    return out;
}

} // namespace ivexlor
