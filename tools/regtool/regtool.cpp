// regtool: shows and sets values of the settings store ($VEXLOR_REGISTRY_DIR).
//   regtool dump [KEY]                 the key (both roots without KEY) as .reg text
//   regtool get KEY NAME               "string TEXT", "dword NUMBER" or "binary HEX,HEX,..."
//   regtool set KEY NAME TYPE VALUE    TYPE string, dword (decimal, -1 or 0x...) or binary (hex bytes)
//   regtool import FILE.reg
// KEY starts with its root: 'HKEY_CURRENT_USER\software\Korvana Software\Vexlor' (or HKCU, HKLM).
// An empty NAME is the key's default value. Exit code 0 done, 1 not found or refused, 2 bad call.
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace vx::registry;

namespace {

// Writes the UTF-8 bytes by count, so the output does not depend on the locale and a zero
// character inside a value does not cut the text short.
void print(FILE* to, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// Returns the bad-call code itself, so main can end with "return usage()". The text goes to
// stderr, which keeps stdout for values and exported keys.
int usage()
{
    print(
        stderr,
        QStringLiteral(
            "Použití: regtool dump [KLÍČ] | get KLÍČ NÁZEV | set KLÍČ NÁZEV TYP HODNOTA | import SOUBOR.reg\n"
            "  KLÍČ začíná kořenem: HKEY_CURRENT_USER\\... nebo HKEY_LOCAL_MACHINE\\...\n"
            "  TYP: string, dword, binary\n"));
    return 2;
}

// The default code 1 stands for not found or refused; callers pass 2 when the argument itself
// cannot be understood.
int failure(const QString& message, int code = 1)
{
    print(stderr, QStringLiteral("regtool: %1\n").arg(message));
    return code;
}

struct KeyArg {
    Root root = Root::CurrentUser;
    QString path;
};

// Splits at the first backslash: "HKCU\software\X" gives the root named HKCU and the path
// "software\X". Without a backslash the whole text must name a root, and the empty path then means
// the root itself. An unknown root gives nullopt.
std::optional<KeyArg> parseKey(const QString& text)
{
    const qsizetype slash = text.indexOf(u'\\');
    const std::optional<Root> root = rootFromName(slash < 0 ? text : text.left(slash));
    if (!root)
        return std::nullopt;
    return KeyArg{*root, slash < 0 ? QString() : text.mid(slash + 1)};
}

QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    // The cast keeps bytes from 0x80 up from being widened as negative numbers where char is
    // signed, which would break the two-digit form. Bytes 0A FF become "0a,ff", a form that
    // parseHex reads back.
    for (char b : bytes)
        parts << QStringLiteral("%1").arg(uchar(b), 2, 16, QChar(u'0'));
    return parts.join(u',');
}

// Separators are dropped before the digits are paired, so each byte needs its leading zero:
// "0A,ff" becomes "0Aff" and then the bytes 0A and FF. An odd number of digits or a pair that is
// not hexadecimal gives nullopt, while empty text gives an empty array, which is a valid value.
std::optional<QByteArray> parseHex(QString text)
{
    text.remove(u',').remove(u' ');
    if (text.size() % 2 != 0)
        return std::nullopt;
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        bool ok = false;
        const uint b = text.mid(i, 2).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        bytes += char(b);
    }
    return bytes;
}

// Takes the signed and the unsigned 32-bit range in decimal, so -1 and 4294967295 both give
// 0xFFFFFFFF. The decimal text is read as 64 bits first so that the range can be checked before
// the value is narrowed.
std::optional<std::uint32_t> parseDWord(const QString& text)
{
    bool ok = false;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        const uint n = text.mid(2).toUInt(&ok, 16);
        return ok ? std::optional<std::uint32_t>(n) : std::nullopt;
    }
    const qlonglong n = text.toLongLong(&ok, 10);
    if (!ok || n < -2147483648LL || n > 4294967295LL)
        return std::nullopt;
    return std::uint32_t(n);
}

int dump(const QStringList& args)
{
    if (args.isEmpty()) {
        // One header line over both roots.
        QString text = exportText(Root::CurrentUser);
        // The second export is joined from just after its first blank line, which leaves out its
        // own header.
        const QString machine = exportText(Root::LocalMachine);
        text += machine.mid(machine.indexOf(QStringLiteral("\n\n")) + 2);
        print(stdout, text);
        return 0;
    }
    const std::optional<KeyArg> key = parseKey(args[0]);
    if (!key)
        return failure(QStringLiteral("Neznámý kořen klíče „%1“.").arg(args[0]), 2);
    // Checked before the export so that a missing key ends with a message and code 1.
    if (!keyExists(key->root, key->path))
        return failure(QStringLiteral("Klíč „%1“ neexistuje.").arg(args[0]));
    print(stdout, exportText(key->root, key->path));
    return 0;
}

int get(const QStringList& args)
{
    const std::optional<KeyArg> key = parseKey(args[0]);
    if (!key)
        return failure(QStringLiteral("Neznámý kořen klíče „%1“.").arg(args[0]), 2);
    const std::optional<Value> value = readValue(key->root, key->path, args[1]);
    if (!value)
        return failure(QStringLiteral("Hodnota „%1“ v klíči „%2“ neexistuje.").arg(args[1], args[0]));
    switch (value->type) {
    case ValueType::String:
        print(stdout, QStringLiteral("string %1\n").arg(value->text));
        break;
    case ValueType::DWord:
        print(stdout, QStringLiteral("dword %1\n").arg(value->number));
        break;
    case ValueType::Binary:
        print(stdout, QStringLiteral("binary %1\n").arg(hexBytes(value->binary)));
        break;
    }
    return 0;
}

int set(const QStringList& args)
{
    const std::optional<KeyArg> key = parseKey(args[0]);
    if (!key)
        return failure(QStringLiteral("Neznámý kořen klíče „%1“.").arg(args[0]), 2);
    // Only the type name is lowered for comparison; the value text is stored as typed, and the
    // error message below shows the type as the user wrote it.
    const QString type = args[2].toLower();
    const QString& text = args[3];
    bool ok = false;
    if (type == u"string" || type == u"reg_sz") {
        ok = writeString(key->root, key->path, args[1], text);
    } else if (type == u"dword" || type == u"reg_dword") {
        const std::optional<std::uint32_t> n = parseDWord(text);
        if (!n)
            return failure(QStringLiteral("„%1“ není 32bitové číslo.").arg(text), 2);
        ok = writeDWord(key->root, key->path, args[1], *n);
    } else if (type == u"binary" || type == u"reg_binary" || type == u"hex") {
        const std::optional<QByteArray> bytes = parseHex(text);
        if (!bytes)
            return failure(QStringLiteral("„%1“ nejsou šestnáctkové bajty.").arg(text), 2);
        ok = writeBinary(key->root, key->path, args[1], *bytes);
    } else {
        return failure(QStringLiteral("Neznámý typ „%1“ (string, dword, binary).").arg(args[2]), 2);
    }
    return ok ? 0 : failure(lastError());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    // The argument counts tested here are what lets get and set index their lists without
    // checking. A known command with a wrong count falls through to usage.
    if (command == u"dump" && args.size() <= 1)
        return dump(args);
    if (command == u"get" && args.size() == 2)
        return get(args);
    if (command == u"set" && args.size() == 4)
        return set(args);
    if (command == u"import" && args.size() == 1)
        return importRegFile(args[0]) ? 0 : failure(lastError());
    return usage();
}
