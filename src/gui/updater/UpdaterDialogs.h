#pragma once

#include "gui/widgets/QtDialogs.h"

class QDialog;

// The dialogs of the updater. Its windows come on their own while the clerk
// works in the main program (a message at the end of a download the clerk may
// have left running), so they are shown without taking the keyboard and get it
// once clicked.
class UpdaterDialogs : public QtDialogs
{
public:
    int mesaj(const QString& heading, const QString& text, int buttons, int kind) override;

    // Shows the dialog without activating it and waits until it is done; its
    // result. Not modal: a modal window asks the desktop for the focus.
    static int showWithoutActivating(QDialog& dialog);
};
