/*
 * Keeps a registry-like tree of keys and values for each of two roots in a text file of the `.reg`
 * format, shared between threads and processes. Reads go through withTree, which locks the root's
 * Store and lets refresh parse the file again if its stamp has changed. Writes go through mutate,
 * which also takes a file lock, refreshes, applies the change and has saveTree replace the file by
 * a rename. Imports use the same parser as the stores. Failures leave a text in a per-thread
 * lastError, which Accessor's writers turn into exceptions.
 */
#include "platform/registry/Registry.h"

#include "platform/file/LockedTemporary.h"
#include "platform/text/BoundedFile.h"
#include "platform/text/Cp1250.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vx::registry {

namespace {

// One text per thread, so that a failure in one thread does not overwrite the reason another is
// about to read. The functions that look up or change keys clear it first, so an empty text after
// `false` means that nothing failed, for example that the key was not there.
thread_local QString t_lastError;

void clearError()
{
    t_lastError.clear();
}
// Returns false so that a caller can record the reason and give up in one statement.
bool fail(const QString& message)
{
    t_lastError = message;
    return false;
}
QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

const QString kHeader5 = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kHeader4 = QStringLiteral("REGEDIT4");
constexpr qint64 kMaxImportBytes = 64LL * 1024 * 1024;
// Bounds of the tree, as the Windows registry has them, and of a store file.
constexpr int kMaxKeyDepth = 512;
constexpr int kMaxKeyNameLength = 255;
constexpr int kMaxValueNameLength = 16383;
constexpr qint64 kMaxStoreBytes = 16LL * 1024 * 1024;
// What the section line of one key adds to the file besides its path: the root name, the
// brackets and the line ends.
constexpr qint64 kSectionBytes = 22;
// A store file is read and written only while what it takes stays within kMaxStoreBytes. The
// counts below are bounds of the bytes that the writer produces, never less, so that a tree
// that was read can always be saved again.

// ---------------------------------------------------------------------------------------------
// The tree of one root. Children and values are keyed by the case-folded name and keep the
// spelling of their first write; std::map gives the enumeration order.

struct NamedValue {
    QString name;
    Value value;
};

// One key with its sub-keys and values. The key's unnamed default value sits in `values` under the
// empty name and is written as "@".
struct Node {
    QString name;
    std::map<QString, std::unique_ptr<Node>> children;
    std::map<QString, NamedValue> values;

    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Takes the sub-tree apart level by level, so that no depth of keys recurses.
    ~Node()
    {
        // The children are moved to a list on the heap before their parent is destroyed. Each node
        // taken from the list therefore has an empty map when its own destructor runs, and that
        // destructor ends at once instead of calling itself down the tree.
        std::vector<std::unique_ptr<Node>> pending;
        auto takeChildren = [&](Node& node) {
            for (auto& entry : node.children)
                pending.push_back(std::move(entry.second));
            node.children.clear();
        };
        takeChildren(*this);
        while (!pending.empty()) {
            std::unique_ptr<Node> node = std::move(pending.back());
            pending.pop_back();
            takeChildren(*node);
        }
    }
};

// The form of a name used for look-ups: "Soft" and "SOFT" are one key. Code that searches or fills
// the maps must pass names through here, or it would make a second entry beside the first.
QString fold(const QString& name)
{
    return name.toCaseFolded();
}

// Compares the type and just the field that belongs to it; the other fields may differ.
// setNodeValue uses this to spot a write that changes nothing, which then costs no save.
bool sameValue(const Value& a, const Value& b)
{
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case ValueType::String:
        return a.text == b.text;
    case ValueType::DWord:
        return a.number == b.number;
    case ValueType::Binary:
        return a.binary == b.binary;
    }
    return false;
}

