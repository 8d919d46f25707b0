/*
 * Loads the town hall's data and aid table from the settings into one AdminData held in memory,
 * and writes it back. Amounts are whole numbers in memory but four-decimal fixed point in the
 * settings, so loading divides by 10000 and saving multiplies by it. Loading and both setters emit
 * changed() once the data is in place. Saving emits nothing and writes what is held, so new values
 * must pass through setData first. The backup and server folders are machine settings, which
 * saving leaves alone.
 */
#include "admin/AdminSettings.h"

#include "admin/Counties.h"
#include "admin/DataLocations.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SK = SettingsKeys;

namespace {

// The number follows the prefix without padding. Loading and saving both build their row names
// here, which keeps them in step.
QString key(QLatin1String prefix, int n)
{
    return prefix + QString::number(n);
}

// 1259999 (125.9999) gives 125, and -15000 gives -1, not -2.
qint64 whole(qint64 fixedPoint)
{
    return fixedPoint / 10000; // cut toward zero
}

// The stored number, cut to a whole number; nothing when absent or not a number.
std::optional<qint64> storedWhole(const QString& text)
{
    bool ok = false;
    // Empty text, a decimal comma or trailing letters make this fail, so "0" gives 0 but "12 lei"
    // gives nothing.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Written out with four decimals first, so "1e3" reaches parseFixed as "1000.0000" and "12.7"
    // ends as 12.
    return whole(SettingsFile::parseFixed(QString::number(v, 'f', 4)));
}

} // namespace

