#pragma once

#include <QHeaderView>
#include <QList>

// A horizontal header of two rows: bands with their own captions over groups of
// adjacent columns, whose captions go in the lower row; the other columns'
// captions fill both rows.
class BandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    struct Band
    {
        int first = 0;
        int last = 0;
        QString caption;
    };

    explicit BandedHeader(QWidget* parent = nullptr);

    // Columns first … last (logical indexes) under `caption`.
    void addBand(int first, int last, const QString& caption);
    const QList<Band>& bands() const { return m_bands; }
    // The band over a column; empty when none.
    QString bandOf(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const Band* band(int logicalIndex) const;
    void paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const;

    QList<Band> m_bands;
};
