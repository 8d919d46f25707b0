/*
 * Fills an empty folder with invented households and their monthly aid applications.
 * Generator::run walks the months in order, carries over part of the households, tops the list up
 * with new ones and has writeMonth turn each into one application row plus one row per member. The
 * log, the month list and the settings come last, because they hold counters and months known only
 * then. The random choices come from one seeded generator, so adding, removing or moving a draw
 * changes what is drawn after it. On failure the public entry point clears away what was made.
 */
#include "app/demo/DemoDataFolder.h"

#include "applications/ApplicationList.h"

#include "applications/ApplicationStatus.h"
#include "applications/ApplicationStore.h"
#include "applications/CnpCode.h"
#include "applications/MemberTotals.h"
#include "applications/SupplementRules.h"
#include "core/FileOps.h"
#include "core/ReplacedFile.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/Version.h"
#include "store/MonthCode.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>

namespace SK = SettingsKeys;

namespace {

const char* const Surnames[] = {
    "Popescu",    "Ionescu", "Popa",     "Pop",     "Radu",     "Dumitru", "Stan",     "Stoica", "Gheorghe", "Matei",
    "Ciobanu",    "Rusu",    "Munteanu", "Mureşan", "Bălan",    "Florea",  "Moldovan", "Ilie",   "Toma",     "Marin",
    "Constantin", "Dinu",    "Lungu",    "Sârbu",   "Ţurcan",   "Şerban",  "Nistor",   "Tudor",  "Dobre",    "Barbu",
    "Neagu",      "Cristea", "Ene",      "Oprea",   "Vasile",   "Zamfir",  "Sima",     "Lazăr",  "Mihai",    "Anghel",
    "Iordache",   "Voicu",   "Nedelcu",  "Bucur",   "Câmpeanu", "Surdu",   "Grigore",  "Tănase", "Dragomir", "Costea",
    "Preda",      "Petcu",   "Manea",    "Tudose",  "Roman",    "Cozma",   "Bogdan",   "Avram",  "Suciu",    "Crişan"};
const char* const MaleNames[] = {
    "Ion",    "Gheorghe", "Vasile", "Constantin", "Mihai",  "Nicolae", "Dumitru", "Alexandru", "Andrei", "Ştefan",
    "Florin", "Marius",   "Adrian", "Cristian",   "Daniel", "Gabriel", "Ionuţ",   "Valentin",  "Petru",  "Cornel",
    "Viorel", "Sorin",    "Dorin",  "Lucian",     "Bogdan", "Radu",    "Emil",    "Octavian",  "Traian", "Aurel"};
const char* const FemaleNames[] = {
    "Maria",   "Elena",   "Ioana",    "Ana",     "Mihaela", "Andreea", "Gabriela", "Florica",  "Georgeta", "Cristina",
    "Daniela", "Viorica", "Rodica",   "Mariana", "Simona",  "Alina",   "Larisa",   "Ştefania", "Camelia",  "Lenuţa",
    "Aurelia", "Doina",   "Victoria", "Ileana",  "Carmen",  "Iulia",   "Adina",    "Paula",    "Raluca",   "Irina"};
const char* const Villages[] = {"Vladimirescu", "Cicir", "Glogovăţ", "Horia", "Mândruloc"};
const char* const Streets[] = {"Principală", "Morii",    "Bisericii", "Şcolii", "Viilor", "Libertăţii",
                               "Florilor",   "Câmpului", "Gării",     "Muncii", "Unirii", "Teilor"};
const char* const Professions[] = {"salariat",
                                   "pensionar",
                                   "somer",
                                   "independent",
                                   "lucrator agricol",
                                   "lucrator ocazional",
                                   "indemnizatie handicap",
                                   "fara venituri"};
const char* const CivilStates[] = {"C", "N", "UC", "DF", "V", "D"};
const char* const Schooling[] = {"FS", "G", "M", "S"};
const char* const ElectricitySuppliers[] = {"CEZ Vanzare", "Electrica Furnizare", "Enel Energie"};
const char* const StopReasons[] = {"Schimbare domiciliu", "Deces titular", "Renuntare la ajutor"};
// Used by position: the first reason goes with an income above the limits, the second with the
// other rejections, so the order matters.
const char* const RejectReasons[] = {"Venituri peste limita", "Nu a prezentat actele doveditoare"};

// N comes from the array itself, so a list can grow without a count to update; bounded() leaves
// out its upper end, which keeps the index below N.
template <size_t N>
QString pick(QRandomGenerator& rng, const char* const (&list)[N])
{
    return QString::fromUtf8(list[rng.bounded(int(N))]);
}

// Both ends are included: for 3 and 10, bounded(8) gives 0 to 7 and the result is 3 to 10. high
// must not be below low.
int between(QRandomGenerator& rng, int low, int high)
{
    return low + int(rng.bounded(high - low + 1));
}

// The draw runs from 0 to 99, so with 4 percent the values 0 to 3 count. A draw is taken even when
// percent is 0 or 100.
bool chance(QRandomGenerator& rng, int percent)
{
    return int(rng.bounded(100)) < percent;
}

// The role is more than text for the table: makeHousehold tells children from earners by comparing
// it with "copil".
struct Person
{
    QString name;
    QString cnp;
    QDate born;
    double income = 0;
    QString role;
};

struct Supply
{
    QString supplier;
    QString client;
    QString place;
};

// Holds what stays the same while a household is carried from month to month. Only leaves is
// rewritten by writeMonth each time, and run reads it when choosing who goes on.
struct Household
{
    QList<Person> members; // the holder first
    QString locality;
    QString address;
    QString civil;
    QString schooling;
    QString profession;
    QString payment;
    bool insured = false;
    int rooms = 1;
    bool vmg = false;
    bool asf = false;
    bool highIncome = false;
    bool solid = false;
    std::optional<Supply> gas;
    std::optional<Supply> electricity;
    bool onlyElectricity = false;
    std::optional<Supply> thermal;
    int firstMonth = 0;
    int number = 0; // NR_CERE, kept from month to month
    QDate applied;
    bool leaves = false; // ceased or rejected in its last month
};

class Generator
{
public:
    Generator(const DemoDataFolder::Options& o) : m_options(o), m_rng(o.seed) {}

