#include "vexmain/shell/UserPasswords.h"

#include "platform/text/Cp1250.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace {

void initSodium()
{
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

QString ScramblePassword(const QString& password, int shift)
{
    QByteArray bytes = vx::text::toCp1250(password);
    for (char& c : bytes)
        c = static_cast<char>((static_cast<unsigned char>(c) + shift) & 0xFF);
    return vx::text::fromCp1250(bytes);
}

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
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), c.OpsLimit,
                          c.MemLimit) != 0)
        throw std::runtime_error("password hash failed");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    initSodium();
    if (IsPasswordHash(stored)) {
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0;
    }
    const QByteArray expected = stored.toUtf8();
    const QByteArray given = ScramblePassword(typed, PasswordShift).toUtf8();
    if (expected.size() != given.size())
        return false;
    return sodium_memcmp(expected.constData(), given.constData(), static_cast<size_t>(given.size())) == 0;
}

QString HashedStoredPassword(const QString& stored)
{
    if (IsPasswordHash(stored))
        return stored;
    return HashPassword(ScramblePassword(stored, -PasswordShift));
}
