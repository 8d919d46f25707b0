/*
 * Moves applications between ApplicationRecord and Cereri.dbf, together with their members in
 * Oameni.dbf. Lookups run one query and turn its first row into a record or a Hit, with an empty
 * optional when there is no row, so "not found" stays apart from a failed query. Both writes take
 * the same path: prepared() cleans the record and works out its amounts, editedColumns() pairs
 * columns with values, and then, inside one transaction, the application number is checked again,
 * the rows and the history are written and the caller's last step runs before the commit.
 */
#include "applications/ApplicationStore.h"

#include "applications/ApplicationAid.h"
#include "applications/MembersTable.h"
#include "applications/SupplementRules.h"
#include "core/FileNames.h"
#include "core/RuntimeContext.h"
#include "core/SettingsKeys.h"
#include "core/TextOps.h"
#include "store/KeyCounters.h"
#include "store/Transaction.h"
#include "store/history/ChangeHistory.h"
#include "store/history/HistoryTexts.h"
#include "store/sql/SqlEngine.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// Statements name the tables relative to the data folder, so its path never becomes statement text.
const QString Cereri = QStringLiteral("\"Cereri.dbf\"");

// recordOf() reads a flag back by comparing with "X", so any other stored text counts as off.
QString flag(bool on)
{
    return on ? QStringLiteral("X") : QString();
}

// Used for stored values and for search values alike, so that a lookup compares with text cleaned
// the same way as when it was saved.
Value text(const QString& s)
{
    return Value::text(TextOps::cleanText(s));
}

Value number(double v)
{
    return Value::number(v);
}

// Character fields in a dBase table are padded with blanks to their full width; without the
// trimming, a comparison with "X" or with a status text could fail.
QString columnText(const Dataset& ds, const char* column)
{
    return ds.value(QString::fromLatin1(column)).toText().trimmed();
}

double columnNumber(const Dataset& ds, const char* column)
{
    return ds.value(QString::fromLatin1(column)).toNumber();
}

// The three contracts share their column prefixes and differ in the last letter: for G the holder
// is read from TITG and the amount from SUMAG.
SupplementContract contractOf(const Dataset& ds, QChar k)
{
    auto col = [&](const char* prefix) { return QString::fromLatin1(prefix) + k; };
    SupplementContract c;
    c.titular = ds.value(col("TIT")).toText().trimmed();
    c.cnp = ds.value(col("CNP")).toText().trimmed();
    c.furnizor = ds.value(col("FURN")).toText().trimmed();
    c.codClient = ds.value(col("CODCL")).toText().trimmed();
    // There is no POD column for T, neither read here nor written by editedColumns(), so pod stays
    // empty for it.
    if (k != u'T')
        c.pod = ds.value(col("POD")).toText().trimmed();
    c.value = ds.value(col("SUMA")).toNumber();
    return c;
}

