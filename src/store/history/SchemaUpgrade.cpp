#include "store/history/SchemaUpgrade.h"

#include "core/FileNames.h"
#include "core/RuntimeContext.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {

enum class Only { AnyWidth, Wider };

// The one place that changes a width. Errors of the exclusive open and a missing
// field are failures; a restructure that fails leaves the table as it was and is
// reported as skipped.
Result<SchemaUpgrade::WidthChange> changeWidth(const QString& tablePath, const QString& field, int width, Only only,
                                               bool missingIsError)
{
    using R = Result<SchemaUpgrade::WidthChange>;
    auto opened = DbfTable::open(tablePath, DbfTable::Access::Exclusive);
    if (!opened.ok())
        return R::failure(opened.error());
    DbfTable& table = *opened.value();
    const int index = table.fieldIndex(field);
    if (index < 0) {
        if (!missingIsError)
            return SchemaUpgrade::WidthChange::Done;
        return R::failure(QStringLiteral("Campul %1 nu exista in tabelul %2.").arg(field, table.displayName()));
    }
    const int current = table.fields().at(index).width;
    if (current == width || (only == Only::Wider && current > width))
        return SchemaUpgrade::WidthChange::Done;
    if (!table.setFieldWidth(field, width).ok())
        return SchemaUpgrade::WidthChange::Skipped;
    return SchemaUpgrade::WidthChange::Done;
}

// What the steps need to know of Cereri.dbf.
struct CereriShape
{
    bool hasTitg = false;
    bool hasNrRef = false;
    int statutWidth = -1; // -1: no such field
    int codcleWidth = -1;
};

Result<CereriShape> inspect(const QString& tablePath)
{
    auto opened = DbfTable::open(tablePath, DbfTable::Access::Read);
    if (!opened.ok())
        return Result<CereriShape>::failure(opened.error());
    const DbfTable& table = *opened.value();
    const auto width = [&](const char* name) {
        const int i = table.fieldIndex(QString::fromLatin1(name));
        return i < 0 ? -1 : table.fields().at(i).width;
    };
    CereriShape shape;
    shape.hasTitg = table.fieldIndex(QStringLiteral("TITG")) >= 0;
    shape.hasNrRef = table.fieldIndex(QStringLiteral("NR_REF")) >= 0;
    shape.statutWidth = width("STATUT");
    shape.codcleWidth = width("CODCLE");
    return shape;
}

// Versions as fixed-point values with four decimals.
constexpr qint64 v(double version)
{
    return qint64(version * 10000.0 + 0.5);
}

// The file names of workbook templates: the copy the program uses, then the one an
// older version left.
QStringList workbooks(const QStringList& baseNames)
{
    QStringList files;
    for (const QString& b : baseNames)
        files << b + QStringLiteral(".xlsx") << b + QStringLiteral(".xls");
    return files;
}

const QStringList CodeFields{QStringLiteral("CODCLE"), QStringLiteral("PODE"), QStringLiteral("CODCLG"),
                             QStringLiteral("PODG"), QStringLiteral("CODCLT")};

} // namespace

SchemaUpgrade::SchemaUpgrade(QString dataFolder, TemplateRefresh refreshTemplates)
    : m_dataFolder(std::move(dataFolder)), m_refreshTemplates(std::move(refreshTemplates))
{}

SchemaUpgrade::SchemaUpgrade(const RuntimeContext& context, TemplateRefresh refreshTemplates)
    : SchemaUpgrade(context.dataFolder(), std::move(refreshTemplates))
{}

