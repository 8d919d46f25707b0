/*
 * Runs helper processes against one shared data folder, parses the lines they print, and compares
 * those with what the tables hold afterwards. The expected data is not stored: LoadHousehold
 * rebuilds an application and its members from a worker number and an index, so that pair is the
 * thread from a "saved" line to a table row. Readers run beside the writers and are told to end by
 * a stop file; the tables are read directly once the processes have finished. The second test
 * works on the first month's saves kept in m_first, and makes them itself when the first test has
 * not run.
 */
#include "LoadHousehold.h"

#include "applications/AidCalculation.h"
#include "applications/ApplicationList.h"
#include "core/SettingsKeys.h"
#include "store/KeyCounters.h"
#include "store/MonthCode.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

// Several workstations on one data folder at once, each a process doing what the
// clerk's commands do: saving applications through the editor's checks and the
// list's writing, listing the month, copying a month, granting the aid to a month.
// Afterwards every key is used once, every application whose save was reported is
// there whole with its members, every member belongs to an application, and no
// listing showed a row half written or a save out of order.
//
// The sizes are small so that the test runs in seconds; FOCARIX_LOAD_PROCESSES and
// FOCARIX_LOAD_APPLICATIONS (applications per process) set others, e.g. 4 and 2500
// for the size of a town hall's season (some minutes).
class TestWorkstationLoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void savesFromSeveralWorkstations();
    void monthCopyAndBulkChangeBesideSaves();

private:
    // Numeric columns that are not used as keys stay doubles, as toNumber() gives them, so
    // expected integers are cast to double before an exact comparison.
    struct Row
    {
        qint64 nrcrt = 0;
        int lunaCrt = 0;
        QString titular, cnp, localit, adresa, statut, motivR, cuAjut;
        double nrMembri = 0, tvenit = 0, cuantum = 0, total = 0, nrLuni = 0, nrCere = 0;
        QDate dataCere;
    };
    // The keys stand beside the MemberRow, whose first two fields read() sets to 0. That way whole
    // rows can be compared with generated ones or with a copy's, where the keys differ.
    struct Member
    {
        qint64 nrom = 0, nrcrt = 0;
        MemberRow row;
    };
    // The tables as the file layer reads them, apart from the SQL engine.
    struct Folder
    {
        QList<Row> applications;
        QList<Member> members;
        QList<qint64> logKeys;
        QStringList logTexts;
        // Empty when the three tables opened and were scanned to the end. Otherwise the lists may
        // be partly filled, so the tests check this first.
        QString error;
    };
    // The two numbers a saver prints after the index: the row's NRCRT and its NR_CERE.
    struct Saved
    {
        qint64 nrcrt = 0;
        qint64 nrCere = 0;
    };
    struct Run
    {
        // The pair is also what LoadHousehold::application() takes, so the expected row can be
        // rebuilt from the key alone.
        QHash<QPair<int, int>, Saved> saved; // (worker, index) → what the save returned
        QList<QPair<int, int>> failed;
        // Refused saves and savers that ended badly, so it can hold more entries than `failed`.
        QStringList failures;
        qint64 takenMeanwhile = 0; // numbers another workstation took between the checks and the writing
    };
    struct Listing
    {
        // Taken from the reader's "done" line, not counted from `lines`.
        qint64 listings = 0;
        QStringList problems;
        // Columns are read by position: 0 is compared with the whole month, 2 with the copied
        // applications, 3 with those that have the aid.
        QList<QList<qint64>> lines; // rows, saved, others, with aid
    };

    QString helper() const { return QStringLiteral(FOCARIX_BIN_DIR "/workstation_load_helper"); }
    std::unique_ptr<QProcess> start(const QStringList& args);
    QString home(const QString& name) const { return m_dir.filePath(name); }
    // Waits for the savers (savers[i] is workstation workers[i]) and gathers what they said.
    static Run collectSaves(std::vector<std::unique_ptr<QProcess>>& savers, const QList<int>& workers);
    // Waits for a reader and gathers its listings.
    static Listing collectListing(QProcess& reader);
    // Must run after the writers have ended if the result is to be compared as a final state: the
    // three tables are opened and scanned one after another.
    static Folder read(const QString& data);
    // Keys used once, members under existing applications, counters past the keys,
    // NR_CERE once per month; the failures are listed.
    static QStringList checkKeys(const Folder& f, const QString& data);
    // Each saved application whole with its members; nothing of a refused one.
    static QStringList checkSaved(const Folder& f, const Run& run, int month);
    // The first month's applications, saved by the first test or now.
    void fillFirstMonth();

    QTemporaryDir m_dir;
    QString m_data;
    int m_processes = 4;
    int m_applications = 50;
    // Kept between the two tests; its keys lead the second test to the source rows of the copies.
    Run m_first; // the saves into the first month
    // True only when the first month's saves ended without a failure; the second test does not go
    // on otherwise.
    bool m_filled = false;
    const int m_month = MonthCode::monthIndex(QStringLiteral("11.2024"));
    const int m_next = MonthCode::monthIndex(QStringLiteral("12.2024"));
};

