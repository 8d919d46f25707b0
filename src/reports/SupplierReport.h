#pragma once

// The lists for the energy suppliers ("Raport Furnizori"), for the month in work:
// the AJPIS layout of annexes 15 and 16 in one folder per supplier, the E-ON lists
// of electricity and gas, and the CEZ list of electricity supplements.

#include "admin/AdminData.h"
#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct SupplierReportRequest
{
    enum class Layout { Ajpis, Eon, Cez };
    Layout layout = Layout::Ajpis;
    QString dataFolder;
    QString tempFolder;
    QString outputFolder; // made by the caller
    AdminData admin;
    int monthInWork = 0;
    QString supplier;                    // E-ON and CEZ: as written, letter case aside
    QHash<QString, QString> postalCodes; // E-ON: locality → postal code (section CODURIP)
    QString siruta;                      // CEZ: the UAT's SIRUTA code
};

class SupplierReport
{
public:
    // Returns the paths written; those written stay when a later file fails.
    static Result<QStringList> run(const SupplierReportRequest& request);

    // The localities of the month in work's active applications, sorted, each once.
    static Result<QStringList> localities(const QString& dataFolder, int monthInWork);

    // "POP ION VASILE" → {"POP", "ION VASILE"}; a name without a blank in both parts.
    static std::pair<QString, QString> splitName(const QString& name);
};
