/*
 * Builds a gradient strip with a bold white heading, and reads the caption back from its label.
 */
#include "gui/months/TitleBand.h"

#include <QHBoxLayout>
#include <QLabel>

TitleBand::TitleBand(const QString& caption, QWidget* parent) : GradientBand(parent), m_label(new QLabel(caption, this))
{
    setColors(QColor(0x1f, 0x4e, 0x9a), QColor(0xa8, 0xc8, 0xf0));
    QFont font = m_label->font();
    font.setBold(true);
    // The size is relative to the label's own font: 10 points become 12.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(m_label);
    // The stretch takes the spare width, keeping the heading at the start of the strip.
    layout->addStretch(1);
}

QString TitleBand::caption() const
{
    return m_label->text();
}
