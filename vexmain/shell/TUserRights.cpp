/*
 * Gives the rights their field names and captions and reads a user's rights from a record,
 * matching them by position.
 */
#include "vexmain/shell/TUserRights.h"

#include "platform/ado/Recordset.h"

const std::array<const char*, RightCount> RightFieldNames = {"adf", "obj", "jiz", "roz", "obl",
                                                             "imp", "mer", "zbo", "gr"};

const std::array<const char*, RightCount> RightCaptions = {
    "Adresář firem", "Objednávky",     "Jízdy", "Rozvoz",           "Oblíbené trasy",
    "Import",        "Měrné jednotky", "Zboží", "Editace uživatelů"};

bool CheckRight(const TUserRights& rights, TRight right)
{
    return rights.Has(right);
}

TUserRights RightsFromRecord(const vx::ado::Recordset& users)
{
    // Position i names field and right alike: i = 2 reads "jiz" into the right jiz.
    TUserRights rights;
    for (size_t i = 0; i < RightFieldNames.size(); ++i)
        rights.Granted[i] = users.asInteger(QString::fromLatin1(RightFieldNames[i])) != 0;
    return rights;
}
