#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

class RuntimeContext;

// Brings a data folder made by an older version up to this one, at every start
// after the tables are created and the history is trimmed. Template steps run
// once per data folder (by the version stored in its Focarix.set); table steps
// look at Cereri.dbf itself and run whenever it lacks what they add.
class SchemaUpgrade
{
public:
    // Deletes the named templates of the data folder that the program carries and
    // writes the carried templates out again; the program's start-up supplies it.
    using TemplateRefresh = std::function<Status(const QStringList& fileNames)>;

    // Without a refresh the template steps do nothing.
    explicit SchemaUpgrade(QString dataFolder, TemplateRefresh refreshTemplates = {});
    SchemaUpgrade(const RuntimeContext& context, TemplateRefresh refreshTemplates = {});

    // Reads the stored version, writes this version, then runs the steps in their
    // order. A width change that cannot be made is skipped; any other error stops
    // the upgrade with its message.
    Status upgradeTables();

    enum class WidthChange {
        Done,
        Skipped, // the table could be opened but not restructured; it is left as it was
    };
    // Changes the declared width of one field, keeping every row (the table is
    // rebuilt into a new file that replaces it). Fails when the table cannot be
    // opened exclusively or lacks the field. By table name in a data folder, or by path.
    static Result<WidthChange> setFieldWidth(const QString& dataFolder, const QString& tableName, const QString& field,
                                             int width);
    static Result<WidthChange> setFieldWidth(const QString& tablePath, const QString& field, int width);

    // A refresh for the start-up: deletes those of the named files that are in
    // `carried` (without regard to case), then runs `writeOut`, which writes every
    // carried template that is missing. A template the program does not carry is
    // never deleted, since nothing would write it back; an .xls one whose .xlsx
    // successor is carried is.
    static TemplateRefresh replaceCarried(const QString& dataFolder, const QStringList& carried,
                                          std::function<Status()> writeOut);

private:
    Status refresh(const QStringList& fileNames) const;
    Result<bool> widen(const QStringList& fields, int width) const;
    Status execute(const QString& statement) const;

    QString m_dataFolder;
    TemplateRefresh m_refreshTemplates;
};
