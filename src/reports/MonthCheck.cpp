/*
 * Loads one month's applications with their household members and runs a fixed set of consistency
 * checks over them, giving findings grouped by kind. MonthCheck::run builds the complete list
 * first, attaches the members through NRCRT, and then hands the list to Checker, which walks it
 * once in NR_CERE order. The duplicate checks depend on that order: the first application with a
 * CNP or contract is kept in a hash and later ones are reported against it. Those hashes hold
 * addresses inside the list, so the list must not change size while Checker runs.
 */
#include "reports/MonthCheck.h"

#include "applications/AidCalculation.h"
#include "applications/CnpCode.h"
#include "store/sql/SqlEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Kind = MonthFinding::Kind;

// Tied to the rest by position: Contracts[k] describes Application::supply[k], and MonthCheck::run
// computes the columns of supply k from the same k. The order must stay that of the G, E, T groups
// in its SELECT.
struct Contract
{
    const char* kind; // G, E, T: the suffix of its fields
    const char* name; // as the messages name the supplement
    // False for T, whose columns in the SELECT end at CODCLT; its pod is neither read nor
    // demanded.
    bool hasPod;
};
const Contract Contracts[] = {
    {"G", "gaze naturale", true},
    {"E", "energie electrica", true},
    {"T", "energie termica", false},
};

// A row of Oameni.dbf without its key, since the list it sits in already tells its application.
struct Member
{
    QString titular;
    QString cnp;
    double venit = 0;
};

struct Application
{
    qint64 nrcrt = 0;
    qint64 nrCere = 0;
    QString titular;
    QString cnp;
    QString statut;
    qint64 nrMembri = 0;
    double tvenit = 0;
    bool cuAjut = false;
    double cuantum = 0;
    QString nrDisp;
    QDate dataCere;
    QDate dataDisp;
    QString motivR;
    struct Supply
    {
        double suma = 0;
        QString furnizor, codClient, pod;
    } supply[3];
    QList<Member> members;
};

