// Fuzz target: the update list the maker's web server publishes, read as the
// updater reads it (UTF-8). What it offers is consistent: a newer version only
// above the running one, change lines of one line each, and a version that reads
// back as the updater prints it.

#include "FuzzTarget.h"

#include "updater/UpdateList.h"

int fuzzOne(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 running = UpdateList::parseVersion(QStringLiteral("1.0098"));
    for (const int product : {92, 0}) {
        const UpdateList list = UpdateList::parse(text, product, running);
        if (list.newer)
            FUZZ_CHECK(list.offered > running, QStringLiteral("offers %1 over %2").arg(list.offered).arg(running));
        // Beyond what a double holds to the fourth decimal a version is not one anyway.
        const QString shown = UpdateList::versionText(list.offered);
        FUZZ_CHECK(
            qAbs(list.offered) > 100000000000000LL || UpdateList::parseVersion(shown) == list.offered,
            shown + QStringLiteral(" reads back as %1, not %2").arg(UpdateList::parseVersion(shown)).arg(list.offered));
        for (const QString& line : list.changes)
            FUZZ_CHECK(!line.contains(u'\n') && !line.contains(u'\r'), line);
        (void)UpdateList::versionText(UpdateList::parseVersion(text.left(40)));
    }
    return 0;
}
