#pragma once

#include <QString>

class Dialogs;

// Shows a finished document (operation "ShowDoc"). With "Utilizeaza Office 2010"
// set, a word-processor document opens in the office suite's word processor when
// one is installed; anything else, or without the suite, opens with the desktop's
// program for its type. Both go through the dialogs service.
class DocumentViewer
{
public:
    static void showDoc(Dialogs& dialogs, const QString& path, bool useWord);
    // The blank application form ("Anexa 26 - Cerere"): as PDF when the office suite
    // can make one, otherwise as RTF.
    static void showBlankForm(Dialogs& dialogs, const QString& dataFolder, const QString& tempFolder);
};