namespace {

// Asks for worker 0 and month 0, so the answer serves other workers only as long as the generated
// status depends on the index alone.
bool isClosedIndex(int index)
{
    return isClosed(LoadHousehold::application(0, index, 0).statut);
}

// Sorts its own copy, so the caller's list keeps its order. Used where two member lists must hold
// the same people but their order is not part of the check.
QList<MemberRow> byCnp(QList<MemberRow> rows)
{
    std::sort(rows.begin(), rows.end(), [](const MemberRow& a, const MemberRow& b) { return a.cnp < b.cnp; });
    return rows;
}

// Character fields in a DBF file are padded with blanks to their width; without the trim no
// shorter value would equal the generated one.
QString text(const DbfRecord& r, const DbfTable& t, const char* field)
{
    return r.value(t.fieldIndex(QString::fromLatin1(field))).toText().trimmed();
}

// The table is passed along because the record is read by position, and the position is looked up
// by field name at each call.
double number(const DbfRecord& r, const DbfTable& t, const char* field)
{
    return r.value(t.fieldIndex(QString::fromLatin1(field))).toNumber();
}

} // namespace

void TestWorkstationLoad::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // An unset or non-numeric variable reads as 0, which leaves the default in place.
    if (const int n = qEnvironmentVariableIntValue("FOCARIX_LOAD_PROCESSES"); n > 0)
        m_processes = n;
    if (const int n = qEnvironmentVariableIntValue("FOCARIX_LOAD_APPLICATIONS"); n > 0)
        m_applications = n;
    // One folder for all the helpers; each also gets a folder of its own through home().
    m_data = m_dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(m_data));
    QVERIFY(Tables::createTables(m_data).ok());
}

// Returns at once, without waiting for the start, so several helpers can run side by side. The
// caller owns the process and must keep the pointer until its output is gathered: destroying a
// running QProcess kills it.
std::unique_ptr<QProcess> TestWorkstationLoad::start(const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    // Standard output is parsed line by line; error text mixed into it could break a line apart.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(helper(), args);
    return p;
}

// Waits for the savers in turn while they run at the same time. The worker number comes from
// `workers` and not from the position, because the second test's savers do not count from 0.
TestWorkstationLoad::Run TestWorkstationLoad::collectSaves(std::vector<std::unique_ptr<QProcess>>& savers,
                                                           const QList<int>& workers)
{
    Run run;
    for (size_t s = 0; s < savers.size(); ++s) {
        QProcess& p = *savers[s];
        // Up to an hour per saver. One that ends badly is noted and its output still parsed, so
        // the saves it had reported are checked too.
        if (!p.waitForFinished(3600 * 1000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            run.failures << QStringLiteral("saver %1 ended badly: %2")
                                .arg(workers[int(s)])
                                .arg(QString::fromLocal8Bit(p.readAllStandardError()));
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            // For worker 2, "saved 7 120 33" becomes saved[{2, 7}] = {120, 33}: index, NRCRT,
            // NR_CERE. The text after the last line break is empty, splits into a single part and
            // matches no branch. A "failed" line may have any number of words after the index,
            // since it carries a message.
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() == 4 && parts[0] == "saved")
                run.saved[{workers[int(s)], parts[1].toInt()}] = {parts[2].toLongLong(), parts[3].toLongLong()};
            else if (parts.size() == 3 && parts[0] == "taken")
                ++run.takenMeanwhile;
            else if (parts.size() >= 2 && parts[0] == "failed") {
                run.failed.append({workers[int(s)], parts[1].toInt()});
                run.failures << QStringLiteral("worker %1: %2").arg(workers[int(s)]).arg(QString::fromUtf8(line));
            }
        }
    }
    return run;
}

