#pragma once

// The member dialog (form "TAddMembru").

#include "applications/MemberRow.h"

#include <QDialog>

#include <optional>

class ApplicationStore;
class Dialogs;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class CnpEdit;

// The member dialog: name, CNP, monthly income and role of one household member.
// Its checks are validateMember's: an empty name and a CNP that already belongs to
// a member of an application of the month in work are refused.
class MemberDialog : public QDialog
{
    Q_OBJECT
public:
    MemberDialog(const ApplicationStore& store, Dialogs& dialogs, QWidget* parent = nullptr);

    // The month whose applications the CNP is compared with.
    void setLunaCrt(int monthIndex) { m_lunaCrt = monthIndex; }

    // The caller fills the fields before and reads them after. `nrom`: the member
    // being modified, none when adding. True when the clerk saved.
    bool editeazaMembru(const QString& title, std::optional<qint64> nrom);
    void setMember(const MemberRow& member);
    MemberRow member() const;

    // "Memoreaza": the checks, then the dialog closes saved.
    void save();

    void setVisible(bool visible) override;

private:
    const ApplicationStore& m_store;
    Dialogs& m_dialogs;
    int m_lunaCrt = 0;
    std::optional<qint64> m_nrom;

    QLineEdit* m_titular;
    CnpEdit* m_cnp;
    NumericEdit* m_venit;
    QComboBox* m_calitate;
    QCheckBox* m_clearFieldsBox;
    QPushButton* m_saveButton;
    QPushButton* m_closeButton;
};
