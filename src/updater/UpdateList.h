#pragma once

#include <QString>
#include <QStringList>

// What the maker's update list offers this product: a section "[92]" of VER=,
// "//", FILE= and SIZE= lines, newest version first.
struct UpdateList
{
    static constexpr int defaultSizeKb = 10000; // SIZE= that is not a whole number

    bool newer = false;  // a version newer than the running one was met
    qint64 offered = 0;  // the first version of the section, four decimals
    QStringList changes; // the change lines of the newer versions
    QString fileAddress; // the installer's address, empty when none given
    int sizeKb = 0;      // the installer's size in 1024-byte units, 0 when not given

    // Reading stops at the first version that is not newer than the running one and
    // at the next section; a list without the product's section offers nothing.
    static UpdateList parse(const QString& text, int product, qint64 running);

    // A version written as on the command line ("1.0098") as a value with four
    // decimals; 0 when it is not a number.
    static qint64 parseVersion(const QString& text);
    // Four decimals, as the offer shows it: 10100 → "1.0100".
    static QString versionText(qint64 version);
};
