#pragma once

#include "reports/ApplicationSelection.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
class Settings;

// TTipStatF: the selection of applications for the treasury report and the payroll
// list ("Selectare cereri"). The period panel shows only for the payroll list; its
// text is kept in Focarix.set (CONST, PERSTAT).
class ApplicationSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ApplicationSelectionDialog(Settings& settings, QWidget* parent = nullptr);

    // Shows the dialog modally with the month's localities (the "all" entry first, as
    // ApplicationSelection::localityChoices gives them); true when closed with "&Am ales".
    bool alegeSelectia(const QStringList& localities, bool withPeriod);
    ApplicationSelection selection() const;

    void choose(); // "&Am ales"

    QComboBox* localityBox() const { return m_locality; }
    QComboBox* firstLetterBox() const { return m_firstLetter; }
    QComboBox* lastLetterBox() const { return m_lastLetter; }
    QLineEdit* periodEdit() const { return m_period; }
    QWidget* periodPanel() const { return m_periodPanel; }

private:
    Settings& m_settings;
    QComboBox* m_locality;
    QComboBox* m_firstLetter;
    QComboBox* m_lastLetter;
    QWidget* m_periodPanel;
    QLineEdit* m_period;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
    bool m_withPeriod = false;
};