// Compares the exact text, capitals included; the status was trimmed when read. The disposition
// and supplement checks apply to these two statuses, the missing reason to the others.
bool active(const QString& statut)
{
    return statut == QLatin1String("APROBAT") || statut == QLatin1String("MODIFICAT");
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

class Checker
{
public:
    Checker(QList<Application>& apps, const AidTable& table) : m_apps(apps), m_table(table) {}

    QList<MonthFinding> run()
    {
        QHash<QString, const Application*> owner;            // CNP → first application holding it
        // One hash per kind of supply, so equal codes for gas and electricity do not count as the
        // same contract.
        QHash<QString, const Application*> contractOwner[3]; // supplier + code → first application
        for (const Application& a : m_apps) {
            cnps(a, owner);
            disposition(a);
            for (int k = 0; k < 3; ++k)
                supplement(a, k, contractOwner[k]);
            household(a);
            aid(a);
            // An empty status gives no finding here; a status that is neither empty nor active
            // needs a reason.
            if (!active(a.statut) && !a.statut.isEmpty() && a.motivR.isEmpty())
                add(Kind::ReasonMissing, a, QStringLiteral("Cererea cu statutul %1 nu are motiv.").arg(a.statut));
        }
        // Compares kinds alone and relies on a stable sort: within a kind the findings keep the
        // NR_CERE order in which the applications were visited.
        std::stable_sort(m_found.begin(), m_found.end(),
                         [](const MonthFinding& x, const MonthFinding& y) { return x.kind < y.kind; });
        return m_found;
    }

private:
    void add(Kind kind, const Application& a, const QString& message)
    {
        // Copies what it needs from the application, because the findings outlive the list, which
        // is local to MonthCheck::run.
        m_found.append({kind, a.nrcrt, a.nrCere, a.titular, message});
    }

    void cnps(const Application& a, QHash<QString, const Application*>& owner)
    {
        // The holder is usually also his own first member: each CNP once per application.
        QList<std::pair<QString, QString>> people{{a.titular, a.cnp}};
        for (const Member& m : a.members)
            people.append({m.titular, m.cnp});
        // An empty CNP is remembered too, so several people without one in the same application
        // give a single finding, with the name of the first.
        QSet<QString> seen;
        for (const auto& [name, cnp] : people) {
            if (seen.contains(cnp))
                continue;
            seen.insert(cnp);
            // Date digits that make no date read as 1 January 1900; a birth after the
            // application is no more possible.
            const QDate birth = cnp.size() == 13 ? CnpCode::getNascutLa(cnp) : QDate();
            // The date is read from a CNP of 13 characters; another length leaves it invalid and
            // goes on to getCorect. Without a valid application date just the 1900 marker is
            // tested. An impossible date hides the check digit finding for the same CNP.
            if (birth.isValid() && (birth == QDate(1900, 1, 1) || (a.dataCere.isValid() && birth > a.dataCere))) {
                add(Kind::CnpBirthDate, a,
                    QStringLiteral("CNP-ul %1 (%2) nu contine o data a nasterii posibila.").arg(cnp, name));
            } else if (!CnpCode::getCorect(cnp)) {
                add(Kind::CnpCheckDigit, a,
                    cnp.isEmpty() ? QStringLiteral("%1 nu are CNP.").arg(name)
                                  : QStringLiteral("CNP-ul %1 (%2) este incorect.").arg(cnp, name));
            }
            // Without this, people with no CNP in different applications would be taken for one
            // person.
            if (cnp.isEmpty())
                continue;
            const Application* first = owner.value(cnp);
            if (!first) {
                // The first holder stays in the hash: with the same CNP in applications 10, 15 and
                // 22, both 15 and 22 are reported as repeating 10.
                owner.insert(cnp, &a);
                continue;
            }
            add(Kind::CnpTwice, a,
                QStringLiteral("CNP-ul %1 (%2) apare si la cererea nr. %3 - %4.")
                    .arg(cnp, name, QString::number(first->nrCere), first->titular));
        }
    }

    void disposition(const Application& a)
    {
        if (!active(a.statut))
            return;
        // One finding even when both are missing, and then the number is the one named. Returning
        // here leaves a valid disposition date for the comparison below.
        if (a.nrDisp.isEmpty() || !a.dataDisp.isValid()) {
            add(Kind::DispositionMissing, a,
                a.nrDisp.isEmpty() ? QStringLiteral("Cererea nu are numar de dispozitie.")
                                   : QStringLiteral("Dispozitia nr. %1 nu are data.").arg(a.nrDisp));
            return;
        }
        // A disposition dated on the day of the application is accepted.
        if (a.dataCere.isValid() && a.dataDisp < a.dataCere)
            add(Kind::DispositionBeforeApplication, a,
                QStringLiteral("Dispozitia nr. %1 din %2 este anterioara cererii din %3.")
                    .arg(a.nrDisp, dateText(a.dataDisp), dateText(a.dataCere)));
    }

    // The supplement lists name the supplier, the client code and the consumption
    // point of every contract granted (thermal energy has no consumption point).
    void supplement(const Application& a, int k, QHash<QString, const Application*>& owner)
    {
        const Application::Supply& s = a.supply[k];
        const Contract& c = Contracts[k];
        // An amount of 0 or less means no supplement was granted, so its empty fields are no
        // finding.
        if (!active(a.statut) || s.suma <= 0)
            return;
        QStringList missing;
        if (s.furnizor.isEmpty())
            missing << QStringLiteral("furnizor");
        if (s.codClient.isEmpty())
            missing << QStringLiteral("cod de client");
        if (c.hasPod && s.pod.isEmpty())
            missing << QStringLiteral("loc de consum");
        // An incomplete supplement still goes through the duplicate check below, with the codes it
        // does have.
        if (!missing.isEmpty())
            add(Kind::SupplementIncomplete, a,
                QStringLiteral("Suplimentul pentru %1 nu are %2.")
                    .arg(QLatin1String(c.name), missing.join(QStringLiteral(", "))));
        // One contract is one supplier's client code, or its consumption point.
        QStringList keys;
        // The key is the supplier, a line break, then the label and code. The label keeps client
        // code 123 apart from consumption point 123, and the break lets the message below drop the
        // supplier: section from 1 leaves "cod de client 123".
        if (!s.codClient.isEmpty())
            keys << s.furnizor + u'\n' + QStringLiteral("cod de client ") + s.codClient;
        if (c.hasPod && !s.pod.isEmpty())
            keys << s.furnizor + u'\n' + QStringLiteral("loc de consum ") + s.pod;
        for (const QString& key : keys) {
            const Application* first = owner.value(key);
            if (!first) {
                owner.insert(key, &a);
                continue;
            }
            if (first == &a)
                continue;
            add(Kind::ContractTwice, a,
                QStringLiteral("Contractul de %1 cu %2 apare si la cererea nr. %3 - %4.")
                    .arg(QLatin1String(c.name), key.section(u'\n', 1), QString::number(first->nrCere),
                         first->titular));
            break; // one finding per contract, even when both its codes repeat
        }
    }

    void household(const Application& a)
    {
        // With no member rows the sum is 0, so such an application is reported when its TVENIT or
        // NR_MEMBRI is not 0.
        double sum = 0;
        for (const Member& m : a.members)
            sum += m.venit;
        // Both sides carry two decimals: compared in bani, without binary leftovers.
        if (std::llround(sum * 100) != std::llround(a.tvenit * 100))
            add(Kind::IncomeMismatch, a,
                QStringLiteral("Veniturile membrilor insumeaza %1 lei, cererea are venitul total %2 lei.")
                    .arg(sum, 0, 'f', 2)
                    .arg(a.tvenit, 0, 'f', 2));
        if (a.nrMembri != a.members.size())
            add(Kind::MemberCountMismatch, a,
                QStringLiteral("Cererea are %1 membri, lista membrilor %2.").arg(a.nrMembri).arg(a.members.size()));
    }

    // As the administrator's recalculation would store it.
    void aid(const Application& a)
    {
        const int now =
            a.cuAjut ? AidCalculation::calculeazaCuantum(m_table, int(a.nrMembri), active(a.statut), a.tvenit) : 0;
        // The stored aid is rounded to whole lei before comparing: 250.40 agrees with 250, while
        // 250.50 rounds to 251 and is reported. Without CUAJUT the expected amount is 0.
        if (std::llround(a.cuantum) != now)
            add(Kind::AidChanged, a,
                QStringLiteral("Ajutorul memorat este %1 lei, tabelul de ajutoare da acum %2 lei.")
                    .arg(std::llround(a.cuantum))
                    .arg(now));
    }

    // Both references belong to the caller and must outlive the checker, which is used up in the
    // return statement of MonthCheck::run.
    QList<Application>& m_apps;
    const AidTable& m_table;
    QList<MonthFinding> m_found;
};

} // namespace

