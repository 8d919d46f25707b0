#pragma once

#include "core/Result.h"

#include <QString>

class Settings;

// The administrator password, kept in INIT / WIN of Focarix.set as a salted
// Argon2id hash; empty means that no password is set. Letter case counts.
class AdminPassword
{
public:
    explicit AdminPassword(Settings& settings);

    bool isSet() const;
    // True when the stored hash was made from this password. An empty answer,
    // and a stored value that is not a hash, never verify.
    bool verify(const QString& password) const;
    // Stores the hash of a new password; an empty password removes it.
    Status change(const QString& password);

    static QString hash(const QString& password); // empty when hashing failed
    static bool verifyHash(const QString& password, const QString& hash);

private:
    Settings& m_settings;
};
