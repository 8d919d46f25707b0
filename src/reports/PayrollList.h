#pragma once

// The payroll list ("Stat de plata", form "TListareF"): the signed list against
// which the aid and the solid-fuel supplement are paid, one workbook of three sheets
// for one month.

#include "admin/AdminData.h"
#include "core/Result.h"
#include "reports/ApplicationSelection.h"
#include "store/Value.h"

#include <QList>
#include <QString>

struct PayrollRequest
{
    QString dataFolder;
    QString tempFolder; // the engine's work file goes under it
    AdminData admin;
    int month = 0; // month index (LUNACRT)
    // The locality and letters chosen, and the period text of the sheets' heads.
    ApplicationSelection selection;
};

class PayrollList
{
public:
    // Sheet 1 "Cumulat" every approved or modified application, sheet 2 "Ajutoare"
    // those with an aid total, sheet 3 "Suplim.Lemne" those with a solid-fuel
    // supplement, each ordered by holder.
    static constexpr int Sheets = 3;

    // The month's approved and modified applications of the selection, with the
    // columns the sheets show; `params` receives the values in order.
    static QString statement(const PayrollRequest& request, QList<Value>& params);

    // Fills the data folder's "Stat" template (the carried one when the folder has
    // no copy yet) and saves it: at `destination` when given, otherwise into the
    // engine's work file. Returns the path written.
    static Result<QString> listeazaStat(const PayrollRequest& request, const QString& destination = {});

    // The file name the command line gives the list of a month ("Stat_de_plata_03_2025.xlsx").
    static QString fileName(int month);
};
