/*
 * Hashes the text's UTF-8 bytes with OpenSSL's one-shot EVP_Digest and MD5 and returns them as
 * lowercase hex; a failed digest gives a null QString rather than a partial result.
 */
#include "core/Md5.h"

#include <QByteArray>

#include <openssl/evp.h>

QString md5Hex(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), digest, &length, EVP_md5(), nullptr) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}
