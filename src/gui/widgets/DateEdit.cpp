#include "gui/widgets/DateEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Characters of a full part of dd.MM.yyyy.
int fullWidth(QDateTimeEdit::Section section)
{
    return section == QDateTimeEdit::YearSection ? 4 : 2;
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    // Entered otherwise than by a click, nothing may be selected (a window that
    // opens with the focus here): the day is where typing starts.
    if (event->reason() != Qt::MouseFocusReason && !lineEdit()->hasSelectedText())
        setSelectedSection(sectionAt(0));
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9'
                       && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (digit) {
        // Qt takes a digit only into a selected part, or into one being typed.
        const QLineEdit* edit = lineEdit();
        if (edit->hasSelectedText() && edit->selectedText() == edit->text()) {
            setSelectedSection(sectionAt(0));
        } else if (!edit->hasSelectedText()) {
            const Section section = currentSection();
            if (section != NoSection && sectionText(section).size() >= fullWidth(section))
                setSelectedSection(section);
        }
    }
    QDateEdit::keyPressEvent(event);
}
