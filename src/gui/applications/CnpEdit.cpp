#include "gui/applications/CnpEdit.h"

#include "applications/CnpCode.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

CnpEdit::CnpEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(Length);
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

void CnpEdit::typeText(const QString& text)
{
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            typeDigit(c);
}

void CnpEdit::pasteFrom(QClipboard::Mode mode)
{
    typeText(QApplication::clipboard()->text(mode));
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
    if (event->matches(QKeySequence::Paste)) {
        pasteFrom(QClipboard::Clipboard);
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
    typeText(event->commitString());
    event->accept();
}

void CnpEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the desktop's selection: the box takes it itself.
    if (event->button() == Qt::MiddleButton) {
        if (QApplication::clipboard()->supportsSelection() && rect().contains(event->position().toPoint())) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            pasteFrom(QClipboard::Selection);
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CnpEdit::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    typeText(event->mimeData()->text());
    // A copy, never a move: the source keeps its text.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void CnpEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Made here rather than taken from the standard menu: only what leaves the
    // text as it is, and a paste that goes through the digits rule.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString& text, QKeySequence::StandardKey key, const char* name) {
        QAction* a = menu->addAction(text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    QAction* copyAction = add(QLineEdit::tr("&Copy"), QKeySequence::Copy, "edit-copy");
    copyAction->setEnabled(hasSelectedText() && echoMode() == QLineEdit::Normal);
    connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);
    QAction* pasteAction = add(QLineEdit::tr("&Paste"), QKeySequence::Paste, "edit-paste");
    pasteAction->setEnabled(!QApplication::clipboard()->text().isEmpty());
    connect(pasteAction, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
    menu->addSeparator();
    QAction* selectAllAction = add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, "select-all");
    selectAllAction->setEnabled(!text().isEmpty() && selectedText() != text());
    connect(selectAllAction, &QAction::triggered, this, &QLineEdit::selectAll);
    menu->popup(event->globalPos());
}
