/*
 * Builds and checks verifiers of the form scheme$iterations$salt$hash with PBKDF2-HMAC-SHA256 from
 * libcrypto, which is opened and bound on first use. makeVerifier draws a random salt and derives
 * the hash. verify parses the stored text, derives again with that salt and round count, and
 * compares in constant time. A missing function, failed derivation or malformed text gives an
 * empty verifier or false.
 */
#include "core/PasswordVerifier.h"

#include "device/OnDemandLibrary.h"

#include "quorvel_config.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// libcrypto is opened by the first hash, not at start: a start with a login
// record never hashes.
struct CryptoFunctions
{
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&RAND_bytes) randomBytes = nullptr;
    decltype(&CRYPTO_memcmp) constantTimeCompare = nullptr;
    bool complete = false;
};

const CryptoFunctions &crypto()
{
    static OnDemandLibrary library(QStringLiteral("crypto"), QString::fromLatin1(QuorvelConfig::kCryptoSoVersion));
    // Bound once for the run as a function-local static. The && chain stops at the first symbol
    // that cannot be bound and leaves complete false, and derive and makeVerifier check complete
    // before any of these pointers is called.
    static const CryptoFunctions functions = [] {
        CryptoFunctions f;
        f.complete = library.bind(f.pbkdf2, "PKCS5_PBKDF2_HMAC") && library.bind(f.sha256, "EVP_sha256") &&
                     library.bind(f.randomBytes, "RAND_bytes") && library.bind(f.constantTimeCompare, "CRYPTO_memcmp");
        return f;
    }();
    return functions;
}

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const CryptoFunctions &c = crypto();
    if (!c.complete)
        return {};
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    const int ok =
        c.pbkdf2(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                 int(salt.size()), iterations, c.sha256(), kHashBytes, reinterpret_cast<unsigned char *>(out.data()));
    // PBKDF2 returns 1 on success; anything else gives an empty array, which callers take as
    // failure.
    return ok == 1 ? out : QByteArray();
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, Parsed *out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Exactly four parts: base64 never contains '$', so "pbkdf2-sha256$120000$<salt>$<hash>"
    // splits cleanly into four.
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Round counts out of bounds are refused before any hashing, so a stored "...$99999$..." never
    // verifies.
    if (!ok || iterations < PasswordVerifier::kMinIterations || iterations > PasswordVerifier::kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Lengths are checked after decoding: 16 salt bytes are 24 base64 characters and 32 hash bytes
    // are 44.
    if (!salt || !hash || salt.decoded.size() != kSaltBytes || hash.decoded.size() != kHashBytes)
        return false;
    *out = Parsed{iterations, salt.decoded, hash.decoded};
    return true;
}

}

QString PasswordVerifier::makeVerifier(const QString &password, int iterations)
{
    // Clamped rather than refused: a request for 50000 rounds makes a verifier with 100000.
    iterations = qBound(kMinIterations, iterations, kMaxIterations);
    const CryptoFunctions &c = crypto();
    QByteArray salt(kSaltBytes, '\0');
    if (!c.complete || c.randomBytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        return {};
    const QByteArray hash = derive(password, salt, iterations);
    if (hash.isEmpty())
        return {};
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool PasswordVerifier::isVerifier(const QString &stored)
{
    Parsed parsed;
    return parse(stored, &parsed);
}

bool PasswordVerifier::verify(const QString &password, const QString &stored)
{
    Parsed parsed;
    if (!parse(stored, &parsed))
        return false;
    const QByteArray hash = derive(password, parsed.salt, parsed.iterations);
    // The size check short-circuits first, so constantTimeCompare is called only after derive
    // succeeded, which needs complete to be true.
    return hash.size() == kHashBytes &&
           crypto().constantTimeCompare(hash.constData(), parsed.hash.constData(), kHashBytes) == 0;
}
