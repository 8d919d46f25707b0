#pragma once

#include "admin/AdminData.h"
#include "core/Result.h"
#include "documents/DocumentFields.h"

#include <QString>
#include <QStringList>

#include <optional>

class Clock;
class Dataset;

// The documents of one application: the two application forms and the field
// investigation, kept in the data folder (C<NRCRT>.rtf, CS<NRCRT>.rtf,
// A<NRCRT>.rtf) and never filled again once there, and the verification sheet,
// made anew in the temporary folder each time.
class ApplicationDocuments
{
public:
    enum class Kind { Form, FormShort, Investigation, Sheet };

    ApplicationDocuments(QString dataFolder, QString tempFolder, AdminData admin, const Clock& clock);

    struct Outcome
    {
        QString path;
        bool kept = false;    // an existing document, shown as it is
        QStringList warnings; // "Cerere/Ancheta" warnings about the household, in order
    };
    // Fills (or finds) the document of the application with that key. With a month,
    // an application of another month is unknown too.
    Result<Outcome> produce(Kind kind, qint64 nrcrt, std::optional<int> lunaCrt = std::nullopt) const;

    // The application form with nothing filled (every placeholder as ten dots), for
    // the clerk to hand out: a new file of the temporary folder.
    Result<QString> blankForm() const;

    // The kept document's path (C, CS or A); empty for the sheet.
    static QString keptPath(const QString& dataFolder, Kind kind, qint64 nrcrt);
    // Members of the application by role, as the forms list them.
    Result<DocumentFields::Household> household(qint64 nrcrt) const;
    // The children of the application: more than 4 take the ten-children form.
    static bool needsTenChildren(const DocumentFields::Household& household) { return household.copii.size() > 4; }

    static DocumentFields::Row rowOf(const Dataset& ds);

private:
    QString m_dataFolder;
    QString m_tempFolder;
    AdminData m_admin;
    const Clock& m_clock;
};
