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

#include <cstdint>
#include <optional>

namespace vx::registry {

enum class Root { CurrentUser, LocalMachine };
enum class ValueType { String, DWord, Binary };

struct Value {
    ValueType type = ValueType::String;
    QString text;          // String
    std::uint32_t number = 0; // DWord
    QByteArray binary;     // Binary
};

// The folder of the two files.
QString storeDirectory();
// "HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE" (also "HKCU" / "HKLM"), letter case ignored.
std::optional<Root> rootFromName(const QString& name);
QString rootName(Root root);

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

} // namespace vx::registry