// True for characters below 0x20, tab and line breaks among them, and for 0x7f. Names with such
// characters are refused, whereas string values may hold them and are then written as hex by
// appendValue.
bool hasControlChar(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// Empty parts are skipped, so a leading, trailing or doubled backslash makes no difference and an
// empty key gives an empty path, which stands for the root itself.
QStringList splitKey(const QString& key)
{
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// A name as a message shows it: long ones cut short.
QString shown(const QString& name)
{
    constexpr qsizetype kShown = 80;
    return name.size() <= kShown ? name : name.left(kShown) + QStringLiteral("…");
}

// Why a key path cannot be stored (a fault of the path), or empty.
QString keyPathFault(const QStringList& path)
{
    // The path is counted without the root name: 512 parts pass, 513 do not. The result is a bare
    // reason, which checkKeyPath wraps in a message and parseRegText gives a line number.
    if (path.size() > kMaxKeyDepth)
        return QStringLiteral("klíč je vnořen hlouběji než %1 úrovní").arg(kMaxKeyDepth);
    for (const QString& part : path) {
        if (hasControlChar(part))
            return QStringLiteral("neplatný název klíče");
        if (part.size() > kMaxKeyNameLength)
            return QStringLiteral("název klíče „%1“ je delší než %2 znaků")
                .arg(shown(part))
                .arg(kMaxKeyNameLength);
    }
    return {};
}

QString valueNameFault(const QString& name)
{
    // An empty name passes, as it names the default value of the key.
    if (hasControlChar(name))
        return QStringLiteral("neplatný název hodnoty");
    if (name.size() > kMaxValueNameLength)
        return QStringLiteral("název hodnoty „%1“ je delší než %2 znaků")
            .arg(shown(name))
            .arg(kMaxValueNameLength);
    return {};
}

bool checkKeyPath(const QStringList& path, const QString& key)
{
    const QString fault = keyPathFault(path);
    if (!fault.isEmpty())
        return fail(QStringLiteral("Klíč „%1“ nelze zapsat: %2.").arg(shown(key), fault));
    return true;
}

bool checkValueName(const QString& name)
{
    const QString fault = valueNameFault(name);
    if (!fault.isEmpty())
        return fail(QStringLiteral("Hodnotu „%1“ nelze zapsat: %2.").arg(shown(name), fault));
    return true;
}

// Follows the path part by part; an empty path gives the root, and the first part that is not
// found gives null. Nothing is created, unlike in ensureNode.
const Node* findNode(const Node& root, const QStringList& path)
{
    const Node* node = &root;
    for (const QString& part : path) {
        auto it = node->children.find(fold(part));
        if (it == node->children.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

Node* findNode(Node& root, const QStringList& path)
{
    // The cast back is allowed because the tree came in as non-const; it saves a second copy of
    // the walk.
    return const_cast<Node*>(findNode(const_cast<const Node&>(root), path));
}

// At least the bytes of a text in UTF-8.
qint64 utf8Bytes(QStringView text)
{
    // One byte for ASCII, two from U+0080 and three from U+0800. A surrogate pair counts as six
    // although UTF-8 takes four for it, which keeps the result an upper bound.
    qint64 bytes = text.size();
    for (QChar c : text)
        bytes += (c.unicode() >= 0x80) + (c.unicode() >= 0x800);
    return bytes;
}

// Finds or makes the key; `grown` counts what the section lines of the keys made add to the
// store file (each names its whole path).
Node* ensureNode(Node& root, const QStringList& path, bool& changed, qint64* grown = nullptr)
{
    Node* node = &root;
    qint64 pathLength = 0;
    for (const QString& part : path) {
        // The length of the path so far, with a backslash before each part. Making A\B in an empty
        // tree adds 2 + 22 bytes for "\A" and 4 + 22 for "\A\B"; the 22 are the 18 letters of the
        // longer root name, two brackets and two line ends.
        pathLength += utf8Bytes(part) + 1;
        auto& slot = node->children[fold(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
            // Set here and not cleared anywhere in the function, so a caller can pass a flag that
            // is already true.
            changed = true;
            if (grown)
                *grown += pathLength + kSectionBytes;
        }
        node = slot.get();
    }
    return node;
}

bool removeNode(Node& root, const QStringList& path)
{
    // The root has no parent to be erased from, and last() needs a part to return. Further down,
    // erasing the entry from the parent's map destroys the key with everything below it.
    if (path.isEmpty())
        return false;
    Node* parent = findNode(root, path.mid(0, path.size() - 1));
    return parent && parent->children.erase(fold(path.last())) > 0;
}

// Returns whether the tree is different afterwards. A value that exists keeps the spelling of its
// name and gets just the new data, so writing "SIZE" over "Size" still lists "Size".
bool setNodeValue(Node& node, const QString& name, const Value& value)
{
    auto it = node.values.find(fold(name));
    if (it == node.values.end()) {
        node.values.emplace(fold(name), NamedValue{name, value});
        return true;
    }
    if (sameValue(it->second.value, value))
        return false;
    it->second.value = value;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The text format.

QString quoted(const QString& text)
{
    // Puts a backslash before a backslash and a quote, the two characters that parseQuoted
    // unescapes: C:\a becomes "C:\\a". Control characters are not handled here; names with them
    // are refused before, and appendValue diverts such texts to hex.
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// Writes "01,ab,ff" and wraps long lists. `lineStart` is the index in `out` at which the current
// line begins, so the name and the tag already written count towards the width of the first line.
void appendHex(QString& out, qsizetype lineStart, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += QChar(digits[b >> 4]);
        out += QChar(digits[b & 15]);
        // A break comes after a comma and never after the last byte, so a continued line ends with
        // ",\" and the parser can join it with the next one.
        if (i + 1 < bytes.size()) {
            out += u',';
            if (out.size() - lineStart >= 76) {
                out += QStringLiteral("\\\n  ");
                // The two spaces of the indent belong to the new line. With them a continuation
                // line reaches the limit after 25 bytes, 2 + 25 * 3 = 77 characters.
                lineStart = out.size() - 2;
            }
        }
    }
}

// Writes one value in a form that parseData reads back to the same type. A value whose name really
// is "@" comes out in quotes and so is not mistaken for the default value.
void appendValue(QString& out, const NamedValue& nv)
{
    const qsizetype lineStart = out.size();
    out += nv.name.isEmpty() ? QStringLiteral("@") : quoted(nv.name);
    out += u'=';
    const Value& v = nv.value;
    switch (v.type) {
    case ValueType::String:
        if (hasControlChar(v.text)) {
            // Line breaks and other control characters cannot stand in a quoted string: such
            // a text is kept as a string value in its UTF-16 form, terminated by a zero.
            QByteArray bytes;
            // The low byte goes first, as fromUtf16Le expects: "a" and a line feed give
            // 61,00,0a,00 and then the terminator 00,00.
            for (QChar c : v.text) {
                bytes += char(c.unicode() & 0xff);
                bytes += char(c.unicode() >> 8);
            }
            bytes += QByteArray(2, '\0');
            out += QStringLiteral("hex(1):");
            appendHex(out, lineStart, bytes);
        } else {
            out += quoted(v.text);
        }
        break;
    case ValueType::DWord:
        // Eight hex digits, padded with zeros: 255 is written as "dword:000000ff".
        out += QStringLiteral("dword:%1").arg(v.number, 8, 16, QChar(u'0'));
        break;
    case ValueType::Binary:
        out += QStringLiteral("hex:");
        appendHex(out, lineStart, v.binary);
        break;
    }
    out += u'\n';
}

void appendSection(QString& out, const QString& path, const Node& node)
{
    out += u'[';
    out += path;
    out += QStringLiteral("]\n");
    // A key without values still gets its section line; otherwise an empty key would be gone after
    // the next load.
    for (const auto& entry : node.values)
        appendValue(out, entry.second);
    out += u'\n';
}

// The sections of a key (its path below the root as stored, "" for the root) and of every key
// below it, in name order, without recursion. False when the text grows beyond `limit`.
bool appendTree(QString& out, Root root, const Node& top, const QString& topPath, qint64 limit)
{
    // One key on the way down: the child to visit next, and the length of the key's own path in
    // the shared `path` string.
    struct Level {
        const Node* node;
        std::map<QString, std::unique_ptr<Node>>::const_iterator next;
        qsizetype pathLength;
    };
    QString path = rootName(root) + topPath;
    // The root gets a section only when it has values of its own. A key below it gets one in
    // either case, so the export of an empty key still names it.
    if (!topPath.isEmpty() || !top.values.empty())
        appendSection(out, path, top);
    std::vector<Level> levels{{&top, top.children.begin(), path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.node->children.end()) {
            levels.pop_back();
            continue;
        }
        const Node& child = *level.next->second;
        // Moved on before the push_back below, which may reallocate the vector and leave `level`
        // dangling.
        ++level.next;
        // Cuts off whatever the previous child and its descendants appended, so that one string
        // serves the whole walk.
        path.truncate(level.pathLength);
        path += u'\\';
        path += child.name;
        appendSection(out, path, child);
        // Stops a huge tree early. The size is in UTF-16 units, which UTF-8 never undercuts, so a
        // text over the limit here is over it in bytes too; the opposite does not hold, and
        // saveTree measures the bytes again. On false `out` holds an incomplete text.
        if (out.size() > limit)
            return false;
        levels.push_back({&child, child.children.begin(), path.size()});
    }
    return out.size() <= limit;
}

QString headerText()
{
    return kHeader5 + QStringLiteral("\n\n");
}

// A byte order mark decides first. Without one the bytes are tried as UTF-8, which is what
// saveTree writes, and taken as code page 1250 only if they are not valid UTF-8. That last step
// accepts bytes of other encodings as well, so it has to stay last.
QString decodeBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xff\xfe"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xfe\xff"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return vx::text::fromCp1250(bytes);
}

// One step of a parsed file, applied by applyOp. `path` is the key without the root; `name`
// matters for the two kinds that deal with values, `value` for SetValue alone.
struct Op {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = CreateKey;
    Root root = Root::CurrentUser;
    QStringList path;
    QString name;
    Value value;
};

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// "01,ab, ff" (a trailing comma allowed) into bytes.
bool parseHexBytes(const QString& text, QByteArray& out)
{
    out.clear();
    // Three characters a byte, two digits and a comma; one more for a last byte without a comma.
    out.reserve(text.size() / 3 + 1);
    const QChar* p = text.constData();
    const QChar* const end = p + text.size();
    auto skipSpace = [&] {
        while (p != end && p->isSpace())
            ++p;
    };
    skipSpace();
    while (p != end) {
        int value = 0;
        int digits = 0;
        // Takes up to three digits, so that a run of three or more is noticed and refused rather
        // than split: "7" gives 0x07, "abc" is a fault. Nothing between two commas is a fault as
        // well, while an empty list gives no bytes and succeeds.
        for (int d; p != end && digits < 3 && (d = hexDigit(*p)) >= 0; ++p, ++digits)
            value = value * 16 + d;
        if (digits == 0 || digits > 2)
            return false;
        out += char(value);
        skipSpace();
        if (p == end)
            break;
        if (*p != u',')
            return false;
        ++p;
        skipSpace();
    }
    return true;
}

// Reads pairs of bytes, the low one first, and leaves out an odd byte at the end. Zeros at the end
// of the text are dropped, since the data may come with or without a terminator.
QString fromUtf16Le(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    while (text.endsWith(QChar(u'\0')))
        text.chop(1);
    return text;
}

// Reads a quoted text starting at `pos` (on the opening quote); `pos` ends after the closing one.
bool parseQuoted(const QString& line, qsizetype& pos, QString& out)
{
    out.clear();
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return true;
        }
        // A backslash escapes just a backslash or a quote; before another character it stays as
        // text, so "C:\temp" survives from a file written by hand. The check for a closing quote
        // comes first, but an escaped one is skipped together with its backslash and does not end
        // the text.
        if (c == u'\\' && pos + 1 < line.size() && (line[pos + 1] == u'\\' || line[pos + 1] == u'"'))
            ++pos;
        out += line[pos];
    }
    return false;
}

// Parses the data after "=". Empty error text on success.
QString parseData(const QString& data, Op& op)
{
    // The form is found by its beginning: "-" deletes the value, a quote starts a string, and the
    // rest must be a tag, a colon and the data. On an error `op` may be half filled, so the caller
    // has to drop it.
    const QString d = data.trimmed();
    if (d == u"-") {
        op.kind = Op::DeleteValue;
        return {};
    }
    op.kind = Op::SetValue;
    if (d.startsWith(u'"')) {
        qsizetype pos = 0;
        QString text;
        // Text after the closing quote is a fault, so a quote left unescaped inside a value is
        // reported and does not silently shorten it.
        if (!parseQuoted(d, pos, text) || !d.mid(pos).trimmed().isEmpty())
            return QStringLiteral("chybný text hodnoty");
        op.value.type = ValueType::String;
        op.value.text = text;
        return {};
    }
    const qsizetype colon = d.indexOf(u':');
    if (colon < 0)
        return QStringLiteral("chybná hodnota");
    const QString tag = d.left(colon).trimmed().toLower();
    const QString body = d.mid(colon + 1);
    if (tag == u"dword") {
        const QString digits = body.trimmed();
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        // One to eight hex digits without a sign: "ff" gives 255, nine digits are refused.
        if (!ok || digits.isEmpty() || digits.size() > 8 || digits.startsWith(u'+') ||
            digits.startsWith(u'-'))
            return QStringLiteral("chybné číslo dword");
        op.value.type = ValueType::DWord;
        op.value.number = number;
        return {};
    }
    QByteArray bytes;
    // The type number from the brackets, read as hex; plain "hex:" counts as 3. For "hex(2)", six
    // characters long, mid(4, 1) leaves "2".
    int kind = -1;
    if (tag == u"hex") {
        kind = 3;
    } else if (tag.startsWith(u"hex(") && tag.endsWith(u')')) {
        bool ok = false;
        kind = tag.mid(4, tag.size() - 5).toInt(&ok, 16);
        if (!ok)
            return QStringLiteral("nepodporovaný typ hodnoty „%1“").arg(tag);
    } else {
        return QStringLiteral("nepodporovaný typ hodnoty „%1“").arg(tag);
    }
    if (!parseHexBytes(body, bytes))
        return QStringLiteral("chybný zápis bajtů");
    // Several numbers share one type of the tree: 0 and 3 become Binary, 1 and 2 become String, 4
    // becomes DWord. The number itself is not kept, so a value read as hex(2) is saved again like
    // any other string.
    switch (kind) {
    case 0:
    case 3:
        op.value.type = ValueType::Binary;
        op.value.binary = bytes;
        return {};
    case 1:
    case 2:
        op.value.type = ValueType::String;
        op.value.text = fromUtf16Le(bytes);
        return {};
    case 4:
        if (bytes.size() != 4)
            return QStringLiteral("chybné číslo dword");
        op.value.type = ValueType::DWord;
        // The lowest byte comes first: 01,02,00,00 gives 0x0201, that is 513. The top byte is
        // widened to unsigned before the shift, as a byte of 0x80 or more would run into the sign
        // bit of an int.
        op.value.number = uchar(bytes[0]) | (uchar(bytes[1]) << 8) | (uchar(bytes[2]) << 16) |
                          (std::uint32_t(uchar(bytes[3])) << 24);
        return {};
    default:
        return QStringLiteral("nepodporovaný typ hodnoty „%1“").arg(tag);
    }
}

// Parses the text of a `.reg` file into operations. Faulty lines are skipped; the first fault
// is returned as "Řádek N: ..." (empty when the text is sound).
QString parseRegText(const QString& text, std::vector<Op>& ops)
{
    QString firstError;
    // Keeps the first fault but lets parsing go on, so `ops` ends up with what the sound lines
    // say. loadTree uses them in spite of a fault, while parseRegFile rejects the file. A wrong
    // header is different: it returns at once with no operations.
    auto fault = [&](int line, const QString& what) {
        if (firstError.isEmpty())
            firstError = QStringLiteral("Řádek %1: %2.").arg(line).arg(what);
    };
    QStringList lines = text.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);

    qsizetype i = 0;
    while (i < lines.size() && lines[i].trimmed().isEmpty())
        ++i;
    if (i >= lines.size() || (lines[i].trimmed() != kHeader5 && lines[i].trimmed() != kHeader4)) {
        fault(int(i + 1), QStringLiteral("chybí záhlaví „%1“ nebo „%2“").arg(kHeader5, kHeader4));
        return firstError;
    }
    ++i;

    bool haveKey = false;
    Root root = Root::CurrentUser;
    QStringList path;
    for (; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // Cleared before the section is checked. Values under a faulty or a deleting section
            // are then reported as standing outside a key and do not land in the key named before
            // it.
            haveKey = false;
            if (!line.endsWith(u']')) {
                fault(lineNo, QStringLiteral("neukončený název klíče"));
                continue;
            }
            QString inner = line.mid(1, line.size() - 2);
            const bool remove = inner.startsWith(u'-');
            if (remove)
                inner.remove(0, 1);
            // A path far too deep is not even split.
            if (inner.count(u'\\') > kMaxKeyDepth + 1) {
                fault(lineNo, QStringLiteral("klíč je vnořen hlouběji než %1 úrovní").arg(kMaxKeyDepth));
                continue;
            }
            // A root with 512 keys has 512 backslashes and the test above lets 513 through, which
            // leaves room for one at the end. keyPathFault below then judges the parts that really
            // remain.
            QStringList parts = splitKey(inner);
            const std::optional<Root> r = parts.isEmpty() ? std::nullopt : rootFromName(parts.first());
            if (!r) {
                fault(lineNo, QStringLiteral("neznámý kořen „%1“").arg(parts.value(0)));
                continue;
            }
            parts.removeFirst();
            const QString pathFault = keyPathFault(parts);
            if (!pathFault.isEmpty()) {
                fault(lineNo, pathFault);
                continue;
            }
            // "[-HKEY_CURRENT_USER]" would delete a whole root; it is a fault, in line with
            // deleteKey.
            if (remove && parts.isEmpty()) {
                fault(lineNo, QStringLiteral("neplatný název klíče"));
                continue;
            }
            Op op;
            op.kind = remove ? Op::DeleteKey : Op::CreateKey;
            op.root = *r;
            op.path = parts;
            ops.push_back(op);
            if (!remove) {
                haveKey = true;
                root = *r;
                path = parts;
            }
            continue;
        }
        if (line.startsWith(u'"') || line.startsWith(u'@')) {
            Op op;
            qsizetype pos = 0;
            // "@" stands for the default value, so op.name stays empty.
            if (line.startsWith(u'@')) {
                pos = 1;
            } else if (!parseQuoted(line, pos, op.name)) {
                fault(lineNo, QStringLiteral("neukončený název hodnoty"));
                continue;
            }
            while (pos < line.size() && line[pos].isSpace())
                ++pos;
            if (pos >= line.size() || line[pos] != u'=') {
                fault(lineNo, QStringLiteral("za názvem hodnoty chybí „=“"));
                continue;
            }
            QString data = line.mid(pos + 1);
            // Hex data may go on over lines that end with a backslash.
            while (data.endsWith(u'\\') && i + 1 < lines.size()) {
                // The joined lines are consumed by moving `i`, while lineNo stays on the line with
                // the name, which is the one a fault reports.
                data.chop(1);
                data += lines[++i].trimmed();
            }
            // Tested after the continuation lines have been taken, because otherwise the main loop
            // would meet them as lines of their own and not recognise them.
            if (!haveKey) {
                fault(lineNo, QStringLiteral("hodnota mimo klíč"));
                continue;
            }
            if (const QString nameFault = valueNameFault(op.name); !nameFault.isEmpty()) {
                fault(lineNo, nameFault);
                continue;
            }
            const QString error = parseData(data, op);
            if (!error.isEmpty()) {
                fault(lineNo, error);
                continue;
            }
            op.root = root;
            op.path = path;
            ops.push_back(op);
            continue;
        }
        fault(lineNo, QStringLiteral("nerozpoznaný řádek"));
    }
    return firstError;
}

// At least what the value line takes in a store file.
qint64 valueBytes(const QString& name, const Value& value)
{
    // The quotes and one extra byte for each escaped character, as quoted() writes them. In
    // hexBytes the 7 is the length of "hex(1):", and the line breaks are counted at one in 24
    // bytes although the writer fits 25, with two to spare for the first line and the rounding.
    const auto quotedBytes = [](const QString& text) {
        return utf8Bytes(text) + text.count(u'\\') + text.count(u'"') + 2;
    };
    // hex: lists: three bytes a byte, and a line break of four after some 24 bytes
    const auto hexBytes = [](qint64 count) { return 7 + 3 * count + 4 * (count / 24 + 2); };
    // The 2 covers "=" and the line end. With "N" as the name of a dword this is 3 + 2 + 14 = 19,
    // exactly the length of the line with its line end.
    const qint64 line = quotedBytes(name) + 2;
    switch (value.type) {
    case ValueType::String:
        return line +
               (hasControlChar(value.text) ? hexBytes(2 * value.text.size() + 2) : quotedBytes(value.text));
    case ValueType::DWord:
        return line + 14;
    case ValueType::Binary:
        return line + hexBytes(value.binary.size());
    }
    return line;
}

// Applies one operation; `grown` counts about what it adds to the store file.
bool applyOp(Node& tree, const Op& op, qint64* grown = nullptr)
{
    // Returns whether the tree changed. `grown` only goes up: a deletion takes nothing off it and
    // a value set twice counts twice, so the sum errs on the high side.
    bool changed = false;
    switch (op.kind) {
    case Op::CreateKey:
        ensureNode(tree, op.path, changed, grown);
        break;
    case Op::DeleteKey:
        changed = removeNode(tree, op.path);
        break;
    case Op::SetValue:
        // setNodeValue has to stand first: ensureNode may set `changed` while the arguments are
        // evaluated, and the `||` then keeps that flag when the value itself was the same.
        changed = setNodeValue(*ensureNode(tree, op.path, changed, grown), op.name, op.value) || changed;
        if (grown)
            *grown += valueBytes(op.name, op.value);
        break;
    case Op::DeleteValue:
        // Looks the key up without making it, so deleting a value from a missing key leaves the
        // tree alone.
        if (Node* node = findNode(tree, op.path))
            changed = node->values.erase(fold(op.name)) > 0;
        break;
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------
// One root's file: the parsed tree kept while the file stays the same.

struct FileStamp {
    // The path is part of the identity because storeDirectory() follows the environment and can
    // lead to another file between two calls. Device, inode and the two times tell a file that was
    // replaced by a rename from the one read before, even at the same size.
    QString path;
    // For a missing file only the path is set. Two such stamps are equal, so a store without a
    // file is not opened again on each access.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;

    bool operator==(const FileStamp&) const = default;
};

long long nanos(const timespec& t)
{
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

FileStamp stampOf(const QString& path, const struct stat& st)
{
    FileStamp s;
    s.path = path;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = nanos(st.st_mtim);
    s.ctimeNs = nanos(st.st_ctim);
    return s;
}

struct Store {
    // Guards the other fields. Helpers that take a Store& expect it to be held already; it is not
    // recursive, so code running under it must not call a public function for the same root.
    std::mutex mutex;
    std::unique_ptr<Node> tree = std::make_unique<Node>();
    FileStamp stamp;
    // True while `tree` is what the file with `stamp` holds. Setting it to false makes the next
    // refresh read the file again whatever the stamp says.
    bool valid = false;
    bool damaged = false;         // the file held faulty lines; a copy is kept before the next save
    QString readProblem;          // the file exists but cannot be read: writes are refused
    std::uint64_t generation = 0; // counts the changes of the tree
    qint64 textBytes = 0;         // about what the tree takes as a file
    // The last look of recentStoreGeneration at the file, and the variables that name its folder.
    bool looked = false;
    std::chrono::steady_clock::time_point lookedAt;
    std::string lookedDir, lookedHome;
};

Store& storeOf(Root root)
{
    // Made on first use, which the language guards against concurrent calls, and kept until the
    // process ends, so the reference can be held.
    static Store stores[2];
    return stores[root == Root::CurrentUser ? 0 : 1];
}

// Both stores are the owner's alone: the local machine's holds the accounting tools' password
// hashes, the current user's the update server's password.
mode_t fileMode(Root)
{
    return 0600;
}

// Parses a store file (`cut`: only its first part was read). What does not fit the bounds of
// a store, the keys that would take it beyond its size above all, is left out as damaged.
void loadTree(Store& s, Root root, const QString& path, const QByteArray& bytes, bool cut)
{
    // Built apart from the tree in use and moved into the store at the end.
    auto tree = std::make_unique<Node>();
    s.damaged = cut;
    qint64 grown = 0;
    // An empty file is a sound empty store; the parser would complain about its missing header and
    // mark it as damaged.
    if (!bytes.isEmpty()) {
        std::vector<Op> ops;
        QString error = parseRegText(decodeBytes(bytes), ops);
        if (cut)
            error = QStringLiteral("soubor je větší než %1 MB, přečten jen jeho začátek")
                        .arg(kMaxStoreBytes >> 20);
        s.damaged = s.damaged || !error.isEmpty();
        for (const Op& op : ops) {
            // A store file holds one root. Sections of the other are skipped and mark the file as
            // damaged, so that a copy is kept before a save drops them.
            if (op.root != root) {
                s.damaged = true;
                continue;
            }
            applyOp(*tree, op, &grown);
            if (grown > kMaxStoreBytes) {
                error = QStringLiteral("klíče by zabraly víc než %1 MB, zbytek souboru vynechán")
                            .arg(kMaxStoreBytes >> 20);
                s.damaged = true;
                break;
            }
        }
        if (s.damaged)
            qWarning("vx::registry: %s: %s", qPrintable(path), qPrintable(error));
    }
    s.tree = std::move(tree);
    s.textBytes = grown;
}

// An oversized file is read as far as its last whole line within the bound; a value
// continued over lines that the bound cuts is left out with all its lines.
void cutToWholeLines(QByteArray& bytes)
{
    // Without a line end inside the bound lastIndexOf gives -1 and nothing is kept.
    bytes.truncate(bytes.lastIndexOf('\n', kMaxStoreBytes - 1) + 1);
    while (!bytes.isEmpty()) {
        qsizetype end = bytes.size() - 1; // on the last line's '\n'
        if (end > 0 && bytes[end - 1] == '\r')
            --end;
        // A last line ending with a backslash has lost its continuation, so it goes too, and the
        // loop looks at the line before it. Of the lines "a" and "b\" just "a" is left.
        if (end == 0 || bytes[end - 1] != '\\')
            break;
        bytes.truncate(bytes.lastIndexOf('\n', bytes.size() - 2) + 1);
    }
}

// Brings the cached tree up to the file. Called with the store's mutex held.
void refresh(Store& s, Root root)
{
    const QString path = storeFile(root);
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    FileStamp now;
    now.path = path;
    if (::stat(native.constData(), &st) == 0)
        now = stampOf(path, st);
    // The usual way out: one stat() and no reading. If stat() failed, `now` says that there is no
    // file, which matches the stamp of a store that had none before.
    if (s.valid && now == s.stamp)
        return;
    // Goes up with every reading, even when the file turns out to hold the same. Equal numbers
    // therefore mean an unchanged tree, but a higher one need not mean a different tree.
    ++s.generation;

    s.readProblem.clear();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        s.tree = std::make_unique<Node>();
        s.damaged = false;
        s.textBytes = 0;
        s.stamp = FileStamp{};
        s.stamp.path = path;
        if (err != ENOENT)
            s.readProblem =
                QStringLiteral("Soubor nastavení %1 nelze přečíst: %2").arg(path, systemError(err));
        // A missing file is a valid empty store. With another error, such as lacking permission,
        // the store stays invalid and the next access tries again, while readProblem makes mutate
        // refuse to write.
        s.valid = err == ENOENT;
        return;
    }
    QByteArray bytes;
    bool cut = false;
    // The stamp comes from the open descriptor and replaces the one from stat() above: in between,
    // another process may have renamed a new file into place, and the stamp has to belong to the
    // bytes being read.
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        now = stampOf(path, st);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, n);
            if (bytes.size() > kMaxStoreBytes) {
                cutToWholeLines(bytes);
                cut = true;
                break;
            }
        }
    }
    // Saved at once, as close() may change errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
        s.tree = std::make_unique<Node>();
        s.valid = false;
        s.readProblem = QStringLiteral("Soubor nastavení %1 nelze přečíst: %2").arg(path, systemError(err));
        return;
    }
    loadTree(s, root, path, bytes, cut);
    s.stamp = now;
    s.valid = true;
}

