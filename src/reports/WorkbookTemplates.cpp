/*
 * Maps a report's resource name to the path of the workbook it starts from, using one fixed table.
 * A template whose file name is in TemplateCatalog is looked for in the data folder, the others
 * come straight from the resources built into the program. reportTemplate ties the steps together:
 * find the entry, work out its path, then fall back to the built-in copy if the data folder has
 * none.
 */
#include "reports/WorkbookTemplates.h"

#include "admin/TemplateCatalog.h"
#include "core/FileNames.h"

#include <QFileInfo>

// Outside any namespace, as Qt's resource initialisation requires.
static void initWorkbookTemplateResources()
{
    Q_INIT_RESOURCE(workbook_templates);
}

bool WorkbookTemplates::Template::editable() const
{
    return TemplateCatalog::find(fileName) != nullptr;
}

void WorkbookTemplates::init()
{
    // A static local is initialised once, even with several threads calling, so init can be called
    // before each use at no real cost.
    static const bool done = [] {
        initWorkbookTemplateResources();
        return true;
    }();
    Q_UNUSED(done);
}

const QList<WorkbookTemplates::Template>& WorkbookTemplates::all()
{
    static const QList<Template> list{
        {QStringLiteral("AJPIS"), QStringLiteral("Anexa13_21.xlsx")},
        {QStringLiteral("Anexa13"), QStringLiteral("Anexa13_Cumulat.xlsx")},
        {QStringLiteral("Anexa13BC"), QStringLiteral("Anexa13_Bacau.xlsx")},
        {QStringLiteral("Anexa14"), QStringLiteral("Anexa14.xlsx")},
        {QStringLiteral("Anexa15"), QStringLiteral("Anexa15.xlsx")},
        {QStringLiteral("Anexa16"), QStringLiteral("Anexa16.xlsx")},
        {QStringLiteral("Anexa17"), QStringLiteral("Anexa17.xlsx")},
        {QStringLiteral("Anexa22"), QStringLiteral("Anexa22.xlsx")},
        {QStringLiteral("Anexa23"), QStringLiteral("Anexa23.xlsx")},
        {QStringLiteral("Anexa24"), QStringLiteral("Anexa24.xlsx")},
        {QStringLiteral("Anexa25"), QStringLiteral("Anexa25.xlsx")},
        {QStringLiteral("Stat"), QStringLiteral("Stat.xlsx")},
        {QStringLiteral("StabilireU"), QStringLiteral("StabilireU.xlsx")},
        {QStringLiteral("ListaPers"), QStringLiteral("ListaPers.xlsx")},
        {QStringLiteral("SitMem"), QStringLiteral("SitMem.xlsx")},
        {QStringLiteral("Control"), QStringLiteral("Control.xlsx")},
        {QStringLiteral("TrezAnx2"), QStringLiteral("Anexa2.xlsx")},
        {QStringLiteral("CEZ"), QStringLiteral("CEZ.xlsx")},
        {QStringLiteral("EONGaz"), QStringLiteral("EONGaz.xlsx")},
        {QStringLiteral("Grila"), QStringLiteral("Grila.xlsx")},
    };
    return list;
}

const WorkbookTemplates::Template* WorkbookTemplates::find(const QString& resource)
{
    // The whole name is compared, so "anexa13" finds Anexa13 and not Anexa13BC. The returned
    // pointer stays valid because the list is static and const.
    for (const Template& t : all())
        if (t.resource.compare(resource, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString WorkbookTemplates::resourcePath(const Template& t)
{
    return QStringLiteral(":/Model/") + t.resource;
}

QString WorkbookTemplates::templatePath(const Template& t, const QString& dataFolder)
{
    // Registers the resources before a path into them is handed out; the fallback in
    // reportTemplate relies on this call as well.
    init();
    return t.editable() ? FileNames::resolve(dataFolder, t.fileName) : resourcePath(t);
}

QString WorkbookTemplates::reportTemplate(const QString& resource, const QString& dataFolder)
{
    const Template* t = find(resource);
    if (!t)
        return QString();
    const QString path = templatePath(*t, dataFolder);
    // With no Stat.xlsx in the data folder, an editable "Stat" gives ":/Model/Stat". A template
    // that is not editable already has its resource path and skips the disk check.
    return t->editable() && !QFileInfo::exists(path) ? resourcePath(*t) : path;
}

