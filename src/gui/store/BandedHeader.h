#pragma once

#include <QHeaderView>

// A horizontal header of two rows: a band with its own caption over some adjacent
// columns, whose captions go in the lower row; the other columns' captions fill
// both rows.
class BandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit BandedHeader(QWidget* parent = nullptr);

    // Columns first … last (logical indexes) under `caption`.
    void setBand(int first, int last, const QString& caption);
    const QString& bandCaption() const { return m_caption; }
    bool inBand(int logicalIndex) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const;

    int m_first = -1;
    int m_last = -1;
    QString m_caption;
};
