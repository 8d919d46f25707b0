/*
 * Holds the one table of document templates and turns a template's name into a usable file in the
 * data folder. Lookups walk the table from the top and ignore letter case. pathIn() ties the parts
 * together: it registers the carried resources, finds the entry, and writes the file out only if
 * it is missing.
 */
#include "documents/DocumentTemplates.h"

#include "core/FileNames.h"
#include "core/FileOps.h"

#include <QDir>
#include <QFileInfo>

// Kept as a plain function outside any namespace, because Q_INIT_RESOURCE does not work inside
// one.
static void initDocumentResources()
{
    Q_INIT_RESOURCE(documents);
}

// Built at the first call and kept until the program ends, so the reference stays valid. An entry
// without a file name has no copy in the data folder, and pathIn() refuses it.
const QList<DocumentTemplate>& DocumentTemplates::all()
{
    static const QList<DocumentTemplate> list{
        {QStringLiteral("Ancheta"), QStringLiteral("ModelAncheta2.rtf"), QStringLiteral("Ancheta sociala")},
        {QStringLiteral("Cerere"), QStringLiteral("ModCerere.rtf"), QStringLiteral("Anexa 26 - Cerere")},
        {QStringLiteral("Cerere10c"), QStringLiteral("ModCerere10c.rtf"),
         QStringLiteral("Anexa 26 - Cerere (10 copii)")},
        {QStringLiteral("CerereS"), QStringLiteral("ModCerereS.rtf"), QStringLiteral("Anexa 2 - Forma prescurtata")},
        {QStringLiteral("FisaV"), QStringLiteral("FisaV.rtf"), QStringLiteral("Fisa de verificare in teren")},
        {QStringLiteral("Referat"), QStringLiteral("Referat.rtf"), QStringLiteral("Referat")},
        {QStringLiteral("Stabilire"), QStringLiteral("Stabilire.rtf"), QStringLiteral("Dispozitie de stabilire")},
        {QStringLiteral("Modificare"), QStringLiteral("Modificare.rtf"), QStringLiteral("Dispozitie de modificare")},
        {QStringLiteral("Incetare"), QStringLiteral("Incetare.rtf"), QStringLiteral("Dispozitie de incetare")},
        {QStringLiteral("Respingere"), QStringLiteral("Respingere.rtf"), QStringLiteral("Dispozitie de respingere")},
        {QStringLiteral("TrezAnx3"), QString(), QStringLiteral("Trezorerie - Anexa 3")},
    };
    return list;
}

std::optional<DocumentTemplate> DocumentTemplates::byResource(const QString& resource)
{
    for (const DocumentTemplate& t : all())
        if (t.resource.compare(resource, Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

std::optional<DocumentTemplate> DocumentTemplates::byFile(const QString& file)
{
    // Without the test for an empty file name, an empty argument would match the entry that has no
    // file.
    for (const DocumentTemplate& t : all())
        if (!t.file.isEmpty() && t.file.compare(file, Qt::CaseInsensitive) == 0)
            return t;
    return std::nullopt;
}

QString DocumentTemplates::resourcePath(const DocumentTemplate& t)
{
    return QStringLiteral(":/Model/") + t.resource;
}

void DocumentTemplates::initResources()
{
    // The initializer of a local static runs once, even when several threads arrive together, so
    // repeated calls cost nothing.
    static const bool done = [] {
        initDocumentResources();
        return true;
    }();
    Q_UNUSED(done);
}

Result<QString> DocumentTemplates::pathIn(const QString& dataFolder, const QString& resource)
{
    // Registration comes before the carried copy is needed, so callers of pathIn() don't have to
    // see to it themselves.
    initResources();
    const std::optional<DocumentTemplate> t = byResource(resource);
    if (!t || t->file.isEmpty())
        return Result<QString>::failure(QStringLiteral("Modelul %1 nu este cunoscut.").arg(resource));
    const QString path = FileNames::resolve(dataFolder, t->file);
    // The existence test comes first and short-circuits, which is what protects a file the users
    // have changed. The copy is asked for by the table's spelling, not the caller's, since
    // resource paths are case-sensitive while the lookup is not.
    if (!QFileInfo::exists(path) && !FileOps::saveResource(t->resource, QStringLiteral("Model"), path))
        return Result<QString>::failure(QStringLiteral("Nu exista modelul ") + QDir::toNativeSeparators(path)
                                        + QStringLiteral("!"));
    return path;
}
