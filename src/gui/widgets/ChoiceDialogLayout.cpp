/*
 * Stacks a heading, a form, optional extra widgets and a row of buttons into a dialog.
 */
#include "gui/widgets/ChoiceDialogLayout.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The dialog must not have a layout yet, since this installs one; that layout then owns the form
// layout. Buttons keep the order of the list, pushed right by the stretch before them.
void ChoiceDialogLayout::arrange(QDialog* dialog, const QString& heading, QFormLayout* form,
                                 const QList<QPushButton*>& buttons, const QList<QWidget*>& below)
{
    auto* title = new QLabel(heading, dialog);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(title);
    layout->addLayout(form);
    for (QWidget* w : below)
        layout->addWidget(w);
    layout->addSpacing(6);
    layout->addLayout(row);
}
