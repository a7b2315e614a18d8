/*
 * Converts between UTF-16 text and single bytes through one table for the bytes from 0x80 up;
 * smaller values are the same on both sides. Decoding indexes that table directly, while encoding
 * searches a sorted reverse of it, built on first use. The encoder, the fit test and the XML
 * escaper share byteOf(), so they agree on which characters have a byte. They differ in what a
 * character without one leads to: "?", false or a numeric reference.
 */
#include "platform/text/Cp1250.h"
#include "platform/text/XmlEscape.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vx::text {

namespace {
// Code points of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> upperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

struct ReverseTable {
    // Sorted pairs (code point, byte) of the upper half for a binary search.
    std::array<std::pair<char16_t, unsigned char>, 128> pairs{};
    ReverseTable()
    {
        // The code points do not ascend with the bytes (0x80 is U+20AC, 0x81 is U+0081), so the
        // pairs must be sorted before find() can search them.
        for (int i = 0; i < 128; ++i)
            pairs[i] = {upperHalf[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(pairs.begin(), pairs.end());
    }
    int find(char16_t c) const
    {
        // Byte 0 is below each stored byte, so the search lands on the pair of c itself when there
        // is one.
        auto it =
            std::lower_bound(pairs.begin(), pairs.end(), std::make_pair(c, static_cast<unsigned char>(0)));
        if (it != pairs.end() && it->first == c)
            return it->second;
        // The int result keeps -1 apart from the bytes 0x80 to 0xFF.
        return -1;
    }
};

const ReverseTable& reverse()
{
    static const ReverseTable table;
    return table;
}

int byteOf(char16_t c)
{
    if (c < 0x80)
        return c;
    return reverse().find(c);
}
} // namespace

QString fromCp1250(const char* data, qsizetype size)
{
    QString out;
    out.resize(size);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = QChar(b < 0x80 ? char16_t(b) : upperHalf[b - 0x80]);
    }
    return out;
}

QString fromCp1250(const QByteArray& bytes)
{
    return fromCp1250(bytes.constData(), bytes.size());
}

QByteArray toCp1250(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool fitsCp1250(const QString& text)
{
    for (QChar c : text)
        if (byteOf(c.unicode()) < 0)
            return false;
    return true;
}

QString escapeXmlCp1250(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A surrogate pair must become one reference: D83D DE00 gives "&#128512;", and the
            // extra step keeps the low half from being handled again.
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else if (byteOf(c.unicode()) < 0) {
            out += QStringLiteral("&#%1;").arg(c.unicode());
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vx::text
