#pragma once

#include "core/Result.h"

#include <QList>
#include <QString>

#include <optional>

// The RTF templates the program carries (":/Model/<resource>") and the files they
// are written out to in the data folder, where the users may change them. One
// table for everything that lists, writes out or restores a template.
struct DocumentTemplate
{
    QString resource; // "Cerere"
    QString file;     // "ModCerere.rtf"; empty: never kept in the data folder
    QString title;    // what the user sees
};

class DocumentTemplates
{
public:
    static const QList<DocumentTemplate>& all();
    static std::optional<DocumentTemplate> byResource(const QString& resource);
    static std::optional<DocumentTemplate> byFile(const QString& file);
    static QString resourcePath(const DocumentTemplate& t);

    // Registers the carried templates; the program and the tools call it once.
    static void initResources();

    // The template's file in the data folder. A missing one is written out from the
    // carried copy first, as the start-up does; a file there is never replaced.
    static Result<QString> pathIn(const QString& dataFolder, const QString& resource);
};
