#pragma once

// The aid on/off dialog (form "TSetAjut").

#include <QDialog>

class QPushButton;
class QRadioButton;

// "Pune/Sterge Ajutor": grants or withdraws the heating aid of every active
// application of the month. The choice stays for the next use in the same run.
class AidSwitchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AidSwitchDialog(QWidget* parent = nullptr);

    // true when "&Modifica" was pressed.
    bool alegeAjutor();
    // "Seteaza CU Ajutor cererile active" is chosen.
    bool cuAjutor() const;

    QRadioButton* withAidButton() const { return m_withAidButton; }
    QRadioButton* withoutAidButton() const { return m_withoutAidButton; }
    QPushButton* modifyButton() const { return m_modifyButton; }

private:
    QRadioButton* m_withAidButton;
    QRadioButton* m_withoutAidButton;
    QPushButton* m_modifyButton;
    QPushButton* m_cancelButton;
};
