#include "updater/UpdateService.h"

#include "net/HttpDownloader.h"
#include "updater/InstallerSignature.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

UpdateService::UpdateService(Config config)
    : m_config(std::move(config)), m_running(UpdateList::parseVersion(m_config.version))
{}

QUrl UpdateService::listRequest() const
{
    auto item = [](const char* name, const QString& value) {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
    };
    QByteArray query = item("pr", QString::number(m_config.product)) + '&' + item("nj", m_config.county) + '&'
                       + item("lc", m_config.uat) + '&' + item("ver", m_config.version);
    QUrl url = m_config.listAddress;
    const QByteArray existing = url.query(QUrl::FullyEncoded).toLatin1();
    if (!existing.isEmpty())
        query = existing + '&' + query;
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

UpdateService::Outcome UpdateService::fetch(const QUrl& url, const QString& path)
{
    HttpDownloader::FileOptions options;
    options.timeoutMs = m_config.timeoutMs;
    options.stopRequested = [this] { return m_stop; };
    options.progress = m_progress;
    switch (HttpDownloader::getToFile(url, path, options)) {
    case HttpDownloader::FileOutcome::Done:
        break;
    case HttpDownloader::FileOutcome::Stopped:
        return Stopped;
    case HttpDownloader::FileOutcome::Failed:
        return Failed;
    }
    // An error page of the server in place of the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed;
    const bool errorPage = file.readLine().trimmed().startsWith("<!");
    file.close();
    if (errorPage) {
        file.remove();
        return Failed;
    }
    return Done;
}

UpdateService::Outcome UpdateService::readUpdateList()
{
    m_stop = false;
    m_list = UpdateList();
    const QString path = QDir(m_config.folder).filePath(QStringLiteral("info.txt"));
    if (const Outcome o = fetch(listRequest(), path); o != Done)
        return o;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed;
    const QByteArray text = file.readAll();
    file.close();
    file.remove();
    m_list = UpdateList::parse(QString::fromUtf8(text), m_config.product, m_running);
    return m_list.newer && !installerPath().isEmpty() ? Done : NoUpdate;
}

QString UpdateService::installerName(const QString& address)
{
    QString name = QUrl(address.trimmed()).path(QUrl::FullyDecoded);
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

QString UpdateService::installerPath() const
{
    const QString name = installerName(m_list.fileAddress);
    return name.isEmpty() ? QString() : QDir(m_config.folder).filePath(name);
}

UpdateService::Outcome UpdateService::downloadInstaller()
{
    m_stop = false;
    const QString target = installerPath();
    if (target.isEmpty())
        return Failed;
    const QString signature = InstallerSignature::signaturePathFor(target);
    // Nothing unchecked ever carries the installer's name, not even for a moment.
    const QString part = target + QStringLiteral(".part");
    const QString partSignature = signature + QStringLiteral(".part");
    auto clear = [&] {
        QFile::remove(part);
        QFile::remove(partSignature);
    };
    if (const Outcome o = fetch(QUrl(m_list.fileAddress.trimmed()), part); o != Done)
        return o;
    const Outcome o = fetch(QUrl(InstallerSignature::signaturePathFor(m_list.fileAddress.trimmed())), partSignature);
    if (o == Stopped) {
        clear();
        return Stopped;
    }
    if (o != Done || !InstallerSignature::verifyFile(part, partSignature, m_config.publicKey)) {
        clear();
        return Unsigned;
    }
    QFile::remove(target);
    QFile::remove(signature);
    if (!QFile::rename(partSignature, signature) || !QFile::rename(part, target)) {
        clear();
        QFile::remove(signature);
        return Failed;
    }
    return Done;
}

QString UpdateService::describe(Outcome outcome)
{
    switch (outcome) {
    case Done:
        return QStringLiteral("Actualizare program...");
    case NoUpdate:
        return QStringLiteral("Aveti deja ultima versiune a programului.");
    case Stopped:
        return QStringLiteral("Oprire fortata.");
    case Failed:
    case Unsigned:
        break;
    }
    return QStringLiteral("Eroare de conectare.");
}

QString UpdateService::downloadMessage(Outcome outcome)
{
    switch (outcome) {
    case Done:
        return QStringLiteral("Redeschideti programul pentru a fi actualizat!");
    case Unsigned:
        return QStringLiteral("Programul de instalare descarcat nu poarta semnatura producatorului"
                              " si a fost sters!");
    case NoUpdate:
    case Failed:
    case Stopped:
        break;
    }
    return QStringLiteral("Eroare la actualizare!");
}
