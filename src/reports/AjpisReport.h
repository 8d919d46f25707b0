#pragma once

// The AJPIS monthly report ("Raport AJPIS"): annexes 13 and 21, annex 13 cumulated,
// annexes 22, 14 to 17, 23, 24 and 25, as workbooks in one output folder.

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

class SpreadsheetEngine;

struct AjpisReportRequest
{
    QString dataFolder;   // Cereri.dbf and the editable templates
    QString tempFolder;   // work files
    QString outputFolder; // made by the caller ("…\LEMNE_AJPIS")
    AdminData admin;
    int monthInWork = 0; // month indexes (year * 12 + month - 1)
    int from = 0;
    int to = 0;
};

class AjpisReport
{
public:
    // caption of the step that starts, its number from 1, the number of steps.
    using Progress = std::function<void(const QString& caption, int step, int steps)>;

    static constexpr int Steps = 10;

    // Writes every annex; the files written so far stay when a later one fails,
    // and the failure names what went wrong. Returns the paths written.
    static Result<QStringList> run(const AjpisReportRequest& request, const Progress& progress = {});

    // The question asked before going on in the county that has its own report.
    static QString bacauQuestion();
};
