/*
 * Applies and undoes the older shifted form of passwords and uses it to check or convert stored
 * values.
 */
#include "vexmain/shell/UserPasswords.h"

#include "platform/text/Cp1250.h"

QString ScramblePassword(const QString& password, int shift)
{
    QByteArray bytes = vx::text::toCp1250(password);
    // Codes wrap within a byte: 0xFC + 7 gives 0x03, and a shift of -7 turns 0x03 back into 0xFC.
    for (char& c : bytes)
        c = static_cast<char>((static_cast<unsigned char>(c) + shift) & 0xFF);
    return vx::text::fromCp1250(bytes);
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    if (IsPasswordHash(stored))
        return vx::password::VerifyPasswordHash(typed, stored);
    return vx::password::SameSecret(stored.toUtf8(), ScramblePassword(typed, PasswordShift).toUtf8());
}

QString HashedStoredPassword(const QString& stored)
{
    if (IsPasswordHash(stored))
        return stored;
    return HashPassword(ScramblePassword(stored, -PasswordShift));
}
