#pragma once

#include "core/Problem.h"

#include <QList>

class Dialogs;
class QWidget;

// Shows the problems a save check found, in their order, through the dialogs service:
// a Stop as a balloon at its field of `form`, a question for an Ask, a message for a
// Tell or a Fail.
class ProblemDialogs
{
public:
    // True when the save may go on: nothing stopped it and every question was answered "Da".
    static bool present(const QList<Problem>& problems, Dialogs& dialogs, QWidget* form);
};