Status SchemaUpgrade::upgradeTables()
{
    SettingsFile settings(QDir(m_dataFolder).filePath(SettingsKeys::DataSettingsFile));
    const qint64 stored = settings.readValue(SettingsKeys::Server, SettingsKeys::Versiune);
    // Written before any step: a template step that has run is not repeated at the
    // next start even when a later step fails.
    Status st = settings.writeValue(SettingsKeys::Server, SettingsKeys::Versiune, Version::Fixed);
    if (!st.ok())
        return st;

    const QString cereri = Tables::tablePath(m_dataFolder, Tables::CereriFile);
    const Result<CereriShape> shape = inspect(cereri);
    if (!shape.ok())
        return Status::failure(shape.error());
    const CereriShape& s = shape.value();

    // a–e: templates that newer versions replaced. The workbooks are carried as
    // .xlsx; the .xls copies of older versions go with them.
    if (stored < v(1.0032)) {
        st = refresh(workbooks({QStringLiteral("Anexa14"), QStringLiteral("Anexa15"), QStringLiteral("Anexa16"),
                                QStringLiteral("Anexa17"), QStringLiteral("Stat")}));
        if (!st.ok())
            return st;
    }
    if (stored < v(1.0062)) {
        st = refresh({QStringLiteral("ModelAncheta2.rtf")});
        if (!st.ok())
            return st;
    }
    if (stored < v(1.0067)) {
        st = refresh(workbooks({QStringLiteral("Anexa15"), QStringLiteral("Anexa16")}));
        if (!st.ok())
            return st;
    }
    if (stored < v(1.0068)) {
        st = refresh({QStringLiteral("ModCerere.rtf"), QStringLiteral("ModCerereS.rtf")});
        if (!st.ok())
            return st;
    }
    if (stored < v(1.0098)) {
        st = refresh({QStringLiteral("FisaV.rtf")});
        if (!st.ok())
            return st;
    }

    // f: the codes of the first versions were narrower than 20. A table that
    // already has wider codes (a folder whose Focarix.set was lost) keeps them:
    // cutting them to 20 would lose their ends.
    if (stored < v(1.0004)) {
        const Result<bool> widened = widen({QStringLiteral("CODCLG"), QStringLiteral("PODG"), QStringLiteral("CODCLE"),
                                            QStringLiteral("PODE"), QStringLiteral("CODCLT")},
                                           20);
        if (!widened.ok())
            return Status::failure(widened.error());
        st = execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET SUMAE=30 WHERE SUMAE=70 AND SUMAL+SUMAG+SUMAT>0"));
        if (!st.ok())
            return st;
    }

    // g: holders of the supplements' contracts, the applicant where a supplement is paid.
    if (!s.hasTitg) {
        for (const char* statement : {
                 "ALTER TABLE \"Cereri.dbf\" ADD TITG CHAR(32), ADD CNPG CHAR(13), ADD TITE CHAR(32), "
                 "ADD CNPE CHAR(13), ADD TITT CHAR(32), ADD CNPT CHAR(13)",
                 "UPDATE \"Cereri.dbf\" SET TITG=TITULAR, CNPG=CNP WHERE SUMAG>0",
                 "UPDATE \"Cereri.dbf\" SET TITE=TITULAR, CNPE=CNP WHERE SUMAE>0",
                 "UPDATE \"Cereri.dbf\" SET TITT=TITULAR, CNPT=CNP WHERE SUMAT>0",
             }) {
            st = execute(QString::fromLatin1(statement));
            if (!st.ok())
                return st;
        }
    }

    if (stored < v(1.0021)) {
        st = refresh({QStringLiteral("Referat.rtf")});
        if (!st.ok())
            return st;
    }

    // i: STATUT wide enough for "MODIFICAT". While the width cannot be changed the
    // rest of the step waits for the next start: written into 8 characters the
    // status would read "MODIFICA", which is no status at all.
    if (s.statutWidth >= 0 && s.statutWidth < 10) {
        const Result<bool> widened = widen({QStringLiteral("STATUT")}, 10);
        if (!widened.ok())
            return Status::failure(widened.error());
        if (widened.value()) {
            st = execute(QStringLiteral(
                "UPDATE \"Cereri.dbf\" SET STATUT=\"MODIFICAT\" WHERE STATUT=\"APROBAT\" AND CUMODIF=\"X\""));
            if (!st.ok())
                return st;
            st = refresh({QStringLiteral("ModCerere.rtf"), QStringLiteral("ModCerereS.rtf"),
                          QStringLiteral("ModelAncheta2.rtf")});
            if (!st.ok())
                return st;
        }
    }

    // j: client and place-of-consumption codes of 40 characters.
    if (s.codcleWidth >= 0 && s.codcleWidth < 40) {
        const Result<bool> widened = widen(CodeFields, 40);
        if (!widened.ok())
            return Status::failure(widened.error());
    }

    // k: referral numbers.
    if (!s.hasNrRef) {
        st = execute(QStringLiteral("ALTER TABLE \"Cereri.dbf\" ADD NR_REF DECIMAL(10,0)"));
        if (st.ok())
            st = execute(QStringLiteral("UPDATE \"Cereri.dbf\" SET NR_REF=0"));
        if (!st.ok())
            return st;
    }
    return Status::success();
}

Result<SchemaUpgrade::WidthChange> SchemaUpgrade::setFieldWidth(const QString& dataFolder, const QString& tableName,
                                                                const QString& field, int width)
{
    return setFieldWidth(Tables::tablePath(dataFolder, tableName), field, width);
}

Result<SchemaUpgrade::WidthChange> SchemaUpgrade::setFieldWidth(const QString& tablePath, const QString& field,
                                                                int width)
{
    return changeWidth(FileNames::resolvePath(tablePath), field, width, Only::AnyWidth, true);
}

SchemaUpgrade::TemplateRefresh SchemaUpgrade::replaceCarried(const QString& dataFolder, const QStringList& carried,
                                                             std::function<Status()> writeOut)
{
    return [dataFolder, carried, writeOut = std::move(writeOut)](const QStringList& fileNames) -> Status {
        for (const QString& name : fileNames) {
            // An older version's .xls copy goes when its .xlsx successor is carried.
            const bool replaced = carried.contains(name, Qt::CaseInsensitive)
                                  || (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)
                                      && carried.contains(name + QLatin1Char('x'), Qt::CaseInsensitive));
            if (!replaced)
                continue;
            const QString path = FileNames::resolve(dataFolder, name);
            // One that cannot be deleted (open elsewhere) stays as it is, like any
            // template that cannot be replaced.
            QFile::remove(path);
        }
        return writeOut ? writeOut() : Status::success();
    };
}

Status SchemaUpgrade::refresh(const QStringList& fileNames) const
{
    return m_refreshTemplates ? m_refreshTemplates(fileNames) : Status::success();
}

// Widens each of `fields` that is narrower than `width`; a field the table lacks
// or that is wider already is left alone, so no value is ever cut. True when
// none was skipped.
Result<bool> SchemaUpgrade::widen(const QStringList& fields, int width) const
{
    const QString path = Tables::tablePath(m_dataFolder, Tables::CereriFile);
    bool allDone = true;
    for (const QString& field : fields) {
        const Result<WidthChange> r = changeWidth(path, field, width, Only::Wider, false);
        if (!r.ok())
            return Result<bool>::failure(r.error());
        if (r.value() == WidthChange::Skipped)
            allDone = false;
    }
    return allDone;
}

Status SchemaUpgrade::execute(const QString& statement) const
{
    const Result<qint64> r = SqlEngine(m_dataFolder).execute(statement);
    if (!r.ok())
        return Status::failure(r.error());
    return Status::success();
}
