/*
 * Builds, takes apart and classifies OLE DB connection texts, and reads and writes the data link
 * files that such texts may name. Reading, masking and replacing items all rest on one splitter,
 * which records where each item and value stands so that the text can be edited in place. A
 * provider is looked for in the text itself first; when that tells nothing and the text mentions
 * ".UDL", the link's file name is cut out, the file is read and decoded into lines, and the first
 * line with a known provider decides. The functions share no state and report failure by their
 * result: an empty string, nullopt, false or ProviderNone.
 */
#include "platform/ado/ConnectionText.h"

#include "platform/file/SaveFile.h"
#include "platform/text/Cp1250.h"

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vx::ado {

namespace {

// The positions are offsets into the text that was parsed, so they hold until that text is changed
// before them. In a=1;b='x;y' the second item has start 4, valueStart 6 and valueEnd 11, while
// value is x;y without its quotes.
struct Item {
    qsizetype start = 0; // position of the item (its key) in the text
    QString key;
    QString value;
    qsizetype valueStart = 0; // position of the value (with its quotes) in the text
    qsizetype valueEnd = 0;   // one past it
};

// Splits "k=v;k2='v;2';..." into items; a quoted value runs to its closing quote (doubled
// quotes inside stand for one).
QList<Item> parseItems(const QString& text)
{
    QList<Item> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        // A stretch without "=" before its ";" is no item and is stepped over. This also absorbs
        // the empty stretch in "a=1;;c=3", which withConnectionItem leaves behind when it removes
        // an item from the middle.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        Item item;
        item.start = i;
        item.key = text.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        // The spaces must be passed first, as a quote counts only when it is the value's first
        // character; one further in is ordinary text.
        while (j < n && text[j] == u' ')
            ++j;
        item.valueStart = j;
        if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar q = text[j++];
            QString v;
            // Without a closing quote the value runs to the end of the text, and valueEnd is then
            // the text's length.
            while (j < n) {
                if (text[j] == q) {
                    if (j + 1 < n && text[j + 1] == q) {
                        v += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                v += text[j++];
            }
            item.value = v;
            item.valueEnd = j;
            // Whatever stands between the closing quote and the next ";" belongs to no item and is
            // dropped.
            const qsizetype next = text.indexOf(u';', j);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = text.indexOf(u';', j);
            const qsizetype end = next < 0 ? n : next;
            item.value = text.mid(j, end - j).trimmed();
            item.valueEnd = end;
            i = next < 0 ? n : next + 1;
        }
        items << item;
    }
    return items;
}

// Also inside a longer text ("...: Password=x"): the last word before "=" counts.
bool isPasswordKey(const QString& item)
{
    // Walks back over letters from the end, so "Jet OLEDB:Database Password" gives "Password" and
    // matches, while "Persist Security Info" gives "Info" and does not.
    qsizetype start = item.size();
    while (start > 0 && item[start - 1].isLetter())
        --start;
    const QString key = item.mid(start);
    return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Splits at the last ":" or ",", whichever stands later: "db:5433" gives host "db" and port 5433.
// Port -1 means none was given; a source starting with "/" is a socket folder and stays whole.
// When the part after the separator is no whole number, the entire source remains the host.
void splitDataSource(const QString& source, QString& host, int& port)
{
    host = source;
    port = -1;
    if (source.startsWith(u'/'))
        return;
    const qsizetype sep = std::max(source.lastIndexOf(u':'), source.lastIndexOf(u','));
    if (sep <= 0)
        return;
    bool ok = false;
    const int n = source.mid(sep + 1).trimmed().toInt(&ok);
    if (ok) {
        host = source.left(sep).trimmed();
        port = n;
    }
}

// The line must hold the word PROVIDER as well as a known name; a line with an unknown provider
// gives ProviderNone, the same as a line without one.
int providerOfUdlLine(const QString& line)
{
    const QString up = line.toUpper();
    if (!up.contains(QLatin1String("PROVIDER")))
        return ProviderNone;
    if (up.contains(QLatin1String("SQLOLEDB")))
        return ProviderSqlServer;
    if (up.contains(QLatin1String("SYBASE")))
        return ProviderSybase;
    if (up.contains(QLatin1String("MICROSOFT.JET.OLEDB")))
        return ProviderJet;
    return ProviderNone;
}

namespace {

QString decodeUdl(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
        // Whole two-byte units after the mark, low byte first; an odd last byte is left out.
        const qsizetype units = (bytes.size() - 2) / 2;
        bool wide = false;
        QString text(units, Qt::Uninitialized);
        for (qsizetype k = 0; k < units; ++k) {
            const char16_t u =
                static_cast<uchar>(bytes[2 + 2 * k]) | (static_cast<uchar>(bytes[3 + 2 * k]) << 8);
            text[k] = QChar(u);
            // One code above 255 proves real UTF-16, because the older form can hold none. With
            // the bytes 9A 00 alone, the code is 0x9A and the text is read through code page 1250
            // as "š"; a "š" stored as 61 01 is 0x0161 and sets the flag.
            if (u > 0xFF)
                wide = true;
        }
        if (wide)
            return text;
        // Every code below 256: the older form, 8-bit codes of the system code page each followed
        // by a zero byte (for ASCII and for the Czech letters that both tables share, the same).
        QByteArray narrow;
        narrow.reserve(units);
        for (qsizetype k = 0; k < units; ++k)
            narrow.append(static_cast<char>(text[k].unicode()));
        return vx::text::fromCp1250(narrow);
    }
    // No byte-order mark: a plain 8-bit file (UTF-8 when it reads as such).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The error state is known only after decoding, so the bytes are decoded first and the result
    // is dropped in favour of code page 1250 when they were not valid UTF-8.
    const QString asUtf8 = utf8.decode(bytes);
    return utf8.hasError() ? vx::text::fromCp1250(bytes) : asUtf8;
}

} // namespace

// Quotes a value when parseItems or udlFileName would otherwise cut it wrongly, doubling the
// quotes inside. Besides separators, a leading quote and outer spaces, this covers a ".udl" before
// the end: in "/x.udl.d/f.udl" it stands at 2 and not at 10, and udlFileName would stop at the
// first one if the name were unquoted.
QString connectionValue(const QString& value)
{
    const qsizetype link = value.indexOf(QLatin1String(".udl"), 0, Qt::CaseInsensitive);
    const bool plain = !value.contains(u';') && !value.contains(u'=') && !value.startsWith(u'"') &&
                       !value.startsWith(u'\'') && value.trimmed() == value &&
                       (link < 0 || link == value.size() - 4);
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The last four characters choose the form, in either letter case; any other ending gives an empty
// text. For a data link readOnly has no effect, since the link's own text describes the
// connection.
QString firmConnectionText(const QString& path, bool readOnly)
{
    const QString end = path.right(4).toUpper();
    if (end == QLatin1String(".UDL"))
        return QStringLiteral("FILE NAME=") + connectionValue(path);
    if (end == QLatin1String(".MDB"))
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + connectionValue(path) +
               (readOnly ? QStringLiteral(";Mode=Read|Share Deny None")
                         : QStringLiteral(";Mode=ReadWrite|Share Deny None")) +
               QStringLiteral(";Persist Security Info=False");
    return {};
}

// The replaced range includes the quotes, so a quoted password holding ";" is masked as a whole.
// All other text, spacing included, stays as it was, which lets this run over messages as well as
// bare connection texts.
QString maskPasswords(const QString& text)
{
    const QList<Item> items = parseItems(text);
    QString out = text;
    // From the end, so earlier positions stay valid.
    for (qsizetype k = items.size() - 1; k >= 0; --k) {
        const Item& it = items[k];
        if (isPasswordKey(it.key))
            out.replace(it.valueStart, it.valueEnd - it.valueStart, QStringLiteral("***"));
    }
    return out;
}

// Removes every item of that key, whatever its letter case, and appends the new one at the end, so
// the key then stands once. The separators of removed items stay inside the text: setting b to 9
// in "a=1;b=2;c=3" gives "a=1;;c=3;b=9", which parseItems reads correctly.
QString withConnectionItem(const QString& text, const QString& key, const QString& value)
{
    QString out = text;
    const QList<Item> items = parseItems(text);
    for (qsizetype k = items.size() - 1; k >= 0; --k)
        if (items[k].key.compare(key, Qt::CaseInsensitive) == 0)
            out.remove(items[k].start, items[k].valueEnd - items[k].start);
    while (out.endsWith(u';') || out.endsWith(u' '))
        out.chop(1);
    return (out.isEmpty() ? QString() : out + u';') + key + u'=' + connectionValue(value);
}

// The first item of the key wins. An absent key and an empty value both come back as an empty
// string; hasConnectionItem tells them apart.
QString connectionItem(const QString& text, const QString& key)
{
    for (const Item& it : parseItems(text))
        if (it.key.compare(key, Qt::CaseInsensitive) == 0)
            return it.value;
    return QString();
}

bool hasConnectionItem(const QString& text, const QString& key)
{
    for (const Item& it : parseItems(text))
        if (it.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Looks at the text alone and opens no file. Jet needs a ".MDB" name beside its provider name, so
// a Jet text without such a file gives ProviderNone.
int providerOfText(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String(" "))
        return ProviderNone;
    const QString up = text.toUpper();
    if (up.contains(QLatin1String(".MDB")) && up.contains(QLatin1String("MICROSOFT.JET.OLEDB")))
        return ProviderJet;
    if (up.contains(QLatin1String("PROVIDER")) && up.contains(QLatin1String("SQLOLEDB")))
        return ProviderSqlServer;
    if (up.contains(QLatin1String("PROVIDER")) && up.contains(QLatin1String("SYBASE")))
        return ProviderSybase;
    return ProviderNone;
}

QString udlFileName(const QString& text)
{
    // A name in quotes (a path holding ";" or a quote) is the item's value as it stands.
    for (const Item& it : parseItems(text))
        if (it.key.compare(QLatin1String("File Name"), Qt::CaseInsensitive) == 0 &&
            it.valueStart < text.size() && (text[it.valueStart] == u'"' || text[it.valueStart] == u'\''))
            return it.value.trimmed();
    const qsizetype dot = text.indexOf(QLatin1String(".UDL"), 0, Qt::CaseInsensitive);
    if (dot < 0)
        return QString();
    // An unquoted name runs from the last "=" before the first ".UDL". The ending is put back in
    // capitals whatever it was: "FILE NAME=/data/firm.udl" gives "/data/firm.UDL", and
    // readUdlLines has to find the real spelling.
    const qsizetype eq = text.lastIndexOf(u'=', dot);
    const qsizetype start = eq < 0 ? 0 : eq + 1;
    return (text.mid(start, dot - start) + QStringLiteral(".UDL")).trimmed();
}

// Gives nullopt when the file cannot be opened or is too large; an empty file gives an empty list
// instead. Lines keep their outer spaces, and the header lines are among them.
std::optional<QStringList> readUdlLines(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Names from Windows end in ".UDL" whatever the file's own spelling; look for it.
        const QFileInfo info(path);
        // QDir name filters ignore letter case unless told otherwise, so "firm.UDL" finds
        // "firm.udl". This applies to the file name alone; the folder must be spelled as on disk.
        const QStringList found = info.dir().entryList({info.fileName()}, QDir::Files);
        if (found.isEmpty())
            return std::nullopt;
        file.setFileName(info.dir().filePath(found.first()));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
    }
    // A data link is a few lines; anything far larger is not one.
    constexpr qint64 limit = 1 << 20;
    if (file.size() > limit)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]"));
    QStringList lines = decodeUdl(bytes).split(breaks, Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(QChar(0));
    return lines;
}

// Gives the first line that mentions a provider, known or not, whereas detectProviderFromUdl
// passes over unknown ones and reads on.
QString providerLine(const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.contains(QLatin1String("PROVIDER"), Qt::CaseInsensitive))
            return line;
    return QString();
}

bool writeUdlFile(const QString& path, const QString& connectionText)
{
    const QString text =
        QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        connectionText.trimmed() + QStringLiteral("\r\n");
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    // The mark FF FE followed by low byte, then high byte is the form decodeUdl recognises; "P"
    // becomes 50 00.
    bytes.append(char(0xFF)).append(char(0xFE));
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }

    // Written beside the link and renamed over it; only its owner reads it, as it may hold a
    // password. Earlier versions wrote "NAME.tmpPID": one that a killed write left goes too.
    const QFileInfo info(path);
    // The name is escaped because it becomes part of a pattern: the dot in "firm.udl" would
    // otherwise match any character and could take in another file's leftovers.
    vx::file::removeLeftovers(info.absolutePath(),
                              QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.tmp[0-9]+"));
    vx::file::SaveFile file(path);
    // The order matters: access is narrowed to the owner before the first byte is written, and
    // commit is reached only when every byte was taken. Any step that fails ends the chain with
    // false, without a commit.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(bytes) == bytes.size() && file.commit();
}

int detectProviderFromUdl(const QString& text)
{
    const QString path = udlFileName(text);
    if (path.isEmpty())
        return ProviderNone;
    const auto lines = readUdlLines(path);
    if (!lines)
        return ProviderNone;
    for (const QString& line : *lines)
        if (const int p = providerOfUdlLine(line); p != ProviderNone)
            return p;
    return ProviderNone;
}

// The text's own provider takes precedence, so a link file is read only when the text names none
// that is known.
int detectProvider(const QString& text)
{
    if (const int p = providerOfText(text); p != ProviderNone)
        return p;
    if (text.isEmpty() || text == QLatin1String(" "))
        return ProviderNone;
    if (text.contains(QLatin1String(".UDL"), Qt::CaseInsensitive))
        return detectProviderFromUdl(text);
    return ProviderNone;
}

} // namespace vx::ado