    Status run(const QString& folder);

private:
    Person makePerson(const QString& surname, bool male, int age, const QDate& at, const QString& role);
    QString makeCnp(const QDate& born, bool male);
    Household makeHousehold(int month);
    Supply makeSupply(const char* prefix);
    QString uniqueCode(const QString& code);
    int seasonMonths(int month) const;
    Status writeMonth(int month, QList<Household>& households, DbfTable& cereri, DbfTable& oameni);

    DemoDataFolder::Options m_options;
    QRandomGenerator m_rng;
    // One table serves for drawing the incomes, calculating the amounts and writing the settings,
    // so the stored amounts agree with the limits saved beside them.
    AidTable m_table;
    QSet<QString> m_cnps;
    QSet<QString> m_codes; // client codes and consumption points: no contract shared by two households
    // These counters hold the last number given: they are raised before use, so the first row gets
    // 1, and the settings store each plus one as the next free number.
    qint64 m_nrcrt = 0;
    qint64 m_nrom = 0;
    int m_nextNumber = 0;
};

// Builds twelve digits, adds the check digit, and draws the last two fields again when the code is
// already taken. A man born on 7 March 1985 with 2 and 45 drawn gets 1 85 03 07 02 045 and then
// the check digit; for a birth in 2000 or later the first digit would be 5.
QString Generator::makeCnp(const QDate& born, bool male)
{
    const bool twoThousands = born.year() >= 2000;
    const int s = twoThousands ? (male ? 5 : 6) : (male ? 1 : 2);
    for (;;) {
        const QString first12 = QStringLiteral("%1%2%3%4%5%6")
                                    .arg(s)
                                    .arg(born.year() % 100, 2, 10, QChar(u'0'))
                                    .arg(born.month(), 2, 10, QChar(u'0'))
                                    .arg(born.day(), 2, 10, QChar(u'0'))
                                    .arg(chance(m_rng, 80) ? 2 : between(m_rng, 1, 40), 2, 10, QChar(u'0'))
                                    .arg(between(m_rng, 1, 999), 3, 10, QChar(u'0'));
        const QString cnp = first12 + QString::number(CnpCode::checkDigit(first12));
        if (!m_cnps.contains(cnp)) {
            m_cnps.insert(cnp);
            return cnp;
        }
    }
}

Person Generator::makePerson(const QString& surname, bool male, int age, const QDate& at, const QString& role)
{
    Person p;
    const QString first = male ? pick(m_rng, MaleNames) : pick(m_rng, FemaleNames);
    p.name = (surname + u' ' + first).toUpper();
    // Up to 364 days are taken off on top of the full years, so on the date given the person has
    // completed age years but not yet age + 1.
    p.born = at.addYears(-age).addDays(-between(m_rng, 0, 364));
    p.cnp = makeCnp(p.born, male);
    p.role = role;
    return p;
}

// Appends random digits until the code is new, so a duplicate grows longer instead of being drawn
// again: a taken "E1234567" may become "E12345674".
QString Generator::uniqueCode(const QString& code)
{
    QString c = code;
    while (m_codes.contains(c))
        c += QChar(u'0' + int(m_rng.bounded(10)));
    m_codes.insert(c);
    return c;
}

// Leaves supplier empty for the caller to fill. Client code and place go through the same set, so
// neither can equal the other or a code of another household.
Supply Generator::makeSupply(const char* prefix)
{
    Supply s;
    s.client = uniqueCode(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(between(m_rng, 1000000, 9999999)));
    s.place =
        uniqueCode(QStringLiteral("RO%1%2").arg(between(m_rng, 100000, 999999)).arg(between(m_rng, 100000, 999999)));
    return s;
}

Household Generator::makeHousehold(int month)
{
    Household h;
    // A month index counts months from year 0, with January as remainder 0: 24261 is 12 * 2021 +
    // 9, so October 2021.
    const QDate at(month / 12, month % 12 + 1, 1);
    static const int sizes[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 6};
    // Each of the twenty entries weighs 5 percent: size 1 stands there five times, so about a
    // quarter of the new households are single persons, while sizes 5 and 6 get one entry each.
    const int size = sizes[m_rng.bounded(20)];
    const QString surname = pick(m_rng, Surnames);
    const bool male = chance(m_rng, 55);
    const int age = size >= 3 ? between(m_rng, 24, 55) : between(m_rng, 30, 88);
    h.members.append(makePerson(surname, male, age, at, QStringLiteral("beneficiar")));
    for (int i = 1; i < size; ++i) {
        // Only the second member can be a partner, of the other sex and at least 19. Otherwise the
        // holder's age decides: below 60 the member is a child of 0 to 16, from 60 on an adult of
        // 19 to 40.
        if (i == 1 && chance(m_rng, 75))
            h.members.append(
                makePerson(surname, !male, qMax(19, age + between(m_rng, -5, 5)), at, QStringLiteral("partener")));
        else if (age < 60)
            h.members.append(
                makePerson(surname, chance(m_rng, 50), between(m_rng, 0, 16), at, QStringLiteral("copil")));
        else
            h.members.append(
                makePerson(surname, chance(m_rng, 50), between(m_rng, 19, 40), at, QStringLiteral("adult")));
    }

    // Income per member: mostly in the table's lower rows, a few above every limit.
    h.highIncome = chance(m_rng, 6);
    // The product of two draws favours the low rows: 4 and 5 give 20 / 9 = 2, so the income lies
    // between lim[1] and lim[2], while a product below 9 gives row 0, from 0 to lim[0]. Row 9
    // needs both draws to be 9.
    const int row = qMin(9, int(m_rng.bounded(10)) * int(m_rng.bounded(10)) / 9);
    const double low = row == 0 ? 0 : double(m_table.lim[size_t(row - 1)]);
    double perMember = low + m_rng.bounded(double(m_table.lim[size_t(row)]) - low);
    // Single persons can also fall in one more band, between lim[9] and lim[10]. The high income
    // comes after this, so it replaces whatever was drawn before and puts perMember at least 100
    // above lim[10].
    if (size == 1 && chance(m_rng, 15))
        perMember = double(m_table.lim[9]) + m_rng.bounded(double(m_table.lim[10] - m_table.lim[9]));
    if (h.highIncome)
        perMember = double(m_table.lim[10]) + 100 + m_rng.bounded(2000.0);
    double total = std::floor(perMember * size);
    int adults = 0;
    for (const Person& p : h.members)
        adults += p.role == QLatin1String("copil") ? 0 : 1;
    // Each adult takes a random part of what is left and the last one takes the rest, so the
    // shares add up to total: with 1000 and a draw of 0.3, two adults get 300 and 700. The holder
    // is never a child, so there is at least one adult to take it.
    for (Person& p : h.members) {
        if (p.role == QLatin1String("copil")) {
            p.income = 0;
            continue;
        }
        const double share = --adults == 0 ? total : std::floor(total * m_rng.bounded(1.0));
        p.income = share;
        total -= share;
    }

    h.locality = pick(m_rng, Villages);
    h.address = QStringLiteral("Str. %1 nr. %2").arg(pick(m_rng, Streets)).arg(between(m_rng, 1, 240));
    h.civil = size == 1 ? pick(m_rng, CivilStates) : QStringLiteral("C");
    h.schooling = pick(m_rng, Schooling);
    h.profession = h.members[0].born.daysTo(at) > 63 * 365 ? QStringLiteral("pensionar") : pick(m_rng, Professions);
    h.payment = chance(m_rng, 70) ? QStringLiteral("CEC") : QStringLiteral("OP");
    h.insured = chance(m_rng, 30);
    h.rooms = between(m_rng, 1, 4);
    h.vmg = chance(m_rng, 8);
    h.asf = size >= 3 && chance(m_rng, 25);
    h.solid = chance(m_rng, 65);
    if (chance(m_rng, 15)) {
        Supply s = makeSupply("G");
        s.supplier = QStringLiteral("E-ON Energie Romania");
        h.gas = s;
    }
    if (chance(m_rng, 45)) {
        Supply s = makeSupply("E");
        s.supplier = pick(m_rng, ElectricitySuppliers);
        h.electricity = s;
        // Depends on the solid fuel and gas drawn above, so this block has to stay after them.
        h.onlyElectricity = !h.solid && !h.gas && chance(m_rng, 40);
    }
    if (chance(m_rng, 4)) {
        Supply s = makeSupply("T");
        s.supplier = QStringLiteral("Termoficare Arad");
        s.place.clear();
        h.thermal = s;
    }
    h.firstMonth = month;
    h.number = ++m_nextNumber;
    h.applied = at.addDays(between(m_rng, 0, 19));
    return h;
}

// Months of aid granted by an application of the month: the rest of the season, as a
// month copy grants them.
int Generator::seasonMonths(int month) const
{
    // Turns the index into a month number from 1 to 12: for 24261 the text passed on is "10".
    return ApplicationList::monthsForCopy(QString::number(month % 12 + 1));
}

Status Generator::writeMonth(int month, QList<Household>& households, DbfTable& cereri, DbfTable& oameni)
{
    const int months = seasonMonths(month);
    const QList<DbfField> layout = cereri.fields();
    int disposition = 0;
    QList<QList<Value>> rows;
    QList<QList<Value>> people;
    rows.reserve(households.size());
    for (Household& h : households) {
        // Statuses in realistic shares; a household ceased or rejected is not carried on.
        ApplicationStatus status = ApplicationStatus::Aprobat;
        QString reason;
        // The thresholds split the roll: 0 to 3 ceased, 4 to 6 rejected, 7 to 14 modified, 15 to
        // 99 approved. It is drawn for high incomes too, though they are rejected whatever it
        // shows.
        const int roll = int(m_rng.bounded(100));
        if (h.highIncome) {
            status = ApplicationStatus::Respins;
            reason = QString::fromUtf8(RejectReasons[0]);
        } else if (roll < 4) {
            status = ApplicationStatus::Incetat;
            reason = pick(m_rng, StopReasons);
        } else if (roll < 7) {
            status = ApplicationStatus::Respins;
            reason = QString::fromUtf8(RejectReasons[1]);
        } else if (roll < 15) {
            status = ApplicationStatus::Modificat;
        }
        h.leaves = !isActive(status);
        const Person& holder = h.members[0];

        // The application as the editor would save it: totals and children from the members
        // and the application date, the status rules and the amounts applied as in a save.
        ApplicationRecord r;
        r.lunaDec = h.firstMonth;
        r.lunaCrt = month;
        r.titular = holder.name;
        r.cnp = holder.cnp;
        r.localit = h.locality;
        r.adresa = h.address;
        QList<MemberRow> members;
        for (const Person& p : h.members)
            members.append({0, 0, p.name, p.cnp, p.income, p.role});
        // Calculated for h.applied and not for the month being written, so a carried household
        // keeps the same totals and child counts in each month.
        const MemberTotals::Totals totals = MemberTotals::recalculeazaTotaluri(members, h.applied);
        r.nrMembri = totals.members;
        r.tvenit = totals.income;
        r.copii14 = totals.copii14;
        r.copii18 = totals.copii18;
        r.l416 = h.vmg;
        r.asf = h.asf;
        r.cuAjut = isActive(status) && months > 0 && chance(m_rng, 90);
        r.sumaL = h.solid ? double(SupplementRules::value(u'L', m_table)) : 0.0;
        auto contract = [&](const std::optional<Supply>& s, QChar kind, bool onlySource) {
            if (!s)
                return SupplementContract{};
            return SupplementRules::granted(kind, {holder.name, holder.cnp, s->supplier, s->client, s->place, 0},
                                            m_table, onlySource);
        };
        r.gaz = contract(h.gas, u'G', false);
        r.electrica = contract(h.electricity, u'E', h.onlyElectricity);
        r.termica = contract(h.thermal, u'T', false);
        r.nrLuni = months;
        r.nrCere = h.number;
        r.dataCere = h.applied;
        r.statut = status;
        r.cuModif = status == ApplicationStatus::Aprobat && chance(m_rng, 5);
        r.motivR = reason;
        r.stCiv = h.civil;
        r.sitScol = h.schooling;
        r.nrCam = h.rooms;
        r.asig = h.insured;
        r.sitProf = h.profession;
        r.modPlata = h.payment;
        // Needs the finished record: a field set after this line would miss the rules applied
        // here, and the columns below are taken from the result.
        r = ApplicationStore::prepared(r, m_table);

        const qint64 nrcrt = ++m_nrcrt;
        QHash<QString, Value> values;
        for (const auto& [name, value] : ApplicationStore::editedColumns(r))
            values.insert(name, value);
        // Inserted after the edited columns, so these values win if a name occurs in both. NR_DISP
        // starts at 1 again each month, while NRCRT runs on through the whole folder.
        values.insert(QStringLiteral("NRCRT"), Value::number(double(nrcrt)));
        values.insert(QStringLiteral("LUNACRT"), Value::number(month));
        values.insert(QStringLiteral("NR_DISP"), Value::text(QString::number(++disposition)));
        values.insert(QStringLiteral("NR_REF"), Value::number(status == ApplicationStatus::Aprobat ? h.number : 0));
        values.insert(QStringLiteral("DATADISP"), Value::date(h.applied.addDays(between(m_rng, 3, 10))));
        QList<Value> row;
        row.reserve(layout.size());
        // The row follows the table's own field order; a field without a value gets a default
        // Value.
        for (const DbfField& f : layout)
            row.append(values.value(f.name));
        rows.append(std::move(row));

        for (const Person& p : h.members) {
            // The values go by position here, not by name, and the second one ties the member to
            // its application through the NRCRT just given.
            people.append({Value::number(double(++m_nrom)), Value::number(double(nrcrt)), Value::text(p.name),
                           Value::text(p.cnp), Value::number(p.income), Value::text(p.role)});
        }
        // Writing in batches keeps a month with many households from piling up in memory. The
        // check comes after a whole household, so a batch may pass 8000 by a few members.
        if (people.size() >= 8000) {
            const Status st = oameni.appendMany(people);
            if (!st)
                return st;
            people.clear();
        }
        if (rows.size() >= 4000) {
            const Status st = cereri.appendMany(rows);
            if (!st)
                return st;
            rows.clear();
        }
    }
    Status st = cereri.appendMany(rows);
    if (st && !people.isEmpty())
        st = oameni.appendMany(people);
    return st;
}

Status Generator::run(const QString& folder)
{
    const QDir dir(folder);
    if (dir.exists() && !dir.isEmpty())
        return Status::failure(QStringLiteral("Directorul %1 nu este gol.").arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(folder))
        return Status::failure(QStringLiteral("Nu pot crea directorul %1.").arg(QDir::toNativeSeparators(folder)));
    Status st = Tables::createTables(folder);
    if (!st)
        return st;

    // Counts back from the last month: 3 months give LastMonthIndex - 2 to LastMonthIndex. With 0
    // the loop below makes no pass.
    const int first = DemoDataFolder::LastMonthIndex - m_options.months + 1;
    QStringList monthTexts;
    QList<QList<Value>> log;
    {
        // Both tables stay open over all the months and are released at the end of this block,
        // before the log and the settings are written.
        auto cereri = DbfTable::open(Tables::tablePath(folder, Tables::CereriFile), DbfTable::Access::Write);
        if (!cereri)
            return Status::failure(cereri.error());
        auto oameni = DbfTable::open(Tables::tablePath(folder, Tables::OameniFile), DbfTable::Access::Write);
        if (!oameni)
            return Status::failure(oameni.error());

        QList<Household> households;
        for (int month = first; month <= DemoDataFolder::LastMonthIndex; ++month) {
            // Carry on the households still active; a tenth leave each month; new ones fill up.
            QList<Household> kept;
            // leaves was set when the month before was written, so choosing and writing must
            // alternate. The top-up then brings the list back to perMonth: with 500 wanted and 60
            // gone, 60 new households are made.
            for (Household& h : households)
                if (!h.leaves && !chance(m_rng, 6))
                    kept.append(std::move(h));
            while (kept.size() < m_options.perMonth)
                kept.append(makeHousehold(month));
            households = std::move(kept);
            st = writeMonth(month, households, *cereri.value(), *oameni.value());
            if (!st)
                return st;
            monthTexts.prepend(MonthCode::monthText(month));
            const QDate day(month / 12, month % 12 + 1, 1);
            log.append({Value::number(double(log.size() + 1)), Value::date(day),
                        Value::text(QStringLiteral("08:30:00")),
                        Value::text(QStringLiteral("Adaugare Cereri din luna %1 in luna %2")
                                        .arg(MonthCode::monthText(month - 1), MonthCode::monthText(month))),
                        Value::text(QStringLiteral("BIROU - asistent"))});
        }
    }
    {
        auto history = DbfTable::open(Tables::tablePath(folder, Tables::LogFile), DbfTable::Access::Write);
        if (!history)
            return Status::failure(history.error());
        st = history.value()->appendMany(log);
        if (!st)
            return st;
    }

    st = ReplacedFile::writeWhole(dir.filePath(QStringLiteral("Luni.lst")),
                                  monthTexts.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    if (!st)
        return st;

    SettingsFile settings(dir.filePath(SK::DataSettingsFile));
    const qint64 logCount = log.size();
    return settings.modify([&](IniDocument& ini) {
        const QString setari = SK::Setari;
        ini.setValue(setari, SK::Uat, QStringLiteral("Comuna"));
        ini.setValue(setari, SK::Primaria, QStringLiteral("Vladimirescu"));
        ini.setValue(setari, SK::Sirues, QStringLiteral("3519640"));
        ini.setValue(setari, SK::Judet, QStringLiteral("ARAD"));
        ini.setValue(setari, SK::CodJud, QStringLiteral("02"));
        ini.setValue(setari, SK::Primar, QStringLiteral("Ionescu Gheorghe"));
        ini.setValue(setari, SK::Viceprimar, QStringLiteral("Pop Maria"));
        ini.setValue(setari, SK::Contabil, QStringLiteral("Stan Elena"));
        ini.setValue(setari, SK::Intocmit, QStringLiteral("Dobre Ana"));
        ini.setValue(setari, SK::Director, QStringLiteral("Marin Ioan"));
        ini.setValue(setari, SK::TipLoc, QStringLiteral("0"));
        // The keys count from 1 and the arrays from 0: lim[0] is saved under LimPrefix followed by
        // 1.
        for (int i = 0; i < AidTable::Rows; ++i) {
            ini.setValue(setari, SK::LimPrefix + QString::number(i + 1), QString::number(m_table.lim[size_t(i)]));
            ini.setValue(setari, SK::CuPrefix + QString::number(i + 1), QString::number(m_table.cu[size_t(i)]));
        }
        ini.setValue(setari, SK::IndL, QString::number(m_table.indL));
        ini.setValue(setari, SK::IndG, QString::number(m_table.indG));
        ini.setValue(setari, SK::IndT, QString::number(m_table.indT));
        ini.setValue(setari, SK::IndE, QString::number(m_table.indE));
        ini.setValue(setari, SK::IndE2, QString::number(m_table.indE2));
        ini.setValue(setari, SK::CuOle, QStringLiteral("NU"));
        ini.setValue(SK::Variabile, SK::LunaLucru, MonthCode::monthText(DemoDataFolder::LastMonthIndex));
        ini.setValue(SK::Index, SK::NrCrt, QString::number(m_nrcrt + 1));
        ini.setValue(SK::Index, SK::NrOm, QString::number(m_nrom + 1));
        ini.setValue(SK::Index, SK::IdLog, QString::number(logCount + 1));
        ini.setValue(SK::Index, SK::NrCere, QString::number(m_nextNumber + 1));
        ini.setValue(SK::Server, SK::Versiune, Version::text());
        ini.setValue(SK::Product, SK::Ver, Version::text());
    });
}

} // namespace

Status DemoDataFolder::generate(const QString& folder, const Options& options)
{
    const QDir dir(folder);
    // Taken before the run, which creates the folder. The test below counts hidden entries as
    // content, though the isEmpty() in run passes over them: a folder holding just a hidden file
    // is filled, but not cleaned after a failure.
    const bool existed = dir.exists();
    // Only a folder the run starts on empty is cleaned after a failure: a full one is refused untouched.
    const bool wasEmpty =
        !existed || dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    Generator g(options);
    const Status st = g.run(folder);
    // A folder half made (a full disk) is no demo: what the run made goes again.
    if (!st && wasEmpty && dir.exists()) {
        // A folder the run created goes whole; one that was there before stays and loses only its
        // contents. Failures of the cleaning itself are ignored, so the caller gets the error that
        // stopped the run.
        if (!existed)
            (void)FileOps::deleteFolder(folder);
        else
            for (const QFileInfo& fi :
                 dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                (void)FileOps::deleteFolder(fi.absoluteFilePath());
    }
    return st;
}
