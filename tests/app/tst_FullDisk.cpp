#include "../backup/RelatedBackups.h"
#include "../support/CliRun.h"

#include "applications/ReasonList.h"
#include "core/IniDocument.h"
#include "core/SettingsFile.h"
#include "months/MonthList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// The program's writes on a real full disk: a small tmpfs mounted for the test holds
// the data folder and every output, filled up to a few bytes before each operation.
// Each operation must fail, say why in the system's words, and leave every table,
// settings and list file as it was, with nothing of its own left behind.
class TestFullDisk : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void operationFailsWhole_data();
    void operationFailsWhole();

private:
    QTemporaryDir m_root;
    QString m_source; // the demo folder the data folder is copied from
    QString m_backup; // a related program's backup to import
    QString m_mount;
    bool m_mounted = false;
};

namespace {

constexpr qint64 DiskBytes = 16 * 1024 * 1024;
const char* const Filler = "filler";

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(fi.absoluteFilePath(), QDir(to).filePath(fi.fileName())))
            return false;
    return true;
}

// Every file under the folder by its relative path, with its bytes. The empty lock
// files that a run may leave are no data and are not compared.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.fileName() == QLatin1String(Filler) || (fi.suffix() == QLatin1String("lck") && fi.size() == 0))
            continue;
        QFile f(fi.absoluteFilePath());
        files.insert(QDir(folder).relativeFilePath(fi.absoluteFilePath()),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return files;
}

qint64 freeBytes(const QString& folder)
{
    struct statvfs st;
    if (::statvfs(QFile::encodeName(folder).constData(), &st) != 0)
        return -1;
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

// Takes all the free space of the file system but `leave` bytes.
bool fill(const QString& folder, qint64 leave)
{
    const QString path = QDir(folder).filePath(QLatin1String(Filler));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const qint64 take = freeBytes(folder) - leave;
    const bool ok = take <= 0 || ::posix_fallocate(fd, 0, off_t(take)) == 0;
    ::close(fd);
    return ok;
}

// The same settings, but that key counters may have moved on: a key taken for a
// change that then failed is never given again, and nothing needs it back.
bool sameSettings(const QByteArray& before, const QByteArray& after)
{
    const IniDocument was(QString::fromLatin1(before));
    const IniDocument is(QString::fromLatin1(after));
    if (was.sections() != is.sections())
        return false;
    for (const QString& section : was.sections()) {
        if (was.keys(section) != is.keys(section))
            return false;
        for (const QString& key : was.keys(section)) {
            const QString old = was.value(section, key), now = is.value(section, key);
            if (section == QLatin1String("INDEX") ? now.toLongLong() < old.toLongLong() : now != old)
                return false;
        }
    }
    return true;
}

} // namespace

void TestFullDisk::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_source = m_root.filePath("demo");
    const CliRun made = runCli({"demo", m_source, "--months", "2", "--per-month", "150", "--seed", "7"});
    QVERIFY2(made.code == 0, qPrintable(made.err));

    QList<RelatedBackups::File> households;
    for (int i = 1; i <= 300; ++i) {
        RelatedBackups::File f;
        f.id = i;
        f.state = "ACTIVA";
        f.number = i;
        f.date = QDate(2025, 3, 3);
        f.name = QStringLiteral("FAMILIA NUMARUL %1").arg(i);
        f.street = QStringLiteral("Strada Lunga");
        f.streetNo = QString::number(i);
        f.people = {{f.name, "", 200, 0, 0, 1, i}, {QStringLiteral("COPIL %1").arg(i), "", 0, 0, 0, 3, i}};
        households.append(f);
    }
    QList<RelatedBackups::Investigation> investigations;
    for (int i = 1; i <= 300; ++i)
        investigations.append({i, i, QDate(2025, 3, 4)});
    m_backup = m_root.filePath("asf.as2");
    QVERIFY(RelatedBackups::writeAsf(m_backup, households, investigations));

    m_mount = m_root.filePath("disk");
    QVERIFY(QDir().mkpath(m_mount));
    const QByteArray options = "size=" + QByteArray::number(DiskBytes);
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, options.constData()) != 0)
        QSKIP(qPrintable(QStringLiteral("a tmpfs cannot be mounted here (%1); the full disk is not tried")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    m_mounted = true;
}

void TestFullDisk::cleanupTestCase()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
}

