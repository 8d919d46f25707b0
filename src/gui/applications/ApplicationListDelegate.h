#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the application list's cells: the style's background and focus frame, and the
// text laid out once and kept (QStaticText), so that a repaint of the grid after a
// keystroke or a sort lays out only the texts it has not shown before.
class ApplicationListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ApplicationListDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The text laid out in the font, cut with an ellipsis to `width` when it is wider.
    const QStaticText& laidOut(const QString& text, const QFont& font, qreal width, Qt::TextElideMode mode) const;

    mutable QFont m_font;
    mutable QHash<QString, QStaticText> m_texts;  // as they are
    mutable QHash<QString, QStaticText> m_elided; // by width and text
};
