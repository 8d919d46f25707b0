#include "gui/applications/CnpEdit.h"

#include "applications/CnpCode.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

CnpEdit::CnpEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(Length);
    setAcceptDrops(false);
}

bool CnpEdit::getCorect() const
{
    return CnpCode::getCorect(text(), m_acceptGol);
}

QDate CnpEdit::getNascutLa() const
{
    return CnpCode::getNascutLa(text());
}

void CnpEdit::typeDigit(QChar digit)
{
    if (hasSelectedText())
        del();
    if (text() == QLatin1String("0"))
        clear();
    if (text().size() >= Length)
        return;
    insert(QString(digit));
}

void CnpEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad's digits arrive with the same key codes, marked by the keypad modifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && mods == Qt::NoModifier) {
        typeDigit(QChar(u'0' + (key - Qt::Key_0)));
        event->accept();
        return;
    }
    if (key == Qt::Key_Backspace) {
        backspace();
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete) {
        del();
        event->accept();
        return;
    }
    // Moving, selecting and copying change nothing; Enter, Tab and Escape belong to the form.
    const bool moves = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
    if (moves || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab
        || key == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    event->accept();
}

void CnpEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composed text goes through the same rule as typed digits; anything else is dropped.
    for (const QChar c : event->commitString())
        if (c >= u'0' && c <= u'9')
            typeDigit(c);
    event->accept();
}

void CnpEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // Only what leaves the text as it is.
    for (QAction* a : menu->actions()) {
        const QString name = a->objectName();
        if (!name.isEmpty() && name != QLatin1String("edit-copy") && name != QLatin1String("select-all"))
            a->setEnabled(false);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
