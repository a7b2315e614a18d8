/*
 * Reshapes texts for the rest of the program and answers whether two prerequisites are present.
 * Amounts are checked as numbers, then split into digit texts and rounded there, so no binary
 * fraction takes part in the rounding. The version reader looks in a file's bytes for the same
 * 20-byte record that makeVersionRecord lays into this binary, so both must agree on mark, layout
 * and salt. The lasting state is the letter map, the registered probe and a counter for connection
 * names; a probe must be set before IsMapControlInstalled can succeed.
 */
#include "vexmain/database/utilities.h"

#include "platform/text/Cp1250.h"
#include "platform/text/CzechFormat.h"

#include <QAtomicInt>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <array>
#include <cstdint>

#ifndef VEXLOR_PRODUCT_VERSION_MS
#define VEXLOR_PRODUCT_VERSION_MS 0x00030008u
#endif
#ifndef VEXLOR_PRODUCT_VERSION_LS
#define VEXLOR_PRODUCT_VERSION_LS 0x00050000u
#endif

namespace {

// Version record built into every binary that links this file: a mark, the product version as
// two 32-bit numbers (most significant first, each little-endian) and a check word that tells
// the record from the mark's bytes anywhere else in the file. The mark is kept shifted by one
// everywhere else (here and in the reader), so that the record is its only plain copy: a plain
// mark constant could lie in the file beside the salt and pass for a record.
constexpr unsigned char ShiftedVersionMark[8] = {'W', 'Y', 'W', 'F', 'S', 'S', 'F', 'D'};
constexpr std::uint32_t VersionCheckSalt = 0x5AC3E10Fu;

constexpr std::array<unsigned char, 20> makeVersionRecord(std::uint32_t ms, std::uint32_t ls)
{
    std::array<unsigned char, 20> r{};
    for (int i = 0; i < 8; ++i)
        r[i] = static_cast<unsigned char>(ShiftedVersionMark[i] - 1);
    const std::uint32_t words[3] = {ms, ls, ms ^ ls ^ VersionCheckSalt};
    for (int w = 0; w < 3; ++w)
        for (int b = 0; b < 4; ++b)
            r[8 + w * 4 + b] = static_cast<unsigned char>((words[w] >> (8 * b)) & 0xFF);
    return r;
}

std::uint32_t readLe32(const char* p)
{
    std::uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
        v |= std::uint32_t(static_cast<unsigned char>(p[b])) << (8 * b);
    return v;
}

// From and to characters of the capital-letter repair, in Windows-1250 codes, tried in order.
constexpr unsigned char CzechLetterTable[10][2] = {
    {199, 200}, {198, 193}, {141, 138}, {163, 221}, {215, 216},
    {245, 205}, {235, 204}, {185, 210}, {230, 141}, {229, 142},
};

// Built once, on first use. The first row of a repeated source character wins, as in the top-down
// search of ConvertCzechLetter, so both conversions follow the same table order.
const QHash<QChar, QChar>& czechLetterMap()
{
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        for (const auto& row : CzechLetterTable) {
            const QChar from = vx::text::fromCp1250(reinterpret_cast<const char*>(&row[0]), 1).at(0);
            if (!m.contains(from))
                m.insert(from, vx::text::fromCp1250(reinterpret_cast<const char*>(&row[1]), 1).at(0));
        }
        return m;
    }();
    return map;
}

// Decimal digits of a number text: sign, whole part and fraction, the exponent applied.
struct DecimalDigits {
    bool negative = false;
    QString whole;
    QString fraction;
};

// Expects a text already accepted as a number, since it checks nothing itself. The exponent moves
// digits between the two parts: "1,5e2" pads the fraction to "50" and ends as whole "150" with no
// fraction, while "12e-3" ends as whole "0" and fraction "012".
DecimalDigits splitDecimal(const QString& text)
{
    DecimalDigits d;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        d.negative = s.at(0) == QLatin1Char('-');
        s.remove(0, 1);
    }
    int exponent = 0;
    const qsizetype e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponent = s.mid(e + 1).toInt();
        s.truncate(e);
    }
    qsizetype sep = s.indexOf(QLatin1Char(','));
    if (sep < 0)
        sep = s.indexOf(QLatin1Char('.'));
    d.whole = sep < 0 ? s : s.left(sep);
    d.fraction = sep < 0 ? QString() : s.mid(sep + 1);
    if (exponent > 0) {
        d.fraction = d.fraction.leftJustified(exponent, QLatin1Char('0'));
        d.whole += d.fraction.left(exponent);
        d.fraction.remove(0, exponent);
    } else if (exponent < 0) {
        // Padding to the exponent's length first makes sure there are enough digits to move: "12"
        // becomes "012" for an exponent of -3.
        d.whole = d.whole.rightJustified(-exponent, QLatin1Char('0'));
        d.fraction.prepend(d.whole.right(-exponent));
        d.whole.chop(-exponent);
    }
    // FormatAmountText compares the whole part with "0", so leading zeros must go and an empty
    // part must become "0".
    while (d.whole.size() > 1 && d.whole.startsWith(QLatin1Char('0')))
        d.whole.remove(0, 1);
    if (d.whole.isEmpty())
        d.whole = QStringLiteral("0");
    return d;
}