// Runs `f` on the current tree with the store locked. The lock ends with the return, so `f` must
// hand back copies and no pointers or references into the tree.
template <class F> auto withTree(Root root, F&& f)
{
    Store& s = storeOf(root);
    std::lock_guard guard(s.mutex);
    refresh(s, root);
    return f(static_cast<const Node&>(*s.tree));
}

// Called by writeAll after each piece, with the bytes written so far and the total. The store's
// mutex and the file lock are held at that time, so an observer that asked the registry about the
// same root would block itself.
std::atomic<SaveObserver> g_saveObserver{nullptr};

bool writeAll(int fd, const QByteArray& bytes)
{
    // write() may take less than it was given, so the loop goes on from where it stopped. Pieces
    // of at most 64 KB give the observer steps to report. An interrupted call is repeated, and a
    // result of zero counts as failure so that the loop cannot spin.
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, 65536)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
        if (SaveObserver observer = g_saveObserver.load())
            observer(bytes.size() - left, bytes.size());
    }
    return true;
}

// Temporary files of writers that died before their rename. Only called under the file lock,
// so no live writer owns one.
void removeStaleTemporaries(const QString& path)
{
    // The file name goes into a regular expression, so it is escaped: the dot in "user.reg" must
    // match a dot alone.
    const QFileInfo info(path);
    vx::file::removeLeftovers(info.absolutePath(),
                              QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.tmp-.*"));
}

// Writes the tree to a temporary file and renames it over the store file. Called with the
// store's mutex and the file lock held.
bool saveTree(Store& s, Root root)
{
    const QString path = storeFile(root);
    removeStaleTemporaries(path);
    // The tree lacks the lines that could not be read, and the rename below would wipe them out
    // for good. If the copy cannot be made, the save is refused and the old file stays.
    if (s.damaged && s.stamp.exists) {
        const QString copy = path + QStringLiteral(".bad-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        if (!QFile::copy(path, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner))
            return fail(QStringLiteral("Poškozený soubor nastavení %1 nelze zálohovat.").arg(path));
        qWarning("vx::registry: faulty lines of %s kept in %s", qPrintable(path), qPrintable(copy));
    }

    QString text = headerText();
    QByteArray bytes;
    if (appendTree(text, root, *s.tree, QString(), kMaxStoreBytes))
        bytes = text.toUtf8();
    text.clear();
    // The text has at least its header, so empty bytes can only mean that appendTree went over the
    // limit. The second test catches texts that fit in characters but not in UTF-8. Up to here the
    // store file has not been touched.
    if (bytes.isEmpty() || bytes.size() > kMaxStoreBytes)
        return fail(QStringLiteral("Nastavení by zabralo víc než %1 MB; soubor nastavení %2 nebyl změněn.")
                        .arg(kMaxStoreBytes >> 20)
                        .arg(path));

    // The process id sets the name apart from those of other processes, the counter from other
    // saves in this one. O_EXCL then makes the open fail if the name is taken after all.
    static std::atomic<unsigned> counter{0};
    const QString temp = path + QStringLiteral(".tmp-%1-%2").arg(::getpid()).arg(++counter);
    const QByteArray nativeTemp = QFile::encodeName(temp);
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode(root));
    if (fd < 0)
        return fail(QStringLiteral("Nelze uložit soubor nastavení %1: %2").arg(path, systemError(errno)));
    // The mode given to open() is reduced by the umask, so it is set once more on the open file.
    bool ok = ::fchmod(fd, fileMode(root)) == 0 && writeAll(fd, bytes);
    if (ok) {
        // Every version gets a later modification time than the one it replaces, so that a
        // reader never takes a new file for the one it has cached.
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        if (s.stamp.exists && nanos(now) <= s.stamp.mtimeNs) {
            // One nanosecond after the old time, with the carry: after 5 s and 999999999 ns comes
            // 6 s and 0 ns.
            const long long next = s.stamp.mtimeNs + 1;
            now.tv_sec = time_t(next / 1000000000LL);
            now.tv_nsec = long(next % 1000000000LL);
        }
        const timespec times[2] = {now, now};
        // The data has to be on the disk before the rename; otherwise a power failure could leave
        // the store's name on an incomplete file.
        ok = ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
    }
    const int err = errno;
    // close() stands first so that it runs after a failure too, and its own failure also counts,
    // as it can report a late write error.
    ok = (::close(fd) == 0) && ok;
    // The rename swaps the files in one step: a reader opens either the whole old file or the
    // whole new one. On failure the temporary file is removed and the old store remains.
    if (!ok || ::rename(nativeTemp.constData(), native.constData()) != 0) {
        const int renameErr = ok ? errno : err;
        ::unlink(nativeTemp.constData());
        return fail(QStringLiteral("Nelze uložit soubor nastavení %1: %2").arg(path, systemError(renameErr)));
    }
    // Syncing the folder makes the rename itself last through a power failure. The new file is
    // already in place, so a failure here does not fail the save.
    const int dirFd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    struct stat st;
    // Taken after the rename, which may change the ctime. With the final stamp the next refresh
    // accepts the tree in memory and does not parse this process's own file again.
    if (::stat(native.constData(), &st) == 0) {
        s.stamp = stampOf(path, st);
        s.valid = true;
        s.damaged = false;
        s.textBytes = bytes.size();
    } else {
        s.valid = false;
    }
    return true;
}

// Holds an exclusive flock() for the life of the object. It locks a file of its own beside the
// store: a save replaces the store file by a rename, and a lock on it would stay with the old
// inode while others locked the new one. The caller has to ask locked() before going on.
class FileLock {
public:
    explicit FileLock(const QString& path, mode_t mode)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, mode);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        // Waits as long as another holder keeps the lock; a signal merely restarts the wait.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    bool locked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

// A read-modify-write of one root under the process mutex and the file lock: the change is
// made on the file as it is now, not on what this process saw before. `change` returns
// whether it changed the tree, or std::nullopt (with lastError set) to refuse.
template <class F> bool mutate(Root root, F&& change)
{
    Store& s = storeOf(root);
    std::lock_guard guard(s.mutex);
    const QString dir = storeDirectory();
    // The lock file lies in this folder, so the folder has to exist before the lock can be taken.
    if (!QDir().mkpath(dir))
        return fail(QStringLiteral("Nelze vytvořit složku nastavení %1.").arg(dir));
    const QString path = storeFile(root);
    FileLock lock(path + QStringLiteral(".lock"), fileMode(root));
    if (!lock.locked())
        return fail(
            QStringLiteral("Nelze zamknout soubor nastavení %1: %2").arg(path, systemError(lock.error())));
    refresh(s, root);
    // The tree is empty when the file could not be read, and saving it would replace settings that
    // are still there.
    if (!s.readProblem.isEmpty())
        return fail(s.readProblem);
    const std::optional<bool> changed = change(*s.tree);
    if (!changed) {
        s.valid = false; // a refused change may have touched the tree: it is read again
        return false;
    }
    // Nothing to save, yet a success: writing a value that is already there returns true and
    // leaves the file as it is. Callers that need to know whether something changed keep a flag of
    // their own, as deleteKey does.
    if (!*changed)
        return true;
    // Needed for changes made here: after a successful save the stamp matches, so refresh would
    // not count them.
    ++s.generation;
    if (!saveTree(s, root)) {
        s.valid = false; // the tree no longer matches the file
        return false;
    }
    return true;
}

bool writeValue(Root root, const QString& key, const QString& name, const Value& value)
{
    // Names are checked before a lock is taken or a folder made. A key that does not exist is made
    // along the way, with its parents, and goes to the file in the same save as the value.
    clearError();
    const QStringList path = splitKey(key);
    if (!checkKeyPath(path, key) || !checkValueName(name))
        return false;
    return mutate(root, [&](Node& tree) -> std::optional<bool> {
        bool changed = false;
        Node* node = ensureNode(tree, path, changed);
        return setNodeValue(*node, name, value) || changed;
    });
}

bool readFileLimited(const QString& fileName, QByteArray& bytes)
{
    vx::text::BoundedFile file = vx::text::readBoundedFile(fileName, kMaxImportBytes);
    if (file.status == vx::text::BoundedFile::CannotOpen)
        return fail(QStringLiteral("Soubor %1 nelze otevřít.").arg(fileName));
    if (!file.ok())
        return fail(file.message);
    bytes = std::move(file.bytes);
    return true;
}

// Accepts a file only when it is sound throughout. On false `ops` may hold the operations of the
// good lines, so it must not be applied.
bool parseRegFile(const QString& fileName, std::vector<Op>& ops)
{
    QByteArray bytes;
    if (!readFileLimited(fileName, bytes))
        return false;
    const QString error = parseRegText(decodeBytes(bytes), ops);
    if (!error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(fileName, error));
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString storeDirectory()
{
    // Read from the environment at each call, so a change takes effect at once; the path in
    // FileStamp makes refresh notice it.
    const QString dir = qEnvironmentVariable("VEXLOR_REGISTRY_DIR");
    if (!dir.isEmpty())
        return QDir::cleanPath(dir);
    return QDir::homePath() + QStringLiteral("/.config/vexlor");
}

QString storeFile(Root root)
{
    return storeDirectory() +
           (root == Root::CurrentUser ? QStringLiteral("/user.reg") : QStringLiteral("/machine.reg"));
}

std::optional<Root> rootFromName(const QString& name)
{
    // Takes the long and the short names in either case. rootName gives back the long ones, so an
    // import that says "HKCU" is stored as "HKEY_CURRENT_USER".
    const QString n = name.toUpper();
    if (n == u"HKEY_CURRENT_USER" || n == u"HKCU")
        return Root::CurrentUser;
    if (n == u"HKEY_LOCAL_MACHINE" || n == u"HKLM")
        return Root::LocalMachine;
    return std::nullopt;
}

QString rootName(Root root)
{
    return root == Root::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                     : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString lastError()
{
    return t_lastError;
}

void setSaveObserver(SaveObserver observer)
{
    g_saveObserver = observer;
}

// Looks at the file first, so the number also reflects what other processes have saved. Compare it
// for equality with one kept earlier, to decide whether values read then are still good.
std::uint64_t storeGeneration(Root root)
{
    Store& s = storeOf(root);
    std::lock_guard guard(s.mutex);
    refresh(s, root);
    return s.generation;
}

// Like storeGeneration, but spares even the stat() when the last look is at most `maxAge` old.
// Another process's save may therefore show up late by that time, while changes made in this
// process raise the number at once.
std::uint64_t recentStoreGeneration(Root root, std::chrono::milliseconds maxAge)
{
    Store& s = storeOf(root);
    std::lock_guard guard(s.mutex);
    const auto now = std::chrono::steady_clock::now();
    const char* dir = std::getenv("VEXLOR_REGISTRY_DIR");
    const char* home = std::getenv("HOME");
    const auto same = [](const std::string& seen, const char* value) { return seen == (value ? value : ""); };
    // An invalid store or a changed folder variable forces a look whatever the age. HOME counts
    // because storeDirectory() falls back to the home folder. An unset variable is treated as an
    // empty one.
    if (!s.looked || !s.valid || now - s.lookedAt > maxAge || !same(s.lookedDir, dir) ||
        !same(s.lookedHome, home)) {
        refresh(s, root);
        s.looked = true;
        s.lookedAt = now;
        s.lookedDir = dir ? dir : "";
        s.lookedHome = home ? home : "";
    }
    return s.generation;
}

// An empty key is the root and exists even without a file.
bool keyExists(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    return withTree(root, [&](const Node& tree) { return findNode(tree, path) != nullptr; });
}

bool createKey(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    if (!checkKeyPath(path, key))
        return false;
    return mutate(root, [&](Node& tree) -> std::optional<bool> {
        bool changed = false;
        ensureNode(tree, path, changed);
        return changed;
    });
}

bool deleteKey(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    if (path.isEmpty())
        return fail(QStringLiteral("Kořen nelze smazat."));
    // mutate returns true also when nothing changed, so whether the key was there is noted
    // separately. A missing key gives false with an empty lastError, a failed save gives false
    // with a reason.
    bool existed = false;
    const bool saved = mutate(root, [&](Node& tree) -> std::optional<bool> {
        existed = removeNode(tree, path);
        return existed;
    });
    return saved && existed;
}

// Returns a copy, which stays good after the lock is released. No value is the answer both for a
// missing key and for a missing name.
std::optional<Value> readValue(Root root, const QString& key, const QString& name)
{
    clearError();
    const QStringList path = splitKey(key);
    return withTree(root, [&](const Node& tree) -> std::optional<Value> {
        const Node* node = findNode(tree, path);
        if (!node)
            return std::nullopt;
        auto it = node->values.find(fold(name));
        if (it == node->values.end())
            return std::nullopt;
        return it->second.value;
    });
}

bool valueExists(Root root, const QString& key, const QString& name)
{
    return readValue(root, key, name).has_value();
}

bool writeString(Root root, const QString& key, const QString& name, const QString& text)
{
    Value v;
    v.type = ValueType::String;
    v.text = text;
    return writeValue(root, key, name, v);
}

bool writeDWord(Root root, const QString& key, const QString& name, std::uint32_t number)
{
    Value v;
    v.type = ValueType::DWord;
    v.number = number;
    return writeValue(root, key, name, v);
}

bool writeBinary(Root root, const QString& key, const QString& name, const QByteArray& data)
{
    Value v;
    v.type = ValueType::Binary;
    v.binary = data;
    return writeValue(root, key, name, v);
}

bool deleteValue(Root root, const QString& key, const QString& name)
{
    clearError();
    const QStringList path = splitKey(key);
    bool existed = false;
    const bool saved = mutate(root, [&](Node& tree) -> std::optional<bool> {
        if (Node* node = findNode(tree, path))
            existed = node->values.erase(fold(name)) > 0;
        return existed;
    });
    return saved && existed;
}

// Names come in the order of their folded form but in the spelling of their first write; a missing
// key gives an empty list.
QStringList subKeyNames(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    return withTree(root, [&](const Node& tree) {
        QStringList names;
        if (const Node* node = findNode(tree, path))
            for (const auto& entry : node->children)
                names << entry.second->name;
        return names;
    });
}

QStringList valueNames(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    return withTree(root, [&](const Node& tree) {
        QStringList names;
        if (const Node* node = findNode(tree, path))
            for (const auto& entry : node->values)
                names << entry.second.name;
        return names;
    });
}

QString exportText(Root root, const QString& key)
{
    clearError();
    const QStringList path = splitKey(key);
    return withTree(root, [&](const Node& tree) {
        QString text = headerText();
        // The section names take the spelling stored in the tree.
        QStringList stored;
        const Node* node = &tree;
        for (const QString& part : path) {
            auto it = node->children.find(fold(part));
            // For a key that does not exist the result is the header alone.
            if (it == node->children.end())
                return text;
            node = it->second.get();
            stored << node->name;
        }
        QString storedPath;
        for (const QString& part : stored)
            storedPath += u'\\' + part;
        // With the largest possible limit the call cannot stop early, so its result needs no
        // check.
        appendTree(text, root, *node, storedPath, std::numeric_limits<qint64>::max());
        return text;
    });
}

bool checkRegFile(const QString& fileName)
{
    clearError();
    std::vector<Op> ops;
    return parseRegFile(fileName, ops);
}

bool importRegFile(const QString& fileName)
{
    clearError();
    // The whole file is parsed before the first change, so a faulty one touches neither store. The
    // operations of one root then run inside a single mutate, and its file is written at most
    // once.
    std::vector<Op> ops;
    if (!parseRegFile(fileName, ops))
        return false;
    for (Root root : {Root::CurrentUser, Root::LocalMachine}) {
        // A root that the file does not mention is left out, which avoids locking it.
        bool any = false;
        for (const Op& op : ops)
            any = any || op.root == root;
        if (!any)
            continue;
        const bool ok = mutate(root, [&](Node& tree) -> std::optional<bool> {
            bool changed = false;
            // Read inside the callback, when mutate has refreshed the store and holds its mutex;
            // the count starts from what the tree takes already.
            qint64 bytes = storeOf(root).textBytes;
            for (const Op& op : ops) {
                if (op.root != root)
                    continue;
                changed = applyOp(tree, op, &bytes) || changed;
                if (bytes > kMaxStoreBytes) {
                    fail(QStringLiteral("%1: nastavení by zabralo víc než %2 MB; nic nebylo zapsáno.")
                             .arg(fileName)
                             .arg(kMaxStoreBytes >> 20));
                    // The tree has been changed in part by now. Returning nullopt makes mutate
                    // mark it invalid, so the next access reads the file again and these changes
                    // are gone.
                    return std::nullopt;
                }
            }
            return changed;
        });
        if (!ok)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Error::message() const
{
    // The base class holds the text as UTF-8, so the Czech letters come back unchanged.
    return QString::fromStdString(what());
}

bool Accessor::openKey(const QString& key, bool canCreate)
{
    // The old key is closed first, so after a failed open no key is open and the previous one is
    // not used by mistake.
    closeKey();
    const bool opened = canCreate ? createKey(m_root, key) : keyExists(m_root, key);
    if (opened) {
        m_key = key;
        // A flag of its own is needed because an empty m_key is a valid key, the root.
        m_open = true;
    }
    return opened;
}

void Accessor::closeKey()
{
    m_open = false;
    m_key.clear();
}

void Accessor::requireOpenKey() const
{
    if (!m_open)
        throw Error(QStringLiteral("Není otevřen žádný klíč."));
}

bool Accessor::valueExists(const QString& name) const
{
    // Without an open key the answer is false; the readers and writers below throw in that case.
    return m_open && registry::valueExists(m_root, m_key, name);
}

// The common path of the readers. No conversion takes place: a number stored as a string is an
// error for readInteger, as is a value that does not exist.
Value Accessor::typedValue(const QString& name, ValueType type) const
{
    requireOpenKey();
    const std::optional<Value> value = readValue(m_root, m_key, name);
    if (!value)
        throw Error(QStringLiteral("Hodnota „%1“ neexistuje.").arg(name));
    if (value->type != type)
        throw Error(QStringLiteral("Hodnota „%1“ má jiný typ.").arg(name));
    return *value;
}

std::int32_t Accessor::readInteger(const QString& name) const
{
    // The store knows only unsigned numbers, so the sign lives in the top bit: 0xffffffff is read
    // as -1, and writeInteger stores -1 as 0xffffffff.
    return static_cast<std::int32_t>(typedValue(name, ValueType::DWord).number);
}

QString Accessor::readString(const QString& name) const
{
    return typedValue(name, ValueType::String).text;
}

QByteArray Accessor::readBinary(const QString& name) const
{
    return typedValue(name, ValueType::Binary).binary;
}

void Accessor::writeInteger(const QString& name, std::int32_t number)
{
    requireOpenKey();
    if (!writeDWord(m_root, m_key, name, static_cast<std::uint32_t>(number)))
        throw Error(lastError());
}

void Accessor::writeString(const QString& name, const QString& text)
{
    requireOpenKey();
    // Qualified because the member of the same name hides the function of the namespace. The
    // reason left in lastError by this thread's call becomes the text of the exception.
    if (!registry::writeString(m_root, m_key, name, text))
        throw Error(lastError());
}

void Accessor::writeBinary(const QString& name, const QByteArray& data)
{
    requireOpenKey();
    if (!registry::writeBinary(m_root, m_key, name, data))
        throw Error(lastError());
}

} // namespace vx::registry
