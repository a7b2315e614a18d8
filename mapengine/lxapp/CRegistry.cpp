/*
 * Gives registry-style access to a settings store through a textual current path. The path methods
 * edit that text, then OpenTheKey turns it into the root, subkey and read-only state in m_Key,
 * which the value, enumeration and delete methods use. A path must therefore be opened before
 * values can be read or written. Strings cross the raw-buffer interface as zero-terminated code
 * page 1250 bytes and numbers as four little-endian bytes. Methods report success as 1 and failure
 * as 0.
 */
#include "mapengine/lxapp/CRegistry.h"

#include "platform/text/Cp1250.h"

#include <cstring>
#include <optional>

namespace reg = vx::registry;

namespace {

QByteArray valueBytes(const reg::Value& v, std::uint32_t* type)
{
    switch (v.type) {
    case reg::ValueType::String: {
        if (type)
            *type = REG_SZ;
        QByteArray b = vx::text::toCp1250(v.text);
        // The terminating zero counts in the size, so "abc" is delivered as 4 bytes.
        b.append('\0');
        return b;
    }
    case reg::ValueType::DWord: {
        if (type)
            *type = REG_DWORD;
        const std::uint32_t n = v.number;
        // Lowest byte first, whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
        // SetValue reads it back the same way.
        const char b[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF),
                           char((n >> 24) & 0xFF)};
        return QByteArray(b, 4);
    }
    case reg::ValueType::Binary:
    default:
        if (type)
            *type = REG_BINARY;
        return v.binary;
    }
}

// Copies bytes into a caller's buffer with the size rules of the settings functions.
int deliver(const QByteArray& bytes, void* data, std::uint32_t* size)
{
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    // The room must be read before *size is overwritten with the size needed. Null data is then a
    // successful size query, while a short buffer fails without being touched but still reports
    // the size.
    const std::uint32_t room = *size;
    *size = needed;
    if (!data)
        return 1;
    if (room < needed)
        return 0;
    if (needed)
        std::memcpy(data, bytes.constData(), needed);
    return 1;
}

int deliverName(const QString& text, char* name, std::uint32_t nameSize)
{
    const QByteArray b = vx::text::toCp1250(text);
    // The terminating zero needs room too: "abc" requires a nameSize of 4. On failure nothing is
    // written and the needed size is not reported.
    if (!name || std::uint32_t(b.size()) + 1 > nameSize)
        return 0;
    std::memcpy(name, b.constData(), std::size_t(b.size()));
    name[b.size()] = '\0';
    return 1;
}

} // namespace

CRegistry::CRegistry() = default;

CRegistry::~CRegistry()
{
    CRegistry::CloseTheKey();
}

// Returns 1 only if a key was open, so 0 here means there was nothing to close.
int CRegistry::CloseTheKey()
{
    const bool was = m_Key.open;
    m_Key = OpenKey();
    return was ? 1 : 0;
}

int CRegistry::OpenTheKey()
{
    // The old key is dropped first, so a failed opening leaves no key open although the current
    // path keeps its new text.
    CloseTheKey();
    const QString& path = m_strCurrentPath;
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    // Root names match in any letter case; "hkey_current_user\Software" splits into the root and
    // the subkey "Software".
    const QString rootText = (slash < 0 ? path : path.left(slash)).toUpper();
    QString sub = slash < 0 ? QString() : path.mid(slash + 1);
    reg::Root root;
    if (rootText == QLatin1String("HKEY_CURRENT_USER"))
        root = reg::Root::CurrentUser;
    else if (rootText == QLatin1String("HKEY_LOCAL_MACHINE"))
        root = reg::Root::LocalMachine;
    else
        return 0; // HKEY_CLASSES_ROOT and HKEY_USERS are not part of the store
    if (sub.startsWith(QLatin1Char('\\')))
        return 0;
    while (sub.endsWith(QLatin1Char('\\')))
        sub.chop(1);
    bool readOnly = false;
    // Opening creates a missing key. If creation fails but the key exists, it is opened read-only,
    // and SetValue and DeleteValue refuse it. An empty subkey means the root itself and needs no
    // creation.
    if (!sub.isEmpty() && !reg::createKey(root, sub)) {
        if (!reg::keyExists(root, sub))
            return 0;
        readOnly = true;
    }
    m_Key.open = true;
    m_Key.readOnly = readOnly;
    m_Key.root = root;
    m_Key.subKey = sub;
    return 1;
}

