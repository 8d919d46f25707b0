#pragma once

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// Enter in a field moves on to the next one, as Tab does, the way the office's clerks
// fill the forms; in the fields given an action (the last field of a form, a list
// whose row is the choice) it runs that instead. Enter held with Ctrl, Alt or Shift
// is left to the field. The filter belongs to the form.
class EnterMovesFocus : public QObject
{
public:
    // Enter moves on from each of `fields` of `form`.
    static EnterMovesFocus* install(QWidget* form, const QList<QWidget*>& fields = {});
    // Enter in `field` runs `action`.
    EnterMovesFocus* onEnter(QWidget* field, std::function<void()> action);

    // Return or the keypad's Enter, without Ctrl, Alt or Shift.
    static bool isPlainEnter(const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterMovesFocus(QWidget* form);
    void moveOn();

    QWidget* m_form;
    QHash<const QObject*, std::function<void()>> m_actions;
};
