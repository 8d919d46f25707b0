#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class QLabel;

// A balloon that points at a field with what is wrong in it. It shows without
// taking the focus, closes itself after a while or when clicked, and deletes
// itself when closed.
class ProblemBalloon : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 300;
    static constexpr int Offset = 10; // the point, right of and below the control's corner
    static constexpr int LifetimeMs = 5000;
    static constexpr int TailHeight = 12;
    static constexpr int TailInset = 18; // from the balloon's left edge to the point

    ProblemBalloon(const QString& title, const QString& text, QWidget* control);

    // The screen point the balloon's tail touches.
    QPoint target() const { return m_target; }
    QString title() const;
    QString text() const;
    const QTimer& lifetime() const { return m_lifetime; }

protected:
    QPainterPath outline() const;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPoint m_target;
    QLabel* m_title;
    QLabel* m_text;
    QTimer m_lifetime;
};
