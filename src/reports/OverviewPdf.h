#pragma once

// The month's overview printed: its charts with the numbers beside them, on two A4
// pages.

#include "core/Result.h"
#include "reports/MonthOverview.h"
#include "reports/PdfDocument.h"

class OverviewPdf
{
public:
    // uat: the town hall's name for the heading.
    static PdfDocument document(const MonthOverview& overview, const QString& uat);
    static Status write(const MonthOverview& overview, const QString& uat, const QString& path);

    // The colours of the charts (0xRRGGBB), the window's and the printed ones.
    static quint32 statusColor(const QString& statut);
    static constexpr quint32 AidColor = 0x2E7D32;
    static constexpr quint32 SupplementColor = 0xF9A825;
    static constexpr quint32 CountColor = 0x1565C0;
};
