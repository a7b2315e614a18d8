#pragma once
// Where our tool libraries keep their configuration, one key per kind in the settings store:
// - local machine, "software\Korvana Software\Vexlor\AccountingTools\<kind>": "DataDir", the data
//   root (a kind without it has no configuration), and under its sub-key "Users" one value per
//   user, the name with the salted Argon2id hash of the password (never the password itself);
// - current user, the same key: "LastAgend" and "LastYear", the agenda and year chosen last.
// Whether a user has logged in is kept in this process only.

#include <QString>
#include <QStringList>

namespace vx::accounting {

// The key path of a kind, without a root.
QString ToolsKey(int kind);

// The data root; "" when none is configured.
QString ToolsDataDir(int kind);
bool HasToolsConfiguration(int kind);
// Stores the data root (as given); false when the store refuses.
bool SetToolsDataDir(int kind, const QString& root);

// The configured user names.
QStringList ToolsUsers(int kind);
// Adds the user or replaces the password; false for an empty name or when the store refuses. Throws
// std::runtime_error when hashing fails.
bool SetToolsUser(int kind, const QString& name, const QString& password);
// True when the user is configured and the password is the user's.
bool CheckToolsUser(int kind, const QString& name, const QString& password);

// The agenda and year chosen last ("" when none was).
QString ToolsLastAgend(int kind);
QString ToolsLastYear(int kind);
bool SetToolsLastChoice(int kind, const QString& agenda, const QString& year);

// The login state of a kind in this process.
bool ToolsLoggedIn(int kind);
void SetToolsLoggedIn(int kind, bool loggedIn);

} // namespace vx::accounting