void TestFullDisk::operationFailsWhole_data()
{
    // D the data folder, M the full disk, B the backup to import, all others as they are.
    QTest::addColumn<QStringList>("args"); // focarix-cli's, or one word: a service called in this process
    QTest::addColumn<qint64>("leftFree");
    struct Operation
    {
        const char* name;
        QStringList args;
        QList<qint64> free; // bytes left: none, and a few pages that the writing starts on
    };
    const QList<qint64> some = {0, 16 * 1024};
    const Operation operations[] = {
        {"settings write", {"settings"}, {0, 4096}},
        {"months list", {"months"}, {0}},
        {"reasons list", {"reasons"}, {0}},
        {"import", {"import", "asf", "--data", "D", "--month", "03.2025", "B"}, some},
        {"archive pack", {"archive", "pack", "D", "M/Salvare.FCX"}, some},
        {"ajpis report",
         {"report", "ajpis", "--data", "D", "--out", "M/out", "--from", "03.2025", "--to", "03.2025"},
         some},
        {"anpis report", {"report", "anpis", "--data", "D", "--out", "M/out"}, some},
        {"treasury report", {"report", "treasury", "--data", "D", "--out", "M/out"}, some},
        {"demo", {"demo", "M/Demo", "--months", "2", "--per-month", "150"}, some},
        {"month update",
         {"sql", "--data", "D", "UPDATE \"Cereri.dbf\" SET ADRESA = 'Strada Noua nr 1' WHERE LUNACRT = 24302"},
         {0, 4096}},
    };
    for (const Operation& o : operations)
        for (qint64 f : o.free)
            QTest::addRow("%s, %lld KB free", o.name, f / 1024) << o.args << f;
}

void TestFullDisk::operationFailsWhole()
{
    if (!m_mounted)
        QSKIP("no tmpfs");
    QFETCH(QStringList, args);
    QFETCH(qint64, leftFree);
    for (const QFileInfo& fi : QDir(m_mount).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(fi.isDir() ? QDir(fi.absoluteFilePath()).removeRecursively() : QFile::remove(fi.absoluteFilePath()));
    const QString data = QDir(m_mount).filePath("Data");
    QVERIFY(copyFolder(m_source, data));
    QVERIFY(ReasonList(data).write({"Venituri peste limita"}).ok());
    // An archive of an earlier day under the name the new one takes.
    const CliRun earlier = runCli({"archive", "pack", data, QDir(m_mount).filePath("Salvare.FCX")});
    QVERIFY2(earlier.code == 0, qPrintable(earlier.err));
    const QMap<QString, QByteArray> before = snapshot(m_mount);

    QVERIFY(fill(m_mount, leftFree));
    QVERIFY(freeBytes(m_mount) <= leftFree);
    int code = 0;
    QString message;
    const QString service = args.size() == 1 ? args.front() : QString();
    if (!service.isEmpty()) {
        Status s = Status::success();
        if (service == QLatin1String("settings"))
            s = SettingsFile(QDir(data).filePath("Focarix.set"))
                    .write("SETARI", "PRIMARIA", QStringLiteral("Primaria comunei %1").arg(QString(8000, u'V')));
        else if (service == QLatin1String("months"))
            s = MonthList::save(data, {"01.2025", "02.2025", "03.2025"});
        else
            s = ReasonList(data).write({"Venituri peste limita", "Dosar incomplet", "Alt motiv"});
        code = s.ok() ? 0 : 1;
        message = s.ok() ? QString() : s.error();
    } else {
        for (QString& a : args) {
            if (a == QLatin1String("D"))
                a = data;
            else if (a == QLatin1String("B"))
                a = m_backup;
            else if (a.startsWith(QLatin1String("M/")))
                a = QDir(m_mount).filePath(a.mid(2));
        }
        const CliRun r = runCli(args);
        code = r.code;
        message = r.err;
    }
    QVERIFY(QFile::remove(QDir(m_mount).filePath(QLatin1String(Filler))));

    QVERIFY2(code == 1, qPrintable(QStringLiteral("exit %1: %2").arg(code).arg(message)));
    QVERIFY2(message.contains(QLatin1String("No space left on device")), qPrintable(message));
    const QMap<QString, QByteArray> after = snapshot(m_mount);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("Focarix.set")))
            QVERIFY2(sameSettings(it.value(), after.value(it.key())), qPrintable(after.value(it.key())));
        else
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" changed")));
    }
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_FullDisk.moc"
