#pragma once
// The settings store in place of the Windows registry: two roots, each one `.reg`-format text
// file (user.reg, machine.reg) in $VEXLOR_REGISTRY_DIR (default ~/.config/vexlor/). Key paths are
// backslash-separated ("software\\Korvana Software\\Vexlor\\MainSeting"; a leading backslash is
// allowed); key and value names compare without regard to letter case and keep the spelling of
// their first write. Every call sees changes made by other processes and other libraries; every
// write is saved atomically under a file lock before the call returns.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vx::registry {

enum class Root { CurrentUser, LocalMachine };
enum class ValueType { String, DWord, Binary };

struct Value {
    ValueType type = ValueType::String;
    QString text;             // String
    std::uint32_t number = 0; // DWord
    QByteArray binary;        // Binary
};

// The folder of the two files.
QString storeDirectory();
// "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE" (also "HKCU" / "HKLM"), letter case ignored.
std::optional<Root> rootFromName(const QString& name);
QString rootName(Root root);

// A number that changes whenever what the root holds may have changed: a write of this process,
// a change of the file by another process or another store folder. For callers that keep
// values they read.
std::uint64_t storeGeneration(Root root);
// The same for callers that ask at every drawn row: a write of this process and another store
// folder count at once, a change of the file by another process once the last look at the file
// is older than maxAge.
std::uint64_t recentStoreGeneration(Root root, std::chrono::milliseconds maxAge);

bool keyExists(Root root, const QString& key);
// Creates the key and its parents; true when it exists afterwards.
bool createKey(Root root, const QString& key);
// Removes the key with all its sub-keys and values; true when it existed.
bool deleteKey(Root root, const QString& key);

std::optional<Value> readValue(Root root, const QString& key, const QString& name);
bool valueExists(Root root, const QString& key, const QString& name);
// Writes create the key when it is missing. False when the store cannot be saved.
bool writeString(Root root, const QString& key, const QString& name, const QString& text);
bool writeDWord(Root root, const QString& key, const QString& name, std::uint32_t number);
bool writeBinary(Root root, const QString& key, const QString& name, const QByteArray& data);
bool deleteValue(Root root, const QString& key, const QString& name);

// Names of the direct sub-keys and of the values of a key, sorted without regard to letter case.
QStringList subKeyNames(Root root, const QString& key);
QStringList valueNames(Root root, const QString& key);

// The text of the last failure of this thread (a write that could not be saved, a bad name, a
// bad import file), in Czech; empty after a call that succeeded.
QString lastError();

// The file of a root: storeDirectory() + "/user.reg" or "/machine.reg".
QString storeFile(Root root);

// The key with its sub-keys and values in the `.reg` text format (header line, [ROOT\Key]
// sections, typed values), as the store files hold it. An empty key gives the whole root; a
// missing key gives the header alone.
QString exportText(Root root, const QString& key = QString());

// Applies a `.reg` file (both roots; [-Key] and "Name"=- delete). The whole file is checked
// first: a file with any fault changes nothing and gives false with lastError() naming the line.
// A sound file is applied root by root, each root in one save.
// Accepts UTF-8 (with or without BOM), UTF-16 with BOM and, for other bytes, Windows-1250.
bool importRegFile(const QString& fileName);
// Checks a `.reg` file without applying it.
bool checkRegFile(const QString& fileName);

// For crash tests: called while a store file is written, after each piece, with the bytes
// written so far and in all. Null (the default) for none.
using SaveObserver = void (*)(qint64 written, qint64 total);
void setSaveObserver(SaveObserver observer);

// Raised by callers that turn a refused write into an error (the accessor below).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString message() const;
};

// An accessor in the manner of a registry object: a root, one open key at a time, typed reads
// that raise Error on a missing value or one of another type, writes that raise Error when the
// store refuses them. Every call goes to the store; the accessor caches nothing.
class Accessor {
public:
    explicit Accessor(Root root = Root::CurrentUser) : m_root(root) {}
    ~Accessor() { closeKey(); }

    Root root() const { return m_root; }
    void setRoot(Root root)
    {
        closeKey();
        m_root = root;
    }

    // Opens the key (creating it and its parents when canCreate); false when it does not open.
    bool openKey(const QString& key, bool canCreate);
    void closeKey();
    bool hasOpenKey() const { return m_open; }
    QString currentKey() const { return m_key; }

    bool valueExists(const QString& name) const;
    std::int32_t readInteger(const QString& name) const;
    QString readString(const QString& name) const;
    QByteArray readBinary(const QString& name) const;
    void writeInteger(const QString& name, std::int32_t number);
    void writeString(const QString& name, const QString& text);
    void writeBinary(const QString& name, const QByteArray& data);

private:
    Value typedValue(const QString& name, ValueType type) const;
    void requireOpenKey() const;

    Root m_root;
    QString m_key;
    bool m_open = false;
};

} // namespace vx::registry
