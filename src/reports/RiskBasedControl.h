#pragma once

// "Control bazat pe profilul de risc": the table the county agency uses for its
// risk-based checks, one row per approved application of the month in work.

#include "admin/AdminData.h"
#include "core/Result.h"
#include "reports/PersonList.h"

#include <QString>

struct RiskBasedControlRequest
{
    PersonListRequest list;
    AdminData admin;
    // What the columns LUNA and AN show; the rows are those of the month in work.
    QString month; // two digits: "11", "12", "01", "02", "03"
    int year = 0;
};

class RiskBasedControl
{
public:
    static QString checkHeading() { return QStringLiteral("Verificare date"); }
    // The message when the town hall's county is not chosen; empty when it is.
    static QString missingCounty(const AdminData& admin);

    // Writes the table; returns the workbook's path.
    static Result<QString> run(const RiskBasedControlRequest& request);
};
