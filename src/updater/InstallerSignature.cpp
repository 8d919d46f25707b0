#include "updater/InstallerSignature.h"

#include <QFile>

#include <cctype>

#include <sodium.h>

namespace {

const unsigned char* bytes(const QByteArray& b)
{
    return reinterpret_cast<const unsigned char*>(b.constData());
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

QByteArray InstallerSignature::keyFromText(const QByteArray& text, int bytes)
{
    const QByteArray hex = text.trimmed();
    if (hex.size() != 2 * bytes)
        return {};
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(hex);
}

bool InstallerSignature::verify(const QByteArray& content, const QByteArray& signature, const QByteArray& publicKey)
{
    if (sodium_init() < 0 || signature.size() != signatureBytes || publicKey.size() != publicKeyBytes)
        return false;
    return crypto_sign_verify_detached(bytes(signature), bytes(content), quint64(content.size()), bytes(publicKey))
           == 0;
}

bool InstallerSignature::verifyFile(const QString& path, const QString& signaturePath, const QByteArray& publicKey)
{
    if (!QFile::exists(path) || !QFile::exists(signaturePath))
        return false;
    return verify(readWhole(path), readWhole(signaturePath), publicKey);
}

QByteArray InstallerSignature::sign(const QByteArray& content, const QByteArray& secretKey)
{
    if (sodium_init() < 0 || secretKey.size() != secretKeyBytes)
        return {};
    QByteArray signature(signatureBytes, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes(content),
                         quint64(content.size()), bytes(secretKey));
    return signature;
}

std::pair<QByteArray, QByteArray> InstallerSignature::generateKeyPair()
{
    if (sodium_init() < 0)
        return {};
    QByteArray pk(publicKeyBytes, Qt::Uninitialized);
    QByteArray sk(secretKeyBytes, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    return {pk, sk};
}