// Reads the row the dataset stands on, so first() must have succeeded before. It is the
// counterpart of editedColumns(): a new stored field has to be added to both, or it is lost on the
// next save. The computed amounts are taken as stored, not worked out again.
ApplicationRecord recordOf(const Dataset& ds)
{
    ApplicationRecord r;
    r.nrcrt = qint64(columnNumber(ds, "NRCRT"));
    r.lunaDec = int(columnNumber(ds, "LUNADEC"));
    r.lunaCrt = int(columnNumber(ds, "LUNACRT"));
    r.titular = columnText(ds, "TITULAR");
    r.cnp = columnText(ds, "CNP");
    r.localit = columnText(ds, "LOCALIT");
    r.adresa = columnText(ds, "ADRESA");
    r.nrMembri = qint64(columnNumber(ds, "NR_MEMBRI"));
    r.tvenit = columnNumber(ds, "TVENIT");
    r.venitM = columnNumber(ds, "VENITM");
    r.l416 = columnText(ds, "L416") == QLatin1String("X");
    r.asf = columnText(ds, "ASF") == QLatin1String("X");
    r.cuAjut = columnText(ds, "CUAJUT") == QLatin1String("X");
    r.sumaL = columnNumber(ds, "SUMAL");
    r.gaz = contractOf(ds, u'G');
    r.electrica = contractOf(ds, u'E');
    r.termica = contractOf(ds, u'T');
    r.cuantum = columnNumber(ds, "CUANTUM");
    r.nrLuni = qint64(columnNumber(ds, "NR_LUNI"));
    r.total = columnNumber(ds, "TOTAL");
    r.nrCere = qint64(columnNumber(ds, "NR_CERE"));
    r.dataCere = ds.value(QStringLiteral("DATACERE")).toDate();
    // A text that names no known status gives an empty optional instead of an error, so such a row
    // can still be loaded.
    r.statut = statusFromText(columnText(ds, "STATUT"));
    r.cuModif = columnText(ds, "CUMODIF") == QLatin1String("X");
    r.motivR = columnText(ds, "MOTIVR");
    r.stCiv = columnText(ds, "STCIV");
    r.sitScol = columnText(ds, "SITSCOL");
    r.nrCam = qint64(columnNumber(ds, "NRCAM"));
    r.asig = columnText(ds, "ASIG") == QLatin1String("X");
    r.copii14 = qint64(columnNumber(ds, "COPII14"));
    r.copii18 = qint64(columnNumber(ds, "COPII18"));
    r.sitProf = columnText(ds, "SITPROF");
    r.modPlata = columnText(ds, "MODPLATA");
    return r;
}

// Three columns give "?, ?, ?"; zero gives an empty text.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

template <typename T>
Result<T> fail(const QString& message)
{
    return Result<T>::failure(message);
}

} // namespace

ApplicationStore::ApplicationStore(const RuntimeContext& context, const Clock& clock)
    : m_context(context), m_clock(clock)
{}

// Lists what both adding and modifying write. NRCRT, LUNACRT and NR_DISP are left out on purpose:
// writeAdded() puts them in front itself, and a modification leaves them as they are in the table.
QList<std::pair<QString, Value>> ApplicationStore::editedColumns(const ApplicationRecord& r)
{
    QList<std::pair<QString, Value>> c;
    // The names become statement text and the values are bound, so a name must come from a
    // literal, never from what was typed.
    auto add = [&](const char* name, Value v) { c.append({QString::fromLatin1(name), std::move(v)}); };
    add("LUNADEC", number(r.lunaDec));
    add("TITULAR", text(r.titular));
    add("CNP", text(r.cnp));
    add("LOCALIT", text(r.localit));
    add("ADRESA", text(r.adresa));
    add("NR_MEMBRI", number(double(r.nrMembri)));
    add("TVENIT", number(r.tvenit));
    add("VENITM", number(r.venitM));
    add("L416", Value::text(flag(r.l416)));
    add("ASF", Value::text(flag(r.asf)));
    add("CUAJUT", Value::text(flag(r.cuAjut)));
    add("SUMAL", number(r.sumaL));
    // Has to produce the same column names as contractOf() reads, including the missing POD for T.
    const std::pair<char, const SupplementContract*> contracts[] = {
        {'G', &r.gaz}, {'E', &r.electrica}, {'T', &r.termica}};
    for (const auto& [k, s] : contracts) {
        const QString kind(QChar::fromLatin1(k));
        c.append({QStringLiteral("TIT") + kind, text(s->titular)});
        c.append({QStringLiteral("CNP") + kind, text(s->cnp)});
        c.append({QStringLiteral("FURN") + kind, text(s->furnizor)});
        c.append({QStringLiteral("CODCL") + kind, text(s->codClient)});
        if (k != 'T')
            c.append({QStringLiteral("POD") + kind, text(s->pod)});
        c.append({QStringLiteral("SUMA") + kind, number(s->value)});
    }
    add("CUANTUM", number(r.cuantum));
    add("NR_LUNI", number(double(r.nrLuni)));
    add("TOTAL", number(r.total));
    add("NR_CERE", number(double(r.nrCere)));
    add("DATACERE", Value::date(r.dataCere));
    // A record without a known status is stored with an empty STATUT, so a text that was not
    // recognised on loading does not survive a save.
    add("STATUT", Value::text(r.statut ? statusText(*r.statut) : QString()));
    add("CUMODIF", Value::text(flag(r.cuModif)));
    add("MOTIVR", text(r.motivR));
    add("STCIV", text(r.stCiv));
    add("SITSCOL", text(r.sitScol));
    add("NRCAM", number(double(r.nrCam)));
    add("ASIG", Value::text(flag(r.asig)));
    add("COPII14", number(double(r.copii14)));
    add("COPII18", number(double(r.copii18)));
    add("SITPROF", text(r.sitProf));
    add("MODPLATA", text(r.modPlata));
    return c;
}

