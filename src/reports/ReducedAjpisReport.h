#pragma once

// The reduced AJPIS report ("Raport AJPIS - BACAU"): annexes 13 to 17 of the month
// in work as workbooks and as CSV files the county agency reads by position.

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

struct ReducedAjpisRequest
{
    QString dataFolder;
    QString tempFolder;
    QString outputFolder; // made by the caller ("…\LEMNE_AJPIS")
    AdminData admin;
    int monthInWork = 0; // the data always come from it
    int month = 0;       // 1 … 12, chosen: names the files and heads annex 13
    QString year;        // chosen, as typed
};

class ReducedAjpisReport
{
public:
    using Progress = std::function<void(const QString& caption, int step, int steps)>;
    static constexpr int Steps = 8;

    // Annex 13 always, annexes 14 to 17 when they have records; files already
    // written stay when a later one fails. Returns the paths written.
    static Result<QStringList> run(const ReducedAjpisRequest& request, const Progress& progress = {});

    // The names of the files.
    static QString uatPart(const QString& localit);
    static QString fileBase(const QString& annex, const QString& localit, int month, const QString& year);
    static QString csvFolderName(const QString& localit, int month, const QString& year);

    // CSV fields: upper-cased, every character but ".", digits and A-Z a blank,
    // blanks reduced; the income rounded up past one hundredth; the compensation
    // level of an aid in percent with two decimals.
    static QString csvField(const QString& text);
    static QString csvIncome(double venitm);
    static QString csvCompensation(double cuantum);
};
