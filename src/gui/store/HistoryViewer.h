#pragma once

// The change-history viewer (form "TLogView").

#include "core/Result.h"

#include <QDialog>

class BandedHeader;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The change-history viewer: the history ordered by key, read only, the newest
// action selected and in view. Escape or "&Inchide" closes it.
class HistoryViewer : public QDialog
{
    Q_OBJECT
public:
    enum Column { Data, Ora, Actiunea, Operator };

    explicit HistoryViewer(QWidget* parent = nullptr);

    // Reads Log.dbf of the data folder and selects its newest row.
    Status load(const QString& dataFolder);

    QTableView* grid() const { return m_grid; }
    BandedHeader* header() const { return m_header; }
    QPushButton* closeButton() const { return m_closeButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showNewest();
    void fitOperatorColumn();

    QTableView* m_grid;
    BandedHeader* m_header;
    QStandardItemModel* m_model;
    QPushButton* m_closeButton;
    bool m_placed = false;
};
