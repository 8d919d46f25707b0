#pragma once

#include <QList>
#include <QString>

class QDialog;
class QFormLayout;
class QPushButton;
class QWidget;

// The layout of the small dialogs that ask for a few values before a command runs: a
// heading in larger bold type, the fields in a form, what else the dialog shows under
// them, and its buttons at the right at the bottom.
class ChoiceDialogLayout
{
public:
    static void arrange(QDialog* dialog, const QString& heading, QFormLayout* form, const QList<QPushButton*>& buttons,
                        const QList<QWidget*>& below = {});
};
