#pragma once

#include "core/Result.h"

#include <QString>

class Settings;

// The administrator password, kept in INIT / WIN of Focarix.set as a salted
// Argon2id hash; empty means that no password is set. Letter case counts.
// A data folder coming from the older program holds the password in its
// reversible scrambled form instead: it is accepted once and then replaced by
// the hash.
class AdminPassword
{
public:
    explicit AdminPassword(Settings& settings);

    bool isSet() const;
    // True when the stored value was made from this password. An empty answer
    // never verifies. A stored value in the older scrambled form that matches is
    // replaced at once by the hash of the password.
    bool verify(const QString& password);
    // Stores the hash of a new password; an empty password removes it.
    Status change(const QString& password);

    static QString hash(const QString& password); // empty when hashing failed
    static bool verifyHash(const QString& password, const QString& hash);
    static bool isHash(const QString& stored);
    // The older program's stored form of a password (deterministic); empty for
    // an empty password.
    static QString scramblePassword(const QString& password);

private:
    Settings& m_settings;
};