// A "P " line is a problem the reader saw, an "L " line holds the figures of one listing, and
// "done " gives the number of listings. The caller creates the stop file before calling this, or
// the wait of up to ten minutes would begin with the reader not yet told to end.
TestWorkstationLoad::Listing TestWorkstationLoad::collectListing(QProcess& reader)
{
    Listing l;
    if (!reader.waitForFinished(600 * 1000) || reader.exitCode() != 0)
        l.problems << QStringLiteral("the reader ended badly");
    for (const QByteArray& raw : reader.readAllStandardOutput().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("P "))
            l.problems << QString::fromUtf8(line.mid(2));
        else if (line.startsWith("L ")) {
            QList<qint64> values;
            for (const QByteArray& v : line.mid(2).split(' '))
                values << v.toLongLong();
            l.lines << values;
        } else if (line.startsWith("done "))
            l.listings = line.split(' ').value(1).toLongLong();
    }
    return l;
}

TestWorkstationLoad::Folder TestWorkstationLoad::read(const QString& data)
{
    Folder f;
    auto cereri = DbfTable::open(Tables::tablePath(data, Tables::CereriFile), DbfTable::Access::Read);
    auto oameni = DbfTable::open(Tables::tablePath(data, Tables::OameniFile), DbfTable::Access::Read);
    auto log = DbfTable::open(Tables::tablePath(data, Tables::LogFile), DbfTable::Access::Read);
    if (!cereri || !oameni || !log) {
        // Names the first table that failed, in the order they were opened.
        f.error = !cereri ? cereri.error() : !oameni ? oameni.error() : log.error();
        return f;
    }
    // Refers into `cereri`, which has to outlive the scan and the lambda that captures it.
    const DbfTable& c = *cereri.value();
    Status s = c.scan([&](const DbfRecord& r) {
        // A deleted DBF row stays in the file with a mark, so it has to be passed over here or it
        // would count as a stored application.
        if (r.isDeleted())
            return true;
        Row a;
        a.nrcrt = qint64(number(r, c, "NRCRT"));
        a.lunaCrt = int(number(r, c, "LUNACRT"));
        a.titular = text(r, c, "TITULAR");
        a.cnp = text(r, c, "CNP");
        a.localit = text(r, c, "LOCALIT");
        a.adresa = text(r, c, "ADRESA");
        a.statut = text(r, c, "STATUT");
        a.motivR = text(r, c, "MOTIVR");
        a.cuAjut = text(r, c, "CUAJUT");
        a.nrMembri = number(r, c, "NR_MEMBRI");
        a.tvenit = number(r, c, "TVENIT");
        a.cuantum = number(r, c, "CUANTUM");
        a.total = number(r, c, "TOTAL");
        a.nrLuni = number(r, c, "NR_LUNI");
        a.nrCere = number(r, c, "NR_CERE");
        a.dataCere = r.value(c.fieldIndex(QStringLiteral("DATACERE"))).toDate();
        f.applications.append(a);
        return true;
    });
    const DbfTable& o = *oameni.value();
    // The status runs through the three scans: after a failure the later ones are skipped and the
    // first error is the one reported.
    if (s)
        s = o.scan([&](const DbfRecord& r) {
            if (r.isDeleted())
                return true;
            Member m;
            m.nrom = qint64(number(r, o, "NROM"));
            m.nrcrt = qint64(number(r, o, "NRCRT"));
            // The zeros stand where the keys would be; see Member.
            m.row = {0, 0, text(r, o, "TITULAR"), text(r, o, "CNP"), number(r, o, "VENIT"), text(r, o, "CALITATE")};
            f.members.append(m);
            return true;
        });
    const DbfTable& l = *log.value();
    if (s)
        s = l.scan([&](const DbfRecord& r) {
            if (!r.isDeleted()) {
                f.logKeys.append(qint64(number(r, l, "IDLOG")));
                f.logTexts.append(text(r, l, "ACTIUNE"));
            }
            return true;
        });
    if (!s)
        f.error = s.error();
    return f;
}

