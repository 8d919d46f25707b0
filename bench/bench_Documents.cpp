// Numbering the dispositions and referrals of a large month, and writing the
// separate dispositions of 2,000 applications into one document.
//   bench_Documents [--rows N] [--runs N]
// The demo data folder is made in a temporary folder and removed at the end.
#include "admin/AdminData.h"
#include "app/demo/DemoDataFolder.h"
#include "documents/DispositionDocuments.h"
#include "documents/Numbering.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the step the given number of times and returns the fastest run in seconds. The first
// failure stops the runs and gives -1, which the callers print as the time. The steps are repeated
// on the same data folder, so from the second run on they work on applications that are already
// numbered.
double best(int runs, const std::function<bool()>& step)
{
    double fastest = 1e9;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!step())
            return -1;
        fastest = std::min(fastest, t.nsecsElapsed() / 1e9);
    }
    return fastest;
}

} // namespace

// Builds a demo folder of one month, numbers all its dispositions and then its referrals, and
// finally renumbers the approved applications to have a known range for the document. The order
// matters: the document is selected by disposition number, so it depends on the last numbering.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"rows", "applications in the month", "N", "20000"});
    parser.addOption({"runs", "runs of each measure (the best is shown)", "N", "3"});
    parser.process(app);
    const int rows = parser.value("rows").toInt();
    const int runs = std::max(1, parser.value("runs").toInt());

    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    DemoDataFolder::Options options;
    options.months = 1;
    options.perMonth = rows;
    if (!DemoDataFolder::generate(data, options).ok()) {
        std::fprintf(stderr, "cannot make the demo data folder\n");
        return 1;
    }
    // The folder is made with a single month, and this is the index under which it is looked up
    // from here on.
    const int month = DemoDataFolder::LastMonthIndex;
    const Numbering numbering(data);

    Numbering::DispositionRequest all;
    all.firstApplication = 1;
    // An upper bound far above any realistic row count, so the range takes in the whole month.
    all.lastApplication = 1e9;
    all.firstNumber = 1;
    all.date = QDate(2025, 4, 1);
    qint64 numbered = 0;
    const double dispositions = best(runs, [&] {
        const Result<qint64> r = numbering.numberDispositions(month, all);
        // The count is shared with the referral measure below, so it has to be printed before that
        // one overwrites it.
        numbered = r.ok() ? r.value() : -1;
        return r.ok();
    });
    std::printf("number dispositions, %lld applications: %.3f s\n", static_cast<long long>(numbered), dispositions);

    Numbering::ReferralRequest referrals;
    referrals.firstApplication = 1;
    referrals.lastApplication = 1e9;
    referrals.firstNumber = 1;
    const double referralTime = best(runs, [&] {
        const Result<qint64> r = numbering.numberReferrals(month, referrals);
        numbered = r.ok() ? r.value() : -1;
        return r.ok();
    });
    std::printf("number referrals, %lld approved applications: %.3f s\n", static_cast<long long>(numbered),
                referralTime);

    // 2,000 approved applications under consecutive numbers.
    Numbering::DispositionRequest approved = all;
    // The copy keeps the range, the date and the first number 1. The first measure has given
    // numbers to all applications, so the others are cleared here; otherwise their old numbers
    // could fall between 1 and 2000 as well and be selected for the document.
    approved.only = Numbering::Only::Aprobate;
    approved.clearOthers = true;
    if (!numbering.numberDispositions(month, approved).ok())
        return 1;
    AdminData admin;
    admin.primaria = QStringLiteral("Vladimirescu");
    const DispositionDocuments documents(data, admin);
    const QString out = dir.filePath("Dispozitie0.rtf");
    qint64 written = 0;
    const double document = best(runs, [&] {
        // The selection is inside the timed step, so the figure covers reading the applications as
        // well as writing the file. Each run writes to the same path.
        Result<Dataset> chosen = documents.selectDispositions(DispositionDocuments::Kind::Stabilire, month, 1, 2000);
        if (!chosen.ok())
            return false;
        // The real count is printed: a month with fewer than 2,000 approved applications gives a
        // shorter document.
        written = chosen.value().recordCount();
        return documents
            .writeDispositions(DispositionDocuments::Kind::Stabilire, chosen.value(), QDate(2025, 4, 1), out)
            .ok();
    });
    std::printf("dispositions document, %lld applications (%.1f MB): %.3f s\n", static_cast<long long>(written),
                QFileInfo(out).size() / 1e6, document);
    return 0;
}
