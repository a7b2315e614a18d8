#pragma once
// Passwords of the users file. New passwords are stored as salted Argon2id hashes; a password in
// the older reversible form (each 8-bit code shifted by PasswordShift) is still accepted, and is
// replaced by a hash the next time the file is written.

#include <QString>

#include <cstddef>

// The shift of the reversible form.
constexpr int PasswordShift = 7;

// Each character's Windows-1250 code increased by shift, modulo 256.
QString ScramblePassword(const QString& password, int shift);

// Cost of a new hash. The default is libsodium's interactive cost.
struct PasswordCost {
    unsigned long long OpsLimit;
    std::size_t MemLimit;
};
PasswordCost InteractivePasswordCost();
// The library's lowest cost, for tests.
PasswordCost MinimumPasswordCost();
PasswordCost CurrentPasswordCost();
// Replaces the cost of later hashes (tests use the library's minimum); returns the previous one.
PasswordCost SetPasswordCost(PasswordCost cost);

// True when the stored value is a hash, not the reversible form.
bool IsPasswordHash(const QString& stored);

// A new salted hash of the password. Throws std::runtime_error when the library fails.
QString HashPassword(const QString& password);

// Checks a typed password against a stored value of either form, letter case counting, in time
// that does not depend on where the texts differ.
bool VerifyPassword(const QString& typed, const QString& stored);

// The stored value as a hash: a hash is kept, the reversible form is hashed from its password.
QString HashedStoredPassword(const QString& stored);
