#pragma once

// The treasury report ("Raport Trezorerie"): the payment table in dBase form, annex 2
// as a workbook and annex 3 as an RTF document per account, and a short text summary,
// for the month in work.

#include "admin/AdminData.h"
#include "core/Result.h"
#include "reports/ApplicationSelection.h"
#include "store/dbf/DbfTable.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// One account (aid code) of the payment file.
struct TreasuryAccount
{
    QString code;       // "073"
    QString caption;    // the check box's caption, "073 - …"
    QString legalBasis; // "- Legea nr.226/2021, …" (ends in a blank)
    QString amountField;
    QString annex2File;
    QString annex3File;
};

struct TreasuryRequest
{
    QString dataFolder;
    QString tempFolder;
    QString outputFolder; // made by the caller ("…\Lemne_Trezorerie")
    AdminData admin;
    int monthInWork = 0;
    QStringList accounts{QStringLiteral("073"), QStringLiteral("074")};
    QDate transferDate;
    ApplicationSelection selection;
    // Decimals of the summary follow the clerk's regional settings.
    QLocale locale = QLocale::c();
};

class TreasuryReport
{
public:
    using Progress = std::function<void(const QString& caption, int step, int steps)>;

    // 073 (the aid) and 074 (the solid-fuel supplement), in payment order.
    static const QList<TreasuryAccount>& accounts();
    static const TreasuryAccount* account(const QString& code);

    // The payment table's fields (the layout the treasury reads) and its file name:
    // county code on two digits, fiscal code, "_", dd-MM-yyyy, ".dbf".
    static QList<DbfField> paymentLayout();
    static DbfCreateOptions paymentOptions();
    static QString paymentTableName(const AdminData& admin, QDate transferDate);
    static QString summaryName(const QString& paymentTable);

    // Writes every file. Every row is checked first: an application the payment file
    // cannot carry (a CNP that is not 13 digits, an amount or household too large for
    // its field) fails the whole report with one message naming them all, before any
    // file is made. Later failures leave the files written so far. Returns the paths.
    static Result<QStringList> run(const TreasuryRequest& request, const Progress& progress = {});
};
