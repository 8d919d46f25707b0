/*
 * Writes a one-page RTF sheet that records how the encrypted backups were set up and leaves a line
 * for the password to be written by hand. The text is first built whole in memory from the
 * object's fields, then saved in one step. Values pass through RtfReplace::escapeValue on the way,
 * so that their characters are not read as RTF commands.
 */
#include "documents/RecoverySheet.h"

#include "documents/RtfReplace.h"

#include <QDir>
#include <QSaveFile>

namespace {

QByteArray paragraph(const QString& text, bool bold = false)
{
    // \pard drops the previous paragraph's settings, such as the title's centring, and \sa160
    // leaves 8 points below. It does not reset bold, so bold is switched off explicitly.
    QByteArray p = "\\pard\\sa160 ";
    if (bold)
        p += "\\b ";
    p += RtfReplace::escapeValue(text);
    if (bold)
        p += "\\b0";
    return p + "\\par\r\n";
}

} // namespace

Status RecoverySheet::write(const QString& path) const
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\fs24\r\n";
    // RTF counts font size in half-points: \fs32 is 16 points for the title, and \fs24 returns to
    // 12 for the rest.
    rtf += "\\pard\\qc\\sa240\\fs32\\b "
           + RtfReplace::escapeValue(QStringLiteral("Foaie de recuperare a salvarilor "
                                                    "criptate"))
           + "\\b0\\fs24\\par\r\n";
    rtf += paragraph(QStringLiteral("Primaria: %1").arg(townHall));
    // Both values go in with one arg() call, so a "%1" inside the machine's name would not be
    // replaced in turn.
    rtf += paragraph(QStringLiteral("Criptarea salvarilor a fost pornita la %1 pe calculatorul %2.")
                         .arg(setOn.toString(QStringLiteral("dd.MM.yyyy")), machine));
    rtf += paragraph(QStringLiteral("Parola salvarilor (scrieti-o de mana; programul nu o pastreaza nicaieri):"), true);
    rtf += paragraph(QStringLiteral("________________________________________________"));
    rtf += paragraph(QStringLiteral("Fara aceasta parola nicio salvare criptata nu mai poate fi deschisa, de nimeni. "
                                    "Pastrati foaia in seiful primariei."));
    rtf += paragraph(QStringLiteral("Unde se pastreaza cheia"), true);
    rtf += paragraph(QStringLiteral("Pe acest calculator cheia derivata din parola este pastrata, sigilata, in %1 "
                                    "(fisier pe care il poate citi doar proprietarul lui), pentru salvarile automate. "
                                    "Un alt calculator cere parola o data, apoi o pastreaza la fel.")
                         .arg(QDir::toNativeSeparators(keyFile)));
    rtf += paragraph(QStringLiteral("Pentru un program de citire"), true);
    // Each chained arg() fills the lowest marker still left, so the calls have to stay in the
    // order %1 to %4.
    rtf += paragraph(QStringLiteral("Cheia: Argon2id, sare %1, %2 treceri, %3 octeti de memorie; valoare de "
                                    "verificare %4. Formatul salvarilor criptate este descris in documentatia "
                                    "programului (encrypted-archives.md).")
                         .arg(saltHex)
                         .arg(opsLimit)
                         .arg(memLimit)
                         .arg(checkHex));
    // Closes the group opened by the "{\rtf1" header.
    rtf += "}\r\n";

    // QSaveFile writes to a temporary file and puts it in place only at commit(), so a failed or
    // short write leaves an earlier sheet as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit())
        return Status::failure(QStringLiteral("Nu pot scrie foaia de recuperare %1 (%2).")
                                   .arg(QDir::toNativeSeparators(path), out.errorString()));
    return Status::success();
}
