#include "gui/widgets/BandedHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
}

void BandedHeader::addBand(int first, int last, const QString& caption)
{
    m_bands.append({first, last, caption});
    updateGeometry();
    viewport()->update();
}

const BandedHeader::Band* BandedHeader::band(int logicalIndex) const
{
    for (const Band& b : m_bands)
        if (logicalIndex >= b.first && logicalIndex <= b.last)
            return &b;
    return nullptr;
}

QString BandedHeader::bandOf(int logicalIndex) const
{
    const Band* b = band(logicalIndex);
    return b ? b->caption : QString();
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (!m_bands.isEmpty())
        size.setHeight(2 * fontMetrics().height() + 12);
    return size;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const Band* b = band(logicalIndex);
    if (!b) {
        paintCell(painter, rect, logicalIndex, text);
        return;
    }
    const int upper = rect.height() / 2;
    // The band is drawn whole under each of its sections' clip, so its caption stays
    // centred over all of them whichever part is repainted; hidden columns take no room.
    int left = rect.left();
    int right = rect.right() + 1;
    for (int i = b->first; i <= b->last; ++i) {
        if (isSectionHidden(i))
            continue;
        const int x = sectionViewportPosition(i);
        left = qMin(left, x);
        right = qMax(right, x + sectionSize(i));
    }
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper));
    paintCell(painter, QRect(left, rect.top(), right - left, upper), -1, b->caption);
    painter->restore();
    paintCell(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper), logicalIndex,
              text);
}

void BandedHeader::paintCell(QPainter* painter, const QRect& rect, int logicalIndex, const QString& text) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text = text;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.state |= QStyle::State_Enabled;
    if (logicalIndex >= 0 && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                       : QStyleOptionHeader::SortUp;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
