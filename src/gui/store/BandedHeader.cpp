/*
 * Horizontal table header that can draw one shared caption above a run of neighbouring sections.
 * setBand stores the run and its caption; sizeHint then doubles the height, and paintSection
 * splits each section of the run into a band half and a half for its own title.
 */
#include "gui/store/BandedHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
}

void BandedHeader::setBand(int first, int last, const QString& caption)
{
    // Both ends are logical indexes and belong to the band; an empty caption turns it off.
    m_first = first;
    m_last = last;
    m_caption = caption;
    // The height hint depends on the caption, so the layout must ask for it again.
    updateGeometry();
    viewport()->update();
}

bool BandedHeader::inBand(int logicalIndex) const
{
    return !m_caption.isEmpty() && logicalIndex >= m_first && logicalIndex <= m_last;
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Makes room for two rows: a hint of 24 pixels becomes 48.
    if (!m_caption.isEmpty())
        size.setHeight(2 * size.height());
    return size;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (!inBand(logicalIndex)) {
        paintCell(painter, rect, logicalIndex, text);
        return;
    }
    const int upper = rect.height() / 2;
    // The band is drawn whole under each of its sections' clip, so its caption
    // stays centred over all of them whichever part is repainted.
    int left = sectionViewportPosition(m_first);
    int right = left;
    // The band runs from the left edge of the first section to the furthest right edge: sections
    // of 60 and 40 pixels starting at 100 give a band from 100 to 200. This relies on the first
    // section being the leftmost.
    for (int i = m_first; i <= m_last; ++i)
        right = qMax(right, sectionViewportPosition(i) + sectionSize(i));
    const QRect band(left, rect.top(), right - left, upper);
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper));
    paintCell(painter, band, -1, m_caption);
    painter->restore();
    // The lower part takes the remainder, so an odd height leaves no gap: 49 pixels split into 24
    // and 25.
    paintCell(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper), logicalIndex,
              text);
}

void BandedHeader::paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    // For the band caption this is -1, as it belongs to no single section.
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Enabled;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
