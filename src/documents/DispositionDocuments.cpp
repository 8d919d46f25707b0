/*
 * Selects applications of one month by status and number range and writes them one after another
 * into a single RTF document. The work has two steps: a select method returns a Dataset, and the
 * matching write method walks it. For dispositions the Kind decides both the STATUT searched for
 * and the template filled, so both steps need the same Kind. Dispositions and referrals share
 * writeRecords() and differ there only in the template and in the function that turns a row into
 * fields.
 */
#include "documents/DispositionDocuments.h"

#include "documents/ApplicationDocuments.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTemplates.h"
#include "documents/RtfReplace.h"
#include "store/sql/SqlEngine.h"

#include <functional>

namespace {

// Header, one body per record with a page break between two, the closing brace.
Status writeRecords(const QString& source, const QString& dest, Dataset& selection,
                    const std::function<DocumentFields::FieldList(const DocumentFields::Row&)>& fieldsOf)
{
    RtfReplace rtf;
    rtf.setSource(source);
    rtf.setDest(dest);
    if (Status st = rtf.writeHeader(); !st)
        return st;
    // Starts again at the first record, so a selection the caller has already walked is still
    // written whole. An empty selection gives a header and a closing with no body between them.
    selection.first();
    while (!selection.eof()) {
        // The fields must be added before the body is written, because each record brings the same
        // keys with its own values.
        for (const auto& [key, value] : fieldsOf(ApplicationDocuments::rowOf(selection)))
            rtf.addField(key, value);
        if (Status st = rtf.writeBody(); !st)
            return st;
        selection.next();
        // Whether another record follows is known only after next(), so the break is written here
        // and not before the move. Three records get two breaks, and no empty page trails the last
        // one.
        if (!selection.eof())
            if (Status st = rtf.writePageBreak(); !st)
                return st;
    }
    return rtf.closeDoc();
}

} // namespace

DispositionDocuments::DispositionDocuments(QString dataFolder, AdminData admin)
    : m_dataFolder(std::move(dataFolder)), m_admin(std::move(admin))
{}

// The match is exact and case-sensitive: "stabilire" is found, "Stabilire" gives nullopt.
std::optional<DispositionDocuments::Kind> DispositionDocuments::kindNamed(const QString& name)
{
    static const std::pair<const char*, Kind> names[] = {{"stabilire", Kind::Stabilire},
                                                         {"modificare", Kind::Modificare},
                                                         {"incetare", Kind::Incetare},
                                                         {"respingere", Kind::Respingere}};
    for (const auto& [n, k] : names)
        if (name == QLatin1String(n))
            return k;
    return std::nullopt;
}

// These texts are compared with the STATUT field in the query, so they must stay equal to what the
// table holds.
QString DispositionDocuments::statut(Kind kind)
{
    switch (kind) {
    case Kind::Stabilire:
        return QStringLiteral("APROBAT");
    case Kind::Modificare:
        return QStringLiteral("MODIFICAT");
    case Kind::Incetare:
        return QStringLiteral("INCETAT");
    case Kind::Respingere:
        return QStringLiteral("RESPINS");
    }
    return QString();
}

// Each name must be a resource listed in DocumentTemplates::all(), otherwise pathIn() fails and no
// document is written.
QString DispositionDocuments::templateResource(Kind kind)
{
    switch (kind) {
    case Kind::Stabilire:
        return QStringLiteral("Stabilire");
    case Kind::Modificare:
        return QStringLiteral("Modificare");
    case Kind::Incetare:
        return QStringLiteral("Incetare");
    case Kind::Respingere:
        return QStringLiteral("Respingere");
    }
    return QString();
}

Result<Dataset> DispositionDocuments::selectDispositions(Kind kind, int lunaCrt, qint64 first, qint64 last) const
{
    QString sql = QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE ");
    QList<Value> params;
    // NR_DISP is text, so it is cast for the range; as text, "10" would sort below "9". A range of
    // 5 to 9 takes both ends. Only 0 to 0 goes to the other branch, which finds an empty number or
    // "0"; 0 to 5 is an ordinary range.
    if (first != last || first != 0) {
        sql += QStringLiteral("CAST(NR_DISP AS FLOAT)>=? AND CAST(NR_DISP AS FLOAT)<=?");
        params << Value::number(double(first)) << Value::number(double(last));
    } else {
        sql += QStringLiteral("(NR_DISP=? OR NR_DISP=?)");
        params << Value::text(QString()) << Value::text(QStringLiteral("0"));
    }
    // The parameters are appended in the order of the question marks: the number condition first,
    // then month and status. The sort has no cast, so number 10 is printed before number 9.
    sql += QStringLiteral(" AND LUNACRT=? AND STATUT=? ORDER BY NR_DISP");
    params << Value::number(lunaCrt) << Value::text(statut(kind));
    return SqlEngine(m_dataFolder).query(sql, params);
}

QString DispositionDocuments::noDispositionsMessage(qint64 first, qint64 last)
{
    return QStringLiteral("\rNu exista nici un numar de dipozitie in intervalul %1 - %2 !").arg(first).arg(last);
}

Status DispositionDocuments::writeDispositions(Kind kind, Dataset& selection, const QDate& startDate,
                                               const QString& dest) const
{
    // The template is looked up first, so an unknown or missing one ends the call before the
    // destination is touched.
    Result<QString> source = DocumentTemplates::pathIn(m_dataFolder, templateResource(kind));
    if (!source)
        return Status::failure(source.error());
    return writeRecords(source.value(), dest, selection, [&](const DocumentFields::Row& row) {
        return DocumentFields::disposition(row, m_admin, startDate);
    });
}

// NR_REF is compared with numbers directly, without the cast NR_DISP needs, and 0 to 0 has no
// special meaning here. The result follows the application number NR_CERE, not the referral
// number.
Result<Dataset> DispositionDocuments::selectReferrals(int lunaCrt, qint64 first, qint64 last) const
{
    return SqlEngine(m_dataFolder)
        .query(QStringLiteral("SELECT * FROM \"Cereri.dbf\" WHERE LUNACRT=? AND NR_REF>=? AND NR_REF<=? AND STATUT=? "
                              "ORDER BY NR_CERE"),
               {Value::number(lunaCrt), Value::number(double(first)), Value::number(double(last)),
                Value::text(QStringLiteral("APROBAT"))});
}

QString DispositionDocuments::noReferralsMessage(qint64 first, qint64 last)
{
    return QStringLiteral("\rNu exista niciun Referat in intervalul %1 - %2 !").arg(first).arg(last);
}

Status DispositionDocuments::writeReferrals(Dataset& selection, const QDate& date, const QString& dest) const
{
    Result<QString> source = DocumentTemplates::pathIn(m_dataFolder, QStringLiteral("Referat"));
    if (!source)
        return Status::failure(source.error());
    // The lambda holds row-independent data by reference, which is fine because writeRecords()
    // calls it only before it returns.
    return writeRecords(source.value(), dest, selection,
                        [&](const DocumentFields::Row& row) { return DocumentFields::referral(row, m_admin, date); });
}
