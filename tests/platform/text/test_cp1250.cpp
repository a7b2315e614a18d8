/*
 * Compares the windows-1250 conversions with the system's iconv program, byte by byte, then turns
 * all 256 bytes to text and back, and last tries Czech words and a character outside the page. The
 * iconv command has to be on the path, and it is started once for each byte.
 */
#include "platform/text/Cp1250.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace vx::text;

namespace {
// glibc's iconv as an independent table; empty when it refuses the byte (undefined in the page).
QString iconvDecode(unsigned char byte, bool* defined)
{
    QProcess p;
    p.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QStringLiteral("CP1250"), QStringLiteral("-t"), QStringLiteral("UTF-8")});
    p.write(QByteArray(1, static_cast<char>(byte)));
    // Tells iconv that its input has ended; without it the program would go on waiting and so
    // would the next line.
    p.closeWriteChannel();
    p.waitForFinished();
    *defined = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

TEST(Cp1250, EveryByteMatchesIconv)
{
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        bool defined = false;
        const QString expected = iconvDecode(static_cast<unsigned char>(b), &defined);
        const QString ours = fromCp1250(QByteArray(1, static_cast<char>(b)));
        // Stops the test before at(0) below could reach into an empty string.
        ASSERT_EQ(ours.size(), 1) << b;
        if (defined) {
            EXPECT_EQ(ours, expected) << "byte " << b;
        } else {
            // Undefined bytes keep their number as a control character.
            ++undefined;
            EXPECT_EQ(ours.at(0).unicode(), b) << "byte " << b;
        }
    }
    // A failure of iconv on an ordinary byte would also land in the else branch, where an ASCII
    // byte passes unnoticed; the exact count shows it.
    EXPECT_EQ(undefined, 5);
}

TEST(Cp1250, AllBytesRoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // This holds only if no two bytes share a character, the undefined ones included.
    EXPECT_EQ(toCp1250(fromCp1250(all)), all);
}

TEST(Cp1250, CzechLettersAndUnmappable)
{
    struct Row {
        QString text;
        QByteArray bytes;
        bool fits;
    };
    const Row rows[] = {
        {QStringLiteral("Příliš žluťoučký kůň"),
         QByteArray("P\xf8\xedli\x9a \x9elu\x9dou\xe8k\xfd k\xf9\xf2"), true},
        {QStringLiteral("ŠŤŽ€"), QByteArray("\x8a\x8d\x8e\x80"), true},
        {QStringLiteral("a\u4e2db"), QByteArray("a?b"), false},
        {QString(), QByteArray(), true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(toCp1250(r.text), r.bytes) << r.text.toStdString();
        EXPECT_EQ(fitsCp1250(r.text), r.fits) << r.text.toStdString();
        if (r.fits) {
            // A text that does not fit has lost a character to "?", so only the fitting rows can
            // be turned back.
            EXPECT_EQ(fromCp1250(r.bytes), r.text);
        }
    }
}
