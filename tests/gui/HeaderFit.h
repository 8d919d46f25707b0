#pragma once

#include "gui/widgets/BandedHeader.h"

#include <QAbstractItemModel>
#include <QStyle>
#include <QStyleOptionHeader>

// Whether a banded header shows a caption whole where it draws it: the lines it
// draws hold the whole caption, and they lie inside the room the style leaves for
// a label there (less the sort arrow's when the column is the sorted one).
// Each returns what is wrong, empty when the caption shows whole.
namespace HeaderFit {

inline QString outside(const BandedHeader& header, const QRect& cell, bool arrow, const QString& drawn)
{
    QStyleOptionHeader opt;
    opt.initFrom(&header);
    opt.state |= QStyle::State_Horizontal;
    opt.orientation = Qt::Horizontal;
    opt.rect = cell;
    opt.sortIndicator = arrow ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const QRect room = header.style()->subElementRect(QStyle::SE_HeaderLabel, &opt, &header);
    const QRect ink = header.fontMetrics().boundingRect(room, Qt::AlignCenter, drawn);
    if (room.contains(ink))
        return {};
    return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
        .arg(drawn)
        .arg(ink.width())
        .arg(ink.height())
        .arg(room.width())
        .arg(room.height());
}

inline QString columnProblem(const BandedHeader& header, int logicalIndex)
{
    const QString caption = header.model()->headerData(logicalIndex, Qt::Horizontal).toString();
    const QStringList lines = header.captionLines(logicalIndex);
    if (lines.join(QLatin1Char(' ')) != caption)
        return QStringLiteral("drawn as \"%1\"").arg(lines.join(QLatin1Char('|')));
    const bool arrow = header.isSortIndicatorShown() && header.sortIndicatorSection() == logicalIndex;
    return outside(header, header.captionRect(logicalIndex), arrow, lines.join(QLatin1Char('\n')));
}

inline QString bandProblem(const BandedHeader& header, const QString& caption)
{
    for (const BandedHeader::Band& band : header.bands())
        if (band.caption == caption)
            return outside(header, header.bandRect(band), false, caption);
    return QStringLiteral("no band \"%1\"").arg(caption);
}

} // namespace HeaderFit
