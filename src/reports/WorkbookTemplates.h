#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

// The workbook templates the program carries (resources ":/Model/<resource>"), and
// which of them live as editable copies in the data folder, where the office may
// change them and restore them.
class WorkbookTemplates
{
public:
    struct Template
    {
        QString resource; // "Anexa15"; looked up without regard to case
        QString fileName; // "Anexa15.xlsx": the editable copy, or the file a report names after it
        bool editable;    // kept in the data folder
        QString caption;  // the name the restore messages use; empty for the others
    };

    // Makes the carried templates reachable (idempotent).
    static void init();
    static const QList<Template>& all();
    static const Template* find(const QString& resource);
    static QString resourcePath(const Template& t);
    // Where a report takes the template from: the data folder's copy when it is
    // an editable one, otherwise the carried one.
    static QString templatePath(const Template& t, const QString& dataFolder);
    // The same by resource name, falling back to the carried template when a data
    // folder that no program start has prepared has no editable copy yet; empty for
    // an unknown name.
    static QString reportTemplate(const QString& resource, const QString& dataFolder);
    // Writes the editable copies that are missing from the data folder; a copy
    // that is there, customised or not, stays as it is.
    static Status writeMissingCopies(const QString& dataFolder);
    // Brings back the carried form of an editable copy ("Refa modelul initial"):
    // the copy is deleted and written again. Fails, with the clerk's message,
    // when the copy cannot be deleted (open in a spreadsheet program).
    static Status restoreCopy(const Template& t, const QString& dataFolder);
};
