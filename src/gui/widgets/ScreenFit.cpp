/*
 * Caps a form's wanted size to its screen.
 */
#include "gui/widgets/ScreenFit.h"

#include <QScreen>
#include <QWidget>

void fitToScreen(QWidget* form, const QSize& wanted)
{
    const QScreen* s = form->screen();
    if (!s)
        return;
    QSize frame = form->frameGeometry().size() - form->size();
    if (frame.isEmpty())
        frame = QSize(16, 40);
    // The minimum is applied last, so it wins on a screen too small for it.
    form->resize(wanted.boundedTo(s->availableGeometry().size() - frame).expandedTo(form->minimumSizeHint()));
}
