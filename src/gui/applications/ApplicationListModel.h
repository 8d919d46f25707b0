#pragma once

#include "store/sql/Dataset.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>
#include <vector>

// The application list's rows for the grid: the dataset of the month's query,
// narrowed by the holder-name search, read in place (nothing is copied), so that a
// month of tens of thousands of applications opens and filters at once.
class ApplicationListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Kind { Text, Number, Date, StartMonth };
    struct Column
    {
        QString field; // LUNADECLS is computed from LUNADEC
        QString header;
        QString band; // empty: none
        Kind kind = Kind::Text;
        int width = 60; // pixels at the usual font
    };
    // The grid's columns in their order.
    static const QList<Column>& columns();
    static int columnOf(const QString& field);

    explicit ApplicationListModel(QObject* parent = nullptr);

    void setDataset(Dataset rows);
    void clear();
    // Holders whose name begins with the text, taken literally; empty: all.
    void setSearch(const QString& prefix);
    const QString& search() const { return m_search; }
    // The rows held, put in the order of a field (ties by key), without reading them again.
    void sortBy(const QString& field);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell as shown.
    QString text(int row, int column) const;
    Value value(int row, const QString& field) const;
    qint64 nrcrtAt(int row) const;
    // The row of an application among the visible ones; -1 when not there.
    int rowOf(qint64 nrcrt) const;

private:
    mutable Dataset m_rows;
    QList<int> m_fieldIndex; // per column; -1 for none
    QList<int> m_decimals;   // per column, those of its field
    int m_nrcrt = -1;
    // NRCRT of every result row, read at the first look-up: finding the clerk's row again
    // after a sort or search then reads no field.
    mutable std::vector<qint64> m_keys;
    QString m_search;
    // While a search tells the views of the rows it changed: the rows they know of.
    std::optional<int> m_shownRows;
};
