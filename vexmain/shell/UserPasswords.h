#pragma once
// Passwords of the users file. New passwords are stored as salted Argon2id hashes; a password in
// the older reversible form (each 8-bit code shifted by PasswordShift) is still accepted, and is
// replaced by a hash the next time the file is written.

#include "platform/password/PasswordHash.h"

#include <QString>

using vx::password::CurrentPasswordCost;
using vx::password::HashPassword;
using vx::password::InteractivePasswordCost;
using vx::password::IsPasswordHash;
using vx::password::MinimumPasswordCost;
using vx::password::PasswordCost;
using vx::password::SetPasswordCost;

// The shift of the reversible form.
constexpr int PasswordShift = 7;

// Each character's Windows-1250 code increased by shift, modulo 256.
QString ScramblePassword(const QString& password, int shift);

// Checks a typed password against a stored value of either form, letter case counting, in time
// that does not depend on where the texts differ.
bool VerifyPassword(const QString& typed, const QString& stored);

// The stored value as a hash: a hash is kept, the reversible form is hashed from its password.
QString HashedStoredPassword(const QString& stored);
