/*
 * Reads and writes the accounting tools' settings, one registry key per kind, and keeps in memory
 * which kinds have a user logged in. The data root and the users lie under the local machine,
 * while the last agenda and year belong to the current user. Text is read through TextValue, so a
 * value that is not there reads as an empty string. The login state is lost when the process ends.
 */
#include "platform/accounting/ToolsSettings.h"

#include "platform/password/PasswordHash.h"
#include "platform/registry/Registry.h"

#include <mutex>
#include <set>

namespace vx::accounting {

namespace {

using vx::registry::Root;

const QString DataDirName = QStringLiteral("DataDir");
const QString LastAgendName = QStringLiteral("LastAgend");
const QString LastYearName = QStringLiteral("LastYear");

QString UsersKey(int kind)
{
    return ToolsKey(kind) + QStringLiteral("\\Users");
}

QString TextValue(Root root, const QString& key, const QString& name)
{
    const auto value = vx::registry::readValue(root, key, name);
    // A value of another type counts as missing, so callers get one answer for both cases.
    return value && value->type == vx::registry::ValueType::String ? value->text : QString();
}

// Guards loggedInKinds; both functions that touch the set hold it.
std::mutex sessionMutex;
std::set<int> loggedInKinds;

} // namespace

QString ToolsKey(int kind)
{
    return QStringLiteral("software\\Korvana Software\\Vexlor\\AccountingTools\\%1").arg(kind);
}

QString ToolsDataDir(int kind)
{
    return TextValue(Root::LocalMachine, ToolsKey(kind), DataDirName);
}

bool HasToolsConfiguration(int kind)
{
    return vx::registry::valueExists(Root::LocalMachine, ToolsKey(kind), DataDirName);
}

bool SetToolsDataDir(int kind, const QString& root)
{
    return vx::registry::writeString(Root::LocalMachine, ToolsKey(kind), DataDirName, root);
}

QStringList ToolsUsers(int kind)
{
    return vx::registry::valueNames(Root::LocalMachine, UsersKey(kind));
}

bool SetToolsUser(int kind, const QString& name, const QString& password)
{
    // The user name becomes the name of a registry value, and an empty one would address the key's
    // default value.
    if (name.isEmpty())
        return false;
    return vx::registry::writeString(Root::LocalMachine, UsersKey(kind), name,
                                     vx::password::HashPassword(password));
}

bool CheckToolsUser(int kind, const QString& name, const QString& password)
{
    if (name.isEmpty())
        return false;
    // For a name that is not configured the hash is empty, and the verdict is left to
    // VerifyPasswordHash.
    const QString hash = TextValue(Root::LocalMachine, UsersKey(kind), name);
    return vx::password::VerifyPasswordHash(password, hash);
}

QString ToolsLastAgend(int kind)
{
    return TextValue(Root::CurrentUser, ToolsKey(kind), LastAgendName);
}

QString ToolsLastYear(int kind)
{
    return TextValue(Root::CurrentUser, ToolsKey(kind), LastYearName);
}

bool SetToolsLastChoice(int kind, const QString& agenda, const QString& year)
{
    // The year is written only after the agenda was stored, so false can mean that the new agenda
    // stands beside the earlier year.
    return vx::registry::writeString(Root::CurrentUser, ToolsKey(kind), LastAgendName, agenda) &&
           vx::registry::writeString(Root::CurrentUser, ToolsKey(kind), LastYearName, year);
}

bool ToolsLoggedIn(int kind)
{
    std::lock_guard lock(sessionMutex);
    return loggedInKinds.count(kind) > 0;
}

void SetToolsLoggedIn(int kind, bool loggedIn)
{
    std::lock_guard lock(sessionMutex);
    if (loggedIn)
        loggedInKinds.insert(kind);
    else
        loggedInKinds.erase(kind);
}

} // namespace vx::accounting