// Adds one to a text of decimal digits.
QString incrementDigits(QString digits)
{
    // Carries from the right: "199" gives "200". A text of nines alone leaves the loop as zeros
    // and gets a new leading digit, "99" giving "100".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QStringLiteral("1") + digits;
}

TMapControlProbe* mapControlProbe = nullptr;
QAtomicInt versionConnectionCounter;

} // namespace

// The program's own record; it lies in every binary that links this file.
namespace {
// Nothing refers to the record by name, so without the attribute the compiler could drop it and
// GetFileVersionText would find no version in the binary.
__attribute__((used)) constexpr std::array<unsigned char, 20> ProgramVersionRecord =
    makeVersionRecord(VEXLOR_PRODUCT_VERSION_MS, VEXLOR_PRODUCT_VERSION_LS);
} // namespace

// Converts one step only: 230 becomes 141 and stays so, although 141 has a row of its own.
unsigned char ConvertCzechLetter(unsigned char c)
{
    for (const auto& row : CzechLetterTable)
        if (row[0] == c)
            return row[1];
    return c;
}

QString ConvertCzechLetters(QString text)
{
    if (text.isEmpty())
        return text;
    const auto& map = czechLetterMap();
    QString result;
    result.reserve(text.size());
    for (const QChar c : std::as_const(text))
        result.append(map.value(c, c));
    return result;
}

bool IsIntegerText(QString text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')))
        i = 1;
    if (i >= text.size())
        return false;
    // The digit test refuses what toInt would tolerate, such as surrounding blanks; toInt then
    // refuses values beyond 32 bits, such as "2147483648".
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < QLatin1Char('0') || text.at(k) > QLatin1Char('9'))
            return false;
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

bool IsDecimalText(QString text)
{
    bool ok = false;
    vx::text::parseNumber(DotToDecimalComma(text), &ok);
    return ok;
}

QString DotToDecimalComma(QString text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text.replace(dot, 1, QLatin1Char(','));
    return text;
}

QString GetFileVersionText(QString fileName)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // The mark is put together at run time, so that the record is its only copy in a binary.
    const volatile unsigned char* shifted = ShiftedVersionMark;
    QByteArray mark(8, '\0');
    // Reading through the volatile pointer keeps the compiler from computing the plain mark ahead
    // and storing it as a constant.
    for (int i = 0; i < 8; ++i)
        mark[i] = char(shifted[i] - 1);
    for (qsizetype at = bytes.indexOf(mark); at >= 0; at = bytes.indexOf(mark, at + 1)) {
        // Later matches lie even closer to the end, so none of them could hold a full record
        // either.
        if (at + 20 > bytes.size())
            break;
        const char* p = bytes.constData() + at + 8;
        const std::uint32_t ms = readLe32(p), ls = readLe32(p + 4), check = readLe32(p + 8);
        // A chance match of the mark fails here, and the search goes on one byte further.
        if ((ms ^ ls ^ VersionCheckSalt) != check)
            continue;
        return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
    }
    return {};
}

