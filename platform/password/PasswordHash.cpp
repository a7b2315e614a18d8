/*
 * Makes and checks password hashes through libsodium. HashPassword takes the cost from a
 * process-wide setting guarded by a mutex, while VerifyPasswordHash relies on the cost written in
 * the hash, so a changed setting leaves older hashes usable. The functions that call into the
 * library initialise it first.
 */
#include "platform/password/PasswordHash.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace vx::password {

namespace {

void initSodium()
{
    // When the lambda throws, the flag stays unset and the next call tries again. sodium_init()
    // returns 1 if it was initialised before, which is no failure.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot be initialised");
    });
}

std::mutex costMutex;
PasswordCost cost = InteractivePasswordCost();

const QString HashPrefix = QStringLiteral(crypto_pwhash_STRPREFIX);

} // namespace

PasswordCost InteractivePasswordCost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost MinimumPasswordCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordCost CurrentPasswordCost()
{
    std::lock_guard lock(costMutex);
    return cost;
}

PasswordCost SetPasswordCost(PasswordCost next)
{
    std::lock_guard lock(costMutex);
    const PasswordCost previous = cost;
    cost = next;
    return previous;
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(HashPrefix);
}

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    const PasswordCost c = CurrentPasswordCost();
    char out[crypto_pwhash_STRBYTES];
    // Fills `out` with a zero-terminated ASCII string, which is why it can be read as Latin-1
    // below.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), c.OpsLimit,
                          c.MemLimit) != 0)
        throw std::runtime_error("password hash failed");
    return QString::fromLatin1(out);
}

bool VerifyPasswordHash(const QString& typed, const QString& hash)
{
    if (!IsPasswordHash(hash))
        return false;
    initSodium();
    const QByteArray stored = hash.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool SameSecret(const QByteArray& a, const QByteArray& b)
{
    initSodium();
    // The length is not kept secret; sodium_memcmp needs two buffers of the same size.
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace vx::password
