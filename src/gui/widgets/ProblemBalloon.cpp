/*
 * Shows a short error text in a frameless window shaped as a rounded box with a tail pointing at a
 * control. The constructor does everything in a fixed order: the labels give the height, the
 * height gives the window size, then come the position and the mask, which is cut from the
 * finished size and position. Mask and painting share one outline, so the clipped edge and the
 * drawn edge agree. The timer and a mouse press both end in close().
 */
#include "gui/widgets/ProblemBalloon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int Margin = 10;
constexpr int IconSize = 16;
const QColor Fill(255, 255, 225);
const QColor Border(120, 120, 120);
} // namespace

ProblemBalloon::ProblemBalloon(const QString& title, const QString& text, QWidget* control)
    : QWidget(control ? control->window() : nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("ProblemBalloon"));
    // Because close() deletes the object, it must be created with new, and a holder needs a
    // pointer that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(IconSize, IconSize));
    icon->setGeometry(Margin, TailHeight + Margin, IconSize, IconSize);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    const int titleLeft = Margin + IconSize + 6;
    m_title->setGeometry(titleLeft, TailHeight + Margin, Width - titleLeft - Margin, IconSize);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    QString shown = text;
    // Carriage returns become line breaks; trimming then drops those at the ends, so they add no
    // height.
    shown.replace(u'\r', u'\n');
    m_text->setText(shown.trimmed());
    const int textWidth = Width - 2 * Margin;
    const int textHeight = m_text->heightForWidth(textWidth);
    const int textTop = TailHeight + Margin + IconSize + 6;
    m_text->setGeometry(Margin, textTop, textWidth, textHeight);
    for (QLabel* l : {m_title, m_text}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
    }
    setFixedSize(Width, textTop + textHeight + Margin);

    if (control) {
        m_target = control->mapToGlobal(QPoint(Offset, Offset));
        // Puts the tail's tip, TailInset from the left edge, on the target.
        QPoint topLeft = m_target - QPoint(TailInset, 0);
        // Keep it on the screen sideways; the tail still marks the field.
        if (const QScreen* screen = control->screen()) {
            const QRect area = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower, which std::clamp
            // requires. With an area from 0 to 1919, a target at x 1800 wants 1782 and gets 1619.
            topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - Width)));
        }
        move(topLeft);
    }
    // A mask rather than a translucent window: X servers without compositing paint that black.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));

    m_lifetime.setSingleShot(true);
    m_lifetime.setInterval(LifetimeMs);
    connect(&m_lifetime, &QTimer::timeout, this, &QWidget::close);
    m_lifetime.start();
}

QString ProblemBalloon::title() const
{
    return m_title->text();
}

QString ProblemBalloon::text() const
{
    return m_text->text();
}

QPainterPath ProblemBalloon::outline() const
{
    const QRectF body(0.5, TailHeight + 0.5, width() - 1.0, height() - TailHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    // In window coordinates: a balloon moved to 1619 for a target at 1800 has its tip at 181.
    const qreal tip = std::clamp<qreal>(m_target.isNull() ? TailInset : m_target.x() - pos().x(), 4, width() - 20);
    QPainterPath tail;
    tail.moveTo(tip, 0.5);
    // The base reaches just below the body's top edge, so the union leaves no line between them.
    tail.lineTo(tip + 2, TailHeight + 1.0);
    tail.lineTo(tip + 14, TailHeight + 1.0);
    tail.closeSubpath();
    return path.united(tail);
}

void ProblemBalloon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Border, 1));
    p.setBrush(Fill);
    p.drawPath(outline());
}

void ProblemBalloon::mousePressEvent(QMouseEvent*)
{
    close();
}
