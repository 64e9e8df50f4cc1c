/*
 * Hashes, verifies and generates passwords through libsodium, bound on first use. Each public
 * function first checks sodiumReady() and gives an empty string or false when the library is not
 * ready.
 */
#include "data/passwords.h"

#include "data/lazy_library.h"

#include <sodium.h>

namespace {

// libsodium's functions, the library opened on first use.
struct Sodium {
    decltype(sodium_init) *init = nullptr;
    decltype(crypto_pwhash_str_alg) *pwhash_str_alg = nullptr;
    decltype(crypto_pwhash_str_verify) *pwhash_str_verify = nullptr;
    decltype(randombytes_uniform) *uniform = nullptr;
    bool ready = false;
    QString error;
};

const Sodium &sodium()
{
    // Ready only when all four functions bind and sodium_init does not fail: it returns 0, or 1 if
    // already done, and -1 on failure. The result is kept for the process, so a failure is not
    // retried.
    return lazyApi<Sodium>(SODIUM_SONAME, [](LazyLibrary &l, Sodium &f) {
        return l.bindAll(f.init, "sodium_init",
                         f.pwhash_str_alg, "crypto_pwhash_str_alg",
                         f.pwhash_str_verify, "crypto_pwhash_str_verify",
                         f.uniform, "randombytes_uniform")
               && f.init() >= 0;
    });
}

bool sodiumReady() { return sodium().ready; }

} // namespace

QString hashPassword(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits keep a login quick; tests may lower them further.
    static const bool fast = qEnvironmentVariableIsSet("VARNOLAB_FAST_HASH");
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // The encoded string carries a random salt, the algorithm and the limits used. A nonzero
    // return gives an empty string.
    if (sodium().pwhash_str_alg(out, pw.constData(), pw.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    // The encoded hash is ASCII, hence Latin-1.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &storedHash, const QString &password)
{
    if (!sodiumReady() || storedHash.isEmpty() || password.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // The limits and salt are read back from the stored string, so hashes made with the fast
    // limits still verify.
    return sodium().pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

QString generatePassword(int length)
{
    if (!sodiumReady())
        return {};
    // 56 characters, leaving out look-alikes such as I, O, l, o, 0 and 1.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < length; ++i)
        out += QChar(alphabet[sodium().uniform(sizeof(alphabet) - 1)]);
    return out;
}
