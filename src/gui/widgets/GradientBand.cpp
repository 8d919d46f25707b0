/*
 * Fills its whole area with a blend between two colours, repainting when they change.
 */
#include "gui/widgets/GradientBand.h"

#include <QLinearGradient>
#include <QPainter>

GradientBand::GradientBand(QWidget* parent) : QWidget(parent), m_left(Qt::white), m_right(Qt::gray) {}

void GradientBand::setColors(const QColor& left, const QColor& right)
{
    m_left = left;
    m_right = right;
    update();
}

void GradientBand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Built from the current width at each paint, so the blend follows a resize.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, m_left);
    g.setColorAt(1, m_right);
    p.fillRect(rect(), g);
}