int CRegistry::SetBasePath(const CLXString& path)
{
    if (path.isEmpty())
        return 0;
    CLXString base(path);
    if (!base.contains(QLatin1Char('\\')))
        base.append(QLatin1Char('\\'));
    m_strBasePath = base;
    // Only the first base path also becomes the current path; later ones leave the open key as it
    // is until SetCurrentPath uses the base.
    if (!m_strCurrentPath.isEmpty())
        return 1;
    m_strCurrentPath = m_strBasePath;
    return OpenTheKey();
}

// The joins put exactly one backslash between the parts. Any relativity other than the three named
// takes the path as absolute. The current path changes even when opening it then fails.
int CRegistry::SetCurrentPath(const CLXString& path, TRegPathRelativity relativity)
{
    switch (relativity) {
    case Base:
        m_strCurrentPath = m_strBasePath ^ path;
        break;
    case Current:
        m_strCurrentPath = m_strCurrentPath ^ path;
        break;
    case BaseItself:
        m_strCurrentPath = m_strBasePath;
        break;
    default:
        m_strCurrentPath = path;
        break;
    }
    return OpenTheKey();
}

int CRegistry::PathGoUp()
{
    if (m_strCurrentPath.isEmpty())
        return 0;
    if (m_strCurrentPath.endsWith(QLatin1Char('\\')))
        m_strCurrentPath.chop(1);
    // "HKEY_CURRENT_USER\Software\A\" becomes "HKEY_CURRENT_USER\Software". A bare root has no
    // backslash left, so it stays and is simply reopened.
    const qsizetype slash = m_strCurrentPath.lastIndexOf(QLatin1Char('\\'));
    if (slash >= 0)
        m_strCurrentPath.truncate(slash);
    return OpenTheKey();
}

int CRegistry::SetValue(const QString& valueName, std::uint32_t type, const void* data, std::uint32_t size)
{
    if (!m_Key.open || m_Key.readOnly || (!data && size))
        return 0;
    const char* bytes = static_cast<const char*>(data);
    bool ok = false;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // The text ends at the first zero byte or at size, so it may come with or without a
        // terminator. Both string types are written by the same call, which does not pass on which
        // one was asked for.
        const std::size_t length = bytes ? strnlen(bytes, size) : 0;
        ok = reg::writeString(m_Key.root, m_Key.subKey, valueName,
                              vx::text::fromCp1250(bytes, qsizetype(length)));
        break;
    }
    case REG_DWORD: {
        // With the size fixed at 4, the null check at the top also guarantees that data is present
        // here.
        if (size != 4)
            return 0;
        const auto* b = static_cast<const unsigned char*>(data);
        const std::uint32_t n = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
        ok = reg::writeDWord(m_Key.root, m_Key.subKey, valueName, n);
        break;
    }
    case REG_BINARY:
        ok = reg::writeBinary(m_Key.root, m_Key.subKey, valueName, QByteArray(bytes, qsizetype(size)));
        break;
    default:
        return 0;
    }
    return ok ? 1 : 0;
}

int CRegistry::GetValue(const QString& valueName, void* data, std::uint32_t* size)
{
    if (!m_Key.open || !size)
        return 0;
    const std::optional<reg::Value> v = reg::readValue(m_Key.root, m_Key.subKey, valueName);
    if (!v)
        return 0;
    return deliver(valueBytes(*v, nullptr), data, size);
}

int CRegistry::GetValue(const QString& valueName, void* data, std::uint32_t size)
{
    std::uint32_t s = size;
    // Null data fails here instead of asking for the size, since the size needed would be lost
    // with the local copy.
    return data ? GetValue(valueName, data, &s) : 0;
}

int CRegistry::GetStringValue(const QString& valueName, QString& text)
{
    if (!m_Key.open)
        return 0;
    const std::optional<reg::Value> v = reg::readValue(m_Key.root, m_Key.subKey, valueName);
    // Numbers and binary values are refused rather than converted, and the caller's text stays
    // unchanged.
    if (!v || v->type != reg::ValueType::String)
        return 0;
    // The same bytes as GetValue gives, so both forms read alike.
    const QByteArray b = vx::text::toCp1250(v->text);
    text = vx::text::fromCp1250(b);
    return 1;
}

