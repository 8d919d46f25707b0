#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own texts in Romanian: the standard buttons, the file and folder pickers,
// the edit boxes' context menus. Qt's translation packages carry no Romanian
// file for these, so the program holds the texts it shows itself; a qtbase_ro.qm
// found in Qt's translations folder is loaded as well and takes precedence.
class RomanianQtTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit RomanianQtTranslator(QObject* parent = nullptr);

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;

    // Installs the texts into the application (the translators become its children).
    static void install(QCoreApplication& app);
};
