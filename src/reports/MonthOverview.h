#pragma once

// The month at a glance: the figures of the overview, each read with its own query.

#include "core/Result.h"
#include "reports/IncomeBand.h"

#include <QList>
#include <QString>

#include <array>

struct MonthOverview
{
    // Household classes of the income figure, as annex 21 has them.
    static constexpr int Classes = 6;
    static QString className(int c); // c 1 … 6: "2 membri" … "peste 5 membri", "persoana singura"

    struct StatusCount
    {
        QString statut;
        qint64 count = 0;
    };
    struct Amount
    {
        QString name;  // "Ajutor incalzire", "Supliment combustibili", …
        QString field; // CUANTUM, SUMAL, SUMAG, SUMAE, SUMAT
        qint64 beneficiaries = 0;
        double total = 0;
        double average() const { return beneficiaries ? total / double(beneficiaries) : 0.0; }
    };
    struct SeasonMonth
    {
        int month = 0;          // month index
        qint64 active = 0;      // APROBAT and MODIFICAT applications
        double aid = 0;         // their monthly heating aid
        double supplements = 0; // their four supplements together
    };

    int month = 0;                               // month index
    std::array<qint64, IncomeBand::Count> lim{}; // the limits the bands were made with
    QList<StatusCount> statuses;
    QList<Amount> amounts; // the heating aid first, then the four supplements
    // bands[b][c]: the aided applications (APROBAT or MODIFICAT with a total above 0)
    // of income band b and household class c; row and column 0 unused.
    std::array<std::array<qint64, Classes + 1>, IncomeBand::Count + 1> bands{};
    QList<SeasonMonth> season; // the months of the heating season, in order

    qint64 applications() const; // all statuses
    qint64 bandTotal() const;
    qint64 bandTotal(int band) const;
    // The band's incomes per member as the list shows them ("200 - 320").
    QString bandRange(int band) const;

    // Every figure of month `monthIndex`; `lim` are the aid table's limits, which
    // make the income bands.
    static Result<MonthOverview> build(const QString& dataFolder, int monthIndex,
                                       const std::array<qint64, IncomeBand::Count>& lim);

    // One line per number: FIGURA,RAND,COLOANA,VALOARE.
    QString csv() const;
};
