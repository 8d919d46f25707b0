#include "updater/PendingInstaller.h"

#include "core/Settings.h"
#include "core/SettingsKeys.h"
#include "updater/InstallerSignature.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace SK = SettingsKeys;

PendingInstaller::PendingInstaller(Settings& settings, QString folder, QByteArray publicKey, Launcher launcher)
    : m_settings(settings), m_folder(std::move(folder)), m_publicKey(std::move(publicKey)),
      m_launch(std::move(launcher))
{
    if (!m_launch)
        m_launch = [](const QString& program, const QStringList& arguments, const QString& folder) {
            return QProcess::startDetached(program, arguments, folder);
        };
}

QString PendingInstaller::rejectedNotice()
{
    return QStringLiteral("Actualizarea descarcata nu poarta semnatura producatorului si a fost stearsa.");
}

PendingInstaller::Outcome PendingInstaller::handOver(const QString& programPath)
{
    const QString path = QDir(m_folder).filePath(fileName());
    const QString signature = InstallerSignature::signaturePathFor(path);
    const bool launched = m_settings.readSetting(SK::Const, SK::Lansat) == QLatin1String("DA");
    QFile file(path);
    if (!file.exists()) {
        if (launched)
            (void)m_settings.writeSetting(SK::Const, SK::Lansat, QStringLiteral("NU"));
        return Outcome::None;
    }
    // Still being written by the updater, or held by the installer itself.
    if (!file.open(QIODevice::ReadWrite))
        return Outcome::None;
    file.close();
    auto remove = [&] {
        QFile::remove(path);
        QFile::remove(signature);
    };
    if (launched) {
        remove();
        return Outcome::Deleted;
    }
    if (!InstallerSignature::verifyFile(path, signature, m_publicKey)) {
        remove();
        return Outcome::Rejected;
    }
    // Marked first, so that an installer that fails half way is not started again.
    if (Status s = m_settings.writeSetting(SK::Const, SK::Lansat, QStringLiteral("DA")); !s)
        return Outcome::NotStarted;
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!m_launch(path, {programPath}, m_folder))
        return Outcome::NotStarted;
    return Outcome::Started;
}
