#include "platform/report/engine/ReportText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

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

// A device of the print resolution.
const QImage& printDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(PrintResolution / 0.0254));
        image.setDotsPerMeterY(qRound(PrintResolution / 0.0254));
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

// A font's measures, with the widths of the short texts measured already: names, places and
// labels repeat from row to row.
struct FontMeasures {
    explicit FontMeasures(const QFont& font) : Metrics(font, &measureDevice()), Printed(font, &printDevice())
    {
    }
    QFontMetricsF Metrics;
    QFontMetricsF Printed;
    QHash<QString, double> Widths;
    QHash<QString, double> PrintedWidths;
};

// The text's advance by the metrics, those of short texts kept.
double cachedAdvance(const QFontMetricsF& metrics, QHash<QString, double>& known, const QString& text)
{
    if (text.size() > 64)
        return metrics.horizontalAdvance(text);
    const auto it = known.constFind(text);
    if (it != known.constEnd())
        return *it;
    if (known.size() >= 8192)
        known.clear();
    const double width = metrics.horizontalAdvance(text);
    known.insert(text, width);
    return width;
}

FontMeasures& measures(const ItemFont& font)
{
    static QHash<QString, std::shared_ptr<FontMeasures>> cache;
    static ItemFont lastFont;
    static std::shared_ptr<FontMeasures> last;
    if (last && font == lastFont)
        return *last;
    const QString key = fontKey(font);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 256)
            cache.clear();
        // Points on the device of 254 dots per inch give sizes in tenths of a millimetre.
        it = cache.insert(key, std::make_shared<FontMeasures>(ToQFont(font, font.PointSize)));
    }
    lastFont = font;
    last = *it;
    return *last;
}

const QFontMetricsF& metrics(const ItemFont& font)
{
    return measures(font).Metrics;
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
    FontMeasures& m = measures(font);
    return cachedAdvance(m.Metrics, m.Widths, text);
}

double PrintedTextWidth(const ItemFont& font, const QString& text)
{
    FontMeasures& m = measures(font);
    return cachedAdvance(m.Printed, m.PrintedWidths, text) * 254.0 / PrintResolution;
}

namespace {

// The characters whose strokes are known: Latin letters with their accents, punctuation and the
// signs of the first blocks.
constexpr char16_t InkRange = 0x0250;

// A style's characters read at a large size, in ems, as they are first asked for.
struct StyleInk {
    explicit StyleInk(const ItemFont& font)
        : Metrics(
              [&] {
                  QFont f = ToQFont(font, 1);
                  f.setPixelSize(Em);
                  return f;
              }(),
              &measureDevice())
    {
    }
    static constexpr int Em = 1000;
    QFontMetricsF Metrics;
    // Per character: 0 not read yet, 1 drawn by the font, -1 not drawn alone; its strokes'
    // reach and its advance, in ems.
    std::vector<signed char> State = std::vector<signed char>(InkRange, 0);
    std::vector<TextInk> Ink = std::vector<TextInk>(InkRange);
    std::vector<double> Advance = std::vector<double>(InkRange);
};

StyleInk& styleInk(const ItemFont& font)
{
    static QHash<QString, std::shared_ptr<StyleInk>> styles;
    static ItemFont lastFont;
    static std::shared_ptr<StyleInk> last;
    if (last && font.Family == lastFont.Family && font.Bold == lastFont.Bold &&
        font.Italic == lastFont.Italic)
        return *last;
    const QString key = QStringLiteral("%1|%2%3").arg(font.Family).arg(int(font.Bold)).arg(int(font.Italic));
    auto it = styles.find(key);
    if (it == styles.end()) {
        if (styles.size() > 64)
            styles.clear();
        it = styles.insert(key, std::make_shared<StyleInk>(font));
    }
    lastFont = font;
    last = *it;
    return *last;
}

} // namespace

std::optional<TextInk> TextInkOf(const ItemFont& font, const QString& text)
{
    StyleInk& style = styleInk(font);
    double total = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= InkRange)
            return std::nullopt;
        signed char& state = style.State[u];
        if (state == 0) {
            state = -1;
            if (c.isPrint() && !c.isMark() && style.Metrics.inFont(c)) {
                // Read at a thousand units an em.
                const QRectF r = style.Metrics.boundingRect(c);
                const double advance = style.Metrics.horizontalAdvance(c);
                const double em = StyleInk::Em;
                style.Ink[u] = {std::max(0.0, -r.top()) / em, std::max(0.0, r.bottom()) / em,
                                std::max(0.0, -r.left()) / em, std::max(0.0, r.right() - advance) / em};
                style.Advance[u] = advance / em;
                state = 1;
            }
        }
        if (state < 0)
            return std::nullopt;
        total += style.Advance[u];
    }
    // Every character reaches above and below the baseline from where it stands; before the
    // start and past the end only by what it reaches beyond the characters on that side, of
    // which half is counted (kerning draws them closer).
    TextInk most;
    double before = 0;
    for (const QChar c : text) {
        const TextInk& ink = style.Ink[c.unicode()];
        const double advance = style.Advance[c.unicode()];
        most.Above = std::max(most.Above, ink.Above);
        most.Below = std::max(most.Below, ink.Below);
        most.Before = std::max(most.Before, ink.Before - before / 2);
        most.After = std::max(most.After, ink.After - (total - before - advance) / 2);
        before += advance;
    }
    // An em of the font is its point size on the device of 254 dots per inch.
    const double em = font.PointSize * 254.0 / 72.0;
    return TextInk{most.Above * em, most.Below * em, most.Before * em, most.After * em};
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
