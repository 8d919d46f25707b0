#pragma once

#include "applications/ApplicationStatus.h"
#include "applications/SupplementContract.h"

#include <QDate>
#include <QString>

#include <optional>

// One application ("cerere") as the editor hands it over and Cereri.dbf stores it.
// Flags are booleans here and "X" or blank in the table; the two lists of codes
// (civil status, schooling) hold their codes (ApplicationCodes).
struct ApplicationRecord
{
    // The key of an application still being added: its members carry it in the work table.
    static constexpr qint64 NewKey = -2;

    qint64 nrcrt = NewKey;
    int lunaDec = 0; // month index of the first month of aid (year × 12 + month − 1)
    int lunaCrt = 0; // month index of the month in work
    QString titular;
    QString cnp;
    QString localit;
    QString adresa;
    qint64 nrMembri = 0;
    double tvenit = 0;
    bool l416 = false;
    bool asf = false;
    bool cuAjut = true;
    double sumaL = 0;
    SupplementContract gaz;       // G
    SupplementContract electrica; // E
    SupplementContract termica;   // T
    qint64 nrLuni = 0;
    qint64 nrCere = 0;
    QDate dataCere;
    std::optional<ApplicationStatus> statut = ApplicationStatus::Aprobat; // none: a STATUT of no known text
    bool cuModif = false;
    QString motivR;
    QString stCiv = QStringLiteral("C");
    QString sitScol = QStringLiteral("FS");
    qint64 nrCam = 0;
    bool asig = false;
    qint64 copii14 = 0;
    qint64 copii18 = 0;
    QString sitProf;
    QString modPlata = QStringLiteral("CEC");

    // Computed when saved; read back when loaded.
    double venitM = 0;
    double cuantum = 0;
    double total = 0;

    bool operator==(const ApplicationRecord&) const = default;
};
