#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

#include <utility>

// Detached Ed25519 signatures of the update installers: the publisher signs each
// installer with its secret key, the program checks it against the publisher's
// public key before anything of it runs.
class InstallerSignature
{
public:
    static constexpr int publicKeyBytes = 32;
    static constexpr int secretKeyBytes = 64;
    static constexpr int signatureBytes = 64;

    // A key written as hexadecimal digits, blanks around allowed; empty when it is
    // not that or has the wrong length.
    static QByteArray keyFromText(const QByteArray& text, int bytes);

    static bool verify(const QByteArray& content, const QByteArray& signature, const QByteArray& publicKey);
    // The file and its signature file, read whole; false when either is missing.
    static bool verifyFile(const QString& path, const QString& signaturePath, const QByteArray& publicKey);

    // The signature of the content; empty when the secret key is not a key.
    static QByteArray sign(const QByteArray& content, const QByteArray& secretKey);
    // A new pair, for a release manager and for tests: public, secret.
    static std::pair<QByteArray, QByteArray> generateKeyPair();

    // Where the signature of an installer is, beside it and on the server.
    static QString signaturePathFor(const QString& installer) { return installer + QStringLiteral(".sig"); }
};