QString FormatAmountText(QString text, int precision)
{
    bool ok = false;
    vx::text::parseNumber(text, &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' není platné číslo").arg(text).toStdString());
    const DecimalDigits d = splitDecimal(text);
    // Hundredths rounded up from the decimal digits themselves.
    const QString firstTwo = d.fraction.left(2).leftJustified(2, QLatin1Char('0'));
    int hundredths = firstTwo.toInt();
    bool rest = false;
    // Any nonzero digit after the second raises the hundredths: "1,231" has 23 and a rest, giving
    // "1,24". The sign plays no part, so "-1,231" gives "-1,24".
    for (qsizetype i = 2; i < d.fraction.size() && !rest; ++i)
        rest = d.fraction.at(i) != QLatin1Char('0');
    if (rest)
        ++hundredths;
    QString whole = d.whole;
    // A carry out of the hundredths goes into the whole part: "9,991" reaches 100 and becomes
    // "10,00".
    if (hundredths == 100) {
        whole = incrementDigits(whole);
        hundredths = 0;
    }
    QString decimals = QStringLiteral(",%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    // Precision cuts digits after the rounding and does not round again: "1,29" gives "1,20" with
    // precision 1 and "1,00" with 0.
    if (precision == 0)
        decimals = QStringLiteral(",00");
    else if (precision == 1)
        decimals = decimals.left(2) + QLatin1Char('0');
    // Tested on the finished digits, so an amount cut down to zero loses its minus: "-0,04" with
    // precision 1 gives "0,00".
    const bool zero = whole == QLatin1String("0") && decimals == QLatin1String(",00");
    return (d.negative && !zero ? QStringLiteral("-") : QString()) + whole + decimals;
}

QString FormatDegMinSec(QString text)
{
    if (!IsIntegerText(text))
        return {};
    const qint64 value = text.toLongLong();
    // Whole seconds, the thousandths dropped: 180061000 gives 180061, shown as 50°01'01.0". A
    // value such as -500 becomes 0 and therefore gets no minus sign below.
    const qint64 t = (value < 0 ? -value : value) / 1000;
    const qint64 r = t % 3600;
    return QStringLiteral("%1%2\u00B0%3'%4.0\"")
        .arg(value < 0 && t > 0 ? QStringLiteral("-") : QString())
        .arg(t / 3600)
        .arg(r / 60, 2, 10, QLatin1Char('0'))
        .arg(r % 60, 2, 10, QLatin1Char('0'));
}

QString HashToApostrophe(QString text)
{
    return text.replace(QLatin1Char('#'), QLatin1Char('\''));
}

QString EscapeSqlText(QString text)
{
    QString result;
    result.reserve(text.size() + 8);
    // Apostrophes are doubled, and so is a colon followed by some other character: "12:30" becomes
    // "12::30". A colon at the very end stays single.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        result.append(c);
        if (c == QLatin1Char('\''))
            result.append(c);
        else if (c == QLatin1Char(':') && i + 1 < text.size() && text.at(i + 1) != QLatin1Char(':'))
            result.append(c);
    }
    return result;
}

QString ReplaceAllText(QString text, QString searched, QString replacement)
{
    if (searched.isEmpty())
        return text;
    // A replacement that holds the searched text would never end; such a call replaces once.
    if (replacement.contains(searched))
        return text.replace(searched, replacement);
    // Each search starts again at the beginning, so a match formed by an earlier replacement is
    // replaced too: "aaaa" with "aa" to "a" ends as "a".
    for (qsizetype at = text.indexOf(searched); at >= 0; at = text.indexOf(searched))
        text.replace(at, searched.size(), replacement);
    return text;
}

QString StripYearSuffix(QString text)
{
    const qsizetype at = text.indexOf(QLatin1String("ROK."), 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.truncate(at);
    return text;
}

// Cuts at the same first match as StripYearSuffix, so the two results joined give the text again.
// Without a match both return the whole text.
QString GetYearSuffix(QString text)
{
    const qsizetype at = text.indexOf(QLatin1String("ROK."), 0, Qt::CaseInsensitive);
    return at >= 0 ? text.mid(at) : text;
}

qsizetype YearFolderStart(const QString& path)
{
    const QLatin1String year("ROK.");
    // Walks back over matches inside a component: in "a/ROK.1/xROK.2" the last one follows an "x"
    // and is passed over, so the result is 2.
    for (qsizetype at = path.lastIndexOf(year, -1, Qt::CaseInsensitive); at >= 0;
         at = at > 0 ? path.lastIndexOf(year, at - 1, Qt::CaseInsensitive) : -1)
        if (at == 0 || path[at - 1] == QLatin1Char('/') || path[at - 1] == QLatin1Char('\\'))
            return at;
    return -1;
}

void SetMapControlProbe(TMapControlProbe* probe)
{
    mapControlProbe = probe;
}

bool IsMapControlInstalled()
{
    // A probe that throws counts as a missing control, so callers need no handler of their own.
    try {
        return mapControlProbe && mapControlProbe->TryCreateMapControl();
    } catch (...) {
        return false;
    }
}

QString GetDataAccessVersion()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return {};
    // The counter gives each call its own connection name; adding a connection under a name in use
    // would replace the existing one.
    const QString name =
        QStringLiteral("vx_version_probe_%1").arg(versionConnectionCounter.fetchAndAddRelaxed(1));
    QString version;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select sqlite_version()")) && query.next()) {
                const QStringList parts = query.value(0).toString().split(QLatin1Char('.'));
                if (parts.size() >= 2)
                    version = parts.at(0) + QLatin1Char('.') + parts.at(1);
            }
            db.close();
        }
    }
    // The query and the database handle went out of scope with the block above. Qt requires that
    // before a connection is removed, as it would otherwise still count as in use.
    QSqlDatabase::removeDatabase(name);
    return version;
}

// The text counts as one decimal number, not as separate parts: "2.6" passes, while "2.10" reads
// as 2.1.
bool IsDataAccessVersionSufficient(QString versionText)
{
    if (!IsDecimalText(versionText))
        return false;
    bool ok = false;
    const double value = vx::text::parseNumber(DotToDecimalComma(versionText), &ok);
    return ok && value >= 2.59;
}

bool IsAdoInstalled()
{
    try {
        return IsDataAccessVersionSufficient(GetDataAccessVersion());
    } catch (...) {
        return false;
    }
}
