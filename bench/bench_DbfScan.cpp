// Scanning Cereri.dbf as the SQL engine does for nearly every statement, next to a
// plain sequential read of the same file (the limit).
//   bench_DbfScan [--rows N] [--runs N] [--folder DIR]
// Without --folder the table is made in a temporary folder and removed at the end.
#include "store/MonthCode.h"
#include "store/Tables.h"
#include "store/dbf/DbfTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Rows are dealt to the months in turn, so each month holds a twelfth of the table; the count
// check in main relies on this.
constexpr int kMonths = 12;
const int kFirstMonth = MonthCode::monthIndex(QStringLiteral("01.2024"));

// Creates the table and fills it through one handle opened for writing. The rows depend only on
// their index, so the same row count gives the same data each time. Columns that are not set keep
// a default Value. Returns false at the first failed step, which can leave a partly filled table
// behind; with zero rows the table stays empty and the result is true.
bool makeTable(const QString& path, qint64 rows)
{
    if (!Tables::createCereri(path).ok())
        return false;
    auto opened = DbfTable::open(path, DbfTable::Access::Write);
    if (!opened.ok())
        return false;
    DbfTable& t = *opened.value();
    const qsizetype fields = t.fields().size();
    QList<QList<Value>> batch;
    for (qint64 i = 0; i < rows; ++i) {
        QList<Value> row(fields);
        row[0] = Value::number(double(i + 1));
        // Row 0 falls in the first month, row 11 in the twelfth and row 12 in the first again.
        row[1] = Value::number(kFirstMonth + int(i % kMonths));
        row[2] = Value::number(kFirstMonth + int(i % kMonths));
        row[3] = Value::text(QStringLiteral("POPESCU ION %1").arg(i));
        row[4] = Value::text(QStringLiteral("1%1").arg(800101000000 + i));
        row[5] = Value::text(QStringLiteral("Comuna Exemplu"));
        row[6] = Value::text(QStringLiteral("str. Principala nr. %1").arg(i % 500));
        row[7] = Value::number(1 + int(i % 6));
        row[8] = Value::number(1234.5 + double(i % 100));
        row[31] = Value::number(265);
        row[39] = Value::text(QStringLiteral("APROBAT"));
        batch.append(row);
        // Full batches go out at 10,000 rows and the last row sends whatever is left: 25,000 rows
        // are appended as 10,000, 10,000 and 5,000. Without the second condition the tail would
        // never reach the table.
        if (batch.size() == 10000 || i + 1 == rows) {
            if (!t.appendMany(batch).ok())
                return false;
            batch.clear();
        }
    }
    return true;
}

// Gives the seconds of one pass over the file, with the open included as in the scans it is
// compared with. If the file can't be opened it returns -1 and leaves the checksum untouched.
double rawRead(const QString& path, qint64* checksum)
{
    QElapsedTimer timer;
    timer.start();
    QFile f(path);
    // Unbuffered keeps QFile from adding a buffer of its own, so the blocks are read straight into
    // the vector.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::vector<char> buffer(size_t(1) << 20);
    qint64 sum = 0;
    for (;;) {
        const qint64 n = f.read(buffer.data(), qint64(buffer.size()));
        // Zero is the end of the file and a negative count is a read error; both end the loop.
        if (n <= 0)
            break;
        // One byte in every 4096 is enough to touch the whole block in memory while adding almost
        // nothing to the time of the read.
        for (qint64 i = 0; i < n; i += 4096)
            sum += buffer[size_t(i)];
    }
    *checksum = sum;
    return double(timer.nsecsElapsed()) / 1e9;
}

