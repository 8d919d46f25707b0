/*
 * Carries out two commands that write XML files for agencies. Both take the office's data from the
 * caller, ask for a folder, fill a request and run the export service with the counter shown
 * around it, then tell the clerk the outcome. The ANPIS command settles the file name first so
 * that it can ask about replacing, while the F2201 command reads and checks the people before it
 * asks for a folder. Nothing is remembered between calls, and an empty string stands for a refusal
 * as well as a failure.
 */
#include "gui/reports/AgencyExportCommands.h"

#include "core/Clock.h"
#include "gui/widgets/Dialogs.h"
#include "reports/AnpisExport.h"
#include "reports/F2201Export.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

QString AgencyExportCommands::exportDateAnpisXml(const AgencyExportSources& s)
{
    const std::optional<QString> folder =
        m_dialogs.browseFolder(QStringLiteral("Alegeti directorul unde punem XML-ul"), QString());
    if (!folder)
        return QString();
    const QString name = AnpisExport::fileName(s.admin);
    const QString path = QDir(*folder).filePath(name);
    // The question comes before the export starts, while the old file is still whole; an answer
    // other than AnswerYes leaves it as it was.
    if (QFileInfo::exists(path)
        && m_dialogs.mesaj(QStringLiteral("Extragere date ANPIS-XML"),
                           QStringLiteral("\r Fisierul ") + name + QStringLiteral(" exista!\rDoriti sa-l inlocuim?"),
                           Dialogs::DaNu, Dialogs::Warning)
               != Dialogs::AnswerYes)
        return QString();
    AnpisRequest r;
    r.dataFolder = s.dataFolder;
    r.admin = s.admin;
    r.monthInWork = s.monthInWork;
    r.locale = QLocale::system();
    m_dialogs.showCounter(QStringLiteral("Generez XML-ul..."), 1);
    const Status st = AnpisExport::write(r, path);
    // Hidden before the status is tested, so the counter is gone on both paths when a message
    // opens.
    m_dialogs.hideCounter();
    if (!st) {
        m_dialogs.mesaj(QStringLiteral("Export ANPIS"), st.error(), Dialogs::OK, Dialogs::Error);
        return QString();
    }
    m_dialogs.mesaj(QStringLiteral("Export Date ANPIS"),
                    QStringLiteral("\rXML-ul a fost creat: ") + name + QStringLiteral("\rTrimiteti-l la ANPIS!"),
                    Dialogs::OK, Dialogs::Information);
    return path;
}

QString AgencyExportCommands::formularulF2201(const AgencyExportSources& s)
{
    // Read ahead of the questions, so a failed read or an empty month ends the command before the
    // clerk has chosen anything.
    const Result<QList<F2201Person>> people = F2201Export::people(s.dataFolder, s.monthInWork);
    if (!people) {
        m_dialogs.mesaj(QStringLiteral("F 2201"), u'\r' + people.error(), Dialogs::OK, Dialogs::Error);
        return QString();
    }
    if (people.value().isEmpty()) {
        m_dialogs.mesaj(QStringLiteral("F 2201"), QStringLiteral("\rNu aveti nicio persoana pe luna curenta!"),
                        Dialogs::OK, Dialogs::Error);
        return QString();
    }
    // The authority gets the people as the tables hold them; the clerk sees first
    // whose CNP it will refuse and may correct the applications instead.
    if (const QString wrong = F2201Export::cnpWarning(people.value(), m_clock.today());
        !wrong.isEmpty()
        && m_dialogs.mesaj(QStringLiteral("F 2201"), wrong + QStringLiteral("\rContinuam asa?"), Dialogs::DaNu,
                           Dialogs::Question)
               != Dialogs::AnswerYes)
        return QString();
    const std::optional<QString> folder =
        m_dialogs.browseFolder(QStringLiteral("Alegeti directorul unde punem Raportul"), QString());
    if (!folder)
        return QString();
    F2201Request r;
    r.dataFolder = s.dataFolder;
    r.outputFolder = QDir::toNativeSeparators(*folder);
    r.admin = s.admin;
    r.monthInWork = s.monthInWork;
    m_dialogs.showCounter(QStringLiteral("Generez XML-ul..."), 1);
    // Gets the list that was read and checked above, so the clerk's answer to the CNP warning
    // applies to these same people.
    const Result<QStringList> written = F2201Export::write(r, people.value(), m_clock);
    m_dialogs.hideCounter();
    if (!written) {
        m_dialogs.mesaj(QStringLiteral("ANAF F2201"), written.error(), Dialogs::OK, Dialogs::Error);
        return QString();
    }
    m_dialogs.mesaj(QStringLiteral("ANAF F2201"), QStringLiteral("\rXML a fost creat!\rIncarcati-l in DuckIntegrator!"),
                    Dialogs::OK, Dialogs::Information);
    // first() needs a non-empty list, so this relies on a successful write naming at least one
    // file.
    return written.value().first();
}
