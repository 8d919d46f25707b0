/*
 * Queries the members of the approved households and writes them into a workbook made from a
 * carried template. run() supplies the query and the names, while writeList() does the template
 * work for any dataset and resource. Each step returns its error at once, so saving is reached
 * only with a filled workbook.
 */
#include "reports/PersonList.h"

#include "core/FileOps.h"
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/sql/SqlEngine.h"

#include <QDir>

Result<QString> PersonList::run(const PersonListRequest& r)
{
    // The join on NRCRT repeats the application number beside each member; the month, the status
    // and CUAJUT are tested on the application, not on the member.
    const SqlEngine sql(r.dataFolder);
    // The households of an application come together, in the order of the applicants.
    Result<Dataset> q = sql.query(
        QStringLiteral("SELECT A.TITULAR, A.CNP, A.VENIT, A.CALITATE, A.NROM, B.NRCRT FROM \"Oameni.dbf\" A JOIN "
                       "\"Cereri.dbf\" B ON A.NRCRT=B.NRCRT WHERE B.LUNACRT=? AND (B.STATUT=\"APROBAT\" OR "
                       "B.STATUT=\"MODIFICAT\") AND B.CUAJUT=\"X\" ORDER BY B.TITULAR, B.NRCRT, A.NROM"),
        {Value::number(r.monthInWork)});
    if (!q)
        return Result<QString>::failure(q.error());
    return writeList(QStringLiteral("ListaPers"), q.value(), r.tempFolder, r.outputFile, QStringLiteral("ListP"));
}

Result<QString> PersonList::writeList(const QString& resource, Dataset& data, const QString& tempFolder,
                                      const QString& outputFile, const QString& workBase)
{
    // The templates are initialised here too, so a caller of writeList() need not have done it.
    WorkbookTemplates::init();
    const WorkbookTemplates::Template* t = WorkbookTemplates::find(resource);
    if (!t)
        return Result<QString>::failure(QStringLiteral("\rModelul %1 lipseste!").arg(resource));
    SpreadsheetEngine engine(tempFolder);
    if (const Status opened = engine.openTemplate(WorkbookTemplates::resourcePath(*t)); !opened)
        return Result<QString>::failure(opened.error());
    if (const Status filled = engine.fillFromDataset(data); !filled)
        return Result<QString>::failure(filled.error());
    // The name is chosen after the filling, so a failed template or fill never asks for a work
    // file.
    const QString path =
        outputFile.isEmpty() ? FileOps::tempFileName(tempFolder, workBase, QStringLiteral(".xlsx")) : outputFile;
    // An empty path can only come from tempFileName() here, since an empty outputFile has already
    // been replaced.
    if (path.isEmpty())
        return Result<QString>::failure(
            QStringLiteral("Nu pot crea un fisier temporar in %1!").arg(QDir::toNativeSeparators(tempFolder)));
    if (const Status saved = engine.saveAs(path); !saved)
        return Result<QString>::failure(saved.error());
    return path;
}
