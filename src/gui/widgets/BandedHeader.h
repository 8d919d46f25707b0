#pragma once

#include <QHeaderView>
#include <QList>
#include <QStringList>

// A horizontal header of two rows once it has bands: a band's caption goes in the
// upper row over a group of adjacent columns, whose captions go in the lower row;
// the other columns' captions take both rows and wrap onto a second line when their
// column is too narrow for one. Without bands it is one row, like any header.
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

    // Widens every column whose caption would not show whole at its present width,
    // then the columns of a band whose caption is wider than they are together.
    // Wider columns keep their width.
    void fitSectionsToCaptions();

    // Where a column's caption is drawn, in viewport coordinates, and its lines there.
    QRect captionRect(int logicalIndex) const;
    QStringList captionLines(int logicalIndex) const;
    // Where a band's caption is drawn, in viewport coordinates.
    QRect bandRect(const Band& band) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    const Band* band(int logicalIndex) const;
    int rowHeight() const;
    int captionRows(int logicalIndex) const;
    // The caption's room at a section width: the style's label room, less the sort
    // arrow's when the header shows one, so that sorting never cuts a caption.
    int captionRoom(int sectionWidth, int height, bool arrow) const;
    QStringList linesFor(const QString& text, int room, int rows) const;
    int widthFor(const QString& text, int height, int rows, bool arrow) const;
    void paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const;

    QList<Band> m_bands;
};
