#include "admin/AdminPassword.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "core/TextCodec.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const QLatin1String HashPrefix("$argon2id$");

// The older program's scrambling. Every value here must match what the older
// workstations wrote into WIN: change one and no password they stored verifies.
namespace Scramble {
constexpr quint32 Multiplier = 134775813; // seed := seed * Multiplier + Increment (mod 2^32)
constexpr quint32 Increment = 1;
constexpr quint32 InsertBound = 8; // characters inserted: a draw below InsertBound, plus InsertMinimum
constexpr quint32 InsertMinimum = 4;
constexpr quint32 FillFirst = 33; // inserted characters: codes FillFirst .. FillFirst + FillCount - 1
constexpr quint32 FillCount = 94;
constexpr quint32 SwapBound = 16; // swaps: a draw below SwapBound, plus SwapMinimum
constexpr quint32 SwapMinimum = 8;
} // namespace Scramble

// The 32-bit linear congruential generator; a draw below n steps it first and
// takes the high bits of the new state.
class Generator
{
public:
    explicit Generator(quint32 seed) : m_state(seed) {}
    quint32 below(quint32 n)
    {
        m_state = m_state * Scramble::Multiplier + Scramble::Increment;
        return quint32((quint64(m_state) * n) >> 32);
    }

private:
    quint32 m_state;
};

// A value as it reads back from the settings file (trimmed, one pair of
// enclosing quotes taken off), so that a scrambled text is compared with what
// the file gives.
QString asReadBack(const QString& value)
{
    QString v = value.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

} // namespace

AdminPassword::AdminPassword(Settings& settings) : m_settings(settings) {}

QString AdminPassword::hash(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    return QString::fromLatin1(out);
}

bool AdminPassword::isHash(const QString& stored)
{
    return stored.startsWith(HashPrefix);
}

QString AdminPassword::scramblePassword(const QString& password)
{
    // The older program worked on the password's 8-bit (Windows-1250) codes.
    QByteArray p = TextCodec::encode(password);
    if (p.isEmpty())
        return {};
    quint32 seed = 0;
    for (const char c : p)
        seed += static_cast<unsigned char>(c);
    Generator random(seed);

    const quint32 inserts = random.below(Scramble::InsertBound) + Scramble::InsertMinimum;
    for (quint32 n = 0; n < inserts; ++n) {
        const quint32 position = random.below(quint32(p.size())); // 0-based: before the 1-based position + 1
        const char c = char(random.below(Scramble::FillCount) + Scramble::FillFirst);
        p.insert(qsizetype(position), c);
    }
    const quint32 swaps = random.below(Scramble::SwapBound) + Scramble::SwapMinimum;
    p.prepend(' ');
    // 1-based positions i and j from 2 to length - 1; the first character is the
    // scratch place and keeps the last value put there.
    const quint32 span = quint32(p.size()) - 2;
    for (quint32 n = 0; n < swaps; ++n) {
        const qsizetype i = random.below(span) + 1;
        const qsizetype j = random.below(span) + 1;
        p[0] = p[i];
        p[i] = p[j];
        p[j] = p[0];
    }
    return TextCodec::decode(p);
}

bool AdminPassword::verifyHash(const QString& password, const QString& hash)
{
    if (password.isEmpty() || !isHash(hash) || !sodiumReady())
        return false;
    const QByteArray stored = hash.toLatin1();
    if (stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size()))
           == 0;
}

bool AdminPassword::isSet() const
{
    // A settings file that cannot be read hides whether a password is set: ask for one.
    const Result<QString> stored = m_settings.dataFile().readChecked(SettingsKeys::Init, SettingsKeys::Win);
    return !stored || !stored.value().isEmpty();
}

bool AdminPassword::verify(const QString& password)
{
    const QString stored = m_settings.readSetting(SettingsKeys::Init, SettingsKeys::Win);
    if (isHash(stored))
        return verifyHash(password, stored);
    // Anything else was written by the older program.
    if (password.isEmpty() || stored.isEmpty() || asReadBack(scramblePassword(password)) != stored)
        return false;
    // The scrambled form can be read back by anyone with the file: replace it now.
    // Should the write fail, the old value stays and the next login tries again.
    if (const QString h = hash(password); !h.isEmpty())
        (void)m_settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, h);
    return true;
}

Status AdminPassword::change(const QString& password)
{
    if (password.isEmpty())
        return m_settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, QString());
    const QString h = hash(password);
    if (h.isEmpty())
        return Status::failure(QStringLiteral("Parola nu a putut fi memorata."));
    return m_settings.writeSetting(SettingsKeys::Init, SettingsKeys::Win, h);
}