QString ApplicationStore::dataFolder() const
{
    return m_context.dataFolder();
}

// Three outcomes: a failure when the query fails, an empty optional when no row has the key, and
// otherwise the record.
Result<std::optional<ApplicationRecord>> ApplicationStore::load(qint64 nrcrt) const
{
    using R = Result<std::optional<ApplicationRecord>>;
    auto q = SqlEngine(dataFolder())
                 .query(QStringLiteral("SELECT * FROM %1 WHERE NRCRT=?").arg(Cereri), {number(double(nrcrt))});
    if (!q.ok())
        return R::failure(q.error());
    if (!q.value().first())
        return R(std::nullopt);
    return R(recordOf(q.value()));
}

// LUNACRT is a month index that grows with time, so sorting it downwards puts the latest month
// first: November 2023 is 2023 × 12 + 10 = 24286 and comes before October's 24285. Only that first
// row is used.
Result<std::optional<ApplicationRecord>> ApplicationStore::latestByCnp(const QString& cnp) const
{
    using R = Result<std::optional<ApplicationRecord>>;
    auto q = SqlEngine(dataFolder())
                 .query(QStringLiteral("SELECT * FROM %1 WHERE CNP=? ORDER BY LUNACRT DESC").arg(Cereri), {text(cnp)});
    if (!q.ok())
        return R::failure(q.error());
    if (!q.value().first())
        return R(std::nullopt);
    return R(recordOf(q.value()));
}

Result<QList<MemberRow>> ApplicationStore::membersOf(qint64 nrcrt) const
{
    return MembersTable::stored(dataFolder()).rows(nrcrt);
}

Result<QStringList> ApplicationStore::distinctValues(const QString& column) const
{
    // The column name is written into the statement, so only these four are let through. Any other
    // name gives an empty list, not an error.
    static const QStringList allowed{QStringLiteral("LOCALIT"), QStringLiteral("FURNG"), QStringLiteral("FURNE"),
                                     QStringLiteral("FURNT")};
    if (!allowed.contains(column))
        return QStringList();
    auto q =
        SqlEngine(dataFolder()).query(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %1").arg(column, Cereri));
    if (!q.ok())
        return fail<QStringList>(q.error());
    QStringList values;
    Dataset& ds = q.value();
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString v = ds.value(0).toText().trimmed();
        // DISTINCT works on the stored texts. Values that become equal only after trimming are
        // caught here, and blank ones are dropped; the order of the query is kept.
        if (!v.isEmpty() && !values.contains(v))
            values.append(v);
    }
    return values;
}

