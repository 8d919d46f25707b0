// Filling a 10-column template (Anexa15: "%NRCRT" and nine fields) with a query's
// records and saving it, as a report does, from the open to the saved file.
//   bench_SpreadsheetFill [--rows N] [--runs N]
// Prints the best and the median time of the runs and the peak memory of the process.
#include "reports/SpreadsheetEngine.h"
#include "reports/WorkbookTemplates.h"
#include "store/dbf/DbfTable.h"
#include "store/sql/SqlEngine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Creates the table with an SQL statement and then appends the rows directly to the file, in
// batches. Returns false at the first step that fails; zero rows give an empty table and true.
bool makeTable(const QString& folder, qint64 rows)
{
    const SqlEngine sql(folder);
    if (!sql.execute(QStringLiteral("CREATE TABLE \"Gaz.dbf\" (TITULAR CHAR(40), CNP CHAR(13), ADRESA CHAR(60), "
                                    "CODCLG CHAR(20), PODG CHAR(20), NR_MEMBRI DECIMAL(2,0), VENITM DECIMAL(10,2), "
                                    "NR_DISP CHAR(27), SUMAG DECIMAL(10,2))"))
             .ok())
        return false;
    auto opened = DbfTable::open(QDir(folder).filePath(QStringLiteral("Gaz.dbf")), DbfTable::Access::Write);
    if (!opened.ok())
        return false;
    DbfTable& t = *opened.value();
    QList<QList<Value>> batch;
    for (qint64 i = 0; i < rows; ++i) {
        // The values go by position, so they must stay in the order of the columns in the CREATE
        // TABLE statement above.
        batch.append({Value::text(QStringLiteral("POPESCU ION %1").arg(i)),
                      Value::text(QStringLiteral("1%1").arg(800101000000 + i)),
                      Value::text(QStringLiteral("Comuna Exemplu, str. Principala nr. %1").arg(i % 500)),
                      Value::text(QStringLiteral("CLT%1").arg(i)), Value::text(QStringLiteral("RO%1").arg(i * 7)),
                      Value::number(1 + int(i % 6)), Value::number(234.5 + double(i % 100)),
                      Value::text(QStringLiteral("%1/10.01.2025").arg(i)), Value::number(i % 3 ? 0 : 250)});
        // The last row also sends the batch, so a remainder below 10,000 is not lost.
        if (batch.size() == 10000 || i + 1 == rows) {
            if (!t.appendMany(batch).ok())
                return false;
            batch.clear();
        }
    }
    return true;
}

// Reads the process's resident memory from /proc, whose second field counts pages: 25,600 pages of
// 4096 bytes make 100 MB. Gives 0 if the file can't be opened or has no second field.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = status.readAll().split(' ');
    return pages.size() > 1 ? double(pages[1].toLongLong()) * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

} // namespace

// Makes the table and runs the query once, outside the timing, then opens, fills and saves the
// template in each run with the same records. Any failure ends the program with 1, so the printed
// figures always cover the full number of runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rows"), QStringLiteral("records"), QStringLiteral("N"), QStringLiteral("20000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs"), QStringLiteral("N"), QStringLiteral("5")});
    parser.process(app);
    const qint64 rows = parser.value(QStringLiteral("rows")).toLongLong();
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir dir;
    if (!dir.isValid() || !makeTable(dir.path(), rows)) {
        std::fprintf(stderr, "cannot make the table\n");
        return 1;
    }
    Result<Dataset> data = SqlEngine(dir.path()).query(QStringLiteral("SELECT * FROM \"Gaz.dbf\""));
    if (!data) {
        std::fprintf(stderr, "%s\n", qPrintable(data.error()));
        return 1;
    }
    // What the process holds before the engine opens anything (Qt, the query's rows).
    const double before = residentMegabytes();
    // One engine serves all the runs; each run opens the template again before filling it.
    SpreadsheetEngine engine(dir.path());
    const QString model = WorkbookTemplates::resourcePath(*WorkbookTemplates::find(QStringLiteral("Anexa15")));
    std::vector<double> times, cpuTimes; // CPU time too: the machine may be shared
    double fillTime = 0, saveTime = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Processor time of the whole process, so it leaves out waiting for the disk or for other
        // programs.
        const std::clock_t cpu = std::clock();
        if (!engine.openTemplate(model) || !engine.fillFromDataset(data.value())) {
            std::fprintf(stderr, "the fill failed\n");
            return 1;
        }
        // Counted from the start of the run, so it includes opening the template. The timer is not
        // restarted, and the save is found by subtraction: 1.2 s in all with 0.9 s here leaves 0.3
        // s.
        const double filled = double(timer.nsecsElapsed()) / 1e9;
        if (!engine.saveWorkbook()) {
            std::fprintf(stderr, "the save failed\n");
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        cpuTimes.push_back(double(std::clock() - cpu) / CLOCKS_PER_SEC);
        // These sums are divided by the number of runs when printed, so the two parts add up to
        // the mean run, not to the best or the median shown beside them.
        fillTime += filled;
        saveTime += times.back() - filled;
    }
    // Sorting puts the best time first and the median at size / 2, and it loses the order of the
    // runs, so it must follow the loop that reads times.back().
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // The peak of the whole process: Qt, the query's rows and the engine.
    rusage usage{};
    // Linux gives the peak in kilobytes, hence the division by 1024 below. It is the highest point
    // since the process began and does not fall when memory is freed, so making the table and all
    // the runs count towards it.
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "fill %lld records x 10 columns and save: best %.3f s, median %.3f s, CPU best %.3f s (open and fill %.3f s, "
        "save %.3f s on average); file %.1f MB; resident before the engine %.1f MB, peak of the process %.1f MB\n",
        static_cast<long long>(rows), times.front(), times[times.size() / 2], cpuTimes.front(), fillTime / runs,
        saveTime / runs, double(QFileInfo(engine.workFile()).size()) / 1e6, before, double(usage.ru_maxrss) / 1024.0);
    return 0;
}
