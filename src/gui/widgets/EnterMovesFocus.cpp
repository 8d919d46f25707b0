/*
 * An event filter for form fields that turns a plain Enter press into the field's stored action
 * or, without one, into a Tab press sent to the form.
 */
#include "gui/widgets/EnterMovesFocus.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

EnterMovesFocus::EnterMovesFocus(QWidget* form) : QObject(form), m_form(form) {}

EnterMovesFocus* EnterMovesFocus::install(QWidget* form, const QList<QWidget*>& fields)
{
    auto* filter = new EnterMovesFocus(form);
    for (QWidget* w : fields)
        w->installEventFilter(filter);
    return filter;
}

EnterMovesFocus* EnterMovesFocus::onEnter(QWidget* field, std::function<void()> action)
{
    field->installEventFilter(this);
    // Giving the same field a second action replaces the first.
    m_actions.insert(field, std::move(action));
    return this;
}

bool EnterMovesFocus::isPlainEnter(const QKeyEvent* key)
{
    // The keypad's Enter arrives with KeypadModifier set, so that bit is masked out before the
    // test for no modifiers.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isPlainEnter(static_cast<QKeyEvent*>(event)))
        return false;
    if (const auto action = m_actions.constFind(watched); action != m_actions.cend())
        (*action)();
    else
        moveOn();
    // Enter stops here whichever way it went; passed on, the field would act on it as well.
    return true;
}

void EnterMovesFocus::moveOn()
{
    // The form takes it as a Tab: the next field in its Tab order, as the clerk set it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(m_form, &tab);
}
