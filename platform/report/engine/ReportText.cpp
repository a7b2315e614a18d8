#include "platform/report/engine/ReportText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <memory>

namespace vx::report {

namespace {

// A device of 254 dots per inch: one dot is a tenth of a millimetre.
const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        return image;
    }();
    return device;
}

QString fontKey(const ItemFont& f)
{
    return QStringLiteral("%1|%2|%3%4%5%6")
        .arg(f.Family)
        .arg(f.PointSize)
        .arg(int(f.Bold))
        .arg(int(f.Italic))
        .arg(int(f.Underline))
        .arg(int(f.StrikeOut));
}

const QFontMetricsF& metrics(const ItemFont& font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    static ItemFont lastFont;
    static std::shared_ptr<QFontMetricsF> last;
    if (last && font == lastFont)
        return *last;
    const QString key = fontKey(font);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        // Points on the device of 254 dots per inch give sizes in tenths of a millimetre.
        const QFont f = ToQFont(font, font.PointSize);
        it = cache.insert(key, std::make_shared<QFontMetricsF>(f, &measureDevice()));
    }
    lastFont = font;
    last = *it;
    return *last;
}

// The words of a line with the blanks before each.
QStringList splitWords(const QString& line)
{
    QStringList words;
    QString word;
    bool inBlanks = false;
    for (const QChar c : line) {
        if (c == u' ') {
            if (!inBlanks && !word.isEmpty()) {
                words.append(word);
                word.clear();
            }
            inBlanks = true;
        } else {
            inBlanks = false;
        }
        word += c;
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

QString DrawnFontFamily(const QString& layoutFontName)
{
    const QString name = layoutFontName.trimmed();
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return name.isEmpty() ? QStringLiteral("Liberation Sans") : name;
}

ItemFont ToItemFont(const TFont& font)
{
    ItemFont f;
    f.Family = DrawnFontFamily(font.Name);
    const int size = font.Size();
    f.PointSize = size > 0 ? size : 1;
    f.Bold = font.Bold;
    f.Italic = font.Italic;
    f.Underline = font.Underline;
    f.StrikeOut = font.StrikeOut;
    return f;
}

QFont ToQFont(const ItemFont& font, double pointSize)
{
    QFont f(font.Family);
    f.setPointSizeF(pointSize > 0 ? pointSize : 1);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

double TextLineHeight(const ItemFont& font)
{
    return metrics(font).height();
}

double TextWidth(const ItemFont& font, const QString& text)
{
    return metrics(font).horizontalAdvance(text);
}

QStringList WrapText(const ItemFont& font, const QString& text, double width)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const bool oneParagraph = !text.contains(u'\n') && !text.contains(u'\r');
    if (width <= 0)
        return oneParagraph ? QStringList{text} : text.split(breaks);
    const QFontMetricsF& m = metrics(font);
    if (oneParagraph && m.horizontalAdvance(text) <= width)
        return {text};
    const QStringList paragraphs = oneParagraph ? QStringList{text} : text.split(breaks);
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : splitWords(paragraph)) {
            if (line.isEmpty() || m.horizontalAdvance(line + word) <= width) {
                line += word;
            } else {
                lines.append(line);
                line = word.trimmed();
            }
            // A word wider than the line goes on between its characters.
            while (m.horizontalAdvance(line) > width && line.size() > 1) {
                qsizetype fit = 1;
                while (fit < line.size() && m.horizontalAdvance(line.left(fit + 1)) <= width)
                    ++fit;
                lines.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace vx::report
