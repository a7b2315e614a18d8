#pragma once
// The users file "User.xml" in the data folder: a recordset file with one record per user
// (klic, name, heslo, popis and the nine rights). It is read and written whole, always with
// owner-only permissions, and never holds a password in the reversible form once written.

#include "platform/ado/FileRowsMerge.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vx::ado {
class Recordset;
struct Field;
} // namespace vx::ado

inline const QString UsersFileName = QStringLiteral("User.xml");

// The users file of a data folder.
QString UsersFilePath(const QString& dataDirectory);

// The fields of a new users file.
std::vector<vx::ado::Field> UsersFileFields();

// True when the file exists, loads and holds at least one record. A file that cannot be loaded
// counts as holding no users.
bool HasUsers(const QString& usersFile);
// Why a users file that exists cannot be loaded; empty when it is missing or loads.
QString UsersFileError(const QString& usersFile);

// Loads the file into the recordset (opened, filter off). The password field is widened so a
// hash fits whatever length an older file declared, and a missing field is added empty.
// Throws vx::ado::Error.
void LoadUsersFile(vx::ado::Recordset& users, const QString& usersFile);

// Writes every record (filter switched off) with owner-only permissions, turning passwords of
// the reversible form into hashes first. Throws vx::ado::Error.
void SaveUsersFile(vx::ado::Recordset& users, const QString& usersFile);

// Writes the changes made to the loaded users since they were read (asRead) into the file as it
// is stored now, as SaveUsersFile writes it, so that another program's changes of other users or
// fields stay; the users then hold the file as written. Returns the messages of the fields that
// another program changed too (the stored values kept). Throws vx::ado::Error.
QStringList SaveUsersChanges(vx::ado::Recordset& users, const vx::ado::KeyedRows& asRead,
                             const QString& usersFile);

// The key of the user after the highest one; 1 when there is none. Switches the filter off.
int NextUserKey(vx::ado::Recordset& users);
