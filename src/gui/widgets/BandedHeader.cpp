/*
 * Measures and paints column captions in one or two rows, depending on whether any band was added.
 * Measuring and painting share linesFor and captionRoom, so a width chosen by
 * fitSectionsToCaptions is judged by the same rules when captionLines breaks the text for
 * painting. Bands hold logical indexes, and the lookup through band() decides whether a column
 * gets the lower row or the full height. Fitting works on the captions and sizes of the moment, so
 * it has to be called again after either changes.
 */
#include "gui/widgets/BandedHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <cmath>

namespace {

// Whole pixels a line takes: centred text of a fractional width rounded down would
// lose a sliver at both ends.
int inkWidth(const QFontMetricsF& fm, const QString& line)
{
    // A line of 40.2 pixels counts as 41.
    return int(std::ceil(fm.horizontalAdvance(line)));
}

} // namespace

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
}

// Ranges are not checked against each other; where two overlap, band() gives the one added first.
// The first band also doubles the height in sizeHint, hence the geometry update.
void BandedHeader::addBand(int first, int last, const QString& caption)
{
    m_bands.append({first, last, caption});
    updateGeometry();
    viewport()->update();
}

// Both ends of a range belong to it. The pointer leads into m_bands, so it must not be kept across
// a call of addBand.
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

int BandedHeader::rowHeight() const
{
    // One line of text inside the style's margins, with a pixel of air above and below.
    return fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 2;
}

// The condition groups as (no bands or in a band): only a column outside the bands of a banded
// header has two rows for its caption.
int BandedHeader::captionRows(int logicalIndex) const
{
    return m_bands.isEmpty() || band(logicalIndex) ? 1 : 2;
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (!m_bands.isEmpty())
        size.setHeight(2 * rowHeight());
    return size;
}

// Lets the style lay out an imaginary section of this size and returns the width left for the
// label. The arrow is taken from the argument, not from the column now sorted, so callers can
// reserve its room in every column.
int BandedHeader::captionRoom(int sectionWidth, int height, bool arrow) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(0, 0, sectionWidth, height);
    opt.sortIndicator = arrow ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    return style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
}

// Gives one line when the text fits or only one row is allowed, otherwise the best split. A text
// without a usable blank stays on one line even if it is too wide.
QStringList BandedHeader::linesFor(const QString& text, int room, int rows) const
{
    const QFontMetricsF fm(font(), this);
    if (rows < 2 || inkWidth(fm, text) <= room)
        return {text};
    // Two lines broken at the blank that makes the longer of them shortest.
    QStringList best{text};
    int bestWidth = inkWidth(fm, text);
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const QString upper = text.left(at).trimmed();
        const QString lower = text.mid(at + 1).trimmed();
        // A blank at either end of the text would leave one line empty, so it is no place to
        // break.
        if (upper.isEmpty() || lower.isEmpty())
            continue;
        const int width = qMax(inkWidth(fm, upper), inkWidth(fm, lower));
        // Counting characters for pixels, "Data si ora" starts at 11; the first blank gives "Data"
        // and "si ora", 6 wide, and the second gives 7, so the first split stays. On a tie the
        // earlier blank wins.
        if (width < bestWidth) {
            best = {upper, lower};
            bestWidth = width;
        }
    }
    return best;
}

// Asks linesFor for a room of 0, which forces the narrowest split the rows allow, then adds what
// the style takes around the label.
int BandedHeader::widthFor(const QString& text, int height, int rows, bool arrow) const
{
    const QFontMetricsF fm(font(), this);
    int need = 0;
    for (const QString& line : linesFor(text, 0, rows))
        need = qMax(need, inkWidth(fm, line));
    // The style's margins and arrow grow with nothing but the height; the loop only
    // guards a style whose label room is not the width less a constant.
    constexpr int Probe = 1000;
    // If the style leaves 988 of the 1000 probed pixels, it takes 12 itself, so a text of 80 needs
    // a section of 92.
    int width = need + Probe - captionRoom(Probe, height, arrow);
    while (captionRoom(width, height, arrow) < need)
        ++width;
    return width;
}

