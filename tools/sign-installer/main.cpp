// Signs update installers for a release. The secret key stays in a file of its
// own (hexadecimal, readable by its owner only) and is never printed.
//
//   focarix-sign keygen SECRET_FILE          makes a key pair, prints the public key
//   focarix-sign sign SECRET_FILE INSTALLER  writes INSTALLER.sig
//   focarix-sign verify PUBLIC_KEY INSTALLER checks INSTALLER.sig (key in hexadecimal)
//
// Exit codes: 0 done, 1 failed, 2 usage.
#include "updater/InstallerSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sodium.h>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

int usage()
{
    QTextStream(stderr) << "Utilizare: focarix-sign keygen FISIER_CHEIE_SECRETA\n"
                           "           focarix-sign sign FISIER_CHEIE_SECRETA INSTALARE\n"
                           "           focarix-sign verify CHEIE_PUBLICA INSTALARE"
                        << Qt::endl;
    return 2;
}

QByteArray publicKeyOf(const QByteArray& secret)
{
    QByteArray pk(InstallerSignature::publicKeyBytes, Qt::Uninitialized);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(pk.data()),
                                 reinterpret_cast<const unsigned char*>(secret.constData()));
    return pk;
}

int keygen(const QString& secretPath)
{
    const auto [pk, sk] = InstallerSignature::generateKeyPair();
    QFile f(secretPath);
    // A new file, closed to others before the key is in it; an existing key is never replaced.
    if (pk.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || f.write(sk.toHex() + '\n') <= 0
        || !f.flush())
        return fail(QStringLiteral("Nu pot scrie cheia secreta in %1.").arg(secretPath));
    QTextStream(stdout) << pk.toHex() << Qt::endl;
    return 0;
}

int sign(const QString& secretPath, const QString& installer)
{
    QFile keyFile(secretPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nu pot citi cheia secreta din %1.").arg(secretPath));
    const QByteArray sk = InstallerSignature::keyFromText(keyFile.readAll(), InstallerSignature::secretKeyBytes);
    if (sk.isEmpty())
        return fail(QStringLiteral("Fisierul %1 nu contine o cheie secreta.").arg(secretPath));
    QFile in(installer);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nu pot citi %1.").arg(installer));
    const QByteArray content = in.readAll();
    const QByteArray signature = InstallerSignature::sign(content, sk);
    // Checked as the program will check it, before it is published.
    if (!InstallerSignature::verify(content, signature, publicKeyOf(sk)))
        return fail(QStringLiteral("Semnatura nu a putut fi facuta."));
    QFile out(InstallerSignature::signaturePathFor(installer));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature) != signature.size()
        || !out.flush())
        return fail(QStringLiteral("Nu pot scrie %1.").arg(out.fileName()));
    QTextStream(stdout) << publicKeyOf(sk).toHex() << Qt::endl;
    return 0;
}

int verify(const QString& publicKeyText, const QString& installer)
{
    const QByteArray pk = InstallerSignature::keyFromText(publicKeyText.toLatin1(), InstallerSignature::publicKeyBytes);
    if (pk.isEmpty())
        return fail(QStringLiteral("Cheia publica nu este corecta."));
    if (!InstallerSignature::verifyFile(installer, InstallerSignature::signaturePathFor(installer), pk))
        return fail(QStringLiteral("Semnatura lipseste sau nu este corecta."));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (sodium_init() < 0)
        return fail(QStringLiteral("Biblioteca de criptare nu porneste."));
    if (args.size() == 2 && args[0] == QLatin1String("keygen"))
        return keygen(args[1]);
    if (args.size() == 3 && args[0] == QLatin1String("sign"))
        return sign(args[1], args[2]);
    if (args.size() == 3 && args[0] == QLatin1String("verify"))
        return verify(args[1], args[2]);
    return usage();
}