// Works on live rows only, as read() leaves deleted ones out. An empty result means that all the
// rules hold.
QStringList TestWorkstationLoad::checkKeys(const Folder& f, const QString& data)
{
    QStringList wrong;
    // Reports repeated keys, checks the counter against the highest key and returns the set of
    // keys. With keys 1, 2 and 5 the counter must stand at 6 or more; at 5 the next key handed out
    // could be one already in use. With no keys `high` stays 0 and the counter must be at least 1.
    auto unique = [&](const QList<qint64>& keys, const char* what, const QString& counter) {
        QSet<qint64> seen;
        qint64 high = 0;
        for (const qint64 k : keys) {
            if (seen.contains(k))
                wrong << QStringLiteral("%1 %2 used twice").arg(QLatin1String(what)).arg(k);
            seen.insert(k);
            high = std::max(high, k);
        }
        if (KeyCounters(data).peekKey(counter) <= high)
            wrong << QStringLiteral("counter %1 at %2, not past %3")
                         .arg(counter)
                         .arg(KeyCounters(data).peekKey(counter))
                         .arg(high);
        return seen;
    };
    QList<qint64> nrcrt, nrom;
    QHash<QPair<int, qint64>, int> numbers; // (month, NR_CERE) → applications
    for (const Row& a : f.applications) {
        nrcrt << a.nrcrt;
        // Comparing with exactly 2 reports a shared number once, even if three or more
        // applications have it. Rows whose month is 0 are left out of this rule.
        if (++numbers[{a.lunaCrt, qint64(a.nrCere)}] == 2 && a.lunaCrt != 0)
            wrong << QStringLiteral("NR_CERE %1 twice in month %2").arg(a.nrCere).arg(MonthCode::monthText(a.lunaCrt));
    }
    for (const Member& m : f.members)
        nrom << m.nrom;
    // The set returned here serves the owner check below; for the other two tables only the
    // reported failures matter.
    const QSet<qint64> applications = unique(nrcrt, "NRCRT", SettingsKeys::NrCrt);
    unique(nrom, "NROM", SettingsKeys::NrOm);
    unique(f.logKeys, "IDLOG", SettingsKeys::IdLog);
    for (const Member& m : f.members)
        if (!applications.contains(m.nrcrt))
            wrong << QStringLiteral("member %1 of no application (%2)").arg(m.nrom).arg(m.nrcrt);
    return wrong;
}

