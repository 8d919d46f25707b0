#pragma once

#include <QString>
#include <QStringList>

// The lists an application's fields are chosen from. Civil status and schooling
// store the code at the position of the chosen text, never the text; the
// profession is stored as written, the list only proposing.
class ApplicationCodes
{
public:
    static QStringList stariCivile();
    static QStringList coduriStareCivila();
    static QStringList situatiiScolare();
    static QStringList coduriSituatieScolara();
    static QStringList situatiiProfesionale();
    static QStringList moduriPlata();
    // Roles of a household member, "beneficiar" being the holder.
    static QStringList calitati();

    // The code at a text's position and back; empty and -1 when out of the list.
    static QString codeAt(const QStringList& codes, int index);
    static int indexOfCode(const QStringList& codes, const QString& code);
};