Result<QList<MonthFinding>> MonthCheck::run(const QString& dataFolder, int monthIndex, const AidTable& table)
{
    using R = Result<QList<MonthFinding>>;
    const SqlEngine sql(dataFolder);
    Result<Dataset> q = sql.query(
        QStringLiteral("SELECT NRCRT, NR_CERE, TITULAR, CNP, STATUT, NR_MEMBRI, TVENIT, CUAJUT, CUANTUM, NR_DISP, "
                       "DATACERE, DATADISP, MOTIVR, SUMAG, FURNG, CODCLG, PODG, SUMAE, FURNE, CODCLE, PODE, SUMAT, "
                       "FURNT, CODCLT FROM \"Cereri.dbf\" WHERE LUNACRT=? ORDER BY NR_CERE, NRCRT"),
        {Value::number(monthIndex)});
    if (!q)
        return R::failure(q.error());
    const ResultSet& rows = q.value().result();
    QList<Application> apps;
    apps.reserve(rows.rowCount());
    // Holds positions in apps, which stay right as the list grows. If an NRCRT came twice, insert
    // would keep the later position and that application would get the members.
    QHash<qint64, qsizetype> byKey;
    qint64 low = 0, high = -1;
    auto text = [&](qint64 r, int c) { return rows.value(r, c).toText().trimmed(); };
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        Application a;
        a.nrcrt = qint64(rows.value(r, 0).toNumber());
        a.nrCere = qint64(rows.value(r, 1).toNumber());
        a.titular = text(r, 2);
        a.cnp = text(r, 3);
        a.statut = text(r, 4);
        a.nrMembri = qint64(rows.value(r, 5).toNumber());
        a.tvenit = rows.value(r, 6).toNumber();
        a.cuAjut = text(r, 7) == QLatin1String("X");
        a.cuantum = rows.value(r, 8).toNumber();
        a.nrDisp = text(r, 9);
        a.dataCere = rows.value(r, 10).toDate();
        a.dataDisp = rows.value(r, 11).toDate();
        a.motivR = text(r, 12);
        for (int k = 0; k < 3; ++k) {
            // Each supply takes four columns from 13 on: G has 13 to 16, E 17 to 20, T 21 to 23.
            // There is no column 24, which is why the pod is read under hasPod.
            const int c = 13 + 4 * k;
            a.supply[k].suma = rows.value(r, c).toNumber();
            a.supply[k].furnizor = text(r, c + 1);
            a.supply[k].codClient = text(r, c + 2);
            if (Contracts[k].hasPod)
                a.supply[k].pod = text(r, c + 3);
        }
        // The empty list marks the first row, which sets both limits, so this has to come before
        // the append. The same goes for byKey, which stores the position the application is about
        // to take.
        if (apps.isEmpty() || a.nrcrt < low)
            low = a.nrcrt;
        if (apps.isEmpty() || a.nrcrt > high)
            high = a.nrcrt;
        byKey.insert(a.nrcrt, apps.size());
        apps.append(std::move(a));
    }
    // A month without applications is a success with no findings, and there is no key range to
    // read members for.
    if (apps.isEmpty())
        return QList<MonthFinding>();

    // A month's applications take their keys together: the members are read by the
    // range of the keys, and those of other months in it are passed over.
    Result<Dataset> m =
        sql.query(QStringLiteral("SELECT NRCRT, TITULAR, CNP, VENIT FROM \"Oameni.dbf\" WHERE NRCRT>=? AND NRCRT<=?"),
                  {Value::number(double(low)), Value::number(double(high))});
    if (!m)
        return R::failure(m.error());
    const ResultSet& people = m.value().result();
    for (qint64 r = 0; r < people.rowCount(); ++r) {
        // With applications 501, 502 and 505 the query also brings the members of 503 and 504;
        // their keys are not in byKey and they are skipped.
        const auto it = byKey.constFind(qint64(people.value(r, 0).toNumber()));
        if (it == byKey.constEnd())
            continue;
        apps[*it].members.append({people.value(r, 1).toText().trimmed(), people.value(r, 2).toText().trimmed(),
                                  people.value(r, 3).toNumber()});
    }
    return Checker(apps, table).run();
}
