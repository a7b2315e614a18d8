/*
 * Reads and writes named registry values under one root. The public methods only choose the key,
 * either the section's or a full path, and pass a lambda to ReadUnder or WriteUnder, which open
 * the key, run the lambda and close the key again. Reads turn registry errors into a fixed result,
 * while writes let them through once the key is open. The root belongs to the object and holds for
 * all its later calls.
 */
#include "vexmain/shell/TSetingManager.h"

using vx::registry::Accessor;
using vx::registry::Root;

TSetingManager::TSetingManager(const QString& SubPath, int RootFlag)
    : Registry(std::make_unique<Accessor>()), SubPath(SubPath)
{
    if (RootFlag == 0)
        Registry->setRoot(Root::CurrentUser);
    else if (RootFlag == 1)
        Registry->setRoot(Root::LocalMachine);
    // Any other flag keeps the accessor's default root, the current user.
}

TSetingManager::~TSetingManager() = default;

QString TSetingManager::SectionKey() const
{
    // ProgramKey has no backslash at its end, so a sub-path without its own would run into the
    // last part of the key.
    return QString::fromLatin1(ProgramKey) + SubPath;
}

// Opens the key without creating it and reads the value when it is there. Registry errors give
// the missing result; any other error passes on.
template <class F>
auto TSetingManager::ReadUnder(const QString& Key, const QString& Name, F Read, decltype(Read()) Missing)
{
    // Changed only once Read has returned, so a read that throws still gives Missing.
    auto Result = Missing;
    try {
        if (!Registry->openKey(Key, false))
            return Result;
        if (Registry->valueExists(Name))
            Result = Read();
        Registry->closeKey();
    } catch (const vx::registry::Error&) {
        // The error may come after the key was opened, so it is closed here too.
        Registry->closeKey();
    }
    return Result;
}

// Opens the key, creating it when missing, and writes. A key that does not open makes the write
// do nothing; a write refused after the key opened raises vx::registry::Error to the caller.
template <class F> void TSetingManager::WriteUnder(const QString& Key, F Write)
{
    if (!Registry->openKey(Key, true))
        return;
    // Declared only after the key has opened; its destructor closes the key on a normal end and
    // when Write throws.
    struct Closer {
        Accessor& registry;
        ~Closer() { registry.closeKey(); }
    } closer{*Registry};
    Write();
}

int TSetingManager::ReadBool(const QString& Name, int)
{
    // Three results: 1 for any value but zero, 0 for zero, -1 for missing. Used as a plain
    // condition, -1 would count as on.
    return ReadUnder(
        SectionKey(), Name, [&] { return Registry->readInteger(Name) != 0 ? 1 : 0; }, -1);
}

int TSetingManager::ReadInteger(const QString& Name, int)
{
    // A stored -1 looks the same as a missing value; ValueExists tells them apart.
    return ReadUnder(
        SectionKey(), Name, [&] { return int(Registry->readInteger(Name)); }, -1);
}

QString TSetingManager::ReadString(const QString& Name, int)
{
    return ReadUnder(
        SectionKey(), Name, [&] { return Registry->readString(Name); }, QString());
}

bool TSetingManager::ValueExists(const QString& Name, int)
{
    // The lambda does not fetch the value, so one of another type also counts as existing.
    return ReadUnder(
        SectionKey(), Name, [] { return true; }, false);
}

void TSetingManager::WriteBool(const QString& Name, unsigned char Value)
{
    WriteUnder(SectionKey(), [&] { Registry->writeInteger(Name, Value ? 1 : 0); });
}

void TSetingManager::WriteInteger(const QString& Name, int Value)
{
    WriteUnder(SectionKey(), [&] { Registry->writeInteger(Name, Value); });
}

void TSetingManager::WriteString(const QString& Name, const QString& Value)
{
    WriteUnder(SectionKey(), [&] { Registry->writeString(Name, Value); });
}

void TSetingManager::WriteKeyInteger(const QString& Key, const QString& Name, int Value)
{
    WriteUnder(Key, [&] { Registry->writeInteger(Name, Value); });
}

void TSetingManager::WriteIntegerUnderKey(const QString& Name, const QString& Key, int Value)
{
    // Name and key come in the opposite order to WriteKeyInteger. Both are strings, so the
    // compiler does not notice a mix-up.
    WriteKeyInteger(Key, Name, Value);
}

int TSetingManager::ReadKeyInteger(const QString& Name, const QString& Key, int)
{
    return ReadUnder(
        Key, Name, [&] { return int(Registry->readInteger(Name)); }, -1);
}

bool TSetingManager::KeyValueExists(const QString& Name, const QString& Key, int RootFlag, int)
{
    // Any other flag leaves the root as the constructor or an earlier call set it.
    if (RootFlag == 0)
        Registry->setRoot(Root::CurrentUser);
    return ReadUnder(
        Key, Name, [] { return true; }, false);
}

void TSetingManager::WriteKeyString(const QString& Key, const QString& Name, const QString& Value)
{
    WriteUnder(Key, [&] { Registry->writeString(Name, Value); });
}

void TSetingManager::WriteKeyBinary(const QString& Key, const QString& Name, const void* Buffer, int Length)
{
    WriteUnder(Key, [&] {
        // Checked with the key already open; the error passes through WriteUnder, which closes it.
        // Length 0 with a null buffer is allowed and writes an empty value.
        if (Length < 0 || (Length > 0 && !Buffer))
            throw vx::registry::Error(QStringLiteral("Neplatná délka binární hodnoty „%1“.").arg(Name));
        Registry->writeBinary(Name, QByteArray(static_cast<const char*>(Buffer), Length));
    });
}
