/*
 * Draws the text cells of a list and keeps each laid-out text, so that repainting the same rows
 * does not lay them out again. paint() draws the background of a selected item, then the text it
 * gets from laidOut(), then the focus frame. laidOut() keeps two caches, whole texts and texts cut
 * to a width, both valid for one font only.
 */
#include "gui/applications/ApplicationListDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {

// Texts kept before the caches start again: a few screens of a month's list.
constexpr qsizetype CacheLimit = 20000;

} // namespace

ApplicationListDelegate::ApplicationListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const QStaticText& ApplicationListDelegate::laidOut(const QString& text, const QFont& font, qreal width,
                                                    Qt::TextElideMode mode) const
{
    // Both caches depend on the font, so a new font empties both. The check stands before the
    // lookups: clearing later would destroy an entry about to be returned. A cache can reach 20001
    // entries before the next call clears it.
    if (font != m_font || m_texts.size() > CacheLimit || m_elided.size() > CacheLimit) {
        m_font = font;
        m_texts.clear();
        m_elided.clear();
    }
    auto it = m_texts.find(text);
    if (it == m_texts.end()) {
        QStaticText laid(text);
        // Set as plain text, or a value such as "<b>" could be taken as markup.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        it = m_texts.insert(text, laid);
    }
    if (it->size().width() <= width || mode == Qt::ElideNone)
        return *it;
    // The width in front keeps one cut per column width: "120|Adresa" and "80|Adresa" are separate
    // entries.
    const QString key = QString::number(qRound(width)) + u'|' + text;
    auto cut = m_elided.find(key);
    if (cut == m_elided.end()) {
        QStaticText laid(QFontMetricsF(font).elidedText(text, mode, width));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        cut = m_elided.insert(key, laid);
    }
    return *cut;
}

// Only the display text and the alignment are read from the model; icons and check boxes are not
// drawn.
void ApplicationListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // The background of a selected item (or one with a brush of its own) as the style
    // paints it; the rows' own backgrounds are the view's.
    if ((option.state & QStyle::State_Selected) || option.backgroundBrush.style() != Qt::NoBrush) {
        QStyleOptionViewItem background = option;
        background.features &= ~QStyleOptionViewItem::HasDisplay;
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
        const QStaticText& laid = laidOut(text, option.font, area.width(), option.textElideMode);
        const QVariant aligned = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment alignment =
            aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QSizeF size = laid.size();
        // QRect::right() is left + width - 1, hence the + 1 below: with left 3 and width 94, a
        // right-aligned text 40 wide starts at 97 - 40 = 57.
        qreal x = area.left();
        if (alignment & Qt::AlignRight)
            x = area.right() + 1 - size.width();
        else if (alignment & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        const qreal y = area.top() + (area.height() - size.height()) / 2;

        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        painter->save();
        painter->setClipRect(option.rect);
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                            : QPalette::Text));
        // A text wider than the area would start left of it when aligned right; qMax keeps its
        // beginning visible.
        painter->drawStaticText(QPointF(qMax<qreal>(area.left(), x), y), laid);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        // Some styles draw the frame only when the keyboard flag is set.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            option.palette.color((option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                                 (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
