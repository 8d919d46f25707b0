/*
 * Looks up an application in Cereri.dbf and its people in Oameni.dbf, turns them into placeholder
 * values and fills an RTF template with them. produce() first makes sure that the record exists,
 * then hands back a kept file if there is one, and only otherwise fills a template. Every filling
 * drives RtfReplace in one order: source and destination, header, fields, body, close. The first
 * step that fails ends the work and its error goes back to the caller. The methods are const and
 * share just the folders, the office data and the clock given at construction.
 */
#include "documents/ApplicationDocuments.h"

#include "core/Clock.h"
#include "core/FileNames.h"
#include "core/FileOps.h"
#include "documents/DocumentTemplates.h"
#include "documents/RtfReplace.h"
#include "store/sql/SqlEngine.h"

#include <QFileInfo>

// The clock is held by reference, so it must outlive this object; the folders and the office data
// are its own copies.
ApplicationDocuments::ApplicationDocuments(QString dataFolder, QString tempFolder, AdminData admin, const Clock& clock)
    : m_dataFolder(std::move(dataFolder)), m_tempFolder(std::move(tempFolder)), m_admin(std::move(admin)),
      m_clock(clock)
{}

// The name is built from the record key NRCRT, not from the application number NR_CERE: key 12
// gives C12.rtf for Form and CS12.rtf for FormShort. The empty path for Sheet tells produce() that
// there is no kept file to look for.
QString ApplicationDocuments::keptPath(const QString& dataFolder, Kind kind, qint64 nrcrt)
{
    QString prefix;
    switch (kind) {
    case Kind::Form:
        prefix = QStringLiteral("C");
        break;
    case Kind::FormShort:
        prefix = QStringLiteral("CS");
        break;
    case Kind::Investigation:
        prefix = QStringLiteral("A");
        break;
    case Kind::Sheet:
        return QString();
    }
    return FileNames::resolve(dataFolder, prefix + QString::number(nrcrt) + QStringLiteral(".rtf"));
}

// Reads the record the dataset stands on, so the caller must have positioned it. Names go in upper
// case because DocumentFields looks them up with upper-case literals and the hash is
// case-sensitive.
DocumentFields::Row ApplicationDocuments::rowOf(const Dataset& ds)
{
    DocumentFields::Row row;
    const auto& fields = ds.fields();
    for (int i = 0; i < fields.size(); ++i)
        row.insert(fields[i].name.toUpper(), ds.value(i));
    return row;
}

// Runs one query per role, each filling its own list. A role without people leaves an empty list
// and is no error, while a failing query drops the lists read so far.
Result<DocumentFields::Household> ApplicationDocuments::household(qint64 nrcrt) const
{
    const SqlEngine engine(m_dataFolder);
    DocumentFields::Household h;
    struct Role
    {
        const char* calitate;
        QList<DocumentFields::Member>* list;
        bool byName;
    };
    // Adults and children are sorted because they fill numbered rows on the forms. The other two
    // roles keep the order of the query, and the forms take only the first person of each.
    const Role roles[] = {{"beneficiar", &h.beneficiari, false},
                          {"partener", &h.parteneri, false},
                          {"adult", &h.adulti, true},
                          {"copil", &h.copii, true}};
    for (const Role& role : roles) {
        const QString sql =
            QStringLiteral("SELECT TITULAR, CNP, VENIT FROM \"Oameni.dbf\" WHERE NRCRT=? AND CALITATE=?")
            + (role.byName ? QStringLiteral(" ORDER BY TITULAR") : QString());
        Result<Dataset> ds =
            engine.query(sql, {Value::number(double(nrcrt)), Value::text(QString::fromLatin1(role.calitate))});
        if (!ds)
            return Result<DocumentFields::Household>::failure(ds.error());
        for (ds.value().first(); !ds.value().eof(); ds.value().next())
            role.list->append({ds.value().value(0).toText().trimmed(), ds.value().value(1).toText().trimmed(),
                               ds.value().value(2).toNumber()});
    }
    return h;
}

