#include "reports/WorkbookTemplates.h"

#include "core/FileNames.h"
#include "core/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Outside any namespace, as Qt's resource initialisation requires.
static void initWorkbookTemplateResources()
{
    Q_INIT_RESOURCE(workbook_templates);
}

void WorkbookTemplates::init()
{
    static const bool done = [] {
        initWorkbookTemplateResources();
        return true;
    }();
    Q_UNUSED(done);
}

const QList<WorkbookTemplates::Template>& WorkbookTemplates::all()
{
    static const QList<Template> list{
        {QStringLiteral("AJPIS"), QStringLiteral("Anexa13_21.xlsx"), false, {}},
        {QStringLiteral("Anexa13"), QStringLiteral("Anexa13_Cumulat.xlsx"), false, {}},
        {QStringLiteral("Anexa13BC"), QStringLiteral("Anexa13_Bacau.xlsx"), false, {}},
        {QStringLiteral("Anexa14"), QStringLiteral("Anexa14.xlsx"), true, QStringLiteral("AJPIS - Anexa 14")},
        {QStringLiteral("Anexa15"), QStringLiteral("Anexa15.xlsx"), true, QStringLiteral("AJPIS - Anexa 15")},
        {QStringLiteral("Anexa16"), QStringLiteral("Anexa16.xlsx"), true, QStringLiteral("AJPIS - Anexa 16")},
        {QStringLiteral("Anexa17"), QStringLiteral("Anexa17.xlsx"), true, QStringLiteral("AJPIS - Anexa 17")},
        {QStringLiteral("Anexa22"), QStringLiteral("Anexa22.xlsx"), false, {}},
        {QStringLiteral("Anexa23"), QStringLiteral("Anexa23.xlsx"), false, {}},
        {QStringLiteral("Anexa24"), QStringLiteral("Anexa24.xlsx"), false, {}},
        {QStringLiteral("Anexa25"), QStringLiteral("Anexa25.xlsx"), false, {}},
        {QStringLiteral("Stat"), QStringLiteral("Stat.xlsx"), true, QStringLiteral("Stat de plata")},
        {QStringLiteral("StabilireU"), QStringLiteral("StabilireU.xlsx"), true,
         QStringLiteral("Dispozitie Stabilire Unica")},
        {QStringLiteral("ListaPers"), QStringLiteral("ListaPers.xlsx"), false, {}},
        {QStringLiteral("SitMem"), QStringLiteral("SitMem.xlsx"), false, {}},
        {QStringLiteral("Control"), QStringLiteral("Control.xlsx"), false, {}},
        {QStringLiteral("TrezAnx2"), QStringLiteral("Anexa2.xlsx"), false, {}},
        {QStringLiteral("CEZ"), QStringLiteral("CEZ.xlsx"), false, {}},
        {QStringLiteral("EONGaz"), QStringLiteral("EONGaz.xlsx"), false, {}},
        {QStringLiteral("Grila"), QStringLiteral("Grila.xlsx"), false, {}},
    };
    return list;
}

const WorkbookTemplates::Template* WorkbookTemplates::find(const QString& resource)
{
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
    init();
    return t.editable ? FileNames::resolve(dataFolder, t.fileName) : resourcePath(t);
}

QString WorkbookTemplates::reportTemplate(const QString& resource, const QString& dataFolder)
{
    const Template* t = find(resource);
    if (!t)
        return QString();
    const QString path = templatePath(*t, dataFolder);
    return t->editable && !QFileInfo::exists(path) ? resourcePath(*t) : path;
}

Status WorkbookTemplates::writeMissingCopies(const QString& dataFolder)
{
    init();
    QStringList failed;
    for (const Template& t : all()) {
        if (!t.editable)
            continue;
        const QString target = FileNames::resolve(dataFolder, t.fileName);
        if (QFileInfo::exists(target))
            continue;
        if (!FileOps::saveResource(t.resource, QStringLiteral("Model"), target))
            failed << t.fileName;
    }
    if (!failed.isEmpty())
        return Status::failure(QStringLiteral("Modelele %1 nu au putut fi scrise in %2!")
                                   .arg(failed.join(QStringLiteral(", ")), QDir::toNativeSeparators(dataFolder)));
    return Status::success();
}

Status WorkbookTemplates::restoreCopy(const Template& t, const QString& dataFolder)
{
    init();
    const QString target = FileNames::resolve(dataFolder, t.fileName);
    if (QFileInfo::exists(target) && (!QFile::remove(target) || QFileInfo::exists(target)))
        return Status::failure(QStringLiteral("\rModelul de ") + t.caption + QStringLiteral(" este deschis!")
                               + QStringLiteral("\r") + QStringLiteral("Inchideti-l si mai incercati odata!"));
    if (!FileOps::saveResource(t.resource, QStringLiteral("Model"), target))
        return Status::failure(QStringLiteral("\rModelul de ") + t.caption + QStringLiteral(" nu a putut fi scris in ")
                               + QDir::toNativeSeparators(dataFolder) + u'!');
    return Status::success();
}
