#pragma once

#include "applications/AidTable.h"
#include "applications/ApplicationAid.h"
#include "applications/ApplicationRecord.h"
#include "applications/CnpCode.h"
#include "applications/MemberRow.h"
#include "store/MonthCode.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// The households of the multi-workstation load: application `index` of workstation
// `worker`, the same in the process that saves it and in the test that checks it.
// Every field follows from the two numbers, so that a row read back can be checked
// on its own: a row whose fields disagree with its holder's name is torn.
namespace LoadHousehold {

inline int memberCount(int worker, int index)
{
    return (index * 7 + worker * 3) % 6 + 1; // 1 … 6
}

// A correct CNP, different for every worker, application and member.
inline QString cnp(int worker, int index, int member)
{
    const qint64 n = (qint64(worker) * 100000 + index) * 8 + member;
    const QDate born = QDate(1950, 1, 1).addDays(n / 1000);
    const QString first12 = QStringLiteral("%1%2%3%4")
                                .arg(member % 2 ? 2 : 1)
                                .arg(born.toString(QStringLiteral("yyMMdd")))
                                .arg(10 + worker % 30, 2, 10, QLatin1Char('0'))
                                .arg(n % 1000, 3, 10, QLatin1Char('0'));
    return first12 + QString::number(CnpCode::checkDigit(first12));
}

inline QString holderName(int worker, int index)
{
    return QStringLiteral("STATIA %1 CEREREA %2").arg(worker).arg(index, 5, 10, QLatin1Char('0'));
}

// Worker and application from a holder's name; false for anybody else's.
inline bool decode(const QString& titular, int* worker, int* index)
{
    static const QRegularExpression name(QStringLiteral("^STATIA (\\d+) CEREREA (\\d+)$"));
    const QRegularExpressionMatch m = name.match(titular.trimmed());
    if (!m.hasMatch())
        return false;
    *worker = m.captured(1).toInt();
    *index = m.captured(2).toInt();
    return true;
}

inline QList<MemberRow> members(int worker, int index)
{
    static const char* const roles[] = {"beneficiar", "partener", "copil", "copil", "adult", "copil"};
    QList<MemberRow> rows;
    for (int m = 0; m < memberCount(worker, index); ++m) {
        MemberRow r;
        r.titular =
            m == 0 ? holderName(worker, index) : QStringLiteral("MEMBRUL %1 AL %2-%3").arg(m).arg(worker).arg(index);
        r.cnp = cnp(worker, index, m);
        r.venit = double((worker * 131 + index * 17 + m * 29) % 400) + 0.5 * (m % 2);
        r.calitate = QString::fromLatin1(roles[m]);
        rows.append(r);
    }
    return rows;
}

inline double income(int worker, int index)
{
    double total = 0;
    for (const MemberRow& m : members(worker, index))
        total += m.venit;
    return total;
}

// The application as the clerk fills the editor, for the month `lunaCrt`; the number
// is the editor's to propose.
inline ApplicationRecord application(int worker, int index, int lunaCrt)
{
    ApplicationRecord r;
    r.lunaCrt = lunaCrt;
    r.lunaDec = lunaCrt;
    r.titular = holderName(worker, index);
    r.cnp = cnp(worker, index, 0);
    r.localit = QStringLiteral("LOCALITATEA %1").arg(index % 7);
    r.adresa = QStringLiteral("STR. STATIEI %1 NR. %2").arg(worker).arg(index);
    r.nrMembri = memberCount(worker, index);
    r.tvenit = income(worker, index);
    r.cuAjut = index % 3 != 0; // a third without the heating aid, for the bulk change to grant
    r.nrLuni = 5;
    r.dataCere = QDate(lunaCrt / 12, lunaCrt % 12 + 1, 1 + index % 28);
    static const ApplicationStatus statuses[] = {ApplicationStatus::Aprobat,   ApplicationStatus::Aprobat,
                                                 ApplicationStatus::Modificat, ApplicationStatus::Aprobat,
                                                 ApplicationStatus::Incetat,   ApplicationStatus::Aprobat,
                                                 ApplicationStatus::Respins};
    r.statut = statuses[index % 7];
    if (isClosed(r.statut))
        r.motivR = QStringLiteral("S-A MUTAT");
    r.sitProf = QStringLiteral("salariat");
    return r;
}

} // namespace LoadHousehold