// Runs one pass and hands back two things: the seconds as the return value and the pass's row
// count through the pointer, so that main can check that the pass found the right rows.
double timed(const std::function<qint64()>& work, qint64* result)
{
    QElapsedTimer timer;
    timer.start();
    *result = work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The vector must not be empty, since the smallest element is dereferenced; main makes at least
// one run.
double best(std::vector<double> v)
{
    return *std::min_element(v.begin(), v.end());
}

// Sorts its own copy, so the caller's vector keeps the order of the runs. With 7 runs it takes
// index 3, the middle one; with 6 it also takes index 3, the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Makes or reuses the table, then times four passes over it: the raw read, two ways of comparing
// the month, and a selection that keeps values. The three scans must agree with the count worked
// out from the row number before any figure is printed; otherwise the program ends with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("rows"), QStringLiteral("rows of the table"), QStringLiteral("N"), QStringLiteral("240000")});
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("runs of each measure"), QStringLiteral("N"), QStringLiteral("7")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("folder of the table (kept)"), QStringLiteral("DIR")});
    parser.addHelpOption();
    parser.process(app);
    const qint64 rows = parser.value(QStringLiteral("rows")).toLongLong();
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());

    QTemporaryDir temp;
    const QString folder =
        parser.isSet(QStringLiteral("folder")) ? parser.value(QStringLiteral("folder")) : temp.path();
    QDir().mkpath(folder);
    const QString path = Tables::tablePath(folder, Tables::CereriFile);
    // A table left in the folder by an earlier run is used again if it has the wanted number of
    // rows. With another count it is deleted and made anew, so a table given through --folder does
    // not survive a change of --rows.
    if (!QFileInfo::exists(path) || DbfTable::open(path, DbfTable::Access::Read).value()->recordCount() != rows) {
        QFile::remove(path);
        QElapsedTimer timer;
        timer.start();
        if (!makeTable(path, rows)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
            return 1;
        }
        const double s = double(timer.nsecsElapsed()) / 1e9;
        std::printf("made %lld rows in %.2f s (%.0f rows/s appended)\n", static_cast<long long>(rows), s,
                    double(rows) / s);
    }
    const double mb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    // The sixth of the twelve months, 06.2024, which receives the rows whose index leaves 5 when
    // divided by 12.
    const int month = kFirstMonth + 5;

    // Statement-like passes: open with the lock, scan, close.
    const auto byNumber = [&]() -> qint64 {
        auto t = DbfTable::open(path, DbfTable::Access::Read);
        const int f = t.value()->fieldIndex(QStringLiteral("LUNACRT"));
        qint64 n = 0;
        (void)t.value()->scan([&](const DbfRecord& r) {
            double v;
            // The order of the tests matters: v has no starting value and may be compared only
            // after number() has returned true.
            if (!r.isDeleted() && r.number(f, &v) && v == month)
                ++n;
            return true;
        });
        return n;
    };
    const auto byValue = [&]() -> qint64 {
        auto t = DbfTable::open(path, DbfTable::Access::Read);
        const int f = t.value()->fieldIndex(QStringLiteral("LUNACRT"));
        qint64 n = 0;
        (void)t.value()->scan([&](const DbfRecord& r) {
            // The same test as in byNumber but through a Value for each record, so the gap between
            // the two lines of the output is the price of that detour.
            if (!r.isDeleted() && r.value(f).toNumber() == month)
                ++n;
            return true;
        });
        return n;
    };
    // Adds to the scan the cost of building a result: two values are kept for each matching row,
    // and the rows are freed within the timed call. The number of rows kept serves as the count.
    const auto selectRows = [&]() -> qint64 {
        auto t = DbfTable::open(path, DbfTable::Access::Read);
        const int f = t.value()->fieldIndex(QStringLiteral("LUNACRT"));
        const int name = t.value()->fieldIndex(QStringLiteral("TITULAR"));
        const int total = t.value()->fieldIndex(QStringLiteral("TVENIT"));
        QList<QList<Value>> out;
        (void)t.value()->scan([&](const DbfRecord& r) {
            if (!r.isDeleted() && r.value(f).toNumber() == month)
                out.append({r.value(name), r.value(total)});
            return true;
        });
        return out.size();
    };

    std::vector<double> raw, num, val, sel;
    qint64 checksum = 0, found = 0, found2 = 0, found3 = 0;
    rawRead(path, &checksum); // warm the cache
    // The four measures take turns within each run, so a slow spell of the machine falls on all of
    // them rather than on one.
    for (int i = 0; i < runs; ++i) {
        raw.push_back(rawRead(path, &checksum));
        num.push_back(timed(byNumber, &found));
        val.push_back(timed(byValue, &found2));
        sel.push_back(timed(selectRows, &found3));
    }
    // Each month gets rows / 12, and the remainder goes to the first months. 240,000 rows give
    // 20,000; 240,007 leave 7, which reaches the sixth month, so 20,001; 240,005 leave 5, which
    // stops just short of it, so 20,000.
    if (found != rows / kMonths + (rows % kMonths > 5 ? 1 : 0) || found2 != found || found3 != found) {
        std::fprintf(stderr, "wrong count: %lld %lld %lld\n", static_cast<long long>(found),
                     static_cast<long long>(found2), static_cast<long long>(found3));
        return 1;
    }

    std::printf("Cereri.dbf: %lld rows, %.1f MB, %lld rows of month %s; best and median of %d runs\n",
                static_cast<long long>(rows), mb, static_cast<long long>(found),
                qPrintable(MonthCode::monthText(month)), runs);
    const double limit = best(raw);
    const auto line = [&](const char* what, const std::vector<double>& t) {
        // Rates and the ratio come from the best time, and both rows/s and MB/s count the whole
        // table, not just the rows found. The raw read is its own limit and shows x1.00.
        std::printf("%-44s %8.1f ms %8.1f ms %12.0f rows/s %8.0f MB/s  x%.2f of raw\n", what, best(t) * 1000,
                    median(t) * 1000, double(rows) / best(t), mb / best(t), best(t) / limit);
    };
    line("raw sequential read (1 MiB blocks)", raw);
    line("scan, LUNACRT = month via number()", num);
    line("scan, LUNACRT = month via value()", val);
    line("scan, month's TITULAR, TVENIT as values", sel);
    return 0;
}