void BandedHeader::fitSectionsToCaptions()
{
    const bool arrow = isSortIndicatorShown();
    const int rows = m_bands.isEmpty() ? 1 : 2;
    const int fullHeight = rows * rowHeight();
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        const QString text = model() ? model()->headerData(i, orientation()).toString() : QString();
        const int height = band(i) ? rowHeight() : fullHeight;
        const int width = widthFor(text, height, captionRows(i), arrow);
        // Sections are only ever widened here, so a width chosen by the user survives if the
        // caption fits.
        if (sectionSize(i) < width)
            resizeSection(i, width);
    }
    // Must follow the first pass: the sum below counts the columns at their already widened sizes.
    for (const Band& b : m_bands) {
        QList<int> shown;
        int together = 0;
        // A band may name columns beyond the model's; these and the hidden ones add no width and
        // get no share.
        for (int i = b.first; i <= b.last && i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            shown.append(i);
            together += sectionSize(i);
        }
        // Measured on one row and without an arrow, just as paintSection draws it: one line, with
        // section -1.
        const int missing = widthFor(b.caption, rowHeight(), 1, false) - together;
        // With every column hidden there is nothing to widen, and the division below would be by
        // zero. Otherwise the leftover pixels go to the first columns: 7 missing over two columns
        // adds 4 and 3.
        if (shown.isEmpty() || missing <= 0)
            continue;
        // The columns share what the band lacks.
        for (int k = 0; k < shown.size(); ++k)
            resizeSection(shown[k], sectionSize(shown[k]) + missing / int(shown.size())
                                        + (k < missing % int(shown.size()) ? 1 : 0));
    }
}

QRect BandedHeader::captionRect(int logicalIndex) const
{
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height());
    if (!band(logicalIndex))
        return section;
    // Halved as in paintSection, with the odd pixel going to the lower row: a height of 45 gives
    // 22 above and 23 below. The two must stay in step, or captions would be broken for a
    // different cell than the one painted.
    const int upper = section.height() / 2;
    return section.adjusted(0, upper, 0, 0);
}

QStringList BandedHeader::captionLines(int logicalIndex) const
{
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const QRect rect = captionRect(logicalIndex);
    return linesFor(text, captionRoom(rect.width(), rect.height(), isSortIndicatorShown()), captionRows(logicalIndex));
}

QRect BandedHeader::bandRect(const Band& b) const
{
    int left = -1;
    int right = -1;
    for (int i = b.first; i <= b.last && i < count(); ++i) {
        if (isSectionHidden(i))
            continue;
        const int x = sectionViewportPosition(i);
        left = left < 0 ? x : qMin(left, x);
        right = qMax(right, x + sectionSize(i));
    }
    if (left < 0)
        return {};
    return QRect(left, 0, right - left, viewport()->height() / 2);
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // Lines are chosen from the section's present size at each paint, so a caption wraps or
    // unwraps as its column is dragged.
    const QString lines = captionLines(logicalIndex).join(QLatin1Char('\n'));
    const Band* b = band(logicalIndex);
    if (!b) {
        paintCell(painter, rect, logicalIndex, lines);
        return;
    }
    const int upper = rect.height() / 2;
    // The band is drawn whole under each of its sections' clip, so its caption stays
    // centred over all of them whichever part is repainted.
    const QRect whole = bandRect(*b);
    // The save and restore keep the upper half's clip from cutting off the column's own caption
    // painted afterwards.
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper));
    paintCell(painter, QRect(whole.left(), rect.top(), whole.width(), upper), -1, b->caption);
    painter->restore();
    paintCell(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper), logicalIndex,
              lines);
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
    // A band's cell comes with index -1 and so never carries the arrow. Ascending order maps to
    // SortDown, as in Qt's own headers.
    if (logicalIndex >= 0 && isSortIndicatorShown() && sortIndicatorSection() == logicalIndex)
        opt.sortIndicator =
            sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
