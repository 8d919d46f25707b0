/*
 * Proposes the default backup folder and checks the folders chosen for network data and for
 * backups. Each check returns an empty list when the folder is accepted, or a single refusal for
 * the first rule it breaks.
 */
#include "admin/DataLocations.h"

#include "core/FileNames.h"
#include "core/RuntimeContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Canonical paths resolve links, so a folder reached through a link still counts as the same one.
// They are empty for a path that does not exist; then the cleaned texts are compared without
// regard to case.
bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// A refused choice: its message, and nothing is stored.
Problem refusal(const QString& heading, const QString& text)
{
    return {Problem::Kind::Fail, {}, heading, text, Problem::Tone::Error};
}

} // namespace

QString DataLocations::defaultBackupFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral("Salvari_Date"));
}

QString DataLocations::chosen(const QString& folder)
{
    QString f = folder;
    // Stops at one character so that the root "/" survives; "/srv/date//" becomes "/srv/date".
    while (f.size() > 1 && (f.endsWith(u'/') || f.endsWith(u'\\')))
        f.chop(1);
    return f;
}

QList<Problem> DataLocations::checkServerFolder(const RuntimeContext& context, const QString& folder)
{
    if (sameFolder(folder, context.dataFolder()) || sameFolder(folder, context.localDataFolder()))
        return {refusal(QStringLiteral("Selectare Cale salvari"), QStringLiteral("Nu puteti salva aici!"))};
    // The first missing table ends the check; a folder bearing a table's name does not pass
    // isFile.
    for (const char* table : {"Cereri.dbf", "Oameni.dbf", "Log.dbf"})
        if (!QFileInfo(FileNames::resolve(folder, QString::fromLatin1(table))).isFile())
            return {refusal(QStringLiteral("Conectare server"),
                            QStringLiteral("Baza de date ") + folder + QStringLiteral("\r")
                                + QStringLiteral("NU este corecta!") + QStringLiteral("\r")
                                + QStringLiteral("Verificati ce-ati ales!"))};
    return {};
}

QList<Problem> DataLocations::checkBackupFolder(const RuntimeContext& context, const QString& folder)
{
    if (context.isNetworkMode())
        return {refusal(QStringLiteral("Salvare Automata"), QStringLiteral("Numai Serverul poate salva automat!"))};
    QFile probe(QDir(folder).filePath(QStringLiteral("test.txt")));
    // Asked before opening, since opening creates the file and would hide whether it was there.
    const bool existed = probe.exists();
    // Really opening a file proves that the folder can be written. Append keeps the content of an
    // existing test.txt, which WriteOnly alone would empty.
    if (!QFileInfo(folder).isDir() || !probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return {refusal(QStringLiteral("Stabilire cale salvari"),
                        QStringLiteral("Nu pot scrie in ") + folder + QStringLiteral(" !") + QStringLiteral("\r")
                            + QStringLiteral("Alegeti alta cale, unde sa pot scrie!"))};
    probe.close();
    if (!existed) // a file of that name that was there already stays
        probe.remove();
    return {};
}
