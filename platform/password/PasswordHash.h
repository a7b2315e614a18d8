#pragma once
// Stored passwords as salted Argon2id hashes (libsodium's string form, which carries the salt and
// the cost), and a comparison of secrets in time that does not depend on where they differ.

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace vx::password {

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

// True when the stored value is a hash of this form.
bool IsPasswordHash(const QString& stored);

// A new salted hash of the password. Throws std::runtime_error when the library fails.
QString HashPassword(const QString& password);

// True when the typed password matches the hash; false for anything that is no hash.
bool VerifyPasswordHash(const QString& typed, const QString& hash);

// Equal bytes, compared in time that depends only on the length.
bool SameSecret(const QByteArray& a, const QByteArray& b);

} // namespace vx::password