// Reads nothing yet: loadAdminSettings must run before data() reflects the settings. The settings
// are held by reference and must outlive this object.
AdminSettings::AdminSettings(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_backupCandidates(defaultBackupFolderCandidates())
{}

// At most one folder; without a home folder the list is empty and chooseBackupFolder finds
// nothing.
QStringList AdminSettings::defaultBackupFolderCandidates()
{
    const QString folder = DataLocations::defaultBackupFolder();
    return folder.isEmpty() ? QStringList() : QStringList{folder};
}

void AdminSettings::setData(const AdminData& data)
{
    // Assigned before the signal, because directly connected listeners run inside the emit and may
    // read data().
    m_data = data;
    Q_EMIT changed();
}

void AdminSettings::setServerPath(const QString& path)
{
    // Held in memory only; the next loadAdminSettings replaces it with the stored server path.
    m_data.caleServer = path;
    Q_EMIT changed();
}

QString AdminSettings::chooseBackupFolder()
{
    for (const QString& folder : m_backupCandidates) {
        // The result is ignored because isDir settles it: a folder that could not be made, or a
        // plain file of that name, moves on to the next candidate.
        QDir().mkpath(folder);
        if (QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return {};
}

void AdminSettings::loadAdminSettings()
{
    AdminData& d = m_data;

    QString backup = m_settings.readMachineSetting(SK::CaleSalvari);
    if (backup.isEmpty()) {
        backup = chooseBackupFolder();
        // Not remembered when the machine settings cannot be written: chosen again next time.
        if (!backup.isEmpty())
            (void)m_settings.writeMachineSetting(SK::CaleSalvari, backup);
    }
    // The "-" is only held here; it is not written to the machine settings.
    d.caleSalvari = backup.isEmpty() ? QStringLiteral("-") : backup;

    const QString server = m_settings.readMachineSetting(SK::Server);
    d.caleServer = server.isEmpty() ? QStringLiteral("-") : server;

    const QString uat = m_settings.readSetting(SK::Setari, SK::Uat);
    if (uat.isEmpty()) {
        d.uat = AdminData::uatKinds().constFirst();
    } else {
        // A stored kind that matches none stays empty, while a missing one took the first kind
        // above. A match takes the spelling of the list.
        d.uat.clear();
        for (const QString& kind : AdminData::uatKinds())
            if (kind.compare(uat, Qt::CaseInsensitive) == 0)
                d.uat = kind;
    }

    d.primaria = m_settings.readSetting(SK::Setari, SK::Primaria);
    d.codFiscal = m_settings.readSetting(SK::Setari, SK::Sirues);
    // A missing or unknown name gives -1, which validateAdminData refuses.
    d.judet = Counties::indexOf(m_settings.readSetting(SK::Setari, SK::Judet).toUpper());
    // The stored county code replaces what a county change would propose.
    d.codJud = m_settings.readSetting(SK::Setari, SK::CodJud);
    d.primar = m_settings.readSetting(SK::Setari, SK::Primar);
    // Stored under Viceprimar; saveAdminSettings uses the same pairing, and the two must change
    // together.
    d.secretar = m_settings.readSetting(SK::Setari, SK::Viceprimar);
    d.contabil = m_settings.readSetting(SK::Setari, SK::Contabil);
    d.intocmit = m_settings.readSetting(SK::Setari, SK::Intocmit);
    d.director = m_settings.readSetting(SK::Setari, SK::Director);

    bool ok = false;
    const int tipLoc = m_settings.readSetting(SK::Setari, SK::TipLoc).trimmed().toInt(&ok);
    // Kept a valid position in localityKinds(): text, -1 or a number equal to the list's size
    // becomes 0.
    d.tipLoc = ok && tipLoc >= 0 && tipLoc < AdminData::localityKinds().size() ? tipLoc : 0;

    // Names count from 1 and the arrays from 0, so row 1 fills lim[0] and cu[0]. A stored "0" is
    // not empty and does replace the held value.
    for (int n = 1; n <= AdminData::AidRows; ++n) {
        const QString lim = m_settings.readSetting(SK::Setari, key(SK::LimPrefix, n));
        if (!lim.isEmpty())
            d.lim[n - 1] = whole(SettingsFile::parseFixed(lim));
        const QString cu = m_settings.readSetting(SK::Setari, key(SK::CuPrefix, n));
        if (!cu.isEmpty())
            d.cu[n - 1] = whole(SettingsFile::parseFixed(cu));
    }

    const std::pair<QLatin1String, qint64*> supplements[] = {
        {SK::IndL, &d.indL}, {SK::IndG, &d.indG}, {SK::IndT, &d.indT}, {SK::IndE, &d.indE}, {SK::IndE2, &d.indE2}};
    // Unlike the rows above, text that is not a number also leaves the field as it was.
    for (const auto& [name, field] : supplements)
        if (const auto v = storedWhole(m_settings.readSetting(SK::Setari, name)))
            *field = *v;

    // Only an exact "DA" means yes; a missing value resets the field to false.
    d.cuOle = m_settings.readSetting(SK::Setari, SK::CuOle) == QLatin1String("DA");
    Q_EMIT changed();
}

Status AdminSettings::saveAdminSettings()
{
    const AdminData& d = m_data;
    const std::pair<QLatin1String, QString> texts[] = {{SK::Uat, d.uat},
                                                       {SK::Primaria, d.primaria},
                                                       {SK::Sirues, d.codFiscal},
                                                       {SK::Judet, d.judetName()},
                                                       {SK::CodJud, d.codJud},
                                                       {SK::Primar, d.primar},
                                                       {SK::Viceprimar, d.secretar},
                                                       {SK::Contabil, d.contabil},
                                                       {SK::Intocmit, d.intocmit},
                                                       {SK::Director, d.director},
                                                       {SK::TipLoc, QString::number(d.tipLoc)}};
    // Values written before a failing one are not put back.
    for (const auto& [name, value] : texts)
        if (Status s = m_settings.writeSetting(SK::Setari, name, value); !s)
            return s;

    for (int n = 1; n <= AdminData::AidRows; ++n) {
        // 125 goes out as 1250000 and loads again as 125; a fraction cut while loading is gone
        // after a save.
        if (Status s = m_settings.writeSettingValue(SK::Setari, key(SK::LimPrefix, n), d.lim[n - 1] * 10000); !s)
            return s;
        if (Status s = m_settings.writeSettingValue(SK::Setari, key(SK::CuPrefix, n), d.cu[n - 1] * 10000); !s)
            return s;
    }
    const std::pair<QLatin1String, qint64> supplements[] = {
        {SK::IndL, d.indL}, {SK::IndG, d.indG}, {SK::IndT, d.indT}, {SK::IndE, d.indE}, {SK::IndE2, d.indE2}};
    for (const auto& [name, value] : supplements)
        if (Status s = m_settings.writeSettingValue(SK::Setari, name, value * 10000); !s)
            return s;

    return m_settings.writeSetting(SK::Setari, SK::CuOle, d.cuOle ? QStringLiteral("DA") : QStringLiteral("NU"));
}