int CRegistry::SetStringValue(const QString& valueName, const QString& text)
{
    const QByteArray b = vx::text::toCp1250(text);
    // The extra byte is the zero that QByteArray keeps after its data.
    return SetValue(valueName, REG_SZ, b.constData(), std::uint32_t(b.size()) + 1);
}

int CRegistry::enumerateSubKey(char* name, std::uint32_t nameSize)
{
    if (!m_Key.open)
        return 0;
    // The list is read anew at each call and the position is a plain index into it, so collect the
    // names before deleting any.
    const QStringList names = reg::subKeyNames(m_Key.root, m_Key.subKey);
    if (m_nSubKeyIndex >= std::uint32_t(names.size()))
        return 0;
    return deliverName(names.at(qsizetype(m_nSubKeyIndex)), name, nameSize);
}

int CRegistry::GetFirstSubKey(char* name, std::uint32_t nameSize)
{
    if (!m_Key.open)
        return 0;
    m_nSubKeyIndex = 0;
    return enumerateSubKey(name, nameSize);
}

int CRegistry::GetNextSubKey(char* name, std::uint32_t nameSize)
{
    if (!m_Key.open)
        return 0;
    // The index advances even if the previous name did not fit, so the next call moves on to the
    // following subkey. A result of 0 can mean the end or a short buffer.
    ++m_nSubKeyIndex;
    return enumerateSubKey(name, nameSize);
}

int CRegistry::enumerateValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                              std::uint32_t* dataSize)
{
    if (!m_Key.open)
        return 0;
    const QStringList names = reg::valueNames(m_Key.root, m_Key.subKey);
    if (m_nValueIndex >= std::uint32_t(names.size()))
        return 0;
    const QString& valueName = names.at(qsizetype(m_nValueIndex));
    const std::optional<reg::Value> v = reg::readValue(m_Key.root, m_Key.subKey, valueName);
    // Name and type are handed out before the data, so they are already filled in when a short
    // data buffer makes the call return 0.
    if (!v || !deliverName(valueName, name, nameSize))
        return 0;
    std::uint32_t t = REG_NONE;
    const QByteArray bytes = valueBytes(*v, &t);
    if (type)
        *type = t;
    // Without a size there is no known room, so data is ignored and the call succeeds with name
    // and type alone.
    if (!dataSize)
        return 1;
    return deliver(bytes, data, dataSize);
}

int CRegistry::GetFirstValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                             std::uint32_t* dataSize)
{
    if (!m_Key.open)
        return 0;
    m_nValueIndex = 0;
    return enumerateValue(name, nameSize, type, data, dataSize);
}

int CRegistry::GetNextValue(char* name, std::uint32_t nameSize, std::uint32_t* type, void* data,
                            std::uint32_t* dataSize)
{
    if (!m_Key.open)
        return 0;
    ++m_nValueIndex;
    return enumerateValue(name, nameSize, type, data, dataSize);
}

int CRegistry::DeleteKey()
{
    if (!m_Key.open)
        return 0;
    QString path = m_strCurrentPath;
    if (path.startsWith(QLatin1Char('\\')))
        return 0;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    // The name must be taken from the path before PathGoUp shortens it.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    // The parent becomes the current key and remains so even when the deletion is refused below.
    if (!PathGoUp() || m_Key.readOnly || name.isEmpty())
        return 0;
    const QString child = m_Key.subKey.isEmpty() ? name : m_Key.subKey + QLatin1Char('\\') + name;
    // Only a key without subkeys is deleted; a tree has to be removed from its leaves upwards.
    if (!reg::keyExists(m_Key.root, child) || !reg::subKeyNames(m_Key.root, child).isEmpty())
        return 0;
    return reg::deleteKey(m_Key.root, child) ? 1 : 0;
}

int CRegistry::DeleteValue(const QString& valueName)
{
    if (!m_Key.open || m_Key.readOnly)
        return 0;
    return reg::deleteValue(m_Key.root, m_Key.subKey, valueName) ? 1 : 0;
}