Result<bool> ApplicationStore::holderInMonth(const QString& cnp, int lunaCrt, std::optional<qint64> exclude) const
{
    // A blank CNP identifies nobody. Searching for it would match other rows with a blank CNP, so
    // the answer is no without a query.
    if (TextOps::cleanText(cnp).isEmpty())
        return false;
    QString sql = QStringLiteral("SELECT NRCRT FROM %1 WHERE CNP=? AND LUNACRT=?").arg(Cereri);
    QList<Value> params{text(cnp), number(lunaCrt)};
    // For an application that is already stored, its own key is left out, or it would be found as
    // its own duplicate. The value is appended together with its mark, since values are bound in
    // the order of the question marks.
    if (exclude) {
        sql += QStringLiteral(" AND NRCRT<>?");
        params.append(number(double(*exclude)));
    }
    auto q = SqlEngine(dataFolder()).query(sql, params);
    if (!q.ok())
        return fail<bool>(q.error());
    return !q.value().isEmpty();
}

// A number is taken only within the same month in work and the same year of DATACERE: number 15
// dated 2023 does not clash with a 15 dated 2024, even when both lie in the same LUNACRT.
Result<bool> ApplicationStore::numberInMonth(qint64 nrCere, int lunaCrt, int year, std::optional<qint64> exclude) const
{
    QString sql =
        QStringLiteral("SELECT NR_CERE FROM %1 WHERE LUNACRT=? AND NR_CERE=? AND EXTRACT(YEAR FROM DATACERE)=?")
            .arg(Cereri);
    QList<Value> params{number(lunaCrt), number(double(nrCere)), number(year)};
    if (exclude) {
        sql += QStringLiteral(" AND NRCRT<>?");
        params.append(number(double(*exclude)));
    }
    auto q = SqlEngine(dataFolder()).query(sql, params);
    if (!q.ok())
        return fail<bool>(q.error());
    return !q.value().isEmpty();
}

// Looks for the holder's CNP among the members of the month's applications, leaving out rows whose
// CALITATE is "beneficiar". The hit carries the application's number and the name as stored in the
// member's row; its other fields keep their defaults.
Result<std::optional<ApplicationStore::Hit>> ApplicationStore::holderAsMember(const QString& cnp, int lunaCrt) const
{
    using R = Result<std::optional<Hit>>;
    if (TextOps::cleanText(cnp).isEmpty())
        return R(std::nullopt);
    auto q =
        SqlEngine(dataFolder())
            .query(QStringLiteral("SELECT B.NR_CERE, A.TITULAR FROM %1 B, \"Oameni.dbf\" A WHERE B.NRCRT=A.NRCRT AND "
                                  "B.LUNACRT=? AND A.CNP=? AND A.CALITATE<>\"beneficiar\"")
                       .arg(Cereri),
                   {number(lunaCrt), text(cnp)});
    if (!q.ok())
        return R::failure(q.error());
    if (!q.value().first())
        return R(std::nullopt);
    Hit h;
    h.nrCere = qint64(q.value().value(0).toNumber());
    h.titular = q.value().value(1).toText().trimmed();
    return R(h);
}

// Unlike holderAsMember(), this does not look at CALITATE, so a "beneficiar" row counts as well.
// What can be excluded is a single member by NROM, not a whole application.
Result<std::optional<ApplicationStore::Hit>> ApplicationStore::memberInMonth(const QString& cnp, int lunaCrt,
                                                                             std::optional<qint64> excludeNrom) const
{
    using R = Result<std::optional<Hit>>;
    if (TextOps::cleanText(cnp).isEmpty())
        return R(std::nullopt);
    QString sql = QStringLiteral("SELECT A.CNP, B.NR_CERE, B.DATACERE FROM \"Oameni.dbf\" A, %1 B WHERE A.CNP=? AND "
                                 "A.NRCRT=B.NRCRT AND B.LUNACRT=?")
                      .arg(Cereri);
    QList<Value> params{text(cnp), number(lunaCrt)};
    if (excludeNrom) {
        sql += QStringLiteral(" AND NROM<>?");
        params.append(number(double(*excludeNrom)));
    }
    auto q = SqlEngine(dataFolder()).query(sql, params);
    if (!q.ok())
        return R::failure(q.error());
    if (!q.value().first())
        return R(std::nullopt);
    // Columns are read by position in the SELECT: 0 is the CNP searched for, 1 the number, 2 the
    // date. The name is not filled in.
    Hit h;
    h.nrCere = qint64(q.value().value(1).toNumber());
    h.dataCere = q.value().value(2).toDate();
    return R(h);
}

