#pragma once

// The month at a glance (form "SituatiaLuniiF"): charts of the month and its season
// with the numbers beside them, printable to PDF.

#include "reports/MonthOverview.h"

#include <QDialog>

#include <optional>

class AdminSettings;
class Dialogs;
class MonthInWork;
class QChartView;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class RuntimeContext;

class MonthOverviewForm : public QDialog
{
    Q_OBJECT
public:
    MonthOverviewForm(const RuntimeContext& context, const AdminSettings& admin, const MonthInWork& monthInWork,
                      Dialogs& dialogs, QWidget* parent = nullptr);

    // "Situatia lunii": reads the figures, then shows the form.
    void arataSituatia();
    // Reads the figures of the month in work and draws them; false (after saying why)
    // when they could not be read.
    bool load();
    const std::optional<MonthOverview>& overview() const { return m_overview; }

    void printPdf(); // "&Tipareste PDF": a file chosen by the clerk, then opened

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableWidget* numbers(const char* name, const QStringList& heads);
    void fillStatuses();
    void fillAmounts();
    void fillBands();
    void fillSeason();
    QString uat() const;

    const RuntimeContext& m_context;
    const AdminSettings& m_admin;
    const MonthInWork& m_monthInWork;
    Dialogs& m_dialogs;
    std::optional<MonthOverview> m_overview;

    QLabel* m_titleLabel;
    QScrollArea* m_figures;
    QChartView* m_statusChart;
    QChartView* m_amountChart;
    QChartView* m_bandChart;
    QChartView* m_seasonChart;
    QTableWidget* m_statusNumbers;
    QTableWidget* m_amountNumbers;
    QTableWidget* m_bandNumbers;
    QTableWidget* m_seasonNumbers;
    QPushButton* m_printButton;
    QPushButton* m_closeButton;
};
