#pragma once

#include <QList>
#include <QString>

// The workbook templates the program carries (resources ":/Model/<resource>"), and
// which of them live as editable copies in the data folder.
class WorkbookTemplates
{
public:
    struct Template
    {
        QString resource; // "Anexa15"; looked up without regard to case
        QString fileName; // "Anexa15.xlsx": the editable copy, or the file a report names after it
        // Kept in the data folder, where the office may change it: one of the carried
        // templates of the administration (TemplateCatalog).
        bool editable() const;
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
};
