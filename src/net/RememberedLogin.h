#pragma once

#include "core/Result.h"

#include <QString>

class Settings;

// The remote backup login kept for the next opening (Local.set, section CONST, keys
// EM and PS), encrypted with a key of the user's own: a random key in a file of mode
// 0600 in the user's configuration folder, libsodium's secretbox. A value still in
// the older form (each character as its three-digit code) is read once and written
// back encrypted.
class RememberedLogin
{
public:
    explicit RememberedLogin(QString keyFolder);

    // The default key folder: the user's configuration folder for the program.
    static QString defaultKeyFolder();

    Result<QString> protect(const QString& plain) const;
    struct Opened
    {
        QString text;
        bool olderForm = false;
    };
    Result<Opened> unprotect(const QString& stored) const;

    struct Login
    {
        QString email;
        QString password;
    };
    // Reads the remembered values; values in the older form are rewritten encrypted.
    Result<Login> load(Settings& settings) const;
    Status save(Settings& settings, const Login& login) const;

    // What the login boxes start with: the remembered values when "MEMOPASS" (in
    // Focarix.set) is "DA", empty boxes otherwise.
    Result<Login> atOpening(Settings& settings) const;
    // At each login: the values remembered and "MEMOPASS" "DA" when asked; else
    // only "MEMOPASS" "NU", so that the next opening starts empty.
    Status atLogin(Settings& settings, bool remember, const Login& login) const;

private:
    Result<QByteArray> key() const;
    QString m_keyFolder;
};