// Compares the columns a save determines and leaves out the aid columns (CUAJUT, CUANTUM, TOTAL,
// NR_LUNI). The second test relies on that: it runs this check on the first month again after the
// aid was granted.
QStringList TestWorkstationLoad::checkSaved(const Folder& f, const Run& run, int month)
{
    QStringList wrong;
    // Points into f.applications, which must not change while the hash is in use.
    QHash<qint64, const Row*> byKey;
    // Counts rows of the given month only, so a copy of the same holder in another month is not
    // taken for a duplicate.
    QHash<QString, int> holders; // holder in this month → rows
    for (const Row& a : f.applications) {
        byKey.insert(a.nrcrt, &a);
        if (a.lunaCrt == month)
            ++holders[a.titular];
    }
    QHash<qint64, QList<MemberRow>> members;
    for (const Member& m : f.members) // in the file's order: sorted by key below
        members[m.nrcrt].append(m.row);
    // Filled in the same order as `members`, so position i in both lists is the same member; the
    // sort below depends on it.
    QHash<qint64, QList<qint64>> memberKeys;
    for (const Member& m : f.members)
        memberKeys[m.nrcrt].append(m.nrom);

    for (auto it = run.saved.cbegin(); it != run.saved.cend(); ++it) {
        const auto [worker, index] = it.key();
        // value() gives a null pointer for a key that is not in the table, and adds no entry to
        // the hash.
        const Row* a = byKey.value(it.value().nrcrt);
        const ApplicationRecord e = LoadHousehold::application(worker, index, month);
        const QString who = QStringLiteral("worker %1 application %2").arg(worker).arg(index);
        if (!a) {
            wrong << who + QStringLiteral(": saved as %1, not in the table").arg(it.value().nrcrt);
            continue;
        }
        // The income is a fraction that went through the table's decimal text, hence the
        // tolerance; the other numbers are compared exactly. NR_CERE is compared with what the
        // save returned, because the number is given at saving time and cannot be generated.
        if (a->titular != e.titular || a->cnp != e.cnp || a->localit != e.localit || a->adresa != e.adresa
            || a->nrMembri != double(e.nrMembri) || std::abs(a->tvenit - e.tvenit) > 0.001
            || a->statut != statusText(*e.statut) || a->motivR != e.motivR || a->lunaCrt != month
            || a->dataCere != e.dataCere || a->nrCere != double(it.value().nrCere))
            wrong << who + QStringLiteral(": row differs");
        // Also catches a row stored in the month a second time under another key, which the lookup
        // by key would not show.
        if (holders.value(e.titular) != 1)
            wrong << who + QStringLiteral(": %1 rows in the month").arg(holders.value(e.titular));
        // The members in the order they were added, which is the order of their keys.
        QList<qint64> keys = memberKeys.value(a->nrcrt);
        QList<MemberRow> got = members.value(a->nrcrt);
        // Sorts positions instead of the keys, so the rows can follow: keys 12, 10, 11 give the
        // order 1, 2, 0, and the rows are taken as got[1], got[2], got[0].
        QList<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int x, int y) { return keys[x] < keys[y]; });
        QList<MemberRow> sorted;
        for (const int i : order)
            sorted.append(got[i]);
        if (sorted != LoadHousehold::members(worker, index))
            wrong << who + QStringLiteral(": %1 members, not those saved").arg(sorted.size());
    }
    // Looked up by holder name, since a refused save returned no key.
    for (const auto& [worker, index] : run.failed)
        if (holders.contains(LoadHousehold::holderName(worker, index)))
            wrong << QStringLiteral("worker %1 application %2: refused but stored").arg(worker).arg(index);
    return wrong;
}

// The reader is started before the savers, so that it lists while rows are being added. The
// figures are printed before the checks, so they are there for a failed run too.
void TestWorkstationLoad::savesFromSeveralWorkstations()
{
    QElapsedTimer clock;
    clock.start();
    const QString stop = m_dir.filePath(QStringLiteral("stop-list"));
    QStringList workers;
    QList<int> ids;
    for (int w = 0; w < m_processes; ++w) {
        workers << QString::number(w);
        ids << w;
    }
    auto reader = start({QStringLiteral("list"), home(QStringLiteral("reader")), m_data, MonthCode::monthText(m_month),
                         stop, workers.join(u',')});
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int w = 0; w < m_processes; ++w)
        savers.push_back(start({QStringLiteral("save"), home(QStringLiteral("ws%1").arg(w)), m_data, QString::number(w),
                                QString::number(m_applications), MonthCode::monthText(m_month)}));
    m_first = collectSaves(savers, ids);
    m_filled = m_first.failures.isEmpty();
    // Opening for writing creates the file, which is all that is needed; the temporary QFile
    // closes it again. It comes after the savers are done and before the wait for the reader.
    QFile(stop).open(QIODevice::WriteOnly);
    const Listing listing = collectListing(*reader);
    const Folder f = read(m_data);
    QVERIFY2(f.error.isEmpty(), qPrintable(f.error));

    qInfo("%d processes x %d applications: %lld saved, %lld refused, %lld numbers taken between the checks and the "
          "writing; %lld applications and %lld members in the tables; %lld listings by the reader, %lld problems it "
          "saw; %.1f s",
          m_processes, m_applications, qint64(m_first.saved.size()), qint64(m_first.failed.size()),
          m_first.takenMeanwhile, qint64(f.applications.size()), qint64(f.members.size()), listing.listings,
          qint64(listing.problems.size()), clock.elapsed() / 1000.0);
    QVERIFY2(m_first.failures.isEmpty(), qPrintable(m_first.failures.mid(0, 10).join(u'\n')));
    QCOMPARE(qint64(m_first.saved.size()), qint64(m_processes) * m_applications);
    QVERIFY2(listing.problems.isEmpty(), qPrintable(listing.problems.mid(0, 10).join(u'\n')));
    QVERIFY(listing.listings >= 2);
    // The last listing has to show the full month, 200 rows with the default 4 x 50.
    QCOMPARE(listing.lines.constLast().value(0), qint64(m_processes * m_applications));

    QCOMPARE(qint64(f.applications.size()), qint64(m_processes) * m_applications);
    const QStringList keys = checkKeys(f, m_data);
    QVERIFY2(keys.isEmpty(), qPrintable(keys.mid(0, 10).join(u'\n')));
    const QStringList saved = checkSaved(f, m_first, m_month);
    QVERIFY2(saved.isEmpty(), qPrintable(saved.mid(0, 10).join(u'\n')));
    // checkSaved() looks at the members of the saved applications; the total also shows rows left
    // over beyond them.
    qint64 members = 0;
    for (int w = 0; w < m_processes; ++w)
        for (int i = 0; i < m_applications; ++i)
            members += LoadHousehold::memberCount(w, i);
    QCOMPARE(qint64(f.members.size()), members);
    // One log entry per save. The match is on part of the text, and "Cerere " keeps it apart from
    // the month copy's entry, which says "Cereri".
    QCOMPARE(qint64(f.logTexts.filter(QStringLiteral("Adaugare Cerere ")).size()),
             qint64(m_processes) * m_applications);
}

