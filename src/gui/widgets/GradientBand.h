#pragma once

#include <QColor>
#include <QWidget>

// A panel painted as a horizontal colour gradient, from the left colour to the right one.
class GradientBand : public QWidget
{
    Q_OBJECT
public:
    explicit GradientBand(QWidget* parent = nullptr);

    void setColors(const QColor& left, const QColor& right);
    QColor leftColor() const { return m_left; }
    QColor rightColor() const { return m_right; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_left;
    QColor m_right;
};
