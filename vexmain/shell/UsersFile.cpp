/*
 * Reads, checks and writes the recordset file of users. LoadUsersFile rejects key or right values
 * that are not numbers and adds missing fields; HasUsers and UsersFileError call it and turn its
 * exception into an answer. SaveUsersChanges hands a load and a save step to the merge, and the
 * save step runs SaveUsersFile, which hashes the remaining old passwords before it touches the
 * file. SaveUsersFile and NextUserKey switch off the recordset's filter and move its current row.
 */
#include "vexmain/shell/UsersFile.h"

#include "vexmain/shell/TUserRights.h"
#include "vexmain/shell/UserPasswords.h"

#include "platform/ado/Error.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/RecordsetField.h"
#include "platform/ado/RecordsetXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

using vx::ado::Field;
using vx::ado::FieldType;

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The atomic writer keeps the permissions of the file it replaces, so the file is made
// owner-only before it is written. True when an empty file had to be made.
bool prepareOwnerOnly(const QString& path)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.setPermissions(OwnerOnly))
            throw vx::ado::Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
        return false;
    }
    // NewOnly makes this fail if the file has appeared since the check above, so a file with other
    // permissions is not taken over.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        throw vx::ado::Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    file.close();
    return true;
}

} // namespace

QString UsersFilePath(const QString& dataDirectory)
{
    return QDir(dataDirectory).filePath(UsersFileName);
}

// Gives the columns of a new file and, in LoadUsersFile, the list of fields that must be present.
// The rights come from RightFieldNames, so a name added there reaches both.
std::vector<Field> UsersFileFields()
{
    std::vector<Field> fields = {
        {QStringLiteral("klic"), FieldType::Integer, 0, true},
        {QStringLiteral("name"), FieldType::String, 0, true},
        {QStringLiteral("heslo"), FieldType::String, 0, true},
        {QStringLiteral("popis"), FieldType::String, 0, true},
    };
    for (const char* name : RightFieldNames)
        fields.push_back({QString::fromLatin1(name), FieldType::Integer, 0, true});
    return fields;
}

bool HasUsers(const QString& usersFile)
{
    if (!QFileInfo::exists(usersFile))
        return false;
    try {
        vx::ado::Recordset users;
        LoadUsersFile(users, usersFile);
        return users.recordCount() > 0;
    } catch (const vx::ado::Error&) {
        // An unreadable file counts as one without users; UsersFileError tells the two apart.
        return false;
    }
}

QString UsersFileError(const QString& usersFile)
{
    if (!QFileInfo::exists(usersFile))
        return {};
    try {
        vx::ado::Recordset users;
        LoadUsersFile(users, usersFile);
        return {};
    } catch (const vx::ado::Error& e) {
        // An empty result means "no error", so an error without a message needs a substitute text.
        return e.message().isEmpty() ? QStringLiteral("neznámá chyba") : e.message();
    }
}

void LoadUsersFile(vx::ado::Recordset& users, const QString& usersFile)
{
    vx::ado::RecordsetData data = vx::ado::readRecordsetXml(usersFile);
    // The key and the rights are read as numbers: a value that is none (in a column declared as
    // text) makes the file damaged here rather than a failure wherever it is read.
    for (size_t f = 0; f < data.fields.size(); ++f) {
        const QString& name = data.fields[f].name;
        const bool number =
            name.compare(QLatin1String("klic"), Qt::CaseInsensitive) == 0 ||
            std::any_of(RightFieldNames.begin(), RightFieldNames.end(), [&](const char* right) {
                return name.compare(QLatin1String(right), Qt::CaseInsensitive) == 0;
            });
        if (!number)
            continue;
        for (const std::vector<QVariant>& row : data.rows) {
            try {
                // A row may hold fewer values than there are fields. The converted value is
                // dropped; the call is made for the error it throws.
                if (f < row.size())
                    vx::ado::convertToFieldType(FieldType::Integer, row[f]);
            } catch (const vx::ado::Error& e) {
                throw vx::ado::Error(
                    QStringLiteral("Soubor není platný soubor sady záznamů: pole \u201E%1\u201C: %2")
                        .arg(name, e.message()));
            }
        }
    }
    // Gives the password field the size it has in UsersFileFields, whatever the file declared,
    // since SaveUsersFile puts hashes in place of the older texts.
    for (Field& field : data.fields)
        if (field.name.compare(QLatin1String("heslo"), Qt::CaseInsensitive) == 0)
            field.size = 0;
    // A field that the file lacks is added empty (openWith fills the rows with NULL).
    for (const Field& wanted : UsersFileFields()) {
        // Letter case is ignored, so a file with "KLIC" does not get a second key column.
        const bool present = std::any_of(data.fields.begin(), data.fields.end(), [&](const Field& f) {
            return f.name.compare(wanted.name, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            data.fields.push_back(wanted);
    }
    users.openWith(std::move(data.fields), std::move(data.rows));
}

void SaveUsersFile(vx::ado::Recordset& users, const QString& usersFile)
{
    // Rows hidden by a filter would otherwise be skipped below and keep their old passwords.
    users.setFiltered(false);
    const int heslo = users.requireField(QStringLiteral("heslo"));
    try {
        for (users.first(); !users.eof(); users.next()) {
            const QString stored = users.asString(QStringLiteral("heslo"));
            // A hash is kept as it is; hashing it again would make the password unusable.
            if (IsPasswordHash(stored))
                continue;
            users.edit();
            users.setValue(heslo, HashedStoredPassword(stored));
            users.post();
        }
    } catch (const std::runtime_error& e) {
        throw vx::ado::Error(QStringLiteral("Heslo nelze uložit: %1").arg(QString::fromUtf8(e.what())));
    }
    // Done after all hashing, so a failure there leaves the file untouched, and before writing, so
    // the content goes into an owner-only file.
    const bool made = prepareOwnerOnly(usersFile);
    try {
        users.saveToFile(usersFile);
    } catch (const vx::ado::Error&) {
        // Removes the empty file made just above, which would otherwise be read as a damaged users
        // file next time. A file that existed before is not removed.
        if (made)
            QFile::remove(usersFile);
        throw;
    }
}

QStringList SaveUsersChanges(vx::ado::Recordset& users, const vx::ado::KeyedRows& asRead,
                             const QString& usersFile)
{
    vx::ado::FileMerge how;
    // A missing file is treated as one without users but with all the fields, so the first save
    // works like later ones.
    how.load = [&](vx::ado::Recordset& now) {
        if (QFileInfo::exists(usersFile))
            LoadUsersFile(now, usersFile);
        else
            now.openWith(UsersFileFields(), {});
    };
    how.save = [&](vx::ado::Recordset& now) { SaveUsersFile(now, usersFile); };
    return vx::ado::saveMerged(users, asRead, usersFile, how);
}

int NextUserKey(vx::ado::Recordset& users)
{
    users.setFiltered(false);
    int highest = 0;
    bool any = false;
    for (users.first(); !users.eof(); users.next()) {
        const int key = users.asInteger(QStringLiteral("klic"));
        // The first key is taken as it is, so negative keys count too: -5 alone gives -4. Keys 3,
        // 7 and 5 give 8, gaps are not filled, and an empty recordset gives 1.
        highest = any ? std::max(highest, key) : key;
        any = true;
    }
    return any ? highest + 1 : 1;
}