// Lets the second test run alone. Saves already gathered are kept even if some failed, because
// saving the same households again would put second rows in the month; m_filled tells whether they
// can be used.
void TestWorkstationLoad::fillFirstMonth()
{
    if (!m_first.saved.isEmpty())
        return;
    std::vector<std::unique_ptr<QProcess>> savers;
    QList<int> ids;
    for (int w = 0; w < m_processes; ++w) {
        ids << w;
        savers.push_back(start({QStringLiteral("save"), home(QStringLiteral("ws%1").arg(w)), m_data, QString::number(w),
                                QString::number(m_applications), MonthCode::monthText(m_month)}));
    }
    m_first = collectSaves(savers, ids);
    m_filled = m_first.failures.isEmpty();
}

// The copy and the aid change must each appear as a single step to the readers, while other
// processes are adding rows. What is expected is worked out from the generated households before
// any helper starts.
void TestWorkstationLoad::monthCopyAndBulkChangeBesideSaves()
{
    fillFirstMonth();
    QVERIFY(m_filled);
    QElapsedTimer clock;
    clock.start();
    // The first month's applications that are copied, and those the aid is granted to.
    qint64 active = 0, withAidBefore = 0;
    for (auto it = m_first.saved.cbegin(); it != m_first.saved.cend(); ++it) {
        const ApplicationRecord a = LoadHousehold::application(it.key().first, it.key().second, m_month);
        if (isActive(a.statut)) {
            ++active;
            // Adds 1 for an application that already has the aid. Closed applications are not
            // counted, even if they have it.
            withAidBefore += a.cuAjut;
        }
    }
    // The two figures must differ, or a listing from before the aid change could not be told from
    // one after it.
    QVERIFY(active > withAidBefore);

    // Two workstations save into the next month while a third copies the first month into
    // it and a fourth grants the aid in the first month; a reader lists each month.
    const QString stop = m_dir.filePath(QStringLiteral("stop-copy"));
    // Worker numbers not used in the first month, 4 and 5 by default. Copied rows keep the holder
    // names of workers below m_processes, which is how they are told from these new saves in the
    // same month.
    const QList<int> ids{m_processes, m_processes + 1};
    auto readFirst = start(
        {QStringLiteral("list"), home(QStringLiteral("reader1")), m_data, MonthCode::monthText(m_month), stop, "-"});
    // This reader is given the new savers' numbers, so that rows of other workers, the copied
    // ones, are counted in a column of their own.
    auto readNext = start({QStringLiteral("list"), home(QStringLiteral("reader2")), m_data,
                           MonthCode::monthText(m_next), stop, QStringLiteral("%1,%2").arg(ids[0]).arg(ids[1])});
    std::vector<std::unique_ptr<QProcess>> savers;
    for (const int w : ids)
        savers.push_back(start({QStringLiteral("save"), home(QStringLiteral("ws%1").arg(w)), m_data, QString::number(w),
                                QString::number(m_applications), MonthCode::monthText(m_next)}));
    // Once the savers are under way.
    QVERIFY(savers.front()->waitForReadyRead(60000));
    // Started only after a saver's first output, so that the copy does not run before there is any
    // saving to compete with.
    auto copy = start({QStringLiteral("copy"), home(QStringLiteral("copy")), m_data, MonthCode::monthText(m_month),
                       MonthCode::monthText(m_next)});
    auto aid = start({QStringLiteral("setaid"), home(QStringLiteral("aid")), m_data, MonthCode::monthText(m_month)});
    QVERIFY(copy->waitForFinished(3600 * 1000));
    QVERIFY(aid->waitForFinished(3600 * 1000));
    const Run run = collectSaves(savers, ids);
    // Only when the copy, the aid change and the savers have all ended, so that the readers can
    // still list the final state.
    QFile(stop).open(QIODevice::WriteOnly);
    const Listing first = collectListing(*readFirst);
    const Listing next = collectListing(*readNext);
    const QByteArray copied = copy->readAllStandardOutput().trimmed();
    const QByteArray changed = aid->readAllStandardOutput().trimmed();
    const Folder f = read(m_data);
    QVERIFY2(f.error.isEmpty(), qPrintable(f.error));
    // Counts the listings with a given figure in one column. It serves the printed summary; the
    // checks below go through the lines themselves.
    const auto listed = [](const Listing& l, int column, qint64 value) {
        return std::count_if(l.lines.cbegin(), l.lines.cend(),
                             [&](const QList<qint64>& line) { return line.value(column) == value; });
    };
    qInfo("month copy (%s) and aid change (%s) beside 2 x %d saves: %lld saved, %lld refused; listings of the first "
          "month %lld (%lld before the change, %lld after), of the next %lld (%lld before the copy), problems %lld; "
          "%.1f s",
          copied.constData(), changed.constData(), m_applications, qint64(run.saved.size()), qint64(run.failed.size()),
          first.listings, qint64(listed(first, 3, withAidBefore)), qint64(listed(first, 3, active)), next.listings,
          qint64(listed(next, 2, 0)), qint64(first.problems.size() + next.problems.size()), clock.elapsed() / 1000.0);

    // Both commands must report exactly the active applications of the first month. The savers
    // write into the next month, so they cannot change that number.
    QCOMPARE(copied, QByteArray("copied " + QByteArray::number(active)));
    QCOMPARE(changed, QByteArray("changed " + QByteArray::number(active)));
    QVERIFY2(run.failures.isEmpty(), qPrintable(run.failures.mid(0, 10).join(u'\n')));
    QCOMPARE(qint64(run.saved.size()), 2 * qint64(m_applications));
    QVERIFY2(first.problems.isEmpty(), qPrintable(first.problems.mid(0, 10).join(u'\n')));
    QVERIFY2(next.problems.isEmpty(), qPrintable(next.problems.mid(0, 10).join(u'\n')));
    // Each listing saw the aid change and the copy whole or not at all.
    for (const QList<qint64>& l : first.lines)
        QVERIFY2(l.value(3) == withAidBefore || l.value(3) == active,
                 qPrintable(QStringLiteral("%1 with aid of %2").arg(l.value(3)).arg(active)));
    for (const QList<qint64>& l : next.lines)
        QVERIFY2(l.value(2) == 0 || l.value(2) == active,
                 qPrintable(QStringLiteral("%1 copied of %2").arg(l.value(2)).arg(active)));
    // Without this, a reader that had never seen the copy would pass the loop above.
    QCOMPARE(next.lines.constLast().value(2), active);

    const QStringList keys = checkKeys(f, m_data);
    QVERIFY2(keys.isEmpty(), qPrintable(keys.mid(0, 10).join(u'\n')));
    const QStringList saved = checkSaved(f, run, m_next);
    QVERIFY2(saved.isEmpty(), qPrintable(saved.mid(0, 10).join(u'\n')));

    // The first month: the aid granted to every active application, nothing else changed.
    const QStringList stillSaved = checkSaved(f, m_first, m_month);
    QVERIFY2(stillSaved.isEmpty(), qPrintable(stillSaved.mid(0, 10).join(u'\n')));
    // The next month: one copy of each active application with the same members, no aid.
    QHash<qint64, const Row*> byKey;
    // By holder name, because a copy has a key of its own and does not tell which row it came
    // from.
    QHash<QString, const Row*> copies;
    QHash<qint64, QList<MemberRow>> members;
    for (const Member& m : f.members)
        members[m.nrcrt].append(m.row);
    for (const Row& a : f.applications) {
        byKey.insert(a.nrcrt, &a);
        int worker = 0, index = 0;
        // Takes the rows of the next month whose decoded worker belongs to the first month's
        // savers; the two new savers' rows fall out by their higher number.
        if (a.lunaCrt == m_next && LoadHousehold::decode(a.titular, &worker, &index) && worker < m_processes) {
            QVERIFY2(!copies.contains(a.titular), qPrintable(a.titular));
            copies.insert(a.titular, &a);
        }
    }
    QCOMPARE(qint64(copies.size()), active);
    const int monthsOfCopy = ApplicationList::monthsForCopy(MonthCode::monthText(m_next));
    for (auto it = m_first.saved.cbegin(); it != m_first.saved.cend(); ++it) {
        const auto [worker, index] = it.key();
        const ApplicationRecord e = LoadHousehold::application(worker, index, m_month);
        const Row* source = byKey.value(it.value().nrcrt);
        QVERIFY(source);
        // The expected amount is calculated here from the household's size and income with a
        // default AidTable, not read from the table under test.
        const int granted = AidCalculation::calculeazaCuantum(AidTable(), int(e.nrMembri), true, e.tvenit);
        if (isActive(e.statut)) {
            QCOMPARE(source->cuAjut, QStringLiteral("X"));
            QCOMPARE(source->cuantum, double(granted));
            QCOMPARE(source->total, 5.0 * granted);
            const Row* c = copies.value(e.titular);
            QVERIFY2(c, qPrintable(e.titular));
            QCOMPARE(c->cnp, e.cnp);
            // A null QString equals an empty one, so this asks for a blank field.
            QCOMPARE(c->cuAjut, QString());
            QCOMPARE(c->total, 0.0);
            QCOMPARE(c->nrLuni, double(monthsOfCopy));
            // Compared without regard to order; the members' keys differ between source and copy
            // and are not part of MemberRow's comparison here.
            QCOMPARE(byCnp(members.value(c->nrcrt)), byCnp(members.value(source->nrcrt)));
        } else {
            QVERIFY(!copies.contains(e.titular));
            // Confirms that a generated application which is not active is a closed one, so the
            // two branches cover the statuses that occur.
            QVERIFY(isClosedIndex(index));
            // The aid change must pass a closed application by: its mark is still the one it was
            // saved with.
            QCOMPARE(source->cuAjut, e.cuAjut ? QStringLiteral("X") : QString());
        }
    }
    // One entry for the whole command, not one per row. This counts entries equal to the text; the
    // next line matches a part, as the month follows in that entry.
    QCOMPARE(f.logTexts.count(QStringLiteral("Adaugare/Stergere ajutor.")), qsizetype(1));
    QCOMPARE(f.logTexts.filter(QStringLiteral("Adaugare Cereri din luna ")).size(), qsizetype(1));
}

// Written out instead of using the QtTest macro because the time limit has to be in the
// environment before qExec() runs. A limit already set by the caller is kept; otherwise a run with
// a chosen size gets 14,400,000 ms, four hours, per function.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A season's size runs longer than the test library's five minutes per function.
    if (qEnvironmentVariableIsSet("FOCARIX_LOAD_APPLICATIONS") && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "14400000");
    TestWorkstationLoad test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_WorkstationLoad.moc"