Result<std::optional<ApplicationStore::Hit>> ApplicationStore::contractInMonth(QChar kind, int lunaCrt, qint64 nrcrt,
                                                                               const QString& furnizor,
                                                                               const QString& codClient,
                                                                               const QString& pod) const
{
    using R = Result<std::optional<Hit>>;
    // The letter becomes part of column names in the statement, so anything but a contract kind is
    // turned away here, with the answer "no hit".
    if (!SupplementRules::isContractKind(kind))
        return R(std::nullopt);
    const QString k(kind);
    // T has no POD column, so for it the search rests on the supplier and the client code alone.
    const bool withPod = kind != u'T';
    QString sql = QStringLiteral("SELECT TITULAR, NR_CERE, DATACERE, CODCL%1 AS CODCL").arg(k);
    if (withPod)
        sql += QStringLiteral(", POD%1 AS POD").arg(k);
    // For G this becomes FURNG=? AND (CODCLG=? OR PODG=?). The brackets matter: AND binds tighter
    // than OR, so without them an equal POD from any month, any supplier or this very application
    // would count as a hit.
    sql += QStringLiteral(" FROM %1 WHERE LUNACRT=? AND NRCRT<>? AND FURN%2=? AND (CODCL%2=?").arg(Cereri, k);
    // Same order as the marks in the text; the POD comes last because its mark is added last.
    QList<Value> params{number(lunaCrt), number(double(nrcrt)), text(furnizor), text(codClient)};
    if (withPod) {
        sql += QStringLiteral(" OR POD%1=?").arg(k);
        params.append(text(pod));
    }
    sql += u')';
    auto q = SqlEngine(dataFolder()).query(sql, params);
    if (!q.ok())
        return R::failure(q.error());
    Dataset& ds = q.value();
    if (!ds.first())
        return R(std::nullopt);
    Hit h;
    h.titular = ds.value(0).toText().trimmed();
    h.nrCere = qint64(ds.value(1).toNumber());
    h.dataCere = ds.value(2).toDate();
    h.codClient = ds.value(3).toText().trimmed();
    // Column 4 is in the SELECT only when the kind has a POD.
    if (withPod)
        h.pod = ds.value(4).toText().trimmed();
    return R(h);
}

qint64 ApplicationStore::nextNumber() const
{
    return KeyCounters(dataFolder()).peekKey(SettingsKeys::NrCere);
}

// Sets the number outright instead of counting on, so it can also go back: ApplicationSaving
// stores the used number plus one during a write and restores the earlier one when the write
// fails.
Status ApplicationStore::setNextNumber(qint64 number) const
{
    return KeyCounters(dataFolder()).setKey(SettingsKeys::NrCere, number);
}

// Both writes call this after their transaction has begun, because another workstation may have
// stored the same number since the editor last looked. A query that fails is reported as a failure
// and not taken as "free".
Status ApplicationStore::numberStillFree(const ApplicationRecord& record, std::optional<qint64> exclude) const
{
    const Result<bool> taken = numberInMonth(record.nrCere, record.lunaCrt, record.dataCere.year(), exclude);
    if (!taken)
        return Status::failure(taken.error());
    if (taken.value())
        return Status::failure(NumberTaken + QStringLiteral("\rNu s-a memorat nimic."));
    return Status::success();
}

