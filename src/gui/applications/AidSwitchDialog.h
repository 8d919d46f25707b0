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

    QRadioButton* cu() const { return m_cu; }
    QRadioButton* fara() const { return m_fara; }
    QPushButton* modifica() const { return m_modifica; }

private:
    QRadioButton* m_cu;
    QRadioButton* m_fara;
    QPushButton* m_modifica;
    QPushButton* m_renunt;
};