Result<ApplicationDocuments::Outcome> ApplicationDocuments::produce(Kind kind, qint64 nrcrt,
                                                                    std::optional<int> lunaCrt) const
{
    using R = Result<Outcome>;
    const SqlEngine engine(m_dataFolder);
    Result<Dataset> ds =
        engine.query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE NRCRT=?"), {Value::number(double(nrcrt))});
    if (!ds)
        return R::failure(ds.error());
    ds.value().first();
    // The month is cut to an integer before it is compared. This check stands before the search
    // for a kept file, so a file on disk is not returned for a missing record or for another
    // month.
    if (ds.value().eof() || (lunaCrt && qint64(ds.value().value(QStringLiteral("LUNACRT")).toNumber()) != *lunaCrt))
        return R::failure(QStringLiteral("Cererea cu numarul de ordine %1 nu exista in luna aleasa.").arg(nrcrt));
    const DocumentFields::Row row = rowOf(ds.value());

    Outcome out;
    const QString kept = keptPath(m_dataFolder, kind, nrcrt);
    // A kept file comes back without household warnings, since the members are not read on this
    // path. Later changes to the record do not reach it; the form is filled anew only once the
    // file is gone.
    if (!kept.isEmpty() && QFileInfo::exists(kept)) {
        out.path = kept;
        out.kept = true;
        return out;
    }

    RtfReplace rtf;
    if (kind == Kind::Sheet) {
        Result<QString> source = DocumentTemplates::pathIn(m_dataFolder, QStringLiteral("FisaV"));
        if (!source)
            return R::failure(source.error());
        const QString dest = FileOps::tempFileName(m_tempFolder, QStringLiteral("FisaV"), QStringLiteral(".rtf"));
        // An empty name means that no temporary file could be had, so this stops before the filler
        // is given a destination.
        if (dest.isEmpty())
            return R::failure(QStringLiteral("Nu pot scrie pe harddisk!"));
        rtf.setSource(source.value());
        rtf.setDest(dest);
        if (Status st = rtf.writeHeader(); !st)
            return R::failure(st.error());
        for (const auto& [key, value] : DocumentFields::verificationSheet(row, m_admin, m_clock.today()))
            rtf.addField(key, value);
        if (Status st = rtf.writeBody(); !st)
            return R::failure(st.error());
        if (Status st = rtf.closeDoc(); !st)
            return R::failure(st.error());
        out.path = dest;
        return out;
    }

    Result<DocumentFields::Household> members = household(nrcrt);
    if (!members)
        return R::failure(members.error());
    QString resource = QStringLiteral("Ancheta");
    // Five children take Cerere10c and four still take Cerere. Only the full form depends on the
    // household size; the investigation keeps the resource set above.
    if (kind == Kind::Form)
        resource = needsTenChildren(members.value()) ? QStringLiteral("Cerere10c") : QStringLiteral("Cerere");
    else if (kind == Kind::FormShort)
        resource = QStringLiteral("CerereS");
    Result<QString> source = DocumentTemplates::pathIn(m_dataFolder, resource);
    if (!source)
        return R::failure(source.error());
    rtf.setSource(source.value());
    // The destination is the kept path itself, which is how the next call for the same key finds
    // the document.
    rtf.setDest(kept);
    if (Status st = rtf.writeHeader(); !st)
        return R::failure(st.error());
    for (const auto& [key, value] : DocumentFields::applicationForm(row, members.value(), m_admin, m_clock.today()))
        rtf.addField(key, value);
    if (Status st = rtf.writeBodyUntil(QStringLiteral("terminoiu")); !st)
        return R::failure(st.error());
    if (Status st = rtf.closeDoc(); !st)
        return R::failure(st.error());
    out.path = kept;
    out.warnings = DocumentFields::householdWarnings(members.value());
    return out;
}

// Calls applicationForm() with empty input just for its keys and throws the values away, so a
// placeholder added there reaches the blank form as well. With no household it still yields 16
// adult and 17 child rows, which covers the numbered placeholders.
Result<QString> ApplicationDocuments::blankForm() const
{
    Result<QString> source = DocumentTemplates::pathIn(m_dataFolder, QStringLiteral("Cerere"));
    if (!source)
        return source;
    const QString dest = FileOps::tempFileName(m_tempFolder, QStringLiteral("Cerere"), QStringLiteral(".rtf"));
    if (dest.isEmpty())
        return Result<QString>::failure(QStringLiteral("Nu pot scrie pe harddisk!"));
    RtfReplace rtf;
    rtf.setSource(source.value());
    rtf.setDest(dest);
    if (Status st = rtf.writeHeader(); !st)
        return Result<QString>::failure(st.error());
    // The keys of a filled form, all empty; the household rows too.
    for (const auto& [key, value] :
         DocumentFields::applicationForm(DocumentFields::Row(), DocumentFields::Household(), AdminData(), QDate()))
        rtf.addField(key, QString());
    if (Status st = rtf.writeBodyUntil(QStringLiteral("terminoiu")); !st)
        return Result<QString>::failure(st.error());
    if (Status st = rtf.closeDoc(); !st)
        return Result<QString>::failure(st.error());
    return dest;
}
