#pragma once

// The application editor's controls (form "AddCerereF") and how they are laid out.

#include <QList>

class CnpEdit;
class NumericEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// Builds the editor's controls on `form` with the names the office's forms always had
// ("CNPEdit1", "Nr_Cere", "SaveBut" …): the application and holder block, the risk-based
// control, the children, the members and the aid, the buttons below. No behaviour.
struct ApplicationEditorLayout
{
    explicit ApplicationEditorLayout(QDialog* form);

    CnpEdit* cnp = nullptr;
    NumericEdit* nrCere = nullptr;
    QCheckBox* newNumberingBox = nullptr;
    QDateEdit* dataCere = nullptr;
    QComboBox* lunaDec = nullptr;
    NumericEdit* anulDec = nullptr;
    NumericEdit* nrLuni = nullptr;
    QComboBox* modPlata = nullptr;
    QLineEdit* titular = nullptr;
    QComboBox* localit = nullptr;
    QLineEdit* adresa = nullptr;
    NumericEdit* nrMembri = nullptr;
    NumericEdit* venitTotal = nullptr;
    QCheckBox* l416 = nullptr;
    QCheckBox* asf = nullptr;
    QComboBox* statut = nullptr;
    QFrame* cuModifFrame = nullptr;
    QCheckBox* cuModif = nullptr;
    QLabel* reasonLabel = nullptr;
    QComboBox* motivR = nullptr;
    QComboBox* stCiv = nullptr;
    QComboBox* sitScol = nullptr;
    QComboBox* sitProf = nullptr;
    NumericEdit* nrCam = nullptr;
    QCheckBox* asig = nullptr;
    NumericEdit* copii14 = nullptr;
    NumericEdit* copii18 = nullptr;
    QTableWidget* memberGrid = nullptr;
    QCheckBox* totalsFromMembersBox = nullptr;
    QPushButton* addMemberButton = nullptr;
    QPushButton* modifyMemberButton = nullptr;
    QPushButton* deleteMemberButton = nullptr;
    QCheckBox* cuAjut = nullptr;
    QCheckBox* solidFuelBox = nullptr;
    QPushButton* gasSupplementButton = nullptr;
    QPushButton* thermalSupplementButton = nullptr;
    QPushButton* electricitySupplementButton = nullptr;
    QLabel* solidFuelValue = nullptr;
    QLabel* gasValue = nullptr;
    QLabel* thermalValue = nullptr;
    QLabel* electricityValue = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // The fields and buttons in the order a clerk fills them, which is also the Tab order.
    QList<QWidget*> tabOrder;
};