// Works on its own copy and returns the record exactly as it will be stored. The steps build on
// each other: texts first, then what the status rules out, and the amounts last.
ApplicationRecord ApplicationStore::prepared(ApplicationRecord r, const AidTable& table)
{
    for (QString* s :
         {&r.titular, &r.cnp, &r.localit, &r.adresa, &r.motivR, &r.sitProf, &r.stCiv, &r.sitScol, &r.modPlata})
        *s = TextOps::cleanText(*s);
    for (SupplementContract* c : {&r.gaz, &r.electrica, &r.termica})
        for (QString* s : {&c->titular, &c->cnp, &c->furnizor, &c->codClient, &c->pod})
            *s = TextOps::cleanText(*s);
    // Nothing is stored for this one, so it is emptied to match what a later load gives back.
    r.termica.pod.clear();
    if (r.statut != ApplicationStatus::Aprobat)
        r.cuModif = false;
    // An unknown status does not count as active, so its reason is kept, as it is for ceased and
    // rejected applications.
    if (isActive(r.statut))
        r.motivR.clear();
    // Runs before the calculation, so that the amounts are worked out from the record as it will
    // be stored.
    SupplementRules::clearForStatus(r);
    const ApplicationAid::Amounts a =
        ApplicationAid::calculeazaCererea(table, double(r.nrMembri), r.tvenit, r.statut, r.cuAjut, double(r.nrLuni));
    // Replaces whatever amounts the caller passed in; a stored row always carries figures computed
    // from its own members, income, status and months.
    r.venitM = a.venitM;
    r.cuantum = a.cuantum;
    r.total = a.total;
    return r;
}

// Stores a new application with the members of the work table and returns its key. Key and members
// are fetched before the transaction begins; from there on, every failure returns without a
// commit.
Result<qint64> ApplicationStore::writeAdded(ApplicationRecord record, const MembersTable& members,
                                            const AidTable& table, const BeforeCommit& beforeCommit) const
{
    record = prepared(std::move(record), table);
    KeyCounters counters(dataFolder());
    // Taken for good: the returns below do not give the key back, so a failed save can leave a gap
    // among the NRCRT values.
    const Result<qint64> key = counters.nextKey(SettingsKeys::NrCrt);
    if (!key.ok())
        return key;
    record.nrcrt = key.value();

    // While the application is being added its members carry NewKey, −2, in the work table; the
    // real key replaces it in the insert below.
    const Result<QList<MemberRow>> rows = members.rows(ApplicationRecord::NewKey);
    if (!rows.ok())
        return fail<qint64>(rows.error());

    const QList<std::pair<QString, Value>> edited = editedColumns(record);
    // Starts with the three columns that editedColumns() leaves out. Names and values have to grow
    // in step, because the statement matches them by position.
    QStringList names{QStringLiteral("NRCRT"), QStringLiteral("LUNACRT"), QStringLiteral("NR_DISP")};
    QList<Value> values{number(double(record.nrcrt)), number(record.lunaCrt), Value::text(QString())};
    for (const auto& [name, value] : edited) {
        names.append(name);
        values.append(value);
    }
    // The application, its members and the history row: all of them or none.
    auto transaction = Transaction::begin(dataFolder());
    if (!transaction)
        return fail<qint64>(transaction.error());
    // Nothing is excluded here: the new application is not in the table yet, so any row found with
    // this number belongs to another one.
    if (Status s = numberStillFree(record, std::nullopt); !s)
        return fail<qint64>(s.error());
    const SqlEngine sql(dataFolder());
    const auto inserted = sql.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(Cereri, names.join(QStringLiteral(", ")), placeholders(names.size())),
                                      values);
    if (!inserted.ok())
        return fail<qint64>(inserted.error());

    // The members, under the new key, in one statement.
    if (!rows.value().isEmpty()) {
        // One group of six marks per member, so two members make two groups and twelve values. An
        // application without members skips this, as VALUES needs at least one group.
        QStringList tuples;
        QList<Value> memberValues;
        for (const MemberRow& m : rows.value()) {
            tuples.append(QStringLiteral("(?, ?, ?, ?, ?, ?)"));
            // The order follows the column list of the INSERT below. Members keep their NROM; only
            // NRCRT changes to the new key.
            memberValues << number(double(m.nrom)) << number(double(record.nrcrt)) << text(m.titular) << text(m.cnp)
                         << number(m.venit) << text(m.calitate);
        }
        const auto moved = sql.execute(
            QStringLiteral("INSERT INTO \"Oameni.dbf\" (NROM, NRCRT, TITULAR, CNP, VENIT, CALITATE) VALUES %1")
                .arg(tuples.join(QStringLiteral(", "))),
            memberValues);
        if (!moved.ok())
            return fail<qint64>(moved.error()); // the application is not added either
    }
    const Status logged = ChangeHistory(m_context, m_clock)
                              .logChange(HistoryTexts::adaugareCerere(QString::number(record.nrCere), record.titular));
    if (!logged)
        return fail<qint64>(logged.error());
    // The caller's step comes last, when all rows are written and only the commit is left.
    // ApplicationSaving moves the application number on here; a failure stops the commit.
    if (beforeCommit)
        if (Status s = beforeCommit(); !s)
            return fail<qint64>(s.error());
    if (Status s = transaction.value().commit(); !s)
        return fail<qint64>(s.error());
    // Only after the commit, so that a failed save leaves the typed members in the work table for
    // another try.
    members.removeFile();
    return record.nrcrt;
}

