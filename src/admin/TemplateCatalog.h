#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The templates the program carries and writes into the data folder when they are
// missing, and how the administration form offers each for editing and restoring.
// One row per template: a new template joins by adding its row here (and its
// resource under ":/Model/").
struct CarriedTemplate
{
    QString file;     // in the data folder
    QString resource; // ":/Model/<resource>"
    QStringList menu; // path in the administration form's menu; empty: not offered there
    QString editItem; // objectNames of "Modifica modelul" and "Refa modelul initial"
    QString restoreItem;
    QString messageName; // how the messages name it

    QString resourcePath() const { return QStringLiteral(":/Model/") + resource; }
    // Whether the program has it to write out (its resource is built in).
    bool isCarried() const;
};

class TemplateCatalog
{
public:
    static const QList<CarriedTemplate>& all();
    // The row of a file of the data folder (compared without regard to case); null when none.
    static const CarriedTemplate* find(const QString& file);
    // Writes every carried template that the data folder lacks; one that is there,
    // customised or not, stays as it is. False when one could not be written.
    static bool writeOutMissing(const QString& dataFolder);
};