// The file names are built from the key NRCRT, not from the application number: key 57 looks for
// C57.rtf, CS57.rtf and A57.rtf. Only those that exist are returned, so an empty list means there
// is nothing to ask about or delete.
QStringList ApplicationStore::oldDocuments(qint64 nrcrt) const
{
    QStringList found;
    const QString n = QString::number(nrcrt);
    for (const QString& prefix : {QStringLiteral("C"), QStringLiteral("CS"), QStringLiteral("A")}) {
        const QString path = FileNames::resolve(dataFolder(), prefix + n + QStringLiteral(".rtf"));
        if (QFileInfo::exists(path))
            found.append(path);
    }
    return found;
}

// Rewrites every edited column of the row, changed or not. The members are not touched, and the
// month in work stays the one in the table.
Status ApplicationStore::writeModified(ApplicationRecord record, const AidTable& table,
                                       const BeforeCommit& beforeCommit) const
{
    record = prepared(std::move(record), table);
    const QList<std::pair<QString, Value>> edited = editedColumns(record);
    QStringList assignments;
    QList<Value> values;
    for (const auto& [name, value] : edited) {
        assignments.append(name + QStringLiteral("=?"));
        values.append(value);
    }
    // The key goes last, because the mark in WHERE follows all those of SET.
    values.append(number(double(record.nrcrt)));
    // The change and its history row together.
    auto transaction = Transaction::begin(dataFolder());
    if (!transaction)
        return Status::failure(transaction.error());
    // The application's own row is left out; otherwise saving it with its number unchanged would
    // report that number as taken.
    if (Status s = numberStillFree(record, record.nrcrt); !s)
        return s;
    const auto updated =
        SqlEngine(dataFolder())
            .execute(
                QStringLiteral("UPDATE %1 SET %2 WHERE NRCRT=?").arg(Cereri, assignments.join(QStringLiteral(", "))),
                values);
    if (!updated.ok())
        return Status::failure(updated.error());
    // Another workstation may have deleted it meanwhile: nothing was saved then.
    if (updated.value() == 0)
        return Status::failure(QStringLiteral("Cererea nu mai exista in tabel! Nu s-a memorat nimic."));
    if (Status s = ChangeHistory(m_context, m_clock)
                       .logChange(HistoryTexts::modificareCerere(QString::number(record.nrCere), record.titular));
        !s)
        return s;
    // Reached only when a row was really updated and logged, so the application number does not
    // move for an application that has disappeared.
    if (beforeCommit)
        if (Status s = beforeCommit(); !s)
            return s;
    // The commit decides the result: until it succeeds the caller must not treat the change as
    // stored.
    return transaction.value().commit();
}
